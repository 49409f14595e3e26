// The Oracle dialect layer: texts as the system writes them run on a raw in-memory SQLite
// handle and give Oracle's rows.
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

std::string Render(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", sqlite3_column_double(st, col));
      return buf;
    }
    default:
      return reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  }
}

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

void Bind(sqlite3_stmt* st, int index, const Variant& v) {
  if (v.IsNull() || (v.IsString() && v.AsString().empty())) {
    sqlite3_bind_null(st, index);
  } else if (v.VarType() == Variant::Type::Integer || v.VarType() == Variant::Type::Int64) {
    sqlite3_bind_int64(st, index, v.AsInteger());
  } else if (v.VarType() == Variant::Type::Double) {
    sqlite3_bind_double(st, index, v.AsFloat());
  } else {
    sqlite3_bind_text(st, index, v.AsString().c_str(), -1, SQLITE_TRANSIENT);
  }
}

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
  Rows Run(const SqliteStatement& s, const std::function<Variant(const std::string&)>& param) override {
    statements.push_back(s.sql);
    StmtPtr holder = Prepare(db_, s.sql);
    sqlite3_stmt* st = holder.get();
    EXPECT_EQ(sqlite3_bind_parameter_count(st), static_cast<int>(s.params.size())) << s.sql;
    for (size_t i = 0; i < s.params.size(); ++i) Bind(st, static_cast<int>(i) + 1, param(s.params[i]));
    Rows r;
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
  void Commit() override { ++commits; }
  void Rollback() override { ++rollbacks; }
  std::vector<std::string> statements;
  int commits = 0, rollbacks = 0;

 private:
  sqlite3* db_;
};

// The engine's sequences, reduced to the catalog the translator writes.
void TestNextval(sqlite3_context* c, int, sqlite3_value** v) {
  sqlite3* db = sqlite3_context_db_handle(c);
  const std::string name = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "UPDATE ORACLE_SEQUENCES SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY WHERE NAME = ?1 "
                     "RETURNING NEXT_VALUE - INCREMENT_BY",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) sqlite3_result_int64(c, sqlite3_column_int64(st, 0));
  else sqlite3_result_error(c, ("no sequence " + name).c_str(), -1);
  sqlite3_finalize(st);
}

// Host routines of the test: the company is 7, the insert right is unset (NULL).
void GetEmpresa(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int64(c, 7); }
void GetNoInsert(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }
void DescricaoEquipamento(sqlite3_context* c, int, sqlite3_value** v) {
  std::string s = "Caminhão " + std::to_string(sqlite3_value_int64(v[0]));
  sqlite3_result_text(c, s.c_str(), -1, SQLITE_TRANSIENT);
}
std::vector<std::string> gCalls;
void SetEmpresa(sqlite3_context* c, int argc, sqlite3_value** v) {
  gCalls.push_back("SET_EMPRESA(" + (argc ? std::to_string(sqlite3_value_int64(v[0])) : std::string()) + ")");
  sqlite3_result_null(c);
}

void Procedure(sqlite3_context* c, int, sqlite3_value**) {
  gCalls.push_back(static_cast<const char*>(sqlite3_user_data(c)));
  sqlite3_result_null(c);
}

bool IsRoutine(const std::string& name) {
  return name == "ORVAN.PKG_ORVAN.GET_EMPRESA" || name == "ORVAN.PKG_ORVAN.GET_NO_INSERT" ||
         name == "ORVAN.PKG_ORVAN.SET_EMPRESA" || name == "ORVAN_FRO.DESCRICAO_EQUIPAMENTO" ||
         name == "ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA";
}

