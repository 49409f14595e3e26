// Holvast, Ferdal and Ferdal Para guides (RDprint2, footers of their own): pages written from
// the editions' position tables.
#include <gtest/gtest.h>

#include "guides_fixture.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guides.h"

namespace guides_test {
namespace {

const std::string k74(74, '*');

class Rdprint2GuiaTest : public GuiaTest {
 protected:
  void SetUp() override {
    GuiaTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetText("03");
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    Exec("UPDATE ORVAN_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('20/01/2026', 'DD/MM/YYYY')");
  }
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
  EXPECT_EQ(form_->Memo1->Text(), memo);
  // No working field is written, no lot is marked.
  EXPECT_EQ(form_->UltimoConsignatario, "");
  EXPECT_EQ(Marca(801), "");
  for (const PrintCall& c : form_->RDprint2->Chamadas()) {
    EXPECT_EQ(c.style, c.row == 35 || c.row == 16 ? 16 : 64) << c.row << "," << c.column;
  }
}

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
  Exec("DROP TABLE ORVAN_VEN.PARAMETROS");
  ImprimeGuiaTransitoHolvast(&form_);
  const auto p = Pagina2(1);
  EXPECT_EQ(p[35 - 1].substr(87), "05" + std::string(9, ' ') + "Marco" + std::string(22, ' ') + "26");
}

}  // namespace
}  // namespace guides_test
