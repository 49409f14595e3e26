// The SQLite session itself: opening the database file, running the host's statement texts
// (translated once, prepared once), transactions and the write lock, anonymous blocks, host
// routines and the schema the translation types values by. Binding, rows, the statement cache,
// sequences, large values, key diagnostics and cursors are in their own files of this folder.
#include "platform/db/sqlite/connection.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <typeinfo>
#include <utility>

#include "platform/core/exceptions.h"
#include "platform/db/audit.h"
#include "platform/db/secrets.h"
#include "platform/db/sqlite/session.h"

namespace db::sqlite::internal {
namespace {

void NoteRefused(const std::string& sql, const std::string& why) { NoteRefusedStatement(sql, why); }

bool IsMemoryPath(const std::string& path) {
  return path.empty() || path == ":memory:" || path.rfind("file::memory:", 0) == 0;
}

}  // namespace

void RethrowMasked(const EDatabaseError& e) {
  std::string masked = MaskSecrets(e.Message());
  if (masked != e.Message()) throw EDatabaseError(masked);
  throw;
}

SqliteConnection::SqliteConnection(const std::string& path, const Options& opt)
    : opt_(opt), texts_(opt.statementCacheSize), stmts_(opt.statementCacheSize) {
  // Nothing reads SQLite's memory statistics, and keeping them takes a process-wide lock on
  // every allocation: a bulk run allocates for every value it binds. Set before the engine's
  // first use; later it is refused and changes nothing.
  static const int semEstatisticas = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)semEstatisticas;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw EDatabaseError("Cannot open database " + path + ": " + msg);
  }
  try {
    sqlite3_busy_timeout(db_, opt.busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_commit_hook(db_, &OnCommit, this);
    sqlite3_rollback_hook(db_, &OnRollback, this);
    // Opening a session writes nothing to a database that has its objects already: a session
    // opened while another workstation writes must not wait for it.
    const bool memory = IsMemoryPath(path);
    // Noted before the first read: a file removed right after opening fails that read.
    if (!memory) NoteFileIdentity(path);
    const bool fresh = QueryInt("SELECT COUNT(*) FROM sqlite_master") == 0;
    if (!memory && Upper(QueryText("PRAGMA journal_mode")) != "WAL") ExecRaw("PRAGMA journal_mode=WAL");
    ExecRaw("PRAGMA foreign_keys=ON");
    RegisterEngineFunctions();
    oracle::RegisterFunctions(db_, &nls_);
    if (fresh) {
      ExecRaw("BEGIN IMMEDIATE");
      ExecRaw("CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1))");
      ExecRaw("INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL)");
      ExecRaw(oracle::kSequenceCatalogDdl);
      ExecRaw("COMMIT");
    }
    // Private to the session, as the key lists of two workstations must not mix.
    ExecRaw("CREATE TEMP TABLE IF NOT EXISTS ORVAN__CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))");
    if (QueryInt("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'ORACLE_SEQUENCES'") > 0) {
      // CREATE and DROP SEQUENCE reach this session's blocks through session triggers.
      ExecRaw("CREATE TEMP TRIGGER oracle_sequence_created AFTER INSERT ON main.ORACLE_SEQUENCES BEGIN "
              "SELECT oracle_sequence_changed(NEW.NAME, 1); END");
      ExecRaw("CREATE TEMP TRIGGER oracle_sequence_dropped AFTER DELETE ON main.ORACLE_SEQUENCES BEGIN "
              "SELECT oracle_sequence_changed(OLD.NAME, 0); END");
      if (!memory) TakeOverSequenceFile(path + "-seq");
    }
    oracle::SetSessionUser(db_, user_);
  } catch (...) {
    texts_.Clear();
    stmts_.Clear();
    seqStmts_.Clear();
    sqlite3_close_v2(db_);
    throw;
  }
}

void SqliteConnection::Close() {
  texts_.Clear();
  stmts_.Clear();
  seqStmts_.Clear();
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
}

ResultSet SqliteConnection::Execute(const std::string& sql, const std::vector<BoundParam>& params) {
  if (trace_) trace_(MaskSecrets(sql), params);
  try {
    return Run(sql, params);
  } catch (const EDatabaseError& e) {
    RethrowMasked(e);
  }
}

