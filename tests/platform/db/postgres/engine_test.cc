// The PostgreSQL engine behind db::Connection: typing, binding under the session's NLS, the
// host database's errors, transactions, sequences and private key lists of two sessions, and
// readers that never wait for a writer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/audit.h"
#include "platform/db/driver.h"
#include "platform/db/postgres/connection.h"
#include "platform/db/postgres/pg_server.h"

namespace {

using db::FieldType;
using ::testing::HasSubstr;

// Each test runs in its own server database with a fresh PRODUTO table, whose columns cover the
// number, integer, text, date, CLOB and BLOB types. The tests work through conn, and those that
// need a rival session open one beside it on the same database.
class PgEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip comes first because all the rest of the setup needs a server. The fixture's
    // pointers then stay null, which TearDown can still reset.
    SKIP_WITHOUT_PG();
    server = std::make_unique<pgtest::Database>("engine");
    conn = db::postgres::Open(server->Uri());
    conn->Execute("CREATE TABLE ORVAN_VEN.PRODUTO (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(10), PESO NUMBER(15,3), "
                  "QTD INTEGER, DATA_CADASTRO DATE, OBS CLOB, FOTO BLOB)");
  }
  // The sessions are let go before the database object they are connected to.
  void TearDown() override {
    conn.reset();
    other.reset();
  }
  // The new session is also kept in other, so it lives until TearDown even when the caller uses
  // the result for one statement only. A second call in the same test replaces that reference.
  std::shared_ptr<db::Connection> Second() { return other = db::postgres::Open(server->Uri()); }

  // Declared before the connections, so it is destroyed after them.
  std::unique_ptr<pgtest::Database> server;
  std::shared_ptr<db::Connection> conn, other;
};

// Each value goes in through a parameter of its own type and is read back, both as a plain column
// and through expressions whose type has to be worked out.
TEST_F(PgEngine, ColumnsAreTypedAndValuesComeBackAsBound) {
  const TDateTime when = EncodeDate(2024, 3, 15) + EncodeTime(10, 20, 30, 0);
  // The blob is built with an explicit length of 3 because its first byte is zero; from the bare
  // literal the string would come out empty.
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME, PESO, QTD, DATA_CADASTRO, OBS, FOTO) "
                "VALUES (:ID, :NOME, :PESO, :QTD, :DT, :OBS, :FOTO)",
                {{"ID", 1}, {"NOME", "Picanha"}, {"PESO", 1.5}, {"QTD", 3}, {"DT", Variant::FromDateTime(when)},
                 {"OBS", "longo"}, {"FOTO", Variant::FromBlob(std::string("\x00\x01\xff", 3))}});
  // NVL(PESO, '1,5') mixes a number with a text and must take the column's type. NVL(:V, 'x') has
  // only a null parameter and a text to go by.
  auto rs = conn->Execute("SELECT ID, NOME, PESO, QTD, DATA_CADASTRO, OBS, FOTO, 1 UM, 2.5 MEIO, "
                          "MAX(DATA_CADASTRO) OVER () DT, 'abc' TXT, NVL(DATA_CADASTRO, SYSDATE) NVL_DATA, "
                          "NVL(PESO, '1,5'), NVL(:V, 'x') FROM ORVAN_VEN.PRODUTO",
                          {{"V", Variant::Null()}});
  ASSERT_EQ(rs.rows.size(), 1u);
  struct Case {
    const char* name;
    FieldType type;
  };
  // In select-list order, since the loop below compares by position. A NUMBER column is Float even
  // with no decimals, as ID shows, while INTEGER and the literal 1 are Integer. In the last two
  // names the space after the comma is gone.
  const Case cases[] = {{"ID", FieldType::Float},      {"NOME", FieldType::String},  {"PESO", FieldType::Float},
                        {"QTD", FieldType::Integer},   {"DATA_CADASTRO", FieldType::DateTime},
                        {"OBS", FieldType::Memo},      {"FOTO", FieldType::Blob},    {"UM", FieldType::Integer},
                        {"MEIO", FieldType::Float},    {"DT", FieldType::DateTime},  {"TXT", FieldType::String},
                        {"NVL_DATA", FieldType::DateTime},
                        // unaliased, named by their text as written
                        {"NVL(PESO,'1,5')", FieldType::Float},   {"NVL(:V,'x')", FieldType::String}};
  // Fatal on a mismatch, because the loop indexes rs.columns by the length of cases.
  ASSERT_EQ(rs.columns.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(rs.columns[i].name, cases[i].name);
    EXPECT_EQ(rs.columns[i].type, cases[i].type) << cases[i].name;
  }
  // The declared length of VARCHAR2(10), not the length of the value, which is 7 for 'Picanha'.
  EXPECT_EQ(rs.columns[1].size, 10);
  const auto& r = rs.rows[0];
  EXPECT_DOUBLE_EQ(r[2].AsFloat(), 1.5);
  EXPECT_EQ(r[4].VarType(), Variant::Type::DateTime);
  EXPECT_DOUBLE_EQ(r[4].AsDateTime(), when);
  EXPECT_EQ(r[5].AsString(), "longo");
  EXPECT_EQ(r[6].AsBlob(), std::string("\x00\x01\xff", 3));
  // An empty result still knows its columns' types.
  rs = conn->Execute("SELECT NVL(DATA_CADASTRO, SYSDATE) D, DECODE(ID, 1, DATA_CADASTRO) E FROM ORVAN_VEN.PRODUTO WHERE 1 = 0");
  // No row comes back, so the types cannot have been taken from values. The DECODE also has no
  // default and still has to be a date.
  EXPECT_EQ(rs.columns[0].type, FieldType::DateTime);
  EXPECT_EQ(rs.columns[1].type, FieldType::DateTime);
}

