// The import list: what B_LocalizaClick lists, the defaults of a new import, the rules of
// cancelling and deleting by status, and the user's rights.
#include <set>

#include "framework/sql_routines_db.h"
#include "receiving_import/importacao_fixture.h"

namespace {

// The receiving-order form drives the list without showing it: its handlers run as messages.
class ImportacaoProdutoTest : public ImportacaoTest {
 protected:
  // Repeats are kept on purpose, since an import may be listed on more than one row. The walk
  // moves the list's own cursor.
  std::multiset<int> Ids() {
    std::multiset<int> r;
    TQuery* q = lista_->MainTable;
    for (q->First(); !q->Eof(); q->Next()) r.insert(q->FieldByName("ID_IMPORTACAO_PRODUTO")->AsInteger());
    return r;
  }
};

TEST_F(ImportacaoProdutoTest, ListsEveryStatusOfTheCompanyOrTheOneImport) {
  Importacao(1, 1, "P");
  Importacao(2, 1, "I");
  Importacao(3, 1, "D");
  Importacao(4, 1, "C");
  Importacao(5, 2, "P");
  Arquivo(40, 2);
  Item(400, 40, "A1");
  Item(401, 40, "A2");
  Item(402, 40, "A3");
  // Leaves A1 and A2 on document 1234 and moves A3 to 999, all with series '1'. Three items thus
  // give two document and series pairs, which shows that rows follow pairs and not items.
  Exec("UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM SET NUMERO_DOCUMENTO = 999 WHERE ID_IMPORTACAO_PRODUTO_ITEM = 402");
  struct Caso {
    double empresa, importacao;
    std::multiset<int> ids;
  } casos[] = {
      {1, 0, {1, 2, 2, 3, 4}},        // two invoice pairs list import 2 twice
      {0, 0, {1, 2, 2, 3, 4, 5}},     // every company the user may see
      {1, 3, {3}},
      {2, 0, {5}},
  };
  for (const Caso& c : casos) {
    // Each case needs a newly loaded list. The last one stays open for the checks after the loop.
    if (lista_) lista_->Free();
    Lista(Dados(c.empresa, c.importacao));
    EXPECT_EQ(Ids(), c.ids) << c.empresa << "/" << c.importacao;
  }
  // The last case left import 5 of company 2 as the only row, so its names can be read without
  // positioning.
  TQuery* q = lista_->MainTable;
  EXPECT_EQ(q->FieldByName("RAZAO_SOCIAL_EMPRESA")->AsString(), "Planta Dois");
  EXPECT_EQ(q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->AsString(), "Frigorífico Fornecedor");
}

TEST_F(ImportacaoProdutoTest, NewImportTakesTheHandOverAndItsOrigin) {
  struct Caso {
    std::string origem;
    Variant layout;
  } casos[] = {{"R", Variant::Null()}, {"X", Variant("206")}};
  // Origin "R" must leave LAYOUT null, while "X" must store 206 in it.
  for (const Caso& c : casos) {
    if (lista_) lista_->Free();
    TF_OrdemRecebimentoImportarProduto& l = Lista(Dados(1, 0, c.origem));
    // Registered before the New click below, which opens this form and waits for it.
    ui().OnModal<TF_OrdemRecebimentoImportarProdutoDetalhe>(
        "F_OrdemRecebimentoImportarProdutoDetalhe",
        [&](TF_OrdemRecebimentoImportarProdutoDetalhe& d) {
          EXPECT_EQ(d.B_Importar->Caption(), "&Importar");
          ui().Click("B_Grava");
        });
    ui().Run([&] { l.B_NovoClick(l.B_Novo); });
    // The list was loaded with import 0. A value of 1000 or more shows that saving wrote the new
    // record's id back into the list's selection, and the query below depends on that id.
    const double id = l.DadosImportacao.id_importacao_produto;
    ASSERT_GE(id, 1000) << c.origem;
    db::ResultSet rs = Exec(
        "SELECT CODIGO_EMPRESA, CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC, STATUS, ORIGEM, "
        "LAYOUT FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :I",
        {{"I", Variant(id)}});
    ASSERT_EQ(rs.rows.size(), 1u) << c.origem;
    EXPECT_EQ(rs.rows[0][0].AsInteger(), 1);
    EXPECT_EQ(rs.rows[0][1].AsInteger(), 10);
    EXPECT_EQ(rs.rows[0][2].AsInteger(), 30);
    EXPECT_EQ(rs.rows[0][3].AsString(), "P");
    EXPECT_EQ(rs.rows[0][4].AsString(), c.origem);
    // Both sides are compared as text, so a null column matches Variant::Null().
    EXPECT_EQ(rs.rows[0][5].AsString(), c.layout.AsString());
  }
}

// B_Filtro is the cancel button in this list, whatever its name, and B_Exclui deletes. Both ask
// for confirmation and act on the current row.
TEST_F(ImportacaoProdutoTest, CancelAndDeleteOnlyPendingOrDivergent) {
  Exec("INSERT INTO ORVAN_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (77, 1)");
  Importacao(1, 1, "P", "77");  // processed and undone: keeps its manifest
  Importacao(2, 1, "I");
  Importacao(3, 1, "D");
  const std::string aviso =
      "ATENÇÃO! O Cancelamento poderá ser feita somente para registros \"Pendentes\" e "
      "\"Divergentes\". Por favor verifique.";
  TF_OrdemRecebimentoImportarProduto& l = Lista(Dados(1, 0));
  // Sets the row the buttons act on. It is called again before each click, so no step relies on
  // where the previous action left the cursor.
  auto posiciona = [&](int id) { ASSERT_TRUE(l.MainTable->Locate("ID_IMPORTACAO_PRODUTO", Variant(id))); };

  posiciona(1);
  // The answer is queued before the click because the handler asks its question while it is still
  // running.
  ui().Answer(mrYes);
  ui().Run([&] { l.B_FiltroClick(l.B_Filtro); });
  EXPECT_EQ(Status(1), "C");
  EXPECT_EQ(Conta("ORVAN_VEN.ROMANEIO"), 0) << "the cancelled import's manifest is deleted";
  EXPECT_TRUE(Scalar("SELECT SEQUENCIAL_ROMANEIO FROM ORVAN_VEN.IMPORTACAO_PRODUTO "
                     "WHERE ID_IMPORTACAO_PRODUTO = 1").IsNull());

  posiciona(3);
  ui().Answer(mrYes);
  ui().Run([&] { l.B_FiltroClick(l.B_Filtro); });
  EXPECT_EQ(Status(3), "C");

  // Import 1 started as pending and became "C" in the first step above, so it now stands for the
  // cancelled status.
  for (int id : {1, 2}) {  // cancelled, imported
    // Cleared before each action so that LastMessage can only come from the click that follows.
    ui().ClearMessages();
    posiciona(id);
    ui().Answer(mrYes);
    ui().Run([&] { l.B_FiltroClick(l.B_Filtro); });
    EXPECT_EQ(ui().LastMessage().Text, aviso);
    ui().ClearMessages();
    posiciona(id);
    ui().Answer(mrYes);
    ui().Run([&] { l.B_ExcluiClick(l.B_Exclui); });
    EXPECT_EQ(ui().LastMessage().Text,
              "ATENÇÃO! A Exclusão poderá ser feita somente para registros \"Pendentes\" e "
              "\"Divergentes\". Por favor verifique.");
    // The row must still exist after the refused delete, although the confirmation had been
    // answered with yes.
    EXPECT_EQ(Conta("ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = " +
                    std::to_string(id)), 1);
  }
  // Only import 2 can show that a refused cancel changes nothing, because import 1 was already
  // "C".
  EXPECT_EQ(Status(2), "I");

  Importacao(4, 1, "D");
  // Import 4 was inserted behind the list's back, so the list must be reloaded before Locate can
  // find it.
  ui().Run([&] { l.B_LocalizaClick(l.B_Localiza); });
  posiciona(4);
  ui().Answer(mrYes);
  ui().Run([&] { l.B_ExcluiClick(l.B_Exclui); });
  EXPECT_EQ(Conta("ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 4"), 0);
}

TEST_F(ImportacaoProdutoTest, RightsDisableNewAndDelete) {
  Importacao(1, 1, "P");
  Direitos(1, 0, 1);
  TF_OrdemRecebimentoImportarProduto& l = Lista(Dados(1, 0));
  l.Show();
  // Searches again once the form is visible, so the buttons are checked on a list that is both
  // shown and loaded.
  ui().Run([&] { l.B_LocalizaClick(l.B_Localiza); });
  EXPECT_FALSE(l.B_Novo->Enabled());
  EXPECT_FALSE(l.B_Exclui->Enabled());
  EXPECT_TRUE(l.B_Altera->Enabled());
  EXPECT_EQ(l.B_Filtro->Caption(), "&Cancelar");
  EXPECT_FALSE(l.B_Print->Visible());
  // The filter panel is filled on showing; it does not decide the list.
  EXPECT_EQ(l.cbEmpresas->KeyValue().AsInteger(), EmpresaAtual());
  EXPECT_EQ(l.cbCampo->Text(), "Documento");
  EXPECT_EQ(l.cbOperador->Text(), "Contendo");
  EXPECT_TRUE(l.cbPendentes->Checked());
  EXPECT_TRUE(l.cbDivergente->Checked());
  EXPECT_FALSE(l.cbImportado->Checked());
  std::vector<std::string> empresas;
  for (auto& [codigo, texto] : l.cbEmpresas->ListItems()) empresas.push_back(texto);
  EXPECT_EQ(empresas.back(), "< Todas >");
  // The two seeded companies plus the entry for all of them, which comes last.
  EXPECT_EQ(empresas.size(), 3u);
}

TEST_F(ImportacaoProdutoTest, RowColoursFollowTheStatus) {
  for (auto [id, s] : {std::pair{1, "P"}, {2, "C"}, {3, "I"}, {4, "D"}}) Importacao(id, 1, s);
  TF_OrdemRecebimentoImportarProduto& l = Lista(Dados(1, 0));
  TcxGridDBTableView* v = l.cxGrid1DBTableView1;
  TcxGridColumn* col = v->GetColumnByFieldName("RAZAO_SOCIAL_EMPRESA");
  const TColor esperadas[] = {clBlack, clRed, clBlue, TColor(0x800080)};
  l.MainTable->Last();  // the focused row is drawn apart
  // Stops before row 3, which is focused and takes the focus colours instead of its status colour.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(v->DrawCell(r, col).Font.Color, esperadas[r]) << r;
  const TcxCanvas focada = v->DrawCell(3, col);
  EXPECT_EQ(focada.Brush.Color, 6956042);
  EXPECT_EQ(focada.Font.Color, clWhite);
}

}  // namespace