ResultSet SqliteConnection::Reexecute(std::unique_ptr<StatementHandle>& handle, const std::string& sql,
                                        const std::vector<BoundParam>& params) {
  auto* kept = handle && typeid(*handle) == typeid(KeptStatement) ? static_cast<KeptStatement*>(handle.get()) : nullptr;
  // In use (a routine of the statement runs it again): a statement of its own, as Execute gives.
  if (kept && kept->stmt->busy) return Execute(sql, params);
  if (!kept || kept->generation != generation_ || kept->sql != sql) {
    handle.reset();
    kept = nullptr;
    CachedText* ct = texts_.Find(sql);
    // Blocks, statements that draw from sequences and DDL go the whole way each time.
    if (!ct || ct->program->IsBlock() || !ct->sequences.empty() || ct->ddl) return Execute(sql, params);
    auto k = std::make_unique<KeptStatement>();
    k->generation = generation_;
    k->sql = sql;
    k->stmt = Statement(*ct, sql);
    kept = k.get();
    handle = std::move(k);
  }
  if (trace_) trace_(MaskSecrets(sql), params);
  try {
    SettleAfter settle{*this};
    ResultSet rs;
    Stmt& s = *kept->stmt;
    if (!s.readonly) DetachCursors();
    RunBound(s, sql, params, rs);
    return rs;
  } catch (const EDatabaseError& e) {
    RethrowMasked(e);
  }
}

ResultSet SqliteConnection::Run(const std::string& sql, const std::vector<BoundParam>& params) {
  SettleAfter settle{*this};
  CachedText& ct = Lookup(sql);
  ResultSet rs;
  if (ct.program->IsBlock()) {
    DetachCursors();
    auto program = ct.program;  // the cache may evict the entry while the block runs
    RunBlock(*program, sql, params, rs);
    return rs;
  }
  StmtPtr stmt = Statement(ct, sql);
  if (!ct.sequences.empty() || !stmt->readonly) DetachCursors();
  if (!ct.sequences.empty()) {
    ReserveAhead(ct.sequences);
    LockForReservations(ct.sequences);
  }
  const bool ddl = ct.ddl;
  RunBound(*stmt, sql, params, rs);
  // Texts translated before may have typed their values by the old columns.
  if (ddl) ForgetTexts();
  return rs;
}

void SqliteConnection::ForgetTexts() {
  texts_.Clear();
  tables_.clear();
  generation_ = NewGeneration();
}

void SqliteConnection::StartTransaction() {
  if (inTx_) throw EDatabaseError("A transaction is already active");
  DetachCursors();
  SettleReservations();
  // The write lock is taken by the transaction's first write, not here: a long run that
  // reads and checks before it writes keeps other workstations' writes waiting no longer.
  ExecRaw("BEGIN; SAVEPOINT oracle_tx");
  deferred_ = true;
  inTx_ = true;
  tx_ = std::make_shared<TransactionMark>();
}

void SqliteConnection::Commit() {
  if (!inTx_) return;
  DetachCursors();
  inTx_ = false;
  TransactionMarkPtr tx = std::move(tx_);
  if (sqlite3_get_autocommit(db_)) {
    tx->End(false);
    throw EDatabaseError("The transaction was rolled back by the database after an error; nothing was committed");
  }
  deferred_ = false;
  try {
    CheckFileIdentity();
    ExecRaw("COMMIT");
  } catch (...) {
    // A commit refused (deferred constraint, busy) must not leave the work open behind a
    // session that reports no transaction: it goes, as the server's failed commit does.
    RollbackWork(true);
    tx->End(false);
    SettleReservations();
    throw;
  }
  tx->End(true);
}

void SqliteConnection::Rollback() {
  DetachCursors();
  inTx_ = false;
  deferred_ = false;
  if (tx_) tx_->End(false);
  tx_.reset();
  RollbackWork(false);
  SettleReservations();
}

TransactionMarkPtr SqliteConnection::CurrentTransaction() {
  if (inTx_ && tx_ && !sqlite3_get_autocommit(db_)) return tx_;
  // The engine dropped the transaction after an error: what it held is gone, and statements
  // now commit one by one until the caller ends it.
  if (tx_) tx_->End(false);
  return committed_;
}

