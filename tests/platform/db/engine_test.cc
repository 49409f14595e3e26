// The SQLite engine behind db::Connection: typing, binding, transactions, sequences,
// per-session key lists and two sessions on one file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/driver.h"
#include "platform/db/sqlite/connection.h"
#include "platform/db/postgres/connection.h"
#include "platform/db/postgres/pg_server.h"

namespace {

using db::BoundParam;
using db::FieldType;

// A database file in a fresh temporary folder, removed with its sidecars.
struct TempDbFile {
  std::filesystem::path dir;
  std::string path;
  TempDbFile() {
    dir = std::filesystem::temp_directory_path() / ("dbtest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    path = (dir / "plant.db").string();
  }
  ~TempDbFile() { std::filesystem::remove_all(dir); }
  static inline int counter = 0;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn = db::OpenSqlite(":memory:");
    conn->Execute("CREATE TABLE ORVAN_VEN.PRODUTO (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), PESO NUMBER(15,3), "
                  "QTD INTEGER, DATA_CADASTRO DATE, OBS CLOB, FOTO BLOB)");
  }
  std::shared_ptr<db::Connection> conn;
};

TEST_F(EngineTest, ColumnsAreTypedByDeclarationOrByTheirValues) {
  TDateTime when = EncodeDate(2024, 3, 15) + EncodeTime(10, 20, 30, 0);
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME, PESO, QTD, DATA_CADASTRO, OBS, FOTO) VALUES (:ID, :NOME, :PESO, :QTD, :DT, :OBS, :FOTO)",
                {{"ID", 1}, {"NOME", "Picanha"}, {"PESO", 1.5}, {"QTD", 3}, {"DT", Variant::FromDateTime(when)},
                 {"OBS", "longo"}, {"FOTO", Variant::FromBlob(std::string("\x00\x01\xff", 3))}});
  auto rs = conn->Execute("SELECT ID, NOME, PESO, QTD, DATA_CADASTRO, OBS, FOTO, 1 UM, 2.5 MEIO, "
                          "MAX(DATA_CADASTRO) DT_TEXTO, 'abc' TXT FROM ORVAN_VEN.PRODUTO");
  ASSERT_EQ(rs.rows.size(), 1u);
  struct Case { const char* name; FieldType type; };
  const Case cases[] = {{"ID", FieldType::Float},     {"NOME", FieldType::String},      {"PESO", FieldType::Float},
                        {"QTD", FieldType::Integer},  {"DATA_CADASTRO", FieldType::DateTime}, {"OBS", FieldType::Memo},
                        {"FOTO", FieldType::Blob},    {"UM", FieldType::Integer},       {"MEIO", FieldType::Float},
                        {"DT_TEXTO", FieldType::DateTime}, {"TXT", FieldType::String}};
  ASSERT_EQ(rs.columns.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(rs.columns[i].name, cases[i].name);
    EXPECT_EQ(rs.columns[i].type, cases[i].type) << cases[i].name;
  }
  EXPECT_EQ(rs.columns[1].size, 40);
  const auto& r = rs.rows[0];
  EXPECT_EQ(r[0].VarType(), Variant::Type::Double);
  EXPECT_DOUBLE_EQ(r[2].AsFloat(), 1.5);
  EXPECT_EQ(r[4].VarType(), Variant::Type::DateTime);
  EXPECT_DOUBLE_EQ(r[4].AsDateTime(), when);
  EXPECT_EQ(r[6].AsBlob(), std::string("\x00\x01\xff", 3));
  EXPECT_EQ(r[9].VarType(), Variant::Type::DateTime);
}

TEST_F(EngineTest, EmptyStringBindsAsNullAndDatesAsIsoText) {
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME, DATA_CADASTRO) VALUES (:1, :2, :3)",
                {{"1", 1}, {"2", ""}, {"3", Variant::FromDateTime(EncodeDate(2024, 1, 2))}});
  auto rs = conn->Execute("SELECT COUNT(*) N FROM ORVAN_VEN.PRODUTO WHERE NOME IS NULL AND DATA_CADASTRO = '2024-01-02 00:00:00'");
  EXPECT_EQ(rs.rows[0][0].AsInteger(), 1);
  // A typed null and a Boolean.
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, QTD, PESO) VALUES (:1, :2, :3)",
                {{"1", 2}, {"2", true}, {"3", Variant::Null(), FieldType::Float}});
  rs = conn->Execute("SELECT QTD, PESO FROM ORVAN_VEN.PRODUTO WHERE ID = 2");
  EXPECT_EQ(rs.rows[0][0].AsInteger(), 1);
  EXPECT_TRUE(rs.rows[0][1].IsNull());
}

// A number bound into a text column is stored as the server's implicit conversion writes it:
// no "1.0" for a whole number, however it was bound; numeric columns keep the value.
TEST_F(EngineTest, NumbersBoundIntoTextColumnsReadAsTheServerWritesThem) {
  struct Case { Variant value; FieldType type; const char* text; double number; };
  const Case cases[] = {
      {Variant(1.0), FieldType::Float, "1", 1},           {Variant(-3.0), FieldType::Unknown, "-3", -3},
      {Variant(7), FieldType::Float, "7", 7},             {Variant(1.5), FieldType::Float, "1.5", 1.5},
      {Variant(0.25), FieldType::Unknown, "0.25", 0.25},  {Variant(123456789012.0), FieldType::Float, "123456789012", 123456789012.0},
  };
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)",
                  {{"ID", ++id}, {"NOME", c.value, c.type}, {"PESO", c.value, c.type}});
    auto rs = conn->Execute("SELECT NOME, PESO FROM ORVAN_VEN.PRODUTO WHERE ID = :ID", {{"ID", id}});
    EXPECT_EQ(rs.rows[0][0].VarType(), Variant::Type::String);
    EXPECT_EQ(rs.rows[0][0].AsString(), c.text);
    EXPECT_EQ(rs.rows[0][1].VarType(), Variant::Type::Double);
    EXPECT_DOUBLE_EQ(rs.rows[0][1].AsFloat(), c.number);
    // The same value finds the row again by its text.
    EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO WHERE NOME = :N", {{"N", c.value, c.type}}).rows[0][0].AsInteger(), 1);
  }
  // A host routine's whole-number result, too.
  conn->RegisterRoutine("ORVAN.PKG_TESTE.SERIE", [](const std::vector<Variant>&) { return Variant(2.0); });
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (99, ORVAN.PKG_TESTE.SERIE)");
  EXPECT_EQ(conn->Execute("SELECT NOME FROM ORVAN_VEN.PRODUTO WHERE ID = 99").rows[0][0].AsString(), "2");
}

