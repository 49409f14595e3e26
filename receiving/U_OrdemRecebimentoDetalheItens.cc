// Programmed items and non-programmed entry rows of the receiving-order detail form: the
// datasets with the defaults of a new row and the rules every saved row meets (whichever window
// saves it), and the buttons that open the item windows.
#include <memory>

#include "framework/sql_routines_db.h"
#include "platform/core/text.h"
#include "platform/vcl/dialogs.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheFormaEntrada.h"
#include "receiving/U_OrdemRecebimentoDetalheItemProgramado.h"
#include "receiving/U_PainelItemRecepcao.h"

namespace {

// True while the dataset has an unposted edit or insert. The methods below test it before they
// write to the order or save it, because assigning a field of a dataset that is merely browsing
// raises an exception.
bool EmEdicao(TDataSet* d) { return d->State() == dsEdit || d->State() == dsInsert; }
// Shows the message, then leaves through Abort(), the VCL's silent exception, so control does not
// come back to the caller and a check needs no else. Called from a BeforePost handler, it stops
// the post and leaves the row in edit with what the user typed.
[[noreturn]] void Recusa(const std::string& m, TMsgDlgType t = TMsgDlgType::mtError) {
  MessageDlg(m, t, mbOK);
  Abort();
}

// Columns read with an item row, through outer joins (the alias of the row is R).
const char* const kJuncoesItem[] = {
    "       DECODE(R.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão', 'Manual') DESCRICAO_FORMA_ENTRADA,",
    "       A.NOME NOME_ALMOXARIFADO,",
    "       C.CODIGO_CATEGORIA, C.DESCRICAO_CATEGORIA,",
    "       D.TIPO_ESTOQUE, D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO,",
    "       DECODE(D.TIPO_ESTOQUE, 'P', NULL, CA.DESCRICAO) DESCRICAO_CAMARA,",
    "       DECODE(D.TIPO_ESTOQUE, 'P', NULL, E.DESCRICAO) DESCRICAO_ENDERECO,",
    "       NVL2(R.ID_TABELA_PCP, 'OP ' || R.ID_TABELA_PCP,",
    "            DECODE(D.TIPO_ESTOQUE, 'E', E.DESCRICAO, CA.DESCRICAO)) DESCRICAO_CAMARA_ENDERECO,",
    "       T.DESCRICAO DESCRICAO_TABELA_PCP"};
// Warehouse codes repeat from company to company: the row's warehouse is the order's company's.
const char* const kTabelasItem[] = {
    "  JOIN ORVAN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO",
    "  LEFT JOIN ORVAN_MAT.ALMOXARIFADO A",
    "         ON A.CODIGO_ALMOXARIFADO = R.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = RP.CODIGO_EMPRESA",
    "  LEFT JOIN ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO C",
    "         ON C.ID_CATEGORIA_RECEPCAO_PRODUTO = R.ID_CATEGORIA_RECEPCAO_PRODUTO",
    "  LEFT JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO D",
    "         ON D.ID_DESTINO_RECEPCAO_PRODUTO = R.ID_DESTINO_RECEPCAO_PRODUTO",
    "  LEFT JOIN ORVAN_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA",
    "  LEFT JOIN ORVAN_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = D.ID_ENDERECO_ALMOXARIFADO",
    "  LEFT JOIN ORVAN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = R.ID_TABELA_PCP"};

}  // namespace

