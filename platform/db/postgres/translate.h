// The Oracle dialect on PostgreSQL: the emitter beside the SQLite one. It shares the tokenizer,
// the parse, the structural rewrites ((+) joins, DELETE without FROM, UPDATE targets) and the
// blocks with the SQLite translator, and writes PostgreSQL text:
//
// - Schema-qualified names stay (the host's schemas are PostgreSQL schemas); unquoted names fold
//   to lower case on the server, so a quoted upper-case name ("DESCRICAO") is written in lower
//   case and means the same column. A table private to the session (ORVAN.CLAUSULA_IN) is the
//   session's temporary table.
// - SYSDATE, USER, DUAL, TO_CHAR, TO_DATE, TO_NUMBER, SUBSTR, ||, / and DATE arithmetic reach the
//   schema oracle_compat (compat.h), searched before pg_catalog; NVL, NVL2 and DECODE become
//   COALESCE and CASE; sequences are native (nextval('schema.seq')); MINUS is EXCEPT; ROWID is
//   the row's ctid.
// - DDL: Oracle types map to PostgreSQL's (VARCHAR2 -> varchar, NUMBER -> numeric, DATE ->
//   timestamp(0), CLOB -> text, BLOB -> bytea); index names lose their schema (an index lives in
//   its table's); row triggers become a PL/pgSQL trigger function and its trigger.
// - Host routines SCHEMA.PACKAGE.ROUTINE are the server functions schema.package__routine.
// - Parameters are written $1, $2... in the order of Statement().params.
//
// Unknown constructs raise EDatabaseError naming the construct and quoting the statement.
#pragma once
#include <memory>
#include <string>

#include "platform/db/oracle/program.h"

namespace db::postgres {

// Translates one statement text. `isRoutine` tells which dotted names (upper case) are host
// routines called without parentheses; `isSessionTable` which are tables private to the session
// (temporary tables, which PostgreSQL keeps in no schema of the host's).
// With `columns` (by the SQLite-style name SCHEMA__TABLE), values written into typed columns
// and texts compared with them follow the host database's rules: Statement().rules for the
// parameters, the server's conversions (oracle_compat.store_*) around other values.
std::shared_ptr<const oracle::Program> Translate(const std::string& oracleSql, const oracle::RoutineLookup& isRoutine,
                                                 const oracle::RoutineLookup& isSessionTable,
                                                 const oracle::ColumnLookup& columns = nullptr);

// The table a text declares private to each session (CREATE GLOBAL TEMPORARY TABLE S.T ... ON
// COMMIT PRESERVE ROWS, which translates to CREATE TEMP TABLE IF NOT EXISTS t): "S.T", else "".
std::string DeclaredSessionTable(const std::string& oracleSql);

// True for a parameter of a translated block statement that stands for one of the block's
// variables or record fields (not a value the caller binds).
bool IsBlockValue(const std::string& param);

// The server function of a host routine: "ORVAN.PKG_ORVAN.GET_EMPRESA" -> "orvan.pkg_orvan__get_empresa".
std::string RoutineFunctionName(const std::string& dottedName);

}  // namespace db::postgres
