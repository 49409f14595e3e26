// The host database on PostgreSQL: the same schema and demo plant as on the embedded engine,
// row for row, and the host packages as server functions with the session's own state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hostdb/hostdb.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/postgres/connection.h"
#include "platform/db/postgres/pg_server.h"

namespace {

// Turns a cell into text so that rows from two engines compare by value and not by variant type.
// Empty and Null both read as "NULL", and the three numeric types share one path, so an Integer 3
// from one engine equals a Double 3.0 from the other: both print "3".
std::string Render(const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      return "NULL";
    case Variant::Type::Integer:
    case Variant::Type::Int64:
    case Variant::Type::Double: {
      char buf[40];
      // Fifteen significant digits hide the noise in the last bits of a double: 0.1 + 0.2 prints
      // "0.3".
      std::snprintf(buf, sizeof buf, "%.15g", v.AsFloat());
      return buf;
    }
    case Variant::Type::DateTime:
      return DateTimeToIso(v.AsDateTime());
    default:
      return v.AsBlob();
  }
}

// Runs a query and joins the cells of a row with "|", so (1, NULL, 'x') becomes "1|NULL|x". Rows
// stay in the order the engine gave them, so a comparison of multi-row results needs an ORDER BY
// in the query. No rows gives an empty vector, and an exception from Execute reaches the caller.
std::vector<std::string> Rows(db::Connection& c, const std::string& sql, const std::vector<db::BoundParam>& params = {}) {
  std::vector<std::string> out;
  for (const auto& r : c.Execute(sql, params).rows) {
    std::string line;
    for (size_t i = 0; i < r.size(); ++i) line += (i ? "|" : "") + Render(r[i]);
    out.push_back(line);
  }
  return out;
}

// Gives a test two databases prepared by the same three calls, one on PostgreSQL and one in
// memory. The embedded one serves as the reference for what PostgreSQL should answer.
class HostDbOnPostgres : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_PG();
    server = std::make_unique<pgtest::Database>("hostdb");
    pg = db::postgres::Open(server->Uri());
    hostdb::RegisterPackages(*pg);
    hostdb::CreateSchema(*pg);
    hostdb::LoadDemoData(*pg);
    lite = db::OpenSqlite(":memory:");
    hostdb::RegisterPackages(*lite);
    hostdb::CreateSchema(*lite);
    hostdb::LoadDemoData(*lite);
  }
  // Closes the fixture's connection while the server database still exists. Resetting an empty
  // pointer does nothing, so this also holds when SetUp ended before opening one.
  void TearDown() override { pg.reset(); }

  // Declared before the connections because members are destroyed in reverse order: the database
  // must go last.
  std::unique_ptr<pgtest::Database> server;
  std::shared_ptr<db::Connection> pg, lite;
};