TEST_F(EngineTest, ErrorsCarryTheEngineMessageAndTheStatement) {
  conn->StartTransaction();
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)");
  try {
    conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)");
    FAIL() << "duplicate key accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("UNIQUE"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)"), std::string::npos) << e.Message();
  }
  // The transaction is still there, ready for rollback.
  EXPECT_TRUE(conn->InTransaction());
  conn->Rollback();
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 0);
  EXPECT_THROW(conn->Execute("SELECT * FROM ORVAN_VEN.NAO_EXISTE"), EDatabaseError);
  EXPECT_THROW(conn->Execute("SELECT * FROM DUAL WHERE 1 = :X"), EDatabaseError);  // unbound
}

// Rows affected are the statement's own, as the server counts them: a trigger's work is not.
TEST_F(EngineTest, RowsAffectedCountOnlyTheStatementsOwnRows) {
  conn->Execute("CREATE TABLE ORVAN_VEN.CONTAGEM (ID NUMBER(10), N NUMBER(10))");
  conn->Execute("INSERT INTO ORVAN_VEN.CONTAGEM (ID, N) VALUES (1, 0)");
  conn->Execute("INSERT INTO ORVAN_VEN.CONTAGEM (ID, N) VALUES (2, 0)");
  conn->Execute("CREATE OR REPLACE TRIGGER ORVAN_VEN.TRG_PRODUTO_INS\nAFTER INSERT ON ORVAN_VEN.PRODUTO\nFOR EACH ROW\n"
                "BEGIN\n  UPDATE ORVAN_VEN.CONTAGEM SET N = N + 1;\nEND;");
  struct Case { const char* sql; int64_t affected; };
  const Case cases[] = {
      {"INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)", 1},  // the trigger touched two more
      {"INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (2)", 1},
      {"UPDATE ORVAN_VEN.CONTAGEM SET N = 0", 2},
      {"SELECT COUNT(*) FROM ORVAN_VEN.CONTAGEM", 0},
      {"CREATE TABLE ORVAN_VEN.OUTRA (ID NUMBER(10))", 0},
      {"DELETE FROM ORVAN_VEN.PRODUTO WHERE ID > 5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(conn->Execute(c.sql).rowsAffected, c.affected) << c.sql;
  EXPECT_EQ(conn->Execute("SELECT N FROM ORVAN_VEN.CONTAGEM WHERE ID = 1").rows[0][0].AsInteger(), 0);
}

// A statement kept prepared describes its columns again after the table changed under it.
TEST_F(EngineTest, ACachedStatementSeesTheColumnsOfAChangedTable) {
  const std::string select = "SELECT * FROM ORVAN_VEN.PRODUTO";
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)");
  EXPECT_EQ(conn->Execute(select).columns.size(), 7u);
  sqlite3* raw = db::sqlite::RawHandle(*conn);
  ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE ORVAN_VEN__PRODUTO ADD COLUMN LOTE VARCHAR2(10)", nullptr, nullptr, nullptr), SQLITE_OK);
  conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET LOTE = 'L1'");
  auto rs = conn->Execute(select);
  ASSERT_EQ(rs.columns.size(), 8u);
  EXPECT_EQ(rs.columns[7].name, "LOTE");
  EXPECT_EQ(rs.columns[7].type, FieldType::String);
  EXPECT_EQ(rs.rows[0][7].AsString(), "L1");
}

TEST_F(EngineTest, TraceSeesTheTextAsSentAndTheValues) {
  std::vector<std::string> texts;
  std::vector<std::vector<BoundParam>> values;
  conn->SetTraceHook([&](const std::string& sql, const std::vector<BoundParam>& p) {
    texts.push_back(sql);
    values.push_back(p);
  });
  conn->Execute("SELECT NVL(:A, 0) X FROM DUAL", {{"A", 7}});
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "SELECT NVL(:A, 0) X FROM DUAL");
  EXPECT_EQ(values[0][0].value.AsInteger(), 7);
}

// A role's password never shows: not in the trace, not in an error quoting its statement.
TEST_F(EngineTest, PasswordsAreMaskedInTracesAndErrors) {
  std::vector<std::string> texts;
  conn->SetTraceHook([&](const std::string& sql, const std::vector<BoundParam>&) { texts.push_back(sql); });
  conn->Execute("SET ROLE ORVAN_USER IDENTIFIED BY segredo123");
  const char* failing[] = {
      "SET ROLE ORVAN_USER IDENTIFIED BY \"segredo123\" GARBAGE ( ",  // translation error
      "SELECT ROWNUM FROM DUAL /* identified  by segredo123 */",        // unknown construct
      "SELECT X FROM DUAL WHERE 'identified by segredo123' = 'x'",       // engine error
  };
  for (const char* sql : failing) {
    SCOPED_TRACE(sql);
    try {
      conn->Execute(sql);
      ADD_FAILURE() << "ran";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message().find("segredo123"), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("****"), std::string::npos) << e.Message();
    }
  }
  conn->SetTraceHook(nullptr);
  // The texts the engine refused are listed for an audit of the run, masked too.
  bool listed = false;
  for (const std::string& r : db::sqlite::RefusedStatements()) {
    EXPECT_EQ(r.find("segredo123"), std::string::npos) << r;
    listed |= r.find("SELECT ROWNUM FROM DUAL") != std::string::npos;
  }
  EXPECT_TRUE(listed);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "SET ROLE ORVAN_USER IDENTIFIED BY ****");
  for (const std::string& t : texts) EXPECT_EQ(t.find("segredo123"), std::string::npos) << t;
}

