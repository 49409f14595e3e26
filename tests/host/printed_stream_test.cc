// What reaches the printers through the private CUPS daemon (scripts/cupsd-private) is what the
// pages show: every edition on the matrix printer (RDprint1) sends an ESC/P stream whose text,
// read back column by column in the character table it selects, is its text page, signs
// included; the office printer (RDprint2) gets portrait PDF sheets holding the page's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

#include "refhost_fixture.h"

namespace {

// The signs of the fixture, in the bytes of the PC850 table. Any other byte above 0x7f in the
// stream is a sign the fixture does not hold: it decodes as U+FFFD so the comparison shows it.
const std::map<unsigned char, std::string> kSinaisPc850 = {{0xF8, "°"}, {0xA7, "º"}, {0xA6, "ª"}};

// The page of each edition on the matrix printer: the characters per inch its columns count in
// and its length in lines. The host's form gives condensed (17.14 cpi) and 44 lines; three
// editions set their printer themselves.
struct Geometria {
  double cpi = 120.0 / 7;
  int linhas = 44;
};
Geometria GeometriaDaPagina(const std::string& exportacao) {
  if (exportacao.find("dovrana") != std::string::npos) return {20, 57};
  if (exportacao.find("gondrel") != std::string::npos) return {10, 44};
  if (exportacao.find("durmel") != std::string::npos) return {120.0 / 7, 48};
  return {};
}

using Paginas = std::vector<std::vector<std::string>>;

// Lines without their trailing blanks, and pages without their trailing empty lines.
void Apara(Paginas& paginas) {
  for (auto& p : paginas) {
    for (auto& l : p) l.erase(l.find_last_not_of(' ') + 1);
    while (!p.empty() && p.back().empty()) p.pop_back();
  }
  while (!paginas.empty() && paginas.back().empty()) paginas.pop_back();
}

// The text file refhost writes: pages split by form feeds, lines by LF.
Paginas PaginasDoTexto(const std::string& texto) {
  Paginas paginas(1);
  std::string linha;
  for (char c : texto) {
    if (c == '\f') {
      paginas.emplace_back();
    } else if (c == '\n') {
      paginas.back().push_back(linha);
      linha.clear();
    } else {
      linha += c;
    }
  }
  Apara(paginas);
  return paginas;
}

// Reads an ESC/P stream back as the printer lays it on paper, in columns of `cpi`: each
// character at the column its position falls on. `falhas` gets what a printer could not place
// on the page's columns or read in its table.
// `comprimentos` gets every page length (ESC C) the stream sets.
Paginas LeEscp(const std::string& s, double cpi, std::vector<std::string>& falhas, std::vector<int>& comprimentos) {
  Paginas paginas(1);
  size_t linha = 0, coluna = 0;
  double unidadesPorPolegada = 60;  // ESC $'s unit until the stream sets another
  bool tabela1Pc850 = false;
  int tabela = 0;
  std::vector<std::vector<std::string>> celulas;  // the current page, a character a cell
  auto poe = [&](const std::string& c) {
    if (celulas.size() <= linha) celulas.resize(linha + 1);
    auto& l = celulas[linha];
    if (l.size() <= coluna) l.resize(coluna + 1, " ");
    l[coluna++] = c;
  };
  auto fechaPagina = [&] {
    auto& p = paginas.back();
    for (const auto& l : celulas) {
      std::string t;
      for (const auto& c : l) t += c;
      p.push_back(t);
    }
    celulas.clear();
  };
  auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; };
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = byte(i);
    if (c == 0x1b) {
      const char cmd = static_cast<char>(byte(++i));
      switch (cmd) {
        case '@': unidadesPorPolegada = 60; tabela = 0; tabela1Pc850 = false; break;
        case '2': case '0': case 'P': case 'M': case 'E': case 'F': case 'G': case 'H': case '4': case '5': break;
        case 'W': case '-': ++i; break;
        case 'C': comprimentos.push_back(byte(++i)); break;
        case 't': tabela = byte(++i); break;
        case '$': {
          const double unidades = byte(i + 1) + 256.0 * byte(i + 2);
          i += 2;
          // 1/60" cannot hold every condensed column exactly: a position must round to its
          // column, never drift toward the next one.
          const double col = unidades / unidadesPorPolegada * cpi;
          if (std::fabs(col - std::round(col)) > 0.25)
            falhas.push_back("position " + std::to_string(static_cast<int>(unidades)) + " falls between columns");
          coluna = static_cast<size_t>(std::lround(col));
          break;
        }
        case '(': {
          const char sub = static_cast<char>(byte(++i));
          const size_t n = byte(i + 1) + 256u * byte(i + 2);
          const size_t p = i + 3;
          if (sub == 'U' && n == 1) unidadesPorPolegada = 3600.0 / byte(p);
          if (sub == 't' && n == 3 && byte(p) == 1) tabela1Pc850 = byte(p + 1) == 3 && byte(p + 2) == 0;
          i = p + n - 1;
          break;
        }
        default: falhas.push_back(std::string("unknown command ESC ") + cmd);
      }
    } else if (c == '\r') {
      coluna = 0;
    } else if (c == '\n') {
      ++linha;
    } else if (c == '\f') {
      fechaPagina();
      paginas.emplace_back();
      linha = 0;
    } else if (c == 0x0f || c == 0x12) {
      // pitch: the position commands place every run
    } else if (c < 0x80) {
      poe(std::string(1, static_cast<char>(c)));
    } else {
      auto it = kSinaisPc850.find(c);
      if (tabela != 1 || !tabela1Pc850) falhas.push_back("a sign printed before the PC850 table was selected");
      poe(it == kSinaisPc850.end() ? "\xEF\xBF\xBD" : it->second);
    }
  }
  fechaPagina();
  Apara(paginas);
  return paginas;
}