// The comma is the decimal mark and dates read day first, both when a text is stored and when it
// is compared.
TEST_F(PgEngine, TextsBoundToNumbersAndDatesFollowTheSessionsNls) {
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME, PESO, DATA_CADASTRO) VALUES (:ID, :NOME, :PESO, :DT)",
                {{"ID", "7"}, {"NOME", ""}, {"PESO", "20,500"}, {"DT", "17/12/2026"}});
  // Stored as "20,500" and looked up as "20,5": the row is found only if both sides are compared
  // as numbers, since the texts differ.
  auto rs = conn->Execute("SELECT ID, NOME, PESO, DATA_CADASTRO FROM ORVAN_VEN.PRODUTO WHERE PESO = :P AND DATA_CADASTRO = :D",
                          {{"P", "20,5"}, {"D", "17/12/2026"}});
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsInteger(), 7);
  EXPECT_TRUE(rs.rows[0][1].IsNull());  // '' is NULL
  EXPECT_DOUBLE_EQ(rs.rows[0][2].AsFloat(), 20.5);
  EXPECT_DOUBLE_EQ(rs.rows[0][3].AsDateTime(), EncodeDate(2026, 12, 17));
  struct Bad {
    const char* column;
    const char* value;
    const char* error;
  };
  // A group separator is refused, so "1.234,5" is no number. "01/13/2026" fails on its month, 13,
  // because the day comes first. 'Picanha grande' has 14 characters where NOME takes 10.
  const Bad bad[] = {{"PESO", "20x", "ORA-01722"},          {"ID", "1.234,5", "ORA-01722"},
                     {"DATA_CADASTRO", "32/01/2026", "ORA-01847"}, {"DATA_CADASTRO", "01/13/2026", "ORA-01843"},
                     {"DATA_CADASTRO", "amanhã", "ORA-01861"},   {"NOME", "Picanha grande", "ORA-12899"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.column + std::string(" = ") + b.value);
    try {
      // Row 7 exists, so each bad value is aimed at a real row and a conversion that let it
      // through would store it.
      conn->Execute(std::string("UPDATE ORVAN_VEN.PRODUTO SET ") + b.column + " = :V WHERE ID = 7", {{"V", b.value}});
      ADD_FAILURE() << "stored";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.Message(), HasSubstr(b.error));
    }
  }
  // None of the refused updates touched the row, the two aimed at PESO and ID included.
  EXPECT_EQ(conn->Execute("SELECT NOME, PESO FROM ORVAN_VEN.PRODUTO").rows[0][1].AsFloat(), 20.5);
}

