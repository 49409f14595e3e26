// Which sheet each server reads (Excel the first worksheet, OpenOffice the active one), the
// text OpenOffice hands over (what the cell shows under its number format), and the caps that
// let the largest sheet of each format through, counted on the sheet read alone.
#include <string>
#include <vector>

#include "fixtures/xls_writer.h"
#include "platform/core/format.h"
#include "platform/ole/ole_fixture.h"

namespace {

using xlsteste::Celula;
using xlsteste::Folha;

const char* const kNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// An .xlsx of sheets whose A1 holds `textos[i]` (a chart sheet when the text is "grafico"),
// `ativa` the active tab; the first sheet's row 2 holds `celulas`: (value, number format code)
// each in a style of its own.
std::string Xlsx(const std::vector<std::string>& textos, int ativa,
                 const std::vector<std::pair<std::string, std::string>>& celulas = {}) {
  std::string livro = std::string("<workbook xmlns='") + kNs + "' xmlns:r='" + kRel +
                      "'><bookViews><workbookView activeTab='" + std::to_string(ativa) + "'/></bookViews><sheets>";
  std::string rels = "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>";
  std::vector<std::pair<std::string, std::string>> partes;
  for (size_t i = 0; i < textos.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    livro += "<sheet name='F" + n + "' sheetId='" + n + "' r:id='rId" + n + "'/>";
    const bool grafico = textos[i] == "grafico";
    rels += "<Relationship Id='rId" + n + "' Type='" + kRel + (grafico ? "/chartsheet" : "/worksheet") +
            "' Target='" + (grafico ? "chartsheets/sheet" : "worksheets/sheet") + n + ".xml'/>";
    std::string folha = std::string("<worksheet xmlns='") + kNs + "'><sheetData><row r='1'><c r='A1' t='inlineStr'><is><t>" +
                        textos[i] + "</t></is></c></row>";
    if (i == 0 && !celulas.empty()) {
      folha += "<row r='2'>";
      for (size_t c = 0; c < celulas.size(); ++c)
        folha += "<c s='" + std::to_string(c + 1) + "'" +
                 (celulas[c].first[0] == '\'' ? " t='inlineStr'><is><t>" + celulas[c].first.substr(1) + "</t></is></c>"
                                              : "><v>" + celulas[c].first + "</v></c>");
      folha += "</row>";
    }
    partes.emplace_back(std::string(grafico ? "xl/chartsheets/sheet" : "xl/worksheets/sheet") + n + ".xml",
                        folha + "</sheetData></worksheet>");
  }
  std::string estilos = std::string("<styleSheet xmlns='") + kNs + "'><numFmts>";
  std::string xfs = "<cellXfs><xf numFmtId='0'/>";
  for (size_t c = 0; c < celulas.size(); ++c) {
    const std::string& codigo = celulas[c].second;
    std::string id = codigo;  // "#14" is built-in format 14
    if (codigo.empty() || codigo[0] != '#' || codigo.size() > 3) {
      id = std::to_string(164 + c);
      std::string escapado;
      for (char ch : codigo) escapado += ch == '"' ? std::string("&quot;") : std::string(1, ch);
      estilos += "<numFmt numFmtId='" + id + "' formatCode=\"" + escapado + "\"/>";
    } else {
      id = codigo.substr(1);
    }
    xfs += "<xf numFmtId='" + id + "'/>";
  }
  estilos += "</numFmts>" + xfs + "</cellXfs></styleSheet>";
  rels += "<Relationship Id='rIdS' Type='" + std::string(kRel) + "/styles' Target='styles.xml'/></Relationships>";
  partes.emplace_back("xl/workbook.xml", livro + "</sheets></workbook>");
  partes.emplace_back("xl/_rels/workbook.xml.rels", rels);
  partes.emplace_back("xl/styles.xml", estilos);
  return Zip(partes);
}

class FolhasTest : public OleTest {
 protected:
  void SetUp() override {
    OleTest::SetUp();
    FormatSettings() = TFormatSettings::Brazilian();
  }
  // A1 of the sheet each server reads.
  std::pair<std::string, std::string> A1(const std::string& caminho) {
    auto xl = CreateOleObject("Excel.Application");
    auto* app = dynamic_cast<ole::TExcelApplication*>(xl.get());
    app->WorkBooks().open(caminho);
    const std::string excel = app->WorkSheets(1).Cells(1, 1).Value();
    app->Quit();
    return {excel, Ativa(caminho).getCellByPosition(0, 0).string()};
  }
  ole::TOoSheet Ativa(const std::string& caminho) {
    auto sm = CreateOleObject("com.sun.star.ServiceManager");
    doc_ = dynamic_cast<ole::TOoServiceManager*>(sm.get())
               ->createInstance("com.sun.star.frame.Desktop")
               ->loadComponentFromURL("file:///" + caminho, "_blank", 0, {});
    return doc_->GetCurrentController().GetActiveSheet();
  }
  std::shared_ptr<ole::TOoDocument> doc_;
};

TEST_F(FolhasTest, ExcelLeAPrimeiraFolhaEOpenOfficeAAtiva) {
  auto xls = [](std::vector<Folha> f, uint16_t ativa) { return xlsteste::Xls(f, ativa); };
  const Folha resumo{"Resumo", {{std::string("Resumo")}}}, dados{"Dados", {{std::string("SEQUENCIA")}}},
      grafico{"Grafico", {}, 2};
  const struct {
    const char* nome;
    std::string bytes;
    const char* excel;
    const char* openOffice;  // "!" + the start of the refusal
  } casos[] = {
      {"a.xls", xls({resumo, dados}, 1), "Resumo", "SEQUENCIA"},
      {"b.xls", xls({resumo, dados}, 0), "Resumo", "Resumo"},
      // A chart sheet counts among the tabs.
      {"c.xls", xls({resumo, dados, grafico}, 1), "Resumo", "SEQUENCIA"},
      {"d.xls", xls({resumo, dados, grafico}, 2), "Resumo", "!A folha ativa da pasta não é uma planilha"},
      {"a.xlsx", Xlsx({"Resumo", "SEQUENCIA"}, 1), "Resumo", "SEQUENCIA"},
      {"b.xlsx", Xlsx({"Resumo", "SEQUENCIA"}, 0), "Resumo", "Resumo"},
      {"c.xlsx", Xlsx({"grafico", "Resumo", "SEQUENCIA"}, 2), "Resumo", "SEQUENCIA"},
      {"d.xlsx", Xlsx({"Resumo", "grafico"}, 1), "Resumo", "!A folha ativa da pasta não é uma planilha"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string caminho = Arquivo(c.nome, c.bytes);
    if (c.openOffice[0] == '!') {
      try {
        Ativa(caminho);
        ADD_FAILURE() << "read";
      } catch (const EOleError& e) {
        EXPECT_EQ(e.Message().rfind(c.openOffice + 1, 0), 0u) << e.Message();
      }
      continue;
    }
    EXPECT_EQ(A1(caminho), std::make_pair(std::string(c.excel), std::string(c.openOffice)));
  }
}

// OpenOffice hands over what the cell shows; Excel the value's text.
TEST_F(FolhasTest, OpenOfficeEntregaOTextoExibido) {
  const struct {
    std::string valor, formato;  // a value starting with ' is a text cell
    const char* exibido;
    const char* valorTexto;  // nullptr: not checked here
  } casos[] = {
      {"46091.6041666667", "dd/mm/yyyy", "10/03/2026", "10/03/2026 14:30:00"},  // a time hidden by the format
      {"46091.6041666667", "#14", "10/03/2026", "10/03/2026 14:30:00"},
      {"46091.6041666667", "dd/mm/yyyy\\ hh:mm", "10/03/2026 14:30", "10/03/2026 14:30:00"},
      {"46091.6041666667", "#22", "10/03/2026 14:30", "10/03/2026 14:30:00"},
      {"0.604166666666667", "hh:mm", "14:30", nullptr},
      {"0.000694444444444444", "mm:ss", "01:00", nullptr},
      {"5.8", "0.00", "5,80", "5,8"},
      {"1234.5", "#,##0.00", "1.234,50", "1234,5"},
      {"0.25", "0%", "25%", "0,25"},
      {"-5", "0;(0)", "(5)", "-5"},
      {"5.8", "General", "5,8", "5,8"},
      {"21", "#1", "21", "21"},
      {"'Nelore", "@", "Nelore", "Nelore"},
  };
  std::vector<std::pair<std::string, std::string>> celulas;
  for (const auto& c : casos) celulas.emplace_back(c.valor, c.formato);
  const std::string caminho = Arquivo("exibido.xlsx", Xlsx({"SEQUENCIA"}, 0, celulas));
  auto folha = Ativa(caminho);
  auto xl = CreateOleObject("Excel.Application");
  auto* app = dynamic_cast<ole::TExcelApplication*>(xl.get());
  app->WorkBooks().open(caminho);
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].formato);
    EXPECT_EQ(folha.getCellByPosition(static_cast<int>(i), 1).string(), casos[i].exibido);
    if (casos[i].valorTexto)
      EXPECT_EQ(app->WorkSheets(1).Cells(2, static_cast<int>(i) + 1).Value(), casos[i].valorTexto);
  }
  app->Quit();
}

