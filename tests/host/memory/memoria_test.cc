// A host that keeps the library loaded all day opens the receiving screens again and again: the
// memory it holds must not grow with the openings. The test is the reference host (refhost's
// session and script runner, in this process) on a demo database, with the shipped library
// loaded; it reads the heap in use before and after a few thousand openings.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/script.h"
#include "host/session.h"
#include "platform/db/postgres/pg_server.h"

// The sanitizer's own count of the bytes in use, when the build runs under it (malloc's
// statistics do not see its heap).
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

namespace fs = std::filesystem;

size_t BytesEmUso() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

std::vector<std::string> Repete(const std::string& bloco, int vezes) {
  std::vector<std::string> linhas;
  std::istringstream in(bloco);
  std::vector<std::string> uma;
  for (std::string l; std::getline(in, l);) uma.push_back(l);
  for (int i = 0; i < vezes; ++i) linhas.insert(linhas.end(), uma.begin(), uma.end());
  return linhas;
}

class MemoriaDoHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char modelo[] = "/tmp/host-memoria-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta_ = modelo;
    setenv("R52806_LIBRARY", LIBRARY_PATH, 1);
  }
  static void TearDownTestSuite() { fs::remove_all(pasta_); }

  static void CriaDemo(const std::string& banco) {
    const std::string cmd = std::string("'") + REFHOST_PATH + "' init '" + banco + "' --demo >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  // Opens and closes the receiving screens on `banco` through one session (a host that keeps the
  // library loaded), and checks the heap in use before and after a few thousand openings.
  static void AbreEFechaMuitasVezes(const std::string& banco) {
    struct Caso {
      const char* nome;
      const char* abertura;  // one opening and closing, as a script
      int aquecimento;       // openings before the first reading (caches fill, the heap settles)
      int aberturas;         // openings between the two readings
    } casos[] = {
        {"the list, modal", "open modal\nend\n", 200, 2000},
        {"the list and an order's detail form",
         "open modal\n"
         "  row View_OrdemRecebimento 5\n"
         "  when F_OrdemRecebimentoDetalhe\n"
         "  end\n"
         "  click B_Altera\n"
         "end\n",
         100, 500},
        {"the list, modeless, closed by the user", "open modeless\nclose\n", 50, 200},
    };
    // Allowed growth between the readings: less than what a few dozen openings would keep of
    // any record made per opening.
    constexpr size_t kFolga = 16 * 1024;
    refhost::Sessao sessao(banco);
    for (const auto& c : casos) {
      SCOPED_TRACE(c.nome);
      std::ostringstream saida;
      ASSERT_NO_THROW(refhost::ExecutaRoteiro(sessao, Repete(c.abertura, c.aquecimento), saida));
      const std::vector<std::string> roteiro = Repete(c.abertura, c.aberturas);
      const size_t antes = BytesEmUso();
      ASSERT_NO_THROW(refhost::ExecutaRoteiro(sessao, roteiro, saida));
      const size_t depois = BytesEmUso();
      EXPECT_LE(depois, antes + kFolga)
          << "grew " << (static_cast<double>(depois) - static_cast<double>(antes)) / c.aberturas
          << " bytes per opening";
    }
  }

  inline static fs::path pasta_;
};

TEST_F(MemoriaDoHost, OpeningTheReceivingScreensAgainKeepsNothingOnTheEmbeddedEngine) {
  const std::string banco = (pasta_ / "demo.db").string();
  CriaDemo(banco);
  AbreEFechaMuitasVezes(banco);
}

TEST_F(MemoriaDoHost, OpeningTheReceivingScreensAgainKeepsNothingOnPostgreSQL) {
  SKIP_WITHOUT_PG();
  pgtest::Database banco("memoria");
  CriaDemo(banco.Uri());
  AbreEFechaMuitasVezes(banco.Uri());
}

}  // namespace
