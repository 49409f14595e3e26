// The demo plant loads and answers the main jobs' statements: printing certificates and guides
// for chosen orders, and driving receiving orders through import, release and close.
#include <gtest/gtest.h>

#include <string>

#include "hostdb/hostdb.h"
#include "platform/core/exceptions.h"

namespace {

// Pairs a statement's bind name, written without its colon, with its value. Taking a Variant lets
// a test pass a number, a text or a cell read from an earlier result, as the receiving list does
// with its dates.
db::BoundParam P(const char* name, Variant v) { return db::BoundParam{name, std::move(v)}; }

// The tests share one in-memory database, so a change made by one could be seen by the next. Those
// that write boxes or mark lots do it inside a transaction they roll back, and the report tests
// set their order list through ChooseOrders before reading. A new test that writes demo rows must
// undo them too, because the others expect exact counts and values.
class DemoTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the schema and the demo rows are built a
  // single time rather than for each test.
  static void SetUpTestSuite() {
    conn_ = hostdb::OpenMemory();
    hostdb::LoadDemoData(*conn_);
  }
  // Gives up the suite's hold on the connection here rather than leaving it to the destruction of
  // static objects at program exit.
  static void TearDownTestSuite() { conn_.reset(); }
  // Dereferences the shared connection, so it may be used only after SetUpTestSuite has filled it
  // and before TearDownTestSuite empties it.
  db::Connection& c() { return *conn_; }
  // Reads the first cell of the first row as an integer, so it serves for a NEXTVAL, a MAX or a
  // plain column as well as for COUNT(*). The at() calls check bounds: a statement that gives no
  // row fails the test with an exception instead of reading past the end.
  int64_t Count(const std::string& sql, const std::vector<db::BoundParam>& params = {}) {
    return c().Execute(sql, params).rows.at(0).at(0).AsInteger();
  }
  // Replaces the order list stored under key 0, the key that both report statements read in their
  // IN subquery. The reports take no order numbers as parameters, so this must run before them. An
  // empty list leaves no row under the key, and the reports would then find no order.
  void ChooseOrders(std::initializer_list<int> orders) {
    // Clears what an earlier test chose. If 5003 stayed from the guide's test, a certificate
    // report asked for 5001 and 5002 would also take in the third order.
    c().Execute("DELETE ORVAN.CLAUSULA_IN WHERE CHAVE = :Chave", {P("Chave", 0)});
    for (int o : orders) {
      c().Execute("INSERT INTO ORVAN.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
                  {P("CHAVE", 0), P("DADOS", o)});
    }
  }
  // Static because googletest builds a new fixture object for each test; an ordinary member would
  // not carry the loaded database from one to the next.
  static std::shared_ptr<db::Connection> conn_;
};
// A static data member not declared inline needs this one definition outside the class. It stays
// empty until SetUpTestSuite runs.
std::shared_ptr<db::Connection> DemoTest::conn_;

// The certificate printing's edible check (statement of the Quintor family).
TEST_F(DemoTest, EdibleCheckTellsEdibleFromInedibleOrders) {
  // The order is reached through its outgoing notes and their items. NVL counts a product with no
  // edible flag as inedible, and DISTINCT folds the items into one row per value, so an order
  // holding both kinds would give two rows.
  const std::string sql =
      "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL \n"
      "  FROM ORVAN_MAT.NOTA_SAIDA NOTA \n"
      "     , ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM \n"
      "     , ORVAN_VEN.PRODUTO PROD\n"
      " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\n"
      "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO \n"
      "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO";
  EXPECT_EQ(c().Execute(sql, {P("SEQUENCIAL_PEDIDO", 5001)}).rows.at(0).at(0).AsInteger(), 1);
  EXPECT_EQ(c().Execute(sql, {P("SEQUENCIAL_PEDIDO", 5004)}).rows.at(0).at(0).AsInteger(), 0);
  // An order that matches no note gives no row at all, not a row with 0, so whoever runs this
  // statement has to tell "nothing found" from "inedible".
  EXPECT_TRUE(c().Execute(sql, {P("SEQUENCIAL_PEDIDO", 999999)}).rows.empty());
}

