// A plant's workstations on one PostgreSQL database: while one imports a supplier file of
// 100,000 boxes, another opens the receiving list, closes and saves another order and prints
// certificates (two at once, each with its own order list), and again, editing a third order,
// while the import processes its lines. Nobody waits for rows it does not share (a watcher on
// the server sees no session wait for another's lock), nothing is lost, no key is handed out
// twice, and a workstation killed in the middle of its work leaves each unit of work whole or
// undone. Runs on PostgreSQL only (test_host_postgres_workstations), on a file of
// R52806_PLANT_BOXES boxes (20,000 unless set; a plant's 100,000 on a release build:
// R52806_PLANT_BOXES=100000 R52806_TEST_ENGINE=postgresql build/tests/host/test_host --gtest_filter='Estacoes*').
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "host/refhost_fixture.h"

namespace {

using Relogio = std::chrono::steady_clock;

class Estacoes : public RefhostTest {
 protected:
  void SetUp() override {
    RefhostTest::SetUp();
    if (IsSkipped()) return;
    if (!NoServidor()) GTEST_SKIP() << "a plant's server: PostgreSQL only";
  }

  // refhost runs started at once (name, arguments), each expected to succeed; their wall time.
  double Juntos(const std::vector<std::pair<std::string, std::string>>& comandos) {
    const auto comeco = Relogio::now();
    std::vector<Processo> processos;
    for (const auto& [nome, args] : comandos) processos.push_back(Lanca(nome, args));
    for (size_t i = 0; i < processos.size(); ++i)
      EXPECT_EQ(Espera(processos[i]), 0) << comandos[i].first << ": " << Le(processos[i].saida.string() + ".err");
    return std::chrono::duration<double>(Relogio::now() - comeco).count();
  }
  static bool Terminou(const Processo& p) {
    int st = 0;
    return waitpid(p.pid, &st, WNOHANG) == p.pid;
  }

