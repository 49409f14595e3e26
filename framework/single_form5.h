// TF_Single_Form5: base of the library's simple dialogs - a leave button on the tool bar strip,
// Esc closes (through the form's pop-up menu, so it works whichever control has the focus) and
// Enter moves to the next field. Descendants add controls and call these handlers as inherited.
#pragma once
#include "framework/global_form5.h"
#include "platform/vcl/menus.h"

class TF_Single_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Single_Form5(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_Single_Form5)

  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;

  void B_SairClick(TComponent* Sender);
  void FormCreate(TComponent* Sender);
  void FormKeyPress(TComponent* Sender, char& Key);
  void Sair1Click(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void FormDestroy(TComponent* Sender);
};
