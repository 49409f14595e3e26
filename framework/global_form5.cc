/*
 * Gives descendant dialogs a fixed-border, centred window with a placeholder title and a nested
 * tool bar strip.
 */
#include "framework/global_form5.h"

TF_Global_Form5::TF_Global_Form5(TComponent* owner) : TForm(owner) {
  SetName("F_Global_Form5");
  SetCaption("<Inserir um Título>");
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetPosition(TPosition::poScreenCenter);
  // Panel_ToolBar and ToolBar1 must be created before the controls placed on them, because
  // NewControl receives the parent pointer.
  Panel_ToolBar = NewControl<TPanel>(this, "Panel_ToolBar", this);
  Panel_ToolBar->SetAlign(TAlign::alTop);
  Panel_ToolBar->SetColor(clWhite);
  Bevel_Panel = NewControl<TBevel>(this, "Bevel_Panel", Panel_ToolBar);
  Bevel_Panel->SetAlign(TAlign::alBottom);
  Panel_TopToolBar = NewControl<TPanel>(this, "Panel_TopToolBar", Panel_ToolBar);
  Panel_TopToolBar->SetAlign(TAlign::alTop);
  Panel_TopToolBar->SetColor(clWhite);
  ToolBar1 = NewControl<TPanel>(this, "ToolBar1", Panel_ToolBar);
  ToolBar1->SetColor(clWhite);
  Panel_Separator_1 = NewControl<TPanel>(this, "Panel_Separator_1", ToolBar1);
}
