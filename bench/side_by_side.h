// What the engine benchmarks share: a session of the library on an open connection, the
// library's keyed look-up and insert on one small table, and a timer that runs our side and
// the raw side in alternating blocks so both see the same machine load.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace bench {

constexpr int kRows = 1000;
constexpr int kBlock = 1000;
inline const char* kTable =
    "CREATE TABLE ORVAN_VEN.ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), PESO NUMBER(15,3))";

using Clock = std::chrono::steady_clock;
using Secs = std::chrono::duration<double>;

struct Times {
  Secs ours{0}, raw{0};
};

// ours(i) for a block of i, then raw(i) for the same block, until n.
template <class Ours, class Raw>
void Alternate(Times& t, int n, Ours&& ours, Raw&& raw) {
  for (int b = 0; b < n / kBlock; ++b) {
    const auto t0 = Clock::now();
    for (int i = b * kBlock; i < (b + 1) * kBlock; ++i) ours(i);
    const auto t1 = Clock::now();
    for (int i = b * kBlock; i < (b + 1) * kBlock; ++i) raw(i);
    const auto t2 = Clock::now();
    t.ours += t1 - t0;
    t.raw += t2 - t1;
  }
}

// One step of each side (a commit), timed into the same totals.
template <class Ours, class Raw>
void Once(Times& t, Ours&& ours, Raw&& raw) {
  const auto t0 = Clock::now();
  ours();
  const auto t1 = Clock::now();
  raw();
  const auto t2 = Clock::now();
  t.ours += t1 - t0;
  t.raw += t2 - t1;
}

struct Session {
  std::shared_ptr<db::Connection> conn;
  TComponent root;
  TDatabase* database = new TDatabase(&root);
  explicit Session(std::shared_ptr<db::Connection> c) : conn(std::move(c)) {
    database->SetDatabaseName("Data_Base");
    database->SetHandle(conn);
  }
};

// kRows rows of the table, in one transaction through the session.
inline void Fill(db::Connection& c) {
  c.StartTransaction();
  for (int i = 0; i < kRows; ++i)
    c.Execute("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:1, :2, :3)",
              {{"1", i}, {"2", "Produto " + std::to_string(i)}, {"3", i * 0.5}});
  c.Commit();
}

// A keyed SELECT through TQuery, reopened with a new key each time.
struct KeyedLookup {
  TQuery* q;
  TParam* id;
  std::string nome;
  double sum = 0;
  explicit KeyedLookup(Session& s) : q(new TQuery(&s.root)) {
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM WHERE ID = :ID");
    id = &q->ParamByName("ID");
  }
  void operator()(int i) {
    q->Close();
    id->SetAsInteger(i % kRows);
    q->Open();
    nome = q->Fields(1)->AsString();
    sum += q->Fields(2)->AsFloat();
  }
};

// An INSERT through TQuery::ExecSQL, the type rules of the columns applied.
struct Insertion {
  TQuery* q;
  TParam *id, *nome, *peso;
  explicit Insertion(Session& s) : q(new TQuery(&s.root)) {
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)");
    id = &q->ParamByName("ID");
    nome = &q->ParamByName("NOME");
    peso = &q->ParamByName("PESO");
  }
  void operator()(int i) {
    id->SetAsInteger(i);
    nome->SetAsString("Produto");
    peso->SetAsFloat(i * 0.5);
    q->ExecSQL();
  }
};

}  // namespace bench
