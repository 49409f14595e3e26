/*
 * Hands out sequence values from blocks reserved in a catalog table, so a draw reaches the catalog
 * only when its block is used up or must be verified. The SQL function oracle_nextval goes through
 * NextSequenceValue to Draw, which calls Reserve for a new block; ReserveAhead and
 * LockForReservations prepare for a statement's draws. A block reserved inside a transaction is
 * noted in pending_: a commit forgets the note, a rollback moves it to lost_, and
 * RestoreReservations can push the catalog counters forward again.
 */
#include "platform/db/sqlite/sequences.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/db/sqlite/session.h"

namespace db::sqlite::internal {
namespace {

constexpr const char* kCatalogQuery = "SELECT NEXT_VALUE, INCREMENT_BY FROM main.ORACLE_SEQUENCES WHERE NAME = :1";
// One UPDATE both advances the counter and reads it back, so two sessions cannot be given the same
// block. RETURNING yields the values after the update.
constexpr const char* kReserveQuery =
    "UPDATE main.ORACLE_SEQUENCES SET NEXT_VALUE = NEXT_VALUE + :2 * INCREMENT_BY WHERE NAME = :1 "
    "RETURNING NEXT_VALUE, INCREMENT_BY";
// Writes a reservation again after the transaction that held it was undone.
constexpr const char* kRestoreQuery =
    "UPDATE main.ORACLE_SEQUENCES SET NEXT_VALUE = :2 WHERE NAME = :1 "
    "AND ((INCREMENT_BY > 0 AND NEXT_VALUE < :2) OR (INCREMENT_BY < 0 AND NEXT_VALUE > :2))";

std::string ArgText(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? Upper(reinterpret_cast<const char*>(t)) : std::string();
}

}  // namespace

// Finds the sequences by searching the translated text for literal oracle_nextval calls. Names
// come back in upper case, each once, in order of first appearance.
std::vector<std::string> DrawnSequences(const std::string& sqliteSql) {
  std::vector<std::string> out;
  static const std::string kCall = "oracle_nextval('";
  for (size_t at = sqliteSql.find(kCall); at != std::string::npos; at = sqliteSql.find(kCall, at + 1)) {
    size_t from = at + kCall.size(), to = sqliteSql.find('\'', from);
    if (to == std::string::npos) break;
    std::string name = Upper(sqliteSql.substr(from, to - from));
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  }
  return out;
}

void SqliteConnection::CreateSequence(const std::string& name, int64_t start, int64_t increment) {
  DetachCursors();
  std::string n = Upper(name);
  std::string sql = std::string("INSERT INTO main.") + oracle::kSequenceCatalogTable +
                    " (NAME, NEXT_VALUE, INCREMENT_BY) VALUES (?1, ?2, ?3)";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(sql);
  sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(st, 2, start);
  // A step of zero would repeat the same value, so it is stored as 1.
  sqlite3_bind_int64(st, 3, increment == 0 ? 1 : increment);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  // The low byte is the primary result code, so extended codes match too: 1555 (primary key) &
  // 0xff is 19, SQLITE_CONSTRAINT.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) throw EDatabaseError("ORA-00955: name is already used by an existing object: " + n);
  if (rc != SQLITE_DONE) Fail(sql);
}
int64_t SqliteConnection::NextSequenceValue(const std::string& name) {
  std::string n = Upper(name);
  const int64_t v = Draw(n);
  // Recorded only after Draw has succeeded, so a failed draw leaves the session's CURRVAL as it
  // was.
  currval_[n] = v;
  return v;
}

int64_t SqliteConnection::Draw(const std::string& name) {
  auto it = blocks_.find(name);
  if (it == blocks_.end()) it = blocks_.emplace(name, SequenceBlock{}).first;
  SequenceBlock& b = it->second;
  // Set when the sequence was dropped. If the catalog row is still there, the rest of the block is
  // used; if not, the flag stays set and later draws check again.
  if (b.verify) {
    if (QueryInt("SELECT COUNT(*) FROM main.ORACLE_SEQUENCES WHERE NAME = :1", name) == 0)
      throw EDatabaseError("ORA-02289: sequence does not exist: " + name);
    b.verify = false;
  }
  if (b.left == 0) {
    if (CanTakeWriteLock()) {
      DetachCursors();  // the lock is taken by starting the transaction again
      TakeWriteLock();
    }
    Reserve(name, b);
  }
  const int64_t v = b.next;
  b.next += b.increment;
  --b.left;
  return v;
}

// Takes the next block from the catalog. Outside any transaction the write commits by itself
// at once; inside one it is the transaction's, and stays pending until it commits: a rollback
// writes it again (RollbackWork), so no session reserves those values a second time.
void SqliteConnection::Reserve(const std::string& name, SequenceBlock& b) {
  DetachCursors();
  // True when the update will commit by itself: no transaction is open and no statement is
  // running.
  const bool alone = sqlite3_get_autocommit(db_) && running_ == 0;
  std::vector<std::vector<Variant>> rows;
  int64_t affected = 0;
  StmtPtr st = SeqStmt(kReserveQuery);
  RunStmt(*st, "sequence reservation", [&](int idx, const std::string& p) {
    return p == "1" ? sqlite3_bind_text(st->st, idx, name.c_str(), -1, SQLITE_TRANSIENT)
                    : sqlite3_bind_int64(st->st, idx, b.size);
  }, nullptr, rows, affected);
  if (rows.empty()) throw EDatabaseError("ORA-02289: sequence does not exist: " + name);
  const int64_t high = rows[0][0].AsInteger();
  b.increment = rows[0][1].AsInteger();
  if (b.increment == 0) b.increment = 1;
  // The catalog already holds the value after the block, so the first one is found by stepping
  // back. With NEXT_VALUE 100, step 5 and size 4, high is 120 and the block is 100, 105, 110, 115.
  b.next = high - b.size * b.increment;
  b.left = b.size;
  // Each reservation doubles the next one up to the limit, so a sequence in heavy use goes to the
  // catalog less often.
  b.size = std::min(b.size * 2, kLargestBlock);
  // A second block in the same transaction overwrites the first mark; its high lies further along
  // and covers both.
  if (!alone) pending_[name] = high;
}

// Tops up, with writes of their own, the sequences a statement about to run outside any
// transaction draws from, so the statement does not reserve inside its own (undoable) work.
void SqliteConnection::ReserveAhead(const std::vector<std::string>& names) {
  if (!sqlite3_get_autocommit(db_) || running_ != 0) return;
  for (const std::string& n : names) {
    auto it = blocks_.find(n);
    if (it == blocks_.end()) it = blocks_.emplace(n, SequenceBlock{}).first;
    // A block with values left is not topped up, so a statement that draws more than that still
    // reserves midway. One marked verify is left to Draw, which checks the catalog first.
    if (it->second.left == 0 && !it->second.verify) Reserve(n, it->second);
  }
}

void SqliteConnection::LockForReservations(const std::vector<std::string>& names) {
  if (!CanTakeWriteLock()) return;
  for (const std::string& n : names) {
    auto it = blocks_.find(n);
    // One unknown or used-up block is enough to need the lock, and a single lock serves all the
    // names, so the loop ends here.
    if (it == blocks_.end() || it->second.left == 0) return TakeWriteLock();
  }
}

void SqliteConnection::RestoreReservations(const std::map<std::string, int64_t>& which) {
  DetachCursors();
  for (const auto& [name, high] : which) {
    std::vector<std::vector<Variant>> rows;
    int64_t affected = 0;
    StmtPtr st = SeqStmt(kRestoreQuery);
    // The query moves a counter only forward in the direction of its step, so a higher reservation
    // made since by another session is not rewound. A name no longer in the catalog matches no row
    // and is passed over.
    RunStmt(*st, "sequence reservation", [&](int idx, const std::string& p) {
      return p == "1" ? sqlite3_bind_text(st->st, idx, name.c_str(), -1, SQLITE_TRANSIENT)
                      : sqlite3_bind_int64(st->st, idx, high);
    }, nullptr, rows, affected);
  }
}

int SqliteConnection::OnCommit(void* self) {
  static_cast<SqliteConnection*>(self)->pending_.clear();
  // SQLite turns a commit into a rollback when its commit hook returns nonzero.
  return 0;
}
void SqliteConnection::OnRollback(void* self) {
  auto* c = static_cast<SqliteConnection*>(self);
  // SQLite forbids a hook to modify its own connection, so the marks are only moved in memory here
  // and no SQL is run.
  for (const auto& [n, h] : c->pending_) c->lost_[n] = h;
  c->pending_.clear();
}

// Counters of a "<db>-seq" file, where sessions kept them before the catalog did: a value
// drawn there must not come again.
void SqliteConnection::TakeOverSequenceFile(const std::string& file) {
  if (access(file.c_str(), F_OK) != 0) return;
  sqlite3* side = nullptr;
  if (sqlite3_open_v2(file.c_str(), &side, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(side);
    return;
  }
  std::map<std::string, int64_t> counters;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(side, "SELECT NAME, NEXT_VALUE FROM SEQUENCES", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      counters[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
  }
  // If the table could not be read, st is null, which sqlite3_finalize accepts, and counters stays
  // empty.
  sqlite3_finalize(st);
  sqlite3_close(side);
  std::map<std::string, int64_t> behind;
  for (const auto& [name, next] : counters) {
    const int64_t n = QueryInt(
        "SELECT COUNT(*) FROM main.ORACLE_SEQUENCES WHERE NAME = :1 AND ((INCREMENT_BY > 0 AND NEXT_VALUE < :2) "
        "OR (INCREMENT_BY < 0 AND NEXT_VALUE > :2))", name, next);
    // Only counters the catalog has not yet reached are kept, so taking over the same file again
    // causes no write.
    if (n) behind[name] = next;
  }
  if (!behind.empty()) RestoreReservations(behind);
}

StmtPtr SqliteConnection::SeqStmt(const char* sql) {
  StmtPtr* cached = seqStmts_.Find(sql);
  StmtPtr st = cached ? *cached : seqStmts_.Put(sql, PrepareStmt(sql, "sequence catalog"));
  // A cached statement may still be in use further up the call chain; binding it again would
  // disturb that run, so a separate one is prepared.
  return st->busy ? PrepareStmt(sql, "sequence catalog") : st;
}

int64_t SqliteConnection::QueryInt(const char* sql, const std::string& a, int64_t b) {
  std::vector<std::vector<Variant>> rows;
  int64_t affected = 0;
  StmtPtr st = SeqStmt(sql);
  // Parameter 1 takes the name and any other takes b, so b goes unused in a query that has only
  // :1.
  RunStmt(*st, sql, [&](int idx, const std::string& p) {
    return p == "1" ? sqlite3_bind_text(st->st, idx, a.c_str(), -1, SQLITE_TRANSIENT) : sqlite3_bind_int64(st->st, idx, b);
  }, nullptr, rows, affected);
  return rows.empty() || rows[0].empty() ? 0 : rows[0][0].AsInteger();
}

void SqliteConnection::RegisterSequenceFunctions() {
  RegisterFunction("oracle_nextval", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
    // An exception must not pass through SQLite's C frames, so it becomes an error of the SQL
    // statement.
    try {
      sqlite3_result_int64(ctx, self->NextSequenceValue(ArgText(argv[0])));
    } catch (const std::exception& e) {
      sqlite3_result_error(ctx, e.what(), -1);
    }
  });
  RegisterFunction("oracle_currval", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
    std::string name = ArgText(argv[0]);
    // Reads only this session's memory; the catalog is not asked, and a sequence not yet drawn
    // from here is an error.
    auto it = self->currval_.find(name);
    if (it == self->currval_.end()) {
      std::string msg = "ORA-08002: sequence " + name + ".CURRVAL is not yet defined in this session";
      sqlite3_result_error(ctx, msg.c_str(), -1);
    } else {
      sqlite3_result_int64(ctx, it->second);
    }
  });
  // (name, created): a CREATE starts the sequence afresh; a DROP (which a rollback may undo)
  // makes the next draw look at the catalog first.
  RegisterFunction("oracle_sequence_changed", 2, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
    std::string name = ArgText(argv[0]);
    // Erasing the block makes the next draw reserve from the new row, not from values of an
    // earlier sequence of that name.
    if (sqlite3_value_int(argv[1])) self->blocks_.erase(name);
    else if (auto it = self->blocks_.find(name); it != self->blocks_.end()) it->second.verify = true;
    sqlite3_result_null(ctx);
  });
}

}  // namespace db::sqlite::internal