  // One value read on the server (as a separate session).
  static std::string Valor(const std::string& banco, const std::string& sql) {
    PGconn* c = PQconnectdb(banco.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "?";
    PQclear(r);
    PQfinish(c);
    return v;
  }

  // Still running (not reaped, so Espera still gets its exit code).
  static bool Rodando(const Processo& p) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(p.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

  // Waits until a session other than `exceto` holds a transaction that wrote, while `quem` runs;
  // its backend pid ("" when it never came).
  static std::string EsperaEscritor(const std::string& banco, const std::string& exceto, double segundos,
                                    const Processo& quem) {
    const auto fim = Relogio::now() + std::chrono::duration<double>(segundos);
    while (Relogio::now() < fim && Rodando(quem)) {
      const std::string pid = Valor(banco,
                                    "SELECT COALESCE(MIN(pid)::text, '') FROM pg_stat_activity WHERE datname = current_database()"
                                    " AND backend_xid IS NOT NULL AND pid <> pg_backend_pid() AND pid::text <> '" + exceto + "'");
      if (!pid.empty() && pid != "?") return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }

  // Watches the server while it lives: every session of the database seen waiting for a lock
  // another holds, with what it ran and for how long (sampled every few milliseconds).
  class Vigia {
   public:
    explicit Vigia(const std::string& banco) : thread_([this, banco] { Roda(banco); }) {}
    ~Vigia() { Para(); }
    void Para() {
      fim_ = true;
      if (thread_.joinable()) thread_.join();
    }
    // "none", else one line per wait: its pid, its statement, the sessions holding it, and how long.
    std::string Esperas() {
      std::lock_guard<std::mutex> l(mutex_);
      if (esperas_.empty()) return "none";
      std::string texto;
      for (const auto& [chave, e] : esperas_) {
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.0f ms", std::chrono::duration<double, std::milli>(e.ultima - e.primeira).count());
        texto += "\n  " + chave + " (behind " + e.bloqueadores + ") for about " + ms;
      }
      return texto;
    }

   private:
    struct Espera {
      Relogio::time_point primeira, ultima;
      std::string bloqueadores;
    };
    void Roda(const std::string& banco) {
      PGconn* c = PQconnectdb(banco.c_str());
      while (!fim_) {
        PGresult* r = PQexec(c,
                             "SELECT pid || ': ' || left(regexp_replace(query, '\\s+', ' ', 'g'), 100),"
                             " array_to_string(pg_blocking_pids(pid), ',') FROM pg_stat_activity"
                             " WHERE datname = current_database() AND wait_event_type = 'Lock'");
        const auto agora = Relogio::now();
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
          std::lock_guard<std::mutex> l(mutex_);
          for (int i = 0; i < PQntuples(r); ++i) {
            auto it = esperas_.try_emplace(PQgetvalue(r, i, 0), Espera{agora, agora, PQgetvalue(r, i, 1)}).first;
            it->second.ultima = agora;
          }
        }
        PQclear(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      PQfinish(c);
    }
    std::atomic<bool> fim_{false};
    std::mutex mutex_;
    std::map<std::string, Espera> esperas_;
    std::thread thread_;
  };

  // Waits while `quem` runs until `sql` (run on the server every few milliseconds) gives
  // `esperado`; false when it never did.
  static bool EsperaValor(const std::string& banco, const std::string& sql, const std::string& esperado,
                          const Processo& quem) {
    PGconn* c = PQconnectdb(banco.c_str());
    const auto fim = Relogio::now() + std::chrono::minutes(10);
    bool visto = false;
    while (!visto && Relogio::now() < fim && Rodando(quem)) {
      PGresult* r = PQexec(c, sql.c_str());
      visto = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && esperado == PQgetvalue(r, 0, 0);
      PQclear(r);
      if (!visto) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    PQfinish(c);
    return visto;
  }
  // Waits while `quem` runs until session `pid` holds a transaction that wrote and runs (or
  // last ran) a statement starting with `texto`.
  static bool EsperaFase(const std::string& banco, const std::string& pid, const std::string& texto,
                         const Processo& quem) {
    return EsperaValor(banco,
                       "SELECT COUNT(*) FROM pg_stat_activity WHERE pid::text = '" + pid +
                           "' AND backend_xid IS NOT NULL AND query LIKE '" + texto + "%'",
                       "1", quem);
  }
  static constexpr const char* kGravandoLinhas = "INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM";
  static constexpr const char* kProcessando = "INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO";

  // The supplier file of order 1001, boxes numbered from 1.
  std::string Arquivo(int caixas) {
    const fs::path arquivo = dir_ / "rio_pardo.txt";
    EscreveCaixas1001(arquivo, caixas, 1);
    return arquivo.string();
  }
  // Order 1002 closed from its supplier's file and saved (six received boxes).
  static std::string Fechamento() {
    return "open modal\n"
           "  row View_OrdemRecebimento 4\n"
           "  when F_OrdemRecebimentoDetalhe\n"
           "    expect value DBEdt_OrdemRecebimento 1002\n"
           "    answer yes\n"
           "    click B_EncerrarRecepcao\n"
           "    click B_Grava\n"
           "  end\n"
           "  click B_Altera\n"
           "  expect cell View_OrdemRecebimento 4 SITUACAO Encerrada\n"
           "  click B_Sair\n"
           "end\n";
  }
  // Order 1008's observation edited and saved.
  static std::string Edicao() {
    return "open modal\n"
           "  row View_OrdemRecebimento 1\n"
           "  when F_OrdemRecebimentoDetalhe\n"
           "    expect value DBEdt_OrdemRecebimento 1008\n"
           "    select PageControl1 tsOutrasInformacoes\n"
           "    type DBMemo_Observacao Doca 7\n"
           "    click B_Grava\n"
           "  end\n"
           "  click B_Altera\n"
           "  click B_Sair\n"
           "end\n";
  }
  std::string Impressao(const std::string& banco, int pedido, int documento) {
    return "print " + banco + " ex_impressao_certificado_sanitario_bolvane --orders " + std::to_string(pedido) +
           " --set NumeroDocumento=" + std::to_string(documento) + " --out " + (dir_ / ("out" + std::to_string(pedido))).string();
  }

  static int Caixas() {
    const char* e = std::getenv("R52806_PLANT_BOXES");
    return e && std::atoi(e) > 0 ? std::atoi(e) : 20000;
  }

  static constexpr const char* kItensImportados =
      "SELECT COUNT(*) FROM orvan_ven.importacao_produto_item t, orvan_ven.importacao_produto_arquivo a,"
      " orvan_ven.recepcao_produto r WHERE t.id_importacao_produto_arquivo = a.id_importacao_produto_arquivo"
      " AND a.id_importacao_produto = r.id_importacao_produto AND r.id_recepcao_produto = 1001";
  // The file's items, whether or not an order points at their import yet.
  static constexpr const char* kItensDoArquivo =
      "SELECT COUNT(*) FROM orvan_ven.importacao_produto_item i, orvan_ven.importacao_produto_arquivo a"
      " WHERE i.id_importacao_produto_arquivo = a.id_importacao_produto_arquivo AND a.nome_arquivo = 'rio_pardo.txt'";
  static constexpr const char* kCaixasRecebidas =
      "SELECT COUNT(*) FROM orvan_ven.item_recepcao_produto WHERE id_recepcao_produto = 1002";
};

TEST_F(Estacoes, AnImportOnOneWorkstationAndTheOthersWorkDoNotWaitForEachOther) {
  const std::string db = Demo();
  const int kCaixas = Caixas();
  Escreve(dir_ / "importa.script", ImportaNa1001(Arquivo(kCaixas), kCaixas));
  Escreve(dir_ / "fecha.script", Fechamento());

  Escreve(dir_ / "edita.script", Edicao());

  Vigia vigia(db);
  const auto inicio = Relogio::now();
  Processo importa = Lanca("importa", "run " + db + " " + (dir_ / "importa.script").string());
  const std::string escritor = EsperaEscritor(db, "", 600, importa);
  ASSERT_FALSE(escritor.empty()) << "the import never began writing: " << Le(dir_ / "importa.err");
  ASSERT_TRUE(EsperaFase(db, escritor, kGravandoLinhas, importa)) << Le(dir_ / "importa.err");

  // The other workstation, while the import holds its transaction open (writing the file's lines).
  const double outra = Juntos({{"fecha", "run " + db + " " + (dir_ / "fecha.script").string()},
                               {"imprime1", Impressao(db, 5001, 7)},
                               {"imprime2", Impressao(db, 5002, 8)}});
  EXPECT_FALSE(Terminou(importa)) << "the import ended before the other workstation was done: nothing shown";
  EXPECT_EQ(Valor(db, kItensDoArquivo), "0") << "the import's rows are visible before it commits";

  // Again while the import processes its lines (its next transaction).
  ASSERT_TRUE(EsperaValor(db, kItensDoArquivo, std::to_string(kCaixas), importa) &&
              EsperaFase(db, escritor, kProcessando, importa))
      << "the import's processing never began: " << Le(dir_ / "importa.err");
  const double outra2 = Juntos({{"edita", "run " + db + " " + (dir_ / "edita.script").string()},
                                {"imprime3", Impressao(db, 5003, 9)},
                                {"imprime4", Impressao(db, 5004, 10)}});
  EXPECT_FALSE(Terminou(importa)) << "the import ended before the second round was done: nothing shown";
  EXPECT_EQ(Valor(db, "SELECT COUNT(*) FROM orvan_ven.consistencia_item_recepcao WHERE numero_documento = 45821"), "0")
      << "the import's processing is visible before it commits";

  ASSERT_EQ(Espera(importa), 0) << Le(dir_ / "importa.err");
  const double total = std::chrono::duration<double>(Relogio::now() - inicio).count();
  vigia.Para();
  std::printf("import of %d boxes %.1f s; meanwhile the other workstation's close and two prints %.1f s (the file's"
              " lines being written), its edit and two prints %.1f s (the lines being processed); lock waits: %s\n",
              kCaixas, total, outra, outra2, vigia.Esperas().c_str());
  EXPECT_EQ(vigia.Esperas(), "none");

  // Nothing lost: every box of the file, the closed order, each print's own lots.
  EXPECT_EQ(Valor(db, kItensImportados), std::to_string(kCaixas));
  EXPECT_EQ(Valor(db, "SELECT COUNT(*) FROM orvan_ven.consistencia_item_recepcao WHERE numero_documento = 45821"),
            std::to_string(kCaixas));
  EXPECT_EQ(Valor(db, kCaixasRecebidas), "6");
  EXPECT_EQ(Sql(db,
                "SELECT IP.SEQUENCIAL_PEDIDO, LE.NUMERO_DOCUMENTO, COUNT(*) N\n"
                "  FROM ORVAN_VEN.ITEM_PEDIDO IP, ORVAN_VEN.ITEM_PEDIDO_LOTE IPL, ORVAN_PCP.LOTE_ENTRADA LE\n"
                " WHERE IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
                "   AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND IP.SEQUENCIAL_PEDIDO IN (5001, 5002, 5003, 5004)\n"
                "   AND LE.NUMERO_DOCUMENTO IS NOT NULL\n"
                " GROUP BY IP.SEQUENCIAL_PEDIDO, LE.NUMERO_DOCUMENTO ORDER BY 1, 2;\n"),
            "SEQUENCIAL_PEDIDO|NUMERO_DOCUMENTO|N\n5001|7|2\n5002|8|2\n5003|9|3\n5004|10|1\n");
  EXPECT_EQ(Valor(db, "SELECT observacao FROM orvan_ven.recepcao_produto WHERE id_recepcao_produto = 1008"), "Doca 7");
  // No key handed out twice: the keys are primary keys, and each sequence stands above them.
  for (const char* par : {"importacao_produto_item|id_importacao_produto_item|sq_importacao_produto_item",
                          "consistencia_item_recepcao|id_consistencia_item_recepcao|sq_consistencia_item_recepcao",
                          "item_recepcao_produto|id_item_recepcao_produto|sq_item_recepcao_produto"}) {
    std::string p = par;
    const std::string tabela = p.substr(0, p.find('|'));
    p.erase(0, p.find('|') + 1);
    const std::string chave = p.substr(0, p.find('|')), sequencia = p.substr(p.find('|') + 1);
    EXPECT_EQ(Valor(db, "SELECT (SELECT last_value FROM orvan_ven." + sequencia + ") >= MAX(" + chave +
                            ") AND COUNT(DISTINCT " + chave + ") = COUNT(*) FROM orvan_ven." + tabela),
              "t")
        << tabela;
  }
}

TEST_F(Estacoes, AWorkstationKilledInTheMiddleLeavesAllOrNothing) {
  const std::string db = Demo();
  const int kCaixas = Caixas() / 4;
  const std::string n = std::to_string(kCaixas);
  Escreve(dir_ / "importa.script", ImportaNa1001(Arquivo(kCaixas), kCaixas));
  Escreve(dir_ / "fecha.script", Fechamento());
  // The file's rows, its items and its processed items.
  const std::string kEstado =
      "SELECT (SELECT COUNT(*) FROM orvan_ven.importacao_produto_arquivo WHERE nome_arquivo = 'rio_pardo.txt') || ' ' ||"
      " (" + std::string(kItensDoArquivo) + ") || ' ' ||"
      " (SELECT COUNT(*) FROM orvan_ven.consistencia_item_recepcao WHERE numero_documento = 45821)";

  // The import, killed while it writes the file's lines (unless it got past them first); the
  // other workstation's close, killed as soon as it writes meanwhile.
  Processo importa = Lanca("importa", "run " + db + " " + (dir_ / "importa.script").string());
  const std::string escritor = EsperaEscritor(db, "", 600, importa);
  ASSERT_FALSE(escritor.empty()) << "the import never began writing: " << Le(dir_ / "importa.err");
  ASSERT_TRUE(EsperaFase(db, escritor, kGravandoLinhas, importa)) << Le(dir_ / "importa.err");
  Processo fecha = Lanca("fecha", "run " + db + " " + (dir_ / "fecha.script").string());
  EsperaEscritor(db, escritor, 60, fecha);
  kill(fecha.pid, SIGKILL);
  Espera(fecha);
  kill(importa.pid, SIGKILL);
  Espera(importa);
  const std::string caixas = Valor(db, kCaixasRecebidas);
  EXPECT_TRUE(caixas == "0" || caixas == "6") << caixas << " received boxes";
  EXPECT_EQ(Valor(db, "SELECT COUNT(*) FROM orvan_ven.recepcao_produto WHERE id_recepcao_produto = 1002"
                      " AND (data_encerramento IS NULL) = (" + caixas + " = 0)"),
            "1");
  // Each unit of work whole or undone: nothing (the usual outcome), the file's run alone, or
  // everything when it got that far before the kill.
  const std::string escrevendo = Valor(db, kEstado);
  EXPECT_TRUE(escrevendo == "0 0 0" || escrevendo == "1 " + n + " 0" || escrevendo == "1 " + n + " " + n) << escrevendo;

  // Run again (when the first left nothing), killed once its file's run committed (it processes
  // the lines then): that run stays whole (pending in the import list), the processing goes
  // whole; or everything, when the processing ended before the kill.
  std::string processando = "not run";
  if (escrevendo == "0 0 0") {
    Processo importa2 = Lanca("importa2", "run " + db + " " + (dir_ / "importa.script").string());
    EXPECT_TRUE(EsperaValor(db, kItensDoArquivo, n, importa2) || Valor(db, kItensDoArquivo) == n)
        << Le(dir_ / "importa2.err");
    kill(importa2.pid, SIGKILL);
    Espera(importa2);
    processando = Valor(db, kEstado);
    EXPECT_TRUE(processando == "1 " + n + " 0" || processando == "1 " + n + " " + n) << processando;
  }
  std::printf("killed: the close left %s received boxes; the import left (file rows, items, processed items) %s when"
              " killed writing the lines, %s when killed processing them\n",
              caixas.c_str(), escrevendo.c_str(), processando.c_str());

  // The database goes on: the other workstation's close runs again whole when it was undone.
  if (caixas == "0") {
    Saida s = Roteiro(db, Fechamento());
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(Valor(db, kCaixasRecebidas), "6");
  }
}

}  // namespace
