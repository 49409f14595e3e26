// Ravenzo, Marvek, Ravenzo Quelinda and Brisota guides (RDprint1): body and observation from the
// memo's lines, batch marking, the host's working fields, and the footer each one calls.
#include <gtest/gtest.h>

#include "guides_fixture.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guides.h"

namespace guides_test {
namespace {

// Runs four guides on RDprint1 and checks three results of a run: the printed page, the marks left
// on the lots, and the working fields kept in the form. Report, edits and database settings must
// be in place before the guide is called, because the company flags choose the footer and METODO_C
// changes what Ravenzo Quelinda's footer shows. Tests that print several times close and reopen
// the printer between runs, so that pages and calls are those of the latest run.
const std::string k73(73, '*');

class RavenzoGuiaTest : public GuiaTest {
 protected:
  // NumeroDocumento supplies the number in the lot marks. CONSIG HOST differs from the consignees
  // of both rows, so a footer that reads the host's field can be told from one that reads the
  // report.
  void SetUp() override {
    GuiaTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    form_->NumeroDocumento = 4321;
    form_->ConsignatarioAnterior = "CONSIG HOST";
  }
  static std::vector<Linha> DuasLinhas() {
    Linha a = Produto("PRODUTO UM", 1234.5, 12, "CAIXAS");
    a.observacao = "OBS PEDIDO";
    Linha b = Produto("PRODUTO DOIS", 20, 3.5, "FARDOS");
    b.consignatario = "CONSIG B";
    b.destino = "DEST B - GO";
    return {a, b};
  }
  // The text MARVEK is taken as the sign of the alternative footer. The search covers the recorded
  // calls of the whole job, so a call left over from an earlier run would count as a hit.
  bool RodapeAlternativo() const {
    for (const PrintCall& c : form_->RDprint1->Chamadas()) {
      if (c.text == "MARVEK") return true;
    }
    return false;
  }
};

TEST_F(RavenzoGuiaTest, RavenzoPrintsBodyObservationAndItsFooterAndMarksTheLots) {
  Relatorio(DuasLinhas());
  form_->AdrockRadioGroup1->SetItemIndex(0);
  form_->Memo1->SetText("PRIMEIRA\r\nSEGUNDA");
  ImprimeGuiaTransitoRavenzo(&form_);

  PaginaEsperada p(44);
  p.Em(11, 10, "PRODUTO UM").Em(11, 68, "      1.234,500").Em(11, 92, "    12,00").Em(11, 108, "CAIXAS");
  p.Em(12, 10, "PRODUTO DOIS").Em(12, 68, "         20,000").Em(12, 92, "     3,50").Em(12, 108, "FARDOS");
  p.Em(13, 8, k73);
  // The prefix, then six blanks and the line at the same column.
  p.Em(14, 6, "OBS : ").Em(14, 6, "      PRIMEIRA");
  p.Em(15, 6, "      SEGUNDA");
  // The Ravenzo footer outside METODO_C, with the footer totals as the host left them.
  p.Em(23, 25, "1001 a 1003").Em(23, 55, "S1").Em(23, 71, "          0,000").Em(23, 92, "     0,00")
      .Em(23, 107, "-18 GRAUS");
  p.Em(24, 31, "PONTO - MT").Em(24, 95, "REMETENTE SA");
  // The footer takes this name from ConsignatarioAnterior, although the run itself stores CONSIG A
  // in UltimoConsignatario. The destination differs in the same way: the last row's is printed,
  // the first row's is stored.
  p.Em(25, 28, "MARCA X").Em(25, 98, "CONSIG HOST");
  p.Em(26, 45, "S.I.F 1234 5678").Em(26, 97, "EMBARCADOR SA");
  p.Em(27, 30, "CAMINHAO PLACA: ABC1D23").Em(27, 92, "DEST B - GO");
  p.Em(28, 40, "14:35:00").Em(28, 96, "LACRE 77");
  p.Em(29, 75, "03");
  p.Em(33, 45, "         CIDADE REL - MT").Em(33, 86, "05").Em(33, 96, "Marco");
  p.Em(34, 125, "2026");

  ASSERT_EQ(Paginas1(), 1);
  EXPECT_EQ(Pagina(1), p.Linhas());
  // On the page the prefix is covered by the blanks of the call that follows, so the call itself
  // is checked. Two items of four calls take indexes 0 to 7, the asterisks 8 and the prefix 9.
  EXPECT_EQ(form_->RDprint1->Chamadas()[9].text, "OBS : ");
  // Only the lots of the printed order and of its company's establishment.
  EXPECT_EQ(Marca(801), "G4321");
  EXPECT_EQ(Marca(802), "");
  EXPECT_EQ(Marca(803), "");
  // The working fields hold the first row's consignee and destination and the page totals.
  EXPECT_EQ(form_->UltimoConsignatario, "CONSIG A");
  EXPECT_EQ(form_->UltimoDestino, "DEST A - MT");
  EXPECT_DOUBLE_EQ(form_->TotalQuantidade, 15.5);
  EXPECT_DOUBLE_EQ(form_->TotalPeso, 1254.5);
  EXPECT_TRUE(form_->DiversosAvaliado);
}

TEST_F(RavenzoGuiaTest, TheCompanyPrintFlagsChooseTheFooter) {
  struct Caso {
    int imprimeDados, somaFrete;
    bool alternativo;
  };
  // The alternative footer needs imprimeDados at exactly 1 together with somaFrete at 0. The pairs
  // 1/1, 0/0 and 2/0 each miss one of the two conditions.
  const Caso casos[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {2, 0, false}};
  Relatorio(DuasLinhas());
  for (const Caso& c : casos) {
    for (auto imprime : {ImprimeGuiaTransitoRavenzo, ImprimeGuiaTransitoMarvek}) {
      ImprimeDados(c.imprimeDados);
      SomaFreteNota(c.somaFrete);
      // The first case prints MARVEK, so the job is restarted before each run; the later cases
      // expect not to find that text.
      form_->RDprint1->Fechar();
      form_->RDprint1->Abrir();
      imprime(&form_);
      EXPECT_EQ(RodapeAlternativo(), c.alternativo) << c.imprimeDados << "/" << c.somaFrete;
    }
  }
}

// With no items there is no asterisk row either: the observation moves up to row 11, the first of
// the body, and the footer is still printed.
TEST_F(RavenzoGuiaTest, RavenzoWithAnEmptyReportMarksNothingAndPrintsTheObservation) {
  Relatorio({});
  form_->Memo1->SetText("SO A OBSERVACAO");
  ImprimeGuiaTransitoRavenzo(&form_);
  ASSERT_EQ(Paginas1(), 1);
  const auto p = Pagina(1);
  EXPECT_EQ(p[11 - 1], "           SO A OBSERVACAO");
  EXPECT_EQ(p[12 - 1], "");
  EXPECT_EQ(p[23 - 1].substr(54, 2), "S1");
  EXPECT_EQ(Marca(801), "");
}

// Rows 13 to 21 hold nine items. A page filled that far gets no asterisks, so row 22 stays empty,
// and the tenth item opens page two, where they follow it.
TEST_F(RavenzoGuiaTest, MarvekTenRowsBreakAfterNine) {
  Relatorio(Itens(10));
  form_->edit_consignatario->SetText("   ");  // blanks: ignored at the start
  ImprimeGuiaTransitoMarvek(&form_);

  ASSERT_EQ(Paginas1(), 2);
  const auto p1 = Pagina(1);
  EXPECT_EQ(p1[21 - 1], "         ITEM 9" + std::string(55, ' ') + "        900,000" + std::string(6, ' ') +
                            "     9,00       CAIXAS");
  EXPECT_EQ(p1[22 - 1], "");
  // The break's footer reads the next page's first row.
  EXPECT_EQ(p1[23 - 1].substr(24, 5), "NF 10");
  const auto p2 = Pagina(2);
  EXPECT_EQ(p2[13 - 1], "         ITEM 10" + std::string(54, ' ') + "      1.000,000" + std::string(6, ' ') +
                            "    10,00       CAIXAS");
  EXPECT_EQ(p2[14 - 1], "       " + k73);
  EXPECT_EQ(p2[15 - 1], "");
  EXPECT_EQ(form_->UltimoConsignatario, "CONSIG A");
  // The working totals are those of the last page, item 10 alone, and not the 55 and 5.500 of the
  // whole report.
  EXPECT_DOUBLE_EQ(form_->TotalQuantidade, 10);
  EXPECT_DOUBLE_EQ(form_->TotalPeso, 1000);
  EXPECT_EQ(Marca(801), "C4321");
}

TEST_F(RavenzoGuiaTest, RavenzoQuelindaOtherModePage) {
  Linha l = Produto("PRODUTO UM", 1234.5, 12, "CAIXAS");
  l.observacao = "OBS PEDIDO";
  Relatorio({l});
  form_->edit_remetente->SetText("REM DIG");
  form_->edit_consignatario->SetText("  ");  // ignored at the start, printed by the footer
  ImprimeGuiaTransitoRavenzoQuelinda(&form_);

  PaginaEsperada p(44);
  p.Em(11, 2, "PRODUTO UM").Em(11, 68, "      1.234,500").Em(11, 92, "    12,00").Em(11, 108, "CAIXAS");
  // OBS PEDIDO is absent from this page; under METODO_C the same row's observation is printed on
  // row 32.
  p.Em(12, 2, std::string(76, '*'));
  p.Em(24, 20, "1001 a 1003").Em(24, 50, "S1").Em(24, 68, "      1.234,500").Em(24, 91, "    12,00")
      .Em(24, 107, "-18 GRAUS");
  p.Em(26, 21, "PONTO - MT").Em(26, 84, "REM DIG");
  // No consignee is expected here: the footer takes the two typed blanks as they are, while the
  // working field checked below falls back to the report's CONSIG A.
  p.Em(27, 20, "MARCA X");
  // A comma goes in front of each number, the first included; METODO_C prints "S.I.F 1234 5678"
  // instead and drops the origin.
  p.Em(28, 22, "ORIGEM 9").Em(28, 47, ",1234,5678").Em(28, 84, "EMBARCADOR SA");
  p.Em(29, 20, "CAMINHAO PLACA: ABC1D23").Em(29, 79, "DEST A - MT");
  p.Em(30, 31, "14:35:00").Em(30, 83, "LACRE 77");
  p.Em(31, 59, "03");
  p.Em(35, 40, "         CIDADE REL - MT").Em(35, 81, "05").Em(35, 91, "Marco");
  p.Em(36, 120, "2026");
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_EQ(form_->UltimoConsignatario, "CONSIG A");
  EXPECT_EQ(Marca(801), "C4321");
}

TEST_F(RavenzoGuiaTest, RavenzoQuelindaMetodoCPage) {
  Configuracao("METODO_C");
  Linha l = Produto("PRODUTO UM", 1234.5, 12, "CAIXAS");
  l.observacao = "OBS PEDIDO";
  Relatorio({l});
  form_->edit_data_emissao->SetDate(EncodeDate(2025, 11, 7));
  ImprimeGuiaTransitoRavenzoQuelinda(&form_);
  const auto p = Pagina(1);
  // Totals kept in the form; "S.I.F." then each number behind a blank; no origin.
  EXPECT_EQ(p[24 - 1].substr(67, 32), "      1.234,500" + std::string(8, ' ') + "    12,00");
  EXPECT_EQ(p[28 - 1], std::string(27, ' ') + "S.I.F 1234 5678" + std::string(41, ' ') + "EMBARCADOR SA");
  EXPECT_EQ(p[31 - 1], std::string(54, ' ') + "03");
  EXPECT_EQ(p[32 - 1], std::string(9, ' ') + "OBS PEDIDO");
  // The typed issue date replaces today's. The line also moves from row 35 to row 34 and ends in a
  // two-digit year, so row 35 stays empty instead of the year having a row of its own.
  EXPECT_EQ(p[34 - 1], std::string(19, ' ') + "         CIDADE REL - MT" + std::string(26, ' ') + "07" +
                           std::string(18, ' ') + "Novembro" + std::string(17, ' ') + "25");
  EXPECT_EQ(p[35 - 1], "");
}

TEST_F(RavenzoGuiaTest, RavenzoQuelindaObservationPageShowsTheLastRowsTotalsOnlyUnderMetodoC) {
  struct Caso {
    const char* calculo;
    std::string totais;
  };
  const Caso casos[] = {{"METODO_C", "      7.800,000" + std::string(8, ' ') + "    78,00"},
                        {"METODO_A", "          0,000" + std::string(8, ' ') + "     0,00"}};
  for (const Caso& c : casos) {
    Configuracao(c.calculo);
    // Twelve items fill rows 11 to 22 and push the observation to page two. They sum to 78 and
    // 7.800. Page two has no items, so it shows zero unless METODO_C makes the footer read the
    // totals still held in the form.
    Relatorio(Itens(12));
    form_->Memo1->SetText("OBSERVACAO");
    form_->RDprint1->Fechar();
    form_->RDprint1->Abrir();
    ImprimeGuiaTransitoRavenzoQuelinda(&form_);
    ASSERT_EQ(Paginas1(), 2) << c.calculo;
    EXPECT_EQ(Pagina(1)[24 - 1].substr(67, 32), "      7.800,000" + std::string(8, ' ') + "    78,00");
    const auto p2 = Pagina(2);
    EXPECT_EQ(p2[11 - 1], "           OBSERVACAO") << c.calculo;
    EXPECT_EQ(p2[24 - 1].substr(67, 32), c.totais) << c.calculo;
  }
}

TEST_F(RavenzoGuiaTest, BrisotaJoinsTheMemoForGoodAndTrimsTheConsigneeOverride) {
  Relatorio(DuasLinhas());
  form_->Memo1->SetText("UM\r\nDOIS\r\nTRES");
  form_->edit_consignatario->SetText("  CONS DIG  ");
  ImprimeGuiaTransitoBrisota(&form_);

  ASSERT_EQ(Paginas1(), 1);
  const auto p = Pagina(1);
  EXPECT_EQ(p[15 - 1], "      PRODUTO UM" + std::string(63, ' ') + "      1.234,500" + std::string(6, ' ') +
                           "    12,00       CAIXAS");
  // Brisota's body starts at row 15, so after two items the asterisks stand on row 17 and the
  // observation follows from row 18.
  EXPECT_EQ(p[17 - 1], "     " + k73);
  // The memo extended by the order's observation is printed; it keeps its own lines joined.
  EXPECT_EQ(p[18 - 1], "           UM");
  EXPECT_EQ(p[19 - 1], "           DOIS");
  EXPECT_EQ(p[20 - 1], "           TRES OBS PEDIDO");
  EXPECT_EQ(p[27 - 1].substr(25, 11), "1001 a 1003");
  // The form keeps the joined text without OBS PEDIDO, which is added for printing alone. As the
  // line breaks are gone for good, a second print would start from a single line.
  EXPECT_EQ(form_->Memo1->Text(), "UM DOIS TRES");
  EXPECT_EQ(form_->UltimoConsignatario, "CONS DIG");
  EXPECT_EQ(Marca(801), "C4321");
}

// Nine items end on row 23 and no asterisks follow, although rows 24 to 26 are free and the next
// test puts items there. The weights sum to 100 times 45.
TEST_F(RavenzoGuiaTest, BrisotaNineRowsFillTheBodyWithoutClosingRow) {
  Relatorio(Itens(9));
  ImprimeGuiaTransitoBrisota(&form_);
  ASSERT_EQ(Paginas1(), 1);
  const auto p = Pagina(1);
  EXPECT_EQ(p[23 - 1].substr(0, 12), "      ITEM 9");
  for (int row = 24; row <= 26; ++row) EXPECT_EQ(p[row - 1], "") << row;
  EXPECT_DOUBLE_EQ(form_->TotalPeso, 4500);
}

TEST_F(RavenzoGuiaTest, BrisotaRowsNeverRunIntoTheFooter) {
  Relatorio(Itens(13));
  ImprimeGuiaTransitoBrisota(&form_);
  ASSERT_EQ(Paginas1(), 2);
  const auto p1 = Pagina(1);
  EXPECT_EQ(p1[26 - 1].substr(0, 13), "      ITEM 12");
  // Twelve items take rows 15 to 26, right above the footer on row 27. The calls are searched, not
  // the rendered rows, because an item overwritten by the footer would not show on the page.
  for (const PrintCall& c : form_->RDprint1->Paginas()[0].Calls()) {
    if (c.row >= 27) {
      EXPECT_NE(c.text.substr(0, 4), "ITEM") << c.row;
    }
  }
  EXPECT_EQ(p1[27 - 1].substr(25, 5), "NF 13");
  const auto p2 = Pagina(2);
  EXPECT_EQ(p2[15 - 1].substr(0, 13), "      ITEM 13");
  EXPECT_EQ(p2[16 - 1], "     " + k73);
}

}  // namespace
}  // namespace guides_test