struct Palavra {
  std::string texto;
  double x = 0, y = 0;  // top left, in points (PDF) or in columns and rows (page)
  double xMax = 0, yMax = 0;  // bottom right, in points (PDF)
};
using LinhasDePalavras = std::vector<std::vector<Palavra>>;

// The words of a text page, line by line, each with its column.
LinhasDePalavras PalavrasDaPagina(const std::vector<std::string>& linhas) {
  LinhasDePalavras r;
  for (size_t l = 0; l < linhas.size(); ++l) {
    std::vector<Palavra> ps;
    const std::string& t = linhas[l];
    for (size_t i = 0; i < t.size();) {
      if (t[i] == ' ') {
        ++i;
        continue;
      }
      size_t f = t.find(' ', i);
      if (f == std::string::npos) f = t.size();
      ps.push_back({t.substr(i, f - i), static_cast<double>(i + 1), static_cast<double>(l + 1)});
      i = f;
    }
    if (!ps.empty()) r.push_back(ps);
  }
  return r;
}

std::string SemEntidades(std::string t) {
  for (auto [de, para] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
    for (size_t at; (at = t.find(de)) != std::string::npos;) t.replace(at, std::string(de).size(), para);
  }
  return t;
}

// pdftotext's words of each page of a PDF, grouped in lines by their top and ordered by x.
std::vector<LinhasDePalavras> PalavrasDoPdf(const std::string& bbox) {
  std::vector<LinhasDePalavras> paginas;
  std::vector<Palavra> soltas;
  auto fecha = [&] {
    std::sort(soltas.begin(), soltas.end(), [](const Palavra& a, const Palavra& b) {
      return std::fabs(a.y - b.y) > 0.5 ? a.y < b.y : a.x < b.x;
    });
    LinhasDePalavras linhas;
    for (const Palavra& p : soltas) {
      if (linhas.empty() || std::fabs(linhas.back().front().y - p.y) > 0.5) linhas.emplace_back();
      linhas.back().push_back(p);
    }
    paginas.push_back(linhas);
    soltas.clear();
  };
  std::stringstream ss(bbox);
  bool dentro = false;
  for (std::string l; std::getline(ss, l);) {
    if (l.find("<page ") != std::string::npos) dentro = true;
    if (l.find("</page>") != std::string::npos && dentro) {
      fecha();
      dentro = false;
    }
    const size_t w = l.find("<word ");
    if (w == std::string::npos) continue;
    Palavra p;
    std::sscanf(l.c_str() + l.find("xMin=", w), "xMin=\"%lf\"", &p.x);
    std::sscanf(l.c_str() + l.find("yMin=", w), "yMin=\"%lf\"", &p.y);
    std::sscanf(l.c_str() + l.find("xMax=", w), "xMax=\"%lf\"", &p.xMax);
    std::sscanf(l.c_str() + l.find("yMax=", w), "yMax=\"%lf\"", &p.yMax);
    const size_t ini = l.find('>', w) + 1;
    p.texto = SemEntidades(l.substr(ini, l.find("</word>") - ini));
    soltas.push_back(p);
  }
  return paginas;
}

class ImpressorasReaisTest : public RefhostTest {
 protected:
  void SetUp() override {
    RefhostTest::SetUp();
    const char* d = std::getenv("ORVAN_TEST_CUPS");
    if (!d || !*d) GTEST_SKIP() << "no private CUPS daemon: ORVAN_TEST_CUPS is not set (see scripts/cupsd-private)";
    cups_ = d;
    ambiente_ = "ORVAN_PRINTERS= CUPS_SERVER='" + (cups_ / "cups.sock").string() + "'";
  }