// The column's limits, with the host database's errors naming the column; expressions written
// into typed columns convert as the server converts them.
TEST_F(PgEngine, WritesKeepTheColumnsLimitsAndNameThem) {
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (1, 'x')");
  struct Bad {
    const char* sql;
    Variant value;
    const char* error;
  };
  // Lengths count characters, not bytes: 'ção' and eight digits make 11, though the accented
  // letters take two bytes each in UTF-8. NUMBER(15,3) leaves 12 digits before the comma and
  // 1234567890123,5 has 13. The last case fails on "7x9", so row 2 is still free for the insert
  // after the loop.
  const Bad bad[] = {
      {"UPDATE ORVAN_VEN.PRODUTO SET NOME = :V WHERE ID = 1", Variant(std::string(11, 'x')),
       "ORA-12899: value too large for column \"ORVAN_VEN\".\"PRODUTO\".\"NOME\" (actual: 11, maximum: 10)"},
      {"UPDATE ORVAN_VEN.PRODUTO SET NOME = 'ção' || :V WHERE ID = 1", Variant("12345678"),
       "ORA-12899: value too large for column \"ORVAN_VEN\".\"PRODUTO\".\"NOME\" (actual: 11, maximum: 10)"},
      {"UPDATE ORVAN_VEN.PRODUTO SET PESO = :V WHERE ID = 1", Variant("1234567890123,5"),
       "ORA-01438: value larger than specified precision allowed for this column (\"ORVAN_VEN\".\"PRODUTO\".\"PESO\")"},
      {"INSERT INTO ORVAN_VEN.PRODUTO (ID, PESO) VALUES (2, SUBSTR(:V, 1, 3))", Variant("7x9"), "ORA-01722"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.sql);
    try {
      conn->Execute(b.sql, {{"V", b.value}});
      ADD_FAILURE() << "stored";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.Message(), HasSubstr(b.error));
    }
  }
  // SUBSTR cuts "7,25xx" to "7,25", and that text result becomes 7.25 in the NUMBER column. The
  // date is 1 February, day first.
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, PESO, DATA_CADASTRO) VALUES (2, SUBSTR(:V, 1, 4), :D)",
                {{"V", "7,25xx"}, {"D", "01/02/2026"}});
  // The literal '7,2' is read as the number 7.2, so 7.25 passes the comparison.
  auto rs = conn->Execute("SELECT PESO, DATA_CADASTRO FROM ORVAN_VEN.PRODUTO WHERE ID = 2 AND PESO > '7,2'");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rs.rows[0][0].AsFloat(), 7.25);
  EXPECT_DOUBLE_EQ(rs.rows[0][1].AsDateTime(), EncodeDate(2026, 2, 1));
  // A table changed after a text was prepared on it: the text follows the new columns.
  conn->Execute("DROP TABLE ORVAN_VEN.PRODUTO");
  conn->Execute("CREATE TABLE ORVAN_VEN.PRODUTO (ID NUMBER PRIMARY KEY, NOME VARCHAR2(3))");
  // Four characters fit the dropped table's limit of 10 but not the new limit of 3. The new table
  // is still empty, so the refusal comes without a row to update.
  EXPECT_THROW(conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET NOME = :V WHERE ID = 1", {{"V", "abcd"}}), EDatabaseError);
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (1, :V)", {{"V", "abc"}});
}

// A block's failure is its own call's, with the failed statement's error: inside the caller's
// transaction the block alone is undone and the transaction goes on; on its own, a block whose
// end finds a key missing (a deferred check) leaves nothing.
TEST_F(PgEngine, AFailedBlockIsUndoneAloneWithItsStatementsError) {
  // Being initially deferred, this key is checked at commit rather than at the insert, so a block
  // can run all its statements and fail only at its end.
  conn->Execute("CREATE TABLE ORVAN_VEN.LOTE (ID NUMBER(10) PRIMARY KEY, PRODUTO NUMBER(10), CONSTRAINT FK_LOTE_PRODUTO "
                "FOREIGN KEY (PRODUTO) REFERENCES ORVAN_VEN.PRODUTO (ID) DEFERRABLE INITIALLY DEFERRED)");
  // Run once first, so that its statements are prepared and travel together the second time.
  const std::string block = "BEGIN\n  INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (:A);\n  INSERT INTO ORVAN_VEN.PRODUTO "
                            "(ID, NOME) VALUES (:B, 'segundo');\n  INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (:C);\nEND;";
  conn->StartTransaction();
  // The mark stands for this transaction; comparing it later tells whether the session is still in
  // the same one.
  auto mark = conn->CurrentTransaction();
  conn->Execute(block, {{"A", 1}, {"B", 2}, {"C", 3}});
  try {
    // A=4 goes in, then B=1 collides with the row the first run inserted. The insert of 4 must be
    // undone, and 5 must not appear.
    conn->Execute(block, {{"A", 4}, {"B", 1}, {"C", 5}});
    ADD_FAILURE() << "the block ran";
  } catch (const EDatabaseError& e) {
    EXPECT_THAT(e.Message(), HasSubstr("ORA-00001: unique constraint (ORVAN_VEN.PRODUTO_PKEY) violated"));
    // Only the block's second insert holds 'segundo', so its presence shows that the error quotes
    // the statement that failed.
    EXPECT_THAT(e.Message(), HasSubstr("'segundo'"));
  }
  // The same mark as before the failure: the caller's transaction was neither ended nor replaced.
  EXPECT_EQ(conn->CurrentTransaction(), mark);
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (6)");
  conn->Commit();
  EXPECT_EQ(mark->state(), db::TransactionMark::State::Committed);
  auto rs = conn->Execute("SELECT ID FROM ORVAN_VEN.PRODUTO ORDER BY ID");
  ASSERT_EQ(rs.rows.size(), 4u);
  // 1, 2 and 3 come from the first run of the block and 6 from the insert after the failure; 4
  // went with the failed block.
  const int64_t kept[] = {1, 2, 3, 6};
  for (size_t i = 0; i < rs.rows.size(); ++i) EXPECT_EQ(rs.rows[i][0].AsInteger(), kept[i]);

  try {
    // No transaction is open here, so the block commits by itself. Product 99 does not exist, but
    // both inserts run before the deferred check finds that out, and product 5 has to go too.
    conn->Execute("BEGIN\n  INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (5);\n  INSERT INTO ORVAN_VEN.LOTE (ID, PRODUTO) "
                  "VALUES (1, 99);\nEND;");
    ADD_FAILURE() << "the block ran";
  } catch (const EDatabaseError& e) {
    EXPECT_THAT(e.Message(), HasSubstr("ORA-02291"));
  }
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 4);
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.LOTE").rows[0][0].AsInteger(), 0);
}