void SqliteConnection::RegisterRoutine(const std::string& dottedName, HostRoutine fn) {
  std::string upper = Upper(dottedName);
  auto holder = std::make_unique<HostRoutine>(std::move(fn));
  std::string fname = oracle::MangleRoutineName(upper);
  int rc = sqlite3_create_function_v2(db_, fname.c_str(), -1, SQLITE_UTF8, holder.get(), &CallRoutine, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw EDatabaseError("Cannot register routine " + dottedName + ": " + sqlite3_errmsg(db_));
  routines_[upper] = std::move(holder);
  ForgetTexts();  // texts translated before may now mean a call
}

void SqliteConnection::SetUser(const std::string& user) {
  user_ = user;
  oracle::SetSessionUser(db_, user);
}

oracle::Executor::Rows SqliteConnection::RunInBlock(const oracle::SqliteStatement& st,
                                                    const std::function<Variant(const std::string&)>& param) {
  StmtPtr* cached = stmts_.Find(st.sql);
  StmtPtr stmt = cached ? *cached : stmts_.Put(st.sql, PrepareStmt(st, st.sql));
  if (stmt->busy) stmt = PrepareStmt(st, st.sql);
  oracle::Executor::Rows out;
  std::vector<ColumnInfo> cols;
  RunStmt(*stmt, st.sql, [&](int idx, const std::string& name) {
    return Bind(*stmt, idx, param(name), FieldType::Unknown, st.sql, SQLITE_TRANSIENT);
  }, &cols, out.rows, out.rowsAffected);
  for (auto& c : cols) out.columns.push_back(c.name);
  return out;
}

void SqliteConnection::EndInBlock(bool commit) {
  if (!sqlite3_get_autocommit(db_)) {
    if (commit) ExecRaw("COMMIT");
    else RollbackWork(false);
  }
  if (inTx_ && tx_) {
    tx_->End(commit);
    tx_ = std::make_shared<TransactionMark>();
  }
  BeginWork();
  for (size_t i = 0; i < blockOwnsTx_.size(); ++i) {
    if (i == 0 && !inTx_) {
      blockOwnsTx_[i] = true;
    } else {
      ExecRaw("SAVEPOINT oracle_block");
      blockOwnsTx_[i] = false;
    }
  }
}

CachedText& SqliteConnection::Lookup(const std::string& sql) {
  if (CachedText* ct = texts_.Find(sql)) return *ct;
  std::shared_ptr<const oracle::Program> program;
  try {
    program = oracle::Translate(
        sql, [this](const std::string& name) { return routines_.count(name) > 0; },
        [this](const std::string& table) { return Columns(table); });
  } catch (const EDatabaseError& e) {
    NoteRefused(sql, e.Message());
    throw;
  } catch (const std::exception& e) {
    NoteRefused(sql, e.what());
    throw EDatabaseError(std::string(e.what()) + "\n" + sql);
  }
  std::vector<std::string> drawn;
  bool ddl = false;
  if (!program->IsBlock()) {
    const std::string& out = program->Statement().sql;
    drawn = DrawnSequences(out);
    size_t f = out.find_first_not_of(" \t\r\n");
    for (const char* w : {"CREATE", "DROP", "ALTER"})
      if (f != std::string::npos && strncasecmp(out.c_str() + f, w, strlen(w)) == 0) ddl = true;
  }
  return texts_.Put(sql, CachedText{std::move(program), nullptr, std::move(drawn), ddl});
}

StmtPtr SqliteConnection::PrepareStmt(const oracle::SqliteStatement& st, const std::string& original) {
  StmtPtr s = PrepareStmt(st.sql, original);
  s->rules = st.rules;
  s->slots.clear();
  for (const auto& r : s->rules) s->slots.emplace_back(&r);
  s->kinds = st.resultKinds;
  if (st.locks) s->readonly = false;  // runs as a write: the transaction takes the lock first
  return s;
}

StmtPtr SqliteConnection::PrepareStmt(const std::string& sqliteSql, const std::string& original) {
  auto s = std::make_shared<Stmt>();
  s->text = original;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(db_, sqliteSql.c_str(), static_cast<int>(sqliteSql.size()), SQLITE_PREPARE_PERSISTENT, &s->st, &tail);
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) != SQLITE_BUSY) NoteRefused(original, sqlite3_errmsg(db_));
    Fail(original);
  }
  if (!s->st) throw EDatabaseError("Empty statement\n" + original);
  s->readonly = sqlite3_stmt_readonly(s->st) != 0;
  int n = sqlite3_bind_parameter_count(s->st);
  for (int i = 1; i <= n; ++i) {
    const char* nm = sqlite3_bind_parameter_name(s->st, i);
    s->paramNames.push_back(nm ? std::string(nm + 1) : std::to_string(i));
  }
  Describe(*s);
  return s;
}

