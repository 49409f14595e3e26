// The fixture of the reference host's end-to-end tests: refhost run as a process on a temporary
// folder, with a demo database made once per suite and a private copy of it per test.
// The suite runs on the embedded engine, or on PostgreSQL when R52806_TEST_ENGINE is
// "postgresql" (ctest's test_host_postgres): the demo database is then a server database, its
// copies made from it as a template; without a server (R52806_PG_URI) the run is skipped.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/postgres/pg_server.h"

namespace fs = std::filesystem;

struct Saida {
  int codigo = -1;
  std::string out, err;
};

inline std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void Escreve(const fs::path& p, const std::string& texto) {
  std::ofstream out(p, std::ios::binary);
  out << texto;
}

// The supplier file of demo order 1001 (Rio Pardo's layout): `caixas` boxes, one a line,
// numbered in ten digits from `primeira`. Returns its size in bytes.
inline size_t EscreveCaixas1001(const fs::path& p, int caixas, long long primeira) {
  std::ofstream out(p, std::ios::binary);
  char linha[128];
  size_t tamanho = 0;
  for (int i = 0; i < caixas; ++i) {
    const int n = std::snprintf(linha, sizeof linha, "%010lld;RP-PIC-01;10/12/2026;10/03/2027;20.050;21.000;4;45821;1;1711\n",
                                primeira + i);
    out.write(linha, n);
    tamanho += static_cast<size_t>(n);
  }
  return tamanho;
}

// The clerk opens demo order 1001, adds `arquivo` through the file dialog, imports and processes
// its `caixas` boxes and saves the order.
inline std::string ImportaNa1001(const std::string& arquivo, int caixas) {
  return "open modal\n"
         "  row View_OrdemRecebimento 5\n"
         "  when F_OrdemRecebimentoDetalhe\n"
         "    expect value DBEdt_OrdemRecebimento 1001\n"
         "    select PageControl1 tsConsistenciaLeitura\n"
         "    when F_OrdemRecebimentoImportarProdutoDetalhe\n"
         "      type edtCaminhoArquivo\n"
         "      file " + arquivo + "\n"
         "      answer yes\n"
         "      click btnAdicionaArquivo\n"
         "      expect rows Q_ItensImportados " + std::to_string(caixas) + "\n"
         "      click B_Importar\n"
         "      click B_Sair\n"
         "    end\n"
         "    click btn_importar\n"
         "    answer yes\n"
         "    click B_Sair\n"
         "  end\n"
         "  click B_Altera\n"
         "  click B_Sair\n"
         "end\n";
}

class RefhostTest : public ::testing::Test {
 protected:
  static bool NoServidor() {
    const char* e = std::getenv("R52806_TEST_ENGINE");
    return e && std::string(e) == "postgresql";
  }

  static void SetUpTestSuite() {
    char modelo[] = "/tmp/refhost-test-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    raiz_ = modelo;
    if (NoServidor()) {
      if (pgtest::ServerUri().empty()) return;
      modelo_ = std::make_unique<pgtest::Database>("e2e_demo");
      Saida s = Executa("init " + modelo_->Uri() + " --demo");
      ASSERT_EQ(s.codigo, 0) << s.err;
      return;
    }
    Saida s = Executa("init " + (raiz_ / "demo.db").string() + " --demo");
    ASSERT_EQ(s.codigo, 0) << s.err;
  }
  static void TearDownTestSuite() {
    modelo_.reset();
    fs::remove_all(raiz_);
  }

  void SetUp() override {
    if (NoServidor() && pgtest::ServerUri().empty()) GTEST_SKIP() << "skipped: no PostgreSQL server (set R52806_PG_URI)";
  }

  RefhostTest() {
    dir_ = raiz_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
  }
  ~RefhostTest() override {
    for (const std::string& nome : bancos_) {
      try {
        pgtest::AdminExec("DROP DATABASE IF EXISTS " + nome + " WITH (FORCE)");
      } catch (...) {
      }
    }
  }

