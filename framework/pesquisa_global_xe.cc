#include "framework/pesquisa_global_xe.h"

#include "framework/pesquisa_global_comum.h"
#include "platform/core/text.h"

TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobalXE");
  SetCaption("Pesquisa ");
  SetPosition(TPosition::poScreenCenter);

  Panel1 = NewControl<TPanel>(this, "Panel1", this);
  Panel1->SetAlign(TAlign::alTop);
  ComboBox1 = NewControl<TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->Style = TComboBoxStyle::csDropDownList;
  ComboBox1->SetTabStop(true);
  ComboBox2 = NewControl<TComboBox>(this, "ComboBox2", Panel1);
  ComboBox2->Style = TComboBoxStyle::csDropDownList;
  ComboBox2->SetTabStop(true);
  for (const char* op : {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"})
    ComboBox2->Items().Add(op);
  Word_Search = NewControl<TEdit>(this, "Word_Search", Panel1);
  Word_Search->SetTabStop(true);
  RadioMaiuscula = NewControl<TRadioButton>(this, "RadioMaiuscula", Panel1);
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMinuscula = NewControl<TRadioButton>(this, "RadioMinuscula", Panel1);
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = NewControl<TRadioButton>(this, "RadioIdentico", Panel1);
  RadioIdentico->SetCaption("&Idêntico");
  RadioMaiuscula->SetChecked(true);

  Query = new TQuery(this);
  Query->SetName("Query");
  cdsMain = new TClientDataSet(this);
  cdsMain->SetName("cdsMain");
  cdsMain->AfterOpen = [this](TDataSet* d) { cdsMainAfterOpen(d); };
  DataSource1 = new TDataSource(this);
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(cdsMain);
  DBGrid1 = NewControl<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetTabStop(true);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->SetReadOnly(true);
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  DBGrid1->OnDblClick = [this](TComponent*) { B_OK->Click(); };

  Panel_Botoes = NewControl<TPanel>(this, "Panel_Botoes", this);
  Panel_Botoes->SetAlign(TAlign::alBottom);
  B_OK = NewControl<TSpeedButton>(this, "B_OK", Panel_Botoes);
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](TComponent* s) { B_OKClick(s); };
  B_Cancela = NewControl<TSpeedButton>(this, "B_Cancela", Panel_Botoes);
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](TComponent* s) { B_CancelaClick(s); };
  B_Localiza = NewControl<TSpeedButton>(this, "B_Localiza", Panel_Botoes);
  B_Localiza->SetCaption("&Localizar");
  B_Localiza->SetHint("Localiza um registro");
  B_Localiza->SetEnabled(false);
  B_Localiza->OnClick = [this](TComponent* s) { B_LocalizaClick(s); };
  B_Tabela = NewControl<TSpeedButton>(this, "B_Tabela", Panel_Botoes);
  B_Tabela->SetCaption("&Tabela");
  B_Tabela->SetVisible(false);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Pesquisar1 = PopupMenu1->AddItem("Pesquisar1", "&Localizar", "F3", [this](TComponent*) { B_Localiza->Click(); });
  OK1 = PopupMenu1->AddItem("OK1", "OK", "Enter", [this](TComponent*) { B_OK->Click(); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", "Esc", [this](TComponent*) { B_Cancela->Click(); });
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  Localizar1 = PopupMenu2->AddItem("Localizar1", "Localizar", "Enter", [this](TComponent*) {
    B_Localiza->Click();
    if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
  });
  Word_Search->SetPopupMenu(PopupMenu2);
  Word_Search->OnChange = [this](TComponent* s) { Word_SearchChange(s); };

  SetActiveControl(Word_Search);
  OnShow = [this](TComponent* s) { FormShow(s); };
}

void TF_PesquisaGlobalXE::AbreCdsMain() {
  if (ConnectionName.empty())
    throw EDatabaseError("F_PesquisaGlobalXE: nenhuma conexão informada para a consulta");
  Query->SetDatabaseName(ConnectionName);
  cdsMain->Close();
  Query->Open();
  struct Fecha {
    TQuery* q;
    ~Fecha() { q->Close(); }
  } fecha{Query};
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
    cdsMain->EnableControls();
    throw;
  }
  cdsMain->EnableControls();
  cdsMain->First();
}

Variant TF_PesquisaGlobalXE::Open(const std::string& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  cdsMain->Close();
  struct Fecha {
    TClientDataSet* c;
    ~Fecha() {
      try {
        c->Close();
      } catch (...) {
      }
    }
  } fecha{cdsMain};
  MontaPesquisa(Query->SQL(), SQL, OrderField);
  AbreCdsMain();

  if (Style == pgWordSearch) {
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);
    ComboBox1->Items().Clear();
    for (int i = 0; i < cdsMain->FieldCount(); ++i) ComboBox1->Items().Add(cdsMain->Fields(i)->FieldName());
    ComboBox1->SetItemIndex(DefaultField - 1);
    for (int i = ComboBox1->Items().Count() - 1; i >= 0; --i) {
      if (UpperCase(ComboBox1->Items()[i]) == "ROWID") {
        const std::string escolhido = ComboBox1->Text();
        ComboBox1->Items().Delete(i);
        ComboBox1->SetItemIndex(ComboBox1->Items().IndexOf(escolhido));
        break;
      }
    }
    ComboBox2->SetItemIndex(DefaultOperator - 1);
    SetTag(1);
  } else {
    B_Localiza->SetVisible(false);
    Panel1->SetVisible(false);
    Pesquisar1->SetEnabled(false);
    SetTag(0);
  }

  if (ShowModal() == mrOk) return cdsMain->Fields(ResultField - 1)->Value();
  return Variant::Null();
}

void TF_PesquisaGlobalXE::B_OKClick(TComponent*) { SetModalResult(mrOk); }

void TF_PesquisaGlobalXE::B_CancelaClick(TComponent*) { SetModalResult(mrCancel); }

void TF_PesquisaGlobalXE::Word_SearchChange(TComponent*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

void TF_PesquisaGlobalXE::FormShow(TComponent*) {
  if (Tag() == 1) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else {
    DBGrid1->SetFocus();
  }
}

void TF_PesquisaGlobalXE::cdsMainAfterOpen(TDataSet*) {
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
    TColumn& col = DBGrid1->Columns().Items(i);
    if (UpperCase(col.FieldName()) == "ROWID") col.Visible = false;
  }
}

void TF_PesquisaGlobalXE::B_LocalizaClick(TComponent*) {
  TCursorGuard ampulheta(crHourGlass);
  const TModoCaixa modo = RadioMaiuscula->Checked()   ? TModoCaixa::Maiusculas
                          : RadioMinuscula->Checked() ? TModoCaixa::Minusculas
                                                      : TModoCaixa::Identico;
  const std::string valor = ReescrevePesquisa(Query->SQL(), ComboBox1->Text(), ComboBox2->Text(),
                                              Word_Search->Text(), modo);
  Query->ParamByName(kValorPesquisaComum).SetAsString(valor);
  AbreCdsMain();
  if (cdsMain->RecordCount() == 1) {
    B_OK->Click();
    return;
  }
  if (!cdsMain->IsEmpty()) cdsMain->First();
}

void TF_PesquisaGlobalXE::DBGrid1TitleClick(TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  ReescreveOrdem(Query->SQL(), Column->FieldName());
  AbreCdsMain();
}