// Nesting the translator and the block parser would walk recursively is refused with a clear
// error, not a crashed process.
TEST_F(EngineTest, DeepNestingFailsClearly) {
  struct Case {
    std::string sql;
    const char* message;
  };
  std::string ifs = "BEGIN\n", ends;
  for (int i = 0; i < 10000; ++i) {
    ifs += "IF 1 = 1 THEN\n";
    ends += "END IF;\n";
  }
  const Case cases[] = {
      {"SELECT " + std::string(30000, '(') + "1" + std::string(30000, ')') + " FROM DUAL",
       "Parentheses nested deeper than 255"},
      {ifs + "NULL;\n" + ends + "END;", "statements nested deeper than 255"},
  };
  for (const Case& c : cases) {
    try {
      conn->Execute(c.sql);
      ADD_FAILURE() << c.message;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message().substr(0, 200);
    }
  }
  // What the system writes nests far less, and runs.
  EXPECT_EQ(conn->Execute("SELECT " + std::string(50, '(') + "7" + std::string(50, ')') + " N FROM DUAL")
                .rows[0][0].AsInteger(), 7);
}

TEST_F(EngineTest, HostRoutinesAreCallableWithAnyArity) {
  int calls = 0;
  conn->RegisterRoutine("orvan.pkg_orvan.get_empresa", [&](const std::vector<Variant>& args) {
    ++calls;
    return Variant(static_cast<int>(args.size()) + 40);
  });
  conn->RegisterRoutine("ORVAN.PKG_ERRO.FALHA", [](const std::vector<Variant>&) -> Variant {
    throw EDatabaseError("ORA-20001: regra violada");
  });
  EXPECT_EQ(conn->Execute("SELECT ORVAN.PKG_ORVAN.GET_EMPRESA E FROM DUAL").rows[0][0].AsInteger(), 40);
  EXPECT_EQ(conn->Execute("SELECT ORVAN.PKG_ORVAN.GET_EMPRESA(1, 2) E FROM DUAL").rows[0][0].AsInteger(), 42);
  EXPECT_EQ(calls, 2);
  try {
    conn->Execute("SELECT ORVAN.PKG_ERRO.FALHA FROM DUAL");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("ORA-20001: regra violada"), std::string::npos);
  }
}

TEST_F(EngineTest, FailedBlockLeavesNothingBehind) {
  EXPECT_THROW(conn->Execute("BEGIN\n  INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1);\n  INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1);\nEND;"),
               EDatabaseError);
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 0);
  conn->Execute("BEGIN\n  INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (:ID);\nEND;", {{"ID", 5}});
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 1);
}

TEST_F(EngineTest, CommitInsideABlockKeepsTheCallersTransactionOpen) {
  conn->StartTransaction();
  conn->Execute("BEGIN\n  INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1);\n  COMMIT;\n  INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (2);\nEND;");
  EXPECT_TRUE(conn->InTransaction());
  conn->Rollback();
  auto rs = conn->Execute("SELECT ID FROM ORVAN_VEN.PRODUTO");
  ASSERT_EQ(rs.rows.size(), 1u);  // the committed row only
  EXPECT_EQ(rs.rows[0][0].AsInteger(), 1);
}

// A refused commit takes the work with it and leaves no transaction open behind the session.
TEST_F(EngineTest, ARefusedCommitRollsBack) {
  sqlite3* raw = db::sqlite::RawHandle(*conn);
  ASSERT_NE(raw, nullptr);
  ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE PAI (ID INTEGER PRIMARY KEY); CREATE TABLE FILHO (ID INTEGER, "
                              "ID_PAI INTEGER REFERENCES PAI (ID) DEFERRABLE INITIALLY DEFERRED)",
                         nullptr, nullptr, nullptr), SQLITE_OK);
  conn->StartTransaction();
  db::TransactionMarkPtr mark = conn->CurrentTransaction();
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)");
  ASSERT_EQ(sqlite3_exec(raw, "INSERT INTO FILHO VALUES (1, 42)", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_THROW(conn->Commit(), EDatabaseError);
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_EQ(mark->state(), db::TransactionMark::State::RolledBack);
  EXPECT_NE(sqlite3_get_autocommit(raw), 0);  // nothing left open
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 0);
  // Outside a transaction each statement is its own committed unit.
  EXPECT_EQ(conn->CurrentTransaction()->state(), db::TransactionMark::State::Committed);
}

TEST_F(EngineTest, SequenceValuesAreNeverHandedOutAgainAfterRollback) {
  conn->Execute("CREATE SEQUENCE ORVAN_VEN.SQ_PRODUTO START WITH 10");
  conn->StartTransaction();
  EXPECT_EQ(conn->Execute("SELECT ORVAN_VEN.SQ_PRODUTO.NEXTVAL S FROM DUAL").rows[0][0].AsInteger(), 10);
  EXPECT_EQ(conn->Execute("SELECT ORVAN_VEN.SQ_PRODUTO.NEXTVAL S FROM DUAL").rows[0][0].AsInteger(), 11);
  conn->Rollback();
  EXPECT_EQ(conn->Execute("SELECT ORVAN_VEN.SQ_PRODUTO.NEXTVAL S FROM DUAL").rows[0][0].AsInteger(), 12);
  EXPECT_EQ(conn->Execute("SELECT ORVAN_VEN.SQ_PRODUTO.CURRVAL S FROM DUAL").rows[0][0].AsInteger(), 12);
  EXPECT_EQ(conn->NextSequenceValue("orvan_ven.sq_produto"), 13);
  EXPECT_THROW(conn->Execute("SELECT ORVAN_VEN.SQ_NADA.NEXTVAL FROM DUAL"), EDatabaseError);
  EXPECT_THROW(conn->CreateSequence("ORVAN_VEN.SQ_PRODUTO"), EDatabaseError);
  // A drop undone by a rollback leaves the sequence where it stood.
  conn->StartTransaction();
  conn->Execute("DROP SEQUENCE ORVAN_VEN.SQ_PRODUTO");
  EXPECT_THROW(conn->NextSequenceValue("ORVAN_VEN.SQ_PRODUTO"), EDatabaseError);
  conn->Rollback();
  EXPECT_EQ(conn->NextSequenceValue("ORVAN_VEN.SQ_PRODUTO"), 14);
}

