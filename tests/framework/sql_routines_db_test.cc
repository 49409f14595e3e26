// The database routines on the host schema in memory, attached as "Data_Base".
#include <gtest/gtest.h>

#include "framework/sql_routines_db.h"
#include "hostdb/hostdb.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

// Runs the routines on an in-memory database and records what they send. The routines take no
// connection: they work on the database named "Data_Base". The three companies cover a readable
// logo, a missing one and data that is not a bitmap.
class SqlRoutinesDb : public ::testing::Test {
 protected:
  void SetUp() override {
    conn = hostdb::OpenMemory();
    database = new TDatabase(&root);
    database->SetDatabaseName("Data_Base");
    database->SetHandle(conn);
    conn->Execute("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (1, 'Frigorífico Vale Ltda', :LOGO)",
                  {{"LOGO", Variant::FromBlob(Bmp(3, 2))}});
    conn->Execute("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (2, 'Sem Logo', NULL)");
    conn->Execute("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (3, 'Logo JPEG', :LOGO)",
                  {{"LOGO", Variant::FromBlob("\xFF\xD8\xFF\xE0 not a bitmap")}});
    SetEmpresa(1);
    // Set last, so the statements above are not recorded and sent starts empty. Later ones are,
    // including those of the test's own helpers.
    conn->SetTraceHook([this](const std::string& sql, const std::vector<db::BoundParam>& p) {
      sent.push_back(sql);
      bound.push_back(p);
    });
  }
  // The hook writes into sent and bound, which are destroyed before root and conn, so it must be
  // removed first.
  void TearDown() override { conn->SetTraceHook(nullptr); }

  // Builds just a bitmap header: the BM signature, with width and height in the low byte of their
  // fields. A size must stay below 256 to fit.
  static std::string Bmp(int w, int h) {
    std::string b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    b[18] = static_cast<char>(w);
    b[22] = static_cast<char>(h);
    return b;
  }
  // Sets the session's company, which LogotipoEmpresa and EmpresaAtual read instead of taking an
  // argument.
  void SetEmpresa(int e) { conn->Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:e); END;", {{"e", e}}); }
  // Returns the first cell as a number, which suits a COUNT. It passes through the trace hook too,
  // so check sent.back() before calling it.
  int64_t Rows(const std::string& sql) { return conn->Execute(sql).rows[0][0].AsInteger(); }

  std::shared_ptr<db::Connection> conn;
  TComponent root;
  TDatabase* database = nullptr;
  std::vector<std::string> sent;
  std::vector<std::vector<db::BoundParam>> bound;
};

TEST_F(SqlRoutinesDb, NomeEmpresa) {
  EXPECT_EQ(NomeEmpresa(0), "<Todas>");
  EXPECT_EQ(NomeEmpresa(-1), "<Todas>");
  EXPECT_TRUE(sent.empty());  // no database for "all companies"
  // The name comes back in upper case, the accented letter included.
  EXPECT_EQ(NomeEmpresa(1), "FRIGORÍFICO VALE LTDA");
  EXPECT_EQ(NomeEmpresa(99), "");
  EXPECT_EQ(sent.back(), "select RAZAO_SOCIAL NOME from ORVAN_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
}

TEST_F(SqlRoutinesDb, LogotipoEmpresaNeverRaises) {
  auto logo = LogotipoEmpresa();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Width(), 3);
  EXPECT_EQ(logo->Height(), 2);
  for (int empresa : {2, 3, 42}) {  // null, not a bitmap, no company
    SetEmpresa(empresa);
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << empresa;
  }
  // Without the table the statement itself fails, and the result is still null.
  conn->Execute("DROP TABLE ORVAN_FIS.EMPRESA");
  EXPECT_EQ(LogotipoEmpresa(), nullptr);
}

TEST_F(SqlRoutinesDb, SessionValues) {
  conn->SetUser("OPERADOR");
  EXPECT_EQ(UsuarioBanco(), "OPERADOR");
  SetEmpresa(7);
  EXPECT_EQ(EmpresaAtual(), 7);
  // The pinned clock makes the server time predictable. It is released afterwards so that it does
  // not stay fixed for later tests.
  Clock::Pin(EncodeDate(2025, 2, 3) + EncodeTime(4, 5, 6, 0));
  EXPECT_DOUBLE_EQ(DataHoraServidor(), EncodeDate(2025, 2, 3) + EncodeTime(4, 5, 6, 0));
  Clock::Unpin();
}