  // An empty database on the server, dropped after the test.
  std::string BancoVazio() {
    const std::string nome = "e2e_" + std::to_string(getpid()) + "_" + std::to_string(++copias_);
    pgtest::AdminExec("DROP DATABASE IF EXISTS " + nome + " WITH (FORCE)");
    pgtest::AdminExec("CREATE DATABASE " + nome);
    bancos_.push_back(nome);
    return pgtest::WithDatabase(pgtest::ServerUri(), nome);
  }

  // A private copy of the demo database.
  std::string Demo() {
    if (NoServidor()) {
      const std::string nome = "e2e_" + std::to_string(getpid()) + "_" + std::to_string(++copias_);
      pgtest::AdminExec("DROP DATABASE IF EXISTS " + nome + " WITH (FORCE)");
      pgtest::AdminExec("CREATE DATABASE " + nome + " TEMPLATE " + modelo_->Name());
      bancos_.push_back(nome);
      return pgtest::WithDatabase(pgtest::ServerUri(), nome);
    }
    const fs::path destino = dir_ / "demo.db";
    for (const char* sufixo : {"", "-seq"})
      if (fs::exists(raiz_ / ("demo.db" + std::string(sufixo))))
        fs::copy_file(raiz_ / ("demo.db" + std::string(sufixo)), dir_ / ("demo.db" + std::string(sufixo)),
                      fs::copy_options::overwrite_existing);
    return destino.string();
  }

  // `ambiente`: NAME=VALUE words put before the command (the printers of a test, say).
  static Saida Executa(const std::string& args, const fs::path& cwd = fs::temp_directory_path(),
                       const std::string& ambiente = "") {
    static int n = 0;
    const fs::path out = fs::temp_directory_path() / ("refhost-out-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    // Every run audits the library's statements: one the engine cannot translate or prepare fails it.
    const std::string cmd = "cd '" + cwd.string() + "' && REFHOST_SQL_AUDIT=1 " + ambiente + " '" REFHOST_PATH "' " +
                            args + " >'" +
                            out.string() + ".1' 2>'" + out.string() + ".2'";
    Saida s;
    int st = std::system(cmd.c_str());
    s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    s.out = Le(out.string() + ".1");
    s.err = Le(out.string() + ".2");
    fs::remove(out.string() + ".1");
    fs::remove(out.string() + ".2");
    return s;
  }

  // `refhost sql` on the database with the statements given; its output (the errors appended).
  std::string Sql(const std::string& banco, const std::string& texto) {
    const fs::path arquivo = dir_ / ("consulta-" + std::to_string(++consultas_) + ".sql");
    Escreve(arquivo, texto);
    Saida s = Executa("sql " + banco + " " + arquivo.string());
    return s.out + s.err;
  }

  // refhost started in the background (a workstation of its own); its output goes to NAME.out
  // and NAME.err in the test's folder.
  struct Processo {
    pid_t pid = -1;
    fs::path saida;
  };
  Processo Lanca(const std::string& nome, const std::string& args) {
    Processo p;
    p.saida = dir_ / nome;
    p.pid = fork();
    if (p.pid == 0) {
      const std::string cmd = "exec '" REFHOST_PATH "' " + args + " >'" + p.saida.string() + ".out' 2>'" +
                              p.saida.string() + ".err'";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return p;
  }
  // Its exit code.
  static int Espera(const Processo& p) {
    int st = 0;
    waitpid(p.pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

  // `refhost run` of the script on the database.
  Saida Roteiro(const std::string& banco, const std::string& roteiro) {
    const fs::path arquivo = dir_ / ("roteiro-" + std::to_string(++consultas_) + ".script");
    Escreve(arquivo, roteiro);
    return Executa("run " + banco + " " + arquivo.string());
  }

  inline static fs::path raiz_;
  inline static std::unique_ptr<pgtest::Database> modelo_;
  inline static int copias_ = 0;
  fs::path dir_;
  int consultas_ = 0;
  std::vector<std::string> bancos_;
};