TEST(EngineFileTest, TwoSessionsOnOneFileShareSequencesButNotKeyLists) {
  TempDbFile file;
  auto a = db::OpenSqlite(file.path);
  a->CreateSequence("ORVAN.SQ_TESTE");
  a->Execute("CREATE TABLE ORVAN.T (ID INTEGER)");
  auto b = db::OpenSqlite(file.path);
  std::set<int64_t> seen;
  // Each session draws from a block of its own; a rollback keeps the block reserved.
  a->StartTransaction();
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(seen.insert(a->NextSequenceValue("ORVAN.SQ_TESTE")).second);
  a->Rollback();
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(seen.insert(a->NextSequenceValue("ORVAN.SQ_TESTE")).second);
    EXPECT_TRUE(seen.insert(b->NextSequenceValue("ORVAN.SQ_TESTE")).second);
  }
  // Reopened, the counter goes on past every value drawn.
  a.reset();
  auto c = db::OpenSqlite(file.path);
  EXPECT_GT(c->NextSequenceValue("ORVAN.SQ_TESTE"), *seen.rbegin());

  b->Execute("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)");
  EXPECT_EQ(c->Execute("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN").rows[0][0].AsInteger(), 0);
  EXPECT_EQ(b->Execute("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN").rows[0][0].AsInteger(), 1);
}

// Where a value may come back: a rollback of the transaction that reserved its block (explicit,
// a failing block, a failing statement on its own), a database file copied alone, a session
// that ended without closing. None of them hands a value out twice.
TEST(EngineFileTest, SequenceValuesNeverComeBack) {
  TempDbFile file;
  std::set<int64_t> seen;
  auto draw = [&](db::Connection& c, const std::string& sql) {
    int64_t v = c.Execute(sql).rows[0][0].AsInteger();
    EXPECT_TRUE(seen.insert(v).second) << v << " handed out twice";
    return v;
  };
  {
    auto a = db::OpenSqlite(file.path);
    a->Execute("CREATE SEQUENCE ORVAN.SQ_T START WITH 1");
    a->Execute("CREATE TABLE ORVAN.T (ID NUMBER PRIMARY KEY)");
    // A block reserved inside a transaction that rolls back.
    a->StartTransaction();
    for (int i = 0; i < 3; ++i) draw(*a, "SELECT ORVAN.SQ_T.NEXTVAL FROM DUAL");
    a->Execute("INSERT INTO ORVAN.T (ID) VALUES (ORVAN.SQ_T.CURRVAL)");
    a->Rollback();
    EXPECT_EQ(a->Execute("SELECT COUNT(*) FROM ORVAN.T").rows[0][0].AsInteger(), 0);  // the work is gone
    // A failing block that reserves a block of its own (blocks are 16, 32, 64... values), then a
    // failing statement that reserves in the middle of its rows.
    for (int i = 0; i < 13; ++i) draw(*a, "SELECT ORVAN.SQ_T.NEXTVAL FROM DUAL");
    EXPECT_THROW(a->Execute("BEGIN INSERT INTO ORVAN.T (ID) VALUES (ORVAN.SQ_T.NEXTVAL); "
                            "INSERT INTO ORVAN.T (ID) VALUES (ORVAN.SQ_T.CURRVAL); END;"), EDatabaseError);
    seen.insert(a->Execute("SELECT ORVAN.SQ_T.CURRVAL FROM DUAL").rows[0][0].AsInteger());
    for (int i = 0; i < 30; ++i) draw(*a, "SELECT ORVAN.SQ_T.NEXTVAL FROM DUAL");
    a->Execute("INSERT INTO ORVAN.T (ID) VALUES (-1)");
    EXPECT_THROW(a->Execute("INSERT INTO ORVAN.T (ID) SELECT ORVAN.SQ_T.NEXTVAL * 0 - 1 FROM "
                            "(SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL "
                            "UNION ALL SELECT 4 FROM DUAL) ORDER BY 1"), EDatabaseError);
    const int64_t last = a->Execute("SELECT ORVAN.SQ_T.CURRVAL FROM DUAL").rows[0][0].AsInteger();
    EXPECT_EQ(last, 51);  // the statement drew 48 to 51, crossing into a new block
    for (int64_t v = 48; v <= last; ++v) seen.insert(v);
    // Another session, and this one ended without a clean close of its block.
    auto b = db::OpenSqlite(file.path);
    for (int i = 0; i < 50; ++i) {
      draw(*a, "SELECT ORVAN.SQ_T.NEXTVAL FROM DUAL");
      draw(*b, "SELECT ORVAN.SQ_T.NEXTVAL FROM DUAL");
    }
  }
  // The file copied alone, without anything beside it.
  TempDbFile copy;
  std::filesystem::copy_file(file.path, copy.path);
  for (const std::string& path : {file.path, copy.path}) {
    auto c = db::OpenSqlite(path);
    EXPECT_GT(c->Execute("SELECT ORVAN.SQ_T.NEXTVAL FROM DUAL").rows[0][0].AsInteger(), *seen.rbegin()) << path;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(copy.dir), {}), 1) << "the copy grew a sidecar";
}

