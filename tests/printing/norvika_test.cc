// Norvika certificate: its own statement over the orders of key 0, one certificate per invoice,
// each invoice's observation after its last product; pages written from the position tables.
#include <gtest/gtest.h>

#include "notas_fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/norvika.h"

namespace certs_test {
namespace {

// Prints Norvika certificates on RDprint2 from invoices created in each test and checks the pages
// row by row. The routine selects its orders through the rows of key 0 in CLAUSULA_IN, so SetUp
// writes orders 501 and 502 there before anything prints. A page has body rows 11 to 22, row 23
// for the continuation mark and the footer from row 24. Products come first, then a row of stars,
// then the observation, and the rest is filled with X when there is an observation.
const std::string kEstrelas(126, '*');
const std::string kXs(126, 'X');

// The base fixture's key 0 rows are deleted before the two orders are inserted, so the selection
// does not depend on what the base left there. Products 11 to 13 must exist before a test bills
// them.
class NorvikaTest : public NotasTest {
 protected:
  void SetUp() override {
    NotasTest::SetUp();
    Exec("DELETE FROM ORVAN.CLAUSULA_IN");
    Exec("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 501)");
    Exec("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 502)");
    Produto(11, "COSTELA");
    Produto(12, "FIGADO");
    Produto(13, "LINGUA");
  }
  void Imprime() { ImprimeCertificadoSanitarioNorvika(&form_); }
  void ObservacaoPedido(int pedido, const std::string& obs) {
    Exec("UPDATE ORVAN_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :O WHERE SEQUENCIAL_PEDIDO = :P",
         {db::BoundParam{"O", Variant(obs)}, db::BoundParam{"P", Variant(int64_t{pedido})}});
  }
  // An invoice of order `pedido` with `n` products of weight 1..n (products 31.. created here).
  void NotaComProdutos(int numero, int pedido, int n) {
    std::vector<ItemNota> itens;
    for (int i = 1; i <= n; ++i) {
      // The last digit of the invoice number picks a block of 20 product numbers: 1001 starts at
      // 51 and 1002 at 71. Two invoices collide if they share that digit or if one has more than
      // 20 products.
      const int seq = 30 + numero % 10 * 20 + i;
      Produto(seq, "ITEM " + std::to_string(i));
      itens.push_back({seq, 1, static_cast<double>(i)});
    }
    Nota(numero, pedido, 1, itens);
  }
  std::string Corpo(int pagina, int linha) const {
    const std::string l = Linha(pagina, linha);
    // The body starts at column 9, so 8 characters are dropped. Short lines give an empty string,
    // because substr throws when the offset lies beyond the end.
    return l.size() > 8 ? l.substr(8) : "";
  }
};

// 126 '*' + "Obs:" + " " + 49 characters: 180 characters, two lines (R = 2).
TEST_F(NorvikaTest, EachInvoiceEndsWithItsOwnObservationAndXRows) {
  // 6 + 43 = 49 characters. With "Obs: " in front the text takes 54 of the 126 columns, which
  // leaves 72 for the X fill.
  const std::string obs501 = "CARGA " + std::string(43, 'A');
  ObservacaoPedido(501, obs501);
  ObservacaoPedido(502, "SEGUNDA NOTA");
  Nota(1001, 501, 1, {{11, 5, 100}, {12, 2, 30.5}, {13, 1, 2.25}});
  Nota(1002, 502, 2, {{11, 1, 10}});
  Imprime();

  ASSERT_EQ(form_->RDprint2->Paginas().size(), 2u);
  PaginaEsperada p1(50);
  p1.Em(11, 9, "COSTELA").Em(11, 76, "        100,000").Em(11, 97, "      5,00").Em(11, 110, "CAIXAS");
  p1.Em(12, 9, "FIGADO").Em(12, 76, "         30,500").Em(12, 97, "      2,00").Em(12, 110, "CAIXAS");
  p1.Em(13, 9, "LINGUA").Em(13, 76, "          2,250").Em(13, 97, "      1,00").Em(13, 110, "CAIXAS");
  p1.Em(14, 9, kEstrelas);
  p1.Em(15, 9, "Obs: " + obs501 + std::string(126 - 5 - 49, 'X'));
  for (int row = 16; row <= 22; ++row) p1.Em(row, 9, kXs);
  // The footer adds up the products of this invoice: 100 + 30.5 + 2.25 = 132.75 of weight and 5 +
  // 2 + 1 = 8 units.
  p1.Em(24, 22, "1001").Em(24, 52, "S1").Em(24, 76, "        132,750").Em(24, 97, "      8,00")
      .Em(24, 116, "-18 GRAUS");
  p1.Em(26, 86, "FRIGORIFICO BOLVANE LTDA");
  p1.Em(27, 86, "CLIENTE UM LTDA");
  p1.Em(28, 86, "FRIGORIFICO BOLVANE LTDA");
  p1.Em(29, 29, "CAMINHAO BAU - VOLVO FH PLACA: ABC1D23").Em(29, 86, "GOIANIA - GO");
  p1.Em(30, 30, "14:35:00").Em(30, 86, "LACRE 77");
  p1.Em(31, 61, "03");
  p1.Em(34, 76, "05").Em(34, 86, "Marco").Em(34, 126, "26");  // the server's date
  EXPECT_EQ(Pagina2(1), p1.Linhas());

  EXPECT_EQ(Corpo(2, 11).substr(0, 7), "COSTELA");
  EXPECT_EQ(Corpo(2, 12), kEstrelas);
  EXPECT_EQ(Corpo(2, 13), "Obs: SEGUNDA NOTA" + std::string(126 - 17, 'X'));
  for (int row = 14; row <= 22; ++row) EXPECT_EQ(Corpo(2, row), kXs) << row;
  EXPECT_EQ(Linha(2, 24).substr(21, 4), "1002");
  EXPECT_EQ(Linha(2, 27).substr(85), "CLIENTE UM LTDA");  // the first row's consignee
  for (const PrintCall& c : form_->RDprint2->Chamadas()) {
    // The date row has its own style; everything else on these pages uses 64.
    EXPECT_EQ(c.style, c.row == 34 ? 16 : 64) << c.page << ":" << c.row << "," << c.column;
  }
}

TEST_F(NorvikaTest, WithoutObservationTheLastPageClosesWithARowOfStars) {
  Nota(1001, 501, 1, {{11, 5, 100}, {12, 2, 30.5}});
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 1u);
  EXPECT_EQ(Corpo(1, 13), kEstrelas);
  // Without an observation the rows below the stars stay empty; the X fill belongs to the
  // observation.
  EXPECT_EQ(Linha(1, 14), "");
}

TEST_F(NorvikaTest, ObservationFillsTheLastLinesOfAPageOfTenProducts) {
  // Stars and observation need two lines, and ten products leave exactly rows 21 and 22. It must
  // stay on one page, with no continuation mark on row 23.
  ObservacaoPedido(501, std::string(49, 'O'));
  NotaComProdutos(1001, 501, 10);
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 1u);
  EXPECT_EQ(Corpo(1, 20).substr(0, 7), "ITEM 10");
  EXPECT_EQ(Corpo(1, 21), kEstrelas);
  EXPECT_EQ(Corpo(1, 22).substr(0, 54), "Obs: " + std::string(49, 'O'));
  EXPECT_EQ(Linha(1, 23), "");
}

