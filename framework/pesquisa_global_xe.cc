/*
 * Runs the look-up dialog's statement on its own query and shows an in-memory copy of the result.
 * Open, the search button and a title click each change the SQL text first and then call
 * AbreCdsMain, which reruns the query and rebuilds cdsMain, the data set the grid reads. The
 * chosen value therefore comes from the copy, after the query has been closed.
 */
#include "framework/pesquisa_global_xe.h"


TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(TComponent* owner) : TF_PesquisaLocaliza(owner, "F_PesquisaGlobalXE") {
  cdsMain = new TClientDataSet(this);
  cdsMain->SetName("cdsMain");
  cdsMain->AfterOpen = [this](TDataSet* d) { cdsMainAfterOpen(d); };
  DataSource1->SetDataSet(cdsMain);
}

void TF_PesquisaGlobalXE::AbreCdsMain() {
  if (ConnectionName.empty())
    throw EDatabaseError("F_PesquisaGlobalXE: nenhuma conexão informada para a consulta");
  Query->SetDatabaseName(ConnectionName);
  cdsMain->Close();
  Query->Open();
  // Closes the query on every way out, including an exception while the rows are copied.
  struct Fecha {
    TQuery* q;
    ~Fecha() { q->Close(); }
  } fecha{Query};
  // The columns are rebuilt in query order on each run, which lets the row loop below pair fields
  // by index.
  cdsMain->FieldDefs().Clear();
  for (int i = 0; i < Query->FieldCount(); ++i) {
    const TField* f = Query->Fields(i);
    cdsMain->FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
  }
  cdsMain->CreateDataSet();
  cdsMain->DisableControls();
  try {
    for (Query->First(); !Query->Eof(); Query->Next()) {
      cdsMain->Append();
      for (int i = 0; i < Query->FieldCount(); ++i) cdsMain->Fields(i)->SetValue(Query->Fields(i)->Value());
      cdsMain->Post();
    }
  } catch (...) {
    // Without this, a failed copy would leave the controls disabled.
    cdsMain->EnableControls();
    throw;
  }
  cdsMain->EnableControls();
  cdsMain->First();
}

Variant TF_PesquisaGlobalXE::Open(const std::string& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  cdsMain->Close();
  TFechaAoSair<TClientDataSet> fecha{cdsMain};
  MontaPesquisa(Query->SQL(), SQL, OrderField);
  AbreCdsMain();

  PreparaPainel(cdsMain, Style, DefaultField, DefaultOperator);

  // ResultField counts from 1, so 1 reads Fields(0). The value is read before `fecha` closes
  // cdsMain.
  if (ShowModal() == mrOk) return cdsMain->Fields(ResultField - 1)->Value();
  return Variant::Null();
}

void TF_PesquisaGlobalXE::cdsMainAfterOpen(TDataSet*) { OcultaRowid(); }

void TF_PesquisaGlobalXE::B_LocalizaClick(TComponent*) {
  TCursorGuard ampulheta(crHourGlass);
  AplicaPesquisa();
  AbreCdsMain();
  // A single match presses B_OK at once, without waiting for the user to pick the row.
  if (cdsMain->RecordCount() == 1) {
    B_OK->Click();
    return;
  }
  if (!cdsMain->IsEmpty()) cdsMain->First();
}

void TF_PesquisaGlobalXE::DBGrid1TitleClick(TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  AplicaOrdem(Column);
  AbreCdsMain();
}
