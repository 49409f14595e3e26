// What the case files (tests/platform/db/cases) cannot show, on both engines: the embedded SQLite
// one and PostgreSQL (when the tests have a server). The rows Oracle gives are the case files'.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/db/driver.h"
#include "platform/db/postgres/connection.h"
#include "platform/db/postgres/pg_server.h"

namespace {

struct Engine {
  std::string name;
  std::unique_ptr<pgtest::Database> server;
  std::shared_ptr<db::Connection> conn;
};

class DialectOnBothEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lite = std::make_unique<Engine>();
    lite->name = "sqlite";
    lite->conn = db::OpenSqlite(":memory:");
    engines.push_back(std::move(lite));
    if (!pgtest::ServerUri().empty()) {
      auto pg = std::make_unique<Engine>();
      pg->name = "postgresql";
      pg->server = std::make_unique<pgtest::Database>("dialect");
      pg->conn = db::postgres::Open(pg->server->Uri());
      engines.push_back(std::move(pg));
    }
    for (auto& e : engines) {
      e->conn->Execute("CREATE TABLE ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO NUMBER(10) PRIMARY KEY,"
                       " DESCRICAO VARCHAR2(60), PESO NUMBER(12,3))");
      e->conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO VALUES (10, 'Picanha', 2.675)");
    }
  }
  void TearDown() override {
    for (auto& e : engines) e->conn.reset();
  }

  std::vector<std::unique_ptr<Engine>> engines;
};

// A select-list expression without an alias is named by its text, so two of one query differ.
TEST_F(DialectOnBothEngines, UnnamedExpressionsAreNamedByTheirText) {
  for (auto& e : engines) {
    SCOPED_TRACE(e->name);
    db::ResultSet rs = e->conn->Execute(
        "SELECT SUM(P.PESO), SUM(P.SEQUENCIAL_PRODUTO), COUNT(*) N, P.DESCRICAO, MAX(P.DESCRICAO) AS M\n"
        "  FROM ORVAN_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = 10 GROUP BY P.DESCRICAO");
    std::vector<std::string> names;
    for (const auto& c : rs.columns) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SUM(P.PESO)", "SUM(P.SEQUENCIAL_PRODUTO)", "N", "DESCRICAO", "M"}));
  }
}

}  // namespace
