// The SQLite engine behind db::Connection.
//
// Each distinct statement text is translated from the host dialect once and prepared once
// (an LRU cache keyed by the text); later runs reset, rebind and reuse the prepared statement.
// Sequence counters live outside the session's transaction: in a sidecar file "<db>-seq" with
// its own autocommit connection (an in-process table for ":memory:"), so a value drawn is never
// drawn again, even after a rollback or from another process on the same file.
// ORVAN.CLAUSULA_IN is a TEMP table of each connection; DUAL is a real one-row table.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/db/driver.h"

struct sqlite3;

namespace db::sqlite {

struct Options {
  int busyTimeoutMs = 10000;
  size_t statementCacheSize = 256;
};

std::shared_ptr<Connection> Open(const std::string& path, const Options& options = {});

// The SQLite handle of a connection opened here (nullptr for other drivers); for tools that
// register extra SQL functions.
sqlite3* RawHandle(Connection& conn);

}  // namespace db::sqlite