class OracleDialect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    db::oracle::RegisterFunctions(db);
    sqlite3_create_function(db, "oracle_nextval", 1, SQLITE_UTF8, nullptr, TestNextval, nullptr, nullptr);
    sqlite3_create_function(db, "ORVAN__PKG_ORVAN__GET_EMPRESA", 0, SQLITE_UTF8, nullptr, GetEmpresa, nullptr, nullptr);
    sqlite3_create_function(db, "ORVAN__PKG_ORVAN__GET_NO_INSERT", 0, SQLITE_UTF8, nullptr, GetNoInsert, nullptr, nullptr);
    sqlite3_create_function(db, "ORVAN__PKG_ORVAN__SET_EMPRESA", -1, SQLITE_UTF8, nullptr, SetEmpresa, nullptr, nullptr);
    sqlite3_create_function(db, "ORVAN_FRO__DESCRICAO_EQUIPAMENTO", 1, SQLITE_UTF8, nullptr, DescricaoEquipamento,
                            nullptr, nullptr);
    static const char kZera[] = "zera_inconsistencia";
    sqlite3_create_function(db, "ORVAN_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA", 0, SQLITE_UTF8,
                            const_cast<char*>(kZera), Procedure, nullptr, nullptr);
    Raw("PRAGMA foreign_keys = ON");
    Raw(db::oracle::kSequenceCatalogDdl);
    Raw("CREATE TABLE DUAL (DUMMY TEXT)");
    Raw("INSERT INTO DUAL VALUES ('X')");
    Raw("CREATE TEMP TABLE ORVAN__CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER TEXT)");
    Clock::Pin(EncodeDate(2026, 12, 17) + EncodeTime(10, 20, 30, 0));
    gCalls.clear();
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
    };
    for (const char* d : ddl) Exec(d);
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF, DATA_CADASTRO) VALUES "
         "(1, 'Frigorífico Alfa', 'Chapecó', 'SC', 1234, TO_DATE('31/01/2026 14:30:15', 'DD/MM/YYYY HH24:MI:SS'))");
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, SIF) VALUES (2, 'Beta Carnes', 'Lages', 77)");
    Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO) VALUES "
         "(10, 'P10', 'Picanha', 2.675)");
    Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO, ATIVO) VALUES "
         "(20, 'P20', 'Alcatra', NULL, 0)");
    Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO) VALUES "
         "(30, 'P30', 'Maminha', 1.5)");
    Exec("INSERT INTO ORVAN_VEN.COMPOSICAO VALUES (10, 50, 'Picanha fatiada')");
    Exec("INSERT INTO ORVAN_VEN.COMPOSICAO VALUES (30, 5, 'Maminha em cubos')");
    const char* lots[] = {"(1, 1, '1234', NULL, NULL)", "(2, 1, '9999', NULL, NULL)", "(3, 2, '77', NULL, NULL)",
                          "(4, 1, '1234', 'X', 5)"};
    for (const char* l : lots) Exec(std::string("INSERT INTO ORVAN_PCP.LOTE_ENTRADA VALUES ") + l);
  }
  void TearDown() override {
    Clock::Unpin();
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);  // no statement left unfinalized
  }

  void Raw(const std::string& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << sql;
  }

  // Translates and runs a text; returns its rows.
  Rows Exec(const std::string& oracle, const Params& params = {}) {
    auto program = db::oracle::Translate(oracle, IsRoutine);
    auto param = [&](const std::string& name) -> Variant {
      for (const auto& [k, v] : params) {
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
      }
      ADD_FAILURE() << "no value for parameter " << name;
      return Variant::Null();
    };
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
      for (int c = 0; c < sqlite3_column_count(st); ++c) row += (c ? "|" : "") + Render(st, c);
      rows.push_back(row);
    }
    if (rc != SQLITE_DONE) throw EDatabaseError(std::string(sqlite3_errmsg(db)) + " in: " + s.sql);
    return rows;
  }

  sqlite3* db = nullptr;
  RawExecutor ex{nullptr};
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
    {"CHR, ASCII and a UTF-8 character", "SELECT 'a' || CHR(13) || CHR(10) || 'b', CHR(39), CHR(50089), CHR(NULL) FROM DUAL",
     {}, {"a\r\nb|'|é|NULL"}},
    {"sysdate from the pinned clock", "SELECT SYSDATE \"Data\" FROM DUAL", {}, {"2026-12-17 10:20:30"}},
    {"default sysdate and user", "SELECT DATA_CADASTRO FROM ORVAN_FIS.EMPRESA ORDER BY CODIGO_EMPRESA", {},
     {"2026-01-31 14:30:15", "2026-12-17 10:20:30"}},
    {"empty string is null", "SELECT NVL('', 'x'), LENGTH(''), NVL2(NULL, 1, 2), NVL(:P, 'vazio') FROM DUAL",
     {{"P", ""}}, {"x|NULL|2|vazio"}},
    {"decode matches null with null, nests, defaults",
     "SELECT DECODE(NULL, NULL, 'nulo', 'outro'), DECODE(2, 1, 'um', 2, 'dois'), DECODE(3, 1, 'um'),\n"
     "       DECODE(1, 1, DECODE('a', 'b', 'x', 'y')), DECODE('1', 1, 'texto igual'),\n"
     "       DECODE(2, 1, 'A', 10) || '|' || TYPEOF(DECODE(2, 1, 'A', 10)), TYPEOF(DECODE(2, 1, 0, '7'))\n"
     "  FROM DUAL",
     {}, {"nulo|dois|NULL|y|texto igual|10|text|integer"}},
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
    {"to_char masks",
     "SELECT TO_CHAR(1234.5, '999G999D99'), TO_CHAR(1234.5, 'FM999G999D99'), TO_CHAR(-0.5, '990D00'),\n"
     "       TO_CHAR(5, '000'), TO_CHAR(123456, '999'), TO_CHAR(E.SIF), TO_CHAR(0.5), TO_CHAR(1234.567, '9999.99')\n"
     "  FROM ORVAN_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = 1",
     {}, {"   1.234,50|1.234,5|  -0,50| 005|####|1234|.5| 1234.57"}},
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
     "       ROUND(7 / 2 + 0.499), GREATEST(1, NULL)\n"
     "  FROM DUAL",
     {}, {"2.68|-3|1.01|-2|2.67|-1|5|10|a|3|1.5|1234.56|4|NULL"}},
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
    {"outer join mark written after a blank",
     "SELECT P.DESCRICAO, C.DESCRICAO\n"
     "  FROM ORVAN_VEN.PRODUTO P, ORVAN_VEN.COMPOSICAO C\n"
     " WHERE P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO (+)\n"
     "   AND C.PERCENTUAL (+) > 10\n"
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
    {"MINUS, view, FOR UPDATE dropped",
     "SELECT DESCRICAO FROM ORVAN_VEN.V_PRODUTO MINUS SELECT DESCRICAO FROM ORVAN_VEN.PRODUTO WHERE PESO > 2 ORDER BY 1", {},
     {"Maminha"}},
    {"FOR UPDATE is dropped", "SELECT DESCRICAO FROM ORVAN_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 30 FOR UPDATE NOWAIT", {},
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
    {"the search dialog's wrapped statement, ROWID counted",
     "SELECT * FROM (\nSELECT ROWID, CODIGO_PRODUTO, DESCRICAO FROM ORVAN_VEN.PRODUTO\n)\n/* Clausula WHERE */\n"
     "WHERE Upper(\"DESCRICAO\") LIKE :P\n/* Clausula ORDER BY */\nORDER BY \"CODIGO_PRODUTO\" DESC",
     {{"P", "%NH%"}}, {"3|P30|Maminha", "1|P10|Picanha"}},
    {"the filter's conditions on a list statement",
     "SELECT P.DESCRICAO, P.CODIGO_PRODUTO FROM ORVAN_VEN.PRODUTO P\n/* Clausula WHERE */\nWHERE \n"
     "  \"DESCRICAO\" IN (:V1, :V2)\nOR  \"PESO\" BETWEEN :A AND :B\nAND  \"CODIGO_PRODUTO\" IS NULL\n"
     "/* Clausula ORDER BY */\nORDER BY 2",
     {{"V1", "Alcatra"}, {"V2", "Maminha"}, {"A", 2}, {"B", 3}}, {"Alcatra|P20", "Maminha|P30"}},
    {"CASE and arithmetic inside it",
     "SELECT CASE WHEN PESO IS NULL THEN 'sem' ELSE 'P'||ROUND(PESO * 2, 1) END FROM ORVAN_VEN.PRODUTO ORDER BY 1", {},
     {"P3", "P5.4", "sem"}},
};

TEST_F(OracleDialect, QueriesGiveOraclesRows) {
  for (const Case& c : kQueries) {
    SCOPED_TRACE(c.what);
    try {
      EXPECT_EQ(Exec(c.sql, c.params), c.rows);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
  }
}

TEST_F(OracleDialect, DmlAndSequences) {
  EXPECT_EQ(Exec("SELECT orvan_ven.sq_produto.nextval FROM dual"), Rows{"100"});
  EXPECT_EQ(Exec("SELECT ORVAN.SQ_DESCE.NEXTVAL FROM DUAL UNION ALL SELECT ORVAN.SQ_DESCE.NEXTVAL FROM DUAL"),
            (Rows{"0", "-2"}));
  Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
       "(ORVAN_VEN.SQ_PRODUTO.NEXTVAL, :COD, :DESCR)",
       {{"COD", "P40"}, {"DESCR", ""}});
  EXPECT_EQ(Exec("SELECT SEQUENCIAL_PRODUTO, DESCRICAO, USUARIO, ATIVO FROM ORVAN_VEN.PRODUTO WHERE CODIGO_PRODUTO = 'P40'"),
            Rows{"101|NULL|ORVAN|1"});
  Exec("UPDATE ORVAN_VEN.PRODUTO SET PESO = PESO * 2 WHERE PRODUTO.SEQUENCIAL_PRODUTO = :1", {{"1", 30}});
  Exec("UPDATE ORVAN_VEN.PRODUTO P SET P.PESO = NVL(P.PESO, 0) + 1 WHERE P.SEQUENCIAL_PRODUTO = 20");
  Exec("DELETE ORVAN_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQ", {{"SEQ", 10}});  // its composition goes too
  Exec("DELETE FROM ORVAN_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = 30;");
  EXPECT_EQ(Exec("SELECT SEQUENCIAL_PRODUTO, PESO FROM ORVAN_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO IN (20, 30) ORDER BY 1"),
            (Rows{"20|1", "30|3"}));
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM ORVAN_VEN.COMPOSICAO"), Rows{"0"});
  Exec("DROP SEQUENCE ORVAN_VEN.SQ_PRODUTO");
  EXPECT_THROW(Exec("SELECT ORVAN_VEN.SQ_PRODUTO.NEXTVAL FROM DUAL"), EDatabaseError);
  Exec("DROP VIEW ORVAN_VEN.V_PRODUTO");
  Exec("DROP INDEX ORVAN_VEN.IX_COMPOSICAO");
  Exec("DROP TABLE ORVAN_VEN.COMPOSICAO CASCADE CONSTRAINTS");
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('ORVAN_VEN__V_PRODUTO', 'ORVAN_VEN__IX_COMPOSICAO',"
                 " 'ORVAN_VEN__COMPOSICAO')"),
            Rows{"0"});
}

