// One table of the host's Oracle texts run through db::Connection on both engines: the embedded
// SQLite one and PostgreSQL (when the tests have a server). Each gives Oracle's rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/driver.h"
#include "platform/db/postgres/connection.h"
#include "platform/db/postgres/pg_server.h"

namespace {

using Params = std::map<std::string, Variant>;
using Rows = std::vector<std::string>;  // each row as "v1|v2|...", NULL as "NULL"

std::string Render(const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      return "NULL";
    case Variant::Type::Integer:
    case Variant::Type::Int64:
      return std::to_string(v.AsInteger());
    case Variant::Type::Double: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", v.AsFloat());
      return buf;
    }
    case Variant::Type::DateTime:
      return DateTimeToIso(v.AsDateTime());
    case Variant::Type::Boolean:
      return v.AsBoolean() ? "1" : "0";
    default:
      return v.AsBlob();
  }
}

const TDateTime kNow = EncodeDate(2026, 12, 17) + EncodeTime(10, 20, 30, 0);

// Host routines of the test: the company is 7, the insert right is unset (NULL), a vehicle's
// description, and a procedure that counts its calls in a table.
const char* const kPgRoutines = R"SQL(
CREATE FUNCTION orvan.pkg_orvan__get_empresa() RETURNS numeric LANGUAGE sql AS $$ SELECT 7::numeric $$;
CREATE FUNCTION orvan.pkg_orvan__get_no_insert() RETURNS numeric LANGUAGE sql AS $$ SELECT NULL::numeric $$;
CREATE FUNCTION orvan_fro.descricao_equipamento(codigo numeric) RETURNS text LANGUAGE sql AS
$$ SELECT 'Caminhão ' || codigo $$;
CREATE FUNCTION orvan.pkg_orvan__set_empresa(empresa numeric DEFAULT NULL) RETURNS void LANGUAGE sql AS
$$ INSERT INTO orvan.chamadas VALUES ('SET_EMPRESA(' || COALESCE(empresa::text, '') || ')') $$;
)SQL";

struct Engine {
  std::string name;
  std::unique_ptr<pgtest::Database> server;
  std::shared_ptr<db::Connection> conn;
};

class DialectOnBothEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::Pin(kNow);
    auto lite = std::make_unique<Engine>();
    lite->name = "sqlite";
    lite->conn = db::OpenSqlite(":memory:");
    lite->conn->Execute("CREATE TABLE ORVAN.CHAMADAS (TEXTO VARCHAR2(100))");
    db::Connection* c = lite->conn.get();
    c->RegisterRoutine("ORVAN.PKG_ORVAN.GET_EMPRESA", [](const std::vector<Variant>&) { return Variant(7); });
    c->RegisterRoutine("ORVAN.PKG_ORVAN.GET_NO_INSERT", [](const std::vector<Variant>&) { return Variant::Null(); });
    c->RegisterRoutine("ORVAN_FRO.DESCRICAO_EQUIPAMENTO", [](const std::vector<Variant>& a) {
      return Variant("Caminhão " + std::to_string(a.at(0).AsInteger()));
    });
    c->RegisterRoutine("ORVAN.PKG_ORVAN.SET_EMPRESA", [c](const std::vector<Variant>& a) {
      c->Execute("INSERT INTO ORVAN.CHAMADAS VALUES (:T)",
                 {{"T", Variant("SET_EMPRESA(" + (a.empty() ? std::string() : std::to_string(a[0].AsInteger())) + ")")}});
      return Variant::Null();
    });
    engines.push_back(std::move(lite));
    if (!pgtest::ServerUri().empty()) {
      auto pg = std::make_unique<Engine>();
      pg->name = "postgresql";
      pg->server = std::make_unique<pgtest::Database>("dialect");
      pg->conn = db::postgres::Open(pg->server->Uri());
      pg->conn->Execute("CREATE TABLE ORVAN.CHAMADAS (TEXTO VARCHAR2(100))");
      db::postgres::ExecuteNative(*pg->conn, kPgRoutines);
      // The server's clock, pinned as the process's is.
      db::postgres::ExecuteNative(*pg->conn, "SET oracle_compat.sysdate = '" + DateTimeToIso(kNow) + "'");
      engines.push_back(std::move(pg));
    }
    for (auto& e : engines) Fixture(*e->conn);
  }
  void TearDown() override {
    for (auto& e : engines) e->conn.reset();
    Clock::Unpin();
  }

  static void Fixture(db::Connection& c) {
    const char* ddl[] = {
        "CREATE TABLE ORVAN_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) NOT NULL, RAZAO_SOCIAL VARCHAR2(60 BYTE),\n"
        "  CIDADE VARCHAR2(40), UF CHAR(2), SIF NUMBER(6), DATA_CADASTRO DATE DEFAULT SYSDATE, OBS LONG,\n"
        "  CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA))",
        "CREATE TABLE ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO NUMBER(10) PRIMARY KEY, CODIGO_PRODUTO VARCHAR2(20),\n"
        "  DESCRICAO VARCHAR2(60), PESO NUMBER(12,3), USUARIO VARCHAR2(30) DEFAULT USER, ATIVO NUMBER(1) DEFAULT 1)",
        "CREATE TABLE ORVAN_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO NUMBER(10) REFERENCES ORVAN_VEN.PRODUTO"
        " (SEQUENCIAL_PRODUTO) ON DELETE CASCADE, PERCENTUAL NUMBER(5,2), DESCRICAO VARCHAR2(60), CONSTRAINT UK_COMP UNIQUE"
        " (SEQUENCIAL_PRODUTO))",
        "CREATE INDEX ORVAN_VEN.IX_COMPOSICAO ON ORVAN_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, PERCENTUAL)",
        "CREATE SEQUENCE ORVAN_VEN.SQ_PRODUTO START WITH 100 INCREMENT BY 1 MAXVALUE 9999999999999999999999999999 NOCACHE",
        "CREATE SEQUENCE ORVAN.SQ_DESCE INCREMENT BY -2 MINVALUE -9999999999999999999999999999 MAXVALUE 0 CACHE 20 NOCYCLE",
        "CREATE TABLE ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA NUMBER PRIMARY KEY, CODIGO_EMPRESA NUMBER,"
        " CODIGO_SIF VARCHAR2(10), TIPO_DOCUMENTO CHAR(1), NUMERO_DOCUMENTO NUMBER)",
        "CREATE VIEW ORVAN_VEN.V_PRODUTO AS SELECT P.DESCRICAO, NVL(P.PESO, 0) PESO FROM ORVAN_VEN.PRODUTO P "
        "WHERE NVL(P.ATIVO, 1) = 1",
        "INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF, DATA_CADASTRO) VALUES "
        "(1, 'Frigorífico Alfa', 'Chapecó', 'SC', 1234, TO_DATE('31/01/2026 14:30:15', 'DD/MM/YYYY HH24:MI:SS'))",
        "INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, SIF) VALUES (2, 'Beta Carnes', 'Lages', 77)",
        "INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO) VALUES "
        "(10, 'P10', 'Picanha', 2.675)",
        "INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO, ATIVO) VALUES "
        "(20, 'P20', 'Alcatra', NULL, 0)",
        "INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO) VALUES "
        "(30, 'P30', 'Maminha', 1.5)",
        "INSERT INTO ORVAN_VEN.COMPOSICAO VALUES (10, 50, 'Picanha fatiada')",
        "INSERT INTO ORVAN_VEN.COMPOSICAO VALUES (30, 5, 'Maminha em cubos')",
        "INSERT INTO ORVAN_PCP.LOTE_ENTRADA VALUES (1, 1, '1234', NULL, NULL)",
        "INSERT INTO ORVAN_PCP.LOTE_ENTRADA VALUES (2, 1, '9999', NULL, NULL)",
        "INSERT INTO ORVAN_PCP.LOTE_ENTRADA VALUES (3, 2, '77', NULL, NULL)",
        "INSERT INTO ORVAN_PCP.LOTE_ENTRADA VALUES (4, 1, '1234', 'X', 5)",
    };
    for (const char* d : ddl) c.Execute(d);
    c.SetUser("ORVAN");
  }

  static Rows Run(db::Connection& c, const std::string& sql, const Params& params = {}) {
    std::vector<db::BoundParam> bound;
    for (const auto& [k, v] : params) bound.push_back({k, v});
    db::ResultSet rs = c.Execute(sql, bound);
    Rows rows;
    for (const auto& r : rs.rows) {
      std::string line;
      for (size_t i = 0; i < r.size(); ++i) line += (i ? "|" : "") + Render(r[i]);
      rows.push_back(line);
    }
    return rows;
  }

  std::vector<std::unique_ptr<Engine>> engines;
};