// A database whose sessions kept their counters in a "<db>-seq" file before goes on past them.
TEST(EngineFileTest, CountersOfAFormerSequenceFileAreNotHandedOutAgain) {
  TempDbFile file;
  db::OpenSqlite(file.path)->Execute("CREATE SEQUENCE ORVAN.SQ_T START WITH 1");
  sqlite3* side = nullptr;
  ASSERT_EQ(sqlite3_open((file.path + "-seq").c_str(), &side), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(side, "CREATE TABLE SEQUENCES (NAME TEXT PRIMARY KEY, NEXT_VALUE INTEGER NOT NULL, "
                               "INCREMENT_BY INTEGER NOT NULL); INSERT INTO SEQUENCES VALUES ('ORVAN.SQ_T', 500, 1)",
                         nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(side);
  auto c = db::OpenSqlite(file.path);
  EXPECT_GE(c->NextSequenceValue("ORVAN.SQ_T"), 500);
}

// A session opened while another workstation holds a long write reads at once; its own write
// waits for the busy time-out and then fails with the host's error, losing nothing.
TEST(EngineFileTest, OpeningAndReadingNeverWaitForAWriter) {
  TempDbFile file;
  {
    auto setup = db::OpenSqlite(file.path);
    setup->Execute("CREATE TABLE ORVAN.T (ID INTEGER)");
    setup->Execute("CREATE SEQUENCE ORVAN.SQ_T");
    setup->Execute("INSERT INTO ORVAN.T (ID) VALUES (1)");
  }
  auto writer = db::OpenSqlite(file.path);
  writer->StartTransaction();
  writer->Execute("INSERT INTO ORVAN.T (ID) VALUES (2)");
  db::sqlite::Options quick;
  quick.busyTimeoutMs = 200;
  auto t0 = std::chrono::steady_clock::now();
  auto reader = db::sqlite::Open(file.path, quick);
  EXPECT_EQ(reader->Execute("SELECT COUNT(*) FROM ORVAN.T").rows[0][0].AsInteger(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(150));
  try {
    reader->Execute("INSERT INTO ORVAN.T (ID) VALUES (3)");
    FAIL() << "wrote past another session's lock";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("ORA-30006"), std::string::npos) << e.what();
  }
  // A transaction takes the lock with its first write, not before: it reads meanwhile.
  reader->StartTransaction();
  EXPECT_EQ(reader->Execute("SELECT COUNT(*) FROM ORVAN.T").rows[0][0].AsInteger(), 1);
  EXPECT_THROW(reader->Execute("INSERT INTO ORVAN.T (ID) VALUES (3)"), EDatabaseError);
  reader->Rollback();
  writer->Commit();
  // Its reads saw what was committed when each ran, and its write waits for the lock instead
  // of failing on a stale view.
  reader->StartTransaction();
  EXPECT_EQ(reader->Execute("SELECT COUNT(*) FROM ORVAN.T").rows[0][0].AsInteger(), 2);
  writer->Execute("INSERT INTO ORVAN.T (ID) VALUES (4)");
  reader->Execute("INSERT INTO ORVAN.T (ID) VALUES (5)");
  reader->Commit();
  writer->Execute("DELETE FROM ORVAN.T WHERE ID IN (4, 5)");
  reader->Execute("INSERT INTO ORVAN.T (ID) VALUES (3)");
  EXPECT_EQ(reader->Execute("SELECT COUNT(*) FROM ORVAN.T").rows[0][0].AsInteger(), 3);
}

TEST(EngineFileTest, ASecondWriterWaitsInsteadOfFailing) {
  TempDbFile file;
  auto a = db::OpenSqlite(file.path);
  a->Execute("CREATE TABLE ORVAN.T (ID INTEGER)");
  a->StartTransaction();
  a->Execute("INSERT INTO ORVAN.T (ID) VALUES (1)");
  std::atomic<bool> done{false};
  std::string error;
  std::thread writer([&] {
    try {
      auto b = db::OpenSqlite(file.path);
      b->StartTransaction();
      b->Execute("INSERT INTO ORVAN.T (ID) VALUES (2)");
      b->Commit();
    } catch (const std::exception& e) {
      error = e.what();
    }
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);  // still waiting for the first writer
  a->Commit();
  writer.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(a->Execute("SELECT COUNT(*) FROM ORVAN.T").rows[0][0].AsInteger(), 2);
}

// SELECT ... FOR UPDATE inside a transaction takes the write lock before it reads (the embedded
// engine locks the whole file where a server locks the rows): what it read stays so until the
// transaction ends, another session's write waiting meanwhile.
TEST(EngineFileTest, SelectForUpdateTakesTheWriteLock) {
  TempDbFile file;
  {
    auto setup = db::OpenSqlite(file.path);
    setup->Execute("CREATE TABLE ORVAN.T (ID INTEGER)");
    setup->Execute("INSERT INTO ORVAN.T (ID) VALUES (1)");
  }
  db::sqlite::Options quick;
  quick.busyTimeoutMs = 200;
  auto other = db::sqlite::Open(file.path, quick);
  auto a = db::OpenSqlite(file.path);
  for (const char* how : {"query", "statement"}) {
    SCOPED_TRACE(how);
    a->StartTransaction();
    const char* sql = "SELECT ID FROM ORVAN.T WHERE ID = 1 FOR UPDATE";
    if (std::string(how) == "query") {
      auto cursor = a->Open(sql);
      std::vector<Variant> row;
      EXPECT_TRUE(cursor->Fetch(row));
    } else {
      EXPECT_EQ(a->Execute(sql).rows.size(), 1u);
    }
    try {
      other->Execute("UPDATE ORVAN.T SET ID = 2");
      FAIL() << "wrote over a row another session read for update";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("ORA-30006"), std::string::npos) << e.what();
    }
    a->Rollback();
  }
  other->Execute("UPDATE ORVAN.T SET ID = 2");
  EXPECT_EQ(a->Execute("SELECT ID FROM ORVAN.T").rows[0][0].AsInteger(), 2);
}

// A database file removed, or replaced by another, under an open session: its commit refuses
// (its work would go to a file nobody opens again) and rolls back.
TEST(EngineFileTest, ACommitRefusesWhenTheFileWasRemovedOrReplaced) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "removed");
    TempDbFile file, other;
    db::OpenSqlite(file.path)->Execute("CREATE TABLE ORVAN.T (ID INTEGER)");
    db::OpenSqlite(other.path)->Execute("CREATE TABLE ORVAN.T (ID INTEGER)");
    auto c = db::OpenSqlite(file.path);
    c->StartTransaction();
    c->Execute("INSERT INTO ORVAN.T (ID) VALUES (1)");
    if (replaced) std::filesystem::rename(other.path, file.path);
    else std::filesystem::remove(file.path);
    try {
      c->Commit();
      ADD_FAILURE() << "committed into a file no longer there";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("was removed or replaced while this session had it open"), std::string::npos)
          << e.Message();
    }
    EXPECT_FALSE(c->InTransaction());
    c.reset();
    if (replaced) {
      EXPECT_EQ(db::OpenSqlite(file.path)->Execute("SELECT COUNT(*) FROM ORVAN.T").rows[0][0].AsInteger(), 0);
    }
  }
}

