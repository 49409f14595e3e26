// The server side of the Oracle dialect on PostgreSQL (compat_sql.cc): the schema
// oracle_compat with DUAL, the functions and the operators the translated texts use. Sessions
// search it before pg_catalog. The connection installs it once per database.
#pragma once

namespace db::postgres {

// Marks an installed schema (its comment); a database with another mark is refused.
extern const char* const kCompatVersion;
// The installation script (PostgreSQL text, several statements).
extern const char* const kCompatSql;

}  // namespace db::postgres