// Sets up the two row queries, their write statements, the buttons and the grids. It has to run
// before either query is opened: the BeforeOpen handlers attached here bind the order's id, and
// the AfterOpen handler of the entry rows uses buttons that are created here.
void TF_OrdemRecebimentoDetalhe::LigaItens() {
  TQuery* q = Q_RecepcaoItemProgramado;
  q->SQL().Clear();
  q->SQL().Add("SELECT R.ID_RECEPCAO_ITEM_PROGRAMADO, R.ID_RECEPCAO_PRODUTO, R.SEQUENCIAL_PRODUTO,");
  q->SQL().Add("       R.CODIGO_ALMOXARIFADO, R.ID_DESTINO_RECEPCAO_PRODUTO, R.FORMA_ENTRADA,");
  q->SQL().Add("       R.ID_CATEGORIA_RECEPCAO_PRODUTO, R.ID_TABELA_PCP, R.PROGRAMA_QUANTIDADE, R.QUANTIDADE_PROGRAMADA,");
  q->SQL().Add("       R.PALETIZAR, R.IMPRIMIR_ETIQUETA, R.GANCHEIRA, R.QUANTIDADE_GANCHEIRA,");
  // An item with no date of its own is read with the order's date. DATA_RECEPCAO is also in the
  // column list of the UPDATE, so modifying such an item stores the order's date in it, and later
  // changes to the order's date no longer show on that item.
  q->SQL().Add("       NVL(R.DATA_RECEPCAO, RP.DATA_RECEPCAO) DATA_RECEPCAO, R.TIPO_PALLET, R.ID_MODELO_PALLET,");
  q->SQL().Add("       R.IGNORAR_PESO_PADRAO,");
  // The product columns, like the joined ones added in the loop below, are there for display and
  // for the rules in BeforePost. They are absent from the write list, so values put in them on a
  // row are not saved.
  q->SQL().Add("       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.DESCRICAO_FATURAMENTO, P.PERMITE_PESO_PADRAO,");
  q->SQL().Add("       P.MOVIMENTACAO_PRODUCAO, P.FORMA_MOVIMENTACAO, P.FORMA_RECEBIMENTO,");
  q->SQL().Add("       P.IMPRIMIR_ETIQUETA_PRODUTO, P.PALETIZACAO_OBRIGATORIA,");
  for (const char* l : kJuncoesItem) q->SQL().Add(l);
  q->SQL().Add("  FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO R");
  for (const char* l : kTabelasItem) q->SQL().Add(l);
  q->SQL().Add("  LEFT JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO");
  q->SQL().Add(" WHERE R.ID_RECEPCAO_PRODUTO = :id_recepcao_produto");
  q->SQL().Add(" ORDER BY P.DESCRICAO");
  auto* u = new TUpdateSQL(this);
  u->SetName("Upd_RecepcaoItemProgramado");
  // The columns that belong to the table itself, used for both INSERT and UPDATE. A new column
  // must be added here and to the SELECT above, since the update object fills its parameters from
  // the dataset's fields of the same name.
  const std::string colunas =
      "ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, "
      "ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, ID_CATEGORIA_RECEPCAO_PRODUTO, ID_TABELA_PCP, "
      "PROGRAMA_QUANTIDADE, QUANTIDADE_PROGRAMADA, PALETIZAR, IMPRIMIR_ETIQUETA, GANCHEIRA, QUANTIDADE_GANCHEIRA, "
      "DATA_RECEPCAO, TIPO_PALLET, ID_MODELO_PALLET, IGNORAR_PESO_PADRAO";
  // Builds a comma-separated SQL list by putting each column name in place of every '#' of the
  // pattern. With "A, B" the pattern ":#" gives ":A, :B" and "# = :#" gives "A = :A, B = :B".
  // Spaces are dropped and empty names skipped, so the line breaks and trailing blanks of the
  // literals do no harm.
  auto lista = [](const std::string& cols, const std::string& forma) {
    std::string r, nome;
    auto fecha = [&] {
      if (nome.empty()) return;
      std::string item = forma;
      // The search starts again from the beginning after each replacement, so it ends only because
      // no column name contains '#'.
      for (size_t p; (p = item.find('#')) != std::string::npos;) item.replace(p, 1, nome);
      r += (r.empty() ? "" : ", ") + item;
      nome.clear();
    };
    for (char c : cols) {
      if (c == ',') fecha();
      else if (c != ' ') nome += c;
    }
    // The last name has no comma after it, so it is closed here; without this call the final
    // column would drop out of the statement.
    fecha();
    return r;
  };
  u->InsertSQL().SetText("INSERT INTO ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO\n  (" + colunas + ")\nVALUES\n  (" +
                         lista(colunas, ":#") + ")");
  // The key is among the columns set, so the row is located by :OLD_, which the update object
  // binds to the value the field had before the edit.
  u->ModifySQL().SetText("UPDATE ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO\n   SET " + lista(colunas, "# = :#") +
                         "\n WHERE ID_RECEPCAO_ITEM_PROGRAMADO = :OLD_ID_RECEPCAO_ITEM_PROGRAMADO");
  u->DeleteSQL().SetText(
      "DELETE FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO\n WHERE ID_RECEPCAO_ITEM_PROGRAMADO = :OLD_ID_RECEPCAO_ITEM_PROGRAMADO");
  // With cached updates a Post stays in memory until ApplyUpdates sends it through the statements
  // above. The query joins several tables, so the update object is what tells the dataset which
  // table to write. The AfterPost handler applies the cache right after each saved item.
  q->SetCachedUpdates(true);
  q->SetUpdateObject(u);
  q->BeforeOpen = [this](TDataSet* d) { Q_RecepcaoItemProgramadoBeforeOpen(d); };
  q->AfterOpen = [this](TDataSet* d) { Q_RecepcaoItemProgramadoAfterOpen(d); };
  q->AfterInsert = [this](TDataSet* d) { Q_RecepcaoItemProgramadoAfterInsert(d); };
  q->BeforePost = [this](TDataSet* d) { Q_RecepcaoItemProgramadoBeforePost(d); };
  q->AfterPost = [this](TDataSet* d) { Q_RecepcaoItemProgramadoAfterPost(d); };

  // The entry rows follow the same pattern with a shorter column list: no product, date, pallet
  // type or pallet model. They share the join fragments, so a change in those arrays affects both
  // queries and must stay valid for both tables under the alias R.
  TQuery* f = Q_RecepcaoFormaEntrada;
  f->SQL().Clear();
  f->SQL().Add("SELECT R.ID_RECEPCAO_FORMA_ENTRADA, R.ID_RECEPCAO_PRODUTO, R.CODIGO_ALMOXARIFADO,");
  f->SQL().Add("       R.ID_DESTINO_RECEPCAO_PRODUTO, R.FORMA_ENTRADA, R.ID_CATEGORIA_RECEPCAO_PRODUTO, R.ID_TABELA_PCP,");
  f->SQL().Add("       R.PROGRAMA_QUANTIDADE, R.QUANTIDADE_PROGRAMADA, R.PALETIZAR, R.IMPRIMIR_ETIQUETA, R.GANCHEIRA,");
  f->SQL().Add("       R.QUANTIDADE_GANCHEIRA,");
  for (const char* l : kJuncoesItem) f->SQL().Add(l);
  f->SQL().Add("  FROM ORVAN_VEN.RECEPCAO_FORMA_ENTRADA R");
  for (const char* l : kTabelasItem) f->SQL().Add(l);
  f->SQL().Add(" WHERE R.ID_RECEPCAO_PRODUTO = :id_recepcao_produto");
  f->SQL().Add(" ORDER BY D.DESCRICAO");
  auto* uf = new TUpdateSQL(this);
  uf->SetName("Upd_RecepcaoFormaEntrada");
  const std::string colunasF =
      "ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, "
      "FORMA_ENTRADA, ID_CATEGORIA_RECEPCAO_PRODUTO, ID_TABELA_PCP, PROGRAMA_QUANTIDADE, QUANTIDADE_PROGRAMADA, "
      "PALETIZAR, IMPRIMIR_ETIQUETA, GANCHEIRA, QUANTIDADE_GANCHEIRA";
  uf->InsertSQL().SetText("INSERT INTO ORVAN_VEN.RECEPCAO_FORMA_ENTRADA\n  (" + colunasF + ")\nVALUES\n  (" +
                          lista(colunasF, ":#") + ")");
  uf->ModifySQL().SetText("UPDATE ORVAN_VEN.RECEPCAO_FORMA_ENTRADA\n   SET " + lista(colunasF, "# = :#") +
                          "\n WHERE ID_RECEPCAO_FORMA_ENTRADA = :OLD_ID_RECEPCAO_FORMA_ENTRADA");
  uf->DeleteSQL().SetText(
      "DELETE FROM ORVAN_VEN.RECEPCAO_FORMA_ENTRADA\n WHERE ID_RECEPCAO_FORMA_ENTRADA = :OLD_ID_RECEPCAO_FORMA_ENTRADA");
  // Posted entry rows stay in this cache: unlike the item handler, Q_RecepcaoFormaEntradaAfterPost
  // does not apply them.
  f->SetCachedUpdates(true);
  f->SetUpdateObject(uf);
  f->BeforeOpen = [this](TDataSet* d) { Q_RecepcaoFormaEntradaBeforeOpen(d); };
  f->AfterInsert = [this](TDataSet* d) { Q_RecepcaoFormaEntradaAfterInsert(d); };
  f->AfterOpen = [this](TDataSet* d) { Q_RecepcaoFormaEntradaAfterOpen(d); };
  // Created before the loops below attach their handlers, and before any open, because the
  // AfterOpen handler enables and disables both.
  B_AlteraFormaEntrada = NewControl<TSpeedButton>(this, "B_AlteraFormaEntrada", gbItensNaoProgramados);
  B_AlteraFormaEntrada->SetCaption("Modifica");
  B_AlteraFormaEntradaDev = NewControl<TSpeedButton>(this, "B_AlteraFormaEntradaDev", tsDevolucaoItens);
  B_AlteraFormaEntradaDev->SetCaption("Modifica");
  // The controls ending in Dev sit beside the others and share their handlers, since both sets
  // work on the same two datasets. A change in a handler therefore reaches both.
  for (TSpeedButton* b : {B_AdicionaFormaEntrada, B_AdicionaFormaEntradaDev})
    b->OnClick = [this](TComponent* s) { Btn_AdicionaItensNaoProgramadosClick(s); };
  for (TSpeedButton* b : {B_AlteraFormaEntrada, B_AlteraFormaEntradaDev})
    b->OnClick = [this](TComponent* s) { Btn_ModificaItensNaoProgramadosClick(s); };
  for (TSpeedButton* b : {B_ExcluiFormaEntrada, B_ExcluiFormaEntradaDev})
    b->OnClick = [this](TComponent* s) { Btn_ExcluirItensNaoProgramadosClick(s); };
  Grid_FormaEntrada->OnDblClick = [this](TComponent* s) { Btn_ModificaItensNaoProgramadosClick(s); };
  // These two do not share a handler: each check box has to report its own state.
  DBChk_NaoProgramados->OnClick = [this](TComponent* s) { ChkRecepcaoFormaEntradaClick(s); };
  DBChk_NaoProgramadosDev->OnClick = [this](TComponent* s) { ChkRecepcaoFormaEntradaDevClick(s); };
  f->BeforePost = [this](TDataSet* d) { Q_RecepcaoFormaEntradaBeforePost(d); };
  f->AfterPost = [this](TDataSet* d) { Q_RecepcaoFormaEntradaAfterPost(d); };

  for (TSpeedButton* b : {B_AdicionaItemProgramado, B_AdicionaItemProgramadoDev})
    b->OnClick = [this](TComponent* s) { Btn_AdicionaItensProgramadosClick(s); };
  for (TSpeedButton* b : {B_AlteraItemProgramado, B_AlteraItemProgramadoDev})
    b->OnClick = [this](TComponent* s) { Btn_ModificaItensProgramadosClick(s); };
  for (TSpeedButton* b : {B_ExcluiItemProgramado, B_ExcluiItemProgramadoDev})
    b->OnClick = [this](TComponent* s) { Btn_ExcluirItensProgramadosClick(s); };
  for (TBitBtn* b : {btnImportarItens, btnImportarItensDev})
    b->OnClick = [this](TComponent* s) { btnImportarItensClick(s); };
  btnImportarItens->SetHint("Gerar os itens programados conforme Nota Fiscal");
  Grid_ItensProgramados->OnDblClick = [this](TComponent* s) { View_ItensProgramadosDblClick(s); };
  // The item grids only show; rows change through their windows.
  auto colunasGrade = [](TDBGrid* g, std::initializer_list<std::pair<const char*, const char*>> cols) {
    // Cleared first so that the grid shows exactly the columns listed, in that order, instead of
    // adding them to whatever it already had.
    g->Columns().Clear();
    for (const auto& [campo, titulo] : cols) g->Columns().Add(campo, titulo).ReadOnly = true;
    g->Options &= ~dgEditing;
  };
  // Bound to the same data source as Grid_ItensProgramados, so both grids follow one cursor: the
  // row selected in either is the one the buttons act on.
  Grid_ItensProgramadosDev = NewControl<TDBGrid>(this, "Grid_ItensProgramadosDev", tsDevolucaoItens);
  Grid_ItensProgramadosDev->SetDataSource(DS_RecepcaoItemProgramado);
  Grid_ItensProgramadosDev->OnDblClick = [this](TComponent* s) { View_ItensProgramadosDblClick(s); };
  Grid_FormaEntradaDev = NewControl<TDBGrid>(this, "Grid_FormaEntradaDev", tsDevolucaoItens);
  Grid_FormaEntradaDev->SetDataSource(DS_RecepcaoFormaEntrada);
  Grid_FormaEntradaDev->OnDblClick = [this](TComponent* s) { Btn_ModificaItensNaoProgramadosClick(s); };
  for (TDBGrid* g : {Grid_ItensProgramados, Grid_ItensProgramadosDev})
    colunasGrade(g, {{"DATA_RECEPCAO", "Data Recepção"},
                     {"CODIGO_PRODUTO", "Produto"},
                     {"DESCRICAO_PRODUTO", "Descrição"},
                     {"DESCRICAO_FORMA_ENTRADA", "Forma"},
                     {"DESCRICAO_DESTINO", "Destino"},
                     {"DESCRICAO_CAMARA_ENDERECO", "Endereço"},
                     {"DESCRICAO_CATEGORIA", "Categoria Pesagem"},
                     {"QUANTIDADE_PROGRAMADA", "Qtde Programada"}});
  for (TDBGrid* g : {Grid_FormaEntrada, Grid_FormaEntradaDev})
    colunasGrade(g, {{"DESCRICAO_FORMA_ENTRADA", "Forma Entrada"},
                     {"NOME_ALMOXARIFADO", "Almoxarifado"},
                     {"DESCRICAO_DESTINO", "Destino"},
                     {"DESCRICAO_CAMARA_ENDERECO", "Endereço"},
                     {"DESCRICAO_CATEGORIA", "Categoria Pesagem"}});
  DBChk_Paletizar->OnClick = [this](TComponent* s) { DBCkBPaletizarClick(s); };
  // Guards the unticking of "Paletizar": it refuses when at least one stored item of the order has
  // a product with PALETIZACAO_OBRIGATORIA = 1. A null flag counts as 0, and a ticked box returns
  // at once without a query. The count comes from the database, where items already are because
  // their AfterPost applies each one.
  VerificaPaletizacaoObrigatoria = [this] {
    if (DBChk_Paletizar->Checked()) return;
    TQuery c(nullptr);
    c.SetDatabaseName("Data_Base");
    c.SQL().SetText(
        "SELECT COUNT(*) QTD\n  FROM ORVAN_VEN.PRODUTO P\n WHERE NVL(P.PALETIZACAO_OBRIGATORIA, 0) = 1\n"
        "   AND P.SEQUENCIAL_PRODUTO IN (SELECT R.SEQUENCIAL_PRODUTO\n"
        "                                  FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO R\n"
        "                                 WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)");
    c.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->AsFloat());
    c.Open();
    if (c.FieldByName("QTD")->AsInteger() > 0)
      Recusa("Atenção! Não é possível desmarcar \"Paletizar\" porque existem produtos lançados nos \"Ítens "
             "Programados\" que não estão marcados como \"Paletização Obrigatória\" no cadastro.",
             TMsgDlgType::mtWarning);
  };
}

