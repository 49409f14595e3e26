#include "framework/pesquisa_global5.h"

#include "framework/sql_markers.h"
#include "platform/core/text.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

constexpr const char* kValorPesquisa = "VALOR_PESQUISA";

// Closes the dialog's query however Open ends.
struct FechaAoSair {
  TQuery* q;
  ~FechaAoSair() {
    try {
      q->Close();
    } catch (...) {
    }
  }
};

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobal5");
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
  Query->SetDatabaseName("Data_Base");
  Query->AfterOpen = [this](TDataSet* ds) { QueryAfterOpen(ds); };
  DataSource1 = new TDataSource(this);
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(Query);

  DBGrid1 = NewControl<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->SetReadOnly(true);
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  DBGrid1->OnDblClick = [this](TComponent* s) { DBGrid1DblClick(s); };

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
  Pesquisar1 = PopupMenu1->AddItem("Pesquisar1", "&Localizar", "F3",
                                   [this](TComponent* s) { Pesquisar1Click(s); });
  OK1 = PopupMenu1->AddItem("OK1", "OK", "Enter", [this](TComponent* s) { OK1Click(s); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", "Esc",
                                 [this](TComponent* s) { Cancela1Click(s); });
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);

  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  Localizar1 = PopupMenu2->AddItem("Localizar1", "Localizar", "Enter",
                                   [this](TComponent* s) { Localizar1Click(s); });
  Word_Search->SetPopupMenu(PopupMenu2);
  Word_Search->OnChange = [this](TComponent* s) { Word_SearchChange(s); };
  Word_Search->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    Word_SearchKeyDown(s, k, sh);
  };

  SetActiveControl(Word_Search);
  OnShow = [this](TComponent* s) { FormShow(s); };
}

Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style,
                                 const std::string& OrderField, const TValoresPesquisa& Valores) {
  Query->Close();
  FechaAoSair fecha{Query};
  TStrings& sql = Query->SQL();
  sql.Clear();
  sql.Add("SELECT * FROM (");
  TStrings chamador;
  chamador.SetText(SQL);
  sql.AddStrings(chamador);
  sql.Add(")");
  sql.Add(std::string(kClausulaWhere));
  sql.Add(std::string(kClausulaOrderBy));
  if (!OrderField.empty()) sql.Add("ORDER BY " + NomeEntreAspas(Trim(OrderField)));
  for (const auto& [nome, valor] : Valores) Query->ParamByName(nome).SetValue(valor);
  Query->Open();

  if (Style == pgWordSearch) {
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);
    ComboBox1->Items().Clear();
    for (int i = 0; i < Query->FieldCount(); ++i)
      ComboBox1->Items().Add(Query->Fields(i)->FieldName());
    ComboBox1->SetItemIndex(DefaultField - 1);
    for (int i = ComboBox1->Items().Count() - 1; i >= 0; --i) {
      if (UpperCase(ComboBox1->Items()[i]) == "ROWID") {
        std::string escolhido = ComboBox1->Text();
        ComboBox1->Items().Delete(i);
        // The list keeps the entry that was chosen.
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

  if (ShowModal() == mrOk) return Query->Fields(ResultField - 1)->Value();
  return Variant::Null();
}

std::string TF_PesquisaGlobal5::Predicado(const std::string& operador, const std::string& valor,
                                          std::string& valorVinculado) {
  const std::string v = Trim(valor);
  const std::string param = std::string(":") + kValorPesquisa;
  if (operador == "Contendo") {
    valorVinculado = "%" + v + "%";
    return "LIKE " + param;
  }
  if (operador == "Iniciado") {
    valorVinculado = v + "%";
    return "LIKE " + param;
  }
  if (operador == "Finalizado") {
    valorVinculado = "%" + v;
    return "LIKE " + param;
  }
  valorVinculado = v;
  return operador + " " + param;
}

void TF_PesquisaGlobal5::B_OKClick(TComponent*) { SetModalResult(mrOk); }

void TF_PesquisaGlobal5::B_CancelaClick(TComponent*) { SetModalResult(mrCancel); }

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

void TF_PesquisaGlobal5::Word_SearchChange(TComponent*) {
  B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

void TF_PesquisaGlobal5::FormShow(TComponent*) {
  if (Tag() == 1) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else {
    DBGrid1->SetFocus();
  }
}

void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet*) {
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
    TColumn& col = DBGrid1->Columns().Items(i);
    if (UpperCase(col.FieldName()) == "ROWID") col.Visible = false;
  }
}

void TF_PesquisaGlobal5::B_LocalizaClick(TComponent*) {
  TCursorGuard ampulheta(crHourGlass);
  TStrings& sql = Query->SQL();
  TStrings linhas;
  linhas.Assign(sql);
  int w = UltimaLinhaCom(linhas, kClausulaWhere);
  int o = UltimaLinhaCom(linhas, kClausulaOrderBy);
  if (o > w)
    for (int i = 0; i < o - w; ++i) linhas.Delete(w);

  std::string texto = Word_Search->Text();
  std::string coluna = NomeEntreAspas(ComboBox1->Text());
  if (RadioMaiuscula->Checked()) {
    texto = AnsiUpperCase(texto);
    coluna = "Upper(" + coluna + ")";
  } else if (RadioMinuscula->Checked()) {
    texto = AnsiLowerCase(texto);
    coluna = "Lower(" + coluna + ")";
  }
  std::string valor;
  std::string predicado = Predicado(ComboBox2->Text(), texto, valor);
  linhas.Insert(w, std::string(kClausulaWhere));
  linhas.Insert(w + 1, "WHERE " + coluna + " " + predicado);
  sql.Assign(linhas);
  Query->ParamByName(kValorPesquisa).SetAsString(valor);
  Query->Open();

  if (Query->RecordCount() == 1) {
    B_OK->Click();
    return;
  }
  if (!Query->IsEmpty()) Query->First();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  TStrings& sql = Query->SQL();
  TStrings linhas;
  linhas.Assign(sql);
  int o = UltimaLinhaCom(linhas, kClausulaOrderBy);
  if (o >= 0)
    while (linhas.Count() > o) linhas.Delete(o);
  linhas.Add(std::string(kClausulaOrderBy));
  linhas.Add("ORDER BY " + NomeEntreAspas(Column->FieldName()));
  sql.Assign(linhas);
  Query->Open();
}
