// Tressal north certificate: key 0 from the grid selection, its own statement, one certificate
// per invoice; pages compared with pages written from the position tables.
#include <gtest/gtest.h>

#include "notas_fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/tressal_norte.h"

namespace certs_test {
namespace {

// Builds invoices in the test database, selects their orders and checks the pages that RDprint2
// captures for them. Imprime replaces key 0 with the selected orders and runs its own report
// statement, so Nota and Seleciona must come before it. A page break comes with a new invoice or
// when the 12 body rows are full. Weight and quantity also pass through the composition table,
// which changes product 12 in the test that invoices it.
const std::string kEstrelas(73, '*');

class TressalNorteTest : public NotasTest {
 protected:
  void SetUp() override {
    NotasTest::SetUp();
    Produto(11, "COSTELA");
    Produto(12, "FIGADO");
    Produto(13, "LINGUA");
    Produto(14, "RABO");
    // The certificate composition renames the liver, doubles its quantity and halves its weight.
    Exec("INSERT INTO ORVAN_VEN.COMPOSICAO_CERTIFICADO (ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, "
         "DESCRICAO, QUANTIDADE, PERCENTUAL) VALUES (1, 12, 'FIGADO BOVINO CONGELADO', 2, 50)");
  }
  void Imprime() { ImprimeCertificadoSanitarioTressalNorte(&form_); }
};

TEST_F(TressalNorteTest, EveryInvoiceBeginsAPageAndEndsWithItsOwnFooter) {
  // Product 12 goes through the composition: half of 30.5 is 15.25 and 2 x 2 = 4. The page totals
  // use the converted values, 100 + 15.25 + 2.25 = 117.5 and 5 + 4 + 1 = 10.
  Nota(1001, 501, 1, {{11, 5, 100}, {12, 2, 30.5}, {13, 1, 2.25}});
  Nota(1002, 502, 2, {{11, 1, 10}, {12, 3, 20}, {14, 4, 8}});
  // Selected in reverse, yet invoice 1001 still prints first, so the page order does not follow
  // the selection.
  Seleciona({502, 501});
  Imprime();

  ASSERT_EQ(form_->RDprint2->Paginas().size(), 2u);
  PaginaEsperada p1(50);
  p1.Em(11, 9, "COSTELA").Em(11, 76, "        100,000").Em(11, 97, "      5,00").Em(11, 110, "CAIXAS");
  p1.Em(12, 9, "FIGADO BOVINO CONGELADO").Em(12, 76, "         15,250").Em(12, 97, "      4,00")
      .Em(12, 110, "CAIXAS");
  p1.Em(13, 9, "LINGUA").Em(13, 76, "          2,250").Em(13, 97, "      1,00").Em(13, 110, "CAIXAS");
  p1.Em(24, 22, "1001").Em(24, 52, "S1").Em(24, 76, "        117,500").Em(24, 96, "     10,00")
      .Em(24, 116, "-18 GRAUS");
  p1.Em(26, 86, "FRIGORIFICO BOLVANE LTDA");
  p1.Em(27, 86, "CLIENTE UM LTDA");
  p1.Em(28, 86, "FRIGORIFICO BOLVANE LTDA");  // the company of Q_Empresa
  // The destination is the current row's: the next invoice's first row.
  p1.Em(29, 29, "CAMINHAO BAU - VOLVO FH PLACA: ABC1D23").Em(29, 86, "GOIANIA - GO");
  p1.Em(30, 30, "14:35:00").Em(30, 86, "LACRE 77");
  p1.Em(31, 61, "03");
  p1.Em(34, 76, "05").Em(34, 86, "Marco").Em(34, 126, "26");
  EXPECT_EQ(Pagina2(1), p1.Linhas());

  PaginaEsperada p2(50);
  p2.Em(11, 9, "COSTELA").Em(11, 76, "         10,000").Em(11, 97, "      1,00").Em(11, 110, "CAIXAS");
  p2.Em(12, 9, "FIGADO BOVINO CONGELADO").Em(12, 76, "         10,000").Em(12, 97, "      6,00")
      .Em(12, 110, "CAIXAS");
  p2.Em(13, 9, "RABO").Em(13, 76, "          8,000").Em(13, 97, "      4,00").Em(13, 110, "CAIXAS");
  // In this run the stars close only the last invoice; page 1 leaves row 14 empty.
  p2.Em(14, 9, kEstrelas);
  p2.Em(24, 22, "1002").Em(24, 52, "S1").Em(24, 76, "         28,000").Em(24, 96, "     11,00")
      .Em(24, 116, "-18 GRAUS");
  p2.Em(26, 86, "FRIGORIFICO BOLVANE LTDA");
  p2.Em(27, 86, "CLIENTE UM LTDA");  // still the first row's consignee
  p2.Em(28, 86, "FRIGORIFICO BOLVANE LTDA");
  p2.Em(29, 29, "CAMINHAO BAU - VOLVO FH PLACA: ABC1D23").Em(29, 86, "GOIANIA - GO");
  p2.Em(30, 30, "14:35:00").Em(30, 86, "LACRE 77");
  p2.Em(31, 61, "03");
  p2.Em(34, 76, "05").Em(34, 86, "Marco").Em(34, 126, "26");
  EXPECT_EQ(Pagina2(2), p2.Linhas());
  for (const PrintCall& c : form_->RDprint2->Chamadas()) {
    EXPECT_EQ(c.style, c.row == 14 || c.row == 34 ? 16 : 64) << c.page << ":" << c.row << "," << c.column;
  }
}

TEST_F(TressalNorteTest, KeyZeroAndTheReportStatementStayAsTheEditionLeftThem) {
  Nota(1001, 501, 1, {{11, 5, 100}});
  Nota(1002, 502, 2, {{11, 1, 10}});
  Seleciona({502});
  Imprime();
  EXPECT_EQ(Chave0(), (std::vector<int64_t>{502}));  // the host's 999 is gone
  // The statement text ends every line with CRLF, the last one included.
  std::string esperado;
  for (const std::string& l : certificados::LinhasRelatorioTressalNorte()) esperado += l + "\r\n";
  EXPECT_EQ(form_->Q_Relatorio->SQL().Text(), esperado);
  EXPECT_TRUE(form_->Q_Relatorio->Active());
  EXPECT_TRUE(form_->Q_Relatorio->Eof());
  EXPECT_EQ(Linha(1, 24).substr(21, 4), "1002");
}

TEST_F(TressalNorteTest, ThirteenProductsOfOneInvoiceContinueOnASecondPage) {
  std::vector<ItemNota> itens;
  for (int i = 1; i <= 13; ++i) {
    // Codes 21 to 33 stay clear of products 11 to 14 from SetUp.
    Produto(20 + i, "ITEM " + std::to_string(i));
    itens.push_back({20 + i, 1, static_cast<double>(i)});
  }
  Nota(1001, 501, 1, itens);
  Seleciona({501});
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 2u);
  EXPECT_EQ(Linha(1, 22).substr(123), "CONTINUA...");
  EXPECT_EQ(Linha(1, 24).substr(21, 4), "1001");
  // Rows 11 to 22 hold 12 products, so this total is 1 + ... + 12 = 78 and leaves out the
  // thirteenth.
  EXPECT_EQ(Linha(1, 24).substr(75, 15), "         78,000");
  EXPECT_EQ(Linha(2, 11).substr(8, 7), "ITEM 13");
  EXPECT_EQ(Linha(2, 12).substr(8), kEstrelas);
  EXPECT_EQ(Linha(2, 24).substr(21, 4), "1001");
}

TEST_F(TressalNorteTest, NoSelectionPrintsTheFooterAlone) {
  Nota(1001, 501, 1, {{11, 5, 100}});
  form_->Memo1->SetText("OBSERVACAO");
  // With no order selected the report has no row to read: fields taken from it stay blank, while
  // those from the edits and the company still print. The observation moves up to row 11 with no
  // row of stars before it.
  Imprime();
  EXPECT_TRUE(Chave0().empty());
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 1u);
  PaginaEsperada p(50);
  p.Em(11, 9, "OBSERVACAO");
  p.Em(24, 52, "S1").Em(24, 76, "          0,000").Em(24, 96, "      0,00").Em(24, 116, "-18 GRAUS");
  p.Em(28, 86, "FRIGORIFICO BOLVANE LTDA");
  p.Em(30, 30, "14:35:00");
  p.Em(31, 61, "03");
  p.Em(34, 76, "05").Em(34, 86, "Marco").Em(34, 126, "26");
  EXPECT_EQ(Pagina2(1), p.Linhas());
}

}  // namespace
}  // namespace certs_test
