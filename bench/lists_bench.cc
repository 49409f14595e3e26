// The receiving screens at a plant's scale, through the shipped library as the host drives it:
//   - the receiving-order list opened over N orders (100,000 by default, all in its default
//     period), and that list scrolled to its last order;
//   - the detail form of an order with B expected boxes (20,000 by default) opened and closed,
//     and that reception closed from its supplier's file (one received box per expected box);
// each beside the same statements run directly on sqlite3 (bench/replay.h), with the ratio
// ours / sqlite3 (goal: at most 1.5) and the peak RSS of the run. Each measurement runs in a
// process of its own on a fresh copy of the database; the best of R rounds (default 3) is shown.
// Usage: bench_lists [N] [B] [R]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "host/session.h"
#include "platform/db/dataset.h"
#include "platform/vcl/forms.h"
#include "processo.h"
#include "replay.h"

using namespace bench;
using Relogio = std::chrono::steady_clock;

namespace {

double Desde(Relogio::time_point t) { return std::chrono::duration<double>(Relogio::now() - t).count(); }

void Exec(sqlite3* db, const std::string& sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
    std::string m = erro ? erro : "?";
    sqlite3_free(erro);
    throw std::runtime_error(m + "\n" + sql);
  }
}

// n copies of the rows of `tabela` that `onde` selects, with some columns given new values
// (expressions over the copy's number i, from 1).
void Copia(sqlite3* db, const std::string& tabela, const std::string& onde, long n,
           const std::map<std::string, std::string>& novos) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("PRAGMA table_info(" + tabela + ")").c_str(), -1, &st, nullptr);
  std::string colunas, valores;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string c = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    colunas += (colunas.empty() ? "" : ", ") + c;
    auto it = novos.find(c);
    valores += (valores.empty() ? "" : ", ") + (it == novos.end() ? "T." + c : it->second);
  }
  sqlite3_finalize(st);
  Exec(db, "INSERT INTO " + tabela + " (" + colunas + ") WITH RECURSIVE N(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N "
           "WHERE i < " + std::to_string(n) + ") SELECT " + valores + " FROM " + tabela + " T, N WHERE " + onde);
}