void SqliteConnection::RunBlock(const oracle::Program& program, const std::string& sql,
                                const std::vector<BoundParam>& params, ResultSet& rs) {
  auto param = [&](const std::string& name) -> Variant {
    for (const auto& p : params)
      if (strcasecmp(p.name.c_str(), name.c_str()) == 0) {
        if (p.Value().IsString() && p.Value().AsBlob().empty()) return Variant::Null();
        return p.Value();
      }
    throw EDatabaseError("Parameter '" + name + "' not bound\n" + sql);
  };
  // A block is atomic, as one call of the server: all of it or (on error) none of it.
  bool own = sqlite3_get_autocommit(db_) != 0;
  if (deferred_ && !own && running_ == 0 && blockOwnsTx_.empty()) TakeWriteLock();  // blocks write
  blockOwnsTx_.push_back(own);
  if (own) BeginWork();
  else ExecRaw("SAVEPOINT oracle_block");
  int64_t before = sqlite3_total_changes64(db_);
  try {
    BlockExecutor ex(*this);
    program.Run(ex, param);
  } catch (...) {
    if (!sqlite3_get_autocommit(db_)) {
      if (blockOwnsTx_.back()) {
        RollbackWork(true);
      } else {
        sqlite3_exec(db_, "ROLLBACK TO oracle_block; RELEASE oracle_block", nullptr, nullptr, nullptr);
        RestoreReservations(pending_);  // the work goes on in the caller's transaction
      }
    }
    blockOwnsTx_.pop_back();
    try {
      throw;
    } catch (const EDatabaseError&) {
      throw;
    } catch (const std::exception& e) {
      throw EDatabaseError(std::string(e.what()) + "\n" + sql);
    }
  }
  bool ownNow = blockOwnsTx_.back();
  blockOwnsTx_.pop_back();
  rs.rowsAffected = sqlite3_total_changes64(db_) - before;
  if (sqlite3_get_autocommit(db_)) return;
  try {
    ExecRaw(ownNow ? "COMMIT" : "RELEASE oracle_block");
  } catch (...) {
    // A commit refused (a key the block broke) leaves nothing open behind the block.
    if (ownNow) RollbackWork(true);
    throw;
  }
}

void SqliteConnection::ExecRaw(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = ErrorText(err ? err : sqlite3_errmsg(db_), sql);
    sqlite3_free(err);
    throw EDatabaseError(msg + "\n" + sql);
  }
}

std::string SqliteConnection::ErrorText(const std::string& engine, const std::string& statement) const {
  const int code = sqlite3_extended_errcode(db_);
  if ((code & 0xff) == SQLITE_BUSY)
    return "ORA-30006: resource busy; acquire with WAIT timeout expired (another session holds the lock; nothing "
           "was written, try again)";
  // The engine may stumble on a file removed or replaced under the session before the commit's
  // check would: the cause, not the engine's "disk I/O error", is what the user must read.
  const int primary = code & 0xff;
  if ((primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN ||
       primary == SQLITE_READONLY) &&
      FileMoved())
    return FileMovedText() + " (" + engine + ")";
  std::string text = engine;
  // A refused commit leaves its transaction open: the rows that break a key are still there.
  if (code == SQLITE_CONSTRAINT_FOREIGNKEY && !sqlite3_get_autocommit(db_)) text += ForeignKeyViolations(db_);
  if ((code & 0xff) == SQLITE_CONSTRAINT) {
    const std::string ora = sqlite::ConstraintError(db_, code, text, statement);
    if (!ora.empty()) text = ora + ": " + text;
  }
  return text;
}

void SqliteConnection::CallRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* fn = static_cast<HostRoutine*>(sqlite3_user_data(ctx));
  try {
    std::vector<Variant> args;
    args.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) args.push_back(FromSqliteValue(argv[i]));
    SetResult(ctx, (*fn)(args));
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "host routine failed", -1);
  }
}

