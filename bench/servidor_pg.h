// The scale benchmarks on a PostgreSQL server: a database per run made from a template and
// dropped after it, and values read natively through libpq (outside the timed work).
#pragma once
#include <libpq-fe.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace bench::pg {

inline bool EUri(const std::string& alvo) {
  return alvo.rfind("postgresql://", 0) == 0 || alvo.rfind("postgres://", 0) == 0;
}

// The URI with another database name.
inline std::string ComBanco(const std::string& uri, const std::string& nome) {
  const size_t barra = uri.find('/', uri.find("://") + 3);
  const size_t query = uri.find('?');
  const std::string base = barra == std::string::npos ? uri.substr(0, query) : uri.substr(0, barra);
  return base + "/" + nome + (query == std::string::npos ? "" : uri.substr(query));
}

// The first value of the first row of `sql` run on `uri` ("" without rows); raises on errors.
inline std::string Valor(const std::string& uri, const std::string& sql) {
  PGconn* c = PQconnectdb(uri.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    const std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("PostgreSQL: " + msg);
  }
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(c, sql.c_str());
  const ExecStatusType st = PQresultStatus(r);
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  const std::string v = !ok ? PQresultErrorMessage(r) : st == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("PostgreSQL: " + v + sql);
  return v;
}

// A database of the benchmark's own on the server (a copy of `modelo` when given), dropped with
// the object.
class Banco {
 public:
  Banco(const std::string& servidor, const std::string& nome, const std::string& modelo = "")
      : servidor_(servidor), nome_(nome + "_" + std::to_string(::getpid())) {
    Valor(servidor_, "DROP DATABASE IF EXISTS " + nome_ + " WITH (FORCE)");
    Valor(servidor_, "CREATE DATABASE " + nome_ + (modelo.empty() ? "" : " TEMPLATE " + modelo));
  }
  ~Banco() {
    try {
      Valor(servidor_, "DROP DATABASE IF EXISTS " + nome_ + " WITH (FORCE)");
    } catch (...) {
    }
  }
  Banco(const Banco&) = delete;
  Banco& operator=(const Banco&) = delete;

  const std::string& Nome() const { return nome_; }
  std::string Uri() const { return ComBanco(servidor_, nome_); }

 private:
  std::string servidor_, nome_;
};

}  // namespace bench::pg