// The demo plant with n more open orders in the list's period (copies of order 1001), and order
// 1002's supplier file grown to `caixas` expected boxes.
void CriaBase(const fs::path& banco, long ordens, long caixas) {
  {
    auto conn = db::OpenSqlite(banco.string());
    hostdb::RegisterPackages(*conn);
    hostdb::CreateSchema(*conn);
    hostdb::LoadDemoData(*conn);
  }
  sqlite3* db = nullptr;
  sqlite3_open(banco.c_str(), &db);
  Exec(db, "BEGIN");
  Copia(db, "ORVAN_VEN__RECEPCAO_PRODUTO", "T.ID_RECEPCAO_PRODUTO = 1001", ordens,
        {{"ID_RECEPCAO_PRODUTO", "1000000 + N.i"},
         {"DATA_RECEPCAO", "strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', '-' || (N.i % 28) || ' days')"}});
  const long mais = caixas - 6;  // the demo file has 6 boxes
  Copia(db, "ORVAN_VEN__CONSISTENCIA_ITEM_RECEPCAO",
        "T.ID_CONSISTENCIA_ITEM_RECEPCAO = (SELECT MIN(ID_CONSISTENCIA_ITEM_RECEPCAO) FROM "
        "ORVAN_VEN__CONSISTENCIA_ITEM_RECEPCAO WHERE SEQUENCIAL_ROMANEIO = 10)",
        mais, {{"ID_CONSISTENCIA_ITEM_RECEPCAO", "5000000 + N.i"}, {"NUMERO_CAIXA", "printf('BX%010d', N.i)"}});
  Copia(db, "ORVAN_VEN__IMPORTACAO_PRODUTO_ITEM",
        "T.ID_IMPORTACAO_PRODUTO_ITEM = (SELECT MIN(ID_IMPORTACAO_PRODUTO_ITEM) FROM "
        "ORVAN_VEN__IMPORTACAO_PRODUTO_ITEM WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = 1)",
        mais, {{"ID_IMPORTACAO_PRODUTO_ITEM", "5000000 + N.i"}, {"NUMERO_CAIXA", "printf('BX%010d', N.i)"},
               {"ID_CONSISTENCIA_ITEM_RECEPCAO", "5000000 + N.i"}});
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

// What a child reports.
struct Tempos {
  double nosso[4] = {}, sqlite[4] = {};  // list open, list to its end, detail open + close, reception closed
  int instrucoes[4] = {};
};

enum Medida { kLista, kFimDaLista, kDetalhe, kEncerra };
const char* const kNomes[] = {"list opens", "list scrolled to its last order", "detail form opens and closes",
                              "reception closed from the file"};

Tempos Roda(const fs::path& base, const fs::path& pasta, bool detalhe) {
  Tempos t;
  const fs::path a = pasta / "sessao.db", b = pasta / "sqlite.db";
  CopiaBanco(base, a);
  CopiaBanco(base, b);
  Replay replay(b.string());
  refhost::Sessao sessao(a.string());
  sessao.Conexao().SetTraceHook([&replay](const std::string& sql, const std::vector<db::BoundParam>& p) { replay(sql, p); });
  TUiDriver& d = sessao.Driver();
  // Starts a measured stretch; the returned function ends it into slot m.
  auto mede = [&](Medida m) {
    replay.Zera();
    replay.Grava(true);
    const auto t0 = Relogio::now();
    return [&, m, t0] {
      const double total = Desde(t0);
      replay.Grava(false);
      t.nosso[m] += total - replay.NoGancho();
      t.sqlite[m] += replay.Segundos();
      t.instrucoes[m] += replay.Instrucoes();
    };
  };
  std::function<void()> fim;
  d.OnModal("F_OrdemRecebimento", [&](TForm& lista) {
    if (!detalhe) {
      fim();
      auto* q = dynamic_cast<TDataSet*>(&d.Find(lista, "MainTable"));
      auto pare = mede(kFimDaLista);
      q->Last();
      pare();
    } else {
      auto* q = dynamic_cast<TDataSet*>(&d.Find(lista, "MainTable"));
      if (!q->Locate("ID_RECEPCAO_PRODUTO", Variant(1002))) throw std::runtime_error("order 1002 not listed");
      std::function<void()> fimAbre;
      Relogio::time_point saida;
      d.OnModal("F_OrdemRecebimentoDetalhe", [&](TForm& f) {
        fimAbre();
        d.Answer(mrYes);
        replay.Inicia();
        auto pare = mede(kEncerra);
        d.Click(f, "B_EncerrarRecepcao");
        replay.Confirma();
        pare();
        // Closing the form: measured up to the return to the list.
        replay.Zera();
        replay.Grava(true);
        saida = Relogio::now();
        d.Click(f, "B_Sair");
      });
      fimAbre = mede(kDetalhe);
      d.Click(lista, "B_Altera");
      t.nosso[kDetalhe] += Desde(saida) - replay.NoGancho();
      t.sqlite[kDetalhe] += replay.Segundos();
      t.instrucoes[kDetalhe] += replay.Instrucoes();
      replay.Grava(false);
    }
    d.Click(lista, "B_Sair");
  });
  fim = mede(kLista);
  sessao.Lib().Entrada<void(void*, unsigned char)>("Ex_F_OrdemRecebimento")(nullptr, 1);
  d.ClearModalHandlers();
  return t;
}

struct Resultado {
  Tempos t;
  double picoMb = 0;
};

// One measurement in a process of its own: its peak memory is its own.
Resultado EmProcesso(const fs::path& base, const fs::path& pasta, bool detalhe) {
  int canal[2];
  if (pipe(canal) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    close(canal[0]);
    int codigo = 0;
    Tempos t;
    try {
      t = Roda(base, pasta, detalhe);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_lists: %s\n", e.what());
      codigo = 1;
    }
    if (write(canal[1], &t, sizeof t) != static_cast<ssize_t>(sizeof t)) codigo = 1;
    _exit(codigo);
  }
  close(canal[1]);
  Resultado r;
  ssize_t lidos = read(canal[0], &r.t, sizeof r.t);
  close(canal[0]);
  int status = 0;
  rusage uso{};
  wait4(pid, &status, 0, &uso);
  if (lidos != static_cast<ssize_t>(sizeof r.t) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("a measured run failed (status " + std::to_string(status) + ")");
  r.picoMb = static_cast<double>(uso.ru_maxrss) / 1024.0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const long ordens = argc > 1 ? std::atol(argv[1]) : 100000;
  const long caixas = argc > 2 ? std::atol(argv[2]) : 20000;
  const int rodadas = argc > 3 ? std::atoi(argv[3]) : 3;
  if (!std::getenv("R52806_LIBRARY")) setenv("R52806_LIBRARY", LIBRARY_PATH, 1);
  try {
    Pasta pasta("bench-lists");
    const fs::path base = pasta / "base.db";
    CriaBase(base, ordens, caixas);
    std::printf("demo plant + %ld open orders in the list's period; order 1002 expects %ld boxes; best of %d\n\n",
                ordens, caixas, rodadas);
    std::printf("%-34s %10s %10s %8s %8s %9s\n", "", "ours s", "sqlite3 s", "ratio", "stmts", "peak MB");
    bool metas = true;
    for (bool detalhe : {false, true}) {
      Resultado melhor;
      for (int m = 0; m < 4; ++m) melhor.t.nosso[m] = melhor.t.sqlite[m] = 1e9;
      for (int k = 0; k < rodadas; ++k) {
        Resultado r = EmProcesso(base, pasta, detalhe);
        // Scrolling runs no statement of its own: its yardstick is the list's query run to its end.
        r.t.sqlite[kFimDaLista] = r.t.sqlite[kLista];
        for (int m = 0; m < 4; ++m)
          if (r.t.nosso[m] > 0 && r.t.nosso[m] < melhor.t.nosso[m]) {
            melhor.t.nosso[m] = r.t.nosso[m];
            melhor.t.sqlite[m] = std::min(melhor.t.sqlite[m], r.t.sqlite[m]);
            melhor.t.instrucoes[m] = r.t.instrucoes[m];
          }
        melhor.picoMb = std::max(melhor.picoMb, r.picoMb);
      }
      for (int m : detalhe ? std::vector<int>{kDetalhe, kEncerra} : std::vector<int>{kLista, kFimDaLista}) {
        const double razao = melhor.t.nosso[m] / melhor.t.sqlite[m];
        if (m != kFimDaLista) metas = metas && razao <= 1.5;
        std::printf("%-34s %10.3f %10.3f %7.2fx %8d %9.1f\n", kNomes[m], melhor.t.nosso[m], melhor.t.sqlite[m], razao,
                    melhor.t.instrucoes[m], melhor.picoMb);
      }
      std::fflush(stdout);
    }
    std::printf("\ngoals (ours at most 1.5x sqlite3 for the list and the detail form): %s\n", metas ? "met" : "NOT met");
    return metas ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_lists: %s\n", e.what());
    return 2;
  }
}
