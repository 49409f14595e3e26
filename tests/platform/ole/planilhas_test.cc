// Workbooks written by LibreOffice and by two common libraries (tests/fixtures/spreadsheets),
// read through both servers; and damaged or hostile files, which must end in EOleError
// without a crash or an allocation out of proportion to the file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/xls_writer.h"
#include "platform/core/format.h"
#include "platform/ole/ole_fixture.h"

namespace {

std::string Fixture(const std::string& nome) { return std::string(SOURCE_DIR) + "/tests/fixtures/spreadsheets/" + nome; }

std::string Bytes(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class PlanilhasTest : public OleTest {
 protected:
  void SetUp() override {
    OleTest::SetUp();
    FormatSettings() = TFormatSettings::Brazilian();
  }
  // The message of the EOleError that reading the file raises, or "" when it reads.
  std::string Erro(const std::string& nome, const std::string& bytes) {
    try {
      ole::LePlanilha(Arquivo(nome, bytes));
    } catch (const EOleError& e) {
      return e.Message();
    }
    return "";
  }
};

TEST_F(PlanilhasTest, RealWorkbooksReadAsExcelAndOpenOfficeHandThemOver) {
  // Row, column, text: header accents, numbers, a decimal, date cells, empty cells, a row that
  // holds only its first cell.
  const struct {
    int linha, coluna;
    const char* texto;
  } celulas[] = {
      {1, 1, "SEQUENCIA"},    {1, 6, "Espécie"},     {1, 9, "Raça"},         {1, 12, "Maturação"},
      {1, 13, "Desclassificação Manual"},            {2, 1, "21"},           {2, 2, "1"},
      {2, 3, "1001"},         {2, 4, "1711"},        {2, 5, "10/03/2026"},   {2, 6, "Bovino Fêmea"},
      {2, 7, "Até 24 meses"}, {2, 8, "5,8"},         {2, 12, "24"},          {2, 13, "Contusão"},
      {3, 4, ""},             {3, 5, "10/03/2026 14:30:00"},                 {3, 8, "6,125"},
      {3, 10, "m"},           {3, 12, ""},           {3, 13, ""},            {4, 1, "23"},
      {4, 2, ""},             {5, 1, ""},
  };
  for (const char* nome : {"rastreados.xls", "rastreados.xlsx", "rastreados-writeexcel.xls", "rastreados-writer.xlsx"}) {
    SCOPED_TRACE(nome);
    auto obj = CreateOleObject("Excel.Application");
    auto* xl = dynamic_cast<ole::TExcelApplication*>(obj.get());
    xl->WorkBooks().open(Fixture(nome));
    auto folha = xl->WorkSheets(1);
    EXPECT_EQ(folha.Cells().SpecialCells(11).Row(), 4);
    for (const auto& c : celulas) EXPECT_EQ(folha.Cells(c.linha, c.coluna).Value(), c.texto) << c.linha << "," << c.coluna;
    xl->Quit();

    auto sm = CreateOleObject("com.sun.star.ServiceManager");
    auto doc = dynamic_cast<ole::TOoServiceManager*>(sm.get())
                   ->createInstance("com.sun.star.frame.Desktop")
                   ->loadComponentFromURL("file:///" + Fixture(nome), "_blank", 0, {});
    auto ativa = doc->GetCurrentController().GetActiveSheet();
    // OpenOffice shows the text of the cell's format: the date and time cell is formatted
    // "dd/mm/yyyy hh:mm" (an .xls hands over no format beyond date, date and time, or time).
    const bool xlsx = std::string(nome).ends_with(".xlsx");
    for (const auto& c : celulas)
      EXPECT_EQ(ativa.getCellByPosition(c.coluna - 1, c.linha - 1).string(),
                xlsx && c.linha == 3 && c.coluna == 5 ? "10/03/2026 14:30" : c.texto)
          << c.linha << "," << c.coluna;
  }
  // Cells keep their kind: the date is a date, the decimal a number.
  const ole::Grade g = ole::LePlanilha(Fixture("rastreados.xls"));
  EXPECT_EQ(g.Valor(2, 5).VarType(), Variant::Type::DateTime);
  EXPECT_DOUBLE_EQ(g.Valor(2, 8).AsFloat(), 5.8);
  EXPECT_TRUE(g.Valor(3, 4).IsNull());
}

TEST_F(PlanilhasTest, AnExcelFileIsKnownByWhatItHolds) {
  // An .xlsx saved under .xls (and the reverse) still reads; a page saved as .xls does not.
  EXPECT_EQ(VarToStr(ole::LePlanilha(Arquivo("x.xls", Bytes(Fixture("rastreados.xlsx")))).Valor(1, 1)), "SEQUENCIA");
  EXPECT_EQ(VarToStr(ole::LePlanilha(Arquivo("y.xlsx", Bytes(Fixture("rastreados.xls")))).Valor(1, 1)), "SEQUENCIA");
  EXPECT_NE(Erro("p.xls", "<html><table><tr><td>1</td></tr></table></html>").find("não é uma pasta de trabalho"),
            std::string::npos);
  EXPECT_NE(Erro("p.ods", "x").find("não suportado"), std::string::npos);
}

// A zip whose one part is `dados`, deflated, with its sizes then rewritten in the local header
// and the central directory.
std::string ZipMentiroso(const std::string& nome, const std::string& dados, uint32_t tamanhoDeclarado) {
  std::string out = Zip({{nome, dados}});
  auto poe = [&](size_t p) { std::memcpy(&out[p], &tamanhoDeclarado, 4); };  // little-endian host
  poe(22);                                            // local header: uncompressed size
  poe(out.rfind(std::string("PK\x01\x02", 4)) + 24);  // central directory: the same
  return out;
}

TEST_F(PlanilhasTest, HostileXlsxFilesAreRefused) {
  const std::string folhaBomba =
      "<!DOCTYPE w [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]>"
      "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData><row r='1'>"
      "<c r='A1' t='inlineStr'><is><t>&b;</t></is></c></row></sheetData></worksheet>";
  std::string xlsx = Bytes(Fixture("rastreados.xlsx"));
  const struct {
    std::string bytes;
    const char* mensagem;
  } casos[] = {
      // A few hundred bytes that declare a 4 GB workbook part.
      {ZipMentiroso("xl/workbook.xml", "<workbook/>", 0xFFFFFFF0u), "Arquivo xlsx corrompido"},
      // 80 MB of zeros that declare 100 bytes: what is inflated is bounded, not what is declared.
      {ZipMentiroso("xl/workbook.xml", std::string(80u << 20, '\0'), 100), "Arquivo xlsx corrompido"},
      {xlsx.substr(0, xlsx.size() / 2), "Arquivo xlsx corrompido"},
      {std::string("PK\x03\x04", 4) + std::string(300, 'A'), "Arquivo xlsx corrompido"},
  };
  for (const auto& c : casos) EXPECT_NE(Erro("h.xlsx", c.bytes).find(c.mensagem), std::string::npos) << c.mensagem;

  // Parts that the package leads to, each broken in one way.
  auto comFolha = [&](const std::string& folha) { return Zip({{"xl/worksheets/sheet1.xml", folha}}, true, xlsx); };
  const std::string cab =
      "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData><row r='1'>";
  const struct {
    std::string folha;
    const char* mensagem;
  } partes[] = {
      {folhaBomba, "document type"},
      {cab + "<c r='XFE1'><v>1</v></c></row></sheetData></worksheet>", "referência de célula"},
      {cab + "<c r='A1048577'><v>1</v></c></row></sheetData></worksheet>", "referência de célula"},
      {cab + "<c r='A1' t='s'><v>4000000000</v></c></row></sheetData></worksheet>", "índice de texto"},
      {cab + "<c r='A1' t='s'><v>999</v></c></row></sheetData></worksheet>", "índice de texto"},
      {cab + "<c r='A1'><v>1</v></c></sheetData></worksheet>", "mismatch"},
  };
  for (const auto& p : partes) EXPECT_NE(Erro("p.xlsx", comFolha(p.folha)).find(p.mensagem), std::string::npos) << p.folha;
}

TEST_F(PlanilhasTest, HostileXlsFilesAreRefused) {
  const std::string xls = Bytes(Fixture("rastreados-writeexcel.xls"));
  // The sheet's DIMENSION record (type 0x0200, 14 bytes) made to declare 65536 rows by 256
  // columns: libfreexl would size its table of cells by it.
  std::string grande = xls;
  const size_t d = grande.find(std::string("\x00\x02\x0e\x00", 4));
  ASSERT_NE(d, std::string::npos);
  const uint32_t linhas = 65536;
  const uint16_t colunas = 256;
  std::memcpy(&grande[d + 8], &linhas, 4);
  std::memcpy(&grande[d + 14], &colunas, 2);
  // The largest sheet the format holds reads (its used range as declared); past the format,
  // or more of it than two such sheets, is refused.
  EXPECT_EQ(Erro("g.xls", grande), "");
  EXPECT_EQ(ole::LePlanilha(Arquivo("g.xls", grande)).UltimaLinha(), 65536);
  const uint32_t alem = 65537;
  std::memcpy(&grande[d + 8], &alem, 4);
  EXPECT_NE(Erro("g.xls", grande).find("dimensões de folha além do formato"), std::string::npos);

  // A long text over CONTINUE records whose length says more than the records hold, a text
  // whose flags announce rich-text runs it does not have, a cell pointing past the texts: each
  // would have the parser read past its records.
  std::string longo;
  for (int i = 0; i < 12000; ++i) longo += static_cast<char>('a' + i % 26);
  const std::string livro = xlsteste::Livro({{"Rastreados", {{std::string("SEQUENCIA"), std::string(longo)}}}});
  const size_t cch = livro.find(std::string("\xE0\x2E\x00", 3));
  ASSERT_NE(cch, std::string::npos);
  std::string maior = livro, runs = livro, indice = livro;
  maior[cch + 1] = '\x4E';  // 20192 characters
  runs[cch + 2] = '\x08';
  indice[livro.rfind(std::string("\xFD\x00\x0A\x00", 4)) + 10] = '\x07';
  EXPECT_EQ(Erro("t1.xls", xlsteste::Embrulha(livro)), "");
  EXPECT_EQ(Erro("t2.xls", xlsteste::Embrulha(maior)), "Arquivo xls corrompido: texto compartilhado além dos registros.");
  EXPECT_EQ(Erro("t3.xls", xlsteste::Embrulha(runs)), "Arquivo xls corrompido: texto compartilhado além dos registros.");
  EXPECT_EQ(Erro("t4.xls", xlsteste::Embrulha(indice)), "Arquivo xls corrompido: célula aponta para um texto que não existe.");

  std::string lixo = xls.substr(0, 512) + std::string(4096, '\xff');
  for (const std::string& bytes : {xls.substr(0, xls.size() / 3), lixo, xls.substr(0, 8)})
    EXPECT_NE(Erro("c.xls", bytes), "");
}

}  // namespace
