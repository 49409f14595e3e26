// Norvika guide: the orders chosen in the grid go to key 0, its own statement, one guide per
// invoice, the memo's observation in slices of 126 after the last invoice.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "notas_fixture.h"
#include "platform/db/query.h"
#include "printing/guides/guides.h"

namespace certs_test {
namespace {

// Filler of n pairs of blank and X, 2 * n characters.
std::string Pares(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " X";
  return s;
}

class GuiaNorvikaTest : public NotasTest {
 protected:
  void SetUp() override {
    NotasTest::SetUp();
    Produto(11, "COSTELA");
    Produto(12, "FIGADO");
    Produto(13, "LINGUA");
    Produto(14, "RABO");
    // This reaches only the products that exist now. Those a test adds later keep what Produto
    // gives them.
    Exec("UPDATE ORVAN_VEN.PRODUTO SET SIF = 4455");
    // Composition of product 12: its own description, quantity factor 2 and 50 percent of the
    // weight.
    Exec("INSERT INTO ORVAN_VEN.COMPOSICAO_CERTIFICADO (ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, "
         "DESCRICAO, QUANTIDADE, PERCENTUAL) VALUES (1, 12, 'FIGADO BOVINO CONGELADO', 2, 50)");
  }
  void Imprime() { ImprimeGuiaTransitoNorvika(&form_); }
  int Paginas() const { return static_cast<int>(form_->RDprint2->Paginas().size()); }
  // Looks up a print call by row and exact text; 0 stands for not found. Pages count from 1 and
  // the page must exist.
  int ColunaDe(int pagina, int linha, const std::string& texto) const {
    for (const PrintCall& c : form_->RDprint2->Paginas()[static_cast<size_t>(pagina - 1)].Calls()) {
      if (c.row == linha && c.text == texto) return c.column;
    }
    return 0;
  }
};

// Three invoices from two orders give three pages, so paging follows the invoice and not the
// order. Each footer shows its own invoice number and totals.
TEST_F(GuiaNorvikaTest, OneGuidePerInvoiceEachWithItsNumberAndSums) {
  Nota(1001, 501, 1, {{11, 5, 100}, {12, 2, 30.5}, {13, 1, 2.25}});
  Nota(1002, 501, 1, {{11, 1, 10}, {13, 3, 20}, {14, 1, 1}});
  Nota(1003, 502, 2, {{11, 2, 40}, {14, 4, 8}});
  Seleciona({502, 501});
  Imprime();

  EXPECT_EQ(Chave0(), (std::vector<int64_t>{501, 502}));
  ASSERT_EQ(Paginas(), 3);
  PaginaEsperada p(50);
  p.Em(12, 5, "COSTELA").Em(12, 76, "        100,000").Em(12, 96, "     5,00").Em(12, 115, "CAIXAS");
  // The composition renames the liver, doubles its quantity and halves its weight.
  p.Em(13, 5, "FIGADO BOVINO CONGELADO").Em(13, 76, "         15,250").Em(13, 96, "     4,00")
      .Em(13, 115, "CAIXAS");
  p.Em(14, 5, "LINGUA").Em(14, 76, "          2,250").Em(14, 96, "     1,00").Em(14, 115, "CAIXAS");
  // The totals use the values after the composition: 100 + 15.25 + 2.25 = 117.5 for the weight and
  // 5 + 4 + 1 = 10 for the volumes.
  p.Em(27, 18, "1001").Em(27, 58, "S1").Em(27, 76, "        117,500").Em(27, 96, "    10,00")
      .Em(27, 122, "-18 GRAUS");
  p.Em(29, 28, "CAMPO VERDE - MT").Em(29, 84, "FRIGORIFICO BOLVANE LTDA");
  p.Em(31, 28, "CARIMBO OFICIAL").Em(31, 84, "CLIENTE UM LTDA");
  p.Em(32, 35, "ORIGEM 1").Em(32, 86, "FRIGORIFICO BOLVANE LTDA");
  p.Em(34, 33, "CAMINHAO BAU - VOLVO FH PLACA: ABC1D23").Em(34, 84, "CUIABA - MT");
  p.Em(35, 35, "14:35:00").Em(35, 84, "LACRE 77 / S.I.F 4455");  // the product's SIF
  p.Em(37, 74, "03");
  p.Em(39, 98, "05").Em(39, 110, "Marco").Em(39, 128, "2026");
  ComparaPagina(Pagina2(1), p.Linhas());

  EXPECT_EQ(Linha(2, 14).substr(4, 4), "RABO");
  EXPECT_EQ(Linha(2, 15), "");  // no closing row before the last guide
  EXPECT_EQ(Linha(2, 27).substr(17, 4), "1002");
  EXPECT_EQ(Linha(2, 27).substr(75, 15), "         31,000");
  // The closing row appears only on the last guide: two items in rows 12 and 13, then the
  // asterisks in row 14.
  EXPECT_EQ(Linha(3, 14).substr(4), std::string(74, '*'));
  EXPECT_EQ(Linha(3, 15), "");  // empty memo: no observation
  EXPECT_EQ(Linha(3, 27).substr(17, 4), "1003");
  EXPECT_EQ(Linha(3, 27).substr(75, 15), "         48,000");
  // Every guide carries the first row's consignee; the destination is the current row's.
  EXPECT_EQ(Linha(3, 31).substr(83), "CLIENTE UM LTDA");
  EXPECT_EQ(Linha(3, 34).substr(83), "GOIANIA - GO");
  EXPECT_EQ(form_->Memo1->Text(), "");
}

TEST_F(GuiaNorvikaTest, AFullInvoiceEndsWithOneFooterAndTheSixteenthRowBreaksThePage) {
  std::vector<ItemNota> itens;
  for (int i = 0; i < 16; ++i) {
    Produto(20 + i, "PRODUTO " + std::to_string(20 + i));
    itens.push_back({20 + i, 1, 1});
  }
  // The end iterator is exclusive, so this invoice gets products 20 to 34, which fill rows 12 to
  // 26 exactly. Product 35 is left for the next invoice.
  Nota(1001, 501, 1, std::vector<ItemNota>(itens.begin(), itens.begin() + 15));
  Nota(1002, 502, 2, {itens[15]});
  Nota(1003, 502, 2, itens);
  Seleciona({501, 502});
  Imprime();
  // One page each for the first two invoices and two for the third, whose 16 items exceed the 15
  // body rows.
  ASSERT_EQ(Paginas(), 4);
  EXPECT_EQ(Linha(1, 27).substr(17, 4), "1001");
  EXPECT_EQ(Linha(1, 27).substr(75, 15), "         15,000");
  EXPECT_EQ(Linha(2, 27).substr(17, 4), "1002");
  EXPECT_EQ(Linha(2, 12).substr(4, 10), "PRODUTO 35");
  // The third invoice's 16 rows: 15 on its first page, closed with its own number.
  EXPECT_EQ(Linha(3, 27).substr(17, 4), "1003");
  EXPECT_EQ(Linha(3, 27).substr(75, 15), "         15,000");
  EXPECT_EQ(Linha(4, 12).substr(4, 10), "PRODUTO 35");
  EXPECT_EQ(Linha(4, 13).substr(4), std::string(74, '*'));
  // Both pages hold 15 items and one footer. If either footer were printed twice, the numbers of
  // calls would differ.
  EXPECT_EQ(form_->RDprint2->Paginas()[0].Calls().size(), form_->RDprint2->Paginas()[2].Calls().size());
}

TEST_F(GuiaNorvikaTest, ObservationInTenRowsAcrossAPageEnd) {
  std::vector<ItemNota> itens;
  for (int i = 0; i < 10; ++i) {
    Produto(20 + i, "PRODUTO " + std::to_string(20 + i));
    itens.push_back({20 + i, 1, 1});
  }
  Nota(1001, 501, 1, itens);
  Seleciona({501});
  // The memo wraps at 100 columns, yet the slices below are still 126 characters long: the cut
  // follows the text and not the wrapped lines.
  form_->Memo1->SetWrapColumns(100);
  form_->Memo1->SetText("  texto da obs\r\n");
  Imprime();

  // Rows 12-21, closing row 22, observation rows 23-26; the rest on a new page from row 12.
  ASSERT_EQ(Paginas(), 2);
  const std::string texto = "texto da obs" + Pares(2016);
  // The text's 12 characters and 57 pairs fill the first slice, so each later one starts with the
  // blank of a pair. Trim removes it, as ColunaDe needs the exact printed text.
  auto fatia = [&](int i) { return Trim(texto.substr(static_cast<size_t>(126 * i), 126)); };
  EXPECT_EQ(Linha(1, 22).substr(4), std::string(74, '*'));
  EXPECT_EQ(ColunaDe(1, 23, "OBS:"), 5);
  EXPECT_EQ(ColunaDe(1, 23, fatia(0)), 9);
  EXPECT_EQ(ColunaDe(1, 24, "OBS:"), 0);
  // Rows 23 to 26 take slices 0 to 3, and the body ends at row 26. Slice 4 opens page 2, where the
  // label is printed again.
  EXPECT_EQ(ColunaDe(1, 26, fatia(3)), 9);
  EXPECT_EQ(ColunaDe(2, 12, "OBS:"), 5);
  EXPECT_EQ(ColunaDe(2, 12, fatia(4)), 9);
  for (int row = 13; row <= 26; ++row) EXPECT_EQ(Linha(2, row), "") << row;  // rows 6-10: nothing
  // The exact count also rules out print calls with blank text, which the row checks above could
  // not see.
  EXPECT_EQ(form_->RDprint2->Paginas()[1].Calls().size(), 2u + 19u);  // label, slice, footer
  EXPECT_EQ(form_->Memo1->Lines().Count(), 10);
  EXPECT_EQ(Linha(2, 27).substr(75, 15), "          0,000");
}

// With company 1 renamed, row 29 must show the name of company 3 and row 32 a shipper that no
// table row in this test supplies.
TEST_F(GuiaNorvikaTest, PlaceRuleNamesCompanyThreeAndTheFixedShipper) {
  Exec("UPDATE ORVAN_FIS.EMPRESA SET RAZAO_SOCIAL = 'PRADOMAR' WHERE CODIGO_EMPRESA = 1");
  Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) "
       "VALUES (3, 'PRADOMAR CARNES SA', 'PRADOMAR', 'MT', 9)");
  Nota(1001, 501, 1, {{11, 5, 100}});
  Seleciona({501});
  Imprime();
  EXPECT_EQ(Linha(1, 29).substr(83), "PRADOMAR CARNES SA");
  EXPECT_EQ(Linha(1, 32).substr(85), "FRIGORIFICO TRESSAL LTDA");
}

// The invoice exists, so the empty page comes from the empty key list and not from missing data.
// One page with its footer is still printed, and the report query stays open.
TEST_F(GuiaNorvikaTest, NoOrderSelectedEmptiesTheKeyListAndPrintsAnEmptyGuide) {
  Nota(1001, 501, 1, {{11, 5, 100}});
  Imprime();
  EXPECT_TRUE(Chave0().empty());
  ASSERT_EQ(Paginas(), 1);
  for (int row = 12; row <= 26; ++row) EXPECT_EQ(Linha(1, row), "") << row;
  EXPECT_EQ(Linha(1, 27).substr(75, 15), "          0,000");
  EXPECT_TRUE(form_->Q_Relatorio->Active());
}

}  // namespace
}  // namespace certs_test
