// The Oracle dialect layer below the engine: what the translator writes and how a block drives
// its Executor, on a raw in-memory SQLite handle. The rows Oracle gives for the host's texts are
// the case files' (tests/platform/db/cases), run on every engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/sqlite/oracle_dialect.h"

namespace {

using db::oracle::Executor;
using db::oracle::SqliteStatement;
using Params = std::map<std::string, Variant>;
using Rows = std::vector<std::string>;  // each row as "v1|v2|...", NULL as "NULL"

// Goes by the type of the value in the current row, not by the column's declared type, so one
// column can give different Variant types from row to row.
Variant ToVariant(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return Variant::Null();
    case SQLITE_INTEGER:
      return Variant(static_cast<int64_t>(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(st, col));
    default:
      return Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, col))));
  }
}

// Binds an empty string as NULL, since Oracle does not tell the two apart. Indexes start at 1, as
// SQLite counts them.
void Bind(sqlite3_stmt* st, int index, const Variant& v) {
  if (v.IsNull() || (v.IsString() && v.AsString().empty())) {
    sqlite3_bind_null(st, index);
  } else if (v.VarType() == Variant::Type::Integer || v.VarType() == Variant::Type::Int64) {
    sqlite3_bind_int64(st, index, v.AsInteger());
  } else if (v.VarType() == Variant::Type::Double) {
    sqlite3_bind_double(st, index, v.AsFloat());
  } else {
    // SQLITE_TRANSIENT makes SQLite copy the text, which therefore need not outlive this call.
    sqlite3_bind_text(st, index, v.AsString().c_str(), -1, SQLITE_TRANSIENT);
  }
}

// Frees the statement on every way out, exceptions included. A statement left over would make the
// sqlite3_close in TearDown fail.
struct Finalize {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, Finalize>;

StmtPtr Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    throw EDatabaseError(std::string(sqlite3_errmsg(db)) + " in: " + sql);
  }
  return StmtPtr(st);
}

// Stands in for the engine: runs translated statements on the raw handle.
class RawExecutor : public Executor {
 public:
  explicit RawExecutor(sqlite3* db) : db_(db) {}
  // Rows here is the type inherited from Executor, with columns, rows and rowsAffected, not the
  // alias for a vector of strings above.
  Rows Run(const SqliteStatement& s, const std::function<Variant(const std::string&)>& param) override {
    // Recorded before it is prepared, so a statement that fails is in the list too.
    statements.push_back(s.sql);
    StmtPtr holder = Prepare(db_, s.sql);
    sqlite3_stmt* st = holder.get();
    // SQLite counts a named parameter once however often it appears, so params has to hold each
    // name once, in the order SQLite numbers them: params[0] goes to index 1.
    EXPECT_EQ(sqlite3_bind_parameter_count(st), static_cast<int>(s.params.size())) << s.sql;
    for (size_t i = 0; i < s.params.size(); ++i) Bind(st, static_cast<int>(i) + 1, param(s.params[i]));
    Rows r;
    // The names are read before the first step, so a result without rows still has its columns.
    for (int c = 0; c < sqlite3_column_count(st); ++c) r.columns.push_back(sqlite3_column_name(st, c));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::vector<Variant> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) row.push_back(ToVariant(st, c));
      r.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) throw EDatabaseError(std::string(sqlite3_errmsg(db_)) + " in: " + s.sql);
    r.rowsAffected = sqlite3_changes(db_);
    return r;
  }
  // Commit and Rollback send nothing to the handle; they only count the calls for a test to
  // compare.
  void Commit() override { ++commits; }
  void Rollback() override { ++rollbacks; }
  std::vector<std::string> statements;
  int commits = 0, rollbacks = 0;

 private:
  sqlite3* db_;
};

// Answers no for every name, so Translate is told of no stored routines.
bool IsRoutine(const std::string&) { return false; }

