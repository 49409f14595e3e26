/*
 * Holds what the look-up dialogs share: the rewriting of their SQL and the form classes that build
 * up the controls. MontaPesquisa wraps the caller's statement and adds two marker lines;
 * ReescrevePesquisa and ReescreveOrdem later find the markers and replace only their own part, so
 * a search and a sort can follow each other in either order. AplicaPesquisa and AplicaOrdem feed
 * them from the controls and leave the opening to the derived dialog. TF_PesquisaBase makes the
 * grid and buttons, TF_PesquisaCampos adds the search fields, and TF_PesquisaLocaliza adds the
 * locate button and the panel's set-up.
 */
#include "framework/pesquisa_global_comum.h"

#include "framework/sql_markers.h"
#include "platform/core/text.h"

void MontaPesquisa(TStrings& sql, const std::string& sqlChamador, const std::string& orderField) {
  sql.Clear();
  sql.Add("SELECT * FROM (");
  TStrings chamador;
  chamador.SetText(sqlChamador);
  sql.AddStrings(chamador);
  sql.Add(")");
  sql.Add(std::string(kClausulaWhere));
  sql.Add(std::string(kClausulaOrderBy));
  if (!Trim(orderField).empty()) sql.Add("ORDER BY " + NomeEntreAspas(Trim(orderField)));
}

std::string PredicadoPesquisa(const std::string& operador, const std::string& valor,
                              std::string& valorVinculado) {
  const std::string v = Trim(valor);
  const std::string param = std::string(":") + kValorPesquisaComum;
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
  // Comparison operators go into the statement as they stand, so operador must be one of the
  // combo's items; the value still travels as a parameter.
  valorVinculado = v;
  return operador + " " + param;
}

std::string ReescrevePesquisa(TStrings& sql, const std::string& coluna, const std::string& operador,
                              const std::string& texto, TModoCaixa modo) {
  TStrings linhas;
  linhas.Assign(sql);
  const int w = UltimaLinhaCom(linhas, kClausulaWhere);
  const int o = UltimaLinhaCom(linhas, kClausulaOrderBy);
  // On a fresh one-line statement w = 3 and o = 4, so only the WHERE marker goes. After one search
  // o = 5 and two lines go, the marker and the old condition. Both are inserted anew below, so
  // searches replace each other instead of piling up.
  if (o > w)
    for (int i = 0; i < o - w; ++i) linhas.Delete(w);
  std::string t = texto;
  std::string expressao = NomeEntreAspas(coluna);
  // Text and column are folded alike, or they would not match: "silva" with "Iniciado" on column
  // NOME compares Upper of the quoted name with the value "SILVA%".
  if (modo == TModoCaixa::Maiusculas) {
    t = AnsiUpperCase(t);
    expressao = "Upper(" + expressao + ")";
  } else if (modo == TModoCaixa::Minusculas) {
    t = AnsiLowerCase(t);
    expressao = "Lower(" + expressao + ")";
  }
  std::string valor;
  const std::string predicado = PredicadoPesquisa(operador, t, valor);
  linhas.Insert(w, std::string(kClausulaWhere));
  linhas.Insert(w + 1, "WHERE " + expressao + " " + predicado);
  sql.Assign(linhas);
  return valor;
}

void ReescreveOrdem(TStrings& sql, const std::string& coluna) {
  TStrings linhas;
  linhas.Assign(sql);
  // From the marker to the end is the old order; the condition above it stays. Without a marker
  // nothing is cut. No direction is written, so a second click on the same column does not reverse
  // the order.
  const int o = UltimaLinhaCom(linhas, kClausulaOrderBy);
  if (o >= 0)
    while (linhas.Count() > o) linhas.Delete(o);
  linhas.Add(std::string(kClausulaOrderBy));
  linhas.Add("ORDER BY " + NomeEntreAspas(coluna));
  sql.Assign(linhas);
}

TF_PesquisaBase::TF_PesquisaBase(TComponent* owner, const char* nome) : TForm(owner) {
  SetName(nome);
  SetCaption("Pesquisa ");
  SetPosition(TPosition::poScreenCenter);

  Panel1 = NewControl<TPanel>(this, "Panel1", this);
  Panel1->SetAlign(TAlign::alTop);

  Query = new TQuery(this);
  Query->SetName("Query");
  DataSource1 = new TDataSource(this);
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(Query);
  DBGrid1 = NewControl<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetTabStop(true);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->SetReadOnly(true);
  // The call is virtual and made at click time, so the derived dialog's override answers although
  // the event is wired in the base constructor.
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
}

