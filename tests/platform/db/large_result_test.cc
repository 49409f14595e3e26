// Datasets over results larger than they keep in memory: rows come back as they were read
// wherever the user moves, edits and cached updates hold on rows that left memory, and the
// session's own writes, commits and rollbacks neither disturb an open dataset nor wait for it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

constexpr int kRows = 10000;  // several times what a dataset keeps in memory

std::string Nome(int id) { return "Peça nº " + std::to_string(id) + (id % 7 == 0 ? " çã" : ""); }
double Peso(int id) { return id * 0.25; }
TDateTime Data(int id) { return EncodeDate(2025, 1, 1) + id % 365; }

class LargeResultTest : public ::testing::Test {
 protected:
  void SetUp() override { Abre(":memory:"); }
  void Abre(const std::string& caminho) {
    conn = db::OpenSqlite(caminho);
    conn->Execute("CREATE TABLE ORVAN_VEN.PECA (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), PESO NUMBER(15,3), "
                  "DATA DATE, OBS VARCHAR2(10))");
    conn->StartTransaction();
    for (int id = 1; id <= kRows; ++id)
      conn->Execute("INSERT INTO ORVAN_VEN.PECA (ID, NOME, PESO, DATA, OBS) VALUES (:1, :2, :3, :4, :5)",
                    {{"1", id}, {"2", Nome(id)}, {"3", Peso(id)}, {"4", Variant::FromDateTime(Data(id))},
                     {"5", id % 3 == 0 ? Variant::Null() : Variant("x")}});
    conn->Commit();
    if (!database) {
      database = new TDatabase(&root);
      database->SetDatabaseName("Data_Base");
    }
    database->SetHandle(conn);
  }
  TQuery* Pecas(const std::string& extra = "") {
    auto* q = new TQuery(&root);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("SELECT ID, NOME, PESO, DATA, OBS" + extra + " FROM ORVAN_VEN.PECA ORDER BY ID");
    return q;
  }
  // The current row is the row of this id, every value as written.
  static void Confere(TQuery* q, int id) {
    SCOPED_TRACE(id);
    ASSERT_EQ(q->FieldByName("ID")->AsInteger(), id);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), Nome(id));
    EXPECT_DOUBLE_EQ(q->FieldByName("PESO")->AsFloat(), Peso(id));
    EXPECT_DOUBLE_EQ(q->FieldByName("DATA")->AsDateTime(), Data(id));
    EXPECT_EQ(q->FieldByName("OBS")->IsNull(), id % 3 == 0);
  }
  int64_t Conta(db::Connection& c, const std::string& where = "1 = 1") {
    return c.Execute("SELECT COUNT(*) FROM ORVAN_VEN.PECA WHERE " + where).rows[0][0].AsInteger();
  }

  std::shared_ptr<db::Connection> conn;
  TComponent root;
  TDatabase* database = nullptr;
};

TEST_F(LargeResultTest, RowsComeBackAsReadWhereverTheUserMoves) {
  TQuery* q = Pecas();
  q->Open();
  int esperado = 1;
  for (; !q->Eof(); q->Next()) Confere(q, esperado++);
  EXPECT_EQ(esperado, kRows + 1);
  EXPECT_EQ(q->RecordCount(), kRows);
  // Back to the start, one row at a time, through rows long gone from memory.
  for (int id = kRows; id >= 1; --id, q->Prior()) Confere(q, id);
  EXPECT_TRUE(q->Bof());
  for (int n : {7321, 15, 9999, 2049, 1}) {
    q->SetRecNo(n);
    EXPECT_EQ(q->RecNo(), n);
    Confere(q, n);
  }
  q->Last();
  Confere(q, kRows);
  EXPECT_EQ(q->MoveBy(-5000), -5000);
  Confere(q, kRows - 5000);
  ASSERT_TRUE(q->Locate("NOME", Variant(Nome(8400))));
  Confere(q, 8400);
  EXPECT_EQ(q->Lookup("ID", Variant(4242), "NOME").AsString(), Nome(4242));
}

