// Quintor, Quintor Loreda and Durmel guides: the Quintor family routine with each guide's page
// models, footers, plates, year column and (Durmel) printer page and column offset.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "guides_fixture.h"
#include "platform/core/exceptions.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guides.h"

namespace guides_test {
namespace {

using certs_test::ComparaPagina;
using certs_test::TextoEm;
// Qualified because plain Linha names the report row struct in this namespace.
inline std::string LinhaDe(const std::vector<std::string>& p, int n) { return certs_test::Linha(p, n); }

// Filler for unused product rows, as wide as one observation slice in the Quintor and Loreda
// guides; Durmel uses 131.
const std::string kX120(120, 'x');

class QuintorGuiasTest : public GuiaTest {
 protected:
  // The base SetUp must run first, since the form comes from it. The time typed here, 14:35,
  // differs from the row's HORA_LACRE of 06:45, so the page shows which source was read.
  void SetUp() override {
    GuiaTest::SetUp();
    form_->RDprint1->SetTamanhoQteColunas(160);  // the host widens the page for the year
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    form_->NumeroDocumento = 4321;
  }
  int Paginas() const { return Paginas1(); }
  static std::vector<Linha> ComObservacao(std::vector<Linha> linhas, const std::string& obs) {
    for (Linha& l : linhas) l.observacao = obs;
    return linhas;
  }
  // Column where `texto` starts on row `linha` of page `pagina`, 0 when it is not there.
  int ColunaDe(int pagina, int linha, const std::string& texto) const {
    for (const PrintCall& c : form_->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Calls()) {
      if (c.row == linha && c.text == texto) return c.column;
    }
    return 0;
  }
};

// The edible model has 18 product rows, 17 to 34: one record and 17 fillers here, with the totals
// on row 36. With a single record the totals repeat its weight and quantity.
TEST_F(QuintorGuiasTest, QuintorEdibleModelOneRecordFullPage) {
  ComProdutos(1);
  Relatorio({Produto("ALCATRA", 1234.5, 12, "CAIXAS")});
  ImprimeGuiaTransitoQuintor(&form_);

  PaginaEsperada p(51);
  p.Em(17, 8, "ALCATRA").Em(17, 80, "      1.234,500").Em(17, 103, "     12,00").Em(17, 122, "CAIXAS");
  for (int row = 18; row <= 34; ++row) p.Em(row, 8, kX120);
  p.Em(36, 30, "1001 a 1003").Em(36, 60, "S1").Em(36, 80, "      1.234,500").Em(36, 103, "     12,00")
      .Em(36, 122, "-18 GRAUS");
  p.Em(38, 37, "PONTO - MT").Em(38, 107, "REMETENTE SA");
  p.Em(40, 37, "MARCA X").Em(40, 107, "CONSIG A");
  p.Em(42, 49, "ORIGEM 9").Em(42, 107, "EMBARCADOR SA");
  p.Em(44, 37, "ROD: ABC1D23/REB4E56").Em(44, 107, "DEST A - MT");
  p.Em(47, 49, "14:35:00").Em(47, 107, "LACRE 77");
  p.Em(49, 104, "03");
  // City and date do not come from the report row, which holds CIDADE REL - MT and 14/02/2026. The
  // city is padded on the left to 30 characters.
  p.Em(51, 64, "              CAMPO VERDE - MT").Em(51, 101, "05").Em(51, 115, "Marco").Em(51, 150, "2026");
  ASSERT_EQ(Paginas(), 1);
  ComparaPagina(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
}

// This model has 17 product rows, 17 to 33, and totals on row 35. Seventeen records need no filler
// and no second page; the eighteenth starts a new page and 16 fillers follow it.
TEST_F(QuintorGuiasTest, QuintorOtherModelSeventeenRecordsFillExactlyOnePage) {
  ComProdutos(0);
  Relatorio(Itens(17));
  ImprimeGuiaTransitoQuintor(&form_);
  ASSERT_EQ(Paginas(), 1);
  const auto p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 33, 8), "ITEM 17");
  EXPECT_EQ(LinhaDe(p, 34), "");
  EXPECT_EQ(LinhaDe(p, 35).substr(79, 15), "     15.300,000");  // 100 * (1 + ... + 17)
  EXPECT_EQ(LinhaDe(p, 35).substr(102, 10), "    153,00");
  EXPECT_EQ(ColunaDe(1, 44, "ROD: ABC1D23/REB4E56"), 36);
  EXPECT_EQ(TextoEm(p, 50, 78), "CAMPO VERDE - MT");