// Must run after the derived constructor has made Word_Search, which gets PopupMenu2. There Enter
// runs the search through busca, while in PopupMenu1, set on the form and the grid, Enter means
// OK. With focaGrade the focus then moves to the rows found.
void TF_PesquisaBase::CriaMenus(TSpeedButton* busca, const char* legendaPesquisar, bool focaGrade) {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Pesquisar1 = PopupMenu1->AddItem("Pesquisar1", legendaPesquisar, "F3", [busca](TComponent*) { busca->Click(); });
  OK1 = PopupMenu1->AddItem("OK1", "OK", "Enter", [this](TComponent*) { B_OK->Click(); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", "Esc", [this](TComponent*) { B_Cancela->Click(); });
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  Localizar1 = PopupMenu2->AddItem("Localizar1", "Localizar", "Enter", [this, busca, focaGrade](TComponent*) {
    busca->Click();
    if (focaGrade && DBGrid1->CanFocus()) DBGrid1->SetFocus();
  });
  Word_Search->SetPopupMenu(PopupMenu2);
}

void TF_PesquisaBase::B_OKClick(TComponent*) { SetModalResult(mrOk); }

void TF_PesquisaBase::B_CancelaClick(TComponent*) { SetModalResult(mrCancel); }

TF_PesquisaCampos::TF_PesquisaCampos(TComponent* owner, const char* nome,
                                     std::initializer_list<const char*> operadores)
    : TF_PesquisaBase(owner, nome) {
  ComboBox1 = NewControl<TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->Style = TComboBoxStyle::csDropDownList;
  ComboBox1->SetTabStop(true);
  ComboBox2 = NewControl<TComboBox>(this, "ComboBox2", Panel1);
  ComboBox2->Style = TComboBoxStyle::csDropDownList;
  ComboBox2->SetTabStop(true);
  for (const char* op : operadores) ComboBox2->Items().Add(op);
  Word_Search = NewControl<TEdit>(this, "Word_Search", Panel1);
  Word_Search->SetTabStop(true);
  RadioMaiuscula = NewControl<TRadioButton>(this, "RadioMaiuscula", Panel1);
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMinuscula = NewControl<TRadioButton>(this, "RadioMinuscula", Panel1);
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = NewControl<TRadioButton>(this, "RadioIdentico", Panel1);
  RadioIdentico->SetCaption("&Idêntico");
  RadioMaiuscula->SetChecked(true);
}

void TF_PesquisaCampos::AplicaPesquisa() {
  const TModoCaixa modo = RadioMaiuscula->Checked()   ? TModoCaixa::Maiusculas
                          : RadioMinuscula->Checked() ? TModoCaixa::Minusculas
                                                      : TModoCaixa::Identico;
  const std::string valor = ReescrevePesquisa(Query->SQL(), ComboBox1->Text(), ComboBox2->Text(),
                                              Word_Search->Text(), modo);
  // Bound after the rewrite, because the parameter comes into the statement with the new
  // condition.
  Query->ParamByName(kValorPesquisaComum).SetAsString(valor);
}

void TF_PesquisaCampos::AplicaOrdem(TColumn* Column) { ReescreveOrdem(Query->SQL(), Column->FieldName()); }

TF_PesquisaLocaliza::TF_PesquisaLocaliza(TComponent* owner, const char* nome)
    : TF_PesquisaCampos(owner, nome, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) {
  B_Localiza = NewControl<TSpeedButton>(this, "B_Localiza", Panel_Botoes);
  B_Localiza->SetCaption("&Localizar");
  B_Localiza->SetHint("Localiza um registro");
  B_Localiza->SetEnabled(false);
  B_Localiza->OnClick = [this](TComponent* s) { B_LocalizaClick(s); };
  B_Tabela = NewControl<TSpeedButton>(this, "B_Tabela", Panel_Botoes);
  B_Tabela->SetCaption("&Tabela");
  B_Tabela->SetVisible(false);

  CriaMenus(B_Localiza, "&Localizar", true);
  Word_Search->OnChange = [this](TComponent* s) { Word_SearchChange(s); };

  SetActiveControl(Word_Search);
  OnShow = [this](TComponent* s) { FormShow(s); };
}

void TF_PesquisaLocaliza::Word_SearchChange(TComponent*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

void TF_PesquisaLocaliza::FormShow(TComponent*) {
  // PreparaPainel sets the Tag: 1 for word search, 0 when Panel1, which holds Word_Search, is
  // hidden and the grid has to take the focus.
  if (Tag() == 1) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else {
    DBGrid1->SetFocus();
  }
}

void TF_PesquisaLocaliza::PreparaPainel(TDataSet* dados, pgStyle Style, int DefaultField, int DefaultOperator) {
  const bool palavra = Style == pgWordSearch;
  B_Localiza->SetVisible(palavra);
  Panel1->SetVisible(palavra);
  Pesquisar1->SetEnabled(palavra);
  SetTag(palavra ? 1 : 0);
  if (!palavra) return;
  ComboBox1->Items().Clear();
  for (int i = 0; i < dados->FieldCount(); ++i) ComboBox1->Items().Add(dados->Fields(i)->FieldName());
  ComboBox1->SetItemIndex(DefaultField - 1);
  for (int i = ComboBox1->Items().Count() - 1; i >= 0; --i) {
    if (UpperCase(ComboBox1->Items()[i]) == "ROWID") {
      // Deleting an item shifts the positions, so the choice is kept by name. With ROWID, CODIGO,
      // NOME and DefaultField 3, index 2 is NOME; once ROWID is gone it is found again at 1.
      const std::string escolhido = ComboBox1->Text();
      ComboBox1->Items().Delete(i);
      // The list keeps the entry that was chosen.
      ComboBox1->SetItemIndex(ComboBox1->Items().IndexOf(escolhido));
      break;
    }
  }
  ComboBox2->SetItemIndex(DefaultOperator - 1);
}

void TF_PesquisaLocaliza::OcultaRowid() {
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
    TColumn& col = DBGrid1->Columns().Items(i);
    // Only the grid column is hidden; the field stays in the query, so ResultField still counts
    // it.
    if (UpperCase(col.FieldName()) == "ROWID") col.Visible = false;
  }
}