TEST_F(LargeResultTest, RecordCountLastAndAFailedLocateReadToTheEndButNavigationDoesNot) {
  TQuery* q = Pecas();
  q->Open();
  Confere(q, 1);
  EXPECT_FALSE(q->Locate("ID", Variant(kRows + 1)));
  Confere(q, 1);  // a failed search stays where it was
  q->Close();
  q->Open();
  q->Last();
  EXPECT_TRUE(q->Eof());
  Confere(q, kRows);
  q->Next();
  EXPECT_TRUE(q->Eof());
  Confere(q, kRows);
  q->First();
  EXPECT_TRUE(q->Bof());
  Confere(q, 1);
}

TEST_F(LargeResultTest, BookmarksReachRowsThatLeftMemoryAndDieWithTheOpening) {
  TQuery* q = Pecas();
  q->Open();
  q->SetRecNo(300);
  TDataSet::TBookmark b300 = q->GetBookmark();
  q->SetRecNo(9000);
  TDataSet::TBookmark b9000 = q->GetBookmark();
  q->First();
  EXPECT_EQ(q->CompareBookmarks(b300, b9000), -1);
  EXPECT_EQ(q->CompareBookmarks(b9000, q->GetBookmark()), 1);
  q->GotoBookmark(b9000);
  Confere(q, 9000);
  EXPECT_EQ(q->CompareBookmarks(b9000, q->GetBookmark()), 0);
  q->GotoBookmark(b300);
  Confere(q, 300);
  q->Close();
  q->Open();
  // The same place in a new opening is another row: the old mark is gone.
  EXPECT_FALSE(q->BookmarkValid(b300));
  EXPECT_THROW(q->GotoBookmark(b300), EDatabaseError);
}

TEST_F(LargeResultTest, CachedChangesHoldOnRowsThatLeftMemory) {
  TQuery* q = Pecas();
  auto* u = new TUpdateSQL(&root);
  u->ModifySQL().SetText("UPDATE ORVAN_VEN.PECA SET NOME = :NOME WHERE ID = :OLD_ID");
  u->DeleteSQL().SetText("DELETE FROM ORVAN_VEN.PECA WHERE ID = :OLD_ID");
  u->InsertSQL().SetText("INSERT INTO ORVAN_VEN.PECA (ID, NOME) VALUES (:ID, :NOME)");
  q->SetUpdateObject(u);
  q->SetCachedUpdates(true);
  q->Open();
  q->SetRecNo(50);
  q->Edit();
  q->FieldByName("NOME")->SetAsString("primeira");
  q->Post();
  q->SetRecNo(9500);
  q->Delete();
  Confere(q, 9501);  // the next row took its place
  q->SetRecNo(7000);
  q->Insert();
  q->FieldByName("ID")->SetAsInteger(kRows + 1);
  q->FieldByName("NOME")->SetAsString("nova");
  q->Post();
  // Far away and back: every change is still where it was made.
  q->Last();
  q->First();
  q->SetRecNo(50);
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "primeira");
  EXPECT_EQ(q->UpdateStatus(), usModified);
  q->SetRecNo(7000);
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "nova");
  EXPECT_EQ(q->RecordCount(), kRows);
  EXPECT_TRUE(q->UpdatesPending());

  // Cancelled: the deleted row is back in its place, the new one gone, the edit undone.
  q->CancelUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(q->RecordCount(), kRows);
  for (int n : {50, 7000, 9500, kRows}) {
    q->SetRecNo(n);
    Confere(q, n);
  }

  // The same changes applied reach the database, in the order they were made.
  q->SetRecNo(50);
  q->Edit();
  q->FieldByName("NOME")->SetAsString("primeira");
  q->Post();
  q->SetRecNo(9500);
  q->Delete();
  database->StartTransaction();
  q->ApplyUpdates();
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(Conta(*conn), kRows - 1);
  EXPECT_EQ(conn->Execute("SELECT NOME FROM ORVAN_VEN.PECA WHERE ID = 50").rows[0][0].AsString(), "primeira");
  EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(LargeResultTest, AnExpressionColumnIsTypedForTheWholeResult) {
  // Whole numbers in the first rows, fractions from row 5001 on.
  TQuery* q = Pecas(", CASE WHEN ID > 5000 THEN ID + 0.5 ELSE ID END MEIO");
  q->Open();
  EXPECT_EQ(q->FieldByName("MEIO")->DataType(), ftFloat);
  q->SetRecNo(6000);
  EXPECT_DOUBLE_EQ(q->FieldByName("MEIO")->AsFloat(), 6000.5);
  q->SetRecNo(10);
  EXPECT_DOUBLE_EQ(q->FieldByName("MEIO")->AsFloat(), 10);
  // A short result of whole numbers stays whole.
  auto* c = new TQuery(&root);
  c->SetDatabaseName("Data_Base");
  c->SQL().SetText("SELECT ID * 2 DOBRO FROM ORVAN_VEN.PECA WHERE ID < 5");
  c->Open();
  EXPECT_EQ(c->FieldByName("DOBRO")->DataType(), ftInteger);
}

