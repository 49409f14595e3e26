// The fixture of the reference host's end-to-end tests: refhost run as a process on a temporary
// folder, with a demo database made once per suite and a private copy of it per test.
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

class RefhostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char modelo[] = "/tmp/refhost-test-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    raiz_ = modelo;
    Saida s = Executa("init " + (raiz_ / "demo.db").string() + " --demo");
    ASSERT_EQ(s.codigo, 0) << s.err;
  }
  static void TearDownTestSuite() { fs::remove_all(raiz_); }

  RefhostTest() {
    dir_ = raiz_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
  }

  // A private copy of the demo database.
  std::string Demo() {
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
    const std::string cmd = "cd '" + cwd.string() + "' && " + ambiente + " '" REFHOST_PATH "' " + args + " >'" +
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

  // `refhost run` of the script on the database.
  Saida Roteiro(const std::string& banco, const std::string& roteiro) {
    const fs::path arquivo = dir_ / ("roteiro-" + std::to_string(++consultas_) + ".script");
    Escreve(arquivo, roteiro);
    return Executa("run " + banco + " " + arquivo.string());
  }

  inline static fs::path raiz_;
  fs::path dir_;
  int consultas_ = 0;
};
