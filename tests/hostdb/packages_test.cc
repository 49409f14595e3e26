// The host packages and functions, called as the library's statements call them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "hostdb/hostdb.h"
#include "platform/core/exceptions.h"

namespace {

// v is taken by value so that an int, a double, a string or a ready Variant converts at the call,
// then is moved into the parameter. The name is given without its colon: "C" binds :C.
db::BoundParam P(const char* name, Variant v) { return db::BoundParam{name, std::move(v)}; }

// The test framework builds a new fixture object for each test, so SetUp gives each one its own
// in-memory database. Tests can therefore reuse keys such as company 1, and no rows, user or
// working company carry over from one test to the next.
class PackagesTest : public ::testing::Test {
 protected:
  void SetUp() override { conn_ = hostdb::OpenMemory(); }
  db::Connection& c() { return *conn_; }
  // Returns the first column of the first row, by value, so it outlives the temporary result set.
  // The at() calls make a query that yields no row end the test with an exception instead of
  // reading past the end.
  Variant One(const std::string& sql, const std::vector<db::BoundParam>& params = {}) {
    return c().Execute(sql, params).rows.at(0).at(0);
  }
  // The code doubles as the name, so code 3 is stored as "Empresa 3". Calling it twice with one
  // code must raise an error, which the error message test uses to get a real duplicate key
  // message.
  void AddCompany(int code) {
    c().Execute("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:C, :R)",
                {P("C", code), P("R", "Empresa " + std::to_string(code))});
  }
  std::shared_ptr<db::Connection> conn_;
};

TEST_F(PackagesTest, WorkingCompanyDefaultsToOneAndFollowsSetEmpresa) {
  EXPECT_EQ(One("select ORVAN.PKG_ORVAN.Get_Empresa EMPRESA from dual").AsInteger(), 1);
  // The company is bound as a double here, and the read that follows compares text: 3.0 must come
  // back as "3", without a decimal part.
  c().Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {P("empresa", 3.0)});
  EXPECT_EQ(One("select ORVAN.PKG_ORVAN.Get_Empresa EMPRESA from dual").AsString(), "3");
  AddCompany(3);
  // The value holds a control byte after "BM", so the comparison below shows that binary content
  // passes through the bind and the read unchanged.
  c().Execute("UPDATE ORVAN_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 3", {P("L", Variant::FromBlob("BM\x01"))});
  // The package function stands in the WHERE clause without parentheses and in other letter case
  // than above. It must give 3, the session's company, for the one row to be found.
  db::ResultSet rs = c().Execute("SELECT LOGOTIPO FROM ORVAN_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ORVAN.PKG_ORVAN.GET_EMPRESA");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsBlob(), "BM\x01");
}

// The server's clock is a setting stored in the database; a session takes it when it applies the
// server settings, and SYSDATE and TRUNC(SYSDATE) follow it.
TEST_F(PackagesTest, ServerClockFollowsItsOffsetSetting) {
  // The date difference is in days, so times 24 gives hours. ROUND absorbs the seconds that pass
  // between reading AGORA and running this query.
  const std::string horas = "SELECT ROUND((SYSDATE - TO_DATE(:AGORA, 'DD/MM/YYYY HH24:MI:SS')) * 24) FROM DUAL";
  // Stores an offset in days and returns the clock's shift in hours before and after the settings
  // are applied.
  auto adiantamento = [&](double dias) {
    // The offset goes back to zero and is applied first, so that the reference time is unshifted.
    // Otherwise the offset of the previous call would still be in the session and would distort
    // the next pair.
    c().Execute("UPDATE ORVAN.CONFIG_SERVIDOR SET DESLOCAMENTO_RELOGIO = 0");
    hostdb::ApplyServerSettings(c());
    const std::string agora = One("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL").AsString();
    c().Execute("UPDATE ORVAN.CONFIG_SERVIDOR SET DESLOCAMENTO_RELOGIO = :D", {P("D", dias)});
    const int64_t antes = One(horas, {P("AGORA", agora)}).AsInteger();  // not applied yet
    hostdb::ApplyServerSettings(c());
    return std::make_pair(antes, One(horas, {P("AGORA", agora)}).AsInteger());
  };
  // A quarter of a day is 0.25 * 24 = 6 hours and -2 days are -48 hours. The first number of each
  // pair stays 0 because the changed row alone does not move the session's clock.
  EXPECT_EQ(adiantamento(0.25), std::make_pair(int64_t{0}, int64_t{6}));
  EXPECT_EQ(adiantamento(-2), std::make_pair(int64_t{0}, int64_t{-48}));
  EXPECT_EQ(adiantamento(0), std::make_pair(int64_t{0}, int64_t{0}));
}