TEST_F(SqlRoutinesDb, BuscaValorBindsTheKeyAsTextAndAddsTheConditionLine) {
  EXPECT_EQ(BuscaValor("ORVAN_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 2).AsString(), "Sem Logo");
  EXPECT_EQ(sent.back(), "SELECT RAZAO_SOCIAL FROM ORVAN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1");
  // The number 2 is bound as the text "2"; the 2.0 below finds the same row.
  EXPECT_EQ(bound.back()[0].value.AsBlob(), "2");
  EXPECT_EQ(BuscaValor("ORVAN_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 2.0).AsString(), "Sem Logo");

  // The extra condition goes on a line of its own, in parentheses, so an OR inside it would still
  // be limited by the key comparison.
  Variant v = BuscaValor("ORVAN_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "LOGOTIPO IS NULL", "Sem Logo");
  EXPECT_EQ(v.AsInteger(), 2);
  EXPECT_EQ(sent.back(), "SELECT CODIGO_EMPRESA FROM ORVAN_FIS.EMPRESA WHERE RAZAO_SOCIAL = :1\r\nAND (LOGOTIPO IS NULL)");
  EXPECT_TRUE(BuscaValor("ORVAN_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "LOGOTIPO IS NULL", "Logo JPEG").IsNull());
  // A user's text is a value, never SQL.
  EXPECT_TRUE(BuscaValor("ORVAN_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "", "x' OR '1'='1").IsNull());
  // The second value is bound too.
  EXPECT_EQ(BuscaValor("ORVAN_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "RAZAO_SOCIAL <> :2", 3, "Outra").AsString(), "Logo JPEG");
  // Company 3 is itself named Logo JPEG, so the bound name excludes it.
  EXPECT_TRUE(BuscaValor("ORVAN_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "RAZAO_SOCIAL <> :2", 3, "Logo JPEG").IsNull());
}

TEST_F(SqlRoutinesDb, BuscaRegistroGivesTextsOrNothing) {
  // The record comes back as a list with one parameter per column asked for, named after it.
  // Values are texts, and a null such as CGC here reads as empty.
  auto p = BuscaRegistro("ORVAN_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, CGC", "CODIGO_EMPRESA", "", 2);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Count(), 3);
  EXPECT_EQ(p->ParamByName("CODIGO_EMPRESA").AsString(), "2");
  EXPECT_EQ(p->ParamByName("RAZAO_SOCIAL").AsString(), "Sem Logo");
  EXPECT_EQ(p->ParamByName("CGC").AsString(), "");
  EXPECT_EQ(p->Items(0).ParamType(), ptInputOutput);
  EXPECT_EQ(BuscaRegistro("ORVAN_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 77), nullptr);
}

TEST_F(SqlRoutinesDb, LeConfiguracaoAndEntidadeAtiva) {
  EXPECT_TRUE(LeConfiguracao("NOME_SISTEMA").IsNull());  // empty table
  conn->Execute("INSERT INTO ORVAN.CONFIG_ORVAN (ID_CONFIG, NOME_SISTEMA) VALUES (1, 'Orvan')");
  EXPECT_EQ(LeConfiguracao("NOME_SISTEMA").AsString(), "Orvan");
  conn->Execute("INSERT INTO ORVAN_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (5, 5, 'A', 0)");
  conn->Execute("INSERT INTO ORVAN_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (6, 6, 'B', 1)");
  EXPECT_EQ(EntidadeAtiva(5), 0);
  EXPECT_EQ(EntidadeAtiva(6), 1);
  // An unknown entity gives 0, the same as an inactive one, so the caller cannot tell them apart.
  EXPECT_EQ(EntidadeAtiva(404), 0);
  EXPECT_EQ(sent.back(), " select ativa \r\n   from orvan_ven.entidade \r\n  where id_entidade = :id_entidade ");
}

TEST_F(SqlRoutinesDb, ProximaSequencia) {
  conn->CreateSequence("ORVAN_VEN.SQ_TESTE", 5);
  // Blanks around the name are trimmed, both in the statement and in the error message below.
  EXPECT_DOUBLE_EQ(ProximaSequencia("  ORVAN_VEN.SQ_TESTE "), 5);
  EXPECT_EQ(sent.back(), "SELECT ORVAN_VEN.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL");
  EXPECT_DOUBLE_EQ(ProximaSequencia("ORVAN_VEN.SQ_TESTE"), 6);
  try {
    ProximaSequencia(" ORVAN.SQ_NADA ");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Sequence ORVAN.SQ_NADA não existe!");
  }
}

TEST_F(SqlRoutinesDb, ClausulaInFillsTheColumnOfTheValueType) {
  LimpaClausulaIn(0);
  InsereClausulaIn(0, 42);
  InsereClausulaIn(0, 1.5);
  InsereClausulaIn(0, Variant::FromDateTime(EncodeDate(2024, 12, 31)));
  InsereClausulaIn(0, "ABC");
  // Key 99 shows later that clearing key 0 leaves other keys alone.
  InsereClausulaIn(99, 7);
  EXPECT_EQ(sent.back(), "INSERT INTO ORVAN.CLAUSULA_IN ( CHAVE , \r\nNUMERO ) \r\nVALUES ( :CHAVE , :DADOS )");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 0 AND NUMERO = 42"), 1);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 0 AND NUMERO = 1.5"), 1);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 0 AND DATA = TO_DATE('31/12/2024','DD/MM/YYYY')"), 1);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 0 AND CARACTER = 'ABC'"), 1);

  size_t before = sent.size();
  // These values are refused: a boolean, an integer of 2 to the 40th, which is too large for 32
  // bits, a null and an unset value. The error comes before anything is sent.
  for (const Variant& bad : {Variant(true), Variant(int64_t{1} << 40), Variant::Null(), Variant()}) {
    try {
      InsereClausulaIn(0, bad);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Tipo de dado inválido!");
    }
  }
  EXPECT_EQ(sent.size(), before);  // nothing sent

  LimpaClausulaIn(0);
  EXPECT_EQ(sent.back(), "DELETE ORVAN.CLAUSULA_IN WHERE CHAVE = :Chave");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN"), 1);  // key 99 stays
}

TEST_F(SqlRoutinesDb, RegistroAlterado) {
  TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM ORVAN_FIS.EMPRESA ORDER BY 1");
  q.SetCachedUpdates(true);
  EXPECT_FALSE(RegistroAlterado(nullptr));
  EXPECT_FALSE(RegistroAlterado(&q));  // closed
  q.Open();
  EXPECT_FALSE(RegistroAlterado(&q));  // browsing
  q.Edit();
  EXPECT_FALSE(RegistroAlterado(&q));
  // Values are compared, so writing the same text is not a change.
  q.FieldByName("RAZAO_SOCIAL")->SetAsString("Frigorífico Vale Ltda");  // same text
  EXPECT_FALSE(RegistroAlterado(&q));
  q.FieldByName("RAZAO_SOCIAL")->SetAsString("Outro");
  EXPECT_TRUE(RegistroAlterado(&q));
  q.Cancel();
  q.Edit();
  // A large object counts as changed once written, even with its own value.
  q.FieldByName("LOGOTIPO")->SetValue(q.FieldByName("LOGOTIPO")->Value());  // large object written
  EXPECT_TRUE(RegistroAlterado(&q));
  q.Cancel();
  // A new record is unchanged until a field is given a value.
  q.Append();
  EXPECT_FALSE(RegistroAlterado(&q));
  q.FieldByName("CODIGO_EMPRESA")->SetAsInteger(9);
  EXPECT_TRUE(RegistroAlterado(&q));
  q.Cancel();

  TQuery empty;
  empty.SetDatabaseName("Data_Base");
  empty.SQL().SetText("SELECT CODIGO_EMPRESA FROM ORVAN_FIS.EMPRESA WHERE 1 = 0");
  empty.Open();
  EXPECT_FALSE(RegistroAlterado(&empty));
}

TEST_F(SqlRoutinesDb, AlternaBlocosSQL) {
  TQuery q;
  q.SetDatabaseName("Data_Base");
  const std::string ativo = "SELECT * FROM ORVAN_FIS.EMPRESA\r\nWHERE 1 = 1\r\n/*B(I)*/ AND CODIGO_EMPRESA = :P /*B(F)*/\r\n";
  q.SQL().SetText(ativo);
  q.ParamByName("P").SetAsInteger(1);
  q.Open();
  AlternaBlocosSQL(&q, {"B"}, false);
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(q.SQL().Text(), "SELECT * FROM ORVAN_FIS.EMPRESA\r\nWHERE 1 = 1\r\n/*B(R) AND CODIGO_EMPRESA = ::P B(R)*/\r\n");
  q.Open();  // the block is a comment now: every company
  EXPECT_EQ(q.RecordCount(), 3);
  // X does not occur in the text and is passed over; B is still switched back on.
  AlternaBlocosSQL(&q, {"X", "B"}, true);
  EXPECT_EQ(q.SQL().Text(), ativo);

  // An end marker before the start marker leaves that block alone instead of looping.
  q.SQL().SetText("/*C(F)*/ x /*C(I)*/ :Y");
  AlternaBlocosSQL(&q, {"C"}, false);
  EXPECT_EQ(q.SQL().Text(), "/*C(F)*/ x /*C(I)*/ :Y\r\n");
}

}  // namespace
