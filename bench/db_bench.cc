// The data-access layer against raw prepared SQLite statements, in memory and on a file:
//   (a) a keyed SELECT through TQuery reopened with a new parameter value each time
//       (goal: within 1.3x of raw);
//   (b) INSERTs through TQuery::ExecSQL in one transaction, the type rules of the columns
//       applied (goal: within 1.2x of raw);
//   (c) SEQ.NEXTVAL against a SELECT 1 FROM DUAL round trip, both through the session
//       (goal: within 2x).
// Raw SQLite opens its database as the engine does (no per-call mutex, WAL on a file) and
// builds its table from the very text the engine stored for ours.
// Prints each pair's rates and ratio side by side; nothing is asserted.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "side_by_side.h"
#include "platform/db/sqlite/connection.h"

namespace {

using namespace bench;

constexpr int kIterations = 100000;

// A database file of one run, removed with its sidecars.
struct TempFile {
  std::string path;
  explicit TempFile(const char* name) {
    path = (std::filesystem::temp_directory_path() / ("bench-" + std::to_string(getpid()) + "-" + name)).string();
    Remove();
  }
  ~TempFile() { Remove(); }
  void Remove() {
    for (const char* s : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + s);
  }
};

// The table as the engine created it for ours (ORVAN_VEN__ITEM).
std::string EngineTable(db::Connection& ours) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db::sqlite::RawHandle(ours), "SELECT sql FROM sqlite_master WHERE name = 'ORVAN_VEN__ITEM'", -1,
                     &st, nullptr);
  std::string ddl = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  sqlite3_finalize(st);
  if (ddl.empty()) {  // raw would time failing statements
    std::fprintf(stderr, "the engine's table is missing\n");
    std::abort();
  }
  return ddl;
}

// Both sides must have done the same work for their times to compare.
int64_t RawCount(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ORVAN_VEN__ITEM", -1, &st, nullptr);
  const int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  return n;
}

// Raw SQLite opened with the engine's flags, a file in WAL mode as the engine keeps it.
sqlite3* RawOpen(const std::string& path, db::Connection& ours) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (path != ":memory:") sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  sqlite3_exec(db, EngineTable(ours).c_str(), nullptr, nullptr, nullptr);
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

struct SqliteSession : Session {
  explicit SqliteSession(const std::string& path) : Session(db::sqlite::Open(path)) { conn->Execute(kTable); }
};

// `ours` against `base`: both rates, and the time ours takes as a multiple of base's.
void Report(benchmark::State& state, const std::string& what, const char* base, double baseSecs, const char* ours,
            double oursSecs, int iterations = kIterations) {
  const double rb = iterations / baseSecs, ro = iterations / oursSecs;
  state.counters[std::string(base) + "/s"] = rb;
  state.counters[std::string(ours) + "/s"] = ro;
  state.counters["time ratio"] = oursSecs / baseSecs;
  std::printf("%-40s %-7s %9.0f/s  %-7s %9.0f/s  time %s/%s %.2fx\n", what.c_str(), ours, ro, base, rb, ours, base,
              oursSecs / baseSecs);
}

void KeyedSelect(benchmark::State& state, const std::string& path, const std::string& rawPath, const char* where) {
  SqliteSession s(path);
  Fill(*s.conn);
  KeyedLookup lookup(s);

  sqlite3* db = RawOpen(rawPath, *s.conn);
  RawFill(db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT ID, NOME, PESO FROM ORVAN_VEN__ITEM ITEM WHERE ID = ?1", -1, &st, nullptr);

  double rawSum = 0;
  std::string nome;
  for (auto _ : state) {
    Times t;
    Alternate(t, kIterations, lookup, [&](int i) {
      sqlite3_bind_int(st, 1, i % kRows);
      while (sqlite3_step(st) == SQLITE_ROW) {
        nome.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        rawSum += sqlite3_column_double(st, 2);
      }
      sqlite3_reset(st);
    });
    if (lookup.sum != rawSum) state.SkipWithError("ours and raw read different rows");
    Report(state, std::string("keyed SELECT, reopened (") + where + ")", "raw", t.raw.count(), "ours", t.ours.count());
  }
  benchmark::DoNotOptimize(lookup.sum);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void Insert(benchmark::State& state, const std::string& path, const std::string& rawPath, const char* where) {
  for (auto _ : state) {
    SqliteSession s(path);
    Insertion insert(s);

    sqlite3* db = RawOpen(rawPath, *s.conn);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ORVAN_VEN__ITEM (ID, NOME, PESO) VALUES (?1, ?2, ?3)", -1, &st, nullptr);

    Times t;
    s.database->StartTransaction();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    Alternate(t, kIterations, insert, [&](int i) {
      sqlite3_bind_int(st, 1, i);
      sqlite3_bind_text(st, 2, "Produto", -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, i * 0.5);
      sqlite3_step(st);
      sqlite3_reset(st);
    });
    Once(t, [&] { s.database->Commit(); }, [&] { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
    sqlite3_finalize(st);
    const int64_t rawRows = RawCount(db);
    sqlite3_close(db);
    if (rawRows != kIterations || s.conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.ITEM").rows[0][0].AsInteger() != kIterations)
      state.SkipWithError("ours and raw inserted different rows");
    Report(state, std::string("INSERT in one transaction (") + where + ")", "raw", t.raw.count(), "ours",
           t.ours.count());
  }
}

// A draw outside any transaction, as a screen reads a key before its insert.
void NextVal(benchmark::State& state, const std::string& path, const char* where) {
  SqliteSession s(path);
  s.conn->Execute("CREATE SEQUENCE ORVAN_VEN.SQ_ITEM START WITH 1");
  constexpr int kDraws = 30000;
  int64_t sum = 0;
  for (auto _ : state) {
    Times t;  // ours: the draw; raw: the DUAL round trip
    Alternate(
        t, kDraws,
        [&](int) { sum += s.conn->Execute("SELECT ORVAN_VEN.SQ_ITEM.NEXTVAL SEQUENCIAL FROM DUAL").rows[0][0].AsInteger(); },
        [&](int) { sum += s.conn->Execute("SELECT 1 FROM DUAL").rows[0][0].AsInteger(); });
    Report(state, std::string("NEXTVAL vs SELECT 1 FROM DUAL (") + where + ")", "dual", t.raw.count(), "nextval",
           t.ours.count(), kDraws);
  }
  benchmark::DoNotOptimize(sum);
}

void BM_KeyedSelectMemory(benchmark::State& state) { KeyedSelect(state, ":memory:", ":memory:", "memory"); }
void BM_KeyedSelectFile(benchmark::State& state) {
  TempFile ours("select.db"), raw("select-raw.db");
  KeyedSelect(state, ours.path, raw.path, "file");
}
void BM_InsertMemory(benchmark::State& state) { Insert(state, ":memory:", ":memory:", "memory"); }
void BM_InsertFile(benchmark::State& state) {
  TempFile ours("insert.db"), raw("insert-raw.db");
  Insert(state, ours.path, raw.path, "file");
}
void BM_NextValMemory(benchmark::State& state) { NextVal(state, ":memory:", "memory"); }
void BM_NextValFile(benchmark::State& state) {
  TempFile ours("seq.db");
  NextVal(state, ours.path, "file");
}

BENCHMARK(BM_KeyedSelectMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedSelectFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextValMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextValFile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