TEST_F(NorvikaTest, ThirteenProductsContinueOnRow23OfTheFullPage) {
  NotaComProdutos(1001, 501, 13);
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 2u);
  EXPECT_EQ(Linha(1, 23).substr(123), "CONTINUA...");
  EXPECT_EQ(Linha(1, 24).substr(21, 4), "1001");
  // The total covers this page's twelve products, 1 + 2 + ... + 12 = 78; the thirteenth would make
  // it 91.
  EXPECT_EQ(Linha(1, 24).substr(75, 15), "         78,000");
  EXPECT_EQ(Corpo(2, 11).substr(0, 7), "ITEM 13");
  EXPECT_EQ(Corpo(2, 12), kEstrelas);
}

// More lines than the page has: the slices go on over a page break instead of over the footer.
TEST_F(NorvikaTest, ObservationLongerThanThePageContinuesOnTheNextPage) {
  const std::string memo(2000, 'M');
  // Memo1 comes before the order's own observation with one blank between them. With an empty memo
  // that blank is the one seen after "Obs:"; here it ends up behind the last M.
  form_->Memo1->SetText(memo);
  Nota(1001, 501, 1, {{11, 5, 100}, {12, 2, 30.5}});
  Imprime();
  // 126 + 4 + 2001 characters: 17 lines, 10 after the two products and 7 on the next page.
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 2u);
  EXPECT_EQ(Corpo(1, 13), kEstrelas);
  // The four characters of "Obs:" use up part of the first slice, so only 122 characters of the
  // memo fit on it.
  EXPECT_EQ(Corpo(1, 14), "Obs:" + memo.substr(0, 122));
  EXPECT_EQ(Corpo(1, 22), memo.substr(0, 126));
  EXPECT_EQ(Linha(1, 23), std::string(123, ' ') + "CONTINUA...");
  EXPECT_EQ(Linha(1, 24).substr(21, 4), "1001");
  EXPECT_EQ(Linha(1, 24).substr(75, 15), "        130,500");
  for (int row = 11; row <= 16; ++row) EXPECT_EQ(Corpo(2, row), memo.substr(0, 126)) << row;
  // 2000 - 122 - 14 * 126 = 114 characters left, the blank after Memo1 and 11 'X'.
  EXPECT_EQ(Corpo(2, 17), memo.substr(0, 114) + " " + std::string(11, 'X'));
  for (int row = 18; row <= 22; ++row) EXPECT_EQ(Corpo(2, row), kXs) << row;
  EXPECT_EQ(Linha(2, 24).substr(21, 4), "1001");
  // The second page holds observation text and no product, so its weight is zero, while the
  // invoice number is repeated.
  EXPECT_EQ(Linha(2, 24).substr(75, 15), "          0,000");
}

