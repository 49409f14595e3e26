// Foreign keys of the host database on the embedded engine: checked when the work commits, and
// a refusal names the rows that break a key (the engine's own message names none).
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/db/driver.h"

namespace {

// The tables form a chain, RECEPCAO_PRODUTO to ALMOXARIFADO to EMPRESA, seeded with company 1 and
// its row 3 of ALMOXARIFADO. Each test gets a new in-memory database, so the row counts it
// compares start at 0, 1 and 1.
class ChaveEstrangeira : public ::testing::Test {
 protected:
  void SetUp() override {
    conn = db::OpenSqlite(":memory:");
    conn->Execute("CREATE TABLE ORVAN_FIS.EMPRESA (CODIGO_EMPRESA NUMBER NOT NULL, "
                  "CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA))");
    // The deferred key moves the check from the insert to the commit. Without it, a test that
    // inserts a child before its parent would fail at the insert.
    conn->Execute("CREATE TABLE ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO NUMBER NOT NULL, "
                  "CODIGO_EMPRESA NUMBER NOT NULL, NOME VARCHAR2(60), "
                  "CONSTRAINT PK_ALMOXARIFADO PRIMARY KEY (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA), "
                  "CONSTRAINT FK_ALMOXARIFADO_EMPRESA FOREIGN KEY (CODIGO_EMPRESA) "
                  "REFERENCES ORVAN_FIS.EMPRESA (CODIGO_EMPRESA) DEFERRABLE INITIALLY DEFERRED)");
    conn->Execute("CREATE TABLE ORVAN_VEN.RECEPCAO_PRODUTO (ID NUMBER NOT NULL, CODIGO_EMPRESA NUMBER, "
                  "CODIGO_ALMOXARIFADO NUMBER, CONSTRAINT PK_RECEPCAO PRIMARY KEY (ID), "
                  "CONSTRAINT FK_RECEPCAO_ALMOX FOREIGN KEY (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) "
                  "REFERENCES ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) DEFERRABLE INITIALLY DEFERRED)");
    conn->Execute("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)");
    conn->Execute("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (3, 1)");
  }
  // Returns the message of the Exception f throws. When f succeeds the result is "(no error)", so
  // a missing refusal shows up as a failed comparison.
  std::string Falha(const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(no error)";
  }
  // Counts on the same connection, so rows of a transaction still open would be counted too.
  int64_t Conta(const std::string& tabela) {
    return conn->Execute("SELECT COUNT(*) FROM " + tabela).rows.at(0).at(0).AsInteger();
  }
  std::shared_ptr<db::Connection> conn;
};

TEST_F(ChaveEstrangeira, AStatementOfItsOwnThatBreaksAKeyNamesTheRowAndWritesNothing) {
  const std::string m = Falha([&] {
    // Only (3, 1) exists in ALMOXARIFADO, so (9, 1) has no parent. With no transaction open the
    // statement is its own commit, and the deferred key is checked at once.
    conn->Execute("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO) VALUES (:ID, 1, 9)",
                  {{"ID", 10}});
  });
  // Only the first line of the message is compared. With no line break find gives npos and substr
  // keeps the whole text.
  EXPECT_EQ(m.substr(0, m.find('\n')),
            "ORA-02291: integrity constraint (ORVAN_VEN.FK_RECEPCAO_ALMOX) violated - parent key not found: "
            "FOREIGN KEY constraint failed; ORVAN_VEN.RECEPCAO_PRODUTO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) = (9, 1): "
            "no such row in ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA)");
  EXPECT_EQ(Conta("ORVAN_VEN.RECEPCAO_PRODUTO"), 0);
  EXPECT_FALSE(conn->InTransaction());
  // Removing a row others refer to names those.
  const std::string d = Falha([&] { conn->Execute("DELETE FROM ORVAN_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"); });
  // The parent's removal is refused, yet the row named is the child that still holds company 1.
  // The code is also ORA-02292, where a missing parent gives ORA-02291.
  EXPECT_EQ(d.substr(0, d.find('\n')),
            "ORA-02292: integrity constraint (ORVAN_MAT.FK_ALMOXARIFADO_EMPRESA) violated - child record found: "
            "FOREIGN KEY constraint failed; ORVAN_MAT.ALMOXARIFADO (CODIGO_EMPRESA) = (1): no such row in "
            "ORVAN_FIS.EMPRESA (CODIGO_EMPRESA)");
  EXPECT_EQ(Conta("ORVAN_FIS.EMPRESA"), 1);
}

// Inside a transaction the order of the rows is free; the commit refuses what is still broken,
// and the work goes whole.
TEST_F(ChaveEstrangeira, ACommitThatBreaksAKeyNamesTheRowsAndEndsTheTransaction) {
  conn->StartTransaction();
  // This row has no parent until the next line adds (4, 2). Company 2 is then the one parent still
  // missing, so the commit's message names the ALMOXARIFADO key and not FK_RECEPCAO_ALMOX.
  conn->Execute("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO) VALUES (11, 2, 4)");
  conn->Execute("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (4, 2)");
  const std::string m = Falha([&] { conn->Commit(); });
  EXPECT_EQ(m.substr(0, m.find('\n')),
            "ORA-02291: integrity constraint (ORVAN_MAT.FK_ALMOXARIFADO_EMPRESA) violated - parent key not found: "
            "FOREIGN KEY constraint failed; ORVAN_MAT.ALMOXARIFADO (CODIGO_EMPRESA) = (2): no such row in "
            "ORVAN_FIS.EMPRESA (CODIGO_EMPRESA)");
  // SQLite itself keeps a transaction open when a deferred key refuses its COMMIT, so the
  // connection has to end it. Otherwise the StartTransaction below would meet the old one.
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_EQ(Conta("ORVAN_VEN.RECEPCAO_PRODUTO"), 0);
  EXPECT_EQ(Conta("ORVAN_MAT.ALMOXARIFADO"), 1);
  // The same rows after their parent commit.
  conn->StartTransaction();
  conn->Execute("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO) VALUES (11, 2, 4)");
  conn->Execute("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (4, 2)");
  // The top of the chain comes last: 2 completes (4, 2), which completes row 11.
  conn->Execute("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (2)");
  EXPECT_NO_THROW(conn->Commit());
  EXPECT_EQ(Conta("ORVAN_VEN.RECEPCAO_PRODUTO"), 1);
}

// A block is all or nothing, and leaves no transaction behind when its commit is refused.
TEST_F(ChaveEstrangeira, ABlockThatBreaksAKeyIsUndoneWhole) {
  const std::string m = Falha([&] {
    // The first insert is valid alone and the second breaks its key with company 6, so the counts
    // below show whether company 5 was undone with it.
    conn->Execute("BEGIN INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (5); "
                  "INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (1, 6); END;");
  });
  EXPECT_EQ(m.substr(0, m.find('\n')),
            "ORA-02291: integrity constraint (ORVAN_MAT.FK_ALMOXARIFADO_EMPRESA) violated - parent key not found: "
            "FOREIGN KEY constraint failed; ORVAN_MAT.ALMOXARIFADO (CODIGO_EMPRESA) = (6): no such row in "
            "ORVAN_FIS.EMPRESA (CODIGO_EMPRESA)");
  EXPECT_EQ(Conta("ORVAN_FIS.EMPRESA"), 1);
  EXPECT_EQ(Conta("ORVAN_MAT.ALMOXARIFADO"), 1);
  // The next statement commits by itself.
  conn->Execute("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (7)");
  EXPECT_FALSE(conn->InTransaction());
  // There is nothing to roll back here. Had the block left a transaction open, company 7 would
  // vanish now and the count would be 1 instead of 2 (companies 1 and 7).
  conn->Rollback();
  EXPECT_EQ(Conta("ORVAN_FIS.EMPRESA"), 2);
}

}  // namespace
