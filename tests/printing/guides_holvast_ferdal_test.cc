// Holvast, Ferdal and Ferdal Para guides (RDprint2, footers of their own): pages written from
// the editions' position tables.
#include <gtest/gtest.h>

#include "guides_fixture.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guides.h"

namespace guides_test {
namespace {

// Prints the Holvast, Ferdal and Ferdal Para guides and compares what RDprint2 recorded with pages
// built by hand. Relatorio loads the report rows, the form's edits are set next, and one
// ImprimeGuia call then prints the guide. Em counts rows and columns from 1, so a check such as
// p1[24 - 1].substr(69, 29) reads row 24 from column 70. The cases turn on where the body ends,
// what the footer of a broken page reads, and which edits win over the report.
const std::string k74(74, '*');

class Rdprint2GuiaTest : public GuiaTest {
 protected:
  void SetUp() override {
    GuiaTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetText("03");
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    // The billing date of 20 January differs from the report's issue date, 14 February, and from
    // the 5 March used as today, so the date in a footer tells which source it came from.
    Exec("UPDATE ORVAN_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('20/01/2026', 'DD/MM/YYYY')");
  }
  // The rows differ in consignee and destination, which shows what a footer reads: the pages below
  // print CONSIG A from the first row and DEST B - GO from the second.
  static std::vector<Linha> DuasLinhas() {
    Linha a = Produto("PRODUTO UM", 1234.5, 12, "CAIXAS");
    a.observacao = "OBS PEDIDO";
    Linha b = Produto("PRODUTO DOIS", 20, 3.5, "FARDOS");
    b.consignatario = "CONSIG B";
    b.destino = "DEST B - GO";
    return {a, b};
  }
};

TEST_F(Rdprint2GuiaTest, HolvastPrintsBodyClosingRowObservationAndFooter) {
  Relatorio(DuasLinhas());
  const std::string memo = std::string(100, 'A') + "\r\nLINHA DOIS";
  form_->Memo1->SetText(memo);
  ImprimeGuiaTransitoHolvast(&form_);

  PaginaEsperada p(50);
  // Holvast's body starts at row 14. Weight and quantity add up to the totals on row 24: 1.234,5 +
  // 20 = 1.254,5 and 12 + 3,5 = 15,5.
  p.Em(14, 6, "PRODUTO UM").Em(14, 70, "      1.234,500").Em(14, 90, "    12,00").Em(14, 110, "CAIXAS");
  p.Em(15, 6, "PRODUTO DOIS").Em(15, 70, "         20,000").Em(15, 90, "     3,50").Em(15, 110, "FARDOS");
  p.Em(16, 6, k74);
  // A memo line is cut to 72 characters; the order's observation extends the memo.
  p.Em(17, 6, "OBS:").Em(17, 12, " " + std::string(72, 'A'));
  p.Em(18, 12, " LINHA DOIS OBS PEDIDO");
  p.Em(24, 25, "1001 a 1003").Em(24, 52, "S1").Em(24, 70, "      1.254,500").Em(24, 90, "    15,50")
      .Em(24, 110, "Temp.: -18 GRAUS");
  p.Em(27, 31, "PONTO - MT").Em(27, 90, "REMETENTE SA");
  p.Em(28, 25, "HOLVAST - S.I.F.: 2841").Em(28, 90, "CONSIG A");
  p.Em(29, 35, "ORIGEM 9").Em(29, 90, "EMBARCADOR SA");
  p.Em(30, 50, "ABC1D23").Em(30, 90, "DEST B - GO");
  p.Em(31, 39, "14:35:00").Em(31, 90, "LACRE 77 / S.I.F 1234");
  p.Em(32, 80, "03");
  // The company's billing date.
  p.Em(35, 33, "              CAMPO VERDE - MT").Em(35, 88, "20").Em(35, 99, "Janeiro").Em(35, 126, "26");

  ASSERT_EQ(Paginas2(), 1);
  EXPECT_EQ(Pagina2(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint2->Erros().empty());
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  EXPECT_EQ(form_->RDprint2->FonteTamanhoPadrao(), TFonteTamanhoPadrao::S17cpp);
  // The order's observation is added for printing alone; the form's memo must come back as it was
  // typed.
  EXPECT_EQ(form_->Memo1->Text(), memo);
  // No working field is written, no lot is marked.
  EXPECT_EQ(form_->UltimoConsignatario, "");
  EXPECT_EQ(Marca(801), "");
  // Style 16 goes with the asterisk row and the date row. The asterisks stand on row 16 because
  // this report has two items after row 14; another item count would move them.
  for (const PrintCall& c : form_->RDprint2->Chamadas()) {
    EXPECT_EQ(c.style, c.row == 35 || c.row == 16 ? 16 : 64) << c.row << "," << c.column;
  }
}

// Rows 14 to 23 hold ten items, so the eleventh forces the break. Item i has quantity i and weight
// 100 times i: page one sums to 55 and 5.500, while page two shows 11 and 1.100, so the totals
// restart at the break.
TEST_F(Rdprint2GuiaTest, HolvastBreaksAfterTenRowsWithTheNextRowsValues) {
  Relatorio(Itens(11));
  ImprimeGuiaTransitoHolvast(&form_);
  ASSERT_EQ(Paginas2(), 2);

  const auto p1 = Pagina2(1);
  EXPECT_EQ(p1[23 - 1].substr(5), "ITEM 10" + std::string(57, ' ') + "      1.000,000" +
                                      std::string(5, ' ') + "    10,00" + std::string(11, ' ') + "CAIXAS");
  // The break's footer reads the first row of the next page; totals are the page's.
  EXPECT_EQ(p1[24 - 1].substr(24, 5), "NF 11");
  EXPECT_EQ(p1[24 - 1].substr(69, 29), "      5.500,000         55,00");
  EXPECT_EQ(p1[30 - 1].substr(89), "DEST 11");

  PaginaEsperada p(50);
  p.Em(14, 6, "ITEM 11").Em(14, 70, "      1.100,000").Em(14, 90, "    11,00").Em(14, 110, "CAIXAS");
  p.Em(15, 6, k74);
  p.Em(24, 25, "NF 11").Em(24, 52, "S1").Em(24, 70, "      1.100,000").Em(24, 90, "    11,00")
      .Em(24, 110, "Temp.: -18 GRAUS");
  p.Em(27, 31, "PONTO - MT").Em(27, 90, "REMETENTE SA");
  p.Em(28, 25, "HOLVAST - S.I.F.: 2841").Em(28, 90, "CONSIG A");
  p.Em(29, 35, "ORIGEM 9").Em(29, 90, "EMBARCADOR SA");
  p.Em(30, 50, "ABC1D23").Em(30, 90, "DEST 11");
  p.Em(31, 39, "14:35:00").Em(31, 90, "LACRE 77 / S.I.F 1234");
  p.Em(32, 80, "03");
  p.Em(35, 33, "              CAMPO VERDE - MT").Em(35, 88, "20").Em(35, 99, "Janeiro").Em(35, 126, "26");
  EXPECT_EQ(Pagina2(2), p.Linhas());
}

TEST_F(Rdprint2GuiaTest, HolvastFallsBackToTodayWhenTheBillingDateFails) {
  Relatorio(DuasLinhas());
  // SetUp updates this table, so it can be dropped only after the fixture is ready. The date
  // lookup then fails during printing, and the guide must still finish the page, with 05 Marco
  // instead of 20 Janeiro.
  Exec("DROP TABLE ORVAN_VEN.PARAMETROS");
  ImprimeGuiaTransitoHolvast(&form_);
  const auto p = Pagina2(1);
  EXPECT_EQ(p[35 - 1].substr(87), "05" + std::string(9, ' ') + "Marco" + std::string(22, ' ') + "26");
}

TEST_F(Rdprint2GuiaTest, HolvastTransferEditsOnlyWhenFilledAndAFullLastPageHasNoClosingRow) {
  // Ten items end on row 23, the last body row, which leaves no place for the asterisks.
  Relatorio(Itens(10));
  form_->CheckBox2->SetChecked(true);
  form_->edtRemetente->SetText("");  // ticked but empty: the report's sender
  form_->edtMarca->SetText("MARCA T");
  form_->edtPontoEmbarque->SetText("PONTO TRANSFERIDO LONGO DEMAIS");
  form_->AdrockDateTimeEdit3->SetTime(0);
  ImprimeGuiaTransitoHolvast(&form_);

  ASSERT_EQ(Paginas2(), 1);
  const auto p = Pagina2(1);
  EXPECT_EQ(p[23 - 1].substr(0, 12), "     ITEM 10");
  EXPECT_EQ(p[24 - 1].substr(24, 5), "NF 10");
  // The boarding point is cut to 21 characters. With 30 blanks before it and 38 after, the sender
  // still starts at column 90.
  EXPECT_EQ(p[27 - 1], std::string(30, ' ') + "PONTO TRANSFERIDO LON" + std::string(38, ' ') + "REMETENTE SA");
  EXPECT_EQ(p[28 - 1], std::string(24, ' ') + "MARCA T" + std::string(58, ' ') + "CONSIG A");
  // A time of zero is left out rather than printed as 00:00:00.
  EXPECT_EQ(p[31 - 1], std::string(89, ' ') + "LACRE 77 / S.I.F 1234");
  for (const PrintCall& c : form_->RDprint2->Chamadas()) EXPECT_NE(c.text, k74);
}

TEST_F(Rdprint2GuiaTest, FerdalPrintsRegistrationsJustifiedLinesAndTheBoardingPointDate) {
  Relatorio(DuasLinhas());
  form_->edit_remetente->SetText("  REM DIGITADO ");  // taken as typed
  form_->Memo1->SetText("A B\r\nSEMESPACO\r\n" + std::string(80, 'Z'));
  ImprimeGuiaTransitoFerdal(&form_);

  PaginaEsperada p(50);
  p.Em(15, 6, "PRODUTO UM").Em(15, 70, "      1.234,500").Em(15, 90, "    12,00").Em(15, 110, "CAIXAS");
  p.Em(16, 6, "PRODUTO DOIS").Em(16, 70, "         20,000").Em(16, 90, "     3,50").Em(16, 110, "FARDOS");
  p.Em(17, 6, k74);
  // A line is stretched to 72 characters by widening its gap: A, 70 blanks, B. SEMESPACO has no
  // gap and stays as it is, and the 80 Z are cut to 72. OBS PEDIDO, which Holvast adds to the
  // memo, does not reach this page.
  p.Em(18, 6, "OBS:").Em(18, 12, " A" + std::string(70, ' ') + "B");
  p.Em(19, 12, " SEMESPACO");
  p.Em(20, 12, " " + std::string(72, 'Z'));
  p.Em(25, 22, "1001 a 1003").Em(25, 52, "S1").Em(25, 70, "      1.254,500").Em(25, 90, "    15,50")
      .Em(25, 110, "Temp.: -18 GRAUS");
  // The registration and " - " go in front of the typed sender, whose two leading blanks are kept,
  // hence three blanks after the dash.
  p.Em(27, 90, "4321 -   REM DIGITADO");
  p.Em(28, 25, "FANTASIA - S.I.F.: 4321").Em(28, 90, "CONSIG A");
  p.Em(29, 35, "ORIGEM 9").Em(29, 90, "4321 - EMBARCADOR SA");
  p.Em(30, 50, "ABC1D23").Em(30, 90, "DEST B - GO");
  p.Em(31, 35, "14:35:00").Em(31, 90, "LACRE 77 / S.I.F 1234");
  // The report's issue date; the boarding point stands where a city would.
  p.Em(35, 54, "PONTO - MT").Em(35, 91, "14").Em(35, 103, "Fevereiro").Em(35, 132, "26");

  ASSERT_EQ(Paginas2(), 1);
  EXPECT_EQ(Pagina2(1), p.Linhas());
  EXPECT_EQ(form_->Memo1->Text(), "A B\r\nSEMESPACO\r\n" + std::string(80, 'Z'));
}

TEST_F(Rdprint2GuiaTest, FerdalTransferEditsWinEvenEmptyAndTheObservationRunsOn) {
  Relatorio({Produto("PRODUTO UM", 10, 1, "CAIXAS")});
  // Where Holvast falls back to the report for an empty transfer edit, Ferdal takes the edit as it
  // is: the sender nobody filled in leaves row 27 blank, and EMB T is printed without the
  // registration in front.
  form_->CheckBox2->SetChecked(true);
  form_->edtMarca->SetText("MARCA T");
  form_->edtEmbarcador->SetText("EMB T");
  form_->edtPontoEmbarque->SetText("PONTO TRANSFERIDO LONGO DEMAIS");
  form_->edit_data_emissao->SetDate(EncodeDate(2025, 12, 1));
  std::string memo;
  // One item and its asterisks take rows 15 and 16, which leaves rows 17 to 24 for eight lines.
  // The other three open page two, where OBS: is printed again.
  for (int i = 1; i <= 11; ++i) memo += (i > 1 ? "\r\n" : "") + std::string("LINHA") + std::to_string(i);
  form_->Memo1->SetText(memo);
  ImprimeGuiaTransitoFerdal(&form_);

  ASSERT_EQ(Paginas2(), 2);
  const auto p1 = Pagina2(1);
  EXPECT_EQ(p1[16 - 1], "     " + k74);
  EXPECT_EQ(p1[17 - 1], "     OBS:   LINHA1");
  EXPECT_EQ(p1[24 - 1], std::string(12, ' ') + "LINHA8");
  EXPECT_EQ(p1[27 - 1], "");  // ticked with an empty sender edit
  EXPECT_EQ(p1[28 - 1], std::string(24, ' ') + "MARCA T" + std::string(58, ' ') + "CONSIG A");
  EXPECT_EQ(p1[29 - 1], std::string(89, ' ') + "EMB T");
  EXPECT_EQ(p1[35 - 1], std::string(53, ' ') + "PONTO TRANSFERIDO LON" + std::string(16, ' ') + "01" +
                            std::string(10, ' ') + "Dezembro" + std::string(21, ' ') + "25");
  const auto p2 = Pagina2(2);
  EXPECT_EQ(p2[15 - 1], "     OBS:   LINHA9");
  EXPECT_EQ(p2[16 - 1], std::string(12, ' ') + "LINHA10");
  EXPECT_EQ(p2[17 - 1], std::string(12, ' ') + "LINHA11");
  // Page two holds no item, so its totals are zero instead of repeating those of page one.
  EXPECT_EQ(p2[25 - 1].substr(69, 29), "          0,000" + std::string(10, ' ') + "0,00");
}

TEST_F(Rdprint2GuiaTest, FerdalParaFifteenRowsBreakAfterFourteen) {
  Relatorio(Itens(15));
  ImprimeGuiaTransitoFerdalPara(&form_);
  ASSERT_EQ(Paginas2(), 2);
  // The body runs from row 15 to row 28, fourteen items, since this footer starts at row 30 and
  // not at 25 as in Ferdal.
  EXPECT_EQ(Pagina2(1)[28 - 1].substr(3, 7), "ITEM 14");

  PaginaEsperada p(50);
  p.Em(15, 4, "ITEM 15").Em(15, 66, "      1.500,000").Em(15, 85, "    15,00").Em(15, 108, "CAIXAS");
  p.Em(16, 4, k74);
  // The total quantity is ten characters wide against nine in an item row, both from column 85, so
  // its digits end one column further right.
  p.Em(30, 23, "NF 15").Em(30, 53, "S1").Em(30, 108, "Temp.: -18 GRAUS").Em(30, 66, "      1.500,000")
      .Em(30, 85, "     15,00");
  p.Em(32, 88, "4321 - REMETENTE SA");
  p.Em(33, 88, "CONSIG A");
  p.Em(34, 90, "4321 - EMBARCADOR SA");
  p.Em(35, 50, "ABC1D23").Em(35, 88, "DEST 15");
  p.Em(36, 35, "14:35:00").Em(36, 88, "LACRE 77 / S.I.F 1234");
  p.Em(40, 75, "14").Em(40, 98, "Fevereiro").Em(40, 125, "2026");
  EXPECT_EQ(Pagina2(2), p.Linhas());
}

TEST_F(Rdprint2GuiaTest, FerdalParaObservationPageFooterMovesInvoicesAndSeries) {
  // Thirteen items end on row 27 and the asterisks take row 28, so the observation has to open
  // page two.
  Relatorio(Itens(13));
  form_->Memo1->SetText("\r\n\r\nL1\r\nL2 L3");
  ImprimeGuiaTransitoFerdalPara(&form_);
  ASSERT_EQ(Paginas2(), 2);
  const auto p1 = Pagina2(1);
  EXPECT_EQ(p1[28 - 1], "   " + k74);
  // On the page closed by the observation's break the invoice stands at column 27 and the series
  // at 50; on the last page they stand at 23 and 53.
  EXPECT_EQ(p1[30 - 1].substr(0, 51), std::string(26, ' ') + "NF 13" + std::string(18, ' ') + "S1");
  const auto p2 = Pagina2(2);
  EXPECT_EQ(p2[15 - 1], "   OBS:");
  EXPECT_EQ(p2[16 - 1], "");
  // The two blank lines at the head of the memo still take rows 15 and 16, although the memo left
  // in the form is trimmed.
  EXPECT_EQ(p2[17 - 1], "          L1");
  EXPECT_EQ(p2[18 - 1], "          L2" + std::string(68, ' ') + "L3");
  EXPECT_EQ(p2[30 - 1].substr(0, 54), std::string(22, ' ') + "NF 13" + std::string(25, ' ') + "S1");
  for (const PrintCall& c : form_->RDprint2->Paginas()[1].Calls()) {
    if (c.row < 30) {
      EXPECT_EQ(c.style, 16) << c.row;
    }
  }
  // The memo comes back trimmed.
  EXPECT_EQ(form_->Memo1->Text(), "L1\r\nL2 L3");
}

}  // namespace
}  // namespace guides_test
