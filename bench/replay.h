// "Its own SQL directly on sqlite3": the statements a session sends, run as they were sent
// straight on SQLite, beside the session. Each text is translated once and prepared on the raw
// handle of a second session over a copy of the database (so the host's routines and the
// engine's functions exist there too); every value is bound, every row stepped and every column
// read. Anonymous blocks have no single SQLite statement: they run through the second session.
#pragma once
#include <sqlite3.h>
#include <strings.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hostdb/hostdb.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/sqlite/connection.h"
#include "platform/db/sqlite/oracle_dialect.h"

namespace bench {

// Forwards to a session and notes the names of the routines registered on it.
class NomesDeRotinas : public db::Connection {
 public:
  explicit NomesDeRotinas(db::Connection& c) : c_(c) {}
  std::set<std::string> nomes;

  db::ResultSet Execute(const std::string& sql, const std::vector<db::BoundParam>& p) override { return c_.Execute(sql, p); }
  void StartTransaction() override { c_.StartTransaction(); }
  void Commit() override { c_.Commit(); }
  void Rollback() override { c_.Rollback(); }
  bool InTransaction() const override { return c_.InTransaction(); }
  db::TransactionMarkPtr CurrentTransaction() override { return c_.CurrentTransaction(); }
  void SetTraceHook(db::TraceHook h) override { c_.SetTraceHook(std::move(h)); }
  void RegisterRoutine(const std::string& nome, db::HostRoutine fn) override {
    std::string n = nome;
    for (char& ch : n) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    nomes.insert(n);
    c_.RegisterRoutine(nome, std::move(fn));
  }
  void CreateSequence(const std::string& n, int64_t s, int64_t i) override { c_.CreateSequence(n, s, i); }
  int64_t NextSequenceValue(const std::string& n) override { return c_.NextSequenceValue(n); }
  std::string User() const override { return c_.User(); }
  void SetUser(const std::string& u) override { c_.SetUser(u); }
  void SetServerClockOffset(double d) override { c_.SetServerClockOffset(d); }
  const db::NlsSettings& Nls() const override { return c_.Nls(); }
  void SetNls(const db::NlsSettings& n) override { c_.SetNls(n); }

 private:
  db::Connection& c_;
};

class Replay {
 public:
  explicit Replay(const std::string& copia)
      : conn_(db::OpenSqlite(copia)), nomes_(std::make_unique<NomesDeRotinas>(*conn_)) {
    hostdb::RegisterPackages(*nomes_);  // the routines hold on to the session they were given
    raw_ = db::sqlite::RawHandle(*conn_);
  }
  ~Replay() {
    for (auto& [t, s] : preparadas_) sqlite3_finalize(s.st);
  }

  // Statements are run only while recording; what they cost adds up.
  void Grava(bool sim) { gravando_ = sim; }
  double Segundos() const { return segundos_; }
  int Instrucoes() const { return instrucoes_; }
  void Zera() {
    segundos_ = gancho_ = 0;
    instrucoes_ = 0;
  }
  // The raw side keeps its writes in one transaction (the session commits its own as it goes).
  void Inicia() { Mede([&] { sqlite3_exec(raw_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }); }
  void Confirma() { Mede([&] { sqlite3_exec(raw_, "COMMIT", nullptr, nullptr, nullptr); }); }

  // Time spent inside the hook in all (the replay and its own preparing), to take off the
  // session's own time.
  double NoGancho() const { return gancho_; }

  // The session's trace hook.
  void operator()(const std::string& sql, const std::vector<db::BoundParam>& params) {
    if (!gravando_) return;
    const auto t0 = std::chrono::steady_clock::now();
    Roda(sql, params);
    gancho_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }

 private:
  void Roda(const std::string& sql, const std::vector<db::BoundParam>& params) {
    ++instrucoes_;
    auto it = preparadas_.find(sql);
    if (it == preparadas_.end()) {
      Preparada p;
      p.programa = db::oracle::Translate(sql, [this](const std::string& n) { return nomes_->nomes.count(n) > 0; });
      if (!p.programa->IsBlock()) {
        const std::string& texto = p.programa->Statement().sql;
        if (sqlite3_prepare_v2(raw_, texto.c_str(), static_cast<int>(texto.size()), &p.st, nullptr) != SQLITE_OK)
          throw EDatabaseError(std::string("replay: ") + sqlite3_errmsg(raw_) + "\n" + texto);
      }
      it = preparadas_.emplace(sql, std::move(p)).first;
    }
    Preparada& p = it->second;
    if (!p.st) {
      Mede([&] { conn_->Execute(sql, params); });
      return;
    }
    Mede([&] {
      const int n = sqlite3_bind_parameter_count(p.st);
      for (int i = 1; i <= n; ++i) {
        const char* nome = sqlite3_bind_parameter_name(p.st, i);
        const db::BoundParam* v = nullptr;
        for (const auto& b : params)
          if (nome && strcasecmp(b.name.c_str(), nome + 1) == 0) v = &b;
        Liga(p.st, i, v);
      }
      int rc;
      while ((rc = sqlite3_step(p.st)) == SQLITE_ROW) {
        const int colunas = sqlite3_column_count(p.st);
        for (int c = 0; c < colunas; ++c)
          if (sqlite3_column_type(p.st, c) == SQLITE_TEXT) sqlite3_column_text(p.st, c);
          else sqlite3_column_double(p.st, c);
      }
      sqlite3_reset(p.st);
    });
  }

  struct Preparada {
    std::shared_ptr<const db::oracle::Program> programa;
    sqlite3_stmt* st = nullptr;
  };

  static void Liga(sqlite3_stmt* st, int i, const db::BoundParam* b) {
    if (!b || b->Value().IsNull()) {
      sqlite3_bind_null(st, i);
      return;
    }
    const Variant& v = b->Value();
    switch (v.VarType()) {
      case Variant::Type::Boolean: sqlite3_bind_int(st, i, v.AsBoolean()); break;
      case Variant::Type::Integer:
      case Variant::Type::Int64: sqlite3_bind_int64(st, i, v.AsInteger()); break;
      case Variant::Type::Double: sqlite3_bind_double(st, i, v.AsFloat()); break;
      case Variant::Type::DateTime: {
        std::string iso = DateTimeToIso(v.AsDateTime());
        sqlite3_bind_text(st, i, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const std::string& s = v.AsBlob();
        if (s.empty()) sqlite3_bind_null(st, i);
        else sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
  }

  template <class F>
  void Mede(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    segundos_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }

  std::shared_ptr<db::Connection> conn_;
  std::unique_ptr<NomesDeRotinas> nomes_;
  sqlite3* raw_ = nullptr;
  std::map<std::string, Preparada> preparadas_;
  bool gravando_ = false;
  double segundos_ = 0, gancho_ = 0;
  int instrucoes_ = 0;
};

}  // namespace bench
