// The tool bar the grid base forms (TF_DetailGrid5, TF_EntryGrid5) build alike: Panel_ToolBar
// inside `parent`, holding Bevel_Panel, Panel_TopToolBar and the button strip ToolBar1, all on
// white, and the strip's flat speed buttons. Everything is owned by `owner`.
#pragma once
#include <string>

#include "platform/vcl/stdctrls.h"

void CriaBarraFerramentas(TComponent* owner, TWinControl* parent, TPanel*& Panel_ToolBar,
                          TBevel*& Bevel_Panel, TPanel*& Panel_TopToolBar, TPanel*& ToolBar1);

TSpeedButton* BotaoBarra(TComponent* owner, TWinControl* parent, const std::string& name,
                         const std::string& caption, const std::string& hint);
