// TF_LayoutArquivoExpedicaoRecepcaoCopiar: copies a layout with its fields under a new
// description and format through the database's copy procedure. Lives for one copy.
#pragma once
#include <string>

#include "framework/detail_grid5.h"
#include "framework/num_edit.h"
#include "platform/vcl/dbctrls.h"

class TF_LayoutArquivoExpedicaoRecepcaoCopiar : public TF_DetailGrid5 {
 public:
  explicit TF_LayoutArquivoExpedicaoRecepcaoCopiar(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_LayoutArquivoExpedicaoRecepcaoCopiar)

  TLabel* lblLayoutOrigem;
  TNumEdit* edtLayoutOrigem;
  TSpeedButton* b_Agente;
  TLabel* lblDescricaoOrigem;
  TLabel* lblDescricaoDestino;
  TEdit* edtDescricaoDestino;
  TLabel* lblFormato;
  TComboBox* DBCBX_Formato;  // starts at the format of the list's current row

  void b_AgenteClick(TComponent* Sender);
  void edtLayoutOrigemExit(TComponent* Sender);
  void B_GravaClick(TComponent* Sender);
};