// The lot marking block marks exactly the lots of the printed item whose SIF is the company's.
TEST_F(DemoTest, LotMarkingBlockMarksTheCompanysLotsOfTheItem) {
  // The cursor query picks the lots and the loop updates each by its key. The company's SIF goes
  // through TO_CHAR because the lot keeps its SIF as text. The same set of parameters feeds both
  // halves: order and product choose the lots, document type and number are what is written on
  // them.
  const std::string block =
      "BEGIN\n"
      "FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA\n"
      "              FROM ORVAN_FIS.EMPRESA E,\n"
      "                   ORVAN_VEN.PEDIDO P,\n"
      "                   ORVAN_VEN.ITEM_PEDIDO IP,\n"
      "                   ORVAN_VEN.ITEM_PEDIDO_LOTE IPL,\n"
      "                   ORVAN_PCP.LOTE_ENTRADA LE\n"
      "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
      "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
      "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
      "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
      "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n"
      "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
      "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)\n"
      " LOOP\n"
      "   UPDATE /*PRG# 8274*/ ORVAN_PCP.LOTE_ENTRADA\n"
      "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n"
      "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
      "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n"
      " END LOOP;\n"
      "END;";
  // The marking has to stay in a transaction, since it changes lots of order 5001 in the database
  // the other tests read.
  c().StartTransaction();
  c().Execute(block, {P("SEQUENCIAL_PEDIDO", 5001), P("SEQUENCIAL_PRODUTO", 4), P("TIPO_DOCUMENTO", "C"),
                      P("NUMERO_DOCUMENTO", 4471)});
  // Reads the item's lots back without the SIF condition, so a lot the block should have passed
  // over shows up as well. Sorting by SIF fixes which row is which for the checks below: 1711
  // first, then 2543.
  db::ResultSet rs = c().Execute(
      "SELECT LE.CODIGO_SIF, LE.TIPO_DOCUMENTO, LE.NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA LE,"
      " ORVAN_VEN.ITEM_PEDIDO_LOTE IPL, ORVAN_VEN.ITEM_PEDIDO IP"
      " WHERE LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"
      "   AND IP.SEQUENCIAL_PEDIDO = 5001 AND IP.SEQUENCIAL_PRODUTO = 4 ORDER BY LE.CODIGO_SIF");
  // Undone before any check, because a failed ASSERT leaves the test at once and would skip a
  // rollback placed after it, with the transaction still open on the shared connection. The result
  // set already holds the values read.
  c().Rollback();
  ASSERT_EQ(rs.rows.size(), 2u);  // one lot of the plant's own SIF, one bought from another plant
  EXPECT_EQ(rs.rows[0][0].AsString(), "1711");
  // The lot with SIF 1711 belongs to the same order and product but differs from the company's
  // 2543, so the block leaves its document type null.
  EXPECT_TRUE(rs.rows[0][1].IsNull());
  EXPECT_EQ(rs.rows[1][0].AsString(), "2543");
  EXPECT_EQ(rs.rows[1][1].AsString(), "C");
  EXPECT_EQ(rs.rows[1][2].AsInteger(), 4471);
}

