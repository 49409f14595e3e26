// The data-access layer on PostgreSQL against raw libpq prepared statements on the same server:
//   (a) a keyed SELECT through TQuery reopened with a new parameter value each time;
//   (b) INSERTs through TQuery::ExecSQL in one transaction.
// Prints our rate, the raw rate and their ratio (goal: ours within 1.5x of raw). The server is
// the one named by R52806_PG_URI (scripts/pg-cluster start DIR prints one); the benchmark makes
// and drops a database of its own there.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/db/postgres/connection.h"
#include "side_by_side.h"

namespace {

using namespace bench;

constexpr int kIterations = 20000;

std::string Server() {
  const char* e = std::getenv("R52806_PG_URI");
  return e ? e : "";
}

std::string WithDatabase(const std::string& uri, const std::string& name) {
  const size_t slash = uri.find('/', uri.find("://") + 3);
  const size_t query = uri.find('?');
  return uri.substr(0, slash) + "/" + name + (query == std::string::npos ? "" : uri.substr(query));
}

void Admin(const std::string& sql) {
  PGconn* c = PQconnectdb(Server().c_str());
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  std::string msg = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error(msg);
}

// A database of the benchmark's own, with the table filled through the library.
struct Database {
  std::string name = "bench_pg_" + std::to_string(::getpid());
  std::string uri = WithDatabase(Server(), name);
  Database() {
    Admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    Admin("CREATE DATABASE " + name);
  }
  ~Database() {
    try {
      Admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    } catch (...) {
    }
  }
};

struct PgSession : Session {
  explicit PgSession(const std::string& uri) : Session(db::postgres::Open(uri)) { conn->Execute(kTable); }
};

PGconn* Raw(const std::string& uri, const char* prepare) {
  PGconn* c = PQconnectdb(uri.c_str());
  PQclear(PQprepare(c, "s", prepare, 0, nullptr));
  return c;
}

void Report(benchmark::State& state, const char* what, double oursSecs, double rawSecs) {
  const double ours = kIterations / oursSecs, raw = kIterations / rawSecs;
  state.counters["ours/s"] = ours;
  state.counters["raw/s"] = raw;
  state.counters["ours time/raw time"] = raw / ours;
  std::printf("%-36s ours %9.0f/s  raw libpq %9.0f/s  ours time/raw time %.2fx\n", what, ours, raw, raw / ours);
}

void BM_PgKeyedSelect(benchmark::State& state) {
  if (Server().empty()) {
    state.SkipWithError("skipped: no PostgreSQL server (set R52806_PG_URI)");
    return;
  }
  Database d;
  PgSession s(d.uri);
  Fill(*s.conn);
  KeyedLookup lookup(s);
  PGconn* raw = Raw(d.uri, "SELECT id, nome, peso FROM orvan_ven.item WHERE id = $1");

  double rawSum = 0;
  std::string nome;
  for (auto _ : state) {
    Times t;
    Alternate(t, kIterations, lookup, [&](int i) {
      const std::string v = std::to_string(i % kRows);
      const char* values[] = {v.c_str()};
      PGresult* r = PQexecPrepared(raw, "s", 1, values, nullptr, nullptr, 0);
      for (int row = 0; row < PQntuples(r); ++row) {
        nome.assign(PQgetvalue(r, row, 1));
        rawSum += std::strtod(PQgetvalue(r, row, 2), nullptr);
      }
      PQclear(r);
    });
    if (lookup.sum != rawSum) state.SkipWithError("ours and raw read different rows");
    Report(state, "PostgreSQL keyed SELECT, reopened", t.ours.count(), t.raw.count());
  }
  benchmark::DoNotOptimize(lookup.sum);
  PQfinish(raw);
}

void BM_PgInsert(benchmark::State& state) {
  if (Server().empty()) {
    state.SkipWithError("skipped: no PostgreSQL server (set R52806_PG_URI)");
    return;
  }
  for (auto _ : state) {
    Database d;
    PgSession s(d.uri);
    s.conn->Execute("CREATE TABLE ORVAN_VEN.ITEM_RAW (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), PESO NUMBER(15,3))");
    Insertion insert(s);
    PGconn* raw = Raw(d.uri, "INSERT INTO orvan_ven.item_raw (id, nome, peso) VALUES ($1, $2, $3)");

    Times t;
    s.database->StartTransaction();
    PQclear(PQexec(raw, "BEGIN"));
    Alternate(t, kIterations, insert, [&](int i) {
      const std::string v1 = std::to_string(i), v3 = std::to_string(i * 0.5);
      const char* values[] = {v1.c_str(), "Produto", v3.c_str()};
      PQclear(PQexecPrepared(raw, "s", 3, values, nullptr, nullptr, 0));
    });
    Once(t, [&] { s.database->Commit(); }, [&] { PQclear(PQexec(raw, "COMMIT")); });
    PQfinish(raw);
    Report(state, "PostgreSQL INSERT in one transaction", t.ours.count(), t.raw.count());
  }
}

BENCHMARK(BM_PgKeyedSelect)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgInsert)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
