// Selvori, Zandel and Kelvora guides (RDprint1): body rows with "CONTINUA..." at each break,
// the observation joined and cut in star-padded slices, star rows, and their footers.
#include <gtest/gtest.h>

#include "guides_fixture.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guides.h"

namespace guides_test {
namespace {

// Checks the Selvori, Zandel and Kelvora guides, whose body rows are filled with asterisks down to
// a fixed last row. Items come first, then the observation in slices of the row's width, then full
// star rows; when the body runs out, the page gets its footer and "CONTINUA..." and printing
// resumes on the next one. The expected star rows therefore tell how many rows the items and the
// observation used. Estrelas builds those rows: 150 characters for Selvori, 128 for Zandel, 125
// for Kelvora.
std::string Estrelas(int n) { return std::string(static_cast<size_t>(n), '*'); }

class FatiadaGuiaTest : public GuiaTest {
 protected:
  void SetUp() override {
    GuiaTest::SetUp();
    // Selvori writes 150 characters from column 7, so the page must reach at least column 156.
    form_->RDprint1->SetTamanhoQteColunas(160);  // the host's width for these forms
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    form_->NumeroDocumento = 4321;
  }
  // The first row alone has a production text, which Selvori prints on a row of its own and Zandel
  // leaves out. The second row changes consignee and destination, so the footers show which row
  // each value comes from.
  static std::vector<Linha> DuasLinhas() {
    Linha a = Produto("PRODUTO UM", 1234.5, 12, "CAIXAS");
    a.producao = "01/01/2026 - 31/12/2026";
    Linha b = Produto("PRODUTO DOIS", 20, 3.5, "FARDOS");
    b.consignatario = "CONSIG B";
    b.destino = "DEST B - GO";
    return {a, b};
  }
  // Rows of page `pagina` holding `texto` at any column.
  std::vector<int> Linhas(int pagina, const std::string& texto) const {
    std::vector<int> r;
    for (const PrintCall& c : form_->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Calls()) {
      if (c.text == texto) r.push_back(c.row);
    }
    return r;
  }
  // Both ends are included; b below a gives an empty list.
  static std::vector<int> De(int a, int b) {
    std::vector<int> r;
    for (int i = a; i <= b; ++i) r.push_back(i);
    return r;
  }
};

TEST_F(FatiadaGuiaTest, SelvoriPageWithProductionRowObservationAndFill) {
  Relatorio(DuasLinhas());
  form_->Memo1->SetText("OBSERVACAO\r\nDO MEMO");
  ImprimeGuiaTransitoSelvori(&form_);

  PaginaEsperada p(51);
  p.Em(15, 7, "PRODUTO UM").Em(15, 93, "      1.234,500").Em(15, 113, "    12,00").Em(15, 130, "CAIXAS");
  // Text shorter than the row is padded: 23 characters and 127 asterisks make 150. The observation
  // on row 18 is also 23 long, counting "OBS: " and the blank that joins the memo's two lines.
  p.Em(16, 7, "01/01/2026 - 31/12/2026" + Estrelas(127));
  p.Em(17, 7, "PRODUTO DOIS").Em(17, 93, "         20,000").Em(17, 113, "     3,50").Em(17, 130, "FARDOS");
  p.Em(18, 7, "OBS: OBSERVACAO DO MEMO" + Estrelas(127));
  for (int row = 19; row <= 36; ++row) p.Em(row, 7, Estrelas(150));
  // This footer prints the total weight but no total quantity, so the 15,5 is checked in the
  // form's working field below.
  p.Em(38, 20, "1001 a 1003").Em(38, 78, "S1").Em(38, 93, "      1.254,500").Em(38, 130, "-18 GRAUS");
  p.Em(41, 29, "PONTO - MT").Em(41, 96, "REMETENTE SA");
  p.Em(42, 28, "MARCA X").Em(42, 98, "CONSIG A");
  p.Em(43, 35, "ORIGEM 9").Em(43, 95, "EMBARCADOR SA");
  p.Em(44, 28, "CAMINHAO PLACA: ABC1D23").Em(44, 93, "DEST B - GO");
  p.Em(45, 43, "14:35:00");
  p.Em(46, 25, "LACRE 77");
  p.Em(47, 94, "03");
  p.Em(51, 67, "         CIDADE REL - MT").Em(51, 115, "05").Em(51, 124, "Marco").Em(51, 152, "2026");

  ASSERT_EQ(Paginas1(), 1);
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_EQ(form_->UltimoConsignatario, "CONSIG A");
  EXPECT_DOUBLE_EQ(form_->TotalQuantidade, 15.5);
  EXPECT_EQ(Marca(801), "C4321");
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    EXPECT_EQ(c.style, c.row == 51 ? 16 : 64) << c.row << "," << c.column;
  }
}

TEST_F(FatiadaGuiaTest, SelvoriBreaksWithContinua) {
  struct Caso {
    int linhas;
    bool producao;
    std::string memo;
    int paginas;
    std::vector<int> continua;     // row of "CONTINUA..." on page 1 (empty: none)
    std::vector<int> estrelasP2;  // star rows of page 2 (or of page 1 with one page)
  };
  // Row 36 is the last body row. In the fourth case the memo and "OBS: " make 305 characters, cut
  // into 150, 150 and 5: the first slice takes row 36, the others rows 15 and 16 of page two, and
  // full star rows begin at 17.
  const Caso casos[] = {
      {21, false, "", 1, {}, {36}},                 // rows 15 to 35, one star row
      {22, false, "", 2, {36}, De(16, 36)},         // the 22nd opens page two
      {12, true, "", 2, {37}, De(17, 36)},          // two rows each: the 11th ends on row 36
      {21, false, std::string(300, 'M'), 2, {37}, De(17, 36)},  // the second slice reaches row 37
  };
  for (const Caso& c : casos) {
    std::vector<Linha> linhas = Itens(c.linhas);
    if (c.producao) {
      for (Linha& l : linhas) l.producao = "PRODUCAO";
    }
    Relatorio(linhas);
    form_->Memo1->SetText(c.memo);
    form_->RDprint1->Fechar();
    form_->RDprint1->Abrir();
    ImprimeGuiaTransitoSelvori(&form_);
    ASSERT_EQ(Paginas1(), c.paginas) << c.linhas;
    // "CONTINUA..." lands on the first row left free: 36 after 21 single-row items, 37 once row 36
    // is taken.
    EXPECT_EQ(Linhas(1, "CONTINUA..."), c.continua) << c.linhas;
    // Linhas compares the whole text, so slices merely padded with asterisks are not counted as
    // star rows.
    EXPECT_EQ(Linhas(c.paginas, Estrelas(150)), c.estrelasP2) << c.linhas;
  }
}

TEST_F(FatiadaGuiaTest, SelvoriObservationSlicesAndMetodoCOrigin) {
  Configuracao("METODO_C");
  Relatorio(Itens(1));
  form_->CheckBox1->SetChecked(false);
  // The 310 characters are cut into 150, 150 and 10. The prefix leaves space for 145 M in the
  // first slice, and the last one is padded with 140 asterisks.
  form_->Memo1->SetText(std::string(305, 'M'));  // 310 with "OBS: "
  ImprimeGuiaTransitoSelvori(&form_);
  const auto p = Pagina(1);
  EXPECT_EQ(p[16 - 1], "      OBS: " + std::string(145, 'M'));
  EXPECT_EQ(p[17 - 1], "      " + std::string(150, 'M'));
  EXPECT_EQ(p[18 - 1], "      " + std::string(10, 'M') + Estrelas(140));
  EXPECT_EQ(p[19 - 1], "      " + Estrelas(150));
  EXPECT_EQ(p[43 - 1], std::string(94, ' ') + "EMBARCADOR SA");  // no origin under METODO_C
}

TEST_F(FatiadaGuiaTest, ZandelFirstModelPage) {
  Relatorio(DuasLinhas());
  // The edit turns the text into upper case, so the page shows GERAL. With "OBS: " and MEMO that
  // makes 14 characters, and 114 asterisks complete the 128.
  form_->edObsGeral->SetText("geral");  // upper case edit
  form_->Memo1->SetText("MEMO");
  ImprimeGuiaTransitoZandel(&form_);

  PaginaEsperada p(44);
  p.Em(15, 8, "PRODUTO UM").Em(15, 70, "      1.234,500").Em(15, 90, "    12,00").Em(15, 110, "CAIXAS");
  p.Em(16, 8, "PRODUTO DOIS").Em(16, 70, "         20,000").Em(16, 90, "     3,50").Em(16, 110, "FARDOS");
  // The general observation runs straight into the memo.
  p.Em(17, 8, "OBS: GERALMEMO" + Estrelas(114));
  for (int row = 18; row <= 23; ++row) p.Em(row, 8, Estrelas(128));
  // The total quantity has three decimals, while the item rows show two in the same nine columns.
  p.Em(25, 25, "1001 a 1003").Em(25, 57, "S1").Em(25, 70, "      1.254,500").Em(25, 90, "   15,500")
      .Em(25, 110, "-18 GRAUS");
  p.Em(27, 32, "PONTO - MT").Em(27, 92, "REMETENTE SA");
  p.Em(28, 30, "MARCA X").Em(28, 97, "CONSIG A");
  p.Em(29, 37, "ORIGEM 9").Em(29, 95, "EMBARCADOR SA");
  p.Em(30, 30, "RODOVIARIO").Em(30, 55, "EMBARCADOR SA").Em(30, 90, "DEST B - GO");
  p.Em(31, 39, "14:35:00").Em(31, 92, "LACRE 77");
  p.Em(33, 78, "03");
  p.Em(35, 50, "        CIDADE REL - MT,").Em(35, 95, "05").Em(35, 108, "Marco").Em(35, 134, "26");

  ASSERT_EQ(Paginas1(), 1);
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_EQ(Marca(801), "C4321");
}

// Rows 15 to 23 hold nine items, and the tenth forces the break. Page one sums to 45 and 4.500;
// page two restarts with 10 and 1.000. "CONTINUA..." goes on row 26, which the footer leaves empty
// between its rows 25 and 27.
TEST_F(FatiadaGuiaTest, ZandelTenRowsContinueOnRowTwentySix) {
  Relatorio(Itens(10));
  ImprimeGuiaTransitoZandel(&form_);
  ASSERT_EQ(Paginas1(), 2);
  const auto p1 = Pagina(1);
  EXPECT_EQ(p1[23 - 1].substr(7, 6), "ITEM 9");
  EXPECT_EQ(p1[25 - 1].substr(24, 5), "NF 10");
  EXPECT_EQ(p1[25 - 1].substr(69, 29), "      4.500,000" + std::string(5, ' ') + "   45,000");
  EXPECT_EQ(Linhas(1, "CONTINUA..."), std::vector<int>{26});
  EXPECT_EQ(Pagina(2)[15 - 1].substr(7, 7), "ITEM 10");
  EXPECT_EQ(Linhas(2, Estrelas(128)), De(16, 23));
  EXPECT_EQ(Pagina(2)[25 - 1].substr(69, 29), "      1.000,000" + std::string(5, ' ') + "   10,000");
}

TEST_F(FatiadaGuiaTest, ZandelSecondModelFooterAndObservation) {
  // This flag moves the body to rows 16 to 27, enough for the twelve items, so here it is the
  // observation that causes the break. With no next item to read, the footer of page one shows NF
  // 12, the last row.
  form_->LayoutGuiaAlternativo = true;
  Relatorio(Itens(12));
  form_->Memo1->SetText(std::string(195, 'M'));  // 200 with "OBS: "
  ImprimeGuiaTransitoZandel(&form_);
  ASSERT_EQ(Paginas1(), 2);
  const auto p1 = Pagina(1);
  EXPECT_EQ(p1[27 - 1].substr(7, 7), "ITEM 12");
  EXPECT_EQ(p1[27 - 1].substr(113), "CAIXAS");
  EXPECT_EQ(p1[29 - 1].substr(31, 5), "NF 12");
  // This model prints ABC1D23 after RODOVIARIO, where the first model repeats the shipper on that
  // row.
  EXPECT_EQ(p1[37 - 1], std::string(27, ' ') + "RODOVIARIO - ABC1D23" + std::string(49, ' ') + "DEST 12");
  EXPECT_EQ(p1[35 - 1].substr(101), "EMBARCADOR SA");
  EXPECT_EQ(p1[49 - 1].substr(49), "        CIDADE REL - MT," + std::string(18, ' ') + "05" +
                                         std::string(9, ' ') + "Marco" + std::string(26, ' ') + "26");
  EXPECT_EQ(Linhas(1, "CONTINUA..."), std::vector<int>{30});
  const auto p2 = Pagina(2);
  EXPECT_EQ(p2[16 - 1], "       OBS: " + std::string(123, 'M'));
  // The observation is 200 characters long: 128 fill row 16, and the remaining 72 take 56
  // asterisks on row 17.
  EXPECT_EQ(p2[17 - 1], "       " + std::string(72, 'M') + Estrelas(56));
  EXPECT_EQ(Linhas(2, Estrelas(128)), De(18, 27));
}

// With neither items nor observation the nine body rows are all stars, and the footer still prints
// the series, zero totals and the temperature.
TEST_F(FatiadaGuiaTest, ZandelEmptyReportMarksNothingAndFillsThePage) {
  Relatorio({});
  ImprimeGuiaTransitoZandel(&form_);
  ASSERT_EQ(Paginas1(), 1);
  EXPECT_EQ(Linhas(1, Estrelas(128)), De(15, 23));
  EXPECT_EQ(Pagina(1)[25 - 1].substr(56), "S1" + std::string(11, ' ') + "          0,000" +
                                               std::string(5, ' ') + "    0,000" + std::string(11, ' ') + "-18 GRAUS");
  EXPECT_EQ(Marca(801), "");
}

TEST_F(FatiadaGuiaTest, KelvoraThirteenRowsAndItsSingleFooter) {
  Relatorio(Itens(13));
  form_->edit_consignatario->SetText(std::string(40, 'C'));
  // Kelvora must give the same pages whatever LayoutGuiaAlternativo holds, unlike Zandel, so both
  // values run against one expected page. The printer is reopened so that the second run counts
  // its pages from one.
  for (bool alternativo : {false, true}) {
    form_->LayoutGuiaAlternativo = alternativo;
    form_->RDprint1->Fechar();
    form_->RDprint1->Abrir();
    ImprimeGuiaTransitoKelvora(&form_);
    ASSERT_EQ(Paginas1(), 2);
    // "CONTINUA..." shares row 24 with the temperature.
    EXPECT_EQ(Pagina(1)[24 - 1].substr(118), "-18 GRCONTINUA...");

    PaginaEsperada p(44);
    // Rows 12 to 23 take twelve items, so item 13 stands alone on page two and the totals are its
    // own.
    p.Em(12, 13, "ITEM 13").Em(12, 75, "      1.300,000").Em(12, 95, "    13,00").Em(12, 119, "CAIXAS");
    for (int row = 13; row <= 23; ++row) p.Em(row, 13, Estrelas(125));
    p.Em(24, 33, "NF 13").Em(24, 64, "S1").Em(24, 75, "      1.300,000").Em(24, 95, "   13,000")
        .Em(24, 119, "-18 GRAUS");
    p.Em(25, 36, "PONTO - MT").Em(25, 100, "REMETENTE SA");
    // The 40 typed characters are cut to 34. They end at column 137, where the star rows of 125
    // characters from column 13 end too.
    p.Em(26, 34, "MARCA X").Em(26, 104, std::string(34, 'C'));
    p.Em(27, 44, "ORIGEM 9").Em(27, 102, "EMBARCADOR SA");
    p.Em(28, 36, "RODOVIARIO - ABC1D23").Em(28, 97, "DEST 13");
    p.Em(29, 45, "14:35:00").Em(29, 101, "LACRE 77");
    p.Em(30, 87, "03");
    p.Em(33, 38, "        CIDADE REL - MT,").Em(33, 84, "05").Em(33, 95, "Marco").Em(33, 132, "26");
    EXPECT_EQ(Pagina(2), p.Linhas()) << alternativo;
  }
}

TEST_F(FatiadaGuiaTest, KelvoraTransferBrandStartsFourColumnsLeft) {
  Relatorio(Itens(1));
  form_->CheckBox2->SetChecked(true);
  form_->edtMarca->SetText("MARCA T");
  ImprimeGuiaTransitoKelvora(&form_);
  // The 29 blanks put the transfer brand at column 30; the report's MARCA X starts at 34 in the
  // test above.
  EXPECT_EQ(Pagina(1)[26 - 1].substr(0, 36), std::string(29, ' ') + "MARCA T");
}

}  // namespace
}  // namespace guides_test
