// A supplier file's run killed at any moment leaves all of it or nothing: the file row with
// every item and the processing's consistency rows together, or none of them, and a database
// the next session opens as usual.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/refhost_fixture.h"

namespace {

constexpr int kLinhas = 10000;

class KillTest : public RefhostTest {
 protected:
  // refhost run as a child of its own: the wall time it took, or killed after `depois`.
  double Roda(const std::string& banco, const fs::path& roteiro, std::chrono::milliseconds depois = {}) {
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execl(REFHOST_PATH, REFHOST_PATH, "run", banco.c_str(), roteiro.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (depois.count() > 0) {
      std::this_thread::sleep_for(depois);
      kill(pid, SIGKILL);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (depois.count() == 0) EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

TEST_F(KillTest, AKilledImportLeavesAllOrNothing) {
  // Copies of the database file at each moment; on the server: workstations_test.cc.
  if (NoServidor()) GTEST_SKIP() << "a database file's copies";
  const size_t tamanho = EscreveCaixas1001(dir_ / "grande.txt", kLinhas, 7000000001LL);
  const fs::path roteiro = dir_ / "importa.script";
  Escreve(roteiro, ImportaNa1001((dir_ / "grande.txt").string(), kLinhas));
  const std::string consulta =
      "SELECT (SELECT COUNT(*) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE NOME_ARQUIVO = 'grande.txt') || ' ' ||\n"
      "       (SELECT COUNT(*) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM I, ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO A\n"
      "         WHERE I.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
      "           AND A.NOME_ARQUIVO = 'grande.txt') || ' ' ||\n"
      "       (SELECT NVL(MAX(LENGTH(ARQUIVO)), 0) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
      "         WHERE NOME_ARQUIVO = 'grande.txt') || ' ' ||\n"
      "       (SELECT COUNT(*) FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_DOCUMENTO = 45821\n"
      "           AND NUMERO_CAIXA LIKE '70000%') ESTADO FROM DUAL;\n";
  const std::string nada = "ESTADO\n0 0 0 0\n";
  const std::string tudo = "ESTADO\n1 " + std::to_string(kLinhas) + " " +
                           std::to_string(tamanho + kLinhas) + " " + std::to_string(kLinhas) + "\n";
  const std::string importado = "ESTADO\n1 " + std::to_string(kLinhas) + " " +
                                std::to_string(tamanho + kLinhas) + " 0\n";

  // Unkilled, the run writes all of it; its length sets the moments of the kills.
  const std::string inteiro = Demo();
  const double duracao = Roda(inteiro, roteiro);
  ASSERT_EQ(Sql(inteiro, consulta), tudo);

  int copia = 0;
  for (double fracao : {0.15, 0.35, 0.55, 0.75, 0.95}) {
    SCOPED_TRACE(fracao);
    const fs::path banco = dir_ / ("morto" + std::to_string(++copia) + ".db");
    fs::copy_file(Demo(), banco);
    Roda(banco.string(), roteiro, std::chrono::milliseconds(static_cast<int>(duracao * fracao * 1000)));
    // The file run and the processing each commit whole: nothing, the file alone, or everything.
    const std::string estado = Sql(banco.string(), consulta);
    EXPECT_TRUE(estado == nada || estado == importado || estado == tudo) << estado;
    EXPECT_EQ(Sql(banco.string(), "SELECT COUNT(*) N FROM ORVAN.CONFIG_ORVAN WHERE 1 = 0;\n"), "N\n0\n");
  }
}

}  // namespace
