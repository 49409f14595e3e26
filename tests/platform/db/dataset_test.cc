// The data-access layer on a real in-memory database: navigation, look-ups, parameters,
// editing with events, cached updates through update statements, master-detail, databases.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sqlite/connection.h"

namespace {

class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn = db::OpenSqlite(":memory:");
    conn->Execute("CREATE TABLE ORVAN_VEN.ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30) NOT NULL, PESO NUMBER(15,3), "
                  "DATA DATE, OBS CLOB, FOTO BLOB)");
    conn->Execute("CREATE TABLE ORVAN_VEN.LOTE (ID_LOTE NUMBER(10), ID NUMBER(10), DESCRICAO VARCHAR2(20))");
    const char* names[] = {"Alcatra", "Picanha", "Maminha", "Fraldinha"};
    for (int i = 0; i < 4; ++i)
      conn->Execute("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)",
                    {{"ID", i + 1}, {"NOME", names[i]}, {"PESO", 1.5 * (i + 1)}});
    for (int i = 0; i < 3; ++i)
      conn->Execute("INSERT INTO ORVAN_VEN.LOTE (ID_LOTE, ID, DESCRICAO) VALUES (:1, :2, :3)",
                    {{"1", 10 + i}, {"2", i < 2 ? 1 : 2}, {"3", "L" + std::to_string(i)}});
    database = new TDatabase(&root);
    database->SetDatabaseName("Data_Base");
    database->SetHandle(conn);
  }

  TQuery* NewQuery(const std::string& sql) {
    auto* q = new TQuery(&root);
    q->SetDatabaseName("DATA_BASE");
    q->SQL().SetText(sql);
    return q;
  }
  int64_t Count(const std::string& where = "1 = 1") {
    return conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.ITEM WHERE " + where).rows[0][0].AsInteger();
  }

  std::shared_ptr<db::Connection> conn;
  TComponent root;
  TDatabase* database = nullptr;
};

TEST_F(DataSetTest, NavigationKeepsTheLastRowCurrentPastTheEnd) {
  TQuery* q = NewQuery("SELECT ID, NOME FROM ORVAN_VEN.ITEM ORDER BY ID");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 4);
  EXPECT_TRUE(q->Bof());
  std::vector<std::string> seen;
  while (!q->Eof()) {
    seen.push_back(q->FieldByName("nome")->AsString());
    q->Next();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Alcatra", "Picanha", "Maminha", "Fraldinha"}));
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Fraldinha");  // still the last row
  EXPECT_EQ(q->RecNo(), 4);
  q->Prior();
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->RecNo(), 3);
  q->First();
  q->Prior();
  EXPECT_TRUE(q->Bof());
  EXPECT_EQ(q->RecNo(), 1);
  q->Last();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->Fields(0)->AsInteger(), 4);

  TQuery* empty = NewQuery("SELECT ID FROM ORVAN_VEN.ITEM WHERE ID < 0");
  empty->Open();
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->Bof());
  EXPECT_TRUE(empty->FieldByName("ID")->IsNull());
}

TEST_F(DataSetTest, FieldsByNameIgnoreCaseAndMissingNamesAreReported) {
  TQuery* q = NewQuery("SELECT ID, NOME FROM ORVAN_VEN.ITEM");
  q->Open();
  EXPECT_EQ(q->FindField("Nome"), q->Fields(1));
  EXPECT_EQ(q->FindField("XPTO"), nullptr);
  try {
    q->FieldByName("XPTO");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Field 'XPTO' not found"), std::string::npos);
  }
  EXPECT_EQ(q->FieldByName("NOME")->DataType(), ftString);
  EXPECT_EQ(q->FieldByName("NOME")->Size(), 30);
}

TEST_F(DataSetTest, LocateHonoursItsOptions) {
  TQuery* q = NewQuery("SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM ORDER BY ID");
  q->Open();
  struct Case { std::string fields; std::vector<Variant> values; TLocateOptions opts; int expectId; };
  const Case cases[] = {
      {"NOME", {"Maminha"}, {}, 3},
      {"NOME", {"maminha"}, {}, 0},
      {"NOME", {"maminha"}, {TLocateOption::loCaseInsensitive}, 3},
      {"NOME", {"Pic"}, {}, 0},
      {"NOME", {"pic"}, {TLocateOption::loCaseInsensitive, TLocateOption::loPartialKey}, 2},
      {"ID", {4}, {}, 4},
      {"ID", {"2"}, {}, 2},
      {"ID;NOME", {1, "Alcatra"}, {}, 1},
      {"ID;NOME", {1, "Picanha"}, {}, 0},
      {"PESO", {6.0}, {}, 4},
  };
  for (const auto& c : cases) {
    q->First();
    q->Next();  // current: id 2
    bool found = q->Locate(c.fields, c.values, c.opts);
    EXPECT_EQ(found, c.expectId != 0) << c.fields << " " << c.values[0].AsString();
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), found ? c.expectId : 2) << c.fields;
  }
}

TEST_F(DataSetTest, LocateFindsADateByItsMomentHoweverTheKeyWasBuilt) {
  const TDateTime day = EncodeDate(2024, 3, 15);
  conn->Execute("UPDATE ORVAN_VEN.ITEM SET DATA = :D WHERE ID = 3", {{"D", Variant::FromDateTime(day + EncodeTime(0, 1, 1, 0))}});
  TQuery* q = NewQuery("SELECT ID, DATA FROM ORVAN_VEN.ITEM ORDER BY ID");
  q->Open();
  struct Case { const char* name; Variant key; bool found; };
  const Case cases[] = {
      {"encoded", Variant::FromDateTime(day + EncodeTime(0, 1, 1, 0)), true},
      {"added up", Variant::FromDateTime(day + 1 / 1440.0 + 1 / 86400.0), true},  // a hair off
      {"typed", Variant("15/03/2024 00:01:01"), true},
      {"a second later", Variant::FromDateTime(day + EncodeTime(0, 1, 2, 0)), false},
      {"the day only", Variant::FromDateTime(day), false},
  };
  for (const auto& c : cases) {
    q->First();
    EXPECT_EQ(q->Locate("DATA", c.key), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3) << c.name;
    }
  }
}