// Two sessions on one database keep their own working company.
TEST(PackagesSessions, EachConnectionKeepsItsOwnCompany) {
  // Two connections must open the same database, hence a file. The process id in its name keeps
  // test runs going on at the same time apart.
  std::string path = (std::filesystem::temp_directory_path() / ("hostdb_sessions_" + std::to_string(::getpid()) + ".db")).string();
  std::filesystem::remove(path);
  {
    auto a = db::OpenSqlite(path);
    hostdb::RegisterPackages(*a);
    hostdb::CreateSchema(*a);
    // The second connection registers the packages again but does not create the schema: the
    // tables are already in the file, while the registered functions belong to a connection.
    auto b = db::OpenSqlite(path);
    hostdb::RegisterPackages(*b);
    // Both companies are set before either is read. A value shared through the database would make
    // the first session read 3 instead of 2.
    a->Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {P("empresa", 2)});
    b->Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {P("empresa", 3)});
    EXPECT_EQ(a->Execute("select ORVAN.PKG_ORVAN.Get_Empresa EMPRESA from dual").rows[0][0].AsInteger(), 2);
    EXPECT_EQ(b->Execute("select ORVAN.PKG_ORVAN.Get_Empresa EMPRESA from dual").rows[0][0].AsInteger(), 3);
  }
  // The inner block has ended, so both connections are released before their files go. Removing a
  // name that does not exist is no error, so the list may name files that were not created.
  for (const char* suffix : {"", "-wal", "-shm", "-seq", "-seq-wal", "-seq-shm"}) std::filesystem::remove(path + suffix);
}

// One user in one working company with the three answers expected: 1 means the action is denied, 0
// that it is allowed.
struct RightsCase {
  const char* name;
  const char* user;
  int company;
  int noInsert, noUpdate, noDelete;
};

class RightsTest : public PackagesTest, public ::testing::WithParamInterface<RightsCase> {};

// Rules: CONSULTA may do nothing anywhere; ESTOQUE may not delete, and in company 2 not update.
TEST_P(RightsTest, RightsOfTheUserInTheWorkingCompany) {
  const RightsCase& k = GetParam();
  c().Execute("INSERT INTO ORVAN.PERMISSAO_TELA (ID_PERMISSAO_TELA, USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE)"
              " VALUES (1, 'CONSULTA', 1, 1, 1)");
  // Columns left out matter here: without CODIGO_EMPRESA the rule holds in every company, and
  // without NO_INSERT and NO_UPDATE it denies deletion only.
  c().Execute("INSERT INTO ORVAN.PERMISSAO_TELA (ID_PERMISSAO_TELA, USUARIO, NO_DELETE) VALUES (2, 'ESTOQUE', 1)");
  c().Execute("INSERT INTO ORVAN.PERMISSAO_TELA (ID_PERMISSAO_TELA, USUARIO, CODIGO_EMPRESA, NO_UPDATE)"
              " VALUES (3, 'ESTOQUE', 2, 1)");
  c().SetUser(k.user);
  c().Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {P("empresa", k.company)});
  // NVL turns a missing answer into 0, so a user without rules reads as allowed whether the
  // function gives null or 0.
  db::ResultSet rs = c().Execute(
      "SELECT NVL(orvan.pkg_orvan.get_NO_INSERT,0) NO_INSERT, NVL(orvan.pkg_orvan.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(orvan.pkg_orvan.get_NO_DELETE,0) NO_DELETE from DUAL");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsInteger(), k.noInsert);
  EXPECT_EQ(rs.rows[0][1].AsInteger(), k.noUpdate);
  EXPECT_EQ(rs.rows[0][2].AsInteger(), k.noDelete);
}