// The host's report query of the certificate form can be written over the demo tables: one row
// per product of the chosen orders with every column the print routines read.
TEST_F(DemoTest, CertificateReportColumnsAreDerivable) {
  ChooseOrders({5001, 5002});
  const std::string sql =
      "SELECT NVL(PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO) DESCRICAO, SUM(ITEM.PESO) PESO,"
      "       SUM(ITEM.QUANTIDADE) QUANTIDADE, PROD.ESPECIE_VOLUME NATUREZA_VOLUME,"
      "       MIN(NOTA.NOTA_SAIDA) || ' a ' || MAX(NOTA.NOTA_SAIDA) NOTAS,"
      "       MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO, MIN(CLIENTE.CIDADE || ' - ' || CLIENTE.UF) DESTINO,"
      "       EMPRESA.RAZAO_SOCIAL REMETENTE, EMPRESA.RAZAO_SOCIAL EMBARCADOR,"
      "       EMPRESA.CIDADE || ' - ' || EMPRESA.UF PONTO_EMBARQUE, MAX(NOTA.MARCA) MARCA,"
      "       EMPRESA.ESTABELECIMENTO_ORIGEM, TO_CHAR(EMPRESA.SIF) SIF, TO_CHAR(EMPRESA.SIF) SIF_EMPRESA,"
      "       ROMANEIO.NUMERO_LACRE, ROMANEIO.PLACA_VEICULO,"
      "       ROMANEIO.PLACA_VEICULO || NVL2(ROMANEIO.PLACA_REBOQUE, '/' || ROMANEIO.PLACA_REBOQUE, '') PLACAS,"
      "       SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO"
      "         MEIO_TRANSPORTE,"
      "       MAX(PED.OBSERVACAO_CERTIFICADO) OBSERVACAO_CERTIFICADO, MIN(NOTA.DATA_EMISSAO) DATA_EMISSAO,"
      "       EMPRESA.CIDADE, MIN(PED.SEQUENCIAL_PEDIDO) SEQUENCIAL_PEDIDO, PROD.SEQUENCIAL_PRODUTO,"
      "       EMPRESA.CODIGO_EMPRESA, EMPRESA.NOME_FANTASIA, TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,"
      "       SUM(ITEM.QUANTIDADE) NUMERO_VOLUMES, MAX(PROD.EMBALAGEM) EMBALAGEM,"
      "       TO_CHAR(MIN(ITEM.DATA_PRODUCAO), 'DD/MM/YYYY') || ' - ' || TO_CHAR(MAX(ITEM.DATA_VALIDADE), 'DD/MM/YYYY')"
      "         producao_validade_produto"
      "  FROM ORVAN_MAT.NOTA_SAIDA NOTA, ORVAN_FIN.CLIENTE, ORVAN_FIS.EMPRESA, ORVAN_VEN.ROMANEIO,"
      "       ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM, ORVAN_VEN.PRODUTO PROD, ORVAN_VEN.PEDIDO PED"
      " WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE"
      "   AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA"
      "   AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"
      "   AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"
      "   AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO"
      "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO"
      "   AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 0)"
      "   AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')"
      " GROUP BY PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO, PROD.ESPECIE_VOLUME, PROD.SEQUENCIAL_PRODUTO,"
      "       EMPRESA.RAZAO_SOCIAL, EMPRESA.CIDADE, EMPRESA.UF, EMPRESA.ESTABELECIMENTO_ORIGEM, EMPRESA.SIF,"
      "       EMPRESA.CODIGO_EMPRESA, EMPRESA.NOME_FANTASIA, ROMANEIO.NUMERO_LACRE, ROMANEIO.PLACA_VEICULO,"
      "       ROMANEIO.PLACA_REBOQUE, ROMANEIO.CODIGO_VEICULO, ROMANEIO.DATA_SAIDA"
      " ORDER BY 1";
  db::ResultSet rs = c().Execute(sql);
  ASSERT_EQ(rs.rows.size(), 3u);  // picanha in both orders, contrafilé, carcass
  // Goes through every cell, so a column added to the statement is checked without further work;
  // the failure message names the column, which has the same position in rs.columns as in the row.
  for (const auto& row : rs.rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_FALSE(row[i].IsNull()) << rs.columns[i].name;
    }
  }
  EXPECT_EQ(rs.rows[0][0].AsString(), "CARNE BOVINA COM OSSO - CARCAÇA");
  // This statement joins the lowest and highest note without comparing them, so a single note
  // still reads as a range. The number 4 is the column's place in the select list counted from
  // zero; a column inserted before it shifts this and the later indexes.
  EXPECT_EQ(rs.rows[0][4].AsString(), "100232 a 100232");
  EXPECT_EQ(rs.rows[1][12].AsString(), "2543");
  EXPECT_EQ(rs.rows[1][17].AsString(), "Caminhão Baú Frigorífico - Volvo FH 460 PLACA: IXR4B21");
  EXPECT_EQ(rs.rows[1][25].AsString(), "18:30");
}