TEST_F(DataSetTest, ReopeningKeepsTheFieldObjectsWhenAnExpressionChangesType) {
  TQuery* q = NewQuery("SELECT MAX(PESO) M FROM ORVAN_VEN.ITEM WHERE ID > :P");
  q->ParamByName("P").SetAsInteger(10);
  q->Open();  // no value: the column's type is a guess
  TField* m = q->FieldByName("M");
  m->SetDisplayFormat("#,##0.000");
  EXPECT_TRUE(m->IsNull());
  q->Close();
  q->ParamByName("P").SetAsInteger(0);
  q->Open();
  ASSERT_EQ(q->FieldByName("M")->DisplayFormat(), "#,##0.000");  // set once, at form creation
  ASSERT_EQ(q->FieldByName("M"), m);  // and the handle kept by a handler still works
  EXPECT_TRUE(m->IsNumeric());
  EXPECT_DOUBLE_EQ(m->AsFloat(), 6.0);
}

// A keyed look-up reopened again and again reuses what its last opening built: a second query
// of the same text open meanwhile, an edited row and a new text see none of it.
TEST_F(DataSetTest, AReopenedLookUpSeesOnlyItsOwnRow) {
  const char* names[] = {"Alcatra", "Picanha", "Maminha", "Fraldinha"};
  const std::string text = "SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM WHERE ID = :ID";
  TQuery* a = NewQuery(text);
  TQuery* b = NewQuery(text);
  a->SetCachedUpdates(true);
  for (int round = 0; round < 3; ++round) {
    for (int id = 1; id <= 4; ++id) {
      b->Close();
      a->Close();
      a->ParamByName("ID").SetAsInteger(id);
      a->Open();
      b->ParamByName("ID").SetAsInteger(5 - id);
      b->Open();  // while the first is open on the same statement
      TQuery* c = NewQuery(text);  // and one opened for the first time
      c->ParamByName("ID").SetAsInteger(2);
      c->Open();
      ASSERT_EQ(a->FieldCount(), 3);
      ASSERT_EQ(b->FieldCount(), 3);
      ASSERT_EQ(c->FieldCount(), 3);
      EXPECT_EQ(a->FieldByName("NOME")->AsString(), names[id - 1]);
      EXPECT_DOUBLE_EQ(a->FieldByName("PESO")->AsFloat(), 1.5 * id);
      EXPECT_EQ(b->FieldByName("NOME")->AsString(), names[4 - id]);
      EXPECT_EQ(b->RecordCount(), 1);
      EXPECT_EQ(c->FieldByName("NOME")->AsString(), "Picanha");
      delete c;
    }
    // A change kept in the dataset goes with it when it closes.
    a->Edit();
    a->FieldByName("NOME")->SetAsString("Cupim");
    a->Post();
    EXPECT_EQ(a->FieldByName("NOME")->AsString(), "Cupim");
  }
  a->Close();
  a->Open();
  EXPECT_EQ(a->FieldByName("NOME")->AsString(), "Fraldinha");
  EXPECT_EQ(a->UpdateStatus(), usUnmodified);
  a->Close();
  a->SQL().SetText("SELECT NOME N FROM ORVAN_VEN.ITEM WHERE ID = :ID");
  a->ParamByName("ID").SetAsInteger(2);
  a->Open();
  ASSERT_EQ(a->FieldCount(), 1);
  EXPECT_EQ(a->FieldByName("N")->AsString(), "Picanha");
}

// A reopened look-up reads each row into what the last one left: every value is the new row's,
// whatever kind the last held there (text, long text, bytes, date, none).
TEST_F(DataSetTest, AReopenedLookUpReadsEachRowWhole) {
  const std::string longText(5000, 'x');
  conn->Execute("UPDATE ORVAN_VEN.ITEM SET OBS = :OBS WHERE ID = 1", {{"OBS", longText}});
  conn->Execute("UPDATE ORVAN_VEN.ITEM SET FOTO = :FOTO, PESO = NULL WHERE ID = 2",
                {db::BoundParam{"FOTO", Variant::FromBlob(std::string("\x89PNG\0\x01", 6)), ftBlob}});
  conn->Execute("UPDATE ORVAN_VEN.ITEM SET DATA = :DATA, OBS = 'curta' WHERE ID = 3",
                {db::BoundParam{"DATA", Variant::FromDateTime(EncodeDate(2024, 5, 6)), ftDateTime}});
  struct Expected {
    const char* nome;
    Variant peso, data, obs, foto, marca;
  };
  const Variant null = Variant::Null();
  const Expected rows[] = {
      {"Alcatra", 1.5, null, Variant(longText), null, Variant("Alcatra")},
      {"Picanha", null, null, null, Variant::FromBlob(std::string("\x89PNG\0\x01", 6)), null},
      {"Maminha", 4.5, Variant::FromDateTime(EncodeDate(2024, 5, 6)), Variant("curta"), null, Variant("Maminha")},
      {"Fraldinha", 6.0, null, null, null, Variant("Fraldinha")},
  };
  TQuery* q = NewQuery("SELECT ID, NOME, PESO, DATA, OBS, FOTO, DECODE(ID, 2, NULL, NOME) MARCA "
                       "FROM ORVAN_VEN.ITEM WHERE ID = :ID");
  for (int id : {1, 2, 3, 4, 1, 3, 2, 4, 2, 1}) {
    q->Close();
    q->ParamByName("ID").SetAsInteger(id);
    q->Open();
    const Expected& e = rows[id - 1];
    ASSERT_EQ(q->RecordCount(), 1) << id;
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), id);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), e.nome) << id;
    EXPECT_EQ(q->FieldByName("PESO")->Value(), e.peso) << id;
    EXPECT_EQ(q->FieldByName("DATA")->Value(), e.data) << id;
    EXPECT_EQ(q->FieldByName("OBS")->Value(), e.obs) << id;
    EXPECT_EQ(q->FieldByName("FOTO")->Value(), e.foto) << id;
    EXPECT_EQ(q->FieldByName("MARCA")->Value(), e.marca) << id;
  }
}