  Relatorio(Itens(18));
  // Closing and opening the printer again makes the page count and Pagina(n) below refer to the
  // second print alone.
  form_->RDprint1->Fechar();
  form_->RDprint1->Abrir();
  ImprimeGuiaTransitoQuintor(&form_);
  ASSERT_EQ(Paginas(), 2);
  const auto p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 17, 8), "ITEM 18");
  for (int row = 18; row <= 33; ++row) EXPECT_EQ(TextoEm(p2, row, 8), kX120) << row;
  // Totals are per page: the second page holds only record 18, so it shows 100 * 18 and not the
  // sum of all 18 records.
  EXPECT_EQ(LinhaDe(p2, 35).substr(79, 15), "      1.800,000");
  EXPECT_EQ(TextoEm(Pagina(1), 35, 30), "NF 18");  // the record about to be printed
}

// The text is cut into slices of 120, so 120 + 120 + 10 takes three lines at the bottom of the 17
// rows. One record, 13 fillers (rows 18 to 30) and three slices (31 to 33) fill the page exactly.
TEST_F(QuintorGuiasTest, QuintorObservationOf250CharactersReservesThreeLines) {
  ComProdutos(0);
  const std::string obs = std::string(120, 'A') + std::string(120, 'B') + std::string(10, 'C');
  Relatorio(ComObservacao(Itens(1), obs));
  ImprimeGuiaTransitoQuintor(&form_);
  const auto p = Pagina(1);
  for (int row = 18; row <= 30; ++row) EXPECT_EQ(TextoEm(p, row, 8), kX120) << row;
  EXPECT_EQ(TextoEm(p, 31, 8), std::string(120, 'A'));
  EXPECT_EQ(TextoEm(p, 32, 8), std::string(120, 'B'));
  EXPECT_EQ(TextoEm(p, 33, 8), std::string(10, 'C'));
  EXPECT_EQ(Paginas(), 1);
}

// Nineteen records put 18 on page 1 and one on page 2, which gives one page-break footer and one
// final footer. The shift to 148 goes with ImprimeDados(1): the one-record test does not call it
// and finds the final year at 150.
TEST_F(QuintorGuiasTest, QuintorYearMovesOnlyInTheFinalFooterOfTheEdibleModel) {
  ComProdutos(1);
  ImprimeDados(1);
  Relatorio(Itens(19));
  ImprimeGuiaTransitoQuintor(&form_);
  ASSERT_EQ(Paginas(), 2);
  EXPECT_EQ(ColunaDe(1, 51, "2026"), 150);
  EXPECT_EQ(ColunaDe(2, 51, "2026"), 148);
  EXPECT_EQ(TextoEm(Pagina(1), 34, 8), "ITEM 18");
}

TEST_F(QuintorGuiasTest, EveryPrintedLineMarksItsLots) {
  ComProdutos(1);
  std::vector<Linha> linhas = Itens(2);
  linhas[1].pedido = 502;  // the last record's lots are marked too
  Relatorio(linhas);
  form_->AdrockRadioGroup1->SetItemIndex(0);
  ImprimeGuiaTransitoQuintor(&form_);
  EXPECT_EQ(Marca(801), "G4321");
  EXPECT_EQ(Marca(803), "G4321");
  EXPECT_EQ(Marca(802), "");  // another plant's SIF

  // Index 2 marks with C where index 0 gave G, and the new mark replaces the old one on the same
  // lots: G4321 becomes C77.
  form_->AdrockRadioGroup1->SetItemIndex(2);
  form_->NumeroDocumento = 77;
  Relatorio(linhas);  // the host reopens the report for each print
  ImprimeGuiaTransitoQuintorLoreda(&form_);
  EXPECT_EQ(Marca(801), "C77");
  EXPECT_EQ(Marca(803), "C77");
}

