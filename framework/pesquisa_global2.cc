#include "framework/pesquisa_global2.h"

#include "framework/pesquisa_global_comum.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobal2");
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
  for (const char* op : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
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
  Query->SetDatabaseName("Data_Base");
  DataSource1 = new TDataSource(this);
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(Query);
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
  B_Pesquisa = NewControl<TSpeedButton>(this, "B_Pesquisa", Panel_Botoes);
  B_Pesquisa->SetCaption("&Pesquisar");
  B_Pesquisa->OnClick = [this](TComponent* s) { B_PesquisaClick(s); };

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Pesquisar1 = PopupMenu1->AddItem("Pesquisar1", "&Pesquisar", "F3", [this](TComponent*) { B_Pesquisa->Click(); });
  OK1 = PopupMenu1->AddItem("OK1", "OK", "Enter", [this](TComponent*) { B_OK->Click(); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", "Esc", [this](TComponent*) { B_Cancela->Click(); });
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  Localizar1 = PopupMenu2->AddItem("Localizar1", "Localizar", "Enter", [this](TComponent*) { B_Pesquisa->Click(); });
  Word_Search->SetPopupMenu(PopupMenu2);

  SetActiveControl(Word_Search);
  OnShow = [this](TComponent* s) { FormShow(s); };
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style) {
  Query->Close();
  struct Fecha {
    TQuery* q;
    ~Fecha() {
      try {
        q->Close();
      } catch (...) {
      }
    }
  } fecha{Query};
  MontaPesquisa(Query->SQL(), SQL, "");
  Query->Open();

  const bool palavra = Style == pgWordSearch;
  if (palavra) {
    ComboBox1->Items().Clear();
    for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->Items().Add(Query->Fields(i)->FieldName());
    ComboBox1->SetItemIndex(DefaultField - 1);
    ComboBox2->SetItemIndex(DefaultOperator - 1);
  }
  B_Pesquisa->SetVisible(palavra);
  Panel1->SetVisible(palavra);
  Pesquisar1->SetEnabled(palavra);

  if (ShowModal() == mrOk) return Query->Fields(ResultField - 1)->Value();
  return Variant::Null();
}

void TF_PesquisaGlobal2::B_OKClick(TComponent*) { SetModalResult(mrOk); }

void TF_PesquisaGlobal2::B_CancelaClick(TComponent*) { SetModalResult(mrCancel); }

void TF_PesquisaGlobal2::FormShow(TComponent*) {
  if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(TComponent*) {
  TCursorGuard ampulheta(crHourGlass);
  const TModoCaixa modo = RadioMaiuscula->Checked()   ? TModoCaixa::Maiusculas
                          : RadioMinuscula->Checked() ? TModoCaixa::Minusculas
                                                      : TModoCaixa::Identico;
  const std::string valor = ReescrevePesquisa(Query->SQL(), ComboBox1->Text(), ComboBox2->Text(),
                                              Word_Search->Text(), modo);
  Query->ParamByName(kValorPesquisaComum).SetAsString(valor);
  Query->Open();
  if (!Query->IsEmpty()) Query->First();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  ReescreveOrdem(Query->SQL(), Column->FieldName());
  Query->Open();
}