// A look-up reopened keeps its row object for the next opening: a key that finds nothing leaves
// the dataset empty, a row added to an empty result goes with its opening, and a bookmark of an
// earlier opening finds nothing in the next.
TEST_F(DataSetTest, AReopenedLookUpThatFindsNothingIsEmpty) {
  TQuery* q = NewQuery("SELECT ID, NOME FROM ORVAN_VEN.ITEM WHERE ID = :ID");
  q->SetCachedUpdates(true);
  TDataSet::TBookmark mark;
  for (int id : {1, 9, 9, 2, 9, 3, 3}) {
    q->Close();
    q->ParamByName("ID").SetAsInteger(id);
    q->Open();
    if (mark) {
      EXPECT_FALSE(q->BookmarkValid(mark)) << id;
    }
    if (id == 9) {
      EXPECT_TRUE(q->Eof());
      EXPECT_EQ(q->RecordCount(), 0);
      EXPECT_TRUE(q->FieldByName("NOME")->Value().IsNull());
      q->Append();
      q->FieldByName("ID")->SetAsInteger(9);
      q->FieldByName("NOME")->SetAsString("Cupim");
      q->Post();
      EXPECT_EQ(q->RecordCount(), 1);
      EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Cupim");
      mark = q->GetBookmark();
      continue;
    }
    ASSERT_EQ(q->RecordCount(), 1) << id;
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), id);
    EXPECT_EQ(q->UpdateStatus(), usUnmodified);
    mark = q->GetBookmark();
  }
  EXPECT_EQ(Count("ID = 9"), 0);  // cached, never applied
}

// A query closed and opened again runs its statement anew: each run is traced with its own
// values (a trace keeps them), a write between runs is seen, and a changed table gives the
// columns it has now.
TEST_F(DataSetTest, AReopenedQueryRunsAnewEachTime) {
  std::vector<std::vector<db::BoundParam>> traced;
  conn->SetTraceHook([&](const std::string&, const std::vector<db::BoundParam>& p) { traced.push_back(p); });
  TQuery* q = NewQuery("SELECT * FROM ORVAN_VEN.ITEM WHERE ID >= :ID ORDER BY ID");
  for (int id : {3, 1, 4}) {
    q->Close();
    q->ParamByName("ID").SetAsInteger(id);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 5 - id);
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), id);
  }
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_EQ(traced[0][0].value.AsInteger(), 3);
  EXPECT_EQ(traced[1][0].value.AsInteger(), 1);
  EXPECT_EQ(traced[2][0].Value().AsInteger(), 4);
  conn->SetTraceHook(nullptr);

  q->Close();
  q->ParamByName("ID").SetAsInteger(1);
  q->Open();  // rows still in the engine when the session writes
  conn->Execute("DELETE FROM ORVAN_VEN.ITEM WHERE ID = 4");
  EXPECT_EQ(q->RecordCount(), 4);  // read before the write
  q->Close();
  q->Open();
  EXPECT_EQ(q->RecordCount(), 3);

  // The schema changes through the session (its statements are translated again) and under it.
  q->Close();
  conn->Execute("CREATE TABLE ORVAN_VEN.OUTRA (X NUMBER(10))");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 3);
  const int columns = q->FieldCount();
  q->Close();
  ASSERT_EQ(sqlite3_exec(db::sqlite::RawHandle(*conn), "ALTER TABLE ORVAN_VEN__ITEM ADD COLUMN LOTE NUMBER(10)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  conn->Execute("UPDATE ORVAN_VEN.ITEM SET LOTE = ID * 10");
  q->Open();
  ASSERT_EQ(q->FieldCount(), columns + 1);
  EXPECT_EQ(q->FieldByName("LOTE")->AsInteger(), 10);
}

TEST_F(DataSetTest, BookmarksReturnToTheRowUntilItIsGone) {
  TQuery* q = NewQuery("SELECT ID, NOME FROM ORVAN_VEN.ITEM ORDER BY ID");
  q->SetCachedUpdates(true);
  q->Open();
  q->Next();
  q->Next();
  auto mark = q->GetBookmark();
  q->First();
  EXPECT_TRUE(q->BookmarkValid(mark));
  q->GotoBookmark(mark);
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3);
  q->Delete();
  EXPECT_FALSE(q->BookmarkValid(mark));
  EXPECT_THROW(q->GotoBookmark(mark), EDatabaseError);
}