// A draw that must reserve a new block is a write: inside a transaction that has only read so
// far it waits for another session's lock like any write, and past the busy time-out fails with
// the host's ORA-30006, the transaction's work kept for the caller to roll back.
TEST(EngineFileTest, ASequenceReservationWaitsForTheLockLikeAnyWrite) {
  TempDbFile file;
  {
    auto setup = db::OpenSqlite(file.path);
    setup->Execute("CREATE TABLE ORVAN.T (ID INTEGER)");
    setup->Execute("CREATE SEQUENCE ORVAN.SQ_T START WITH 1");
  }
  auto holder = db::OpenSqlite(file.path);
  for (const char* how : {"statement", "call"}) {
    SCOPED_TRACE(how);
    holder->StartTransaction();
    holder->Execute("INSERT INTO ORVAN.T (ID) VALUES (1)");
    std::atomic<bool> done{false};
    std::string error;
    int64_t drawn = 0;
    std::thread drawer([&] {
      try {
        auto b = db::OpenSqlite(file.path);
        b->StartTransaction();
        // Reads first, as an import does; a cursor still open keeps its rows.
        auto cursor = b->Open("SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT COUNT(*) FROM ORVAN.T");
        std::vector<Variant> row;
        cursor->Fetch(row);
        drawn = std::string(how) == "call" ? b->NextSequenceValue("ORVAN.SQ_T")
                                           : b->Execute("SELECT ORVAN.SQ_T.NEXTVAL S FROM DUAL").rows[0][0].AsInteger();
        if (!cursor->Fetch(row)) error = "the open cursor lost its rows";
        b->Commit();
      } catch (const std::exception& e) {
        error = e.what();
      }
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder->Commit();
    drawer.join();
    EXPECT_EQ(error, "");
    EXPECT_GT(drawn, 0);
  }
  // Past the time-out: ORA-30006, and the session goes on once it rolls back.
  holder->StartTransaction();
  holder->Execute("INSERT INTO ORVAN.T (ID) VALUES (2)");
  db::sqlite::Options quick;
  quick.busyTimeoutMs = 200;
  auto c = db::sqlite::Open(file.path, quick);
  c->StartTransaction();
  c->Execute("SELECT COUNT(*) FROM ORVAN.T");
  try {
    c->Execute("SELECT ORVAN.SQ_T.NEXTVAL S FROM DUAL");
    FAIL() << "reserved past another session's lock";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("ORA-30006"), std::string::npos) << e.what();
  }
  c->Rollback();
  holder->Commit();
  EXPECT_GT(c->Execute("SELECT ORVAN.SQ_T.NEXTVAL S FROM DUAL").rows[0][0].AsInteger(), 0);
}

}  // namespace

namespace {

// What a write or a comparison does with a value under the session's NLS, as the host database
// does it: each case writes one value through a parameter and reads back what the column holds
// (or the error's start).
class NlsTypingTest : public EngineTest {
 protected:
  std::string Write(const char* column, const Variant& value) {
    conn->Execute("DELETE FROM ORVAN_VEN.PRODUTO");
    try {
      conn->Execute(std::string("INSERT INTO ORVAN_VEN.PRODUTO (ID, ") + column + ") VALUES (1, :V)", {{"V", value}});
    } catch (const EDatabaseError& e) {
      std::string m = e.Message();
      return m.substr(0, m.find('\n'));
    }
    auto rs = conn->Execute(std::string("SELECT ") + column + " FROM ORVAN_VEN.PRODUTO");
    const Variant& v = rs.rows[0][0];
    if (v.VarType() == Variant::Type::DateTime) return "date " + DateTimeToIso(v.AsDateTime());
    if (v.VarType() == Variant::Type::Double) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "number %.6g", v.AsFloat());
      return buf;
    }
    return "text " + v.AsString();
  }
};

