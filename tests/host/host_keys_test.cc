// The host database's keys on the paths where the screens delete: what belongs to a row goes
// with it (a devolution lot's boxes, an order's planning rows, an import's files and items),
// what was received stays guarded. Driven through refhost on the demo plant, on both engines.
#include <string>

#include "host/refhost_fixture.h"

namespace {

class ChavesHost : public RefhostTest {
 protected:
  // Rows that hang from demo order 1006 (type D) and its devolution lot 1.
  std::string DoPedido1006(const std::string& db) {
    return Sql(db,
               "SELECT (SELECT COUNT(*) FROM ORVAN_VEN.LOTE_DEVOLUCAO WHERE ID_RECEPCAO_PRODUTO = 1006) LOTES,\n"
               "       (SELECT COUNT(*) FROM ORVAN_VEN.ITEM_LOTE_DEVOLUCAO WHERE ID_LOTE_DEVOLUCAO = 1) CAIXAS,\n"
               "       (SELECT COUNT(*) FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO WHERE ID_RECEPCAO_PRODUTO = 1006) PROG,\n"
               "       (SELECT COUNT(*) FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1006) ORDENS\n"
               "  FROM DUAL;\n");
  }
};

// A devolution order turned into a purchase and saved loses its devolution lot, the lot's boxes
// with it; the order and its programmed items stay.
TEST_F(ChavesHost, DevolucaoMudadaParaCompraLevaOLoteESuasCaixas) {
  const std::string db = Demo();
  ASSERT_EQ(DoPedido1006(db), "LOTES|CAIXAS|PROG|ORDENS\n1|3|1|1\n");
  Saida s = Roteiro(db,
                    "open modal\n"
                    "  row View_OrdemRecebimento 3\n"
                    "  when F_OrdemRecebimentoDetalhe\n"
                    "    expect value DBEdt_OrdemRecebimento 1006\n"
                    "    select DBLookupComboBox1 Compra de Produtos\n"
                    "    click B_Grava\n"
                    "  end\n"
                    "  click B_Altera\n"
                    "  expect no-message\n"
                    "  click B_Sair\n"
                    "end\n");
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(DoPedido1006(db), "LOTES|CAIXAS|PROG|ORDENS\n0|0|1|1\n");
  EXPECT_EQ(Sql(db, "SELECT TIPO_RECEPCAO FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1006;\n"),
            "TIPO_RECEPCAO\nC\n");
}

// Deleting a devolution order whose lot is open takes the lot, its boxes and the order's
// programmed items; once the lot is closed the deletion is refused and nothing goes.
TEST_F(ChavesHost, ExcluirDevolucaoComLoteAbertoLevaTudoOQueEDela) {
  const std::string db = Demo();
  const std::string exclui =
      "open modal\n"
      "  row View_OrdemRecebimento 3\n"
      "  expect cell View_OrdemRecebimento 3 ID_RECEPCAO_PRODUTO 1006\n"
      "  answer yes\n"
      "  click B_Exclui\n";
  Saida s = Roteiro(db, exclui + "  expect message Deseja excluir registro?\n  expect rows View_OrdemRecebimento 7\n  click B_Sair\nend\n");
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(DoPedido1006(db), "LOTES|CAIXAS|PROG|ORDENS\n0|0|0|0\n");

  const std::string outro = Demo();
  ASSERT_EQ(Sql(outro, "UPDATE ORVAN_VEN.LOTE_DEVOLUCAO SET DATA_ENCERRAMENTO = SYSDATE WHERE ID_LOTE_DEVOLUCAO = 1;\n"),
            "");
  s = Roteiro(outro, exclui +
                         "  expect message Não é permitido excluir uma Entrada Física de Devolução já encerrada!\n"
                         "  expect rows View_OrdemRecebimento 8\n  click B_Sair\nend\n");
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(DoPedido1006(outro), "LOTES|CAIXAS|PROG|ORDENS\n1|3|1|1\n");
}

// A divergent import with a file and its items is deleted from the import list: the file and the
// items go with it. An order with received boxes still cannot lose them by a deletion.
TEST_F(ChavesHost, ImportacaoPendenteComArquivosEExcluidaComEles) {
  const std::string db = Demo();
  Saida s = Roteiro(db,
                    "open modal F_OrdemRecebimentoImportarProduto\n"
                    "  click B_Localiza\n"
                    "  expect cell cxGrid1DBTableView1 4 ID_IMPORTACAO_PRODUTO 4\n"
                    "  row cxGrid1DBTableView1 4\n"
                    "  answer yes\n"
                    "  click B_Exclui\n"
                    "  expect message Deseja excluir registro?\n"
                    "  expect no-message\n"
                    "  expect rows cxGrid1DBTableView1 4\n"
                    "  click B_Sair\n"
                    "end\n");
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(Sql(db,
                "SELECT (SELECT COUNT(*) FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 4) IMPORTACOES,\n"
                "       (SELECT COUNT(*) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO = 4) ARQUIVOS,\n"
                "       (SELECT COUNT(*) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = 3) ITENS\n"
                "  FROM DUAL;\n"),
            "IMPORTACOES|ARQUIVOS|ITENS\n0|0|0\n");
  // Received boxes are stock: the key still guards them.
  EXPECT_NE(Sql(db, "DELETE FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO IN\n"
                    "  (SELECT ID_RECEPCAO_PRODUTO FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO);\n"),
            "");
}

}  // namespace
