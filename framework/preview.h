// TF_Preview: the window in which the screens show a report before printing - page
// navigation, a go-to-page field, a zoom list, printing and keyboard scrolling. A caller
// creates it, calls Execute with its report and frees it afterwards.
//
// The report's pages are generated the first time the go-to-page field takes the focus in a
// display (it is the first control focused when the window opens).
#pragma once
#include "framework/num_edit.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

class TF_Preview : public TForm {
 public:
  explicit TF_Preview(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_Preview)

  TPanel* Panel1;
  TReportViewer* ppViewer1;
  TLabel* L_Status;
  TSpeedButton* B_Sair;
  TSpeedButton* B_Imprime;
  TSpeedButton* SpeedButton3;
  TSpeedButton* SpeedButton4;
  TSpeedButton* SpeedButton5;
  TSpeedButton* SpeedButton6;
  TLabel* Label1;
  TNumEdit* NumEdit1;
  TLabel* Label2;
  TComboBox* AdrockComboBox1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Imprime1;
  TMenuItem* IrParaPagina1;
  TMenuItem* Zoom1;
  TMenuItem* Sair1;

  // The report's pages have been generated in this display.
  bool Executed = false;

  // Gives the report to the viewer and shows the preview modally.
  void Execute(TReport* Report);

  void FormShow(TComponent* Sender);
  void B_SairClick(TComponent* Sender);
  void B_ImprimeClick(TComponent* Sender);
  void NumEdit1Enter(TComponent* Sender);
  void NumEdit1Exit(TComponent* Sender);
  void NumEdit1KeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void AdrockComboBox1Change(TComponent* Sender);
  void ppViewer1PageChange(TComponent* Sender);
  void ppViewer1StatusChange(TComponent* Sender);
};