struct Case {
  const char* what;
  const char* sql;
  Params params;
  Rows rows;
};

// Texts as the system writes them, and the rows Oracle gives for the fixture.
const Case kQueries[] = {
    {"user, quoted alias, dual", "select user \"USER\" from dual", {}, {"ORVAN"}},
    {"sysdate", "SELECT SYSDATE \"Data\" FROM DUAL", {}, {"2026-12-17 10:20:30"}},
    {"default sysdate and user",
     "SELECT DATA_CADASTRO FROM ORVAN_FIS.EMPRESA ORDER BY CODIGO_EMPRESA", {},
     {"2026-01-31 14:30:15", "2026-12-17 10:20:30"}},
    {"empty string is null", "SELECT NVL('', 'x'), LENGTH(''), NVL2(NULL, 1, 2), NVL(:P, 'vazio') FROM DUAL",
     {{"P", ""}}, {"x|NULL|2|vazio"}},
    {"decode matches null with null, nests, defaults, answers in its first result's type",
     "SELECT DECODE(NULL, NULL, 'nulo', 'outro'), DECODE(2, 1, 'um', 2, 'dois'), DECODE(3, 1, 'um'),\n"
     "       DECODE(1, 1, DECODE('a', 'b', 'x', 'y')), DECODE('1', 1, 'texto igual'),\n"
     "       DECODE(2, 1, 'A', 10) || '|', DECODE(2, 1, 0, '7') + 1\n"
     "  FROM DUAL",
     {}, {"nulo|dois|NULL|y|texto igual|10||8"}},
    {"concatenation skips nulls",
     "SELECT CIDADE||' - '||UF, NULL||NULL, 'N'||1.5||2, SIF||'' FROM ORVAN_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2", {},
     {"Lages - |NULL|N1.52|77"}},
    {"arithmetic: decimal division, precedence",
     "SELECT 7/2, 6/3, NVL(MAX(SEQUENCIAL_PRODUTO),0)+1, 2 + 3 * 4, (2 + 3) * 4, -5 + 2, 10 - 2 - 3 FROM ORVAN_VEN.PRODUTO",
     {}, {"3.5|2|31|14|20|-3|5"}},
    {"date arithmetic and date functions",
     "SELECT TO_CHAR(DATA_CADASTRO, 'DD/MM/YYYY'), TO_CHAR(DATA_CADASTRO + 1, 'DD/MM/YYYY HH24:MI:SS'),\n"
     "       TRUNC(DATA_CADASTRO), TRUNC(DATA_CADASTRO - TO_DATE('01/01/2026', 'DD/MM/YYYY')),\n"
     "       ADD_MONTHS(DATA_CADASTRO, 1), LAST_DAY(TO_DATE('10022024', 'DDMMYYYY')), TRUNC(DATA_CADASTRO, 'MM'),\n"
     "       TO_DATE('02/01/2026', 'DD/MM/YYYY') - TO_DATE('01/01/2026', 'DD/MM/YYYY')\n"
     "  FROM ORVAN_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1",
     {},
     {"31/01/2026|01/02/2026 14:30:15|2026-01-31 00:00:00|30|2026-02-28 14:30:15|2024-02-29 00:00:00|"
      "2026-01-01 00:00:00|1"}},
    {"numbers searched as texts", "SELECT CODIGO_EMPRESA FROM ORVAN_FIS.EMPRESA WHERE UPPER(SIF) LIKE '12%' OR SIF LIKE :P",
     {{"P", "7%"}}, {"1", "2"}},
    {"to_char masks",
     "SELECT TO_CHAR(1234.5, '999G999D99'), TO_CHAR(1234.5, 'FM999G999D99'), TO_CHAR(-0.5, '990D00'),\n"
     "       TO_CHAR(5, '000'), TO_CHAR(123456, '999'), TO_CHAR(E.SIF), TO_CHAR(0.5), TO_CHAR(1234.567, '9999.99'),\n"
     "       TO_CHAR(CODIGO_EMPRESA, 'FM09'), TO_CHAR(CODIGO_EMPRESA, '09')\n"
     "  FROM ORVAN_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = 1",
     {}, {"   1.234,50|1.234,5|  -0,50| 005|####|1234|.5| 1234.57|01| 01"}},
    {"to_date masks",
     "SELECT TO_CHAR(TO_DATE('05/03/2026 07:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'HH24:MI'),\n"
     "       TO_CHAR(TO_DATE('05/03/26', 'dd/mm/rrrr'), 'DDMMYYYY'), TO_CHAR(TO_DATE('05/03/2026', 'DD/MM/YYYY'), 'FMDD/MM/YYYY'),\n"
     "       TO_DATE(:VALOR, :MASCARA), TO_CHAR(TO_DATE('2026', 'YYYY'), 'YYYY-MM'), TO_DATE(NULL, 'DD/MM/YYYY'),\n"
     "       TO_DATE('17/12/2026', 'DD/MM/YYYY HH24:MI:SS'), TO_DATE('1.2.2026 7:05', 'DD/MM/YYYY HH24:MI')\n"
     "  FROM DUAL",
     {{"VALOR", "17122026"}, {"MASCARA", "DDMMYYYY"}},
     {"07:08|05032026|5/3/2026|2026-12-17 00:00:00|2026-12|NULL|2026-12-17 00:00:00|2026-02-01 07:05:00"}},
    {"scale factor of a mask (cast reads the session's decimal comma)",
     " SELECT CAST((substr(REPLACE(:FORMATO,'9','0'),1,length(REPLACE(:FORMATO,'9','0'))-1)||1) AS NUMBER) FROM DUAL ",
     {{"FORMATO", "99999,999"}}, {"0.001"}},
    {"string functions count characters",
     "SELECT SUBSTR('Chapecó', -3), SUBSTR('abc', 0, 2), SUBSTR('abc', 5), INSTR('a,b,c', ',', 1, 2),\n"
     "       INSTR('a,b,c', ',', -1), INSTR('abc', 'z'), LPAD('7', 3, '0'), RPAD('ação', 6, '.'), LPAD('abcdef', 3),\n"
     "       UPPER('ação'), LOWER('ÇÃO'), REPLACE('a-b-c', '-'), TRIM('  x  '), TRIM(LEADING '0' FROM '007'),\n"
     "       LTRIM('xxa', 'x'), TRIM('   '), LENGTH('ação'), rpad(' ',2)||'|'\n"
     "  FROM DUAL",
     {}, {"ecó|ab|NULL|4|4|0|007|ação..|abc|AÇÃO|ção|abc|x|7|a|NULL|4|  |"}},
    {"numeric functions",
     "SELECT ROUND(2.675, 2), ROUND(-2.5), ROUND(1.005, 2), TRUNC(-2.7), TRUNC(2.6789, 2), MOD(-7, 3), MOD(5, 0),\n"
     "       GREATEST(3, 10, 2), LEAST('b', 'a'), ABS(-3), TO_NUMBER('1,5'), TO_NUMBER('1.234,56', '9G999D99'),\n"
     "       ROUND(7 / 2 + 0.499)\n"
     "  FROM DUAL",
     {}, {"2.68|-3|1.01|-2|2.67|-1|5|10|a|3|1.5|1234.56|4"}},
    {"table without alias keeps its name; routines with and without parentheses",
     "SELECT EMPRESA.RAZAO_SOCIAL, ORVAN.PKG_ORVAN.Get_Empresa EMPRESA, NVL(orvan.pkg_orvan.get_NO_INSERT,0) NO_INSERT,\n"
     "       SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(EMPRESA.SIF),1,100)||' PLACA: '||'ABC1234' MEIO\n"
     "  FROM ORVAN_FIS.EMPRESA WHERE EMPRESA.CODIGO_EMPRESA = :empresa",
     {{"EMPRESA", 1}}, {"Frigorífico Alfa|7|0|Caminhão 1234 PLACA: ABC1234"}},
    {"outer join with (+), constant condition on the outer table",
     "SELECT P.DESCRICAO, C.DESCRICAO\n"
     "  FROM ORVAN_VEN.PRODUTO P,\n"
     "       ORVAN_VEN.COMPOSICAO C\n"
     " WHERE P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)\n"
     "   AND C.PERCENTUAL(+) > 10\n"
     " ORDER BY P.SEQUENCIAL_PRODUTO",
     {}, {"Picanha|Picanha fatiada", "Alcatra|NULL", "Maminha|NULL"}},
    {"outer join between inner tables, BETWEEN kept whole",
     "SELECT E.CODIGO_EMPRESA, L.ID_LOTE_ENTRADA FROM ORVAN_PCP.LOTE_ENTRADA L, ORVAN_FIS.EMPRESA E\n"
     " WHERE L.CODIGO_SIF(+) = TO_CHAR(E.SIF) AND L.CODIGO_EMPRESA(+) = E.CODIGO_EMPRESA\n"
     "   AND E.CODIGO_EMPRESA BETWEEN 1 AND 2 AND NVL(L.TIPO_DOCUMENTO(+), 'N') = 'N' ORDER BY 1, 2",
     {}, {"1|1", "2|3"}},
    {"chained (+) joins listed out of order",
     "SELECT P.CODIGO_PRODUTO, C.PERCENTUAL, L.ID_LOTE_ENTRADA\n"
     "  FROM ORVAN_PCP.LOTE_ENTRADA L, ORVAN_VEN.PRODUTO P, ORVAN_VEN.COMPOSICAO C\n"
     " WHERE L.NUMERO_DOCUMENTO(+) = C.PERCENTUAL AND C.SEQUENCIAL_PRODUTO(+) = P.SEQUENCIAL_PRODUTO\n"
     " ORDER BY 1",
     {}, {"P10|50|NULL", "P20|NULL|NULL", "P30|5|4"}},
    {"Oracle's LIKE and '' are case-sensitive and NULL",
     "SELECT COUNT(*), SUM(DECODE(NVL('', 'n'), 'n', 1, 0)) FROM ORVAN_VEN.PRODUTO\n"
     " WHERE DESCRICAO LIKE 'P%' OR DESCRICAO LIKE 'm%' OR DESCRICAO = '' OR CODIGO_PRODUTO LIKE :C",
     {{"C", "%3_"}}, {"2|2"}},
    {"NULL sorts above every value", "SELECT DESCRICAO FROM ORVAN_VEN.PRODUTO ORDER BY PESO, 1", {},
     {"Maminha", "Picanha", "Alcatra"}},
    {"NULL sorts above every value, descending; explicit NULLS kept",
     "SELECT DESCRICAO, ROW_NUMBER() OVER (ORDER BY PESO) FROM ORVAN_VEN.PRODUTO ORDER BY PESO DESC, DESCRICAO NULLS FIRST",
     {}, {"Alcatra|3", "Picanha|2", "Maminha|1"}},
    {"analytic functions over a grouped query",
     "SELECT CODIGO_PRODUTO, COUNT(*) OVER() QUANTIDADE_TOTAL, MIN(MIN(SEQUENCIAL_PRODUTO)) OVER() INI,\n"
     "       SUM(DECODE(SUM(PESO),NULL,0,SUM(PESO))) OVER() PESO_TOTAL,\n"
     "       SUM(NVL(MAX(PESO), 0)) OVER (PARTITION BY DECODE(CODIGO_PRODUTO, 'P20', 1, 2)) PARTE\n"
     "  FROM ORVAN_VEN.PRODUTO GROUP BY CODIGO_PRODUTO ORDER BY 1",
     {}, {"P10|3|10|4.175|4.175", "P20|3|10|4.175|0", "P30|3|10|4.175|4.175"}},
    {"MINUS, view",
     "SELECT DESCRICAO FROM ORVAN_VEN.V_PRODUTO MINUS SELECT DESCRICAO FROM ORVAN_VEN.PRODUTO WHERE PESO > 2 ORDER BY 1", {},
     {"Maminha"}},
    {"FOR UPDATE", "SELECT DESCRICAO FROM ORVAN_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 30 FOR UPDATE NOWAIT", {},
     {"Maminha"}},
    {"sequence values", "SELECT ORVAN_VEN.SQ_PRODUTO.NEXTVAL SEQUENCIAL FROM DUAL", {}, {"100"}},
    {"key list and ROWID as a value",
     "SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO P WHERE P.ROWID = (SELECT MIN(ROWID) FROM ORVAN_VEN.PRODUTO)\n"
     "   AND SEQUENCIAL_PRODUTO NOT IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 99)",
     {}, {"1"}},
    {"parameters in any case are one; '::' in a comment is no parameter",
     "SELECT /* Clausula WHERE :: marcador */ DESCRICAO FROM ORVAN_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :Seq OR "
     "SEQUENCIAL_PRODUTO = :SEQ + 20 -- fim :: \n ORDER BY 1",
     {{"SEQ", 10}}, {"Maminha", "Picanha"}},
    {"the search dialog's wrapped statement",
     "SELECT CODIGO_PRODUTO, DESCRICAO FROM (\nSELECT ROWID, CODIGO_PRODUTO, DESCRICAO FROM ORVAN_VEN.PRODUTO\n)\n"
     "/* Clausula WHERE */\nWHERE Upper(\"DESCRICAO\") LIKE :P\n/* Clausula ORDER BY */\nORDER BY \"CODIGO_PRODUTO\" DESC",
     {{"P", "%NH%"}}, {"P30|Maminha", "P10|Picanha"}},
    {"the filter's conditions on a list statement",
     "SELECT P.DESCRICAO, P.CODIGO_PRODUTO FROM ORVAN_VEN.PRODUTO P\n/* Clausula WHERE */\nWHERE \n"
     "  \"DESCRICAO\" IN (:V1, :V2)\nOR  \"PESO\" BETWEEN :A AND :B\nAND  \"CODIGO_PRODUTO\" IS NULL\n"
     "/* Clausula ORDER BY */\nORDER BY 2",
     {{"V1", "Alcatra"}, {"V2", "Maminha"}, {"A", 2}, {"B", 3}}, {"Alcatra|P20", "Maminha|P30"}},
    {"texts bound to numbers and dates read with the session's NLS",
     "SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO P, ORVAN_FIS.EMPRESA E WHERE P.PESO = :PESO AND P.SEQUENCIAL_PRODUTO = :SEQ\n"
     "   AND E.DATA_CADASTRO > :DATA AND E.DATA_CADASTRO < '31/01/2026 15:00' AND E.CODIGO_EMPRESA = 1",
     {{"PESO", "2,675"}, {"SEQ", "10"}, {"DATA", "30/01/2026"}}, {"1"}},
    {"CASE and arithmetic inside it",
     "SELECT CASE WHEN PESO IS NULL THEN 'sem' ELSE 'P'||ROUND(PESO * 2, 1) END FROM ORVAN_VEN.PRODUTO ORDER BY 1", {},
     {"P3", "P5.4", "sem"}},
};

