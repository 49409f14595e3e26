// The data-access layer against raw prepared SQLite statements:
//   (a) a keyed SELECT through TQuery reopened with a new parameter value each time;
//   (b) INSERTs through TQuery::ExecSQL in one transaction.
// Prints our rate, the raw rate and their ratio (goal: ours within 1.5x of raw).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sqlite/connection.h"

namespace {

constexpr int kRows = 1000;
constexpr int kIterations = 100000;

const char* kTable = "CREATE TABLE ORVAN_VEN.ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), PESO NUMBER(15,3))";
const char* kRawTable = "CREATE TABLE ORVAN_VEN__ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), PESO NUMBER(15,3))";

void Fill(db::Connection& c) {
  c.StartTransaction();
  for (int i = 0; i < kRows; ++i)
    c.Execute("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:1, :2, :3)",
              {{"1", i}, {"2", "Produto " + std::to_string(i)}, {"3", i * 0.5}});
  c.Commit();
}

sqlite3* RawOpen() {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, kRawTable, nullptr, nullptr, nullptr);
  return db;
}

void RawFill(sqlite3* db) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ORVAN_VEN__ITEM (ID, NOME, PESO) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
  for (int i = 0; i < kRows; ++i) {
    std::string nome = "Produto " + std::to_string(i);
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_text(st, 2, nome.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 3, i * 0.5);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

struct Session {
  std::shared_ptr<db::Connection> conn = db::OpenSqlite(":memory:");
  TComponent root;
  TDatabase* database = new TDatabase(&root);
  Session() {
    database->SetDatabaseName("Data_Base");
    database->SetHandle(conn);
    conn->Execute(kTable);
  }
};

void BM_SelectQuery(benchmark::State& state) {
  Session s;
  Fill(*s.conn);
  auto* q = new TQuery(&s.root);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText("SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM WHERE ID = :ID");
  TParam& id = q->ParamByName("ID");
  int i = 0;
  double sum = 0;
  for (auto _ : state) {
    q->Close();
    id.SetAsInteger(i++ % kRows);
    q->Open();
    sum += q->Fields(2)->AsFloat();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void BM_SelectRaw(benchmark::State& state) {
  sqlite3* db = RawOpen();
  RawFill(db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT ID, NOME, PESO FROM ORVAN_VEN__ITEM WHERE ID = ?1", -1, &st, nullptr);
  int i = 0;
  double sum = 0;
  std::string nome;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, i++ % kRows);
    while (sqlite3_step(st) == SQLITE_ROW) {
      nome.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      sum += sqlite3_column_double(st, 2);
    }
    sqlite3_reset(st);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(st);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}

void BM_InsertQuery(benchmark::State& state) {
  Session s;
  auto* q = new TQuery(&s.root);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)");
  TParam& id = q->ParamByName("ID");
  TParam& nome = q->ParamByName("NOME");
  TParam& peso = q->ParamByName("PESO");
  int i = 0;
  s.database->StartTransaction();
  for (auto _ : state) {
    id.SetAsInteger(i);
    nome.SetAsString("Produto");
    peso.SetAsFloat(i * 0.5);
    q->ExecSQL();
    ++i;
  }
  s.database->Commit();
  state.SetItemsProcessed(state.iterations());
}

void BM_InsertRaw(benchmark::State& state) {
  sqlite3* db = RawOpen();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ORVAN_VEN__ITEM (ID, NOME, PESO) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  int i = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_text(st, 2, "Produto", -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 3, i * 0.5);
    sqlite3_step(st);
    sqlite3_reset(st);
    ++i;
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(st);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SelectQuery)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRaw)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertQuery)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRaw)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

// Console output plus the rates it saw, for the comparison at the end.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      double secs = r.real_accumulated_time;
      if (secs > 0) rates[r.benchmark_name()] = static_cast<double>(r.iterations) / secs;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto show = [&](const char* what, const std::string& ours, const std::string& raw) {
    auto o = reporter.rates.find(ours), r = reporter.rates.find(raw);
    if (o == reporter.rates.end() || r == reporter.rates.end()) return;
    std::printf("%-34s ours %10.0f/s  raw %10.0f/s  raw/ours %.2fx\n", what, o->second, r->second, r->second / o->second);
  };
  for (const auto& [name, rate] : reporter.rates) (void)rate, (void)name;
  show("keyed SELECT, reopened", "BM_SelectQuery/iterations:100000", "BM_SelectRaw/iterations:100000");
  show("INSERT in one transaction", "BM_InsertQuery/iterations:100000", "BM_InsertRaw/iterations:100000");
  benchmark::Shutdown();
  return 0;
}