TEST_F(OracleDialect, RowTriggers) {
  ex = RawExecutor(db);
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
  Exec(trigger);
  Exec(trigger);  // OR REPLACE
  Exec("INSERT INTO ORVAN_VEN.COMPOSICAO VALUES (20, 7, 'Alcatra em bifes')");
  EXPECT_EQ(Exec("SELECT NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 2"), Rows{"20"});
  Exec("DELETE ORVAN_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 30");
  EXPECT_EQ(Exec("SELECT NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 2"), Rows{"-30"});
  EXPECT_EQ(Exec("SELECT ID_LOTE_ENTRADA FROM ORVAN_PCP.LOTE_ENTRADA WHERE CODIGO_SIF = 'T' ORDER BY 1"),
            (Rows{"100", "107"}));
  Exec("DROP TRIGGER ORVAN_VEN.TRG_COMPOSICAO");
}

TEST_F(OracleDialect, MarkersAndLineBreaksStayInTheText) {
  auto p = db::oracle::Translate("SELECT /*+ INDEX(LE) */ /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n  FROM ORVAN_PCP.LOTE_ENTRADA LE\n"
                                 " WHERE LE.CODIGO_SIF = :SIF\n/* Clausula ORDER BY */",
                                 IsRoutine);
  ASSERT_FALSE(p->IsBlock());
  EXPECT_EQ(p->Statement().sql,
            "SELECT /*+ INDEX(LE) */ /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n  FROM ORVAN_PCP__LOTE_ENTRADA LE\n WHERE LE.CODIGO_SIF = :SIF\n"
            "/* Clausula ORDER BY */");
  EXPECT_EQ(p->Statement().params, std::vector<std::string>{"SIF"});
}