TEST_F(DialectOnBothEngines, QueriesGiveOraclesRows) {
  for (auto& e : engines) {
    for (const Case& c : kQueries) {
      SCOPED_TRACE(e->name + ": " + c.what);
      try {
        EXPECT_EQ(Run(*e->conn, c.sql, c.params), c.rows);
      } catch (const Exception& ex) {
        ADD_FAILURE() << ex.Message();
      }
    }
  }
}

// A select-list expression without an alias is named by its text, so two of one query differ.
TEST_F(DialectOnBothEngines, UnnamedExpressionsAreNamedByTheirText) {
  for (auto& e : engines) {
    SCOPED_TRACE(e->name);
    db::ResultSet rs = e->conn->Execute(
        "SELECT SUM(P.PESO), SUM(P.SEQUENCIAL_PRODUTO), COUNT(*) N, P.DESCRICAO, MAX(P.DESCRICAO) AS M\n"
        "  FROM ORVAN_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = 10 GROUP BY P.DESCRICAO");
    std::vector<std::string> names;
    for (const auto& c : rs.columns) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SUM(P.PESO)", "SUM(P.SEQUENCIAL_PRODUTO)", "N", "DESCRICAO", "M"}));
    EXPECT_EQ(Run(*e->conn, "SELECT * FROM (SELECT 1, 'x' || 1 FROM DUAL)"), Rows{"1|x1"});
  }
}

