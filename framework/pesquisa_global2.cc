/*
 * Shows a caller's statement in a modal dialog and returns one column of the confirmed row. Open
 * wraps and opens the statement first, then fills the field list from the open result, and only
 * then shows the form. A search or a title click rewrites part of the same SQL through
 * AplicaPesquisa or AplicaOrdem and opens it again.
 */
#include "framework/pesquisa_global2.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* owner)
    : TF_PesquisaCampos(owner, "F_PesquisaGlobal2",
                        {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}) {
  Query->SetDatabaseName("Data_Base");
  B_Pesquisa = NewControl<TSpeedButton>(this, "B_Pesquisa", Panel_Botoes);
  B_Pesquisa->SetCaption("&Pesquisar");
  B_Pesquisa->OnClick = [this](TComponent* s) { B_PesquisaClick(s); };
  CriaMenus(B_Pesquisa, "&Pesquisar", false);

  SetActiveControl(Word_Search);
  OnShow = [this](TComponent* s) { FormShow(s); };
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style) {
  Query->Close();
  TFechaAoSair<TQuery> fecha{Query};
  MontaPesquisa(Query->SQL(), SQL, "");
  Query->Open();

  const bool palavra = Style == pgWordSearch;
  if (palavra) {
    ComboBox1->Items().Clear();
    for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->Items().Add(Query->Fields(i)->FieldName());
    // Both defaults count from 1. Operator 1 is "Contendo" here, the first item given to the base
    // constructor.
    ComboBox1->SetItemIndex(DefaultField - 1);
    ComboBox2->SetItemIndex(DefaultOperator - 1);
  }
  B_Pesquisa->SetVisible(palavra);
  Panel1->SetVisible(palavra);
  Pesquisar1->SetEnabled(palavra);

  // ResultField counts from 1 too; the value is read before fecha is destroyed.
  if (ShowModal() == mrOk) return Query->Fields(ResultField - 1)->Value();
  return Variant::Null();
}

void TF_PesquisaGlobal2::FormShow(TComponent*) {
  if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(TComponent*) {
  TCursorGuard ampulheta(crHourGlass);
  AplicaPesquisa();
  Query->Open();
  if (!Query->IsEmpty()) Query->First();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  AplicaOrdem(Column);
  Query->Open();
}