  // The bytes of job `trabalho` on `fila`, the queue's file having held `antes` bytes before
  // it: read once CUPS reports the job completed (its backend has written them all).
  std::string Trabalho(const std::string& fila, int trabalho, size_t antes) {
    const std::string nome = fila + "-" + std::to_string(trabalho) + " ";
    for (int i = 0; i < 600; ++i) {
      Saida s = Comando("lpstat -W completed -o " + fila);
      if (s.out.find(nome) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string tudo = Le(cups_ / "out" / fila);
    return tudo.size() > antes ? tudo.substr(antes) : "";
  }

  Saida Comando(const std::string& cmd) {
    const fs::path saida = dir_ / "cmd.out";
    Saida s;
    s.codigo = std::system(("CUPS_SERVER='" + (cups_ / "cups.sock").string() + "' " + cmd + " >'" +
                            saida.string() + "' 2>&1").c_str());
    s.out = Le(saida);
    return s;
  }

  // The editions refhost lists with the printer component they print on.
  std::vector<std::pair<std::string, std::string>> Edicoes() {
    Saida s = Executa("print --list");
    EXPECT_EQ(s.codigo, 0) << s.err;
    std::vector<std::pair<std::string, std::string>> r;
    std::stringstream ss(s.out);
    std::string exportacao;
    for (std::string l; std::getline(ss, l);) {
      if (l.rfind("ex", 0) == 0) exportacao = l;
      else if (l.find(" on RDprint") != std::string::npos && !exportacao.empty())
        r.emplace_back(exportacao, l.substr(l.find(" on RDprint") + 4, 8));
    }
    return r;
  }

  // The demo plant with the fixture's signs: the first product's certificate text and the
  // orders' observations hold °, º, ª, an accent and a dash.
  std::string BancoComSinais() {
    const std::string db = Demo();
    EXPECT_EQ(Sql(db,
                  "UPDATE ORVAN_VEN.PRODUTO SET DESCRICAO_CERTIFICADO = 'Nº 1ª 0°C – PICANHA REFRIGERAÇÃO' "
                  "WHERE SEQUENCIAL_PRODUTO = 4;\n"
                  "UPDATE ORVAN_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'Conservação a 0°C – Nº 5, 1ª VIA' "
                  "WHERE SEQUENCIAL_PEDIDO IN (5001, 5002);\n"),
              "");
    return db;
  }

  std::string Imprime(const std::string& db, const std::string& exportacao, const std::string& fila,
                      const fs::path& saida, Saida& s) {
    const bool avulsa = exportacao.find("_avulso_") != std::string::npos;
    s = Executa("print " + db + " " + exportacao +
                    (avulsa ? " --item 'Nº 1ª 0°C – PICANHA REFRIGERAÇÃO;10;2;CAIXA'" : " --orders 5001,5002") +
                    " --set 'Memo1=Conservação a 0°C – Nº 5, 1ª VIA' --printer " + fila + " --out " + saida.string(),
                fs::temp_directory_path(), ambiente_);
    return Le(saida / (exportacao + ".txt"));
  }

  static int NumeroDoTrabalho(const std::string& out) {
    const size_t at = out.find("(job ");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 5);
  }

  fs::path cups_;
  std::string ambiente_;
};

TEST_F(ImpressorasReaisTest, EveryMatrixEditionsStreamPrintsItsPage) {
  const std::string db = BancoComSinais();
  int edicoes = 0;
  for (const auto& [exportacao, impressora] : Edicoes()) {
    if (impressora != "RDprint1") continue;
    ++edicoes;
    SCOPED_TRACE(exportacao);
    const size_t antes = Le(cups_ / "out" / "matricial").size();
    Saida s;
    const std::string texto = Imprime(db, exportacao, "matricial", dir_ / "out", s);
    ASSERT_EQ(s.codigo, 0) << s.err;
    const int trabalho = NumeroDoTrabalho(s.out);
    ASSERT_GT(trabalho, 0) << s.out;
    const std::string escp = Trabalho("matricial", trabalho, antes);
    ASSERT_FALSE(escp.empty());
    std::vector<std::string> falhas;
    std::vector<int> comprimentos;
    const Geometria g = GeometriaDaPagina(exportacao);
    const Paginas papel = LeEscp(escp, g.cpi, falhas, comprimentos);
    EXPECT_EQ(falhas, std::vector<std::string>{});
    // The form's length, whatever row the edition's text reaches.
    EXPECT_EQ(comprimentos, std::vector<int>{g.linhas});
    const Paginas pagina = PaginasDoTexto(texto);
    EXPECT_EQ(papel, pagina);
    // The fixture's signs are on the page (and so on paper); the dash went as '-', the accents
    // were removed, and nothing became '?'.
    for (const char* sinal : {"°", "º", "ª", "0°C - ", "REFRIGERACAO"})
      EXPECT_NE(texto.find(sinal), std::string::npos) << sinal;
    EXPECT_EQ(texto.find('?'), std::string::npos);
  }
  EXPECT_GE(edicoes, 20);
}

// The office printer's jobs are PDFs of portrait A4 sheets, one a page; each sheet holds its
// page's words line by line, all within its margins.
TEST_F(ImpressorasReaisTest, EveryOfficeEditionsPdfIsPortraitAndHoldsItsPage) {
  if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils are not installed";
  const std::string db = BancoComSinais();
  int edicoes = 0;
  for (const auto& [exportacao, impressora] : Edicoes()) {
    if (impressora != "RDprint2") continue;
    ++edicoes;
    SCOPED_TRACE(exportacao);
    const size_t antes = Le(cups_ / "out" / "escritorio").size();
    Saida s;
    const std::string texto = Imprime(db, exportacao, "escritorio", dir_ / "out", s);
    ASSERT_EQ(s.codigo, 0) << s.err;
    const std::string pdf = Trabalho("escritorio", NumeroDoTrabalho(s.out), antes);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const fs::path arquivo = dir_ / "chegou.pdf";
    Escreve(arquivo, pdf);
    const Paginas paginas = PaginasDoTexto(texto);
    const std::string info = Comando("pdfinfo -f 1 -l 99 '" + arquivo.string() + "'").out;
    const size_t folhas = info.find("Pages:");
    ASSERT_NE(folhas, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + folhas + 6), static_cast<int>(paginas.size())) << info;
    for (size_t p = 1; p <= paginas.size(); ++p) {
      char folha[64];
      std::snprintf(folha, sizeof folha, "Page %4zu size:  595.276 x 841.89 pts (A4)", p);
      EXPECT_NE(info.find(folha), std::string::npos) << info;
    }
    const std::vector<LinhasDePalavras> lidas = PalavrasDoPdf(Comando("pdftotext -bbox '" + arquivo.string() + "' -").out);
    ASSERT_EQ(lidas.size(), paginas.size());
    for (size_t p = 0; p < paginas.size(); ++p) {
      const LinhasDePalavras esperadas = PalavrasDaPagina(paginas[p]);
      ASSERT_EQ(lidas[p].size(), esperadas.size()) << "page " << p + 1;
      for (size_t l = 0; l < esperadas.size(); ++l) {
        // A line's characters in order; where runs of two pitches meet, the sheet may space
        // them apart, so the blanks between them are not compared.
        auto junta = [](const std::vector<Palavra>& ps) {
          std::string t;
          for (const Palavra& w : ps) t += w.texto;
          return t;
        };
        EXPECT_EQ(junta(lidas[p][l]), junta(esperadas[l])) << "page " << p + 1 << ", line " << esperadas[l][0].y;
        for (const Palavra& lida : lidas[p][l]) {
          // Fitted: every word within the sheet's half-inch margins.
          EXPECT_GE(lida.x, 36 - 0.5) << lida.texto;
          EXPECT_LE(lida.xMax, 595.276 - 36 + 0.5) << lida.texto;
          EXPECT_GE(lida.y, 36 - 0.5) << lida.texto;
          EXPECT_LE(lida.yMax, 841.89 - 36 + 0.5) << lida.texto;
        }
      }
    }
  }
  EXPECT_GE(edicoes, 8);
}