TEST_F(LargeResultTest, TheSessionsWritesLeaveAnOpenDatasetAsItOpened) {
  TQuery* q = Pecas();
  q->Open();
  q->SetRecNo(10);
  // Written in autocommit, in a transaction that rolls back, and in one that commits.
  conn->Execute("UPDATE ORVAN_VEN.PECA SET NOME = 'mudou' WHERE ID > 5000");
  database->StartTransaction();
  conn->Execute("DELETE FROM ORVAN_VEN.PECA WHERE ID > 9000");
  database->Rollback();
  database->StartTransaction();
  conn->Execute("DELETE FROM ORVAN_VEN.PECA WHERE ID <= 100");
  database->Commit();
  Confere(q, 10);
  EXPECT_EQ(q->RecordCount(), kRows);
  q->SetRecNo(6000);
  Confere(q, 6000);
  q->SetRecNo(9500);
  Confere(q, 9500);
  EXPECT_EQ(Conta(*conn), kRows - 100);
  q->Close();
  q->Open();
  Confere(q, 101);
  q->SetRecNo(6000 - 100);
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "mudou");
}

TEST_F(LargeResultTest, AWriteIsNotHeldBackByAnOpenDatasetOnTheFile) {
  const std::string arquivo =
      (std::filesystem::temp_directory_path() / ("large_result_" + std::to_string(getpid()) + ".db")).string();
  struct Remove {
    std::string f;
    ~Remove() {
      for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(f + s);
    }
  } remove{arquivo};
  Abre(arquivo);
  TQuery* q = Pecas();
  q->Open();
  conn->Execute("DELETE FROM ORVAN_VEN.PECA WHERE ID = 1");
  // Another workstation sees the write at once, while the dataset is still open on its first rows.
  auto outra = db::OpenSqlite(arquivo);
  EXPECT_EQ(Conta(*outra), kRows - 1);
  Confere(q, 1);
  q->Last();
  Confere(q, kRows);
}

TEST_F(LargeResultTest, ACursorKeepsItsRowsWhenTheSessionCloses) {
  std::unique_ptr<db::Cursor> c = conn->Open("SELECT ID FROM ORVAN_VEN.PECA ORDER BY ID");
  std::vector<Variant> linha;
  ASSERT_TRUE(c->Fetch(linha));
  EXPECT_EQ(linha[0].AsInteger(), 1);
  database->SetHandle(nullptr);
  conn.reset();
  int n = 1;
  while (c->Fetch(linha)) EXPECT_EQ(linha[0].AsInteger(), ++n);
  EXPECT_EQ(n, kRows);
}

}  // namespace