// ---- programmed items

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoBeforeOpen(TDataSet*) {
  // Bound on every open, so the close and reopen after a post, or an open after the order has
  // changed, reads the rows of the order that is current at that moment.
  Q_RecepcaoItemProgramado->ParamByName("id_recepcao_produto")
      .SetAsFloat(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->AsFloat());
}

// Runs on every open, including the reopen after each saved item, and sets just the delete
// buttons. The modify, import and pallet buttons are left to AtualizaBotoesItensProgramados.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoAfterOpen(TDataSet* DataSet) {
  B_ExcluiItemProgramado->SetEnabled(!DataSet->IsEmpty());
  B_ExcluiItemProgramadoDev->SetEnabled(!DataSet->IsEmpty());
}

// Fills a new item with the order's values, so the window opens on a row that needs little more
// than product and destination. The key is taken here, not at post time, so the row has its
// identity while it is still being edited.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoAfterInsert(TDataSet* d) {
  TDataSet* o = MainTable;
  d->FieldByName("ID_RECEPCAO_ITEM_PROGRAMADO")->SetAsFloat(ProximaSequencia("ORVAN_VEN.SQ_RECEPCAO_ITEM_PROGRAMADO"));
  d->FieldByName("ID_RECEPCAO_PRODUTO")->SetValue(o->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
  d->FieldByName("FORMA_ENTRADA")->SetValue(o->FieldByName("FORMA_ENTRADA")->Value());
  // The description is computed by the SELECT, which has not run for a new row, so it is worked
  // out here for display. The mapping must match the DECODE in kJuncoesItem: L, B and P have their
  // own names and any other value, null included, reads "Manual".
  const std::string forma = o->FieldByName("FORMA_ENTRADA")->AsString();
  d->FieldByName("DESCRICAO_FORMA_ENTRADA")
      ->SetAsString(forma == "L" ? "Leitor" : forma == "B" ? "Balança" : forma == "P" ? "Peso Padrão" : "Manual");
  d->FieldByName("PROGRAMA_QUANTIDADE")->SetAsInteger(0);
  for (const char* f : {"PALETIZAR", "TIPO_PALLET", "ID_MODELO_PALLET"}) d->FieldByName(f)->SetValue(o->FieldByName(f)->Value());
  d->FieldByName("IMPRIMIR_ETIQUETA")->SetAsInteger(0);
  d->FieldByName("GANCHEIRA")->SetAsInteger(0);
  // Keeps the day and drops the time: a TDateTime counts days in its whole part, so 45292.75
  // (18:00) becomes 45292.0. The null case is handled apart because a null read as a number is 0,
  // which would be stored as a real date in 1899.
  if (o->FieldByName("DATA_RECEPCAO")->IsNull()) d->FieldByName("DATA_RECEPCAO")->Clear();
  else
    d->FieldByName("DATA_RECEPCAO")
        ->SetAsDateTime(static_cast<double>(static_cast<long long>(o->FieldByName("DATA_RECEPCAO")->AsDateTime())));
  d->FieldByName("CODIGO_ALMOXARIFADO")->SetValue(o->FieldByName("CODIGO_ALMOXARIFADO")->Value());
  // FindField returns null when the order's dataset has no such column, where FieldByName would
  // raise. The name is display data; the code copied above is what gets saved.
  if (TField* n = o->FindField("NOME_ALMOXARIFADO")) d->FieldByName("NOME_ALMOXARIFADO")->SetValue(n->Value());
  // The product flags start at 0 because no product is chosen yet; the label and palletizing flags
  // are joined columns that would otherwise be null on a new row.
  for (const char* f : {"IGNORAR_PESO_PADRAO", "IMPRIMIR_ETIQUETA_PRODUTO", "PALETIZACAO_OBRIGATORIA"})
    d->FieldByName(f)->SetAsInteger(0);
}