TEST_F(HostDbOnPostgres, TheDemoPlantIsTheSameRowForRow) {
  // The table list comes from the PostgreSQL catalogue, so a table that exists only on the
  // embedded engine is not noticed here.
  auto tables = pg->Execute(
      "SELECT UPPER(TABLE_SCHEMA) || '.' || UPPER(TABLE_NAME) FROM INFORMATION_SCHEMA.TABLES"
      " WHERE TABLE_SCHEMA LIKE 'orvan%' AND TABLE_TYPE IN ('BASE TABLE', 'VIEW') ORDER BY 1");
  // Without this floor an empty catalogue answer would let the loop pass with nothing compared.
  ASSERT_GT(tables.rows.size(), 50u);
  for (const auto& t : tables.rows) {
    const std::string table = t[0].AsString();
    SCOPED_TRACE(table);
    // A condition that is never true returns no rows but still the column list, which gives the
    // number of columns to sort by.
    const size_t columns = pg->Execute("SELECT * FROM " + table + " WHERE 1 = 0").columns.size();
    std::string order;
    // Sorts by every column position, "1, 2, 3" for a table of three, since neither engine
    // promises an order by itself and the tables need not share a key name.
    for (size_t k = 1; k <= columns; ++k) order += (k > 1 ? ", " : "") + std::to_string(k);
    const std::string sql = "SELECT * FROM " + table + " ORDER BY " + order;
    // Caught per table, so one that is missing or unreadable on either engine is reported and the
    // rest are still compared.
    try {
      EXPECT_EQ(Rows(*pg, sql), Rows(*lite, sql));
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
}

TEST_F(HostDbOnPostgres, PackagesAnswerAsTheEmbeddedOnes) {
  struct Call {
    const char* sql;
    std::vector<db::BoundParam> params;
  };
  // The table holds no expected values: the embedded engine's answer is the expectation. The
  // billing date is taken as whole days from today, so that a time of day in the answer does not
  // count.
  const Call calls[] = {
      {"SELECT ORVAN.PKG_ORVAN.GET_EMPRESA FROM DUAL", {}},
      {"SELECT ORVAN.PKG_ORVAN.get_NO_INSERT, ORVAN.PKG_ORVAN.GET_NO_UPDATE('F_ORDEMRECEBIMENTO'),"
       " ORVAN.PKG_ORVAN.GET_NO_DELETE FROM DUAL", {}},
      {"SELECT ORVAN.PERMISSAO_EMPRESA(:E), ORVAN.PERMISSAO_EMPRESA(999), ORVAN.PERMISSAO_EMPRESA(NULL) FROM DUAL",
       {{"E", Variant(1)}}},
      {"SELECT ORVAN.PKG_ERRO.MENSAGEM_ERRO(:M) FROM DUAL",
       {{"M", Variant("ORA-20021: Descrição do Layout Destino não informada!\nmais")}}},
      {"SELECT ORVAN.SO_NUMERO('12.345-6/7'), ORVAN.SO_CARACTER('AB-12'), ORVAN.SO_NUMERO('abc') FROM DUAL", {}},
      {"SELECT TRUNC(ORVAN_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(1)) - TRUNC(SYSDATE) FROM DUAL", {}},
      {"SELECT CODIGO_EQUIPAMENTO, ORVAN_FRO.DESCRICAO_EQUIPAMENTO(CODIGO_EQUIPAMENTO) FROM ORVAN_FRO.EQUIPAMENTO"
       " ORDER BY 1", {}},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.sql);
    try {
      EXPECT_EQ(Rows(*pg, call.sql, call.params), Rows(*lite, call.sql, call.params));
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
  // Procedures through blocks, and the session's state.
  for (db::Connection* c : {pg.get(), lite.get()}) {
    // The company is bound as the double 3.0 here and read back through GET_EMPRESA further down,
    // after the other calls on the same connection.
    c->Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(3.0)}});
    // Set before the entries are registered, because USUARIO is one of the columns compared
    // afterwards.
    c->SetUser("CONSULTA");
    c->Execute("BEGIN ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, 'NF', '10', 'K', 'falta conta'); END;");
    c->Execute("BEGIN ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    // Document '10' was followed directly by GRAVA_INCONSISTENCIA, while '11' meets
    // ZERA_INCONSISTENCIA first. The order of these calls is the point: it shows whether entries
    // pending in the session are kept and cleared alike on both engines.
    c->Execute("BEGIN ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, 'NF', '11', 'K', 'outra'); END;");
    c->Execute("BEGIN ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;");
    c->Execute("BEGIN ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
  }
  const char* after[] = {
      "SELECT ORVAN.PKG_ORVAN.GET_EMPRESA, ORVAN.PKG_ORVAN.get_NO_INSERT FROM DUAL",
      "SELECT CODIGO_EMPRESA, ESPECIE, DOCUMENTO, CHAVE, DESCRICAO_ERRO, USUARIO"
      " FROM ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY 1, 2, 3",
  };
  for (const char* sql : after) EXPECT_EQ(Rows(*pg, sql), Rows(*lite, sql)) << sql;
  // A key taken twice reads as the same friendly text on both engines.
  for (db::Connection* c : {pg.get(), lite.get()}) {
    try {
      // Relies on the demo data already holding message 1; if the insert goes through, the next
      // line fails the test.
      c->Execute("INSERT INTO ORVAN.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TRECHO, MENSAGEM) VALUES (1, 'x', 'y')");
      ADD_FAILURE() << "inserted";
    } catch (const EDatabaseError& e) {
      // The engine's own error text goes back in as the parameter, so the lookup has to recognise
      // how each engine words a duplicate key.
      EXPECT_EQ(c->Execute("SELECT ORVAN.PKG_ERRO.MENSAGEM_ERRO(:M) FROM DUAL", {{"M", Variant(e.Message())}})
                    .rows[0][0].AsString(),
                "Registro já cadastrado. Por favor, verifique!");
    }
  }
  for (db::Connection* c : {pg.get(), lite.get()}) {
    try {
      c->Execute("SELECT ORVAN_VEN.PKG_LAYOUT_ARQUIVO_EXP_REC.COPIARLAYOUTARQUIVO(999, 'x', 'TXT') FROM DUAL");
      ADD_FAILURE() << "copied";
    } catch (const EDatabaseError& e) {
      // Looks for a substring, because an engine may put its own text around the message that the
      // function raises.
      EXPECT_THAT(e.Message(), ::testing::HasSubstr("ORA-20020: Layout Origem 999 não existe!"));
    }
  }
}

TEST_F(HostDbOnPostgres, TwoSessionsKeepTheirOwnCompanyAndSessionRows) {
  // A second session on the same database: the packages are registered again for this connection,
  // but the schema and data are already there.
  auto other = db::postgres::Open(server->Uri());
  hostdb::RegisterPackages(*other);
  pg->Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(2)}});
  // Both companies are set before either is read. A value shared between the sessions would read
  // as 3 in both.
  other->Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(3)}});
  pg->Execute("INSERT INTO orvan.orvan_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1)");
  EXPECT_EQ(Rows(*pg, "select ORVAN.PKG_ORVAN.Get_Empresa EMPRESA from dual"), std::vector<std::string>{"2"});
  EXPECT_EQ(Rows(*other, "select ORVAN.PKG_ORVAN.Get_Empresa EMPRESA from dual"), std::vector<std::string>{"3"});
  EXPECT_EQ(Rows(*other, "SELECT COUNT(*) FROM ORVAN.ORVAN_SESSION"), std::vector<std::string>{"0"});
  // Completes the check above: the row was really written, so the other session's 0 means it is
  // private and not lost.
  EXPECT_EQ(Rows(*pg, "SELECT COUNT(*) FROM ORVAN.ORVAN_SESSION"), std::vector<std::string>{"1"});
}

}  // namespace
