// Workstations that wait for each other, and runs that cannot finish their work: two supplier
// files imported at once into two orders (both land, no key twice), a write behind another
// session's lock (a bounded wait, then ORA-30006 with nothing written), a print whose document
// cannot be produced (its lot marks roll back) and a run whose database file is removed or
// replaced under it (it fails at commit). Through refhost processes, on the embedded engine and
// (test_host_postgres) on PostgreSQL.
#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "host/refhost_fixture.h"

namespace {

class EsperasTest : public RefhostTest {
 protected:
  struct Processo {
    pid_t pid = -1;
    fs::path saida;
  };
  // refhost started in the background, its output in files of the test's folder.
  Processo Lanca(const std::string& nome, const std::string& args, const std::string& ambiente = "") {
    Processo p;
    p.saida = dir_ / nome;
    p.pid = fork();
    if (p.pid == 0) {
      const std::string cmd = "REFHOST_SQL_AUDIT=1 " + ambiente + " exec '" REFHOST_PATH "' " + args + " >'" +
                              p.saida.string() + ".out' 2>'" + p.saida.string() + ".err'";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return p;
  }
  static Saida Espera(const Processo& p) {
    int st = 0;
    waitpid(p.pid, &st, 0);
    Saida s;
    s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    s.out = Le(p.saida.string() + ".out");
    s.err = Le(p.saida.string() + ".err");
    return s;
  }

  // A fresh copy of the demo database (on the embedded engine, without a former copy's log).
  std::string Banco() {
    if (!NoServidor())
      for (const char* sufixo : {"-wal", "-shm"}) fs::remove(dir_ / ("demo.db" + std::string(sufixo)));
    return Demo();
  }

  // How often a race runs: enough times to catch a fault that shows in some of them.
  static int Repeticoes() { return NoServidor() ? 10 : 20; }
};

// --- two imports at once ---------------------------------------------------------------------

// Order 1009: a second reception of Rio Pardo's (same layout, invoice 45822), first in the list.
constexpr const char* kSegundaOrdem =
    "INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,\n"
    "       FORMA_ENTRADA, HORA_INICIO, USUARIO_INICIO, TIPO_DOCUMENTO, IMPRESSO, CODIGO_ALMOXARIFADO,\n"
    "       UTILIZA_RECEPCAO_FORMA_ENTRADA, UTILIZA_RASTREABILIDADE_ABATE, UTILIZA_SEQUENCIA_PECA_BANDA,\n"
    "       LIBERADA_RECEPCAO, ORIGEM, TIPO_RASTREABILIDADE, PALETIZAR, ID_ENTIDADE, NUMERO_NOTA_ENTRADA,\n"
    "       SEQUENCIAL_NOTA_ENTRADA, CHAVE_ACESSO_NFE, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, ID_LAYOUT_ARQUIVO_EXP_REC)\n"
    "SELECT 1009, CODIGO_EMPRESA, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO, FORMA_ENTRADA, HORA_INICIO, USUARIO_INICIO,\n"
    "       TIPO_DOCUMENTO, IMPRESSO, CODIGO_ALMOXARIFADO, UTILIZA_RECEPCAO_FORMA_ENTRADA, UTILIZA_RASTREABILIDADE_ABATE,\n"
    "       UTILIZA_SEQUENCIA_PECA_BANDA, LIBERADA_RECEPCAO, ORIGEM, TIPO_RASTREABILIDADE, PALETIZAR, ID_ENTIDADE, 45822,\n"
    "       SEQUENCIAL_NOTA_ENTRADA, CHAVE_ACESSO_NFE, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, ID_LAYOUT_ARQUIVO_EXP_REC\n"
    "  FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1001;\n";

// Two workstations import a supplier file each into two orders at once. Both draw from the same
// sequences (file, items, manifest, consistency rows) inside their transactions: each waits for
// the other's write lock instead of failing, both land whole, and no key is handed out twice.
TEST_F(EsperasTest, TwoImportsIntoTwoOrdersAtOnceBothLand) {
  constexpr int kCaixas = 200;
  const fs::path a = dir_ / "a.txt", b = dir_ / "b.txt";
  EscreveCaixas1001(a, kCaixas, 1);
  {
    // Order 1009's file: the same boxes' kind, its own numbers and invoice.
    std::string texto = Le(a), saida;
    std::istringstream in(texto);
    long long n = 500001;
    for (std::string linha; std::getline(in, linha); ++n) {
      char numero[24];
      std::snprintf(numero, sizeof numero, "%010lld", n);
      linha.replace(0, 10, numero);
      linha.replace(linha.find(";45821;"), 7, ";45822;");
      saida += linha + "\n";
    }
    Escreve(b, saida);
  }
  Escreve(dir_ / "a.script", ImportaNaOrdem(6, 1001, a.string(), kCaixas));
  Escreve(dir_ / "b.script", ImportaNaOrdem(1, 1009, b.string(), kCaixas));
  const std::string consulta =
      "SELECT R.ID_RECEPCAO_PRODUTO, I.STATUS, COUNT(*) N, COUNT(DISTINCT T.ID_IMPORTACAO_PRODUTO_ITEM) D\n"
      "  FROM ORVAN_VEN.RECEPCAO_PRODUTO R, ORVAN_VEN.IMPORTACAO_PRODUTO I, ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO A,\n"
      "       ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM T\n"
      " WHERE I.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO AND A.ID_IMPORTACAO_PRODUTO = I.ID_IMPORTACAO_PRODUTO\n"
      "   AND T.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO AND R.ID_RECEPCAO_PRODUTO IN (1001, 1009)\n"
      " GROUP BY R.ID_RECEPCAO_PRODUTO, I.STATUS ORDER BY 1;\n"
      // Across both: every item, file, import, manifest and consistency key once.
      "SELECT COUNT(DISTINCT T.ID_IMPORTACAO_PRODUTO_ITEM) ITENS, COUNT(DISTINCT A.ID_IMPORTACAO_PRODUTO_ARQUIVO) ARQUIVOS,\n"
      "       COUNT(DISTINCT A.ID_IMPORTACAO_PRODUTO) IMPORTACOES\n"
      "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM T, ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO A\n"
      " WHERE T.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO AND A.NOME_ARQUIVO IN ('a.txt', 'b.txt');\n"
      "SELECT NUMERO_DOCUMENTO, COUNT(*) N, COUNT(DISTINCT ID_CONSISTENCIA_ITEM_RECEPCAO) D,\n"
      "       COUNT(DISTINCT SEQUENCIAL_ROMANEIO) ROMANEIOS\n"
      "  FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_DOCUMENTO IN (45821, 45822)\n"
      " GROUP BY NUMERO_DOCUMENTO ORDER BY 1;\n"
      "SELECT COUNT(DISTINCT SEQUENCIAL_ROMANEIO) ROMANEIOS FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
      " WHERE NUMERO_DOCUMENTO IN (45821, 45822);\n"
      // A value drawn afterwards comes after every one the two drew.
      "SELECT CASE WHEN ORVAN_VEN.SQ_IMPORTACAO_PRODUTO_ITEM.NEXTVAL > (SELECT MAX(ID_IMPORTACAO_PRODUTO_ITEM)\n"
      "       FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM) THEN 'after' ELSE 'again' END PROXIMO FROM DUAL;\n";
  const std::string n = std::to_string(kCaixas);
  const std::string esperado = "ID_RECEPCAO_PRODUTO|STATUS|N|D\n1001|I|" + n + "|" + n + "\n1009|I|" + n + "|" + n +
                               "\nITENS|ARQUIVOS|IMPORTACOES\n" + std::to_string(2 * kCaixas) +
                               "|2|2\nNUMERO_DOCUMENTO|N|D|ROMANEIOS\n45821|" + n + "|" + n + "|1\n45822|" + n + "|" + n +
                               "|1\nROMANEIOS\n2\nPROXIMO\nafter\n";
  for (int vez = 1; vez <= Repeticoes(); ++vez) {
    SCOPED_TRACE("race " + std::to_string(vez));
    const std::string db = Banco();
    ASSERT_EQ(Sql(db, kSegundaOrdem), "");
    Processo pa = Lanca("a", "run " + db + " " + (dir_ / "a.script").string());
    Processo pb = Lanca("b", "run " + db + " " + (dir_ / "b.script").string());
    const Saida sa = Espera(pa), sb = Espera(pb);
    EXPECT_EQ(sa.codigo, 0) << sa.err;
    EXPECT_EQ(sb.codigo, 0) << sb.err;
    ASSERT_EQ(Sql(db, consulta), esperado);
  }
}

// The values of a query's one column, one a line after the heading, as `refhost sql` prints them.
std::vector<long long> Valores(const std::string& saida) {
  std::vector<long long> v;
  std::istringstream in(saida);
  std::string linha;
  std::getline(in, linha);
  while (std::getline(in, linha))
    if (!linha.empty()) v.push_back(std::stoll(linha));
  return v;
}

// One workstation imports a supplier file while another session draws the same sequence (the
// import's item keys) in blocks that each hold the write lock a while: the import waits for
// each block instead of failing, and no value comes to both.
TEST_F(EsperasTest, AnImportAndAnotherSessionDrawingTheSameSequenceAtOnce) {
  // Short blocks one after the other, for about as long as the import runs (on the server a
  // block's rows go one by one: fewer of them).
  constexpr int kCaixas = 200;
  const int kBlocos = NoServidor() ? 15 : 120;
  const int kSorteios = kBlocos * 29 * 29;  // the demo's 29 entry lots, crossed
  const fs::path arquivo = dir_ / "a.txt";
  EscreveCaixas1001(arquivo, kCaixas, 1);
  Escreve(dir_ / "a.script", ImportaNaOrdem(5, 1001, arquivo.string(), kCaixas));
  std::string sorteio;
  for (int i = 0; i < kBlocos; ++i)
    sorteio +=
        "BEGIN\n"
        "  FOR R IN (SELECT A.ID_LOTE_ENTRADA FROM ORVAN_PCP.LOTE_ENTRADA A, ORVAN_PCP.LOTE_ENTRADA B) LOOP\n"
        "    INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, ORVAN_VEN.SQ_IMPORTACAO_PRODUTO_ITEM.NEXTVAL);\n"
        "  END LOOP;\n"
        "END;\n"
        "/\n";
  sorteio += "SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 5;\n";
  Escreve(dir_ / "sorteio.sql", sorteio);
  const std::string itens =
      "SELECT T.ID_IMPORTACAO_PRODUTO_ITEM FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM T, ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO A\n"
      " WHERE T.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO AND A.NOME_ARQUIVO = 'a.txt';\n";
  for (int vez = 1; vez <= Repeticoes(); ++vez) {
    SCOPED_TRACE("race " + std::to_string(vez));
    const std::string db = Banco();
    Processo pa = Lanca("a", "run " + db + " " + (dir_ / "a.script").string());
    Processo pb = Lanca("b", "sql " + db + " " + (dir_ / "sorteio.sql").string());
    const Saida sa = Espera(pa), sb = Espera(pb);
    ASSERT_EQ(sa.codigo, 0) << sa.err;
    ASSERT_EQ(sb.codigo, 0) << sb.err;
    std::vector<long long> todos = Valores(sb.out);
    ASSERT_EQ(todos.size(), static_cast<size_t>(kSorteios));
    const std::vector<long long> importados = Valores(Sql(db, itens));
    ASSERT_EQ(importados.size(), static_cast<size_t>(kCaixas));
    todos.insert(todos.end(), importados.begin(), importados.end());
    const std::set<long long> distintos(todos.begin(), todos.end());
    EXPECT_EQ(distintos.size(), todos.size()) << "a value handed out twice";
  }
}

// --- a bounded wait ----------------------------------------------------------------------------

// Another workstation's session holding a write on order 1001's row until released, or until
// a long while has passed (so an unbounded wait ends the test instead of hanging it).
class Bloqueio {
 public:
  Bloqueio(const std::string& banco, bool servidor) {
    std::unique_lock<std::mutex> l(m_);
    thread_ = std::thread([this, banco, servidor] { Segura(banco, servidor); });
    cv_.wait(l, [this] { return segurando_ || !erro_.empty(); });
  }
  ~Bloqueio() { Solta(); }
  const std::string& Erro() const { return erro_; }
  void Solta() {
    {
      std::lock_guard<std::mutex> l(m_);
      soltar_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  static constexpr const char* kEscrita = "UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET OBSERVACAO = OBSERVACAO WHERE ID_RECEPCAO_PRODUTO = 1001";
  void Segura(const std::string& banco, bool servidor) {
    std::string erro;
    PGconn* pg = nullptr;
    sqlite3* lite = nullptr;
    if (servidor) {
      pg = PQconnectdb(banco.c_str());
      for (const char* sql : {"BEGIN", kEscrita}) {
        PGresult* r = PQexec(pg, sql);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) erro = PQerrorMessage(pg);
        PQclear(r);
      }
    } else {
      sqlite3_open(banco.c_str(), &lite);
      sqlite3_busy_timeout(lite, 10000);
      const std::string sql = std::string("BEGIN IMMEDIATE; ") + kEscrita + ";";
      // The host's schemas are tables named SCHEMA__TABLE in the file.
      std::string nativo = sql;
      nativo.replace(nativo.find("ORVAN_VEN."), 10, "ORVAN_VEN__");
      if (sqlite3_exec(lite, nativo.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) erro = sqlite3_errmsg(lite);
    }
    {
      std::unique_lock<std::mutex> l(m_);
      erro_ = erro.empty() ? "" : "the lock was not taken: " + erro;
      segurando_ = erro.empty();
      cv_.notify_all();
      cv_.wait_for(l, std::chrono::seconds(60), [this] { return soltar_; });
    }
    if (pg) {
      PQclear(PQexec(pg, "ROLLBACK"));
      PQfinish(pg);
    }
    if (lite) {
      sqlite3_exec(lite, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(lite);
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  bool segurando_ = false, soltar_ = false;
  std::string erro_;
  std::thread thread_;
};

// A workstation saves order 1001 while another session holds a write on its row: the save waits
// the bounded time (the same on both engines), then fails with ORA-30006 and nothing of it is
// written. Once the other session lets go, the same save goes through.
TEST_F(EsperasTest, AWriteBehindAnotherSessionsLockFailsAfterTheBoundWithNothingWritten) {
  const std::string db = Banco();
  auto roteiro = [](bool bloqueado) {
    return std::string(
               "open modal\n"
               "  expect cell View_OrdemRecebimento 5 ID_RECEPCAO_PRODUTO 1001\n"
               "  row View_OrdemRecebimento 5\n"
               "  when F_OrdemRecebimentoDetalhe\n"
               "    select PageControl1 tsOutrasInformacoes\n"
               "    type DBEdt_Placa XYZ9A87\n") +
           (bloqueado ? "    when F_Erro\n"
                        "      expect value Memo1 Registro em uso por outro usuário: a espera pela liberação terminou. "
                        "Nada foi gravado; tente novamente.\n"
                        "      click SpeedButton1\n"
                        "    end\n"
                        "    click B_Grava\n"
                        "    answer no\n"
                        "    key Esc\n"
                      : "    click B_Grava\n"
                        "    key Esc\n") +
           "  end\n"
           "  click B_Altera\n"
           "  click B_Sair\n"
           "end\n";
  };
  const std::string placa = "SELECT PLACA_VEICULO FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1001;\n";
  {
    Bloqueio bloqueio(db, NoServidor());
    ASSERT_EQ(bloqueio.Erro(), "");
    Saida s = Roteiro(db, roteiro(true));
    EXPECT_EQ(s.codigo, 0) << s.err;
  }
  EXPECT_EQ(Sql(db, placa), "PLACA_VEICULO\nIXR4B21\n");
  Saida s = Roteiro(db, roteiro(false));
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(Sql(db, placa), "PLACA_VEICULO\nXYZ9A87\n");
}

// --- a print whose document is not produced ---------------------------------------------------

// The private CUPS daemon's label queue, rejecting or holding jobs for a while: its jobs held
// meanwhile are cancelled and it is back as it was when this goes.
class FilaParada {
 public:
  FilaParada(std::string socket, const char* como) : socket_(std::move(socket)), ok_(Lp(como)) {}
  ~FilaParada() {
    Lp("cancel -a");
    Lp("cupsaccept");
    Lp("cupsenable");
  }
  bool Ok() const { return ok_; }
  static constexpr const char* kFila = "etiquetas";

 private:
  bool Lp(const std::string& comando) const {
    return std::system((comando + " -h '" + socket_ + "' " + kFila + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::string socket_;
  bool ok_ = false;
};

// The Bolvane certificate of orders 5001 and 5002 marks four entry lots with document 7. Its
// marks are committed only with the document produced: its text and PDF written and, with a
// printer, the job accepted by CUPS (a stopped queue accepts and holds it). Otherwise the run
// fails, the summary says the marks were rolled back, and no lot carries the document; a queue
// that rejects jobs is found before the edition runs, so it marks nothing at all.
TEST_F(EsperasTest, APrintMarksLotsOnlyForADocumentProduced) {
  // The daemon's queues are one set for every suite running at once: only the embedded
  // engine's suite stops one (as only it prints on them).
  const char* cupsDir = std::getenv("ORVAN_TEST_CUPS");
  const std::string cups = cupsDir && *cupsDir && !NoServidor() ? (fs::path(cupsDir) / "cups.sock").string() : "";
  struct Caso {
    const char* nome;
    std::function<std::string(const fs::path&)> destino;  // the arguments that say where it goes
    const char* fila;  // what CUPS does to the label queue first ("": no printer)
    bool produz;
    const char* recusaAntes = "";  // the printer's refusal, found before the edition runs
  };
  const std::string exportacao = "ex_impressao_certificado_sanitario_bolvane";
  const std::string impressora = std::string(" --printer ") + FilaParada::kFila;
  const Caso casos[] = {
      // Not even root may make a folder in the kernel's own.
      {"a folder the user may not write", [](const fs::path&) { return std::string("--out /sys/orvan-out"); }, "", false},
      {"a folder path through a file",
       [](const fs::path& d) {
         Escreve(d / "arquivo", "x");
         return "--out " + (d / "arquivo" / "out").string();
       },
       "", false},
      {"the PDF's name taken by a folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "out" / (exportacao + ".pdf"));
         return "--out " + (d / "out").string();
       },
       "", false},
      {"a queue that rejects jobs", [&](const fs::path& d) { return "--out " + (d / "out").string() + impressora; },
       "cupsreject", false, "is not accepting jobs"},
      {"a stopped queue, which accepts the job and holds it",
       [&](const fs::path& d) { return "--out " + (d / "out").string() + impressora; }, "cupsdisable", true},
  };
  const std::string marcas = "SELECT COUNT(*) N FROM ORVAN_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = 7;\n";
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (*c.fila && cups.empty()) {
      std::cout << "[ note ] skipped \"" << c.nome << "\": "
                << (NoServidor() ? "the embedded suite stops the queue" : "no private CUPS daemon (ORVAN_TEST_CUPS)")
                << "\n";
      continue;
    }
    const std::string db = Banco();
    const fs::path pasta = dir_ / ("caso" + std::to_string(++n));
    fs::create_directories(pasta);
    std::unique_ptr<FilaParada> parada;
    std::string ambiente;
    if (*c.fila) {
      parada = std::make_unique<FilaParada>(cups, c.fila);
      ASSERT_TRUE(parada->Ok()) << "CUPS did not " << c.fila << " " << FilaParada::kFila;
      ambiente = "ORVAN_PRINTERS= CUPS_SERVER='" + cups + "'";
    }
    Saida s = Executa("print " + db + " " + exportacao + " --orders 5001,5002 --set NumeroDocumento=7 " +
                          c.destino(pasta),
                      fs::temp_directory_path(), ambiente);
    parada.reset();
    if (c.produz) {
      EXPECT_EQ(s.codigo, 0) << s.err;
      EXPECT_NE(s.out.find(": 1 page(s), 0 refused position(s), 4 lot(s) marked"), std::string::npos) << s.out;
      EXPECT_EQ(Sql(db, marcas), "N\n4\n");
    } else if (*c.recusaAntes) {
      // The host asks the queue before printing: nothing is printed, so nothing is marked.
      EXPECT_EQ(s.codigo, 1) << s.out;
      EXPECT_EQ(s.out, "");
      EXPECT_NE(s.err.find(c.recusaAntes), std::string::npos) << s.err;
      EXPECT_EQ(Sql(db, marcas), "N\n0\n");
    } else {
      EXPECT_EQ(s.codigo, 1) << s.out;
      EXPECT_EQ(s.out, exportacao + ": 1 page(s), 0 refused position(s), 0 lot(s) marked (the document was not "
                                    "produced: 4 lot mark(s) rolled back)\n") << s.err;
      EXPECT_NE(s.err, "");
      EXPECT_EQ(Sql(db, marcas), "N\n0\n");
    }
  }
}

// --- a database file removed or replaced under a run ---------------------------------------------

// A supplier file imported into order 1001 while the database file is removed, or replaced by
// a copy taken before, once the run has it open: the run's commit refuses (its work would go to a
// file nobody opens again), the run fails, and a replacing file holds nothing of it.
TEST_F(EsperasTest, ARunWhoseDatabaseFileIsRemovedOrReplacedFailsAtCommit) {
  if (NoServidor()) GTEST_SKIP() << "a database file";
  constexpr int kCaixas = 3000;
  EscreveCaixas1001(dir_ / "caixas.txt", kCaixas, 1);
  Escreve(dir_ / "importa.script", ImportaNa1001((dir_ / "caixas.txt").string(), kCaixas));
  for (const bool substitui : {false, true}) {
    SCOPED_TRACE(substitui ? "replaced" : "removed");
    const std::string db = Banco();
    const fs::path copia = dir_ / "copia.db";
    fs::copy_file(db, copia, fs::copy_options::overwrite_existing);
    Processo p = Lanca("importa", "run " + db + " " + (dir_ / "importa.script").string());
    // Once the run's session holds the file open: read-write, as the engine opens it (the host
    // first reads the file's header through a read-only descriptor it closes again).
    const std::string alvo = fs::absolute(db).string();
    bool aberto = false;
    for (int i = 0; i < 6000 && !aberto; ++i) {
      std::error_code ec;
      for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(p.pid) + "/fd", ec)) {
        if (fs::read_symlink(fd.path(), ec) != alvo) continue;
        std::ifstream info("/proc/" + std::to_string(p.pid) + "/fdinfo/" + fd.path().filename().string());
        std::string chave;
        unsigned long flags = 0;
        while (info >> chave)
          if (chave == "flags:" && info >> std::oct >> flags) break;
        if ((flags & O_ACCMODE) == O_RDWR) aberto = true;
      }
      if (!aberto) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(aberto) << "the run never opened " << alvo;
    if (substitui) {
      fs::copy_file(copia, db + ".novo", fs::copy_options::overwrite_existing);
      fs::rename(db + ".novo", db);
    } else {
      fs::remove(db);
    }
    const Saida s = Espera(p);
    EXPECT_EQ(s.codigo, 1) << s.out << s.err;
    EXPECT_NE(s.err.find("was removed or replaced while this session had it open; nothing was committed"),
              std::string::npos) << s.err;
    if (substitui) {
      EXPECT_EQ(Sql(db, "SELECT COUNT(*) N FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE NOME_ARQUIVO = 'caixas.txt';\n"),
                "N\n0\n");
    }
  }
}

}  // namespace