// A job the printer cannot take is refused before anything is printed or marked, naming why.
TEST_F(ImpressorasReaisTest, PrinterErrorsNameTheirCause) {
  const std::string db = Demo();
  const std::string lotes = "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA ORDER BY 1;\n";
  const std::string antes = Sql(db, lotes);
  struct Caso {
    std::string ambiente, fila, erro;
  };
  const Caso casos[] = {
      {"ORVAN_PRINTERS= CUPS_SERVER='" + (dir_ / "parado.sock").string() + "'", "matricial",
       "refhost: No print server reachable (CUPS at " + (dir_ / "parado.sock").string() + ": "},
      {ambiente_, "zebra",
       "refhost: Printer \"zebra\" is not installed; installed printers: escritorio, etiquetas, matricial, parada\n"},
      {ambiente_, "parada", "refhost: Printer \"parada\" is not accepting jobs (Sem papel)\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fila);
    Saida s = Executa("print " + db + " ex_impressao_certificado_sanitario_quintor --orders 5001,5002 --printer " +
                          c.fila + " --out " + (dir_ / "out").string(),
                      fs::temp_directory_path(), c.ambiente);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err.rfind(c.erro, 0), 0u) << s.err;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "ex_impressao_certificado_sanitario_quintor.txt"));
  }
  EXPECT_EQ(Sql(db, lotes), antes);
}

}  // namespace
