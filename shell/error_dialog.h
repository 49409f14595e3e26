// TF_Erro: where every exception escaping an event handler of the library's forms ends
// (Translate is the application's exception handler).
//
// A message containing "CTB_ONLINE" is an accounting posting failure: the server collects the
// inconsistencies, the list TF_ProcessarContabilizacaoInconsistencia shows them (when there
// are any) and the server's list is emptied afterwards, also when showing fails. Any other
// message is translated by the server (orvan.pkg_erro.mensagem_erro, the raw text bound as a
// parameter) and shown in a borderless window that keeps the raw text for copying. A failing
// translation query raises its own error and shows nothing.
#pragma once
#include <string>

#include "framework/single_form5.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

class TF_Erro : public TForm {
 public:
  explicit TF_Erro(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_Erro)

  TImage* Image1;
  TImage* Image2;
  TMemo* Memo1;
  TSpeedButton* SpeedButton1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Copiarinformaestcnicas1;
  TMenuItem* Fechar1;
  std::string sMensagemTecnica;

  void Translate(TComponent* Sender, Exception& E);
  void SpeedButton1Click(TComponent* Sender);
  void Copiarinformaestcnicas1Click(TComponent* Sender);
};

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_ProcessarContabilizacaoInconsistencia)

  TSpeedButton* B_Imprime;
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TQuery* Q_Inconsistencia;
  TDataSource* DS_Inconsistencia;
  TReport* Relatorio;
  TReportLabel* pplbEmpresa;
  TReportLabel* pplbPeriodo;
  std::string sEmpresaContabil;
  std::string sPeriodoContabil;

  void FormCreate(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void B_ImprimeClick(TComponent* Sender);
  void RelatorioBeforePrint(TReport* Sender);
};

// Created at load, freed by LibExit (nullptr otherwise).
extern TF_Erro* F_Erro;
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
