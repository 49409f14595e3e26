// Which rows break a foreign key, for the message of a refused write or commit: the engine's own
// message names none, and whoever fixes the data must see which row points at what. Only for
// errors: nothing here runs while statements succeed.
#pragma once
#include <sqlite3.h>

#include <string>

#include "platform/db/sqlite/statement_cache.h"

#pragma GCC visibility push(hidden)
namespace db::sqlite::internal {

// The rows that break a foreign key, as "; TABLE (COLUMNS) = (VALUES): no such row in PARENT
// (COLUMNS)" (the engine's own message names none). Keys are checked at commit, so the rows are
// there while the refused commit's transaction is open.
std::string ForeignKeyViolations(sqlite3* db);

// The same for a statement that ran by itself: it runs again in a savepoint, which is rolled
// back, to see the rows it would leave.
template <class Binder>
std::string ForeignKeyViolationsOf(sqlite3* db, Stmt& s, Binder& bind) {
  sqlite3_reset(s.st);
  if (sqlite3_exec(db, "SAVEPOINT oracle_fk_check", nullptr, nullptr, nullptr) != SQLITE_OK) return "";
  std::string r;
  try {
    bool ok = true;
    for (size_t i = 0; ok && i < s.paramNames.size(); ++i) ok = bind(static_cast<int>(i) + 1, s.paramNames[i]) == SQLITE_OK;
    int rc = ok ? sqlite3_step(s.st) : SQLITE_ERROR;
    while (rc == SQLITE_ROW) rc = sqlite3_step(s.st);
    if (rc == SQLITE_DONE) r = ForeignKeyViolations(db);
  } catch (...) {
  }
  sqlite3_reset(s.st);
  sqlite3_exec(db, "ROLLBACK TO oracle_fk_check; RELEASE oracle_fk_check", nullptr, nullptr, nullptr);
  return r;
}

}  // namespace db::sqlite::internal
#pragma GCC visibility pop
