// The traceability spreadsheet of demo order 1008 through refhost: a register the plant does
// not have (product, species, age, breed) is named in the refusal and nothing is imported; the
// OpenOffice reader takes the active sheet and what each cell shows; a large sheet beside the
// one read does not count; damaged .xls files are refused without taking the host down.
#include <random>
#include <string>
#include <vector>

#include "fixtures/xls_writer.h"
#include "host/refhost_fixture.h"
#include "platform/ole/ole_fixture.h"

namespace {

const char* const kCabecalho =
    "SEQUENCIA;BANDA;PRODUTO;SIF;DATA ABATE;Espécie;IDADE;PH;Raça;SEXO;DIA;Maturação;Desclassificação Manual\r\n";

using xlsteste::Celula;

std::vector<Celula> Cabecalho() {
  std::vector<Celula> c;
  for (const char* t : {"SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH", "Raça", "SEXO",
                        "DIA", "Maturação", "Desclassificação Manual"})
    c.emplace_back(std::string(t));
  return c;
}

const char* const kNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// An .xlsx whose sheets hold the given rows (inline texts, numbers; a number written "d:..."
// takes the style showing "dd/mm/yyyy"), `ativa` the active tab.
std::string Xlsx(const std::vector<std::vector<std::vector<std::string>>>& folhas, int ativa) {
  std::string livro = std::string("<workbook xmlns='") + kNs + "' xmlns:r='" + kRel +
                      "'><bookViews><workbookView activeTab='" + std::to_string(ativa) + "'/></bookViews><sheets>";
  std::string rels = "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>";
  std::vector<std::pair<std::string, std::string>> partes;
  for (size_t i = 0; i < folhas.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    livro += "<sheet name='F" + n + "' sheetId='" + n + "' r:id='rId" + n + "'/>";
    rels += "<Relationship Id='rId" + n + "' Type='" + kRel + "/worksheet' Target='worksheets/sheet" + n + ".xml'/>";
    std::string folha = std::string("<worksheet xmlns='") + kNs + "'><sheetData>";
    for (size_t r = 0; r < folhas[i].size(); ++r) {
      folha += "<row r='" + std::to_string(r + 1) + "'>";
      for (const std::string& v : folhas[i][r]) {
        if (v.empty()) folha += "<c/>";
        else if (v.rfind("d:", 0) == 0) folha += "<c s='1'><v>" + v.substr(2) + "</v></c>";
        else if (v.find_first_not_of("0123456789.") == std::string::npos) folha += "<c><v>" + v + "</v></c>";
        else folha += "<c t='inlineStr'><is><t>" + v + "</t></is></c>";
      }
      folha += "</row>";
    }
    partes.emplace_back("xl/worksheets/sheet" + n + ".xml", folha + "</sheetData></worksheet>");
  }
  rels += "<Relationship Id='rIdS' Type='" + std::string(kRel) + "/styles' Target='styles.xml'/></Relationships>";
  partes.emplace_back("xl/workbook.xml", livro + "</sheets></workbook>");
  partes.emplace_back("xl/_rels/workbook.xml.rels", rels);
  partes.emplace_back("xl/styles.xml", std::string("<styleSheet xmlns='") + kNs +
                                           "'><numFmts><numFmt numFmtId='164' formatCode='dd/mm/yyyy'/></numFmts>"
                                           "<cellXfs><xf numFmtId='0'/><xf numFmtId='164'/></cellXfs></styleSheet>");
  return Zip(partes);
}

class PlanilhaRastreados : public RefhostTest {
 protected:
  std::string Consulta(const std::string& db) {
    return Sql(db,
               "SELECT SEQUENCIA_ABATE, BANDA, SEQUENCIAL_PRODUTO, TO_CHAR(DATA_ABATE, 'DD/MM/YYYY HH24:MI:SS') D, ID_ESPECIE\n"
               "  FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 1008 ORDER BY SEQUENCIA_ABATE;\n");
  }
  // The order's manual rows go first: the import is offered while it holds none.
  std::string Ordem1008() {
    const std::string db = Demo();
    EXPECT_EQ(Sql(db, "DELETE FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 1008;\n"), "");
    return db;
  }
  // Each file imported in turn on order 1008's traceability sheet, `depois` driving what follows.
  static std::string Importa(const std::vector<std::pair<std::string, std::string>>& arquivos) {
    std::string r =
        "open modal\n"
        "  row View_OrdemRecebimento 1\n"
        "  when F_OrdemRecebimentoDetalhe\n"
        "    expect value DBEdt_OrdemRecebimento 1008\n"
        "    select PageControl1 tsRastreabilidade\n";
    for (const auto& [arquivo, depois] : arquivos)
      r += "    answer yes\n    file " + arquivo + "\n" + depois + "    click Btn_ImportarPlanilha\n";
    return r + "    click B_Sair\n  end\n  click B_Altera\n  click B_Sair\nend\n";
  }
  std::string Linhas(const std::string& db) {
    return Sql(db, "SELECT COUNT(*) N FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 1008;\n");
  }
};

// Unknown registers: the look-ups answer 0 and the row's check names the value as read.
TEST_F(PlanilhaRastreados, CadastroDesconhecidoENomeadoNaRecusa) {
  const std::string db = Ordem1008();
  struct Caso {
    int coluna;  // 1-based
    std::string valor, erro;
  };
  const std::vector<Caso> casos = {
      {3, "9999", "Produto 9999 inválido ou não cadastrado no Vestrano"},
      {6, "Caprino", "Espécie Caprino inválida ou não cadastrada no Vestrano"},
      {7, "Mais de 48 meses", "Idade Mais de 48 meses inválida ou não cadastrada no Vestrano"},
      {9, "Gir", "Raça Gir inválida ou não cadastrada no Vestrano"},
  };
  const std::vector<std::string> valida = {"21", "1",  "1001", "1711", "10/03/2026", "Bovino Fêmea", "Até 24 meses",
                                           "5,8", "Nelore", "F", "SEG", "24", ""};
  std::vector<std::pair<std::string, std::string>> arquivos;
  for (size_t i = 0; i < casos.size(); ++i) {
    std::vector<std::string> linha = valida;
    linha[static_cast<size_t>(casos[i].coluna - 1)] = casos[i].valor;
    linha[0] = "22";
    std::string texto = std::string("\xEF\xBB\xBF") + kCabecalho;
    // A valid row before the unknown one: the failure rolls it back too.
    for (const auto& l : {valida, linha}) {
      for (size_t c = 0; c < l.size(); ++c) texto += (c ? ";" : "") + l[c];
      texto += "\r\n";
    }
    const fs::path arquivo = dir_ / ("desconhecido-" + std::to_string(i) + ".csv");
    Escreve(arquivo, texto);
    arquivos.emplace_back(arquivo.string(), "    when F_Erro\n"
                                            "      expect value Memo1 Falha ao realizar a Importação dos Itens "
                                            "Rastreados.\\nErro: " + casos[i].erro + "\n"
                                            "    end\n");
  }
  Saida s = Roteiro(db, Importa(arquivos));
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(Linhas(db), "N\n0\n");
}

// OpenOffice alone: the active sheet is read, not the first, and the slaughter date is the text
// the cell shows ("dd/mm/yyyy"), not its value with the time the format hides. Excel reads the
// first sheet of the same workbook (a summary, refused as out of pattern) and, given the data
// sheet first, stores the time.
TEST_F(PlanilhaRastreados, OpenOfficeLeAFolhaAtivaEOTextoExibido) {
  const std::vector<std::vector<std::string>> resumo = {{"Resumo do abate"}, {"Total", "2"}};
  std::vector<std::vector<std::string>> dados = {{}, {"21", "1", "1001", "1711", "d:46091.6041666667", "Bovino Fêmea"},
                                                 {"22", "2", "1002", "", "d:46091.25", "bovino macho"}};
  for (const auto& c : Cabecalho()) dados[0].push_back(std::get<std::string>(c));
  const fs::path ativa = dir_ / "ativa.xlsx", primeira = dir_ / "primeira.xlsx";
  Escreve(ativa, Xlsx({resumo, dados}, 1));
  Escreve(primeira, Xlsx({dados, resumo}, 0));
  const std::string cabecalho = "SEQUENCIA_ABATE|BANDA|SEQUENCIAL_PRODUTO|D|ID_ESPECIE\n";

  const std::string oo = Ordem1008();
  Escreve(dir_ / "oo.script", Importa({{ativa.string(), ""}}));
  Saida s = Executa("run " + oo + " " + (dir_ / "oo.script").string(), fs::temp_directory_path(),
                    "ORVAN_OLE_SERVERS=com.sun.star.ServiceManager");
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(Consulta(oo), cabecalho + "21|1|1|10/03/2026 00:00:00|2\n22|2|2|10/03/2026 00:00:00|1\n");

  const std::string xl = Ordem1008();
  Saida e = Roteiro(xl, Importa({{ativa.string(), ""}}));
  ASSERT_EQ(e.codigo, 0) << e.out << e.err;
  EXPECT_EQ(Linhas(xl), "N\n0\n");
  e = Roteiro(xl, Importa({{primeira.string(), ""}}));
  ASSERT_EQ(e.codigo, 0) << e.out << e.err;
  EXPECT_EQ(Consulta(xl), cabecalho + "21|1|1|10/03/2026 14:30:00|2\n22|2|2|10/03/2026 06:00:00|1\n");
}

// A sheet beside the one read may be large: 65536 rows by 40 columns declared, more cells than
// a sheet may hold, does not refuse the small sheet imported.
TEST_F(PlanilhaRastreados, FolhaGrandeAoLadoNaoContaContraALida) {
  const std::string db = Ordem1008();
  std::vector<std::vector<Celula>> grande(65536);
  grande.back().assign(40, Celula(1.0));
  const fs::path arquivo = dir_ / "vizinha.xls";
  Escreve(arquivo, xlsteste::Xls({{"Rastreados", {Cabecalho(), {21.0, 1.0, std::string("1001"), 1711.0}}},
                                  {"Pesagens", grande}}));
  Saida s = Roteiro(db, Importa({{arquivo.string(), ""}}));
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(Linhas(db), "N\n1\n");
}

// Damaged workbooks, one refhost each on the demo plant: the traceability sheet (with a long
// text spread over CONTINUE records) mutated at random with a fixed seed, in the bytes that
// carry its structure. The host always ends by itself: the sheet imported, or refused
// through the error dialog or the out-of-pattern box, and the order's rows all or nothing.
TEST_F(PlanilhaRastreados, XlsDanificadoNuncaDerrubaOHost) {
  std::string longo;
  for (int i = 0; i < 12000; ++i) longo += static_cast<char>('a' + i % 26);
  const std::string livro = xlsteste::Livro(
      {{"Rastreados",
        {Cabecalho(), {21.0, 1.0, std::string("1001"), 1711.0, std::monostate{}, std::string("Bovino Fêmea")},
         {22.0, 2.0, std::string("1002"), std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{},
          std::monostate{}, std::monostate{}, std::monostate{}, std::string(longo)}}}});
  // Where the structure lies: each record's header and first data bytes (the shared strings'
  // counts, a CONTINUE record's encoding flag, a cell's row and column...).
  std::vector<size_t> estrutura;
  for (size_t p = 0; p + 4 <= livro.size();) {
    for (size_t k = 0; k < 12 && p + k < livro.size(); ++k) estrutura.push_back(p + k);
    p += 4 + (static_cast<unsigned char>(livro[p + 2]) | static_cast<unsigned char>(livro[p + 3]) << 8);
  }
  const size_t cch = livro.find(std::string("\xE0\x2E\x00", 3));  // the long text's length and flag
  ASSERT_NE(cch, std::string::npos);
  for (size_t k = 0; k < 3; ++k) estrutura.push_back(cch + k);
  std::vector<std::string> corpo;
  std::mt19937 rng(2026);
  for (int i = 0; i < 40; ++i) {
    std::string b = livro;
    for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) {
      const size_t p = estrutura[rng() % estrutura.size()];
      switch (rng() % 3) {
        case 0: b[p] = static_cast<char>(b[p] ^ (1 << (rng() % 8))); break;
        case 1: b[p] = '\xFF'; break;
        default: b[p] = '\x01';
      }
    }
    corpo.push_back(xlsteste::Embrulha(b));
  }
  int lidos = 0;
  for (size_t i = 0; i < corpo.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string db = Ordem1008();
    const fs::path arquivo = dir_ / ("danificado-" + std::to_string(i) + ".xls");
    Escreve(arquivo, corpo[i]);
    Saida s = Roteiro(db, Importa({{arquivo.string(), ""}}));
    // Ended by itself: imported (0), or a refusal the script did not drive (1) through the
    // error dialog or the out-of-pattern box.
    ASSERT_TRUE(s.codigo == 0 || s.codigo == 1) << s.codigo << s.err;
    if (s.codigo == 1)
      EXPECT_TRUE(s.err.find("F_Erro") != std::string::npos || s.err.find("fora do padrão") != std::string::npos)
          << s.err;
    const std::string n = Linhas(db);
    EXPECT_TRUE(n == "N\n0\n" || n == "N\n2\n") << n;
    lidos += s.codigo == 0;
  }
  std::printf("damaged workbooks through refhost: %zu, %d imported\n", corpo.size(), lidos);
}

}  // namespace
