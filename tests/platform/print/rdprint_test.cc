#include "platform/print/rdprint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A printer whose error event records what the component reports, as the host's would.
struct Printer : ::testing::Test {
  TRDprint rd;
  std::vector<std::string> reported;
  void SetUp() override {
    rd.OnError = [this](TRDprint&, const std::string& m) { reported.push_back(m); };
  }
};

TEST_F(Printer, RefusesPositionsOutsideThePageAndGoesOn) {
  struct Case { int row, column; bool accepted; const char* message; };
  const Case cases[] = {
      {1, 1, true, ""},
      {999, 136, true, ""},
      {0, 10, false, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 0, Coluna 10"},
      {1000, 10, false, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1000, Coluna 10"},
      {12, 0, false, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 12, Coluna 0"},
      {30, 150, false, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 30, Coluna 150"},  // year beyond 136
      {-3, -7, false, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha -3, Coluna -7"},
  };
  rd.Abrir();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    reported.clear();
    EXPECT_EQ(rd.ImpF(c.row, c.column, "X", 64, clNone), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(reported.empty());
    } else {
      EXPECT_EQ(reported, std::vector<std::string>{c.message});
    }
    // The routine's next text still prints.
    EXPECT_TRUE(rd.ImpF(5, 5, "SEGUE", 64, clNone));
  }
  EXPECT_EQ(rd.Paginas().size(), 1u);
  EXPECT_EQ(rd.Chamadas().size(), 2u + std::size(cases));  // refused texts leave no call
  EXPECT_EQ(rd.Erros().size(), 5u);
  EXPECT_EQ(rd.Paginas()[0].Line(5).substr(4, 5), "SEGUE");
}

TEST_F(Printer, ColumnBoundFollowsTheWidthInForce) {
  rd.Abrir();
  // As an edition does after the host opened the job: the page takes the new geometry.
  rd.SetTamanhoQteLinhas(57);
  rd.SetTamanhoQteColunas(155);
  EXPECT_TRUE(rd.ImpF(40, 150, "2026", 64, clNone));
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(rd.Paginas()[0].Rows(), 57);
  EXPECT_EQ(rd.Paginas()[0].Columns(), 155);
  rd.SetTamanhoQteColunas(94);
  EXPECT_FALSE(rd.ImpF(40, 95, "X", 64, clNone));
  rd.Fechar();
  // Settings outlive the job.
  rd.Abrir();
  EXPECT_EQ(rd.TamanhoQteLinhas(), 57);
  EXPECT_EQ(rd.TamanhoQteColunas(), 94);
  EXPECT_EQ(rd.Paginas()[0].Rows(), 57);
}

TEST(PrinterSettings, FormPresetsAndOrdinals) {
  TRDprint one, two;
  ConfigureAsRDprint2(two);
  EXPECT_EQ(one.TamanhoQteLinhas(), 44);
  EXPECT_EQ(one.TamanhoQteColunas(), 136);
  EXPECT_EQ(one.TamanhoQteLPP(), TTamanhoQteLPP::Seis);
  EXPECT_EQ(one.FonteTamanhoPadrao(), TFonteTamanhoPadrao::S17cpp);
  EXPECT_EQ(one.Acentuacao(), TAcentuacao::SemAcento);
  EXPECT_EQ(two.TamanhoQteLinhas(), 50);
  EXPECT_EQ(two.TamanhoQteColunas(), 92);
  EXPECT_EQ(two.FonteTamanhoPadrao(), TFonteTamanhoPadrao::S10cpp);
  EXPECT_EQ(two.Acentuacao(), TAcentuacao::Transliterate);
  // The host form owns and frees its printers, and finds them by name.
  TComponent form;
  auto* owned = new TRDprint(&form);
  owned->SetName("RDprint2");
  EXPECT_EQ(form.FindComponent("rdprint2"), owned);
  EXPECT_EQ(owned->ClassName(), "TRDprint");
  // Routines pass these settings by the component's numbers: 1 = Oito, 1 = S10cpp,
  // 3 = S17cpp, 4 = S20cpp.
  EXPECT_EQ(static_cast<TTamanhoQteLPP>(1), TTamanhoQteLPP::Oito);
  EXPECT_EQ(static_cast<TFonteTamanhoPadrao>(1), TFonteTamanhoPadrao::S10cpp);
  EXPECT_EQ(static_cast<TFonteTamanhoPadrao>(3), TFonteTamanhoPadrao::S17cpp);
  EXPECT_EQ(static_cast<TFonteTamanhoPadrao>(4), TFonteTamanhoPadrao::S20cpp);
}

TEST_F(Printer, LaterTextOverwritesCharactersBlanksIncluded) {
  rd.SetTamanhoQteLinhas(3);
  rd.SetTamanhoQteColunas(12);
  rd.Abrir();
  rd.ImpF(1, 3, "ABCDEF", 64, clNone);
  rd.ImpF(1, 4, "x y", 64, clNone);
  // Columns count characters: "Nº" keeps its "º" without accents and takes two cells.
  rd.ImpF(2, 1, "NºÇ", 64, clNone);
  rd.ImpF(2, 4, "X", 64, clNone);
  rd.ImpF(2, 2, "", 64, clNone);  // an empty text changes nothing
  // A text past the width is kept whole; the line grows.
  rd.ImpF(3, 10, "123456", 64, clNone);
  const PrintPage& page = rd.Paginas()[0];
  EXPECT_EQ(page.Lines(), (TextPage{"  Ax yEF", "NºCX", "         123456"}));
  EXPECT_EQ(page.Columns(), 15);
  EXPECT_EQ(page.Line(1), "  Ax yEF       ");
  EXPECT_EQ(page.Line(3), "         123456");
  // Control characters take a cell each but never break the line.
  rd.ImpF(1, 1, "a\r\nb", 64, clNone);
  EXPECT_EQ(rd.Paginas()[0].Lines()[0], "a  b yEF");
  // A row beyond the page length extends the page instead of being lost.
  rd.ImpF(5, 1, "BAIXO", 64, clNone);
  EXPECT_EQ(rd.Paginas()[0].Rows(), 5);
  EXPECT_EQ(rd.Paginas()[0].Lines()[4], "BAIXO");
}

TEST_F(Printer, KeepsEveryCallInOrderAcrossPages) {
  rd.Abrir();
  rd.ImpF(10, 5, "Inspeção", 64, clNone);
  rd.Imp(11, 6, "03");
  rd.ImpF(12, 150, "2026", 16, clNone);  // refused: not a call of the page
  rd.NovaPagina();
  rd.ImpF(22, 7, "Março", 16, 0x00FF00);
  const std::vector<PrintCall> calls = rd.Chamadas();
  ASSERT_EQ(calls.size(), 3u);
  auto same = [](const PrintCall& c, int page, int row, int column, const std::string& text,
                 int style, TColor colour, bool styled) {
    return c.page == page && c.row == row && c.column == column && c.text == text &&
           c.style == style && c.colour == colour && c.styled == styled;
  };
  EXPECT_TRUE(same(calls[0], 1, 10, 5, "Inspeção", 64, clNone, true));  // text as passed
  EXPECT_TRUE(same(calls[1], 1, 11, 6, "03", 0, clNone, false));
  EXPECT_TRUE(same(calls[2], 2, 22, 7, "Março", 16, 0x00FF00, true));
  EXPECT_EQ(rd.Paginas()[0].Calls().size(), 2u);
  EXPECT_EQ(rd.Paginas()[1].Calls().size(), 1u);
  EXPECT_EQ(rd.Paginas()[1].Lines()[21], "      Marco");
}

TEST(PrinterAccents, EachModeAppliesToTheGridOnly) {
  struct Case { TAcentuacao mode; const char* text; const char* printed; };
  const Case cases[] = {
      {TAcentuacao::SemAcento, "INSPEÇÃO SANITÁRIA", "INSPECAO SANITARIA"},
      {TAcentuacao::SemAcento, "é à ü õ", "e a u o"},
      {TAcentuacao::SemAcento, "Nº 5", "Nº 5"},  // only letters lose their accents
      {TAcentuacao::Transliterate, "INSPEÇÃO SANITÁRIA", "INSPECAO SANITARIA"},
      {TAcentuacao::Transliterate, "Nº 5 - 4°C", "No 5 - 4oC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TRDprint rd;
    rd.SetAcentuacao(c.mode);
    rd.Abrir();
    rd.ImpF(1, 1, c.text, 64, clNone);
    EXPECT_EQ(rd.Paginas()[0].Lines()[0], c.printed);
    EXPECT_EQ(rd.Chamadas()[0].text, c.text);
  }
}

TEST_F(Printer, ClosedJobRefusesTextsAndPages) {
  EXPECT_FALSE(rd.ImpF(1, 1, "A", 64, clNone));
  EXPECT_FALSE(rd.Imp(1, 1, "B"));
  rd.NovaPagina();
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "Erro #06 - (IMP/IMPF) Relatório não foi aberto...",
                          "Erro #06 - (IMP/IMPF) Relatório não foi aberto...",
                          "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...",
                      }));
  EXPECT_TRUE(rd.Paginas().empty());

  rd.Abrir();
  rd.ImpF(1, 1, "A", 64, clNone);
  rd.Abrir();  // already open: the page printed so far stays
  rd.Fechar();
  reported.clear();
  EXPECT_FALSE(rd.ImpF(2, 1, "B", 64, clNone));
  rd.NovaPagina();
  EXPECT_EQ(reported.size(), 2u);
  ASSERT_EQ(rd.Paginas().size(), 1u);  // the closed job's pages stay readable
  EXPECT_EQ(rd.Paginas()[0].Lines()[0], "A");
  EXPECT_EQ(rd.Paginas()[0].Calls().size(), 1u);
}

TEST(PrinterMessages, WithoutErrorEventOnlyClosedJobErrorsReachTheMessageBox) {
  std::vector<std::string> shown;
  TRDprint::SetMessageBox([&](const std::string& m) { shown.push_back(m); });
  TRDprint rd;
  rd.ImpF(1, 1, "A", 64, clNone);
  rd.Abrir();
  rd.ImpF(1, 200, "A", 64, clNone);  // an invalid position shows nothing
  TRDprint::SetMessageBox(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"Erro #06 - (IMP/IMPF) Relatório não foi aberto..."});
  EXPECT_EQ(rd.Erros(), std::vector<std::string>{"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1, Coluna 200"});
}

TEST_F(Printer, NewPageEventPrintsTheHeadOfEveryPage) {
  std::vector<int> raised;
  rd.OnNewPage = [&](TRDprint& sender, int pagina) {
    raised.push_back(pagina);
    sender.ImpF(1, 1, "CABECALHO " + std::to_string(pagina), 64, clNone);
  };
  rd.Abrir();
  rd.ImpF(15, 1, "CORPO", 64, clNone);
  rd.NovaPagina();
  rd.NovaPagina();
  rd.Fechar();
  EXPECT_EQ(raised, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(rd.Pagina(), 3);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(rd.Paginas()[p].Number(), p + 1);
    EXPECT_EQ(rd.Paginas()[p].Lines()[0], "CABECALHO " + std::to_string(p + 1));
  }
  EXPECT_EQ(rd.Paginas()[0].Lines()[14], "CORPO");
  EXPECT_EQ(rd.Paginas()[1].Calls().size(), 1u);
  EXPECT_EQ(rd.PaginasTexto()[2].size(), 44u);
}

// Every cell keeps the style set it prints with: a set without a size takes the default size in
// force, Imp takes the default style, and a later text takes over the cells it covers.
TEST_F(Printer, EachCellKeepsTheStyleItPrintsWith) {
  rd.Abrir();  // RDprint1: condensed (17 cpi) by default
  rd.ImpF(35, 92, "15", 16, clNone);        // pica date part
  rd.ImpF(35, 102, "Dezembro", 64, clNone);  // condensed
  rd.ImpF(25, 15, "OBS", 8, clNone);        // bold at the default size
  rd.Imp(33, 71, "02");                      // no set: default size, no attributes
  rd.ImpF(20, 1, "ABCDEF", 64 | 1, clNone);
  rd.ImpF(20, 3, "xy", 256, clNone);         // expanded over the middle of an italic text
  const PrintPage& page = rd.Paginas().back();
  struct Case { int row, column, style; };
  const Case cases[] = {
      {35, 92, 16}, {35, 93, 16}, {35, 94, 0}, {35, 102, 64}, {35, 109, 64}, {25, 15, 8 | 64},
      {33, 71, 64}, {33, 72, 64}, {20, 2, 65}, {20, 3, 256}, {20, 4, 256}, {20, 5, 65}, {1, 1, 0}, {99, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(page.Estilo(c.row, c.column), c.style) << c.row << "," << c.column;

  rd.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S10cpp);
  rd.Imp(40, 1, "P");
  EXPECT_EQ(page.Estilo(40, 1), 16);

  // As it prints: a run per call and style, at its column; the page counts columns in pica now.
  const StyledPage s = page.ComEstilo();
  EXPECT_EQ(s.style, 16);
  EXPECT_EQ(s.lines, 44);
  ASSERT_EQ(s.rows.size(), 40u);
  const auto& l20 = s.rows[19];
  ASSERT_EQ(l20.size(), 3u);
  EXPECT_EQ(l20[0].column, 1);
  EXPECT_EQ(l20[0].text, "AB");
  EXPECT_EQ(l20[1].column, 3);
  EXPECT_EQ(l20[1].text, "xy");
  EXPECT_EQ(l20[1].style, 256);
  EXPECT_EQ(l20[2].text, "EF");
  EXPECT_EQ(l20[2].style, 65);
  ASSERT_EQ(s.rows[34].size(), 2u);
  EXPECT_EQ(s.rows[34][1].column, 102);
}

TEST(PrinterSettings, ModelOfEachPrinterOfTheForm) {
  TRDprint rd1, rd2;
  ConfigureAsRDprint1(rd1);
  ConfigureAsRDprint2(rd2);
  EXPECT_EQ(rd1.Impressora(), TImpressora::Epson);
  EXPECT_EQ(rd2.Impressora(), TImpressora::HP);
  rd2.Abrir();
  EXPECT_EQ(rd2.PaginasComEstilo().at(0).style, 16);  // 10 cpi
  EXPECT_EQ(rd2.PaginasComEstilo().at(0).lines, 50);
}

}  // namespace
