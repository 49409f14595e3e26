// The report's own preview window: the report's pages in a viewer zoomed to the whole page,
// with print and close buttons (Esc closes). TReport::Preview shows it modally unless a
// preview handler was set; it is freed when it closes.
#pragma once
#include "platform/report/viewer.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

class TReport;

class TReportPreviewWindow : public TForm {
 public:
  explicit TReportPreviewWindow(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TReportPreviewWindow)

  TReportViewer* Viewer;
  TButton* B_Imprime;
  TButton* B_Fechar;
  TPopupMenu* PopupMenu1;
};

// Shows `report` (already prepared) in a new preview window, modally.
void ShowReportPreviewWindow(TReport& report);