// The largest sheet of each format reads: 65536 rows of 13 columns in an .xls, 100000 rows in
// an .xlsx; a large sheet beside the one read does not count against it.
TEST_F(FolhasTest, AMaiorFolhaDeCadaFormatoELida) {
  std::vector<std::vector<Celula>> linhas(65536, std::vector<Celula>(13));
  for (size_t r = 0; r < linhas.size(); ++r)
    for (size_t c = 0; c < 13; ++c) linhas[r][c] = c == 5 ? Celula(std::string("Bovino Fêmea")) : Celula(double(r * 13 + c));
  const Folha cheia{"Rastreados", linhas};
  // Declared 65536 rows by 40 columns, more cells than the cap: it is not the sheet read.
  std::vector<std::vector<Celula>> outras(65536);
  outras.back().assign(40, Celula(1.5));
  const Folha pequena{"Resumo", {{std::string("SEQUENCIA")}}}, vizinha{"Outra", outras};

  ole::Grade g = ole::LePlanilha(Arquivo("cheia.xls", xlsteste::Xls({cheia})));
  EXPECT_EQ(g.UltimaLinha(), 65536);
  EXPECT_EQ(VarToStr(g.Valor(65536, 13)), std::to_string(65535 * 13 + 12));
  EXPECT_EQ(VarToStr(g.Valor(65536, 6)), "Bovino Fêmea");
  // The sheet beside it, active, reads as well.
  const std::string duas = Arquivo("duas.xls", xlsteste::Xls({pequena, vizinha}, 1));
  EXPECT_EQ(ole::LePlanilha(duas).UltimaLinha(), 1);
  EXPECT_EQ(ole::LePlanilha(duas, ole::QualFolha::Ativa).UltimaLinha(), 65536);

  std::string folha = std::string("<worksheet xmlns='") + kNs + "'><sheetData>";
  for (int r = 1; r <= 100000; ++r) {
    folha += "<row r='" + std::to_string(r) + "'>";
    for (char c = 'A'; c <= 'M'; ++c) folha += std::string("<c r='") + c + std::to_string(r) + "'><v>" + std::to_string(r) + "</v></c>";
    folha += "</row>";
  }
  const std::string xlsx = Zip({{"xl/worksheets/sheet1.xml", folha + "</sheetData></worksheet>"}}, true,
                               Xlsx({"SEQUENCIA"}, 0));
  g = ole::LePlanilha(Arquivo("cheia.xlsx", xlsx));
  EXPECT_EQ(g.UltimaLinha(), 100000);
  EXPECT_EQ(VarToStr(g.Valor(100000, 13)), "100000");
}

}  // namespace