// Refuses an item that breaks a rule, whichever code posts it. The checks run in order and the
// first failure ends the save, so the user sees one message at a time. Later checks rely on
// earlier ones: the product lookup further down needs the product that is tested first.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoBeforePost(TDataSet* d) {
  auto f = [&](const char* n) { return d->FieldByName(n); };
  TDataSet* o = MainTable;
  if (f("SEQUENCIAL_PRODUTO")->IsNull()) Recusa("O campo Produto é obrigatório. Por favor, verifique!");
  const std::string forma = f("FORMA_ENTRADA")->AsString();
  const std::string tipo = o->FieldByName("TIPO_RECEPCAO")->AsString();
  // The standard-weight rules are tested for new rows and when the product code differs from the
  // one loaded. An edit that leaves the code alone skips both, even if the entry form changed.
  if (d->State() == dsInsert || f("CODIGO_PRODUTO")->AsString() != f("CODIGO_PRODUTO")->OldValue().AsString()) {
    const Variant cod = f("CODIGO_PRODUTO")->Value();
    // On an order of type C, a product for which this lookup answers true may enter by form P or
    // M, not by L or B. The product is cleared before refusing, so the next attempt stops at the
    // required-product check until a product is chosen again.
    if (forma != "P" && forma != "M" && tipo == "C" && !cod.IsNull() && ValidaProdutoPesoPadraoAutomatico(cod)) {
      f("SEQUENCIAL_PRODUTO")->Clear();
      f("DESCRICAO_PRODUTO")->Clear();
      Recusa("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma "
             "forma diferente de Peso Padrão! Verifique as Informações Complementares do Produto. Por favor, "
             "verifique!",
             TMsgDlgType::mtWarning);
    }
    // The reverse rule: here a true answer means that form P is not allowed for the product. It
    // applies to every order type, and the product stays on the row so the user can change the
    // entry form instead.
    if (forma == "P" && !cod.IsNull() && VerificaFormaEntradaPesoPadrao(cod))
      Recusa("Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações Complementares no "
             "Cadastro do Produto. Por favor, verifique!",
             TMsgDlgType::mtWarning);
  }
  if (f("CODIGO_ALMOXARIFADO")->IsNull()) Recusa("O campo Almoxarifado é obrigatório. Por favor, verifique!");
  // Tests the joined CODIGO_DESTINO, not the stored ID_DESTINO_RECEPCAO_PRODUTO, so code that
  // fills a row must set both. TIPO_ESTOQUE, used just below, likewise has to be on the row before
  // it is posted.
  if (f("CODIGO_DESTINO")->IsNull()) Recusa("O campo Destino é obrigatório. Por favor, verifique!");
  const char* msgOp = "O campo Ordem Produção deve ser informado. Por favor, verifique!";
  if (f("TIPO_ESTOQUE")->AsString() == "P" && f("ID_TABELA_PCP")->IsNull()) Recusa(msgOp);
  // A null or 0 flag skips this block. With the flag at 1, a null quantity and a quantity of 0 or
  // -5 give different messages, and a production order is required whatever the stock type, while
  // the check above asks for it on type P alone.
  if (f("PROGRAMA_QUANTIDADE")->AsFloat() > 0) {
    if (f("QUANTIDADE_PROGRAMADA")->IsNull())
      Recusa("O campo Quantidade Programada deve ser informado. Por favor, verifique!");
    if (f("QUANTIDADE_PROGRAMADA")->AsFloat() <= 0)
      Recusa("O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!");
    if (f("ID_TABELA_PCP")->IsNull()) Recusa(msgOp);
  }
  // Same pattern as the programmed quantity, without the production order: the hook quantity
  // matters when the flag is on and must then be above zero.
  if (f("GANCHEIRA")->AsFloat() > 0) {
    if (f("QUANTIDADE_GANCHEIRA")->IsNull())
      Recusa("O campo Quantidade Gancheira deve ser informado. Por favor, verifique!");
    if (f("QUANTIDADE_GANCHEIRA")->AsFloat() <= 0)
      Recusa("O campo Quantidade Gancheira deve ser maior que 0 (Zero). Por favor, verifique!");
  }
  // A null date reads as 0, so this one test covers both a missing date and a zero one.
  if (f("DATA_RECEPCAO")->AsDateTime() <= 0) Recusa("O campo Data Recepção é obrigatório. Por favor, verifique!");
  // Read from the product table, not from the row, whose own copy of the flag starts at 0 on
  // insert.
  const std::string imprimeProduto =
      BuscaValor("ORVAN_VEN.PRODUTO", "IMPRIMIR_ETIQUETA_PRODUTO", "SEQUENCIAL_PRODUTO", "", f("SEQUENCIAL_PRODUTO")->Value())
          .AsString();
  // From here on the product's receiving form limits the entry form: EI refuses B, BA requires B,
  // and SE, EL and EP require M. A null or any other code passes all of these tests.
  const std::string receb = f("FORMA_RECEBIMENTO")->AsString();
  // Taken from the order, not from the item's own PALETIZAR. SE needs it off and EP needs it on;
  // EL needs it on when the product has PALETIZACAO_OBRIGATORIA = 1.
  const bool paletizado = o->FieldByName("PALETIZAR")->AsInteger() == 1;
  const std::string pre = "O produto está marcado como Forma Entrada ";
  if (receb == "EI" && forma == "B")
    Recusa(pre + "\"Etiqueta Individual\". É obrigatório marcar a Forma de Entrada como \"Leitor\" ou \"Manual\"!");
  if (receb == "BA" && forma != "B")
    Recusa(pre + "\"Balança\". É obrigatório marcar a Forma de Entrada como \"Balança\"!");
  if (receb == "SE" && forma != "M")
    Recusa(pre + "\"Sem Etiqueta\". É obrigatório marcar a Forma de Entrada como \"Manual\"!");
  if (receb == "SE" && paletizado)
    Recusa(pre + "\"Sem Etiqueta\". A Ordem de Recebimento não pode estar marcado \"Paletizar\"!");
  if (receb == "EL") {
    if (forma != "M") Recusa(pre + "\"Etiqueta Lote\". É obrigatório marcar a Forma de Entrada como \"Manual\"!");
    if (f("PALETIZACAO_OBRIGATORIA")->AsInteger() == 1 && !paletizado)
      Recusa(pre + "\"Paletização Obrigatória\". É obrigatório marcar \"Paletizar\" na Ordem de Recebimento!");
  }
  if (receb == "EP") {
    if (forma != "M") Recusa(pre + "\"Etiqueta Pallet\". É obrigatório marcar a Forma de Entrada como \"Manual\"!");
    if (!paletizado) Recusa(pre + "\"Etiqueta Pallet\". É obrigatório marcar \"Paletizar\" na Ordem de Recebimento!");
  }
  // This rule reads the check box of the item window through its global pointer, so it applies
  // while that pointer is set. A post made with the pointer null passes without it, and the null
  // test must stay first in the condition.
  if (F_OrdemRecebimentoDetalheItemProgramado && imprimeProduto == "1" &&
      !F_OrdemRecebimentoDetalheItemProgramado->DBCkBImprimeEtiqueta->Checked())
    Recusa("O produto está marcado para \"Imprimir a Etiqueta\". É obrigatório marcar \"Imprimir Etiqueta do "
           "Produto\"!");
  // An order without a warehouse gives 0 and skips the comparison.
  const double almox = o->FieldByName("CODIGO_ALMOXARIFADO")->AsFloat();
  if (almox != 0) {
    TPainelItemRecepcao::TDestino dest;
    // A destination that cannot be read is treated as having no warehouse, which lets the item
    // through. With order warehouse 3, a destination of warehouse 5 is refused, while 3 or 0 is
    // accepted.
    if (!TPainelItemRecepcao::LeDestino(o, tipo == "I", f("CODIGO_DESTINO")->Value(), dest)) dest.almoxarifado = 0;
    if (dest.almoxarifado != 0 && dest.almoxarifado != almox)
      Recusa("Destino informado não confere com o Almoxarifado da Ordem de Recebimento!");
  }
}

