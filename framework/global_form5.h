// TF_Global_Form5: the tool-bar form every framework dialog starts from. It only provides the
// white tool bar strip on top; it has no behaviour of its own.
#pragma once
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TF_Global_Form5 : public TForm {
 public:
  explicit TF_Global_Form5(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_Global_Form5)

  TPanel* Panel_ToolBar;
  TBevel* Bevel_Panel;
  TPanel* Panel_TopToolBar;
  TPanel* ToolBar1;  // buttons 26 high, 70 wide
  TPanel* Panel_Separator_1;
};