class OracleDialect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // SQLite keeps added functions per connection, so they are registered again on each test's new
    // handle.
    db::oracle::RegisterFunctions(db);
    // The name is already in the translated form: the translator turns ORVAN_PCP.LOTE_ENTRADA into
    // ORVAN_PCP__LOTE_ENTRADA.
    Raw("CREATE TABLE ORVAN_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA NUMBER PRIMARY KEY, CODIGO_SIF TEXT)");
  }
  void TearDown() override {
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);  // no statement left unfinalized
  }

  // Runs SQLite text as it stands, without the translator.
  void Raw(const std::string& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << sql;
  }

  // Translates and runs a text; returns its rows.
  Rows Exec(const std::string& oracle, const Params& params = {}) {
    auto program = db::oracle::Translate(oracle, IsRoutine);
    // Finds a value by name without regard to case, so "id" also serves :ID. A missing value fails
    // the test but binds NULL, so the run goes on to its end.
    auto param = [&](const std::string& name) -> Variant {
      for (const auto& [k, v] : params) {
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
      }
      ADD_FAILURE() << "no value for parameter " << name;
      return Variant::Null();
    };
    // A block runs through ex and returns no rows, so the test must have given ex the open handle
    // first. A single statement runs below, directly on db.
    if (program->IsBlock()) {
      program->Run(ex, param);
      return {};
    }
    const SqliteStatement& s = program->Statement();
    StmtPtr holder = Prepare(db, s.sql);
    sqlite3_stmt* st = holder.get();
    EXPECT_EQ(sqlite3_bind_parameter_count(st), static_cast<int>(s.params.size())) << s.sql;
    for (size_t i = 0; i < s.params.size(); ++i) Bind(st, static_cast<int>(i) + 1, param(s.params[i]));
    Rows rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string row;
      // The type is asked before the text is read, because reading can convert the value. A row of
      // 50 and NULL becomes "50|NULL".
      for (int c = 0; c < sqlite3_column_count(st); ++c)
        row += (c ? "|" : "") + std::string(sqlite3_column_type(st, c) == SQLITE_NULL
                                                ? "NULL"
                                                : reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
      rows.push_back(row);
    }
    // The loop also ends on an error; only SQLITE_DONE means that all the rows were read.
    if (rc != SQLITE_DONE) throw EDatabaseError(std::string(sqlite3_errmsg(db)) + " in: " + s.sql);
    return rows;
  }

  sqlite3* db = nullptr;
  // Starts without a handle because the fixture's members are built before SetUp opens db.
  RawExecutor ex{nullptr};
};

TEST_F(OracleDialect, MarkersAndLineBreaksStayInTheText) {
  auto p = db::oracle::Translate("SELECT /*+ INDEX(LE) */ /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n  FROM ORVAN_PCP.LOTE_ENTRADA LE\n"
                                 " WHERE LE.CODIGO_SIF = :SIF\n/* Clausula ORDER BY */",
                                 IsRoutine);
  ASSERT_FALSE(p->IsBlock());
  // Only the dot between schema and table changes. The hint, the comments and the line breaks
  // stay, and the parameter keeps its colon in the text while params lists it without one.
  EXPECT_EQ(p->Statement().sql,
            "SELECT /*+ INDEX(LE) */ /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n  FROM ORVAN_PCP__LOTE_ENTRADA LE\n WHERE LE.CODIGO_SIF = :SIF\n"
            "/* Clausula ORDER BY */");
  EXPECT_EQ(p->Statement().params, std::vector<std::string>{"SIF"});
}

// COMMIT inside a block is the Executor's: the pallet insert commits by itself.
TEST_F(OracleDialect, ABlocksCommitGoesToTheExecutor) {
  ex = RawExecutor(db);
  // The lower-case names must reach the table created in upper case, and the semicolon on a line
  // of its own must still end the insert.
  Exec("BEGIN\n INSERT /*PRG# 7637*/ INTO orvan_pcp.lote_entrada (id_lote_entrada, codigo_sif) values (:id, '1')\n;"
       " commit;\n end;",
       {{"id", 50}});
  // Exactly one: the end of the block must not ask the Executor for a second commit.
  EXPECT_EQ(ex.commits, 1);
  EXPECT_EQ(ex.rollbacks, 0);
  // Read back by the other path of Exec, on the same handle the block wrote to.
  EXPECT_EQ(Exec("SELECT CODIGO_SIF FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 50"), Rows{"1"});
}

// A construct the dialect does not know fails with its name and the whole statement, so the
// message shows where (the case files check the names on every engine).
TEST_F(OracleDialect, UnknownConstructsQuoteTheStatement) {
  const char* const cases[] = {"SELECT * FROM ORVAN_VEN.PRODUTO WHERE ROWNUM = 1",
                               "BEGIN\n  WHILE 1 = 1 LOOP NULL; END LOOP;\nEND;",
                               "SELECT 1 FROM DUAL CONNECT BY LEVEL < 3"};
  for (const char* sql : cases) {
    SCOPED_TRACE(sql);
    try {
      // Translation alone has to throw, so no table or handle is needed. A text that gets through
      // is reported and the loop goes on to the next.
      db::oracle::Translate(sql, IsRoutine);
      ADD_FAILURE() << "translated";
    } catch (const EDatabaseError& e) {
      // The message must hold the text unchanged, line breaks of the block included.
      EXPECT_THAT(e.Message(), ::testing::HasSubstr(sql));
    }
  }
}

}  // namespace