// The first item saved on an order without a destination gives the order its own. That may put the
// order in edit and leaves it so; Btn_AdicionaItensProgramadosClick sees this state once the
// window closes and saves the order.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoAfterPost(TDataSet* d) {
  if (MainTable->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->IsNull()) {
    if (!EmEdicao(MainTable)) MainTable->Edit();
    MainTable->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->SetValue(d->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->Value());
  }
  // The order matters: ApplyUpdates writes the row, and CommitUpdates then empties the cache. If
  // the write raises, the cache is kept. The reopen rereads the joined names and the sort by
  // product description, and runs the open handlers again; the cursor goes back to the first row.
  Q_RecepcaoItemProgramado->ApplyUpdates();
  Q_RecepcaoItemProgramado->CommitUpdates();
  Q_RecepcaoItemProgramado->Close();
  Q_RecepcaoItemProgramado->Open();
}

// Sets the item buttons from whether rows exist; a closed query counts as having none. Import
// works in the opposite sense to the rest: it is offered while the order has no items, and pallet
// generation once it has some.
void TF_OrdemRecebimentoDetalhe::AtualizaBotoesItensProgramados() {
  const bool tem = Q_RecepcaoItemProgramado->Active() && !Q_RecepcaoItemProgramado->IsEmpty();
  for (TSpeedButton* b : {B_ExcluiItemProgramado, B_ExcluiItemProgramadoDev, B_AlteraItemProgramado,
                          B_AlteraItemProgramadoDev})
    b->SetEnabled(tem);
  btnImportarItens->SetEnabled(!tem);
  btnImportarItensDev->SetEnabled(!tem);
  btnGerarPallets->SetEnabled(tem);
}