// A session reads the host's tables once; a table another workstation makes afterwards keeps its
// columns' limits and names in this session's errors too.
TEST_F(PgEngine, ATableMadeByAnotherSessionLaterKeepsItsLimits) {
  // Run before the other session creates its table, so this session has already worked with the
  // tables that existed until then.
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (1, 'x')");
  Second()->Execute("CREATE TABLE ORVAN_VEN.EMBALAGEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(5))");
  try {
    conn->Execute("INSERT INTO ORVAN_VEN.EMBALAGEM (ID, NOME) VALUES (1, :V)", {{"V", "caixas"}});
    ADD_FAILURE() << "stored";
  } catch (const EDatabaseError& e) {
    EXPECT_THAT(e.Message(),
                HasSubstr("ORA-12899: value too large for column \"ORVAN_VEN\".\"EMBALAGEM\".\"NOME\" (actual: 6, maximum: 5)"));
  }
}

// A parameter whose type the statement does not tell is read as text, as its value is.
TEST_F(PgEngine, ParametersTheServerCannotTypeAreText) {
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (1, 'antes')");
  // :OLD_NOME appears only in an IS NULL test, which says nothing about its type, while :NOME also
  // serves as a value in the CASE.
  const char* sql =
      "UPDATE ORVAN_VEN.PRODUTO\n"
      "   SET NOME = CASE WHEN :NOME IS NULL AND :OLD_NOME IS NULL THEN NOME ELSE :NOME END, QTD = :QTD\n"
      " WHERE ID = :OLD_ID";
  conn->Execute(sql, {{"NOME", "depois"}, {"OLD_NOME", "antes"}, {"QTD", 2}, {"OLD_ID", 1}});
  conn->StartTransaction();
  // Here the same parameter is tested for null and compared with a numeric column, and it is bound
  // as a number. Inside a transaction a failed statement would also make the Commit below throw.
  conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO WHERE :X IS NULL OR ID = :X", {{"X", 1}});
  // Both empty texts count as NULL, so the CASE keeps the stored 'depois' while QTD moves from 2
  // to 3.
  conn->Execute(sql, {{"NOME", ""}, {"OLD_NOME", ""}, {"QTD", 3}, {"OLD_ID", 1}});
  conn->Commit();
  auto rs = conn->Execute("SELECT NOME, QTD FROM ORVAN_VEN.PRODUTO");
  EXPECT_EQ(rs.rows[0][0].AsString(), "depois");
  EXPECT_EQ(rs.rows[0][1].AsInteger(), 3);
}

