// Enter-key helpers shared by the base forms: what kind of control has the focus, and a data
// grid's selected column moving on (wrapping to the first).
#pragma once
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"

inline TDBGrid* AsDataGrid(TWinControl* c) { return dynamic_cast<TDBGrid*>(c); }

inline bool IsMemo(TWinControl* c) { return dynamic_cast<TCustomMemo*>(c) != nullptr; }

// A cell editor of a DevExpress grid handles Enter itself.
inline bool IsCxGridCell(TWinControl* c) { return dynamic_cast<TcxGrid*>(c) != nullptr; }

inline void AvancaColunaGrade(TDBGrid* grid) {
  int n = grid->Columns().Count();
  if (n == 0) return;
  int next = grid->SelectedIndex() + 1;
  grid->SetSelectedIndex(next >= n ? 0 : next);
}