TEST_F(DataSetTest, ParametersAreTypedBoundByNameOrPosition) {
  std::string path = (std::filesystem::temp_directory_path() / ("foto-" + std::to_string(::getpid()) + ".bin")).string();
  { std::ofstream(path, std::ios::binary) << std::string("\x89PNG\0\x01", 6); }
  TQuery* ins = NewQuery("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO, DATA, OBS, FOTO)\nVALUES (:1, :NOME, :peso, :DATA, :OBS, :FOTO)");
  ins->ParamByName("1").SetAsInteger(10);
  ins->ParamByName("nome").SetAsString("Cupim");
  ins->ParamByName("PESO").SetAsFloat(2.25);
  ins->ParamByName("DATA").SetAsDate(EncodeDate(2024, 5, 6) + 0.75);  // time dropped
  ins->ParamByName("OBS").SetAsMemo("linha 1\r\nlinha 2");
  ins->ParamByName("FOTO").LoadFromFile(path, ftBlob);
  ins->ExecSQL();
  EXPECT_EQ(ins->RowsAffected(), 1);
  std::remove(path.c_str());

  TQuery* q = NewQuery("SELECT * FROM ORVAN_VEN.ITEM WHERE ID = :ID AND DATA = :DT");
  q->ParamByName("ID").SetAsFloat(10);
  q->ParamByName("DT").SetAsDateTime(EncodeDate(2024, 5, 6));
  q->Open();
  ASSERT_FALSE(q->IsEmpty());
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Cupim");
  EXPECT_DOUBLE_EQ(q->FieldByName("PESO")->AsFloat(), 2.25);
  EXPECT_EQ(q->FieldByName("DATA")->DataType(), ftDateTime);
  EXPECT_DOUBLE_EQ(q->FieldByName("DATA")->AsDateTime(), EncodeDate(2024, 5, 6));
  EXPECT_EQ(q->FieldByName("OBS")->DataType(), ftMemo);
  EXPECT_EQ(q->FieldByName("OBS")->AsString(), "linha 1\r\nlinha 2");
  EXPECT_EQ(q->FieldByName("FOTO")->Value().AsBlob(), std::string("\x89PNG\0\x01", 6));

  // '' and a typed null both reach the database as NULL.
  TQuery* upd = NewQuery("UPDATE ORVAN_VEN.ITEM SET OBS = :OBS, PESO = :PESO WHERE ID = 10");
  upd->ParamByName("OBS").SetAsString("");
  upd->ParamByName("PESO").SetDataType(ftFloat);
  upd->ParamByName("PESO").Clear();
  upd->ExecSQL();
  EXPECT_EQ(Count("ID = 10 AND OBS IS NULL AND PESO IS NULL"), 1);
  EXPECT_THROW(upd->ParamByName("NADA"), EDatabaseError);

  // An anonymous block with a parameter; ":=" is an assignment, not a parameter.
  TQuery* blk = NewQuery("DECLARE\n  v NUMBER;\nBEGIN\n  v := :NOVO;\n  UPDATE ORVAN_VEN.ITEM SET PESO = v WHERE ID = 10;\nEND;");
  ASSERT_EQ(blk->ParamCount(), 1);
  blk->ParamByName("NOVO").SetAsFloat(3.5);
  blk->ExecSQL();
  EXPECT_EQ(Count("ID = 10 AND PESO = 3.5"), 1);
}

// A query run again and again keeps its prepared statement and lends its values: each run binds
// its own values by the rules of their columns, whatever their type; a run whose value fails
// writes nothing and the next goes on; the same text run by the session with its values in
// another order, and a table changed in between, are seen by the next run.
TEST_F(DataSetTest, AQueryRunAgainAndAgainBindsEachRunsOwnValuesByTheColumnsRules) {
  TQuery* ins = NewQuery("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)");
  struct Run {
    Variant id, nome, peso;
    std::string error;  // the start of the run's error, or empty
  };
  const std::string longa(30, 'a'), longaDemais(31, 'b');
  const Run runs[] = {
      {Variant(10), Variant(longa), Variant(2.6755), ""},
      {Variant("11"), Variant("Cupim"), Variant("20,500"), ""},
      {Variant(12), Variant(longaDemais), Variant(1.0), "ORA-12899: value too large for column "
                                                        "\"ORVAN_VEN\".\"ITEM\".\"NOME\" (actual: 31, maximum: 30)"},
      {Variant(13), Variant("Acem"), Variant("x"), "ORA-01722: invalid number"},
      {Variant(14.0), Variant("Lagarto"), Variant(1234567890123.5), "ORA-01438"},
      {Variant(int64_t{12345678901}), Variant("Lagarto"), Variant(1), "ORA-01438"},
      {Variant(15.0), Variant(std::string(29, 'c')), Variant(3), ""},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.id.AsString());
    ins->ParamByName("ID").SetValue(r.id);
    ins->ParamByName("NOME").SetValue(r.nome);
    ins->ParamByName("PESO").SetValue(r.peso);
    std::string error;
    try {
      ins->ExecSQL();
    } catch (const EDatabaseError& e) {
      error = e.Message();
    }
    EXPECT_EQ(error.substr(0, r.error.size()), r.error);
    EXPECT_EQ(error.empty(), r.error.empty()) << error;
  }
  conn->Execute("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)",
                {{"PESO", "7,5"}, {"NOME", "Cupim"}, {"ID", 16}});
  ins->ParamByName("ID").SetAsInteger(17);
  ins->ExecSQL();
  auto rs = conn->Execute("SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM WHERE ID >= 10 ORDER BY ID");
  ASSERT_EQ(rs.rows.size(), 5u);
  const std::pair<std::string, double> stored[] = {
      {longa, 2.676}, {"Cupim", 20.5}, {std::string(29, 'c'), 3}, {"Cupim", 7.5}, {std::string(29, 'c'), 3}};
  const int ids[] = {10, 11, 15, 16, 17};
  for (size_t i = 0; i < rs.rows.size(); ++i) {
    EXPECT_EQ(rs.rows[i][0].AsInteger(), ids[i]);
    EXPECT_EQ(rs.rows[i][1].AsString(), stored[i].first);
    EXPECT_DOUBLE_EQ(rs.rows[i][2].AsFloat(), stored[i].second);
  }

  // The table made anew with a shorter name: the next run follows its new length.
  conn->Execute("DELETE FROM ORVAN_VEN.ITEM WHERE ID >= 10");
  conn->Execute("CREATE TABLE ORVAN_VEN.ITEM_NOVO (ID NUMBER(10), NOME VARCHAR2(5), PESO NUMBER(15,3))");
  TQuery* novo = NewQuery("INSERT INTO ORVAN_VEN.ITEM_NOVO (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)");
  novo->ParamByName("ID").SetAsInteger(1);
  novo->ParamByName("NOME").SetAsString("Acem");
  novo->ParamByName("PESO").SetAsFloat(1);
  novo->ExecSQL();
  novo->ParamByName("ID").SetAsInteger(2);
  novo->ExecSQL();
  conn->Execute("DROP TABLE ORVAN_VEN.ITEM_NOVO");
  conn->Execute("CREATE TABLE ORVAN_VEN.ITEM_NOVO (ID NUMBER(10), NOME VARCHAR2(3), PESO DATE)");
  novo->ParamByName("ID").SetAsInteger(3);
  try {
    novo->ExecSQL();
    ADD_FAILURE() << "a name longer than the new column was written";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message().substr(0, e.Message().find('\n')),
              "ORA-12899: value too large for column \"ORVAN_VEN\".\"ITEM_NOVO\".\"NOME\" (actual: 4, maximum: 3)");
  }
  novo->ParamByName("NOME").SetAsString("Boi");
  novo->ParamByName("PESO").SetAsString("17/12/2026");
  novo->ExecSQL();
  rs = conn->Execute("SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM_NOVO");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsInteger(), 3);
  EXPECT_EQ(rs.rows[0][1].AsString(), "Boi");
  EXPECT_EQ(DateTimeToIso(rs.rows[0][2].AsDateTime()), "2026-12-17 00:00:00");

  // The database on another session: the query runs there.
  auto other = db::OpenSqlite(":memory:");
  other->Execute("CREATE TABLE ORVAN_VEN.ITEM_NOVO (ID NUMBER(10), NOME VARCHAR2(3), PESO DATE)");
  database->SetHandle(other);
  novo->ParamByName("ID").SetAsInteger(4);
  novo->ExecSQL();
  EXPECT_EQ(other->Execute("SELECT COUNT(*) FROM ORVAN_VEN.ITEM_NOVO WHERE ID = 4").rows[0][0].AsInteger(), 1);
  EXPECT_EQ(conn->Execute("SELECT COUNT(*) FROM ORVAN_VEN.ITEM_NOVO WHERE ID = 4").rows[0][0].AsInteger(), 0);
}

