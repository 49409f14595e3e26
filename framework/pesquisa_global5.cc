/*
 * Binds the caller's parameters to a wrapped statement, opens it and lets the user pick a row from
 * the grid. Open does this before showing the form, and B_LocalizaClick opens the query again with
 * the search condition added. Confirming goes through B_OK, whose modal result tells Open to read
 * the chosen column. After an opening, QueryAfterOpen hides the ROWID column in the grid.
 */
#include "framework/pesquisa_global5.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* owner) : TF_PesquisaLocaliza(owner, "F_PesquisaGlobal5") {
  Query->SetDatabaseName("Data_Base");
  Query->AfterOpen = [this](TDataSet* ds) { QueryAfterOpen(ds); };
  Word_Search->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    Word_SearchKeyDown(s, k, sh);
  };
}

Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style,
                                 const std::string& OrderField, const TValoresPesquisa& Valores) {
  Query->Close();
  TFechaAoSair<TQuery> fecha{Query};
  MontaPesquisa(Query->SQL(), SQL, OrderField);
  // The parameters exist only once the statement is in place, and they need their values before
  // the query opens.
  for (const auto& [nome, valor] : Valores) Query->ParamByName(nome).SetValue(valor);
  Query->Open();
  // Comes after the opening because the field list is filled from the open result.
  PreparaPainel(Query, Style, DefaultField, DefaultOperator);

  if (ShowModal() == mrOk) return Query->Fields(ResultField - 1)->Value();
  return Variant::Null();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(TComponent*) { B_OK->Click(); }

void TF_PesquisaGlobal5::OK1Click(TComponent*) { B_OK->Click(); }

void TF_PesquisaGlobal5::Cancela1Click(TComponent*) { B_Cancela->Click(); }

void TF_PesquisaGlobal5::Pesquisar1Click(TComponent*) { B_Localiza->Click(); }

void TF_PesquisaGlobal5::Localizar1Click(TComponent*) {
  B_Localiza->Click();
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(TComponent*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) B_Localiza->Click();
}

void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet*) { OcultaRowid(); }

void TF_PesquisaGlobal5::B_LocalizaClick(TComponent*) {
  TCursorGuard ampulheta(crHourGlass);
  AplicaPesquisa();
  Query->Open();

  // One row found, not counting a long result to its end.
  if (Query->RecordExists(1) && !Query->RecordExists(2)) {
    // Confirms through the button, so Open returns this row without a second step from the user.
    B_OK->Click();
    return;
  }
  if (!Query->IsEmpty()) Query->First();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  AplicaOrdem(Column);
  Query->Open();
}
