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
#include "platform/db/oracle/program.h"

struct sqlite3;

namespace db::oracle {

// The SQLite emitter's statements.
using SqliteStatement = TranslatedStatement;

// Upper-case dotted routine name -> SQLite function name: "ORVAN.PKG_ORVAN.GET_EMPRESA" ->
// "ORVAN__PKG_ORVAN__GET_EMPRESA".
std::string MangleRoutineName(const std::string& dottedName);

// Translates one statement text. Thread-compatible; the engine caches results per text.
// With `columns`, values written into typed columns and texts compared with them get rules.
std::shared_ptr<const Program> Translate(const std::string& oracleSql, const RoutineLookup& isRoutine,
                                         const ColumnLookup& columns = nullptr);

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