// The Tressal guide's own statement (composition factors, DIVERSOS), as the guide builds it in
// one line, runs on the demo.
TEST_F(DemoTest, TressalGuideStatementAppliesTheCertificateComposition) {
  ChooseOrders({5001, 5002, 5003});
  // The inner query groups by product, order and composition line, and the outer one compares each
  // first and last value to print either the value or DIVERSOS. The composition is joined with
  // (+), so a product without one keeps its row, its own description and its plain sums: a null or
  // zero factor means "leave as summed". MIN and MAX with OVER() run across all groups, which puts
  // the whole guide's note range on every row.
  const std::string sql =
      "SELECT TMP.*"
      "      , DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS"
      "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO"
      "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO"
      "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO"
      "   FROM ("
      "           SELECT"
      "                DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO"
      "                , PROD.ESPECIE_VOLUME NATUREZA_VOLUME"
      "                , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE"
      "                , EMPRESA.CIDADE"
      "                , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM"
      "                , EMPRESA.RAZAO_SOCIAL REMETENTE"
      "                , MAX(NVL(NOTA.MARCA, ' ')) MARCA"
      "                , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI"
      "                , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM"
      "                , EMPRESA.ESTABELECIMENTO_ORIGEM"
      "                , EMPRESA.RAZAO_SOCIAL EMBARCADOR"
      "                , SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE"
      "                , ROMANEIO.PLACA_VEICULO"
      "                , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI"
      "                , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM"
      "                , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI"
      "                , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM"
      "                , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE"
      "                , ROMANEIO.NUMERO_LACRE"
      "                , MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI"
      "                , MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM"
      "                , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE"
      "                , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO"
      "                , COUNT(*) OVER() QUANTIDADE_TOTAL"
      "                , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL"
      "                , NOTA.DATA_EMISSAO"
      "                , EMPRESA.SIF"
      "                , PROD.SEQUENCIAL_PRODUTO"
      "                , PED.SEQUENCIAL_PEDIDO"
      "                , PROD.CODIGO_PRODUTO"
      "             FROM ORVAN_MAT.NOTA_SAIDA NOTA"
      "                , ORVAN_FIN.CLIENTE"
      "                , ORVAN_FIS.EMPRESA"
      "                , ORVAN_VEN.ROMANEIO"
      "                , ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM"
      "                , ORVAN_VEN.PRODUTO PROD"
      "                , ORVAN_VEN.PEDIDO PED"
      "                , ORVAN_VEN.COMPOSICAO_CERTIFICADO C"
      "            WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE"
      "              AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA"
      "              AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"
      "              AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"
      "              AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO"
      "              AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO"
      "              AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"
      "              AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)"
      "              AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE=0)"
      "              AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')"
      "            GROUP BY PROD.DESCRICAO_CERTIFICADO"
      "                  , PROD.DESCRICAO_FATURAMENTO"
      "                   , PROD.ESPECIE_VOLUME"
      "                   , PROD.SEQUENCIAL_PRODUTO"
      "                   , PROD.CODIGO_PRODUTO"
      "                   , EMPRESA.CIDADE||' - '||EMPRESA.UF"
      "                   , EMPRESA.CIDADE"
      "                   , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO"
      "                   , EMPRESA.RAZAO_SOCIAL"
      "                   , EMPRESA.ESTABELECIMENTO_ORIGEM"
      "                   , EMPRESA.RAZAO_SOCIAL"
      "                   , ROMANEIO.NUMERO_LACRE"
      "                   , ROMANEIO.DATA_SAIDA"
      "                   , ROMANEIO.CODIGO_VEICULO"
      "                   , ROMANEIO.PLACA_VEICULO"
      "                   , NOTA.DATA_EMISSAO"
      "                   , PED.SEQUENCIAL_PEDIDO"
      "                   , EMPRESA.SIF"
      "                   , C.QUANTIDADE"
      "                   , C.PERCENTUAL"
      "                   , C.DESCRICAO"
      "           ) TMP ORDER BY CODIGO_PRODUTO";
  db::ResultSet rs = c().Execute(sql);
  ASSERT_EQ(rs.rows.size(), 7u);  // one row per product and order: picanha went in two orders
  // Finds a column by its exact name, so the checks below do not depend on the order of the select
  // list. A missing name is recorded as a failure but does not stop the test.
  auto col = [&](const char* name) {
    for (size_t i = 0; i < rs.columns.size(); ++i)
      if (rs.columns[i].name == name) return i;
    ADD_FAILURE() << name;
    // Column 0 keeps the caller's index within the row after a failure. The size_t type matters:
    // both returns of the lambda must have the same type.
    return size_t{0};
  };
  // Carcass: 8 pieces counted twice (half carcasses), weight kept; front quarters weigh 95 %.
  EXPECT_EQ(rs.rows[0][col("DESCRICAO")].AsString(), "MEIA CARCAÇA BOVINA");
  EXPECT_DOUBLE_EQ(rs.rows[0][col("QUANTIDADE")].AsFloat(), 16);
  EXPECT_DOUBLE_EQ(rs.rows[0][col("PESO")].AsFloat(), 2264.0);
  // The expected value repeats the statement's order of operations, multiply and then divide by
  // 100: 618.5 * 95 / 100 = 587.575.
  EXPECT_DOUBLE_EQ(rs.rows[1][col("PESO")].AsFloat(), 618.5 * 95 / 100);
  // The range covers all three orders, not this row's own notes: for orders 5001 and 5002 the
  // certificate report above shows the carcass on note 100232 alone.
  EXPECT_EQ(rs.rows[0][col("NOTAS")].AsString(), "100231 a 100233");
  EXPECT_EQ(rs.rows[0][col("CONSIGNATARIO")].AsString(), "Distribuidora de Alimentos Litoral Sul Ltda");
  // Checks only that the two rows differ, without saying which customer comes first: the statement
  // sorts by product code, which does not settle the order between two rows of one product. It
  // also shows that the consignee is worked out for each row, unlike the note range.
  EXPECT_NE(rs.rows[2][col("CONSIGNATARIO")].AsString(), rs.rows[3][col("CONSIGNATARIO")].AsString());
  EXPECT_EQ(rs.rows[0][col("HORA_LACRE")].AsString(), "18:30");
  // The departure time is part of the grouping, so rows from different shipments keep their own
  // hour within one guide.
  EXPECT_EQ(rs.rows[1][col("HORA_LACRE")].AsString(), "21:15");
  EXPECT_EQ(rs.rows[0][col("MEIO_TRANSPORTE")].AsString(), "Caminhão Baú Frigorífico - Volvo FH 460 PLACA: IXR4B21");
}

