/*
 * Builds the white tool bar panels and the flat buttons in them; a caller runs
 * CriaBarraFerramentas first, since BotaoBarra needs ToolBar1 as a parent.
 */
#include "framework/barra_ferramentas.h"

void CriaBarraFerramentas(TComponent* owner, TWinControl* parent, TPanel*& Panel_ToolBar,
                          TBevel*& Bevel_Panel, TPanel*& Panel_TopToolBar, TPanel*& ToolBar1) {
  // Created first because the other three controls take it as their parent.
  Panel_ToolBar = NewControl<TPanel>(owner, "Panel_ToolBar", parent);
  Panel_ToolBar->SetColor(clWhite);
  Bevel_Panel = NewControl<TBevel>(owner, "Bevel_Panel", Panel_ToolBar);
  Panel_TopToolBar = NewControl<TPanel>(owner, "Panel_TopToolBar", Panel_ToolBar);
  Panel_TopToolBar->SetColor(clWhite);
  ToolBar1 = NewControl<TPanel>(owner, "ToolBar1", Panel_ToolBar);
  ToolBar1->SetColor(clWhite);
}

TSpeedButton* BotaoBarra(TComponent* owner, TWinControl* parent, const std::string& name,
                         const std::string& caption, const std::string& hint) {
  auto* b = NewControl<TSpeedButton>(owner, name, parent);
  b->SetCaption(caption);
  b->SetHint(hint);
  // Callers still have to set OnClick on the returned button.
  b->Flat = true;
  return b;
}