TEST_F(PgEngine, ConstraintErrorsAreTheHostDatabases) {
  conn->Execute("CREATE TABLE ORVAN_VEN.ITEM (ID NUMBER PRIMARY KEY, ID_PRODUTO NUMBER NOT NULL "
                "REFERENCES ORVAN_VEN.PRODUTO (ID))");
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)");
  conn->Execute("INSERT INTO ORVAN_VEN.ITEM (ID, ID_PRODUTO) VALUES (1, 1)");
  // Each statement must fail, so the rows inserted above stay the same for all of them. The DELETE
  // is refused because item 1 refers to product 1.
  const std::pair<const char*, const char*> cases[] = {
      {"INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)", "ORA-00001"},
      {"INSERT INTO ORVAN_VEN.ITEM (ID, ID_PRODUTO) VALUES (2, NULL)", "ORA-01400: cannot insert NULL into (\"ORVAN_VEN\".\"ITEM\".\"ID_PRODUTO\")"},
      {"INSERT INTO ORVAN_VEN.ITEM (ID, ID_PRODUTO) VALUES (2, 99)", "ORA-02291"},
      {"DELETE FROM ORVAN_VEN.PRODUTO WHERE ID = 1", "ORA-02292"},
      {"SELECT * FROM ORVAN_VEN.NAO_EXISTE", "ORA-00942"},
  };
  for (const auto& [sql, error] : cases) {
    try {
      conn->Execute(sql);
      ADD_FAILURE() << sql;
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.Message(), HasSubstr(error));
      EXPECT_THAT(e.Message(), HasSubstr(sql));  // the statement is quoted
    }
  }
}

TEST_F(PgEngine, SecretsAreMaskedInTracesAndErrors) {
  std::vector<std::string> traced;
  // The hook records the text it is handed, so the checks at the end see what a trace would show.
  conn->SetTraceHook([&](const std::string& sql, const std::vector<db::BoundParam>&) { traced.push_back(sql); });
  conn->Execute("SET ROLE R_ORVAN IDENTIFIED BY segredo123");
  try {
    // The secret sits inside an SQL comment of a statement that fails, so the masking has to work
    // on the text quoted in the error, wherever the secret stands.
    conn->Execute("SELECT ROWNUM FROM DUAL WHERE 'x' IN (SELECT 1 FROM DUAL) /* IDENTIFIED BY segredo123 */");
    ADD_FAILURE() << "ran";
  } catch (const EDatabaseError& e) {
    EXPECT_THAT(e.Message(), ::testing::Not(HasSubstr("segredo123")));
    EXPECT_THAT(e.Message(), HasSubstr("IDENTIFIED BY ****"));
  }
  // The failed statement is traced as well as the one that ran.
  ASSERT_EQ(traced.size(), 2u);
  for (const auto& t : traced) EXPECT_THAT(t, ::testing::Not(HasSubstr("segredo123")));
}

// Unlike a failed block, a plain statement that fails inside a transaction costs the whole
// transaction.
TEST_F(PgEngine, AFailedStatementEndsTheTransactionAndCommitSaysSo) {
  conn->StartTransaction();
  auto mark = conn->CurrentTransaction();
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)");
  EXPECT_THROW(conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (1)"), EDatabaseError);
  // The old mark still reads Open right after the failure. It is the call to CurrentTransaction on
  // the next line that settles it as rolled back and hands out a different one, so these three
  // checks depend on their order.
  EXPECT_EQ(mark->state(), db::TransactionMark::State::Open);
  EXPECT_NE(conn->CurrentTransaction(), mark);
  EXPECT_EQ(mark->state(), db::TransactionMark::State::RolledBack);
  // Commit throws instead of passing for a success, yet it does end the transaction, so the
  // session can start another.
  EXPECT_THROW(conn->Commit(), EDatabaseError);
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 0);

  // The session works normally after the failure: row 2 is rolled back and row 3 committed, which
  // leaves one row.
  conn->StartTransaction();
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (2)");
  conn->Rollback();
  conn->StartTransaction();
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID) VALUES (3)");
  conn->Commit();
  EXPECT_EQ(conn->Execute("SELECT ID FROM ORVAN_VEN.PRODUTO").rows.size(), 1u);
}

TEST_F(PgEngine, SequencesAreNeverHandedOutTwiceAndKeyListsArePrivate) {
  conn->Execute("CREATE SEQUENCE ORVAN_VEN.SQ_PRODUTO START WITH 10");
  auto second = Second();
  conn->StartTransaction();
  EXPECT_EQ(conn->NextSequenceValue("ORVAN_VEN.SQ_PRODUTO"), 10);
  conn->Rollback();  // a value drawn stays drawn
  // Both sessions draw from one counter: 10 was spent in the rolled-back transaction, so this
  // session gets 11 and the first one then gets 12.
  EXPECT_EQ(second->Execute("SELECT ORVAN_VEN.SQ_PRODUTO.NEXTVAL FROM DUAL").rows[0][0].AsInteger(), 11);
  EXPECT_EQ(conn->Execute("SELECT ORVAN_VEN.SQ_PRODUTO.NEXTVAL FROM DUAL").rows[0][0].AsInteger(), 12);

  // Both sessions use key 0 in the same table with nothing left uncommitted, and each must still
  // find only its own number.
  conn->Execute("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1001)");
  second->Execute("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 2002)");
  EXPECT_EQ(conn->Execute("SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 0").rows.size(), 1u);
  EXPECT_EQ(second->Execute("SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 0").rows[0][0].AsInteger(), 2002);
}