// The report has a row, so the refusal comes from the missing ComProdutos call and not from an
// empty report. It happens before anything is printed or a lot is marked.
TEST_F(QuintorGuiasTest, FamilyGuidesRefuseOrdersWithoutProducts) {
  Relatorio(Itens(1));
  // Durmel has to stay last: the page settings checked below are those it leaves, with 136 columns
  // replacing the 160 from SetUp.
  for (auto* rotina : {&ImprimeGuiaTransitoQuintor, &ImprimeGuiaTransitoQuintorLoreda,
                       &ImprimeGuiaTransitoDurmel}) {
    EXPECT_THROW(rotina(&form_), EAbort);
  }
  ASSERT_EQ(Mensagens().size(), 3u);
  for (const auto& m : Mensagens()) EXPECT_EQ(m.Text, "Não há produtos para imprimir!");
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  EXPECT_EQ(Marca(801), "");
  // Durmel's page is set before the check.
  EXPECT_EQ(form_->RDprint1->TamanhoQteLinhas(), 48);
  EXPECT_EQ(form_->RDprint1->TamanhoQteColunas(), 136);
  EXPECT_EQ(form_->RDprint1->TamanhoQteLPP(), TTamanhoQteLPP::Oito);
  EXPECT_EQ(form_->RDprint1->FonteTamanhoPadrao(), TFonteTamanhoPadrao::S17cpp);
}

// Loreda has 12 product rows, 17 to 28, with the totals directly below on row 29, so one record
// leaves 11 fillers.
TEST_F(QuintorGuiasTest, LoredaOneRecordFullPage) {
  ComProdutos(0);
  Relatorio({Produto("ALCATRA", 1234.5, 12, "CAIXAS")});
  form_->edGrau1->SetText("-1");
  ImprimeGuiaTransitoQuintorLoreda(&form_);

  PaginaEsperada p(47);
  p.Em(17, 8, "ALCATRA").Em(17, 85, "      1.234,500").Em(17, 106, "     12,00").Em(17, 130, "CAIXAS");
  for (int row = 18; row <= 28; ++row) p.Em(row, 8, kX120);
  p.Em(29, 30, "1001 a 1003").Em(29, 60, "S1").Em(29, 85, "      1.234,500").Em(29, 106, "     12,00")
      .Em(29, 132, "-1 GRAUS");
  p.Em(33, 37, "PONTO - MT").Em(33, 107, "REMETENTE SA");
  p.Em(35, 37, "MARCA X").Em(35, 107, "CONSIG A");
  p.Em(37, 40, "ORIGEM 9").Em(37, 107, "EMBARCADOR SA");
  p.Em(39, 37, "ROD: ABC1D23").Em(39, 107, "DEST A - MT");  // vehicle plate alone
  p.Em(41, 49, "14:35:00").Em(41, 107, "LACRE 77");
  p.Em(43, 85, "03");
  p.Em(47, 64, "              CAMPO VERDE - MT").Em(47, 101, "05").Em(47, 117, "Marco").Em(47, 150, "2026");
  ASSERT_EQ(Paginas(), 1);
  ComparaPagina(Pagina(1), p.Linhas());
}

// With 12 rows per page, the 129 characters make slices of 120 and 9. Page 1 takes 10 records and
// both slices, page 2 takes records 11 to 22 and has no room left for the text, so page 3 prints
// 10 fillers and the two slices.
TEST_F(QuintorGuiasTest, LoredaTransportColumnByPlaceOfTheFooter) {
  // 22 records, 2 reserved lines: page 1 breaks in the record loop, page 2 in the closing loop.
  const std::string obs = std::string(125, 'O') + " FIM";
  for (int comestivel : {0, 1}) {
    SCOPED_TRACE(comestivel);
    Exec("DELETE FROM ORVAN_VEN.ITEM_SAIDA_PRODUTO");
    Exec("DELETE FROM ORVAN_MAT.NOTA_SAIDA");
    ComProdutos(comestivel);
    Relatorio(ComObservacao(Itens(22), obs));
    form_->RDprint1->Fechar();
    form_->RDprint1->Abrir();
    ImprimeGuiaTransitoQuintorLoreda(&form_);
    ASSERT_EQ(Paginas(), 3);
    EXPECT_EQ(TextoEm(Pagina(1), 27, 8), std::string(120, 'O'));
    EXPECT_EQ(TextoEm(Pagina(2), 28, 8), "ITEM 22");
    EXPECT_EQ(TextoEm(Pagina(3), 26, 8), kX120);
    EXPECT_EQ(TextoEm(Pagina(3), 28, 8), "OOOOO FIM");
    // Footers printed outside the closing loop follow the product kind, 34 or 37; the one inside
    // it, on page 2, uses 34 for both.
    const int fora = comestivel ? 34 : 37;
    EXPECT_EQ(ColunaDe(1, 39, "ROD: ABC1D23"), fora);
    EXPECT_EQ(ColunaDe(2, 39, "ROD: ABC1D23"), 34);
    EXPECT_EQ(ColunaDe(3, 39, "ROD: ABC1D23"), fora);
  }
}