TEST_F(NlsTypingTest, WritesConvertAsTheHostDatabaseDoes) {
  struct Case {
    const char* column;
    Variant value;
    std::string stored;
  };
  const Case cases[] = {
      {"PESO", Variant("20,500"), "number 20.5"},
      {"PESO", Variant(" -1,25 "), "number -1.25"},
      {"PESO", Variant("20.050"), "number 20.05"},  // the machine form this system writes itself
      {"PESO", Variant("1.234,5"), "ORA-01722: invalid number"},
      {"PESO", Variant("45821A"), "ORA-01722: invalid number"},
      {"PESO", Variant(2.6755), "number 2.676"},  // NUMBER(15,3) keeps three decimals
      {"PESO", Variant("2,6754"), "number 2.675"},
      {"PESO", Variant(1234567890123.5), "ORA-01438: value larger than specified precision allowed for this column "
                                         "(\"ORVAN_VEN\".\"PRODUTO\".\"PESO\")"},
      {"QTD", Variant("3"), "text 3"},  // an INTEGER column reads back as a whole number
      {"DATA_CADASTRO", Variant("17/12/2026"), "date 2026-12-17 00:00:00"},
      {"DATA_CADASTRO", Variant("17/12/2026 10:20:30"), "date 2026-12-17 10:20:30"},
      {"DATA_CADASTRO", Variant("2026-12-17 10:20:30"), "date 2026-12-17 10:20:30"},
      {"DATA_CADASTRO", Variant("31/02/2026"), "ORA-01847: day of month must be between 1 and last day of month"},
      {"DATA_CADASTRO", Variant("17/13/2026"), "ORA-01843: not a valid month"},
      {"DATA_CADASTRO", Variant("dd/mm/yyyy"), "ORA-01861: literal does not match format string"},
      {"DATA_CADASTRO", Variant("17/12/2026 x"), "ORA-01830: date format picture ends before converting entire input string"},
      {"DATA_CADASTRO", Variant(5.0), "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
      {"NOME", Variant(std::string(40, 'x')), "text " + std::string(40, 'x')},
      {"NOME", Variant(std::string(41, 'x')),
       "ORA-12899: value too large for column \"ORVAN_VEN\".\"PRODUTO\".\"NOME\" (actual: 41, maximum: 40)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + c.value.AsString());
    EXPECT_EQ(Write(c.column, c.value), c.stored);
  }
  // Characters, not bytes: forty "ç" fit VARCHAR2(40).
  std::string cedilhas;
  for (int i = 0; i < 40; ++i) cedilhas += "ç";
  EXPECT_EQ(Write("NOME", Variant(cedilhas)), "text " + cedilhas);
}

TEST_F(NlsTypingTest, ExpressionsLiteralsAndUpdatesConvertToo) {
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, PESO, DATA_CADASTRO) VALUES (1, '1,5', '17/12/2026')");
  conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET PESO = :P, NOME = NVL(:N, 'x') WHERE ID = 1", {{"P", "3,25"}, {"N", "ok"}});
  auto rs = conn->Execute("SELECT PESO, DATA_CADASTRO FROM ORVAN_VEN.PRODUTO");
  EXPECT_DOUBLE_EQ(rs.rows[0][0].AsFloat(), 3.25);
  EXPECT_EQ(DateTimeToIso(rs.rows[0][1].AsDateTime()), "2026-12-17 00:00:00");
  EXPECT_THROW(conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET PESO = NVL(:P, 0)", {{"P", "x"}}), EDatabaseError);
  EXPECT_THROW(conn->Execute("UPDATE ORVAN_VEN.PRODUTO P SET P.NOME = RPAD('x', 41, 'y')"), EDatabaseError);
  // A text compared with a NUMBER or DATE column is converted before comparing.
  struct Find {
    const char* where;
    Variant value;
    int64_t count = 1;
  };
  const Find finds[] = {{"PESO = :V", Variant("3,25")},
                        {":V = P.PESO", Variant("3,250")},
                        {"DATA_CADASTRO = :V", Variant("17/12/2026")},
                        {"P.DATA_CADASTRO >= :V", Variant("17/12/2026 00:00:00")},
                        {"DATA_CADASTRO = '17/12/2026' AND PESO > '3,2' AND ID = :V", Variant("1")},
                        {"PESO IN (:V, '9,5')", Variant("3,25")},
                        {"P.DATA_CADASTRO IN ('16/12/2026', :V)", Variant("17/12/2026")},
                        {"DATA_CADASTRO NOT IN (:V)", Variant("17/12/2026"), 0},
                        {"P.PESO BETWEEN :V AND '3,5'", Variant("3,2")},
                        {"DATA_CADASTRO BETWEEN '01/12/2026' AND :V", Variant("17/12/2026")},
                        {"PESO NOT BETWEEN '3,2' AND :V", Variant("3,3"), 0},
                        {"DATA_CADASTRO BETWEEN CASE WHEN ID > 0 AND ID < 9 THEN '01/12/2026' END AND :V",
                         Variant("17/12/2026 10:00")},
                        {":V BETWEEN P.DATA_CADASTRO AND P.DATA_CADASTRO + 1", Variant("18/12/2026")},
                        {"'3,5' BETWEEN PESO AND PESO + :V", Variant(1)}};
  for (const Find& f : finds) {
    SCOPED_TRACE(f.where);
    EXPECT_EQ(conn->Execute(std::string("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO P WHERE ") + f.where, {{"V", f.value}})
                  .rows[0][0].AsInteger(), f.count);
  }
  for (const char* where : {"PESO = :V", "PESO IN (1, :V)", "DATA_CADASTRO BETWEEN :V AND SYSDATE",
                            "PESO NOT BETWEEN 1 AND :V", "ID IN (1, 'abc')"}) {
    SCOPED_TRACE(where);
    EXPECT_THROW(conn->Execute(std::string("SELECT 1 FROM ORVAN_VEN.PRODUTO WHERE ") + where, {{"V", "abc"}}),
                 EDatabaseError);
  }

  // INSERT ... SELECT and the statements of a block convert too.
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, PESO, DATA_CADASTRO) SELECT 2, :P PESO_TEXTO, '18/12/2026' FROM DUAL",
                {{"P", "4,5"}});
  conn->Execute("DECLARE V_PESO VARCHAR2(10) := '6,25';\nBEGIN\n  INSERT INTO ORVAN_VEN.PRODUTO (ID, PESO, NOME) "
                "VALUES (3, V_PESO, :N);\n  UPDATE ORVAN_VEN.PRODUTO SET DATA_CADASTRO = :D WHERE ID = 3;\nEND;",
                {{"N", "bloco"}, {"D", "19/12/2026"}});
  rs = conn->Execute("SELECT ID, PESO, DATA_CADASTRO FROM ORVAN_VEN.PRODUTO WHERE ID > 1 ORDER BY ID");
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rs.rows[0][1].AsFloat(), 4.5);
  EXPECT_EQ(DateTimeToIso(rs.rows[0][2].AsDateTime()), "2026-12-18 00:00:00");
  EXPECT_DOUBLE_EQ(rs.rows[1][1].AsFloat(), 6.25);
  EXPECT_EQ(DateTimeToIso(rs.rows[1][2].AsDateTime()), "2026-12-19 00:00:00");
  EXPECT_THROW(conn->Execute("BEGIN INSERT INTO ORVAN_VEN.PRODUTO (ID, PESO) VALUES (4, :P); END;", {{"P", "x"}}),
               EDatabaseError);
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 3);
}