namespace {
// Lends a temporary item window to acao and then runs depois, whether acao ended well or threw. An
// Abort from Recusa that reaches this point is an exception too, so the buttons are refreshed even
// then. The window is already freed when depois runs, so depois must not touch it. An exception
// from depois on the failure path replaces the original one.
template <class F>
void ComJanela(TF_OrdemRecebimentoDetalhe* d, F&& acao, const std::function<void()>& depois) {
  auto* w = TForm::Create<TF_OrdemRecebimentoDetalheItemProgramado>(d);
  try {
    acao(*w);
  } catch (...) {
    w->Free();
    depois();
    throw;
  }
  w->Free();
  depois();
}
}  // namespace

void TF_OrdemRecebimentoDetalhe::Btn_AdicionaItensProgramadosClick(TComponent*) {
  if (Trim(DBEdt_AlmoxarifadoPadrao->Text()).empty()) {
    // Focus moves before the message because Recusa does not return. CanFocus is tested since
    // SetFocus raises on a hidden or disabled control.
    if (DBEdt_AlmoxarifadoPadrao->CanFocus()) DBEdt_AlmoxarifadoPadrao->SetFocus();
    Recusa("Atenção! Informe o Almoxarifado Padrão! ", TMsgDlgType::mtWarning);
  }
  // The order is saved before the item is created: the item query has an inner join to
  // RECEPCAO_PRODUTO, so an item of an unsaved order would not come back from the reopen after its
  // post. Edit then lets the user go on working on the order.
  if (EmEdicao(MainTable)) {
    Grava();
    MainTable->Edit();
  }
  ComJanela(
      this, [this](TF_OrdemRecebimentoDetalheItemProgramado& w) { w.NovoRegistro(Q_RecepcaoItemProgramado); },
      [this] {
        AtualizaBotoesItensProgramados();
        // Saves once more what the item changed on the order, such as the destination set in the
        // item's AfterPost, and returns to edit.
        if (EmEdicao(MainTable)) {
          Grava();
          MainTable->Edit();
        }
      });
}

void TF_OrdemRecebimentoDetalhe::Btn_ModificaItensProgramadosClick(TComponent*) {
  // A released order (flag not 0) or one with a closing date opens the item for viewing; otherwise
  // it opens for editing.
  const bool consulta = MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() != 0 ||
                        !MainTable->FieldByName("DATA_ENCERRAMENTO")->IsNull();
  ComJanela(
      this,
      [&](TF_OrdemRecebimentoDetalheItemProgramado& w) {
        if (consulta) w.ConsultaRegistro(Q_RecepcaoItemProgramado);
        else w.AlteraRegistro(Q_RecepcaoItemProgramado);
      },
      [this] {
        const bool tem = !Q_RecepcaoItemProgramado->IsEmpty();
        B_AlteraItemProgramado->SetEnabled(tem);
        B_AlteraItemProgramadoDev->SetEnabled(tem);
        // Starts from the button's present state, so this can keep deletion enabled or withdraw
        // it, but not turn it on. The present state comes from the last open or refresh.
        const bool exclui = B_ExcluiItemProgramado->Enabled() && MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() == 0;
        B_ExcluiItemProgramado->SetEnabled(exclui);
        B_ExcluiItemProgramadoDev->SetEnabled(exclui);
      });
}