// For company 1 the function must give the current day with no time of day. Today is asked of the
// database rather than of the C++ clock, so both sides come from one clock and are compared in the
// same text form.
TEST_F(DemoTest, BillingDateOfTheCompany) {
  db::ResultSet rs = c().Execute("SELECT ORVAN_ven.pkg_nota_saida.data_faturamento(1) Data_Faturamento   FROM dual ");
  db::ResultSet today = c().Execute("SELECT TRUNC(SYSDATE) FROM DUAL");
  EXPECT_EQ(rs.rows.at(0).at(0).AsString(), today.rows.at(0).at(0).AsString());
}

// Receiving: each order shows the situation the list computes from its columns.
TEST_F(DemoTest, ReceivingOrdersCoverEverySituation) {
  // The nested DECODEs are tried from the outside in: with no closing date the order is Liberada
  // when its release flag is 1, otherwise Aberta, a null flag counting as 0. A closed order is
  // Encerrada only while it has no process end, is not printed and its entry note has no closing
  // date; otherwise it is Finalizada. Each condition on the entry note carries (+), ESPECIE
  // included, since one without it would drop the orders that have no note.
  const std::string sql =
      "SELECT R.ID_RECEPCAO_PRODUTO,"
      "       DECODE(R.DATA_ENCERRAMENTO, NULL, DECODE(NVL(R.LIBERADA_RECEPCAO, 0), 1, 'Liberada', 'Aberta'),"
      "              DECODE(R.DATA_FIM_PROCESSO, NULL, DECODE(R.IMPRESSO, 0,"
      "                     DECODE(NE.DATA_FECHAMENTO, NULL, 'Encerrada', 'Finalizada'), 'Finalizada'), 'Finalizada')) SITUACAO"
      "  FROM ORVAN_VEN.RECEPCAO_PRODUTO R, ORVAN_VEN.V_TIPO_ORDEM_RECEBIMENTO T, ORVAN_VEN.ENTIDADE E,"
      "       ORVAN_MAT.NOTA_ENTRADA NE"
      " WHERE T.CODIGO = R.TIPO_RECEPCAO"
      "   AND E.ID_ENTIDADE = R.ID_ENTIDADE"
      "   AND NE.CODIGO_EMPRESA(+) = R.CODIGO_EMPRESA"
      "   AND UPPER(NE.ESPECIE(+)) = 'NFE'"
      "   AND NE.NOTA_ENTRADA(+) = R.NUMERO_NOTA_ENTRADA"
      "   AND NE.SERIE(+) = R.SERIE"
      "   AND NE.CODIGO_FORNECEDOR(+) = R.ID_ENTIDADE"
      "   AND R.CODIGO_EMPRESA = :codigo_empresa"
      "   AND R.DATA_RECEPCAO BETWEEN :data_inicial AND :data_final"
      "   AND R.FORMA_ENTRADA IN ('L', 'B', 'P', 'M')"
      " ORDER BY R.ID_RECEPCAO_PRODUTO";
  // The period comes from the database as two cells and is bound again as it is, so no date is
  // converted in C++. BETWEEN includes both ends, here thirty days ago and today.
  db::ResultSet days = c().Execute("SELECT TRUNC(SYSDATE) - 30, TRUNC(SYSDATE) FROM DUAL");
  db::ResultSet rs = c().Execute(sql, {P("codigo_empresa", 1), P("data_inicial", days.rows[0][0]),
                                       P("data_final", days.rows[0][1])});
  // Joining key and situation into one text lets a single comparison check the number of orders,
  // their sequence and each situation. Every entry ends in a space, the last one too, so the
  // expected text does as well.
  std::string got;
  for (const auto& r : rs.rows) got += r[0].AsString() + ":" + r[1].AsString() + " ";
  EXPECT_EQ(got,
            "1001:Aberta 1002:Aberta 1003:Liberada 1004:Encerrada 1005:Finalizada 1006:Aberta 1007:Aberta "
            "1008:Aberta ");
}