TEST_F(PgEngine, ReadersNeverWaitForAWriter) {
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (1, 'antes')");
  auto second = Second();
  conn->StartTransaction();
  conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET NOME = 'depois' WHERE ID = 1");
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (2, 'novo')");
  // The other session reads what was committed, at once, and writes rows the first left alone.
  auto rs = second->Execute("SELECT NOME FROM ORVAN_VEN.PRODUTO ORDER BY ID");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "antes");
  // The first session's transaction is still open here; a new row with another key does not meet
  // its locks.
  second->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (3, 'outro')");
  conn->Commit();
  EXPECT_EQ(second->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 3);
}

// A write behind another session's row lock waits the bounded time and fails with ORA-30006,
// in a transaction (which then ends whole) and on its own; nothing of either is written.
TEST_F(PgEngine, AWriteBehindAnotherSessionsLockFailsAfterTheBoundWithNothingWritten) {
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (1, 'antes')");
  db::postgres::Options quick;
  // Only the waiter gets the short bound of 200 ms, so each blocked write fails quickly.
  quick.lockTimeoutMs = 200;
  auto waiter = db::postgres::Open(server->Uri(), quick);
  conn->StartTransaction();
  conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET QTD = 1 WHERE ID = 1");
  // An unbounded wait would never end: the holder gives up after a long while, and the waiter's
  // write then goes through, failing the test instead of hanging it.
  std::mutex m;
  std::condition_variable cv;
  // Guarded by m; set once both attempts are done, to let the holder thread go without rolling
  // back.
  bool over = false;
  std::thread holder([&] {
    std::unique_lock<std::mutex> l(m);
    // wait_for returns the predicate's value, so it is false only when the 20 seconds pass with
    // over still unset. The predicate also covers a signal sent before the wait began. Meanwhile
    // the main thread leaves conn alone.
    if (!cv.wait_for(l, std::chrono::seconds(20), [&] { return over; })) conn->Rollback();
  });
  for (bool inTransaction : {true, false}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "on its own");
    if (inTransaction) {
      waiter->StartTransaction();
      // This insert succeeds before the blocked update, and must disappear with the transaction.
      waiter->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (2, 'antes')");
    }
    try {
      waiter->Execute("UPDATE ORVAN_VEN.PRODUTO SET NOME = 'depois' WHERE ID = 1");
      ADD_FAILURE() << "wrote past another session's lock";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.Message(), ::testing::StartsWith("ORA-30006"));
    }
    if (inTransaction) {
      // The failed update has already doomed the transaction, so Commit throws and closes it. The
      // second pass then starts with none open.
      EXPECT_THROW(waiter->Commit(), EDatabaseError);
      EXPECT_FALSE(waiter->InTransaction());
    }
  }
  {
    std::lock_guard<std::mutex> l(m);
    over = true;
  }
  cv.notify_one();
  // Joined before conn is used here again, since the holder may be rolling it back. The checks up
  // to this point are non-fatal ones: returning with the thread still joinable would end the
  // program.
  holder.join();
  // Still in the transaction unless the holder gave up and rolled it back.
  if (conn->InTransaction()) conn->Commit();
  auto rs = waiter->Execute("SELECT ID, NOME FROM ORVAN_VEN.PRODUTO ORDER BY ID");
  // Row 2 from the first pass is gone and row 1 keeps its name, although the lock holder's own
  // change to QTD was committed.
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][1].AsString(), "antes");
}

