/*
 * Gives simple dialogs a leave button, an Esc shortcut and Enter as a move to the next field. Esc
 * runs the pop-up item, which clicks B_Sair, so both ways of leaving end in Close.
 */
#include "framework/single_form5.h"

#include "framework/form_keys.h"

TF_Single_Form5::TF_Single_Form5(TComponent* owner) : TF_Global_Form5(owner) {
  SetName("F_Single_Form5");
  SetBorderStyle(TFormBorderStyle::bsSizeable);
  // Lets the form see keys before the focused control does, which FormKeyPress depends on.
  SetKeyPreview(true);

  B_Sair = NewControl<TSpeedButton>(this, "B_Sair", ToolBar1);
  B_Sair->SetCaption("&Sair");
  B_Sair->SetHint("Fechar a tela");
  B_Sair->Flat = true;
  B_Sair->OnClick = [this](TComponent* s) { B_SairClick(s); };

  PopupMenu3 = new TPopupMenu(this);
  PopupMenu3->SetName("PopupMenu3");
  Sair1 = PopupMenu3->AddItem("Sair1", "&Sair", "Esc", [this](TComponent* s) { Sair1Click(s); });
  SetPopupMenu(PopupMenu3);

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnKeyPress = [this](TComponent* s, char& k) { FormKeyPress(s, k); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnDestroy = [this](TComponent* s) { FormDestroy(s); };
}

void TF_Single_Form5::B_SairClick(TComponent*) { Close(); }

void TF_Single_Form5::Sair1Click(TComponent*) { B_Sair->Click(); }

void TF_Single_Form5::FormCreate(TComponent*) { App().ProcessMessages(); }

void TF_Single_Form5::FormKeyPress(TComponent*, char& Key) {
  if (Key != '\r') return;
  TWinControl* active = ActiveControl();
  if (TDBGrid* grid = AsDataGrid(active)) {
    // The grid also receives the key.
    AvancaColunaGrade(grid);
    return;
  }
  // Here Enter belongs to the control itself, so the key passes through unchanged.
  if (IsMemo(active) || IsCxGridCell(active)) return;
  // Clearing the key keeps the control being left from also acting on Enter.
  Key = 0;
  SelectNext(active, true, true);
}

void TF_Single_Form5::FormShow(TComponent*) {}

void TF_Single_Form5::FormDestroy(TComponent*) {}