// Order 1002 can be closed from the file: its expected boxes came from an import of the
// supplier and none is received yet (the close's precondition for a supplier in mode 4).
TEST_F(DemoTest, OrderClosedFromTheFileHasExpectedBoxesFromTheSuppliersImport) {
  // Here Count returns the supplier's receiving mode itself, not a number of rows.
  EXPECT_EQ(Count("SELECT F.FORMA_RECEPCAO_PROD_MAT FROM ORVAN_MAT.FORNECEDOR F, ORVAN_VEN.ENTIDADE E,"
                  " ORVAN_VEN.RECEPCAO_PRODUTO R WHERE F.CODIGO_FORNECEDOR = E.CODIGO_ENTIDADE"
                  " AND E.ID_ENTIDADE = R.ID_ENTIDADE AND R.ID_RECEPCAO_PRODUTO = 1002"),
            4);
  // A box counts when no received box has taken it up yet and an import from supplier 103 produced
  // it. EXISTS rather than a join keeps a box at one even if several import items pointed to it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C"
                  " WHERE C.NUMERO_DOCUMENTO = :numero_documento AND C.SERIE = :serie"
                  "   AND C.ID_ITEM_RECEPCAO_PRODUTO IS NULL"
                  "   AND EXISTS (SELECT 1 FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM IPI,"
                  "                      ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA, ORVAN_VEN.IMPORTACAO_PRODUTO IP"
                  "                WHERE IPI.ID_CONSISTENCIA_ITEM_RECEPCAO = C.ID_CONSISTENCIA_ITEM_RECEPCAO"
                  "                  AND IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO"
                  "                  AND IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO"
                  "                  AND IP.CODIGO_FORNECEDOR = 103)",
                  {P("numero_documento", 88120), P("serie", "2")}),
            6);
}