// A cursor reads its rows as they are asked for; the session runs other statements in between
// (the cursor keeps what it has not delivered), and a cursor given up early costs nothing more.
TEST_F(PgEngine, CursorsStreamAndLetTheSessionWorkInBetween) {
  conn->StartTransaction();
  // One transaction for all 1000 inserts spares a commit for each row.
  for (int i = 1; i <= 1000; ++i) conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (:I, 'p')", {{"I", i}});
  conn->Commit();
  auto cursor = conn->Open("SELECT ID, NOME, DATA_CADASTRO FROM ORVAN_VEN.PRODUTO ORDER BY ID");
  ASSERT_EQ(cursor->Columns().size(), 3u);
  EXPECT_EQ(cursor->Columns()[2].type, FieldType::DateTime);
  std::vector<Variant> row;
  int detached = 0;
  // Counts how often the cursor is cut loose from the session's connection.
  cursor->OnDetach = [&] { ++detached; };
  for (int i = 1; i <= 300; ++i) {
    ASSERT_TRUE(cursor->Fetch(row));
    EXPECT_EQ(row[0].AsInteger(), i);
  }
  // The cursor has delivered 300 rows and 700 are pending, the updated row 1000 among them. The
  // statement detaches the cursor once, and row 1000 must still come out as 'p'.
  conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET NOME = 'novo' WHERE ID = 1000");
  EXPECT_EQ(detached, 1);
  int n = 300;
  while (cursor->Fetch(row)) {
    ++n;
    EXPECT_EQ(row[1].AsString(), "p");  // the rows of the moment the session wrote
  }
  // The 300 rows read before the update and the 700 read after it: none is lost at the switch.
  EXPECT_EQ(n, 1000);
  // Given up after one row, outside and inside a transaction: the session goes on.
  conn->Open("SELECT ID FROM ORVAN_VEN.PRODUTO ORDER BY ID")->Fetch(row);
  conn->StartTransaction();
  // The cursor is a temporary and is gone at the end of this line, with 999 rows unread, before
  // the transaction's next statement.
  conn->Open("SELECT ID FROM ORVAN_VEN.PRODUTO ORDER BY ID")->Fetch(row);
  conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET NOME = 'outro' WHERE ID = 1");
  conn->Commit();
  // Row 1000 holds 'novo' and row 1 'outro', so the writes made around the open and abandoned
  // cursors both stayed.
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO WHERE NOME IN ('novo', 'outro')").rows[0][0].AsInteger(), 2);
  // A failure in the middle of the rows reaches the consumer.
  EXPECT_THROW(
      {
        auto bad = conn->Open("SELECT 1 / (ID - 700) FROM ORVAN_VEN.PRODUTO");
        while (bad->Fetch(row)) {
        }
      },
      EDatabaseError);
  // The division above fails at ID 700, where the divisor is 0, and the session still answers
  // afterwards.
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO").rows[0][0].AsInteger(), 1000);
}

// The audit of a run: texts the engine could not translate or prepare are noted, runtime errors not.
TEST_F(PgEngine, RefusedStatementsAreNotedForTheAudit) {
  // Looks for the text inside each noted entry, as an entry may hold more than the statement. The
  // list is not asked of a particular connection, so the texts below carry distinctive words that
  // other tests' entries would not match.
  auto noted = [](const std::string& sql) {
    for (const std::string& r : db::RefusedStatements())
      if (r.find(sql) != std::string::npos) return true;
    return false;
  };
  const std::string unknownColumn = "SELECT NAO_EXISTE_AUDITORIA FROM ORVAN_VEN.PRODUTO";
  const std::string untranslatable = "SELECT ROWNUM FROM ORVAN_VEN.PRODUTO WHERE 'auditoria' = 'x'";
  const std::string runtime = "INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (1, 'auditoria')";
  // The same text runs once and then fails in the loop on its duplicate key, so it is a statement
  // the engine can prepare and only its execution goes wrong.
  conn->Execute(runtime);
  for (const std::string& sql : {unknownColumn, untranslatable, runtime}) EXPECT_THROW(conn->Execute(sql), EDatabaseError);
  EXPECT_TRUE(noted(unknownColumn));
  EXPECT_TRUE(noted(untranslatable));
  EXPECT_FALSE(noted(runtime));
}

TEST_F(PgEngine, HostRoutinesAreServerFunctions) {
  // A C++ callback cannot serve as a routine on this engine, so registering one is refused.
  EXPECT_THROW(conn->RegisterRoutine("ORVAN.PKG_ORVAN.GET_EMPRESA", [](const std::vector<Variant>&) { return Variant(1); }),
               EDatabaseError);
  // The package and routine names join with a double underscore into one function in the package's
  // schema. ExecuteNative is given the statement in the server's own dialect.
  db::postgres::ExecuteNative(*conn, "CREATE FUNCTION orvan.pkg_orvan__get_empresa() RETURNS numeric "
                                     "LANGUAGE sql AS $$ SELECT 5::numeric $$");
  EXPECT_EQ(conn->Execute("SELECT ORVAN.PKG_ORVAN.GET_EMPRESA FROM DUAL").rows[0][0].AsInteger(), 5);
}

