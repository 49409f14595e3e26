// The .xls reader under mutated workbooks: seed workbook streams (two written by real software,
// one with a long text spread over CONTINUE records, one of two sheets) mutated at random, with
// a fixed seed, for XLS_FUZZ_ROUNDS rounds. Every read must end in cells or EOleError: no crash,
// no other exception, no leak (the sanitizers watch this process).
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/xls_writer.h"
#include "platform/core/format.h"
#include "platform/ole/ole.h"

namespace {

std::string Bytes(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The "Workbook" stream of an .xls file.
std::string Fluxo(const std::string& xls) {
  gsf_init();
  GsfInput* in = gsf_input_memory_new(reinterpret_cast<const guint8*>(xls.data()), static_cast<gsf_off_t>(xls.size()), FALSE);
  GsfInfile* ole = gsf_infile_msole_new(in, nullptr);
  EXPECT_NE(ole, nullptr);
  GsfInput* f = gsf_infile_child_by_name(ole, "Workbook");
  EXPECT_NE(f, nullptr);
  std::string r(static_cast<size_t>(gsf_input_size(f)), '\0');
  gsf_input_read(f, r.size(), reinterpret_cast<guint8*>(r.data()));
  g_object_unref(f);
  g_object_unref(ole);
  g_object_unref(in);
  return r;
}

std::vector<std::string> Sementes() {
  using xlsteste::Celula;
  const std::string dir = std::string(SOURCE_DIR) + "/tests/fixtures/spreadsheets/";
  std::vector<Celula> cabecalho;
  for (const char* t : {"SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH", "Raça", "SEXO",
                        "DIA", "Maturação", "Desclassificação Manual"})
    cabecalho.emplace_back(std::string(t));
  std::string longo;
  for (int i = 0; i < 12000; ++i) longo += static_cast<char>('a' + i % 26);
  const xlsteste::Folha dados{"Rastreados",
                              {cabecalho,
                               {21.0, 1.0, std::string("1001"), 1711.0, std::monostate{}, std::string("Bovino Fêmea")},
                               {22.0, 2.0, std::string(longo)}}};
  const xlsteste::Folha outra{"Outra", {{std::string("x"), 2.5}, {std::string(longo + "b")}}};
  return {Fluxo(Bytes(dir + "rastreados.xls")), Fluxo(Bytes(dir + "rastreados-writeexcel.xls")),
          xlsteste::Livro({dados}), xlsteste::Livro({outra, dados}, 1)};
}

class Mutador {
 public:
  explicit Mutador(uint32_t semente) : rng_(semente) {}

  std::string Muta(std::string b) {
    const int vezes = 1 + Num(4);
    for (int v = 0; v < vezes && !b.empty(); ++v) {
      switch (Num(6)) {
        case 0:  // a few bytes flipped
          for (int i = 0, n = 1 + Num(8); i < n; ++i) b[Pos(b)] ^= static_cast<char>(1 << Num(8));
          break;
        case 1:  // an interesting number written anywhere
          Escreve(b, Pos(b), Interessante());
          break;
        case 2:  // a record's length (the records are walked from the start)
          if (size_t p = Registro(b); p + 4 <= b.size()) Escreve(b, p + 2, Interessante() & 0xFFFF, 2);
          break;
        case 3:  // a field inside a record's data
          if (size_t p = Registro(b); p + 8 <= b.size()) Escreve(b, p + 4 + Num(4) * 2, Interessante());
          break;
        case 4:  // cut short
          b.resize(Pos(b));
          break;
        default: {  // a piece repeated elsewhere
          const size_t de = Pos(b), n = std::min<size_t>(1 + Num(64), b.size() - de);
          b.insert(Pos(b), b.substr(de, n));
        }
      }
    }
    return b;
  }
  int Num(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

 private:
  size_t Pos(const std::string& b) { return static_cast<size_t>(rng_() % b.size()); }
  uint32_t Interessante() {
    static const uint32_t v[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x2020, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                                 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 8224, 8225, 65535, 65536};
    return v[Num(static_cast<int>(std::size(v)))];
  }
  void Escreve(std::string& b, size_t p, uint32_t v, int n = 0) {
    if (!n) n = 1 << Num(3);
    for (int i = 0; i < n && p + static_cast<size_t>(i) < b.size(); ++i) b[p + i] = static_cast<char>(v >> (8 * i));
  }
  // The start of a record chosen at random among the first ones of the stream.
  size_t Registro(const std::string& b) {
    std::vector<size_t> inicios;
    for (size_t p = 0; p + 4 <= b.size() && inicios.size() < 4000;) {
      inicios.push_back(p);
      p += 4 + (static_cast<unsigned char>(b[p + 2]) | static_cast<unsigned char>(b[p + 3]) << 8);
    }
    return inicios.empty() ? 0 : inicios[static_cast<size_t>(Num(static_cast<int>(inicios.size())))];
  }
  std::mt19937 rng_;
};

TEST(XlsFuzz, MutatedWorkbooksAreReadOrRefusedNeverACrash) {
  FormatSettings() = TFormatSettings::Brazilian();
  const char* env = std::getenv("XLS_FUZZ_ROUNDS");
  const int rodadas = env ? std::atoi(env) : 800;
  const auto sementes = Sementes();
  for (size_t i = 0; i < sementes.size(); ++i) ASSERT_NO_THROW(ole::LeXls(xlsteste::Embrulha(sementes[i]))) << i;
  Mutador m(20260310);
  int lidas = 0, recusadas = 0, filhoCaiu = 0;
  for (int r = 0; r < rodadas; ++r) {
    const std::string& semente = sementes[static_cast<size_t>(r) % sementes.size()];
    // Mostly the workbook stream; now and then the compound file around it.
    std::string xls = m.Num(8) == 0 ? m.Muta(xlsteste::Embrulha(semente)) : xlsteste::Embrulha(m.Muta(semente));
    const auto qual = m.Num(2) ? ole::QualFolha::Primeira : ole::QualFolha::Ativa;
    try {
      const ole::Grade g = ole::LeXls(xls, qual);
      ++lidas;
      (void)g.UltimaLinha();
    } catch (const EOleError& e) {
      ++recusadas;
      filhoCaiu += e.Message().find("a leitura da planilha falhou") != std::string::npos;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "round " << r << ": " << e.what();
    } catch (...) {
      ADD_FAILURE() << "round " << r << ": an exception that is not EOleError";
    }
  }
  std::printf("xls fuzz: %d rounds, %d read, %d refused (%d where the parser itself failed)\n", rodadas, lidas,
              recusadas, filhoCaiu);
  EXPECT_EQ(lidas + recusadas, rodadas);
}

}  // namespace