// The close writes one received box per expected box; the host links them, and unlinks them when
// the undo removes the boxes, so the order can be closed again.
TEST_F(DemoTest, ReceivedBoxTakesUpItsExpectedBoxUntilRemoved) {
  // Run twice below, after the insert and after the delete, to see the link appear and go.
  const std::string linked =
      "SELECT ID_ITEM_RECEPCAO_PRODUTO FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = 'BE2612000103'";
  c().StartTransaction();
  // The key is drawn from the sequence, as the screens do, so the new box cannot clash with a demo
  // box; the same value is then what the link is compared with.
  int64_t id = Count("SELECT ORVAN_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL SEQUENCIAL FROM DUAL");
  // Nothing in this insert names the expected box: it gives only the order, the product, the box
  // number and the note. The link read next is therefore made by the database in answer to the
  // insert.
  c().Execute("INSERT INTO ORVAN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
              " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, NUMERO_NOTA_ENTRADA)"
              " VALUES (:ID, 1002, 6, 'BE2612000103', 12, 18.05, 88120)", {P("ID", id)});
  int64_t afterInsert = Count(linked);
  int64_t lots = Count("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID", {P("ID", id)});
  // COUNT of a column skips nulls, so this counts the linked boxes of the whole shipment. A result
  // of 1 shows that only the box with the inserted number was taken up, not its neighbours.
  int64_t othersLinked = Count("SELECT COUNT(ID_ITEM_RECEPCAO_PRODUTO) FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO"
                               " WHERE SEQUENCIAL_ROMANEIO = 10");
  // The company is set and the box deleted in one block, so both statements run in a single call
  // with their parameters bound together.
  c().Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:EMPRESA); DELETE ORVAN_VEN.ITEM_RECEPCAO_PRODUTO"
              " WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID; END;", {P("EMPRESA", 1), P("ID", id)});
  // Reads the cell directly instead of through Count, because the expected answer is a null and
  // not a number.
  bool afterDeleteNull = c().Execute(linked).rows.at(0).at(0).IsNull();
  // Takes back both the box and its link, so that order 1002 again has six free expected boxes for
  // the test above, whichever runs first. The checks work on values already copied into local
  // variables.
  c().Rollback();
  EXPECT_EQ(afterInsert, id);
  EXPECT_EQ(lots, 1);  // the host gives the box its entry lot
  EXPECT_EQ(othersLinked, 1);
  EXPECT_TRUE(afterDeleteNull);
}