// A large text written in pieces (a supplier file's stored copy): whole, all or nothing, and no
// large object left behind on the server.
TEST_F(PgEngine, ALargeTextGoesInPiecesAllOrNothing) {
  std::string pedaco;
  while (pedaco.size() < 65536 - 16) pedaco += "linha ção 0123\r\n";
  // Builds a source of pedacos copies of the piece that announces its full size up front. It
  // throws on reaching piece falha; the default -1 matches no index. The piece is held by
  // reference and must outlive the source.
  auto fonte = [&pedaco](int pedacos, int falha = -1) {
    db::LobSource f;
    f.size = static_cast<int64_t>(pedacos) * static_cast<int64_t>(pedaco.size());
    f.produce = [&pedaco, pedacos, falha](const std::function<void(std::string_view)>& poe) {
      for (int i = 0; i < pedacos; ++i) {
        if (i == falha) throw Exception("the file went away");
        poe(pedaco);
      }
    };
    return f;
  };
  // Parameters can be named by a number too. The at() calls throw if the row is not there instead
  // of reading past the end.
  auto texto = [&](int id) { return conn->Execute("SELECT OBS FROM ORVAN_VEN.PRODUTO WHERE ID = :1", {{"1", id}}).rows.at(0).at(0); };
  auto objetos = [&] { return conn->Execute("SELECT COUNT(*) FROM PG_CATALOG.PG_LARGEOBJECT_METADATA").rows[0][0].AsInteger(); };
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (1, 'um')");
  conn->Execute("INSERT INTO ORVAN_VEN.PRODUTO (ID, NOME) VALUES (2, 'dois')");

  // The piece is 65520 bytes, so 48 of them make about 3 MB, and piece boundaries do not line up
  // with 64 KB ones.
  conn->WriteLob("ORVAN_VEN.PRODUTO", "OBS", "ID = :ID", {{"ID", 2}}, fonte(48));
  std::string esperado;
  for (int i = 0; i < 48; ++i) esperado += pedaco;
  EXPECT_EQ(texto(2).AsString(), esperado);
  EXPECT_TRUE(texto(1).IsNull());
  // Called outside a transaction, WriteLob leaves none open behind it.
  EXPECT_FALSE(conn->InTransaction());

  // The session's transaction rolled back takes the value with it.
  conn->StartTransaction();
  conn->WriteLob("ORVAN_VEN.PRODUTO", "OBS", "ID = :ID", {{"ID", 1}}, fonte(4));
  conn->Rollback();
  EXPECT_TRUE(texto(1).IsNull());
  // A producer that fails half-way leaves what was there; the session's transaction goes on.
  conn->WriteLob("ORVAN_VEN.PRODUTO", "OBS", "ID = :ID", {{"ID", 1}}, fonte(1));
  // Two of the four pieces are handed over before the producer throws, yet the row keeps the
  // single piece written just before.
  EXPECT_THROW(conn->WriteLob("ORVAN_VEN.PRODUTO", "OBS", "ID = :ID", {{"ID", 1}}, fonte(4, 2)), Exception);
  EXPECT_EQ(texto(1).AsString(), pedaco);
  conn->StartTransaction();
  conn->Execute("UPDATE ORVAN_VEN.PRODUTO SET NOME = 'dois!' WHERE ID = 2");
  // Fails on the last of four pieces, inside a transaction that already holds the change to
  // 'dois!'; that change must survive to the commit.
  EXPECT_THROW(conn->WriteLob("ORVAN_VEN.PRODUTO", "OBS", "ID = :ID", {{"ID", 2}}, fonte(4, 3)), Exception);
  // No row, or more than one: refused, nothing written.
  EXPECT_THROW(conn->WriteLob("ORVAN_VEN.PRODUTO", "OBS", "ID = :ID", {{"ID", 3}}, fonte(1)), EDatabaseError);
  // This condition matches both rows, and the value must go into neither.
  EXPECT_THROW(conn->WriteLob("ORVAN_VEN.PRODUTO", "OBS", "ID > 0", {}, fonte(1)), EDatabaseError);
  EXPECT_TRUE(conn->InTransaction());
  conn->Commit();
  EXPECT_EQ(texto(2).AsString(), esperado);
  EXPECT_EQ(texto(1).AsString(), pedaco);
  EXPECT_EQ(conn->Execute("SELECT NOME FROM ORVAN_VEN.PRODUTO WHERE ID = 2").rows[0][0].AsString(), "dois!");
  // Counted after completed, rolled-back, failed and refused writes alike, so any of them that
  // left an object behind would show here.
  EXPECT_EQ(objetos(), 0);
}

}  // namespace