TEST_F(DataSetTest, ChangingTheTextClosesTheQueryAndKeepsParameterValues) {
  TQuery* q = NewQuery("SELECT NOME FROM ORVAN_VEN.ITEM WHERE ID = :ID");
  q->ParamByName("ID").SetAsInteger(2);
  q->Open();
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha");
  q->SQL().Add("/* Clausula ORDER BY */");
  EXPECT_FALSE(q->Active());
  q->Open();
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha");
  // Colons inside literals and comments, and doubled ones, are no parameters.
  q->SQL().SetText("SELECT NOME FROM ORVAN_VEN.ITEM WHERE ID = :ID AND NOME <> 'a:b' /* :X */ -- :Y");
  EXPECT_EQ(q->ParamCount(), 1);
}


// A line written through its reference, or the lines assigned whole, tell the query nothing:
// the next open still runs the new text, with the parameters it names.
TEST_F(DataSetTest, ATextChangedBehindTheQuerysBackIsTheOneRunNext) {
  TQuery* q = NewQuery("SELECT NOME FROM ORVAN_VEN.ITEM WHERE ID = :ID");
  q->ParamByName("ID").SetAsInteger(2);
  q->Open();
  q->Close();
  q->Open();  // parsed once, run twice
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha");
  q->Close();

  q->SQL()[0] = "SELECT NOME FROM ORVAN_VEN.ITEM WHERE ID = :ID OR NOME = :NOME";
  ASSERT_EQ(q->ParamCount(), 2);
  q->ParamByName("NOME").SetAsString("Maminha");
  q->SQL().SetStrings(0, q->SQL()[0] + " ORDER BY ID");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha");  // the value of :ID stays
  q->Close();

  TStrings other;
  other.SetText("SELECT PESO FROM ORVAN_VEN.ITEM WHERE ID = :OUTRO");
  q->SQL() = other;
  q->ParamByName("OUTRO").SetAsInteger(4);
  q->Open();
  EXPECT_EQ(q->FieldByName("PESO")->AsFloat(), 6.0);
  q->Close();
  q->SQL() = std::move(other);  // the same lines again
  q->Open();
  EXPECT_EQ(q->FieldByName("PESO")->AsFloat(), 6.0);
}
TEST_F(DataSetTest, BeforeEventsThatAbortKeepTheState) {
  TQuery* q = NewQuery("SELECT ID, NOME FROM ORVAN_VEN.ITEM ORDER BY ID");
  q->SetCachedUpdates(true);
  std::vector<std::string> log;
  bool refusePost = true, refuseDelete = true, refuseInsert = false;
  q->BeforeInsert = [&](TDataSet*) { log.push_back("BeforeInsert"); if (refuseInsert) Abort(); };
  q->OnNewRecord = [&](TDataSet* ds) { log.push_back("OnNewRecord"); ds->FieldByName("NOME")->SetAsString("novo"); };
  q->AfterInsert = [&](TDataSet*) { log.push_back("AfterInsert"); };
  q->BeforePost = [&](TDataSet*) { log.push_back("BeforePost"); if (refusePost) Abort(); };
  q->AfterPost = [&](TDataSet*) { log.push_back("AfterPost"); };
  q->BeforeDelete = [&](TDataSet*) { if (refuseDelete) throw EDatabaseError("nao pode"); };
  q->Open();

  refuseInsert = true;
  EXPECT_THROW(q->Append(), EAbort);
  EXPECT_EQ(q->State(), dsBrowse);
  refuseInsert = false;

  q->Edit();
  q->FieldByName("NOME")->SetAsString("Alcatra B");
  EXPECT_THROW(q->Post(), EAbort);
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Alcatra B");
  EXPECT_EQ(q->FieldByName("NOME")->OldValue().AsString(), "Alcatra");
  refusePost = false;
  q->Post();
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(q->UpdateStatus(), usModified);

  EXPECT_THROW(q->Delete(), EDatabaseError);
  EXPECT_EQ(q->RecordCount(), 4);

  log.clear();
  q->Append();
  EXPECT_EQ(q->FieldByName("NOME")->AsString(), "novo");
  EXPECT_FALSE(q->Modified());  // OnNewRecord defaults do not count as changes
  q->FieldByName("ID")->SetAsInteger(9);
  q->Post();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost"}));
  EXPECT_EQ(q->RecordCount(), 5);
  EXPECT_EQ(q->RecNo(), 5);
  EXPECT_THROW(q->FieldByName("NOME")->SetAsString("fora de edicao"), EDatabaseError);
}