// Rules add up. ESTOQUE in company 2 gets NO_DELETE from the general rule and NO_UPDATE from the
// company's own, giving 0, 1, 1; in company 1 just the general rule applies, giving 0, 0, 1. The
// lower case user must match the rule stored as CONSULTA.
const RightsCase kRights[] = {
    {"UserWithoutRulesMayDoAll", "ORVAN", 1, 0, 0, 0},
    {"ReadOnlyUser", "CONSULTA", 1, 1, 1, 1},
    {"UserNameMatchesIgnoringCase", "consulta", 2, 1, 1, 1},
    {"CompanyWideRuleAppliesEverywhere", "ESTOQUE", 1, 0, 0, 1},
    {"CompanyRuleAppliesInItsCompany", "ESTOQUE", 2, 0, 1, 1},
};
// The case name becomes part of the test name, so it must be unique within the suite and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RightsTest, ::testing::ValuesIn(kRights),
                         [](const ::testing::TestParamInfo<RightsCase>& i) { return std::string(i.param.name); });

TEST_F(PackagesTest, CompaniesTheUserMayWorkFor) {
  for (int e : {1, 2, 3}) AddCompany(e);
  // Once a user has rows here, they act as a list of what is permitted: company 2 is granted, 3 is
  // refused by its 0, and company 1, which has no row, is refused too.
  c().Execute("INSERT INTO ORVAN.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA, PERMITIDO) VALUES ('FILIAL', 2, 1)");
  c().Execute("INSERT INTO ORVAN.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA, PERMITIDO) VALUES ('FILIAL', 3, 0)");
  const std::string sql =
      "SELECT CODIGO_EMPRESA FROM ORVAN_FIS.EMPRESA WHERE ORVAN.PERMISSAO_EMPRESA(codigo_empresa) = 1 "
      "ORDER BY CODIGO_EMPRESA";
  // Joins the codes in query order into one string, so a single comparison checks both which
  // companies pass and their order.
  auto codes = [&]() {
    std::string s;
    for (const auto& r : c().Execute(sql).rows) s += r[0].AsString();
    return s;
  };
  // ORVAN has no rows in USUARIO_EMPRESA and so is not restricted: all three companies come back.
  c().SetUser("ORVAN");
  EXPECT_EQ(codes(), "123");
  c().SetUser("FILIAL");
  EXPECT_EQ(codes(), "2");
  // The user is still FILIAL, and a company that is not in its rows gives 0, not null.
  EXPECT_EQ(One("SELECT ORVAN.PERMISSAO_EMPRESA(9) FROM DUAL").AsInteger(), 0);
}

struct DigitsCase {
  const char* name;
  const char* function;
  Variant input;
  Variant expected;  // Null for no characters left
};

class DigitsTest : public PackagesTest, public ::testing::WithParamInterface<DigitsCase> {};

TEST_P(DigitsTest, KeepsDigitsOrTheOtherCharacters) {
  const DigitsCase& k = GetParam();
  // A function name cannot be a bound parameter, so it is joined into the statement; the input
  // itself is bound, null included.
  Variant got = One(std::string("SELECT ") + k.function + "(:V) R FROM DUAL", {P("V", k.input)});
  // Nullness is compared first, so an empty text does not pass for null. The text is compared only
  // where one is expected.
  EXPECT_EQ(got.IsNull(), k.expected.IsNull()) << got.AsString();
  if (!k.expected.IsNull()) {
    EXPECT_EQ(got.AsString(), k.expected.AsString());
  }
}

