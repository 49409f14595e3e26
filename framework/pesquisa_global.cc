/*
 * Runs a modal look-up over a query the caller has prepared, and sorts grids by rewriting their
 * query's text. Open shows the form; FormShow then binds the search text and opens the query, and
 * the search button repeats this with the text typed so far. OrdenaPorTitulo stands apart from the
 * dialog: it cuts the SQL of a grid's query into head, condition and order, and reassembles it
 * with a new order.
 */
#include "framework/pesquisa_global.h"

#include "framework/sql_markers.h"
#include "platform/core/text.h"
#include "platform/vcl/dialogs.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent* owner) : TF_PesquisaBase(owner, "F_PesquisaGlobal") {
  Word_Search = NewControl<TEdit>(this, "Word_Search", Panel1);
  Word_Search->SetTabStop(true);
  Word_Search->SetText("%");
  Label1 = NewControl<TLabel>(this, "Label1", Panel1);
  Label1->SetCaption("Modo de Pesquisa:");
  auto radio = [this](const char* name, const char* caption, const char* hint) {
    auto* r = NewControl<TRadioButton>(this, name, Panel1);
    r->SetCaption(caption);
    r->SetHint(hint);
    r->SetShowHint(true);
    return r;
  };
  RadioConteudo = radio("RadioConteudo", "Conteúdo", "Considera o conteúdo do campo para executar a pesquisa");
  RadioIniciado = radio("RadioIniciado", "Iniciado por", "Considera o início do campo para executar a pesquisa");
  RadioFinalizado = radio("RadioFinalizado", "Finalizado por", "Considera o final do campo para executar a pesquisa");
  RadioConteudo->SetChecked(true);

  Query->SetDatabaseName("Data_Base");
  B_Pesquisa = NewControl<TSpeedButton>(this, "B_Pesquisa", Panel_Botoes);
  B_Pesquisa->SetCaption("&Pesquisar");
  B_Pesquisa->OnClick = [this](TComponent* s) { B_PesquisaClick(s); };
  // Needs Word_Search to exist already, because CriaMenus attaches a menu to it. It also creates
  // Pesquisar1, which FormShow uses.
  CriaMenus(B_Pesquisa, "&Pesquisar", true);

  OnShow = [this](TComponent* s) { FormShow(s); };
}

void TF_PesquisaGlobal::VinculaWordSearch() {
  // " silva " becomes "SILVA", then "%SILVA%", "SILVA%" or "%SILVA" by mode. Only the value is
  // upper-cased; the column side is up to the caller's statement.
  const std::string t = Trim(AnsiUpperCase(Word_Search->Text()));
  std::string valor;
  if (RadioConteudo->Checked()) valor = "%" + t + "%";
  else if (RadioIniciado->Checked()) valor = t + "%";
  else valor = "%" + t;
  Query->ParamByName("WordSearch").SetAsString(valor);
}

void TF_PesquisaGlobal::FormShow(TComponent*) {
  Pesquisar1->SetEnabled(WordSearch);
  Word_Search->SetText("");
  if (WordSearch) {
    Panel1->SetVisible(true);
    Word_Search->SetFocus();
    VinculaWordSearch();
  } else {
    Panel1->SetVisible(false);
  }
  Query->Close();
  Query->Open();
}

Variant TF_PesquisaGlobal::Open() {
  TFechaAoSair<TQuery> fecha{Query};
  if (ShowModal() != mrOk) return Variant::Null();
  // Cleared only after OK, so a cancelled search leaves the row of the previous one in Results.
  Results.clear();
  for (int i = 0; i < Query->FieldCount(); ++i) Results.push_back(Query->Fields(i)->Value());
  return Query->Fields(ResultField - 1)->Value();
}

void TF_PesquisaGlobal::B_PesquisaClick(TComponent*) {
  TCursorGuard ampulheta(crHourGlass);
  Query->Close();
  VinculaWordSearch();
  Query->Open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn* Column) { OrdenaPorTitulo(DBGrid1, Column); }

void OrdenaPorTitulo(TDBGrid* Grid, TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  auto* q = dynamic_cast<TQuery*>(Grid->DataSet());
  if (!q) return;
  const std::string antigo = q->SQL().Text();
  const TParams parametros = q->Params();

  // Lower-cased only to find the keywords in any case; the positions are then applied to the
  // original text, so both must have the same length.
  const std::string minusculo = LowerCase(antigo);
  const size_t pWhere = minusculo.find("where");
  const size_t pOrder = minusculo.find("order by");
  const size_t fimTexto = antigo.size() >= 2 ? antigo.size() - 2 : 0;
  const std::string cabeca = antigo.substr(0, std::min(pWhere, pOrder));
  std::string condicao, ordem;
  const bool temCondicao = pWhere != std::string::npos;
  if (temCondicao) {
    // Skips the five letters of "where" and the character after them; the 9 further down does the
    // same for the eight characters of "order by".
    const size_t inicio = std::min(pWhere + 6, antigo.size());
    const size_t fim = (pOrder != std::string::npos && pOrder > pWhere) ? pOrder : fimTexto;
    condicao = fim > inicio ? antigo.substr(inicio, fim - inicio) : std::string();
  }
  if (pOrder != std::string::npos) {
    const size_t inicio = std::min(pOrder + 9, antigo.size());
    ordem = fimTexto > inicio ? antigo.substr(inicio, fimTexto - inicio) : std::string();
  }

  const std::string campo = NomeEntreAspas(Column->FieldName());
  std::string novo = cabeca;
  if (temCondicao) novo += " where " + Trim(condicao);
  // The ascending text is looked for exactly as this function writes it, so the first click on a
  // column sorts ascending and the next one descending.
  const std::string direcao = antigo.find(" order by " + campo + " ASC /* ORDER ASC */") != std::string::npos
                                  ? " DESC /* ORDER DESC */"
                                  : " ASC /* ORDER ASC */";
  if (Trim(ordem) != campo) novo += " order by " + campo + direcao;

  try {
    q->Close();
    q->SQL().SetText(novo);
    q->Params().AssignValues(parametros);
    q->Open();
  } catch (const Exception&) {
    MessageDlg("Erro no filtro!", TMsgDlgType::mtError, mbOK);
    // The old statement is reopened with its old values before Abort ends the click, so the grid
    // is not left closed.
    q->Close();
    q->SQL().SetText(antigo);
    q->Params().AssignValues(parametros);
    q->Open();
    Abort();
  }
}