TEST_F(DataSetTest, ValidationRefusesTheValueAndChangeFollowsIt) {
  TQuery* q = NewQuery("SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM ORDER BY ID");
  q->SetCachedUpdates(true);
  q->Open();
  int changes = 0;
  TField* peso = q->FieldByName("PESO");
  peso->OnValidate = [](TField* f) { if (f->AsFloat() < 0) throw EDatabaseError("Peso negativo"); };
  peso->OnChange = [&](TField*) { ++changes; };
  q->Edit();
  EXPECT_THROW(peso->SetAsFloat(-1), EDatabaseError);
  EXPECT_DOUBLE_EQ(peso->AsFloat(), 1.5);
  peso->SetAsString("2,5");  // Brazilian decimal comma
  EXPECT_DOUBLE_EQ(peso->AsFloat(), 2.5);
  EXPECT_EQ(changes, 1);
  peso->SetDisplayFormat(",0.000");
  EXPECT_EQ(peso->DisplayText(), "2,500");
  q->Cancel();
  EXPECT_DOUBLE_EQ(peso->AsFloat(), 1.5);
  EXPECT_FALSE(q->UpdatesPending());
}

class CachedUpdatesTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    q = NewQuery("SELECT ID, NOME, PESO FROM ORVAN_VEN.ITEM ORDER BY ID");
    upd = new TUpdateSQL(&root);
    upd->InsertSQL().SetText("INSERT INTO ORVAN_VEN.ITEM (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)");
    upd->ModifySQL().SetText("UPDATE ORVAN_VEN.ITEM SET ID = :ID, NOME = :NOME, PESO = :PESO WHERE ID = :OLD_ID");
    upd->DeleteSQL().SetText("DELETE FROM ORVAN_VEN.ITEM WHERE ID = :OLD_ID");
    q->SetCachedUpdates(true);
    q->SetUpdateObject(upd);
    q->Open();
    conn->SetTraceHook([this](const std::string& sql, const std::vector<db::BoundParam>&) { sent.push_back(sql.substr(0, 6)); });
  }
  TQuery* q = nullptr;
  TUpdateSQL* upd = nullptr;
  std::vector<std::string> sent;
};

TEST_F(CachedUpdatesTest, PostOnlyCachesAndApplyWritesInChangeOrder) {
  q->Last();
  q->Delete();  // id 4
  q->First();
  q->Edit();
  q->FieldByName("ID")->SetAsInteger(100);  // the key itself changes: OLD_ID finds the row
  q->FieldByName("NOME")->SetAsString("Alcatra Nova");
  q->Post();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(5);
  q->FieldByName("NOME")->SetAsString("Cupim");
  q->Post();
  EXPECT_EQ(Count(), 4);  // nothing written yet
  EXPECT_TRUE(q->UpdatesPending());

  sent.clear();
  database->StartTransaction();
  q->ApplyUpdates();
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"DELETE", "UPDATE", "INSERT"}));
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Count("ID = 4"), 0);
  EXPECT_EQ(Count("ID = 100 AND NOME = 'Alcatra Nova'"), 1);
  EXPECT_EQ(Count("ID = 5"), 1);

  sent.clear();
  q->ApplyUpdates();  // nothing pending: harmless
  EXPECT_TRUE(sent.empty());
}

TEST_F(CachedUpdatesTest, CommentOnlyStatementWritesNothing) {
  upd->DeleteSQL().SetText("/* inserido para permitir excluir */");
  q->Delete();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(CachedUpdatesTest, FailedApplyIsRolledBackAndStaysPending) {
  q->Append();
  q->FieldByName("ID")->SetAsInteger(7);
  q->FieldByName("NOME")->SetAsString("Cupim");
  q->Post();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(8);  // NOME missing: NOT NULL fails on the server
  q->Post();
  database->StartTransaction();
  EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);
  ASSERT_TRUE(database->InTransaction());
  database->Rollback();
  EXPECT_EQ(Count(), 4);  // the first insert went with the rollback
  EXPECT_TRUE(q->UpdatesPending());
  // Mended, the same cache applies.
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Acem");
  q->Post();
  database->StartTransaction();
  q->ApplyUpdates();
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(Count(), 6);
}

// The record base's save: the after-post handler applies, then the save applies again before
// the commit. The second apply must not write the same rows twice.
TEST_F(CachedUpdatesTest, ASecondApplyInOneTransactionWritesOnlyWhatChangedSince) {
  q->AfterPost = [](TDataSet* ds) { ds->ApplyUpdates(); };
  database->StartTransaction();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(5);
  q->FieldByName("NOME")->SetAsString("Cupim");
  q->Post();  // applies
  q->Last();
  q->Prior();
  q->Delete();  // id 4, cached only
  sent.clear();
  q->AfterPost = nullptr;
  q->ApplyUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"DELETE"}));
  sent.clear();
  q->ApplyUpdates();
  EXPECT_TRUE(sent.empty());

  // Changed again after being written: a modify from the values written, then a delete.
  ASSERT_TRUE(q->Locate("ID", 5));
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Cupim Extra");
  q->Post();
  q->ApplyUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"UPDATE"}));
  EXPECT_EQ(Count("ID = 5 AND NOME = 'Cupim Extra'"), 1);
  q->Delete();
  sent.clear();
  q->ApplyUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"DELETE"}));
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Count("ID IN (4, 5)"), 0);
  EXPECT_FALSE(q->UpdatesPending());
}