namespace {

class LobTest : public ::testing::Test {
 protected:
  LobTest() {
    conn->Execute("CREATE TABLE ORVAN_VEN.ARQ (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20), TEXTO CLOB)");
    conn->Execute("INSERT INTO ORVAN_VEN.ARQ (ID, NOME) VALUES (1, 'um')");
    conn->Execute("INSERT INTO ORVAN_VEN.ARQ (ID, NOME) VALUES (2, 'dois')");
  }
  // `pedacos` pieces of 64 KB of text with accents; `falha` throws after that many.
  static db::LobSource Fonte(int pedacos, int falha = -1) {
    db::LobSource f;
    f.size = static_cast<int64_t>(pedacos) * Pedaco().size();
    f.produce = [pedacos, falha](const std::function<void(std::string_view)>& poe) {
      for (int i = 0; i < pedacos; ++i) {
        if (i == falha) throw Exception("the file went away");
        poe(Pedaco());
      }
    };
    return f;
  }
  static const std::string& Pedaco() {
    static const std::string p = [] {
      std::string s;
      while (s.size() < 65536 - 16) s += "linha ção 0123\r\n";
      return s;
    }();
    return p;
  }
  Variant Texto(int id) {
    return conn->Execute("SELECT TEXTO FROM ORVAN_VEN.ARQ WHERE ID = :1", {{"1", id}}).rows.at(0).at(0);
  }
  std::shared_ptr<db::Connection> conn = db::OpenSqlite(":memory:");
};

TEST_F(LobTest, ALargeTextGoesInPiecesAndReadsBackWhole) {
  conn->WriteLob("ORVAN_VEN.ARQ", "TEXTO", "ID = :ID", {{"ID", 2}}, Fonte(48));
  std::string esperado;
  for (int i = 0; i < 48; ++i) esperado += Pedaco();
  EXPECT_EQ(Texto(2).AsString(), esperado);
  EXPECT_TRUE(Texto(1).IsNull());
  EXPECT_EQ(conn->Execute("SELECT NOME FROM ORVAN_VEN.ARQ WHERE ID = 2").rows[0][0].AsString(), "dois");
}

TEST_F(LobTest, AllOrNothing) {
  // The session's transaction rolled back takes the value with it.
  conn->StartTransaction();
  conn->WriteLob("ORVAN_VEN.ARQ", "TEXTO", "ID = :ID", {{"ID", 1}}, Fonte(4));
  conn->Rollback();
  EXPECT_TRUE(Texto(1).IsNull());
  // A producer that fails half-way leaves what was there.
  conn->WriteLob("ORVAN_VEN.ARQ", "TEXTO", "ID = :ID", {{"ID", 1}}, Fonte(1));
  EXPECT_THROW(conn->WriteLob("ORVAN_VEN.ARQ", "TEXTO", "ID = :ID", {{"ID", 1}}, Fonte(4, 2)), Exception);
  EXPECT_EQ(Texto(1).AsString(), Pedaco());
  conn->StartTransaction();
  EXPECT_THROW(conn->WriteLob("ORVAN_VEN.ARQ", "TEXTO", "ID = :ID", {{"ID", 2}}, Fonte(4, 3)), Exception);
  EXPECT_TRUE(conn->InTransaction());
  conn->Commit();
  EXPECT_TRUE(Texto(2).IsNull());
  // No row, or more than one: refused.
  EXPECT_THROW(conn->WriteLob("ORVAN_VEN.ARQ", "TEXTO", "ID = :ID", {{"ID", 3}}, Fonte(1)), EDatabaseError);
  EXPECT_THROW(conn->WriteLob("ORVAN_VEN.ARQ", "TEXTO", "ID > 0", {}, Fonte(1)), EDatabaseError);
}

}  // namespace
