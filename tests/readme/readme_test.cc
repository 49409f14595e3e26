// The README's command blocks run as a new user runs them: in order, each line as written, from
// the top of a fresh copy of the tree whose build/ already holds this build (so `cmake` and
// `ctest` do nothing there). Blocks fenced as ```sh are shell commands; ```sh root ones need
// root (they start a private daemon) and are skipped, and said so, without it; ```script ones
// are UI scripts, each run by refhost on a fresh demo database. Other blocks (```text) are
// synopses and templates with placeholders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Bloco {
  std::string tipo;  // "sh", "sh root", "script"
  std::string texto;
  int linha = 0;     // of the README, where the block begins
};

std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Escreve(const fs::path& p, const std::string& texto) { std::ofstream(p, std::ios::binary) << texto; }

std::vector<Bloco> Blocos(const std::string& readme) {
  std::vector<Bloco> r;
  std::istringstream in(readme);
  std::string l;
  int n = 0;
  Bloco* atual = nullptr;
  Bloco lixo;
  while (std::getline(in, l)) {
    ++n;
    if (l.rfind("```", 0) == 0) {
      if (atual) {
        atual = nullptr;
        continue;
      }
      const std::string tipo = l.substr(3);
      if (tipo == "sh" || tipo == "sh root" || tipo == "script") {
        r.push_back({tipo, "", n + 1});
        atual = &r.back();
      } else {
        lixo = {};
        atual = &lixo;
      }
      continue;
    }
    if (atual) atual->texto += l + "\n";
  }
  return r;
}

struct Saida {
  int codigo = -1;
  std::string out, err;
};

class Readme : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char modelo[] = "/tmp/readme-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    raiz_ = modelo;
    // The private PostgreSQL server runs as another user: it must reach the copy.
    chmod(raiz_.c_str(), 0755);
    copia_ = raiz_ / "clone";
    fs::create_directories(copia_);
    for (const auto& e : fs::directory_iterator(SOURCE_DIR)) {
      const std::string nome = e.path().filename().string();
      if (nome.rfind("build", 0) == 0 || nome == ".git" || nome == "demo-out") continue;
      fs::copy(e.path(), copia_ / nome, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    fs::create_directory_symlink(BINARY_DIR, copia_ / "build");
    // The build is already there: configuring and building again is a no-op, and the suite the
    // test command would run is the one running now.
    fs::create_directories(raiz_ / "shim");
    for (const char* ferramenta : {"cmake", "ctest"}) {
      Escreve(raiz_ / "shim" / ferramenta, "#!/bin/sh\nexit 0\n");
      fs::permissions(raiz_ / "shim" / ferramenta, fs::perms::owner_all | fs::perms::group_read |
                                                      fs::perms::group_exec | fs::perms::others_read |
                                                      fs::perms::others_exec);
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(raiz_, ec);
  }

  static Saida Bash(const fs::path& arquivo) {
    static int n = 0;
    const fs::path out = raiz_ / ("saida-" + std::to_string(++n));
    const std::string cmd = "cd '" + copia_.string() + "' && PATH='" + (raiz_ / "shim").string() +
                            "':\"$PATH\" bash -eo pipefail '" + arquivo.string() + "' >'" + out.string() +
                            ".1' 2>'" + out.string() + ".2' </dev/null";
    Saida s;
    const int st = std::system(cmd.c_str());
    s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    s.out = Le(out.string() + ".1");
    s.err = Le(out.string() + ".2");
    return s;
  }

  inline static fs::path raiz_, copia_;
};

TEST_F(Readme, EveryCommandBlockRunsAsWritten) {
  const std::vector<Bloco> blocos = Blocos(Le(copia_ / "README.md"));
  int comandos = 0;
  std::vector<int> semRoot;
  for (size_t i = 0; i < blocos.size(); ++i) {
    const Bloco& b = blocos[i];
    if (b.tipo == "script") continue;
    if (b.tipo == "sh root" && geteuid() != 0) {
      semRoot.push_back(b.linha);
      continue;
    }
    ++comandos;
    const fs::path arquivo = raiz_ / ("bloco-" + std::to_string(i) + ".sh");
    Escreve(arquivo, b.texto);
    const Saida s = Bash(arquivo);
    ASSERT_EQ(s.codigo, 0) << "README.md:" << b.linha << ":\n" << b.texto << "--- stdout\n" << s.out << "--- stderr\n" << s.err;
    // What each block is there to show.
    if (b.texto.find("bash scripts/demo") != std::string::npos) {
      EXPECT_NE(s.out.find("close order 1010 from the supplier's file: ok"), std::string::npos) << s.out;
      EXPECT_NE(s.out.find("demo: all steps passed"), std::string::npos) << s.out;
    }
    if (b.texto.find("--printer matricial") != std::string::npos) {
      EXPECT_NE(s.out.find("print ex_impressao_certificado_sanitario_marvek for order 5030 on matricial: ok"),
                std::string::npos)
          << s.out;
      EXPECT_NE(s.out.find("sent to matricial (job "), std::string::npos) << s.out;
    }
    if (b.texto.find("build/bin/pix-example") != std::string::npos) {
      EXPECT_NE(s.out.find("charge created\n"), std::string::npos) << s.out;
      EXPECT_NE(s.out.find("charge reused (still active at the bank)\n"), std::string::npos) << s.out;
    }
    if (b.texto.find("situation.sql") != std::string::npos) {
      EXPECT_NE(s.out.find("1010|Encerrada|"), std::string::npos) << s.out;
    }
  }
  EXPECT_GE(comandos, 8);
  if (!semRoot.empty()) {
    std::string linhas;
    for (int l : semRoot) linhas += " " + std::to_string(l);
    GTEST_SKIP() << "skipped: the blocks at README.md lines" << linhas << " need root";
  }
}

TEST_F(Readme, EveryUiScriptRunsOnTheDemoPlant) {
  const std::vector<Bloco> blocos = Blocos(Le(copia_ / "README.md"));
  int roteiros = 0;
  for (size_t i = 0; i < blocos.size(); ++i) {
    const Bloco& b = blocos[i];
    if (b.tipo != "script") continue;
    ++roteiros;
    const fs::path base = raiz_ / ("ui-" + std::to_string(i) + ".db");
    const fs::path roteiro = raiz_ / ("ui-" + std::to_string(i) + ".script");
    Escreve(roteiro, b.texto);
    const fs::path arquivo = raiz_ / ("ui-" + std::to_string(i) + ".sh");
    Escreve(arquivo, "build/bin/refhost init '" + base.string() + "' --demo\nbuild/bin/refhost run '" + base.string() +
                         "' '" + roteiro.string() + "'\n");
    const Saida s = Bash(arquivo);
    EXPECT_EQ(s.codigo, 0) << "README.md:" << b.linha << ":\n" << b.texto << "--- stderr\n" << s.err;
  }
  EXPECT_GE(roteiros, 2);
}

}  // namespace
