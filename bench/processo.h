// What the scale benchmarks share: running a program and timing it with its peak memory,
// files and folders of a run, and the sqlite3 command-line shell that is the yardstick.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

struct Medida {
  double segundos = 0;
  double picoMb = 0;  // peak resident set of the process
  int codigo = 0;
  std::string saida;  // what it wrote (stdout and stderr)
};

// Runs argv[0] (searched in PATH when it has no slash) with stdin from `entrada` (or /dev/null),
// its output into `saida`; the wall time and the child's own peak RSS.
inline Medida Executa(const std::vector<std::string>& argv, const fs::path& saida,
                      const fs::path& entrada = "/dev/null") {
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, entrada.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&acoes, 1, 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &acoes, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  if (rc != 0) throw std::runtime_error("cannot run " + argv[0]);
  int status = 0;
  rusage uso{};
  wait4(pid, &status, 0, &uso);
  const auto t1 = std::chrono::steady_clock::now();
  Medida m;
  m.segundos = std::chrono::duration<double>(t1 - t0).count();
  m.picoMb = static_cast<double>(uso.ru_maxrss) / 1024.0;
  m.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(saida);
  m.saida.assign(std::istreambuf_iterator<char>(in), {});
  return m;
}

inline void Escreve(const fs::path& p, const std::string& texto) {
  std::ofstream out(p, std::ios::binary);
  out << texto;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// A fresh folder under $TMPDIR, removed with the object.
class Pasta {
 public:
  explicit Pasta(const std::string& nome) {
    std::string modelo = (fs::temp_directory_path() / (nome + "-XXXXXX")).string();
    if (!mkdtemp(modelo.data())) throw std::runtime_error("cannot create a temporary folder");
    caminho_ = modelo;
  }
  ~Pasta() {
    std::error_code ec;
    fs::remove_all(caminho_, ec);
  }
  const fs::path& operator()() const { return caminho_; }
  operator const fs::path&() const { return caminho_; }
  fs::path operator/(const std::string& nome) const { return caminho_ / nome; }

 private:
  fs::path caminho_;
};

// Copies a database file with its side files (an engine may keep its WAL beside it).
inline void CopiaBanco(const fs::path& de, const fs::path& para) {
  for (const char* sufixo : {"", "-wal", "-shm", "-seq"}) {
    fs::path origem = de.string() + sufixo, destino = para.string() + sufixo;
    fs::remove(destino);  // a WAL left from the last copy would be read into this one
    if (fs::exists(origem)) fs::copy_file(origem, destino);
  }
}

}  // namespace bench