// What a rollback took away is written again; what a commit kept is not.
TEST_F(CachedUpdatesTest, ARetryWritesAgainOnlyWhatWasRolledBack) {
  struct Case {
    const char* name;
    std::function<void()> between;  // after the first apply
    std::vector<std::string> retry;                   // statements the second apply sends
  };
  const std::vector<Case> cases = {
      {"rolled back", [this] { database->Rollback(); database->StartTransaction(); }, {"INSERT"}},
      {"committed by a block", [this] {
         conn->Execute("BEGIN\n  COMMIT;\nEND;");
         database->Rollback();
         database->StartTransaction(); }, {}},
      {"commit of its own", [this] { database->Commit(); database->StartTransaction(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    conn->Execute("DELETE FROM ORVAN_VEN.ITEM WHERE ID = 6");
    q->Close();
    q->Open();
    q->Append();
    q->FieldByName("ID")->SetAsInteger(6);
    q->FieldByName("NOME")->SetAsString("Acem");
    q->Post();
    database->StartTransaction();
    q->ApplyUpdates();
    c.between();
    sent.clear();
    q->ApplyUpdates();
    EXPECT_EQ(sent, c.retry);
    database->Commit();
    q->CommitUpdates();
    EXPECT_EQ(Count("ID = 6"), 1);
  }
}

// The save's own sequence after a failure: apply, failure, rollback, back into edit, save again.
TEST_F(CachedUpdatesTest, ASaveThatFailedAfterApplyingSucceedsOnRetry) {
  bool failCommitStep = true;
  auto grava = [&] {
    if (!database->InTransaction()) database->StartTransaction();
    try {
      q->Post();
      q->ApplyUpdates();
      if (failCommitStep) throw EDatabaseError("OnCommit refused");
      database->Commit();
    } catch (...) {
      if (database->InTransaction()) database->Rollback();
      q->Edit();
      throw;
    }
    q->CommitUpdates();
  };
  q->AfterPost = [](TDataSet* ds) { ds->ApplyUpdates(); };
  q->Append();
  q->FieldByName("ID")->SetAsInteger(7);
  q->FieldByName("NOME")->SetAsString("Cupim");
  EXPECT_THROW(grava(), EDatabaseError);
  EXPECT_EQ(Count("ID = 7"), 0);
  failCommitStep = false;
  grava();
  EXPECT_EQ(Count("ID = 7"), 1);
  EXPECT_FALSE(q->UpdatesPending());
}

// Outside a transaction every statement commits by itself: a second apply finds it written.
TEST_F(CachedUpdatesTest, ApplyWithoutATransactionWritesEachChangeOnce) {
  q->Append();
  q->FieldByName("ID")->SetAsInteger(7);
  q->FieldByName("NOME")->SetAsString("Cupim");
  q->Post();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(8);  // NOME missing: refused
  q->Post();
  EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);
  EXPECT_EQ(Count("ID = 7"), 1);
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Acem");
  q->Post();
  sent.clear();
  q->ApplyUpdates();  // only the mended row goes
  EXPECT_EQ(sent, (std::vector<std::string>{"INSERT"}));
  q->CommitUpdates();
  EXPECT_EQ(Count(), 6);
}

// A change reverted after it was written goes back out with the next apply.
TEST_F(CachedUpdatesTest, ARevertAfterApplyIsWrittenBack) {
  q->Edit();
  q->FieldByName("NOME")->SetAsString("Alcatra Nova");
  q->Post();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(9);
  q->FieldByName("NOME")->SetAsString("Cupim");
  q->Post();
  database->StartTransaction();
  q->ApplyUpdates();
  q->RevertRecord();  // the insert
  q->First();
  q->RevertRecord();  // the change of id 1
  sent.clear();
  q->ApplyUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"UPDATE", "DELETE"}));
  database->Commit();
  q->CommitUpdates();
  EXPECT_EQ(Count("ID = 1 AND NOME = 'Alcatra'"), 1);
  EXPECT_EQ(Count("ID = 9"), 0);
  // Reverted before anything was written: nothing goes.
  q->Edit();
  q->FieldByName("NOME")->SetAsString("X");
  q->Post();
  q->RevertRecord();
  sent.clear();
  q->ApplyUpdates();
  EXPECT_TRUE(sent.empty());
}

TEST_F(CachedUpdatesTest, CancelAndRevertRestoreRowsInPlace) {
  q->Next();
  q->Delete();  // id 2
  q->First();
  q->Edit();
  q->FieldByName("NOME")->SetAsString("X");
  q->Post();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(9);
  q->FieldByName("NOME")->SetAsString("Y");
  q->Post();
  q->RevertRecord();  // drops the inserted row
  EXPECT_EQ(q->RecordCount(), 3);
  q->CancelUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  std::vector<std::string> names;
  for (q->First(); !q->Eof(); q->Next()) names.push_back(q->FieldByName("NOME")->AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"Alcatra", "Picanha", "Maminha", "Fraldinha"}));
}

TEST_F(DataSetTest, DetailFollowsTheMaster) {
  TQuery* master = NewQuery("SELECT ID, NOME FROM ORVAN_VEN.ITEM ORDER BY ID");
  auto* ds = new TDataSource(&root);
  ds->SetDataSet(master);
  TQuery* detail = NewQuery("SELECT ID_LOTE, DESCRICAO FROM ORVAN_VEN.LOTE WHERE ID = :ID ORDER BY ID_LOTE");
  detail->SetDataSource(ds);
  master->Open();
  detail->Open();
  EXPECT_EQ(detail->RecordCount(), 2);
  master->Next();
  EXPECT_TRUE(detail->Active());
  EXPECT_EQ(detail->RecordCount(), 1);
  EXPECT_EQ(detail->FieldByName("DESCRICAO")->AsString(), "L2");
  master->Next();
  EXPECT_TRUE(detail->IsEmpty());
  // An explicit value wins over the master's field.
  detail->ParamByName("ID").SetAsInteger(1);
  detail->Close();
  detail->Open();
  EXPECT_EQ(detail->RecordCount(), 2);
}

