// The SQLite engine behind db::Connection.
//
// Each distinct statement text is translated from the host dialect once and prepared once
// (an LRU cache keyed by the text); later runs reset, rebind and reuse the prepared statement.
// Sequences: the catalog row in the database file holds the first value no session reserved;
// a session reserves blocks of values with one short write each and hands them out from memory
// (gaps allowed, never a value twice: a rollback writes its reservations again). A draw inside
// a write transaction of this session reserves inside it. Opening a session writes nothing to a
// database that exists already; StartTransaction takes the write lock only with the first write
// (reads before it see what was committed when each ran); a write that waits past the busy
// time-out fails with ORA-30006.
// ORVAN.CLAUSULA_IN is a TEMP table of each connection; DUAL is a real one-row table.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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

// Every statement text (masked) that a connection of this process could not translate or
// prepare, with the reason: "reason\ntext" (db::RefusedStatements: the other engines' too).
// An audit of a run (refhost's end-to-end runs) fails on any; runtime errors (constraints,
// conversions) are not listed.
std::vector<std::string> RefusedStatements();

}  // namespace db::sqlite
