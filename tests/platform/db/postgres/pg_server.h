// The PostgreSQL server of the tests: CI starts a private cluster (scripts/pg-cluster) and names
// it in R52806_PG_URI. Without it, the tests that need it say "skipped".
#pragma once
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pgtest {

inline std::string ServerUri() {
  const char* env = std::getenv("R52806_PG_URI");
  return env ? env : "";
}

// The URI with another database name.
inline std::string WithDatabase(const std::string& uri, const std::string& name) {
  const size_t scheme = uri.find("://");
  const size_t slash = uri.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  const size_t query = uri.find('?');
  std::string base = slash == std::string::npos ? uri.substr(0, query) : uri.substr(0, slash);
  return base + "/" + name + (query == std::string::npos ? "" : uri.substr(query));
}

inline void AdminExec(const std::string& sql) {
  PGconn* c = PQconnectdb(ServerUri().c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("PostgreSQL server: " + msg);
  }
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  std::string msg = ok ? "" : PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("PostgreSQL server: " + msg + sql);
}

// A fresh database of the test's own, dropped (with any session left on it) when done.
class Database {
 public:
  explicit Database(const std::string& tag) {
    static std::atomic<int> counter{0};
    name_ = "t_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    AdminExec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    AdminExec("CREATE DATABASE " + name_);
    uri_ = WithDatabase(ServerUri(), name_);
  }
  ~Database() {
    try {
      AdminExec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
    }
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& Uri() const { return uri_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_, uri_;
};

}  // namespace pgtest

#define SKIP_WITHOUT_PG()                                                                          \
  if (pgtest::ServerUri().empty()) GTEST_SKIP() << "skipped: no PostgreSQL server (set R52806_PG_URI)"