// SO_NUMERO keeps the digits and SO_CARACTER everything else: "FM999,999.999" loses its nines and
// leaves "FM,.". Spaces and accented letters count as other characters, so "Posição 12" keeps its
// trailing space. A result with no characters is null.
const DigitsCase kDigits[] = {
    {"CnpjToDigits", "ORVAN.SO_NUMERO", Variant("87.432.561/0001-48"), Variant("87432561000148")},
    {"NoDigits", "ORVAN.SO_NUMERO", Variant("ABC"), Variant::Null()},
    {"NullStaysNull", "ORVAN.SO_NUMERO", Variant::Null(), Variant::Null()},
    {"WeightMaskSeparators", "ORVAN.SO_CARACTER", Variant("FM999,999.999"), Variant("FM,.")},
    {"DecimalPointOnly", "ORVAN.SO_CARACTER", Variant("999999.999"), Variant(".")},
    {"DigitsOnlyGiveNull", "ORVAN.SO_CARACTER", Variant("0000000000"), Variant::Null()},
    {"DateMaskKept", "ORVAN.SO_CARACTER", Variant("DD/MM/YYYY"), Variant("DD/MM/YYYY")},
    {"AccentsKept", "ORVAN.SO_CARACTER", Variant("Posição 12"), Variant("Posição ")},
};
INSTANTIATE_TEST_SUITE_P(Cases, DigitsTest, ::testing::ValuesIn(kDigits),
                         [](const ::testing::TestParamInfo<DigitsCase>& i) { return std::string(i.param.name); });

TEST_F(PackagesTest, ErrorMessagesAreTranslatedByTheServer) {
  const std::string sql = "select orvan.pkg_erro.mensagem_erro(:1) mensagem from dual";
  std::string duplicate;
  AddCompany(1);
  try {
    AddCompany(1);
    ADD_FAILURE() << "duplicate key accepted";
  } catch (const Exception& e) {
    // The text of a real failed insert is kept, so the translation is tested on what the database
    // layer reports and not on a made-up message.
    duplicate = e.Message();
  }
  EXPECT_EQ(One(sql, {P("1", duplicate)}).AsString(), "Registro já cadastrado. Por favor, verifique!");
  // For an error raised with its own text, the ORA-20045 prefix and the following stack line are
  // dropped, leaving just the sentence meant for the user.
  EXPECT_EQ(One(sql, {P("1", "ORA-20045: Lote bloqueado para expedição.\nORA-06512: at line 3")}).AsString(),
            "Lote bloqueado para expedição.");
  // Text without a recognised error code comes back unchanged.
  EXPECT_EQ(One(sql, {P("1", "Falha de comunicação")}).AsString(), "Falha de comunicação");
}

TEST_F(PackagesTest, BillingDateIsTheCompanysOrToday) {
  AddCompany(1);
  c().Execute("INSERT INTO ORVAN_VEN.PARAMETROS (CODIGO_EMPRESA, DATA_FATURAMENTO) VALUES (1, TO_DATE('15/03/2026','DD/MM/YYYY'))");
  const std::string sql = "SELECT ORVAN_ven.pkg_nota_saida.data_faturamento(:E) Data_Faturamento   FROM dual ";
  EXPECT_EQ(One(sql, {P("E", 1)}).AsDateTime(), EncodeDate(2026, 3, 15));
  // Company 2 has no PARAMETROS row, so the function falls back to the current day without a time
  // part.
  EXPECT_EQ(One(sql, {P("E", 2)}).AsString(), One("SELECT TRUNC(SYSDATE) FROM DUAL").AsString());
}

TEST_F(PackagesTest, EquipmentDescription) {
  c().Execute("INSERT INTO ORVAN_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, MARCA, MODELO, NUMERO_PLACA)"
              " VALUES (10, 'Carreta Frigorífica', 'Scania', 'R 450', 'QHT7C43')");
  c().Execute("INSERT INTO ORVAN_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (11, 'Empilhadeira')");
  const std::string sql = "SELECT SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(:C),1,30) D FROM DUAL";
  // The full description goes on with the rest of the model, "R 450", but SUBSTR cuts it at 30
  // characters: 19 for the name, 3 for the dash and its spaces, 8 for "Scania R". The accented
  // letter must count as one character.
  EXPECT_EQ(One(sql, {P("C", 10)}).AsString(), "Carreta Frigorífica - Scania R");
  // Without brand and model the separator is left out as well; an unknown code, below, gives null.
  EXPECT_EQ(One(sql, {P("C", 11)}).AsString(), "Empilhadeira");
  EXPECT_TRUE(One(sql, {P("C", 99)}).IsNull());
}