// The lot marking of the certificate editions, as they send it.
const char* const kLotMarking =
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
    "END;";

TEST_F(OracleDialect, BlocksRunThroughTheExecutor) {
  ex = RawExecutor(db);
  Raw("INSERT INTO ORVAN__CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1), (0, 2)");
  Exec(kLotMarking, {{"TIPO_DOCUMENTO", "G"}, {"NUMERO_DOCUMENTO", 4711}});
  EXPECT_EQ(Exec("SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA ORDER BY 1"),
            (Rows{"1|G|4711", "2|NULL|NULL", "3|G|4711", "4|G|4711"}));

  Exec("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;", {{"empresa", 3}});
  Exec("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA; END;");
  // The error dialog's block: three pieces joined into one line.
  Exec("CREATE TABLE ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO (DATA DATE)");
  Exec("INSERT INTO ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (SYSDATE)");
  Exec(std::string("BEGIN") + "  ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
       "  DELETE ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"SET_EMPRESA(3)", "SET_EMPRESA()", "zera_inconsistencia"}));
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO"), Rows{"0"});

  // The pallet insert commits by itself.
  Exec("BEGIN\n INSERT /*PRG# 7637*/ INTO orvan_pcp.lote_entrada (id_lote_entrada, codigo_sif) values (:id, '1')\n;"
       " commit;\n end;",
       {{"id", 50}});
  EXPECT_EQ(ex.commits, 1);
  EXPECT_EQ(Exec("SELECT CODIGO_SIF FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 50"), Rows{"1"});

  Exec("BEGIN\n  DELETE ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 50;\nEND;");
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 50"), Rows{"0"});
}

TEST_F(OracleDialect, AFailedBlockUndoesItsWork) {
  ex = RawExecutor(db);
  EXPECT_THROW(Exec("BEGIN\n"
                    "  UPDATE ORVAN_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = 'C';\n"
                    "  INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA) VALUES (1);\n"
                    "END;"),
               EDatabaseError);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'C'"), Rows{"0"});
  // A loop record without the named column fails at run time, undoing the loop's work too.
  try {
    Exec("BEGIN\n"
         "  FOR R IN (SELECT ID_LOTE_ENTRADA FROM ORVAN_PCP.LOTE_ENTRADA ORDER BY 1) LOOP\n"
         "    UPDATE ORVAN_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = 'C' WHERE ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA;\n"
         "    UPDATE ORVAN_PCP.LOTE_ENTRADA SET NUMERO_DOCUMENTO = R.NUMERO WHERE ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA;\n"
         "  END LOOP;\n"
         "END;");
    ADD_FAILURE() << "ran";
  } catch (const EDatabaseError& e) {
    EXPECT_THAT(e.Message(), ::testing::HasSubstr("Record R has no field NUMERO"));
  }
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'C'"), Rows{"0"});
  // A handler keeps the work done before the failure, as Oracle does.
  Exec("BEGIN\n"
       "  UPDATE ORVAN_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = 'C' WHERE ID_LOTE_ENTRADA = 2;\n"
       "  INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA) VALUES (1);\n"
       "EXCEPTION WHEN OTHERS THEN\n"
       "  UPDATE ORVAN_PCP.LOTE_ENTRADA SET NUMERO_DOCUMENTO = -1 WHERE ID_LOTE_ENTRADA = 2;\n"
       "END;");
  EXPECT_EQ(Exec("SELECT TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 2"),
            Rows{"C|-1"});
}

TEST_F(OracleDialect, BlockVariablesAndBranches) {
  ex = RawExecutor(db);
  Exec("DECLARE\n"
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
  EXPECT_EQ(Exec("SELECT NUMERO_DOCUMENTO, CODIGO_SIF FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 2"),
            Rows{"101|2.675"});
}

TEST_F(OracleDialect, UnknownConstructsFailNamingThemAndTheStatement) {
  struct Bad {
    const char* sql;
    const char* construct;
  };
  const Bad cases[] = {
      {"SELECT * FROM ORVAN_VEN.PRODUTO WHERE ROWNUM = 1", "ROWNUM"},
      {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", "several statements"},
      {"SELECT 'abc FROM DUAL", "Unterminated string"},
      {"SELECT (1 FROM DUAL", "Unbalanced"},
      {"SELECT 1 FROM ORVAN_VEN.PRODUTO P, ORVAN_VEN.COMPOSICAO C WHERE P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+) "
       "OR P.PESO > 1",
       "(+) with OR"},
      {"SELECT 1 FROM ORVAN_VEN.PRODUTO P WHERE SEQUENCIAL_PRODUTO(+) = 1", "(+) on a column without its table"},
      {"MERGE INTO ORVAN_VEN.PRODUTO USING DUAL ON (1 = 1)", "MERGE"},
      {"BEGIN\n  WHILE 1 = 1 LOOP NULL; END LOOP;\nEND;", "WHILE"},
      {"BEGIN\n  NULL;\n", "block without END"},
      {"CREATE SEQUENCE ORVAN.SQ START WITH 99999999999999999999", "START 99999999999999999999"},
      {"CREATE TRIGGER ORVAN.TRG AFTER INSERT ON ORVAN.T FOR EACH ROW BEGIN DELETE ORVAN.U;", "without END"},
      {"CREATE TRIGGER ORVAN.TRG BEFORE INSERT ON ORVAN.T FOR EACH ROW BEGIN :NEW.A := 1; END;", ":= in a TRIGGER"},
      {"SELECT 1 FROM DUAL CONNECT BY LEVEL < 3", "CONNECT"},
      {"CREATE GLOBAL TEMPORARY TABLE ORVAN.T (A NUMBER) ON COMMIT DELETE ROWS", "ON COMMIT DELETE ROWS"},
      {"SELECT 1 FROM ORVAN_VEN.PRODUTO A, ORVAN_VEN.PRODUTO B WHERE A.PESO(+) = B.PESO AND B.PESO(+) = A.PESO",
       "depend on each other"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.sql);
    try {
      db::oracle::Translate(b.sql, IsRoutine);
      ADD_FAILURE() << "translated";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.Message(), ::testing::HasSubstr(b.construct));
      EXPECT_THAT(e.Message(), ::testing::HasSubstr(b.sql));
    }
  }
}

TEST_F(OracleDialect, FunctionErrorsAreOracleErrors) {
  struct Bad {
    const char* sql;
    const char* message;
  };
  const Bad cases[] = {
      {"SELECT TO_DATE('32/01/2026', 'DD/MM/YYYY') FROM DUAL", "ORA-01847"},
      {"SELECT TO_DATE('01/13/2026', 'DD/MM/YYYY') FROM DUAL", "ORA-01843"},
      {"SELECT TO_DATE('01/01/2026 10', 'DD/MM/YYYY') FROM DUAL", "ORA-01830"},
      {"SELECT TO_DATE('ab/01/2026', 'DD/MM/YYYY') FROM DUAL", "ORA-01861"},
      {"SELECT TO_DATE('17/12', 'DD/MM/YYYY') FROM DUAL", "ORA-01840"},
      {"SELECT TO_NUMBER('12x') FROM DUAL", "ORA-01722"},
      {"SELECT 1 / 0 FROM DUAL", "ORA-01476"},
      {"SELECT 'abc' + 1 FROM DUAL", "ORA-01722"},
      {"SELECT \"NAO_EXISTE\" FROM ORVAN_VEN.PRODUTO", "NAO_EXISTE"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.sql);
    try {
      Exec(b.sql);
      ADD_FAILURE() << "ran";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.Message(), ::testing::HasSubstr(b.message));
    }
  }
}

}  // namespace