TEST_F(DataSetTest, FrozenControlsHearNothingUntilEnabled) {
  TQuery* q = NewQuery("SELECT ID FROM ORVAN_VEN.ITEM");
  auto* ds = new TDataSource(&root);
  ds->SetDataSet(q);
  int changes = 0;
  ds->OnDataChange = [&](TDataSource*, TField*) { ++changes; };
  q->Open();
  changes = 0;
  q->DisableControls();
  q->Next();
  q->Next();
  EXPECT_EQ(changes, 0);
  q->EnableControls();
  EXPECT_EQ(changes, 1);
}

TEST_F(DataSetTest, DatabasesAreFoundByNameAndOnlyALogonRunsAfterConnect) {
  EXPECT_EQ(Session().FindDatabase("data_base"), database);
  EXPECT_EQ(Session().FindDatabase("Outra"), nullptr);

  TComponent owner;
  auto* own = new TDatabase(&owner);
  own->SetDatabaseName("Proprio");
  own->Params().Add("PATH=:memory:");
  own->Params().Add("DEFAULT COMPANY=3");
  own->Params().Add("DEFAULT COMPANY=7");  // the first line of a name wins
  int connects = 0;
  std::string company;
  own->AfterConnect = [&](TDatabase* d) { ++connects; company = d->Params().Values("DEFAULT COMPANY"); };
  own->SetHandle(conn);
  EXPECT_TRUE(own->Connected());
  EXPECT_EQ(connects, 0);  // attaching is not a logon
  own->Close();
  own->SetConnected(true);
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(company, "3");
  own->Close();

  own->AfterConnect = [](TDatabase*) { throw EDatabaseError("ORA-01924: role not granted"); };
  EXPECT_THROW(own->SetConnected(true), EDatabaseError);
  EXPECT_FALSE(own->Connected());

  // A host's factory opens the session with its packages, which the connect handler calls.
  int nls = 0;
  TDatabase::SetConnectionFactory([&](const TStrings&) {
    auto c = db::OpenSqlite(":memory:");
    c->RegisterRoutine("ORVAN.SET_NLS_PARAMETERS", [&](const std::vector<Variant>&) { ++nls; return Variant::Null(); });
    return c;
  });
  own->AfterConnect = [](TDatabase* d) { d->Connection().Execute("BEGIN ORVAN.SET_NLS_PARAMETERS; END;"); };
  own->SetConnected(true);
  TDatabase::SetConnectionFactory(nullptr);
  EXPECT_EQ(nls, 1);
  own->Close();

  // Closing an attached database closes its datasets and leaves the host's session alive.
  TQuery* q = NewQuery("SELECT ID FROM ORVAN_VEN.ITEM");
  q->Open();
  database->Close();
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(Count(), 4);
  database->SetHandle(conn);
  q->Open();
  EXPECT_TRUE(q->Active());
}

// A query reopened runs on the database its name finds now: the one it ran on while that keeps
// the name, another after a rename or when the query names another.
TEST_F(DataSetTest, AReopenedQueryRunsOnTheDatabaseItsNameFindsNow) {
  auto other = db::OpenSqlite(":memory:");
  other->Execute("CREATE TABLE ORVAN_VEN.ITEM (ID NUMBER(10), NOME VARCHAR2(30))");
  other->Execute("INSERT INTO ORVAN_VEN.ITEM (ID, NOME) VALUES (1, 'Cupim')");
  TComponent owner;
  auto* second = new TDatabase(&owner);
  second->SetDatabaseName("Outra");
  second->SetHandle(other);

  TQuery* q = NewQuery("SELECT NOME FROM ORVAN_VEN.ITEM WHERE ID = 1");
  auto nome = [&] {
    q->Close();
    q->Open();
    return q->FieldByName("NOME")->AsString();
  };
  EXPECT_EQ(nome(), "Alcatra");
  EXPECT_EQ(nome(), "Alcatra");
  // The names trade places while both are closed.
  q->Close();
  database->Close();
  second->Close();
  database->SetDatabaseName("Antiga");
  second->SetDatabaseName("Data_Base");
  database->SetHandle(conn);
  second->SetHandle(other);
  EXPECT_EQ(nome(), "Cupim");
  q->SetDatabaseName("antiga");
  EXPECT_EQ(nome(), "Alcatra");
  delete second;
  q->SetDatabaseName("Data_Base");
  q->Close();
  EXPECT_THROW(q->Open(), EDatabaseError);  // gone with its name
}

TEST(ClientDataSetTest, RowsLiveInMemoryWithTheirDefinitions) {
  TClientDataSet cds;
  cds.FieldDefs().Add("LINHA", ftInteger);
  cds.FieldDefs().Add("ERRO", ftString, 500);
  cds.FieldDefs().Add("CONTEUDO", ftString, 5);
  EXPECT_THROW(cds.FieldDefs().Add("erro", ftString, 10), EDatabaseError);
  EXPECT_THROW(cds.Open(), EDatabaseError);
  cds.CreateDataSet();
  EXPECT_TRUE(cds.IsEmpty());
  for (int i = 1; i <= 3; ++i) {
    cds.Append();
    cds.FieldByName("LINHA")->SetAsInteger(i);
    cds.FieldByName("ERRO")->SetAsString("erro " + std::to_string(i));
    cds.Post();
  }
  EXPECT_EQ(cds.RecordCount(), 3);
  cds.Edit();
  cds.FieldByName("CONTEUDO")->SetAsString("çãoçãoção");  // cut to its size, in characters
  cds.Post();
  EXPECT_EQ(cds.FieldByName("CONTEUDO")->AsString(), "çãoçã");
  EXPECT_TRUE(cds.Locate("LINHA", 2));
  cds.Delete();
  EXPECT_EQ(cds.FieldByName("LINHA")->AsInteger(), 3);
  cds.EmptyDataSet();
  EXPECT_TRUE(cds.Active());
  EXPECT_TRUE(cds.IsEmpty());
}

}  // namespace
