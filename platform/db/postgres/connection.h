// The PostgreSQL engine behind db::Connection, on libpq: for a plant whose workstations share
// one server.
//
// Each distinct statement text is translated from the host dialect once (translate.h) and
// prepared once on the server (an LRU cache keyed by the text); later runs bind and execute the
// prepared statement. Bound values follow the host database's rules for their target, as the
// server reports it: '' is NULL, a text bound to a NUMBER is read with the session's decimal
// comma (else ORA-01722), a text bound to a DATE with the session's date format.
// Errors come as the host database's (ORA-00001, ORA-01400, ORA-01722, ORA-12899 ...), followed
// by the server's own message and the statement (its secrets masked).
//
// The first connection to a database installs the schema oracle_compat (compat.h) and the
// host's schemas. Each session gets its own ORVAN.CLAUSULA_IN (a temporary table).
// A wait for another session's lock ends after lockTimeoutMs with ORA-30006.
// Transactions: outside StartTransaction each statement commits by itself. A statement that
// fails inside a transaction ends it on the server (all of its work goes); the session then
// reports the transaction rolled back (CurrentTransaction), and Commit refuses, as the SQLite
// engine does when its database drops a transaction.
// An anonymous block's statements whose outcome the block does not read travel together in
// libpq's pipeline mode, with the block's next read or its end: one round trip for the lot. The
// block waits for them before it returns, so the first that failed is the block call's error
// (its own message and text), the server skips those after it, and the block is undone whole;
// before a WHEN OTHERS handler's statements it waits too, and those run one at a time, so the
// handler takes exactly the failure of its own statement. A new statement text is prepared and
// described in one round trip. The columns of the host's tables are read in one query a session.
// Host routines are server functions (schema.package__routine); RegisterRoutine refuses.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/db/driver.h"

namespace db::postgres {

struct Options {
  // How long a statement waits for another session's lock before it fails with ORA-30006: the
  // embedded engine's busy time-out.
  int lockTimeoutMs = 10000;
  size_t statementCacheSize = 256;
};

// True for a PostgreSQL connection URI ("postgresql://..." or "postgres://...").
bool IsUri(const std::string& target);

// Connects to the database of `uri`. Raises EDatabaseError when the server refuses.
std::shared_ptr<Connection> Open(const std::string& uri, const Options& options = {});

// True for a connection opened here.
bool IsPostgres(const Connection& conn);

// Runs PostgreSQL text as it is, without translation (server functions, maintenance): several
// statements may be given. Raises EDatabaseError.
void ExecuteNative(Connection& conn, const std::string& sql);

}  // namespace db::postgres