// The refresh afterwards matters when the last item goes: the modify and delete buttons switch off
// and import becomes available again.
void TF_OrdemRecebimentoDetalhe::Btn_ExcluirItensProgramadosClick(TComponent*) {
  ComJanela(
      this, [this](TF_OrdemRecebimentoDetalheItemProgramado& w) { w.ExcluiRegistro(Q_RecepcaoItemProgramado, true, 0); },
      [this] { AtualizaBotoesItensProgramados(); });
}

// Goes through the modify handler, so a double click on a released or closed order also opens the
// item for viewing.
void TF_OrdemRecebimentoDetalhe::View_ItensProgramadosDblClick(TComponent* Sender) {
  Btn_ModificaItensProgramadosClick(Sender);
}

// Shows the pallet type choice while "Paletizar" is ticked. Unticking hides type and model but
// clears neither field on the order.
void TF_OrdemRecebimentoDetalhe::DBCkBPaletizarClick(TComponent*) {
  const bool visivel = DBChk_Paletizar->Checked();
  cbTipoPallet->SetVisible(visivel);
  if (!visivel) {
    cbModeloPallet->SetVisible(false);
    return;
  }
  // Selects the type on the query's current row. With the query closed or empty, the combo is
  // shown and the order is left as it was.
  if (Q_TipoPallet->Active() && !Q_TipoPallet->IsEmpty()) {
    const Variant tipo = Q_TipoPallet->FieldByName("CODIGO")->Value();
    cbTipoPallet->SetKeyValue(tipo);
    // A released or closed order keeps its stored pallet type.
    if (EmEdicao(MainTable) && Editavel() && MainTable->FieldByName("TIPO_PALLET")->AsString() != tipo.AsString())
      MainTable->FieldByName("TIPO_PALLET")->SetValue(tipo);
    // Called directly because choosing the key of the row the query is already on causes no
    // scroll, and the handler has to run for this type all the same.
    Q_TipoPalletAfterScroll(Q_TipoPallet);
  }
}

// ---- non-programmed entry rows

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaBeforeOpen(TDataSet*) {
  Q_RecepcaoFormaEntrada->ParamByName("id_recepcao_produto")
      .SetAsFloat(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->AsFloat());
}

// The same defaults as a programmed item, less those for which this table has no column: date,
// pallet type and model, and the product flags. A change to a shared default has to be made in
// both handlers.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaAfterInsert(TDataSet* d) {
  TDataSet* o = MainTable;
  d->FieldByName("ID_RECEPCAO_FORMA_ENTRADA")->SetAsFloat(ProximaSequencia("ORVAN_VEN.SQ_RECEPCAO_FORMA_ENTRADA"));
  d->FieldByName("ID_RECEPCAO_PRODUTO")->SetValue(o->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
  d->FieldByName("FORMA_ENTRADA")->SetValue(o->FieldByName("FORMA_ENTRADA")->Value());
  const std::string forma = o->FieldByName("FORMA_ENTRADA")->AsString();
  // Display text for a row the SELECT has not produced yet, with the same mapping as the DECODE in
  // kJuncoesItem.
  d->FieldByName("DESCRICAO_FORMA_ENTRADA")
      ->SetAsString(forma == "L" ? "Leitor" : forma == "B" ? "Balança" : forma == "P" ? "Peso Padrão" : "Manual");
  d->FieldByName("PROGRAMA_QUANTIDADE")->SetAsInteger(0);
  d->FieldByName("PALETIZAR")->SetValue(o->FieldByName("PALETIZAR")->Value());
  d->FieldByName("IMPRIMIR_ETIQUETA")->SetAsInteger(0);
  d->FieldByName("GANCHEIRA")->SetAsInteger(0);
  d->FieldByName("CODIGO_ALMOXARIFADO")->SetValue(o->FieldByName("CODIGO_ALMOXARIFADO")->Value());
  if (TField* n = o->FindField("NOME_ALMOXARIFADO")) d->FieldByName("NOME_ALMOXARIFADO")->SetValue(n->Value());
}

// Applies the warehouse, destination, production order, quantity and hook rules of the programmed
// items. The rules on product, date and receiving form have no counterpart, and the destination's
// warehouse is not compared with the order's. The shared rules are written out twice, so keep both
// handlers in step.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaBeforePost(TDataSet* d) {
  auto f = [&](const char* n) { return d->FieldByName(n); };
  if (f("CODIGO_ALMOXARIFADO")->IsNull()) Recusa("O campo Almoxarifado é obrigatório. Por favor, verifique!");
  if (f("CODIGO_DESTINO")->IsNull()) Recusa("O campo Destino é obrigatório. Por favor, verifique!");
  const char* msgOp = "O campo Ordem Produção deve ser informado. Por favor, verifique!";
  if (f("TIPO_ESTOQUE")->AsString() == "P" && f("ID_TABELA_PCP")->IsNull()) Recusa(msgOp);
  // As for items: a flag of 1 with a quantity of 10 still fails without a production order, even
  // if the destination's stock type is not P.
  if (f("PROGRAMA_QUANTIDADE")->AsFloat() > 0) {
    if (f("QUANTIDADE_PROGRAMADA")->IsNull())
      Recusa("O campo Quantidade Programada deve ser informado. Por favor, verifique!");
    if (f("QUANTIDADE_PROGRAMADA")->AsFloat() <= 0)
      Recusa("O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!");
    if (f("ID_TABELA_PCP")->IsNull()) Recusa(msgOp);
  }
  if (f("GANCHEIRA")->AsFloat() > 0) {
    if (f("QUANTIDADE_GANCHEIRA")->IsNull())
      Recusa("O campo Quantidade Gancheira deve ser informado. Por favor, verifique!");
    if (f("QUANTIDADE_GANCHEIRA")->AsFloat() <= 0)
      Recusa("O campo Quantidade Gancheira deve ser maior que 0 (Zero). Por favor, verifique!");
  }
}

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaAfterPost(TDataSet* d) {
  // Gives the order a destination when it has none, but only if the order is already in edit; the
  // item handler would open the edit itself. There is no apply or reopen here, so the row keeps
  // the display values set on it.
  if (EmEdicao(MainTable) && MainTable->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->IsNull())
    MainTable->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->SetValue(d->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->Value());
}

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaAfterOpen(TDataSet* DataSet) {
  // The first button is set from the row count and the other three copy its state, so the four
  // agree after every open.
  B_AlteraFormaEntrada->SetEnabled(!DataSet->IsEmpty());
  for (TSpeedButton* b : {B_ExcluiFormaEntrada, B_AlteraFormaEntradaDev, B_ExcluiFormaEntradaDev})
    b->SetEnabled(B_AlteraFormaEntrada->Enabled());
}