void SqliteConnection::RegisterFunction(const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**)) {
  if (sqlite3_create_function_v2(db_, name, n, SQLITE_UTF8, this, f, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw EDatabaseError(std::string("Cannot register ") + name);
}

void SqliteConnection::RegisterEngineFunctions() {
  RegisterSequenceFunctions();
  RegisterConversionFunction();
}

const oracle::TableColumns* SqliteConnection::Columns(const std::string& table) {
  auto it = tables_.find(table);
  if (it != tables_.end()) return it->second.get();
  std::unique_ptr<oracle::TableColumns> cols;
  sqlite3_stmt* st = nullptr;
  const std::string pragma = "PRAGMA table_info(\"" + table + "\")";
  if (table.find('"') == std::string::npos && sqlite3_prepare_v2(db_, pragma.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    const size_t cut = table.find("__");
    const std::string owner =
        cut == std::string::npos ? "\"" + table + "\"" : "\"" + table.substr(0, cut) + "\".\"" + table.substr(cut + 2) + "\"";
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!cols) cols = std::make_unique<oracle::TableColumns>();
      const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const char* decl = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      cols->names.push_back(Upper(name ? name : ""));
      oracle::ColumnType t = oracle::ColumnTypeFromDecl(decl ? decl : "");
      t.name = owner + ".\"" + cols->names.back() + "\"";
      cols->types.push_back(std::move(t));
    }
  }
  sqlite3_finalize(st);
  return (tables_[table] = std::move(cols)).get();
}

void SqliteConnection::BeginWork() {
  ExecRaw("BEGIN IMMEDIATE; SAVEPOINT oracle_tx");
  deferred_ = false;
}

// The first write of a transaction begun without the lock. Until now it only read, each read
// seeing what was committed when it ran (the host database's read-committed rule), so it
// starts again holding the lock, which it waits for (busy time-out) rather than failing on a
// snapshot another workstation's commit made stale.
void SqliteConnection::TakeWriteLock() {
  deferred_ = false;
  if (sqlite3_get_autocommit(db_)) return;
  if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE) return;
  if (sqlite3_txn_state(db_, "temp") == SQLITE_TXN_WRITE) {
    // Session tables written already: they stay; the upgrade waits unless a read went stale.
    return;
  }
  ExecRaw("ROLLBACK");
  try {
    BeginWork();
  } catch (...) {
    // No lock within the busy time-out: the (empty) transaction goes on without it, and the
    // write fails with the host's error; the caller rolls back as after any failed write.
    ExecRaw("BEGIN; SAVEPOINT oracle_tx");
    throw;
  }
}

// Undoes the open transaction. Blocks reserved inside it are kept: the work goes back to the
// transaction's start, the reservations are written again and only they commit. A quiet
// rollback (on a path already failing) swallows its own errors.
void SqliteConnection::RollbackWork(bool quiet) {
  if (sqlite3_get_autocommit(db_)) return;
  if (!pending_.empty()) {
    std::map<std::string, int64_t> keep = pending_;
    if (sqlite3_exec(db_, "ROLLBACK TO oracle_tx", nullptr, nullptr, nullptr) == SQLITE_OK) {
      try {
        RestoreReservations(keep);
        ExecRaw("COMMIT");
        return;
      } catch (...) {
        for (const auto& [n, h] : keep) lost_[n] = h;
      }
    }
  }
  if (quiet) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  else ExecRaw("ROLLBACK");
}

// A database file removed or replaced under an open session (a restore, a clean-up) would take
// the session's commits with the old file, silently. Before each commit the path must still
// name the file the session has open (the engine compares the open file's inode with the
// path's) and the device and inode it named at opening.
void SqliteConnection::NoteFileIdentity(const std::string& path) {
  filePath_ = std::filesystem::absolute(path).string();
  struct stat st {};
  if (stat(filePath_.c_str(), &st) != 0) return;  // gone already: no commit will pass
  fileDev_ = st.st_dev;
  fileIno_ = st.st_ino;
  fileNoted_ = true;
}
bool SqliteConnection::FileMoved() const {
  if (filePath_.empty()) return false;
  struct stat st {};
  int moved = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) moved = 0;
  return !(fileNoted_ && !moved && stat(filePath_.c_str(), &st) == 0 && st.st_dev == fileDev_ && st.st_ino == fileIno_);
}
std::string SqliteConnection::FileMovedText() const {
  return "The database file " + filePath_ + " was removed or replaced while this session had it open; nothing was committed";
}
void SqliteConnection::CheckFileIdentity() {
  if (FileMoved()) throw EDatabaseError(FileMovedText());
}

std::string SqliteConnection::QueryText(const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) Fail(sql);
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return out;
}

}  // namespace db::sqlite::internal

namespace db::sqlite {

using internal::SqliteConnection;

std::shared_ptr<Connection> Open(const std::string& path, const Options& options) {
  return std::make_shared<SqliteConnection>(path, options);
}

std::vector<std::string> RefusedStatements() { return db::RefusedStatements(); }

sqlite3* RawHandle(Connection& conn) {
  auto* c = dynamic_cast<SqliteConnection*>(&conn);
  return c ? c->Raw() : nullptr;
}

}  // namespace db::sqlite

namespace db {
std::shared_ptr<Connection> OpenSqlite(const std::string& path) { return sqlite::Open(path); }
}  // namespace db
