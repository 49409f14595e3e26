// The data-access layer against raw prepared SQLite statements:
//   (a) a keyed SELECT through TQuery reopened with a new parameter value each time;
//   (b) INSERTs through TQuery::ExecSQL in one transaction.
// Prints our rate, the raw rate and their ratio (goal: ours within 1.5x of raw).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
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

// Ours and raw run in alternating blocks, so both see the same machine load.
constexpr int kBlock = 1000;
using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, const char* what, double oursSecs, double rawSecs) {
  double ours = kIterations / oursSecs, raw = kIterations / rawSecs;
  state.counters["ours/s"] = ours;
  state.counters["raw/s"] = raw;
  state.counters["raw/ours"] = raw / ours;
  std::printf("%-28s ours %10.0f/s  raw %10.0f/s  raw/ours %.2fx\n", what, ours, raw, raw / ours);
}

void BM_KeyedSelect(benchmark::State& state) {
  Session s;
  Fill(*s.conn);
  auto* q = new TQuery(&s.root);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText("SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM WHERE ID = :ID");
  TParam& id = q->ParamByName("ID");

  sqlite3* db = RawOpen();
  RawFill(db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT ID, NOME, PESO FROM ORVAN_VEN__ITEM ITEM WHERE ID = ?1", -1, &st, nullptr);

  double sum = 0;
  std::string nome;
  for (auto _ : state) {
    std::chrono::duration<double> ours{0}, raw{0};
    for (int b = 0; b < kIterations / kBlock; ++b) {
      auto t0 = Clock::now();
      for (int i = b * kBlock; i < (b + 1) * kBlock; ++i) {
        q->Close();
        id.SetAsInteger(i % kRows);
        q->Open();
        nome = q->Fields(1)->AsString();
        sum += q->Fields(2)->AsFloat();
      }
      auto t1 = Clock::now();
      for (int i = b * kBlock; i < (b + 1) * kBlock; ++i) {
        sqlite3_bind_int(st, 1, i % kRows);
        while (sqlite3_step(st) == SQLITE_ROW) {
          nome.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
          sum += sqlite3_column_double(st, 2);
        }
        sqlite3_reset(st);
      }
      auto t2 = Clock::now();
      ours += t1 - t0;
      raw += t2 - t1;
    }
    Report(state, "keyed SELECT, reopened", ours.count(), raw.count());
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void BM_Insert(benchmark::State& state) {
  for (auto _ : state) {
    Session s;
    auto* q = new TQuery(&s.root);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)");
    TParam& id = q->ParamByName("ID");
    TParam& nome = q->ParamByName("NOME");
    TParam& peso = q->ParamByName("PESO");

    sqlite3* db = RawOpen();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ORVAN_VEN__ITEM (ID, NOME, PESO) VALUES (?1, ?2, ?3)", -1, &st, nullptr);

    std::chrono::duration<double> ours{0}, raw{0};
    s.database->StartTransaction();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int b = 0; b < kIterations / kBlock; ++b) {
      auto t0 = Clock::now();
      for (int i = b * kBlock; i < (b + 1) * kBlock; ++i) {
        id.SetAsInteger(i);
        nome.SetAsString("Produto");
        peso.SetAsFloat(i * 0.5);
        q->ExecSQL();
      }
      auto t1 = Clock::now();
      for (int i = b * kBlock; i < (b + 1) * kBlock; ++i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, "Produto", -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, i * 0.5);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
      auto t2 = Clock::now();
      ours += t1 - t0;
      raw += t2 - t1;
    }
    auto t0 = Clock::now();
    s.database->Commit();
    auto t1 = Clock::now();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    auto t2 = Clock::now();
    ours += t1 - t0;
    raw += t2 - t1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    Report(state, "INSERT in one transaction", ours.count(), raw.count());
  }
}

BENCHMARK(BM_KeyedSelect)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
