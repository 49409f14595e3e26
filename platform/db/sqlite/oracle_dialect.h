// The Oracle dialect layer: turns a statement text written for the host's Oracle database into
// what SQLite runs. Works on tokens (string literals, quoted names and comments are kept
// whole), never on raw text with regular expressions.
//
// Naming: a schema-qualified name SCHEMA.NAME becomes the SQLite name SCHEMA__NAME (a table
// referenced without an alias keeps its bare name as alias, so NAME.COLUMN still resolves).
// Host routines (package functions and procedures) become SQLite functions named by
// MangleRoutineName. Sequences: SEQ.NEXTVAL / SEQ.CURRVAL become calls of the functions
// oracle_nextval('SCHEMA.SEQ') / oracle_currval('SCHEMA.SEQ'), which the engine provides.
//
// Oracle's rules kept: '' is NULL (literals and our functions); || skips NULLs; / divides
// exactly; + and - on ISO date texts count days; NULL sorts last ascending, first descending;
// LIKE is case-sensitive; (+) becomes LEFT JOIN; texts read as numbers and dates under the
// session's NLS (CAST, TO_NUMBER, TO_DATE); FOR UPDATE is dropped (SQLite locks the file).
// Row triggers translate (:NEW/:OLD), one SQLite trigger per event.
//
// A construct it does not know raises EDatabaseError naming the construct and quoting the
// statement; nothing is silently dropped.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/nls.h"

struct sqlite3;

namespace db::oracle {

// Upper-case dotted routine name -> SQLite function name: "ORVAN.PKG_ORVAN.GET_EMPRESA" ->
// "ORVAN__PKG_ORVAN__GET_EMPRESA".
std::string MangleRoutineName(const std::string& dottedName);
// Schema-qualified table name -> SQLite table name ("ORVAN_VEN.ROMANEIO" -> "ORVAN_VEN__ROMANEIO").
std::string MangleTableName(const std::string& schema, const std::string& name);

// Tells the translator which dotted names are host routines (upper-case dotted name).
using RoutineLookup = std::function<bool(const std::string& upperDottedName)>;

// What the host database's conversions need of a column: its kind and limits.
struct ColumnType {
  enum Kind : unsigned char { Other, Number, Date, Text };
  Kind kind = Other;
  int precision = 0;  // NUMBER(p,s): p (0: none)
  int scale = -1;     // NUMBER(p,s): s (-1: none, the value is kept as it is)
  int length = 0;     // VARCHAR2(n), CHAR(n): n characters (0: none)
  std::string name;   // "SCHEMA"."TABLE"."COLUMN", as the server's messages name it
};

// The columns of a table in their order (upper-case names).
struct TableColumns {
  std::vector<std::string> names;
  std::vector<ColumnType> types;
  const ColumnType* Find(const std::string& upperName) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == upperName) return &types[i];
    return nullptr;
  }
};

// Upper-case SQLite table name -> its columns; nullptr for a name that is no table.
using ColumnLookup = std::function<const TableColumns*(const std::string& sqliteTable)>;

// How a value is converted before it reaches SQLite: into a column (`store`: text to number
// or date under the session's NLS, NUMBER(p,s) rounding, VARCHAR2(n) length) or compared with
// one (text to number or date only). Translated texts convert expressions with
// ORACLE_STORE(value, kind, precision, scale, length, store, 'name'), which the engine provides.
struct ValueRule {
  ColumnType type;
  bool store = false;
};

// One SQLite statement with the names of its parameters in order of appearance.
// Each name appears once (first spelling; later spellings differing only in case are written
// with the first one in `sql`), so params[i] is SQLite parameter index i + 1.
struct SqliteStatement {
  std::string sql;                  // SQLite text; parameters written as :name
  std::vector<std::string> params;  // names without the colon, as written in the source
  // Conversion of each parameter's value (aligned with params; empty when none applies).
  std::vector<ValueRule> rules;
  // Kinds of the result columns as the host database types them (empty when unknown), so a
  // date expression is a date column even when no row comes back.
  std::vector<ColumnType::Kind> resultKinds;
};