TEST_F(DialectOnBothEngines, DmlSequencesAndBlocks) {
  for (auto& e : engines) {
    SCOPED_TRACE(e->name);
    db::Connection& c = *e->conn;
    EXPECT_EQ(Run(c, "SELECT orvan_ven.sq_produto.nextval FROM dual"), Rows{"100"});
    EXPECT_EQ(Run(c, "SELECT ORVAN.SQ_DESCE.NEXTVAL FROM DUAL"), Rows{"0"});
    EXPECT_EQ(Run(c, "SELECT ORVAN.SQ_DESCE.NEXTVAL FROM DUAL"), Rows{"-2"});
    Run(c, "INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
           "(ORVAN_VEN.SQ_PRODUTO.NEXTVAL, :COD, :DESCR)",
        {{"COD", "P40"}, {"DESCR", ""}});
    EXPECT_EQ(Run(c, "SELECT SEQUENCIAL_PRODUTO, DESCRICAO, USUARIO, ATIVO FROM ORVAN_VEN.PRODUTO WHERE CODIGO_PRODUTO = 'P40'"),
              Rows{"101|NULL|ORVAN|1"});
    Run(c, "UPDATE ORVAN_VEN.PRODUTO SET PESO = PESO * 2 WHERE PRODUTO.SEQUENCIAL_PRODUTO = :1", {{"1", 30}});
    Run(c, "UPDATE ORVAN_VEN.PRODUTO P SET P.PESO = NVL(P.PESO, 0) + 1 WHERE P.SEQUENCIAL_PRODUTO = 20");
    Run(c, "DELETE ORVAN_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQ", {{"SEQ", 10}});  // its composition goes too
    Run(c, "DELETE FROM ORVAN_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = 30;");
    EXPECT_EQ(Run(c, "SELECT SEQUENCIAL_PRODUTO, PESO FROM ORVAN_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO IN (20, 30) ORDER BY 1"),
              (Rows{"20|1", "30|3"}));
    EXPECT_EQ(Run(c, "SELECT COUNT(*) FROM ORVAN_VEN.COMPOSICAO"), Rows{"0"});

    // The lot marking of the certificate editions, as they send it.
    c.Execute("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)");
    c.Execute("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 2)");
    Run(c,
        "BEGIN\n"
        "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n"
        "              FROM ORVAN_FIS.EMPRESA E,\n"
        "                   ORVAN_PCP.LOTE_ENTRADA LE\n"
        "             WHERE E.CODIGO_EMPRESA = LE.CODIGO_EMPRESA\n"
        "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n"
        "               AND E.CODIGO_EMPRESA IN (select numero from orvan.clausula_in where chave = 0))\n"
        " LOOP\n"
        "   UPDATE ORVAN_PCP.LOTE_ENTRADA\n"
        "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n"
        "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
        "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n"
        " END LOOP;\n"
        "END;",
        {{"TIPO_DOCUMENTO", "G"}, {"NUMERO_DOCUMENTO", 4711}});
    EXPECT_EQ(Run(c, "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA ORDER BY 1"),
              (Rows{"1|G|4711", "2|NULL|NULL", "3|G|4711", "4|G|4711"}));
    Run(c, "BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {{"empresa", 3}});
    Run(c, "BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA; END;");
    EXPECT_EQ(Run(c, "SELECT TEXTO FROM ORVAN.CHAMADAS ORDER BY 1"), (Rows{"SET_EMPRESA()", "SET_EMPRESA(3)"}));

    // A failed block undoes its work; a handler keeps what ran before the failure.
    EXPECT_THROW(Run(c, "BEGIN\n"
                        "  UPDATE ORVAN_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = 'C';\n"
                        "  INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA) VALUES (1);\n"
                        "END;"),
                 EDatabaseError);
    EXPECT_EQ(Run(c, "SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'C'"), Rows{"0"});
    Run(c, "DECLARE\n"
           "  v_total NUMBER := 0;\n"
           "  v_peso NUMBER;\n"
           "BEGIN\n"
           "  FOR p IN (SELECT SEQUENCIAL_PRODUTO, PESO FROM ORVAN_VEN.PRODUTO ORDER BY 1) LOOP\n"
           "    IF p.PESO IS NULL THEN\n"
           "      NULL;\n"
           "    ELSIF p.PESO > 2 THEN\n"
           "      v_total := v_total + 100;\n"
           "    ELSE\n"
           "      v_total := v_total + 1;\n"
           "    END IF;\n"
           "  END LOOP;\n"
           "  SELECT MAX(PESO) INTO v_peso FROM ORVAN_VEN.PRODUTO;\n"
           "  UPDATE ORVAN_PCP.LOTE_ENTRADA SET NUMERO_DOCUMENTO = v_total, CODIGO_SIF = TO_CHAR(v_peso)\n"
           "   WHERE ID_LOTE_ENTRADA = :ID;\n"
           "END;",
        {{"ID", 2}});
    EXPECT_EQ(Run(c, "SELECT NUMERO_DOCUMENTO, CODIGO_SIF FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 2"),
              Rows{"101|3"});
  }
}

TEST_F(DialectOnBothEngines, RowTriggers) {
  for (auto& e : engines) {
    SCOPED_TRACE(e->name);
    db::Connection& c = *e->conn;
    const char* trigger =
        "CREATE OR REPLACE TRIGGER ORVAN_VEN.TRG_COMPOSICAO\n"
        "AFTER INSERT OR DELETE ON ORVAN_VEN.COMPOSICAO\n"
        "FOR EACH ROW\n"
        "BEGIN\n"
        "  UPDATE ORVAN_PCP.LOTE_ENTRADA\n"
        "     SET NUMERO_DOCUMENTO = NVL(:NEW.SEQUENCIAL_PRODUTO, -:old.SEQUENCIAL_PRODUTO)\n"
        "   WHERE ID_LOTE_ENTRADA = 2;\n"
        "  INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_SIF) VALUES (100 + NVL(:NEW.PERCENTUAL, 0), 'T');\n"
        "END;";
    c.Execute(trigger);
    c.Execute(trigger);  // OR REPLACE
    c.Execute("INSERT INTO ORVAN_VEN.COMPOSICAO VALUES (20, 7, 'Alcatra em bifes')");
    EXPECT_EQ(Run(c, "SELECT NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 2"), Rows{"20"});
    c.Execute("DELETE ORVAN_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 30");
    EXPECT_EQ(Run(c, "SELECT NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 2"), Rows{"-30"});
    EXPECT_EQ(Run(c, "SELECT ID_LOTE_ENTRADA FROM ORVAN_PCP.LOTE_ENTRADA WHERE CODIGO_SIF = 'T' ORDER BY 1"),
              (Rows{"100", "107"}));
    c.Execute("DROP TRIGGER ORVAN_VEN.TRG_COMPOSICAO");
    c.Execute("INSERT INTO ORVAN_VEN.COMPOSICAO VALUES (30, 1, 'Maminha inteira')");
    EXPECT_EQ(Run(c, "SELECT NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 2"), Rows{"-30"});
  }
}

TEST_F(DialectOnBothEngines, ErrorsAreTheHostDatabases) {
  struct Bad {
    const char* sql;
    Params params;
    const char* message;
  };
  const Bad cases[] = {
      {"SELECT TO_DATE('32/01/2026', 'DD/MM/YYYY') FROM DUAL", {}, "ORA-01847"},
      {"SELECT TO_DATE('01/13/2026', 'DD/MM/YYYY') FROM DUAL", {}, "ORA-01843"},
      {"SELECT TO_DATE('01/01/2026 10', 'DD/MM/YYYY') FROM DUAL", {}, "ORA-01830"},
      {"SELECT TO_DATE('ab/01/2026', 'DD/MM/YYYY') FROM DUAL", {}, "ORA-01861"},
      {"SELECT TO_NUMBER('12x') FROM DUAL", {}, "ORA-01722"},
      {"SELECT 1 / 0 FROM DUAL", {}, "ORA-01476"},
      {"SELECT \"NAO_EXISTE\" FROM ORVAN_VEN.PRODUTO", {}, "NAO_EXISTE"},
      {"SELECT * FROM ORVAN_VEN.PRODUTO WHERE ROWNUM = 1", {}, "ROWNUM"},
      {"UPDATE ORVAN_VEN.PRODUTO SET PESO = :P WHERE SEQUENCIAL_PRODUTO = 10", {{"P", "20x"}}, "ORA-01722"},
      {"UPDATE ORVAN_VEN.PRODUTO SET PESO = :P WHERE SEQUENCIAL_PRODUTO = 10", {{"P", "12345678901,5"}},
       "ORA-01438: value larger than specified precision allowed for this column (\"ORVAN_VEN\".\"PRODUTO\".\"PESO\")"},
      {"UPDATE ORVAN_VEN.PRODUTO SET CODIGO_PRODUTO = :C WHERE SEQUENCIAL_PRODUTO = 10", {{"C", std::string(21, 'x')}},
       "ORA-12899: value too large for column \"ORVAN_VEN\".\"PRODUTO\".\"CODIGO_PRODUTO\" (actual: 21, maximum: 20)"},
      {"INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, DATA_CADASTRO) VALUES (9, :D)", {{"D", "31/02/2026"}}, "ORA-01847"},
  };
  for (auto& e : engines) {
    for (const Bad& b : cases) {
      SCOPED_TRACE(e->name + ": " + b.sql);
      try {
        Run(*e->conn, b.sql, b.params);
        ADD_FAILURE() << "ran";
      } catch (const EDatabaseError& ex) {
        EXPECT_THAT(ex.Message(), ::testing::HasSubstr(b.message));
      }
    }
  }
}

}  // namespace
