#include "platform/print/sinks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/print/rdprint.h"

namespace {

namespace fs = std::filesystem;

struct Sinks : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("print_sinks_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Run(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      ::pclose(p);
    }
    return out;
  }
  // pdftotext's text of a PDF (pages end with a form feed); empty when the tool fails.
  static std::string PdfText(const fs::path& pdf) {
    return Run("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' - 2>/dev/null");
  }
  static bool HavePdfToText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }
};

TEST_F(Sinks, TextFileSeparatesPagesWithFormFeeds) {
  const TextPages pages = {{"CERTIFICADO   ", "", "  Inspeção Sanitária"},
                           {"PÁGINA 2", "a\fb\rc"}};
  const std::string expected =
      "CERTIFICADO\n\n  Inspeção Sanitária\n"
      "\f"
      "PÁGINA 2\na b c\n";  // a control character inside a line never breaks the page
  EXPECT_EQ(TextDocument(pages), expected);
  const fs::path file = dir / "job.txt";
  WriteTextFile(file.string(), pages);
  EXPECT_EQ(Read(file), expected);
  EXPECT_EQ(TextDocument({}), "");
}

TEST_F(Sinks, UnwritableFileRaises) {
  const std::string path = (dir / "missing" / "job").string();
  EXPECT_THROW(WriteTextFile(path + ".txt", {{"A"}}), Exception);
  EXPECT_THROW(WritePdfFile(path + ".pdf", {{"A"}}), Exception);
}

TEST_F(Sinks, PdfGivesTheTextBackThroughPdfToText) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  TRDprint rd;
  rd.SetAcentuacao(TAcentuacao::Transliterate);
  rd.Abrir();
  rd.ImpF(2, 10, "CERTIFICADO SANITÁRIO", 64, clNone);
  rd.ImpF(5, 1, "CARNE BOVINA", 64, clNone);
  rd.ImpF(5, 121, "1.234,500", 64, clNone);  // near the right edge of 136 columns
  rd.NovaPagina();
  rd.ImpF(44, 3, "CONTINUA...", 64, clNone);  // the last row of the page
  rd.Fechar();
  TextPages pages = rd.PaginasTexto();
  pages.push_back({"Inspeção à saída: € 10"});  // accents kept when the page carries them
  const fs::path pdf = dir / "job.pdf";
  WritePdfFile(pdf.string(), pages);

  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty());
  std::vector<std::string> perPage;
  std::stringstream s(text);
  for (std::string page; std::getline(s, page, '\f');) perPage.push_back(page);
  if (!perPage.empty() && perPage.back().find_first_not_of(" \n") == std::string::npos) perPage.pop_back();
  ASSERT_EQ(perPage.size(), 3u);
  EXPECT_NE(perPage[0].find("CERTIFICADO SANITARIO"), std::string::npos);
  EXPECT_NE(perPage[0].find("CARNE BOVINA"), std::string::npos);
  EXPECT_NE(perPage[0].find("1.234,500"), std::string::npos);
  EXPECT_NE(perPage[1].find("CONTINUA..."), std::string::npos);
  EXPECT_NE(perPage[2].find("Inspeção à saída: € 10"), std::string::npos);
  // Portrait A4 sheets; the 136 elite columns (816 pt) are reduced to fit, not the sheet widened.
  const std::string info = Run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  if (!info.empty()) {
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  }
}

TEST_F(Sinks, EmptyPdfStillOpens) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  const fs::path pdf = dir / "empty.pdf";
  WritePdfFile(pdf.string(), {});
  EXPECT_EQ(Read(pdf).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(std::system(("pdftotext '" + pdf.string() + "' /dev/null 2>/dev/null").c_str()), 0);
}