// The error dialog's accounting branch: the session's inconsistencies are written, listed and
// then cleared with the clean-up block.
TEST_F(PackagesTest, AccountingInconsistenciesAreWrittenListedAndCleared) {
  c().Execute("BEGIN ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, 'NFE', '100231', 'NF 100231/1',"
              " 'Conta contábil do cliente não cadastrada'); END;");
  c().Execute("BEGIN ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, 'NFE', '100232', 'NF 100232/1',"
              " 'Centro de custo inativo'); END;");
  c().Execute("BEGIN  ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  db::ResultSet rs = c().Execute(
      "select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n  from orvan_fis.inconsistencia_contabilizacao i\n"
      "order by i.data,\n         i.especie");
  ASSERT_EQ(rs.rows.size(), 2u);
  // Two stores are emptied: the call clears what the session has gathered, the DELETE clears the
  // table.
  c().Execute("BEGIN  ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
  EXPECT_EQ(One("SELECT COUNT(*) FROM ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInteger(), 0);
  // Writing again shows that the session's list is empty too. Had just the table been cleared,
  // this call could bring the two entries back.
  c().Execute("BEGIN  ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  EXPECT_EQ(One("SELECT COUNT(*) FROM ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInteger(), 0);
}

// The block sets the plant's NLS on the session: a text weight "20,5" then reads as a number.
TEST_F(PackagesTest, NlsSettingsBlockSetsThePlantsNls) {
  // The session starts with the separators swapped and another date format, so the values checked
  // below can only come from the block.
  db::NlsSettings outra;
  outra.dateFormat = "MM/DD/YYYY";
  outra.decimal = '.';
  outra.group = ',';
  c().SetNls(outra);
  const std::string insere = "INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :P)";
  // With the comma as group separator, "20,5" is not a valid number and the insert is refused. The
  // same statement and value are accepted after the block has run.
  EXPECT_THROW(c().Execute(insere, {P("P", "20,5")}), EDatabaseError);
  EXPECT_NO_THROW(c().Execute("BEGIN ORVAN.SET_NLS_PARAMETERS; END;"));
  EXPECT_EQ(c().Nls().dateFormat, "DD/MM/YYYY");
  EXPECT_EQ(c().Nls().decimal, ',');
  EXPECT_EQ(c().Nls().group, '.');
  c().Execute(insere, {P("P", "20,5")});
  EXPECT_DOUBLE_EQ(One("SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 1").AsFloat(), 20.5);
}

// Undoing a close: the box's consumption is reversed, then the box goes, as the undo runs it.
TEST_F(PackagesTest, ReversingABoxRemovesItsEntryLotsOnly) {
  // Order 1's boxes, each with its entry lot, the lots shipped in sales order 70's lot 7.
  AddCompany(1);
  // The rows form a chain that the lots hang from: order 70, its item 71, and that item's lot 7.
  c().StartTransaction();
  c().Execute("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA) VALUES (1, 1)");
  c().Execute("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (50, 'P50', 'P')");
  c().Execute("INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (70, 700, 1)");
  c().Execute("INSERT INTO ORVAN_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
              "VALUES (71, 70, 50)");
  c().Execute("INSERT INTO ORVAN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (7, 71)");
  for (int box : {10, 11}) {
    // The lot is inserted before the box row it refers to, so the reference must be accepted while
    // the box is still absent; both are in place by the commit. Lot ids are ten times the box, 100
    // and 110.
    c().Execute("INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_PEDIDO_LOTE)"
                " VALUES (:L, :I, 7)", {P("L", box * 10), P("I", box)});
    c().Execute("INSERT INTO ORVAN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, NUMERO_CAIXA)"
                " VALUES (:I, 1, :C)", {P("I", box), P("C", "CX" + std::to_string(box))});
  }
  c().Commit();
  c().StartTransaction();
  // The reversal finds the lot through the box id, so it runs while the box still exists. The
  // delete follows in the same transaction, so both take effect together at the commit.
  c().Execute("BEGIN ORVAN_PCP.PKG_LOTE_ENTRADA.ESTORNA_CONSUMO_OORDEM_CARGMTO(:ID_ITEM_RECEPCAO_PRODUTO); END;",
              {P("ID_ITEM_RECEPCAO_PRODUTO", 10.0)});
  c().Execute("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:EMPRESA); DELETE ORVAN_VEN.ITEM_RECEPCAO_PRODUTO"
              " WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO; END;",
              {P("EMPRESA", 1.0), P("ID_ITEM_RECEPCAO_PRODUTO", 10.0)});
  c().Commit();
  db::ResultSet lots = c().Execute("SELECT ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE FROM ORVAN_PCP.LOTE_ENTRADA");
  // Just box 11's lot, 110, is left, and it still points to order lot 7: reversing one box leaves
  // its neighbour in the same shipment alone.
  ASSERT_EQ(lots.rows.size(), 1u);
  EXPECT_EQ(lots.rows[0][0].AsInteger(), 110);
  EXPECT_EQ(lots.rows[0][1].AsInteger(), 7);
  EXPECT_EQ(One("SELECT COUNT(*) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO").AsInteger(), 1);
}

TEST_F(PackagesTest, CopyingALayoutCopiesItsFieldsInOrder) {
  c().Execute("INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO,"
              " FORMATO, ATIVO, USO_INTERNO) VALUES (5, 'Fornecedor A', 0, 1, 'P', 1, 0)");
  int id = 1;
  for (const char* campo : {"PESO", "NUMERO_CAIXA", "DATA_PRODUCAO"}) {
    // ORDEM is 4 - id, so the fields are inserted in reverse: PESO gets 3, NUMERO_CAIXA 2 and
    // DATA_PRODUCAO 1. A copy that numbered the fields by insertion instead of keeping ORDEM would
    // fail the check below.
    c().Execute("INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO,"
                " FORMATO, ORDEM) VALUES (:I, 5, :C, 'X', :O)", {P("I", id), P("C", campo), P("O", 4 - id)});
    ++id;
  }
  const std::string block =
      "BEGIN ORVAN_VEN.pkg_layout_arquivo_exp_rec.copiarlayoutarquivo(:p_id_layout_arquivo_exp_rec, "
      ":p_descricao_layout_destino, :p_formato); END;";
  c().Execute(block, {P("p_id_layout_arquivo_exp_rec", 5), P("p_descricao_layout_destino", "Fornecedor B"),
                      P("p_formato", "J")});
  db::ResultSet layout = c().Execute(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC, FORMATO, RECEPCAO, USO_INTERNO FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC"
      " WHERE DESCRICAO = 'Fornecedor B'");
  ASSERT_EQ(layout.rows.size(), 1u);
  // The copy has an id of its own and takes its format from the parameter, "J" where the source
  // has 'P', while RECEPCAO is carried over from the source.
  EXPECT_NE(layout.rows[0][0].AsInteger(), 5);
  EXPECT_EQ(layout.rows[0][1].AsString(), "J");
  EXPECT_EQ(layout.rows[0][2].AsInteger(), 1);
  // The fields are looked up by the new layout's id, so the source's three fields are not counted.
  db::ResultSet fields = c().Execute(
      "SELECT CAMPO, ORDEM FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID ORDER BY ORDEM",
      {P("ID", layout.rows[0][0])});
  ASSERT_EQ(fields.rows.size(), 3u);
  EXPECT_EQ(fields.rows[0][0].AsString(), "DATA_PRODUCAO");
  EXPECT_EQ(fields.rows[2][0].AsString(), "PESO");

  // A missing source must raise an error that names the id. The exception is caught by hand
  // because its text is checked, and find allows for other text around the sentence.
  try {
    c().Execute(block, {P("p_id_layout_arquivo_exp_rec", 77), P("p_descricao_layout_destino", "X"), P("p_formato", "")});
    ADD_FAILURE() << "copy of a missing layout accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Layout Origem 77 não existe!"), std::string::npos) << e.Message();
  }
}

}  // namespace