TEST_F(NorvikaTest, TypedValuesAndThePradomarRule) {
  Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'TRESSAL MATRIZ SA')");
  struct Caso {
    std::string razaoEmpresa;  // the report's REMETENTE
    std::string linha26, linha27, linha28;
  };
  // In the first case the typed sender and shipper are printed. In the second the sender's name in
  // the report triggers a fixed rule that beats both: row 26 takes the name of company 3 and row
  // 28 a set shipper.
  const Caso casos[] = {
      {"FRIGORIFICO BOLVANE LTDA", "REM DIGITADO", "CLIENTE UM LTDA", "EMB DIGITADO"},
      {"PRADOMAR", "TRESSAL MATRIZ SA", "CLIENTE UM LTDA", "FRIGORIFICO TRESSAL LTDA"},
  };
  for (const Caso& c : casos) {
    // Each case starts from a fresh fixture, so company 3 has to be inserted again and the typed
    // fields filled in again.
    TearDown();
    SetUp();
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'TRESSAL MATRIZ SA')");
    Exec("UPDATE ORVAN_FIS.EMPRESA SET RAZAO_SOCIAL = :R WHERE CODIGO_EMPRESA = 1",
         {db::BoundParam{"R", Variant(c.razaoEmpresa)}});
    Nota(1001, 501, 1, {{11, 5, 100}});
    form_->edit_consignatario->SetText("   ");  // blank: the report's consignee
    form_->edit_remetente->SetText("REM DIGITADO");
    form_->edit_embarcador->SetText("EMB DIGITADO");
    // A typed issue date replaces the server's date on row 34, in the same columns: day at 76,
    // month at 86, year at 126.
    form_->edit_data_emissao->SetDate(EncodeDate(2026, 1, 20));
    Imprime();
    EXPECT_EQ(Linha(1, 26).substr(85), c.linha26) << c.razaoEmpresa;
    EXPECT_EQ(Linha(1, 27).substr(85), c.linha27) << c.razaoEmpresa;
    EXPECT_EQ(Linha(1, 28).substr(85), c.linha28) << c.razaoEmpresa;
    EXPECT_EQ(Linha(1, 34).substr(75), "20        Janeiro" + std::string(33, ' ') + "26");
  }
}

TEST_F(NorvikaTest, KeepsKeyZeroAndLeavesItsStatementInTheReportQuery) {
  Nota(1001, 501, 1, {{11, 5, 100}});
  // Selects an order other than the one billed, to show that the grid neither narrows the print
  // nor rewrites key 0.
  Seleciona({502});  // the grid is not read
  Imprime();
  EXPECT_EQ(Chave0(), (std::vector<int64_t>{501, 502}));
  std::string esperado;
  // Every line of the statement, the last one included, ends with CR LF in the query's text, so
  // the expected text is built the same way.
  for (const std::string& l : certificados::LinhasRelatorioNorvika()) esperado += l + "\r\n";
  EXPECT_EQ(form_->Q_Relatorio->SQL().Text(), esperado);
  // These fragments are compared blank for blank, so even a change of indentation or of a trailing
  // space in the statement fails here.
  EXPECT_NE(esperado.find("      , COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA\r\n"), std::string::npos);
  EXPECT_NE(esperado.find("               , PED.SEQUENCIAL_PEDIDO\r\n            , PED.OBSERVACAO_CERTIFICADO \r\n"),
            std::string::npos);
  EXPECT_NE(esperado.find("               , EMPRESA.ENDERECO||' ' ||EMPRESA.NUMERO\r\n"), std::string::npos);
  // The print reads the report to its end and leaves the cursor there; code that reads the query
  // afterwards has to go back to the first row.
  EXPECT_TRUE(form_->Q_Relatorio->Eof());
}

}  // namespace
}  // namespace certs_test