// Product rows start at column 1 where the other two guides use 8, and there are 14 of them, 17 to
// 30, so one record leaves 13 fillers.
TEST_F(QuintorGuiasTest, DurmelOneRecordWithTheOffsetAndTheReportDate) {
  ComProdutos(1);
  Relatorio({Produto("ALCATRA", 1234.5, 12, "CAIXAS")});
  ImprimeGuiaTransitoDurmel(&form_);

  const std::string x131(131, 'x');
  PaginaEsperada p(49);
  p.Em(17, 1, "ALCATRA").Em(17, 68, "      1.234,500").Em(17, 86, "     12,00").Em(17, 108, "CAIXAS");
  for (int row = 18; row <= 30; ++row) p.Em(row, 1, x131);
  p.Em(33, 18, "1001 a 1003").Em(33, 41, "S1").Em(33, 68, "      1.234,500").Em(33, 86, "     12,00")
      .Em(33, 115, "-18 GRAUS");
  p.Em(36, 22, "PONTO - MT").Em(36, 83, "REMETENTE SA");
  p.Em(38, 22, "MARCA X").Em(38, 83, "CONSIG A");
  p.Em(40, 32, "ORIGEM 9").Em(40, 83, "EMBARCADOR SA");
  p.Em(42, 25, "ROD: ABC1D23/REB4E56").Em(42, 83, "DEST A - MT");
  p.Em(44, 42, "14:35:00").Em(44, 83, "LACRE 77");
  p.Em(46, 81, "03");
  // No typed date: the invoice's emission date of the first row.
  p.Em(49, 33, "              CAMPO VERDE - MT").Em(49, 73, "14").Em(49, 83, "Fevereiro").Em(49, 123, "2026");
  ASSERT_EQ(Paginas(), 1);
  ComparaPagina(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
  EXPECT_EQ(form_->RDprint1->TamanhoQteColunas(), 136);
}

// The 132 characters make two slices, so 12 records and 2 lines use up the 14 rows with no filler.
// Without an observation all 14 rows go to records and the fifteenth starts page 2.
TEST_F(QuintorGuiasTest, DurmelBudgetCountsLinesOf131) {
  ComProdutos(0);
  const std::string obs = std::string(131, 'A') + "B";
  Relatorio(ComObservacao(Itens(14 - 2), obs));
  // A typed date wins over the row's DATA_EMISSAO: 09 Julho is printed, not 14 Fevereiro.
  form_->edit_data_emissao->SetDate(EncodeDate(2026, 7, 9));
  ImprimeGuiaTransitoDurmel(&form_);
  ASSERT_EQ(Paginas(), 1);
  const auto p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 28, 1), "ITEM 12");
  EXPECT_EQ(TextoEm(p, 29, 1), std::string(131, 'A'));  // right under the last record, once
  EXPECT_EQ(TextoEm(p, 30, 1), "B");
  EXPECT_EQ(TextoEm(p, 49, 73), "09");
  EXPECT_EQ(TextoEm(p, 49, 83), "Julho");

  Relatorio(Itens(15));
  form_->RDprint1->Fechar();
  form_->RDprint1->Abrir();
  ImprimeGuiaTransitoDurmel(&form_);
  ASSERT_EQ(Paginas(), 2);
  EXPECT_EQ(TextoEm(Pagina(1), 30, 1), "ITEM 14");
  EXPECT_EQ(TextoEm(Pagina(2), 17, 1), "ITEM 15");
}

}  // namespace
}  // namespace guides_test