// What the engine needs in order to run translated statements. Implemented by the engine.
class Executor {
 public:
  virtual ~Executor() = default;
  // Runs one translated statement with values for its parameters (by name); returns the rows
  // of a query as column names + values.
  struct Rows {
    std::vector<std::string> columns;
    std::vector<std::vector<Variant>> rows;
    int64_t rowsAffected = 0;
  };
  virtual Rows Run(const SqliteStatement& st, const std::function<Variant(const std::string&)>& param) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// A translated text: either a single statement or an anonymous PL/SQL block, which runs as a
// program over the Executor (statement lists, procedure calls, FOR r IN (query) LOOP with
// r.column references, COMMIT, ...).
// A block without COMMIT/ROLLBACK runs inside "SAVEPOINT oracle_block" ... "RELEASE
// oracle_block" (sent through Executor::Run), so a failure undoes all of its work, as Oracle
// undoes a failed block. COMMIT and ROLLBACK in a block call Executor::Commit/Rollback, which
// must be harmless when no transaction is open. A text that is only COMMIT or ROLLBACK, and
// SET ROLE (meaningless here), also translate to blocks, as does CREATE OR REPLACE TRIGGER or
// a trigger on several events (several SQLite statements run in order).
class Program {
 public:
  virtual ~Program() = default;
  virtual bool IsBlock() const = 0;
  // For a single statement: the statement (IsBlock() == false).
  virtual const SqliteStatement& Statement() const = 0;
  // For a block: runs it. Outer parameters come from `param`.
  virtual void Run(Executor& ex, const std::function<Variant(const std::string&)>& param) const = 0;
};

// Translates one statement text. Thread-compatible; the engine caches results per text.
// With `columns`, values written into typed columns and texts compared with them get rules.
std::shared_ptr<const Program> Translate(const std::string& oracleSql, const RoutineLookup& isRoutine,
                                         const ColumnLookup& columns = nullptr);

// The column type a declared SQLite type stands for ("NUMBER(15,3)", "VARCHAR2(40)", "DATE").
ColumnType ColumnTypeFromDecl(const std::string& declared);

// Registers on an SQLite connection the SQL functions the translated texts call
// (NVL, DECODE, TO_CHAR, TO_DATE, TO_NUMBER, TRUNC, INSTR, LPAD, RPAD, ...).
// Dates are ISO text "YYYY-MM-DD HH:MM:SS". Texts read as numbers or dates (TO_NUMBER, TO_DATE
// and TO_CHAR without a mask, a mask's G and D, arithmetic and comparisons on texts) follow
// `*nls`, the session's settings, read at each call (so it must outlive the connection);
// without one, the host's Brazilian defaults.
// Also registers oracle_sysdate() (local time from the pinnable Clock of platform/core) and a
// default oracle_user() that returns the user given to SetSessionUser ("ORVAN" until then).
// oracle_nextval/oracle_currval are NOT registered here: the engine provides them.
// It also sets the connection to Oracle's rules: LIKE is case-sensitive, and "X" is always a
// name (SQLite would otherwise take an unknown "X" for the string 'X').
void RegisterFunctions(sqlite3* db, const NlsSettings* nls = nullptr);

// The database user that USER (oracle_user()) returns on this connection.
void SetSessionUser(sqlite3* db, const std::string& user);

// The server's clock on this connection: SYSDATE (oracle_sysdate()) reads the workstation's
// clock shifted by `days` (0 until set).
void SetServerClockOffset(sqlite3* db, double days);

// Sequence catalog. CREATE SEQUENCE S [START WITH n] [INCREMENT BY k] translates to
//   INSERT INTO ORACLE_SEQUENCES(NAME, NEXT_VALUE, INCREMENT_BY) VALUES ('SCHEMA.S', n, k)
// and DROP SEQUENCE S to DELETE FROM ORACLE_SEQUENCES WHERE NAME = 'SCHEMA.S'.
// NAME is upper case, as oracle_nextval receives it. NEXT_VALUE is the first value no session
// has reserved yet: the engine owns the table (this DDL) and hands values out in blocks.
// CREATE GLOBAL TEMPORARY TABLE ... ON COMMIT PRESERVE ROWS becomes CREATE TEMP TABLE IF NOT
// EXISTS: each session that declares it gets a private table.
inline constexpr const char* kSequenceCatalogTable = "ORACLE_SEQUENCES";
inline constexpr const char* kSequenceCatalogDdl =
    "CREATE TABLE IF NOT EXISTS ORACLE_SEQUENCES(NAME TEXT PRIMARY KEY, "
    "NEXT_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL)";

}  // namespace db::oracle
