#include "hostdb/hostdb.h"

#include <cstring>
#include <string>

#include "hostdb/embedded_sql.h"
#include "hostdb/sql_script.h"
#include "platform/core/exceptions.h"
#include "platform/db/postgres/connection.h"

namespace hostdb {
namespace {

// A table after the tables its foreign keys refer to; tables before the views that read them;
// reference rows last.
const char* const kSchemaOrder[] = {
    "schema/orvan.sql",     "schema/orvan_fis.sql", "schema/orvan_fin.sql", "schema/orvan_ven_base.sql",
    "schema/orvan_mat.sql", "schema/orvan_pec.sql", "schema/orvan_fro.sql", "schema/orvan_rh.sql",
    "schema/orvan_ven.sql", "schema/orvan_pcp.sql", "schema/views.sql",     "schema/seed.sql",
};

const char* FindScript(const char* name) {
  for (size_t i = 0; i < embedded::kFileCount; ++i) {
    if (std::strcmp(embedded::kFiles[i].name, name) == 0) return embedded::kFiles[i].text;
  }
  throw EDatabaseError(std::string("hostdb: script ") + name + " is not embedded");
}

void RunScript(db::Connection& conn, const char* name) {
  for (const std::string& statement : SplitSqlScript(FindScript(name))) {
    try {
      conn.Execute(statement);
    } catch (const Exception& e) {
      throw EDatabaseError(std::string("hostdb ") + name + ": " + e.Message());
    }
  }
}

// Runs the scripts in one transaction, so a failure leaves no half-built database behind.
template <typename Scripts>
void RunInTransaction(db::Connection& conn, const Scripts& scripts) {
  bool own = !conn.InTransaction();
  if (own) conn.StartTransaction();
  try {
    for (const char* name : scripts) RunScript(conn, name);
    if (own) conn.Commit();
  } catch (...) {
    if (own) conn.Rollback();
    throw;
  }
}

}  // namespace

void CreateSchema(db::Connection& conn) {
  RunInTransaction(conn, kSchemaOrder);
  // A server's packages are its own functions, written in its language.
  if (db::postgres::IsPostgres(conn)) {
    try {
      db::postgres::ExecuteNative(conn, FindScript("schema/postgres_packages.sql"));
    } catch (const Exception& e) {
      throw EDatabaseError(std::string("hostdb schema/postgres_packages.sql: ") + e.Message());
    }
  }
}

void ApplyServerSettings(db::Connection& conn) {
  db::ResultSet rs = conn.Execute("SELECT NVL(MAX(DESLOCAMENTO_RELOGIO), 0) FROM ORVAN.CONFIG_SERVIDOR");
  conn.SetServerClockOffset(rs.rows.empty() ? 0 : rs.rows[0][0].AsFloat());
}

void LoadDemoData(db::Connection& conn) {
  const char* const demo[] = {"demo/demo.sql"};
  RunInTransaction(conn, demo);
}

std::shared_ptr<db::Connection> OpenMemory() {
  auto conn = db::OpenSqlite(":memory:");
  RegisterPackages(*conn);
  CreateSchema(*conn);
  return conn;
}

}  // namespace hostdb