// Repeats the rule of the open handler for moments without an open, such as after a window closes.
// The query is tested for being open first, so a closed one disables the buttons.
void TF_OrdemRecebimentoDetalhe::AtualizaBotoesItensNaoProgramados() {
  const bool tem = Q_RecepcaoFormaEntrada->Active() && !Q_RecepcaoFormaEntrada->IsEmpty();
  for (TSpeedButton* b : {B_AlteraFormaEntrada, B_AlteraFormaEntradaDev, B_ExcluiFormaEntrada, B_ExcluiFormaEntradaDev})
    b->SetEnabled(tem);
}

// Switches all six buttons by the check box alone, without looking at the rows. The open handler
// and AtualizaBotoesItensNaoProgramados set four of the same buttons from the row count, so
// whichever ran last decides their state; the two add buttons change only here.
void TF_OrdemRecebimentoDetalhe::HabilitaItensNaoProgramados(bool Habilita) {
  B_AdicionaFormaEntrada->SetEnabled(Habilita);
  for (TSpeedButton* b : {B_AlteraFormaEntrada, B_ExcluiFormaEntrada, B_AdicionaFormaEntradaDev, B_AlteraFormaEntradaDev,
                          B_ExcluiFormaEntradaDev})
    b->SetEnabled(B_AdicionaFormaEntrada->Enabled());
}

void TF_OrdemRecebimentoDetalhe::ChkRecepcaoFormaEntradaClick(TComponent*) {
  HabilitaItensNaoProgramados(DBChk_NaoProgramados->Checked());
}
void TF_OrdemRecebimentoDetalhe::ChkRecepcaoFormaEntradaDevClick(TComponent*) {
  HabilitaItensNaoProgramados(DBChk_NaoProgramadosDev->Checked());
}

namespace {
// Same contract as ComJanela for the entry-row window: free first, then depois, on success and on
// failure alike, with the original exception passed on.
template <class F>
void ComJanelaFormaEntrada(TF_OrdemRecebimentoDetalhe* d, F&& acao, const std::function<void()>& depois) {
  auto* w = TForm::Create<TF_OrdemRecebimentoDetalheFormaEntrada>(d);
  try {
    acao(*w);
  } catch (...) {
    w->Free();
    depois();
    throw;
  }
  w->Free();
  depois();
}
}  // namespace

void TF_OrdemRecebimentoDetalhe::Btn_AdicionaItensNaoProgramadosClick(TComponent*) {
  // Saved first for the same reason as with items: the entry query also has an inner join to the
  // order. No default warehouse is demanded here; a row left without one is refused when it is
  // posted.
  if (EmEdicao(MainTable)) {
    Grava();
    MainTable->Edit();
  }
  ComJanelaFormaEntrada(
      this, [this](TF_OrdemRecebimentoDetalheFormaEntrada& w) { w.NovoRegistro(Q_RecepcaoFormaEntrada); },
      [this] {
        AtualizaBotoesItensNaoProgramados();
        // An order in edit is saved again so that a destination taken from the new row is kept,
        // then put back in edit.
        if (EmEdicao(MainTable)) {
          Grava();
          MainTable->Edit();
        }
      });
}

void TF_OrdemRecebimentoDetalhe::Btn_ModificaItensNaoProgramadosClick(TComponent*) {
  // The same test as for programmed items, so both kinds of row become view-only together.
  const bool consulta = MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() != 0 ||
                        !MainTable->FieldByName("DATA_ENCERRAMENTO")->IsNull();
  ComJanelaFormaEntrada(
      this,
      [&](TF_OrdemRecebimentoDetalheFormaEntrada& w) {
        if (consulta) w.ConsultaRegistro(Q_RecepcaoFormaEntrada);
        else w.AlteraRegistro(Q_RecepcaoFormaEntrada);
      },
      [this] {
        const bool tem = !Q_RecepcaoFormaEntrada->IsEmpty();
        B_AlteraFormaEntrada->SetEnabled(tem);
        B_AlteraFormaEntradaDev->SetEnabled(tem);
        // Computed afresh from the rows and the release flag, so unlike the item version it can
        // also turn deletion back on.
        const bool exclui = tem && MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() == 0;
        B_ExcluiFormaEntrada->SetEnabled(exclui);
        B_ExcluiFormaEntradaDev->SetEnabled(exclui);
      });
}

// After the deletion the four modify and delete buttons follow the rows that remain; the add
// buttons are not touched.
void TF_OrdemRecebimentoDetalhe::Btn_ExcluirItensNaoProgramadosClick(TComponent*) {
  ComJanelaFormaEntrada(
      this, [this](TF_OrdemRecebimentoDetalheFormaEntrada& w) { w.ExcluiRegistro(Q_RecepcaoFormaEntrada, true, 0); },
      [this] { AtualizaBotoesItensNaoProgramados(); });
}