// The entry from the group's other plant finds its consistency rows through the plant's CNPJ
// registered as a customer (the check of entries of type 'E').
TEST_F(DemoTest, EntryFromOtherPlantFindsItsConsistencyRows) {
  // The consistency rows name a company of origin while the order names a customer, and no key
  // joins the two; the equal CGC on both records is what connects them. Customer 205 must lead to
  // the four boxes not yet received.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C, ORVAN_FIS.EMPRESA E, ORVAN_FIN.CLIENTE CL"
                  " WHERE C.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO AND C.SERIE = :SERIE"
                  "   AND C.ID_ITEM_RECEPCAO_PRODUTO IS NULL"
                  "   AND E.CODIGO_EMPRESA = C.CODIGO_EMPRESA_ORIGEM AND E.CGC = CL.CGC"
                  "   AND CL.CODIGO_CLIENTE = :CODIGO_ENTIDADE",
                  {P("NUMERO_DOCUMENTO", 55410), P("SERIE", "2"), P("CODIGO_ENTIDADE", 205)}),
            4);
}

// Order 1001's supplier has a layout with fields and products configured by its own codes, so a
// file can be imported into it (the import's product statement).
TEST_F(DemoTest, OpenOrderSupplierHasALayoutAndProductCodes) {
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS LC, ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L,"
                  " ORVAN_MAT.FORNECEDOR F WHERE LC.ID_LAYOUT_ARQUIVO_EXP_REC = L.ID_LAYOUT_ARQUIVO_EXP_REC"
                  " AND L.ID_LAYOUT_ARQUIVO_EXP_REC = F.ID_LAYOUT_ARQUIVO_EXP_REC AND F.CODIGO_FORNECEDOR = 101"),
            10);
  // Goes from the supplier's own code to the material and from there to the product. The supplier
  // is part of the condition because the code is stored per supplier: RP-CTF-02 of supplier 101
  // must give exactly one product, number 5.
  db::ResultSet rs = c().Execute(
      "SELECT /*PRG# 0000*/ PR.SEQUENCIAL_PRODUTO FROM ORVAN_VEN.PRODUTO PR, ORVAN_MAT.MATERIAL M,"
      " ORVAN_MAT.MATERIAL_FORNECEDOR MF WHERE PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
      " AND M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL AND MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
      " AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO",
      {P("CODIGO_FORNECEDOR", 101), P("CODIGO", "RP-CTF-02")});
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsInteger(), 5);
}

// The closed order offers the undo path: its received boxes have entry lots.
TEST_F(DemoTest, ClosedOrderHasEntryLotsOnItsReceivedBoxes) {
  // Counts lots joined to boxes: a box without a lot adds nothing and a box with two would add
  // two.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA LE, ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I"
                  " WHERE LE.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO AND I.ID_RECEPCAO_PRODUTO = 1004"),
            6);
}

// Keys fixed in the demo never collide with keys the screens draw from the sequences.
TEST_F(DemoTest, SequencesStartPastTheDemoKeys) {
  // The comparison is strict, since a sequence that gave a key equal to the highest one would
  // already collide. Drawing a value moves the sequence forward, which only widens the gap, so the
  // test can be repeated on the same database.
  EXPECT_GT(Count("SELECT ORVAN_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL FROM DUAL"),
            Count("SELECT MAX(ID_RECEPCAO_PRODUTO) FROM ORVAN_VEN.RECEPCAO_PRODUTO"));
  EXPECT_GT(Count("SELECT ORVAN_VEN.SQ_CONSISTENCIA_ITEM_RECEPCAO.NEXTVAL FROM DUAL"),
            Count("SELECT MAX(ID_CONSISTENCIA_ITEM_RECEPCAO) FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO"));
  EXPECT_GT(Count("SELECT ORVAN_PCP.SQ_RECEPCAO_ITEM_RASTREADO.NEXTVAL FROM DUAL"),
            Count("SELECT MAX(ID_RECEPCAO_ITEM_RASTREADO) FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO"));
}

}  // namespace