// Date expressions are date columns even when no row comes back (a dataset opened empty types
// its fields from them, and writes them back as dates).
TEST_F(NlsTypingTest, DateExpressionsAreDateColumnsAlsoWhenEmpty) {
  for (const char* where : {"1 = 0", "1 = 1"}) {
    SCOPED_TRACE(where);
    if (std::string(where) == "1 = 1")
      conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, DATA_CADASTRO, PESO) VALUES (1, SYSDATE, 2)");
    auto rs = conn->Execute(std::string(
        "SELECT NVL(DATA_CADASTRO, TRUNC(SYSDATE)) DATA_RECEPCAO, DECODE(ID, 1, DATA_CADASTRO, SYSDATE) D2,\n"
        "       CASE WHEN ID > 0 THEN P.DATA_CADASTRO ELSE NULL END D3, COALESCE(NULL, DATA_CADASTRO) D4,\n"
        "       GREATEST(DATA_CADASTRO, SYSDATE - 1) D5, LEAST(SYSDATE, DATA_CADASTRO) AS D6, DATA_CADASTRO + 1 D7,\n"
        "       NVL(PESO, 0) N1, TO_CHAR(DATA_CADASTRO, 'DD/MM/YYYY') T1\n"
        "  FROM ORVAN_VEN.PRODUTO P WHERE ") + where);
    const FieldType expected[] = {FieldType::DateTime, FieldType::DateTime, FieldType::DateTime, FieldType::DateTime,
                                  FieldType::DateTime, FieldType::DateTime, FieldType::DateTime, FieldType::Float,
                                  FieldType::String};
    ASSERT_EQ(rs.columns.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
      if (rs.rows.empty() || expected[i] != FieldType::Float) EXPECT_EQ(rs.columns[i].type, expected[i]) << rs.columns[i].name;
    }
  }
}

// The session's NLS settings drive the conversions: another decimal character and date format
// read other texts.
TEST_F(NlsTypingTest, TheSessionsNlsSettingsDriveTheConversions) {
  db::NlsSettings american;
  american.dateFormat = "MM/DD/YYYY";
  american.decimal = '.';
  american.group = ',';
  conn->SetNls(american);
  EXPECT_EQ(Write("PESO", Variant("20.5")), "number 20.5");
  EXPECT_EQ(Write("PESO", Variant("20,5")), "ORA-01722: invalid number");
  EXPECT_EQ(Write("DATA_CADASTRO", Variant("12/17/2026")), "date 2026-12-17 00:00:00");
  conn->SetNls(db::NlsSettings{});
  EXPECT_EQ(Write("DATA_CADASTRO", Variant("12/17/2026")), "ORA-01843: not a valid month");
}

// The functions and the implicit conversions inside expressions read the session's settings
// too, at each run of a statement translated once; on PostgreSQL too, where the server converts.
TEST_F(NlsTypingTest, FunctionsAndImplicitConversionsFollowTheSessionsNls) {
  std::unique_ptr<pgtest::Database> server;
  std::vector<std::shared_ptr<db::Connection>> engines{conn};
  if (!pgtest::ServerUri().empty()) {
    server = std::make_unique<pgtest::Database>("nls");
    engines.push_back(db::postgres::Open(server->Uri()));
  }
  auto eval = [&](const std::string& expr) -> std::string {
    try {
      const Variant v = conn->Execute("SELECT " + expr + " FROM DUAL").rows[0][0];
      if (v.VarType() == Variant::Type::DateTime) return DateTimeToIso(v.AsDateTime());
      return v.AsString();
    } catch (const EDatabaseError& e) {
      return e.Message().substr(0, 9);
    }
  };
  struct Case {
    const char* expr;
    const char* brazilian;
    const char* american;
  };
  const Case cases[] = {
      {"TO_NUMBER('1,5')", "1,5", "ORA-01722"},
      {"TO_NUMBER('1.234,5', '9G999D9')", "1234,5", "ORA-01722"},
      {"TO_NUMBER('1234,5', '9999D9')", "1234,5", "ORA-01722"},  // no group where the mask has none
      {"TO_NUMBER('1,234.5', '9,999.9')", "1234,5", "1234,5"},  // a mask's ',' and '.' are themselves
      {"TO_NUMBER('1,234', '9,999')", "1234", "1234"},
      {"TO_CHAR(1234.5, 'FM9G999D00')", "1.234,50", "1,234.50"},
      {"TO_DATE('12/01/2026')", "2026-01-12 00:00:00", "2026-12-01 00:00:00"},
      {"TO_DATE('31/01/2026')", "2026-01-31 00:00:00", "ORA-01843"},
      {"TO_CHAR(TO_DATE('2026-12-17', 'YYYY-MM-DD'))", "17/12/2026", "12/17/2026"},
      {"CAST('2,5' AS NUMBER)", "2,5", "ORA-01722"},
      {"'2,5' + 1", "3,5", "ORA-01722"},
      {"DECODE(2.5, '2,5', 'sim', 'nao')", "sim", "nao"},
      {"GREATEST(2, '10,5')", "10,5", "ORA-01722"},
  };
  db::NlsSettings american;
  american.dateFormat = "MM/DD/YYYY";
  american.decimal = '.';
  american.group = ',';
  for (const auto& engine : engines) {
    conn = engine;
    SCOPED_TRACE(db::postgres::IsPostgres(*conn) ? "postgresql" : "sqlite");
    for (int round = 0; round < 2; ++round) {  // the second round runs the cached translations again
      for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        conn->SetNls(db::NlsSettings{});
        EXPECT_EQ(eval(c.expr), c.brazilian);
        conn->SetNls(american);
        EXPECT_EQ(eval(c.expr), c.american);
      }
    }
  }
}

}  // namespace