// The stream an Epson matrix printer gets: reset, the PC850 table,
// line spacing, the form's page length, each run placed at its column with the codes of its size
// and attributes, CR LF between lines, a form feed per page.
TEST_F(Sinks, EscpCarriesPositionsStylesAndFormFeeds) {
  TRDprint rd;  // RDprint1: 44 lines, condensed by default
  rd.Abrir();
  rd.ImpF(1, 6, "CARNE", 64, clNone);
  rd.ImpF(1, 18, "15", 16, clNone);
  rd.ImpF(3, 1, "OBS", 8, clNone);
  rd.NovaPagina();
  rd.ImpF(2, 1, "Ç", 256, clNone);  // accents removed before the printer sees them
  rd.ImpF(3, 131, "Nº 1ª", 64, clNone);  // the last columns of the 136
  rd.ImpF(50, 1, "0°C – FIM", 64, clNone);  // a row past the form's 44 lines
  rd.Fechar();
  const std::string E = "\x1b";
  const std::string condensado = E + "P\x0f" + E + "W" + std::string(1, '\0');
  const std::string esperado =
      E + "@" + E + "(t" + std::string("\x03\x00\x01\x03\x00", 5) + E + "t\x01" +           // table 1: PC850
      E + "2" + E + "C" + "\x2c" +                                              // 1/6", 44 lines
      E + "$" + std::string("\x12\x00", 2) + condensado + "CARNE" +              // col 6: 5 x 3.5/60" = 17.5, rounded
      E + "$" + std::string("\x3c\x00", 2) + E + "P\x12" + E + "W" + std::string(1, '\0') + "15" +  // col 18
      "\r\n\r\n" +
      E + "$" + std::string("\x00\x00", 2) + condensado + E + "E" + "OBS" +
      "\r\f" +
      "\r\n" + E + "$" + std::string("\x00\x00", 2) + E + "P\x12" + E + "W\x01" + E + "F" + "C" +
      "\r\n" + E + "$" + std::string("\xc7\x01", 2) + condensado + "N\xa7 1\xa6" +  // col 131: 455/60", no drift
      [] {
        std::string l;
        for (int i = 3; i < 50; ++i) l += "\r\n";
        return l;
      }() +
      E + "$" + std::string("\x00\x00", 2) + "0\xf8" "C - FIM" + "\r\f";
  EXPECT_EQ(EscpDocument(rd.PaginasComEstilo()), esperado);
  EXPECT_EQ(rd.Paginas()[1].Lines()[49], "0°C - FIM");  // the page shows what the paper gets
  EXPECT_EQ(EscpDocument({}), E + "@" + E + "(t" +
                                  std::string("\x03\x00\x01\x03\x00", 5) + E + "t\x01");
}

// The PDF draws each run at its own pitch: the same characters print narrower condensed than
// pica, and bold and italic come out in their Courier faces.
TEST_F(Sinks, StyledPdfDrawsEachRunAtItsPitch) {
  if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdffonts >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils are not installed";
  TRDprint rd;
  rd.Abrir();
  rd.ImpF(2, 1, "CCCCCCCCCC", 64, clNone);
  rd.ImpF(4, 1, "PPPPPPPPPP", 16, clNone);
  rd.ImpF(6, 1, "NEGRITO", 8, clNone);
  rd.ImpF(8, 1, "INCLINADO", 64 | 1, clNone);
  rd.Fechar();
  const fs::path pdf = dir / "estilos.pdf";
  WriteStyledPdfFile(pdf.string(), rd.PaginasComEstilo());
  // 136 condensed columns of 4.2 pt (571 pt) and 44 lines of 12 pt, on a portrait A4 sheet.
  EXPECT_NE(Run("pdfinfo '" + pdf.string() + "'").find("Page size:       595.276 x 841.89 pts (A4)"),
            std::string::npos);
  const std::string fontes = Run("pdffonts '" + pdf.string() + "'");
  for (const char* f : {"Courier ", "Courier-Bold ", "Courier-Oblique "})
    EXPECT_NE(fontes.find(f), std::string::npos) << f << "\n" << fontes;
  // Word boxes: the pica run is 12/7 as wide as the condensed one (17.14 cpi); both reduced alike
  // so that the 571 pt of the page fit the sheet's 523 pt between its margins.
  const std::string caixas = Run("pdftotext -bbox '" + pdf.string() + "' -");
  auto largura = [&](const std::string& palavra) {
    const size_t at = caixas.find(">" + palavra + "<");
    const size_t linha = caixas.rfind("<word", at);
    double xmin = 0, xmax = 0;
    std::sscanf(caixas.c_str() + caixas.find("xMin=", linha), "xMin=\"%lf\"", &xmin);
    std::sscanf(caixas.c_str() + caixas.find("xMax=", linha), "xMax=\"%lf\"", &xmax);
    return xmax - xmin;
  };
  const double condensado = largura("CCCCCCCCCC"), pica = largura("PPPPPPPPPP");
  const double reducao = (595.276 - 72) / (136 * 72.0 * 7 / 120);
  EXPECT_NEAR(condensado, 10 * 72.0 * 7 / 120 * reducao, 1.0);
  EXPECT_NEAR(pica, 10 * 72.0 / 10 * reducao, 1.0);
}

}  // namespace
