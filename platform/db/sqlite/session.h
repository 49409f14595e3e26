// The SQLite session behind db::Connection, as the files of this folder share it: connection.cc
// (opening, running texts, transactions, blocks, routines), binding.cc, sequences.cc,
// large_values.cc and cursor.cc each define the members of their concern. Internal to the
// engine; callers see connection.h only. Like the anonymous namespace it came from, nothing here
// is exported from the library (hidden), so calls between these files stay direct.
//
// The per-statement path (Bind, BindNamed, RunStmt, Statement) is inline here: a bulk run binds
// every value of every line through it.
#pragma once
#include <sqlite3.h>
#include <strings.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/db/driver.h"
#include "platform/db/sqlite/binding.h"
#include "platform/db/sqlite/connection.h"
#include "platform/db/sqlite/constraint_errors.h"
#include "platform/db/sqlite/key_diagnostics.h"
#include "platform/db/sqlite/oracle_dialect.h"
#include "platform/db/sqlite/rows.h"
#include "platform/db/sqlite/sequences.h"
#include "platform/db/sqlite/statement_cache.h"

#pragma GCC visibility push(hidden)
namespace db::sqlite::internal {

inline std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Rethrows the error being handled; messages quote their statement, and a role's password must
// not travel with it.
[[noreturn, gnu::cold, gnu::noinline]] void RethrowMasked(const EDatabaseError& e);

class SqliteCursor;

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(const std::string& path, const Options& opt);
  // Lets its cursors go, then closes.
  ~SqliteConnection() override;
  void Close();

  sqlite3* Raw() const { return db_; }

  ResultSet Execute(const std::string& sql, const std::vector<BoundParam>& params) override;
  ResultSet Reexecute(std::unique_ptr<StatementHandle>& handle, const std::string& sql,
                      const std::vector<BoundParam>& params) override;

 private:
  // What a caller keeps of a statement it runs again: the generation of the session's translated
  // texts it was taken from and the text it was kept for.
  struct KeptStatement final : StatementHandle {
    uint64_t generation = 0;
    std::string sql;
    StmtPtr stmt;
  };

  // Reservations lost with a failed statement are written again once it is over.
  struct SettleAfter {
    SqliteConnection& c;
    ~SettleAfter() {
      try {
        c.SettleReservations();
      } catch (...) {  // kept for the next statement
      }
    }
  };

  ResultSet Run(const std::string& sql, const std::vector<BoundParam>& params);

  // Runs a single statement with the caller's values, which outlive the run: they are lent.
  void RunBound(Stmt& s, const std::string& sql, const std::vector<BoundParam>& params, ResultSet& rs) {
    auto bind = [&](int idx, const std::string& name) __attribute__((always_inline)) {
      return BindNamed(s, idx, name, params, sql, SQLITE_STATIC);
    };
    RunStmt(s, sql, bind, &rs.columns, rs.rows, rs.rowsAffected);
  }

  void ForgetTexts();

 public:
  std::unique_ptr<Cursor> Open(const std::string& sql, const std::vector<BoundParam>& params) override;
  void Reopen(std::unique_ptr<Cursor>& cursor, const std::string& sql, const std::vector<BoundParam>& params) override;

  // Writes the value in pieces as `lob` produces them (large_values.cc).
  void WriteLob(const std::string& table, const std::string& column, const std::string& where,
                const std::vector<BoundParam>& params, const LobSource& lob) override;
  // Lets every open cursor go (they fetch or buffer the rest) before the session writes.
  void DetachCursors();
  void Forget(SqliteCursor* c) { std::erase(cursors_, c); }

  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return inTx_; }
  TransactionMarkPtr CurrentTransaction() override;

  void SetTraceHook(TraceHook hook) override { trace_ = std::move(hook); }

  void RegisterRoutine(const std::string& dottedName, HostRoutine fn) override;

  // Sequences (sequences.cc).
  void CreateSequence(const std::string& name, int64_t start, int64_t increment) override;
  int64_t NextSequenceValue(const std::string& name) override;

  std::string User() const override { return user_; }
  void SetUser(const std::string& user) override;
  void SetServerClockOffset(double days) override { oracle::SetServerClockOffset(db_, days); }

  // What anonymous blocks run on.
  class BlockExecutor : public oracle::Executor {
   public:
    explicit BlockExecutor(SqliteConnection& c) : c_(c) {}
    Rows Run(const oracle::SqliteStatement& st, const std::function<Variant(const std::string&)>& param) override {
      return c_.RunInBlock(st, param);
    }
    void Commit() override { c_.EndInBlock(true); }
    void Rollback() override { c_.EndInBlock(false); }

   private:
    SqliteConnection& c_;
  };

  oracle::Executor::Rows RunInBlock(const oracle::SqliteStatement& st, const std::function<Variant(const std::string&)>& param);
  // COMMIT or ROLLBACK inside a block ends the session's transaction, as on the server; the
  // rest of the block (and an explicit transaction the caller holds) goes on in a new one.
  void EndInBlock(bool commit);

 private:
  CachedText& Lookup(const std::string& sql);
  StmtPtr PrepareStmt(const oracle::SqliteStatement& st, const std::string& original);
  StmtPtr PrepareStmt(const std::string& sqliteSql, const std::string& original);

  // Binds a parameter, converted first when the statement writes it into a typed column or
  // compares it with one. `keep`: SQLITE_STATIC when the caller's value outlives the run.
  [[gnu::always_inline]] int Bind(Stmt& s, int idx, const Variant& v, FieldType t, const std::string& sql,
                                 sqlite3_destructor_type keep) {
    const size_t k = static_cast<size_t>(idx) - 1;
    const BindSlot& slot = k < s.slots.size() ? s.slots[k] : kFreeSlot;
    switch (v.VarType()) {
      case Variant::Type::Integer:
      case Variant::Type::Int64: {
        const int64_t i = v.HeldInteger();
        if (slot.wholes && i < slot.wholeLimit && i > -slot.wholeLimit) return sqlite3_bind_int64(s.st, idx, i);
        break;
      }
      case Variant::Type::Double: {
        double d = v.HeldDouble();  // kept to the decimals of its column (one too large fails below)
        if (slot.doubles && (!slot.round || NlsFitNumberScaled(d, slot.factor, slot.limit)))
          return BindDouble(s.st, idx, d);
        break;
      }
      case Variant::Type::String: {
        const std::string& text = v.HeldBytes();
        if (static_cast<int64_t>(text.size()) <= slot.textBytes) return BindString(s.st, idx, text, t, keep);
        break;
      }
      default:
        break;
    }
    return BindConverted(s, idx, v, t, sql, keep);
  }
  // The values the rule of their parameter converts (or refuses), and those of other types
  // (binding.cc).
  [[gnu::noinline]] int BindConverted(Stmt& s, int idx, const Variant& v, FieldType t, const std::string& sql,
                                      sqlite3_destructor_type keep);

  // The text's prepared statement; a fresh one while the cached one is in use (a cursor still
  // reading it, or a routine re-entering the session).
  StmtPtr Statement(CachedText& ct, const std::string& sql) {
    StmtPtr stmt = ct.stmt;
    if (!stmt) {
      stmt = PrepareStmt(ct.program->Statement(), sql);
      ct.stmt = stmt;
    }
    if (stmt->busy) stmt = PrepareStmt(ct.program->Statement(), sql);
    return stmt;
  }

  // Binds the caller's value of a parameter, found by name; callers list their values in the
  // order of the text, so the value at the parameter's own place is tried first.
  [[gnu::always_inline]] int BindNamed(Stmt& s, int idx, const std::string& name, const std::vector<BoundParam>& params,
                const std::string& sql, sqlite3_destructor_type keep = SQLITE_TRANSIENT) {
    const size_t at = static_cast<size_t>(idx - 1);
    if (at < params.size() && SameName(params[at].name, name))
      return Bind(s, idx, params[at].Value(), params[at].type, sql, keep);
    for (const auto& p : params)
      if (strcasecmp(p.name.c_str(), name.c_str()) == 0) return Bind(s, idx, p.Value(), p.type, sql, keep);
    throw EDatabaseError("Parameter '" + name + "' not bound\n" + sql);
  }

  template <class Binder>
  void RunStmt(Stmt& s, const std::string& original, Binder&& bind, std::vector<ColumnInfo>* columns,
               std::vector<std::vector<Variant>>& rows, int64_t& affected) {
    if (deferred_ && running_ == 0 && blockOwnsTx_.empty() && !s.readonly) TakeWriteLock();
    struct Guard {
      Stmt& s;
      int& running;
      ~Guard() {  // every parameter is rebound on each run
        sqlite3_reset(s.st);
        s.busy = false;
        --running;
      }
    } guard{s, running_};
    s.busy = true;
    ++running_;
    for (size_t i = 0; i < s.paramNames.size(); ++i) {
      int idx = static_cast<int>(i) + 1;
      if (bind(idx, s.paramNames[i]) != SQLITE_OK) Fail(original);
    }
    int64_t before = sqlite3_total_changes64(db_);
    int rc = sqlite3_step(s.st);
    // A schema change since the last run made SQLite prepare the text again: its columns may
    // differ from those described then.
    if (sqlite3_stmt_status(s.st, SQLITE_STMTSTATUS_REPREPARE, 0) != s.reprepares) Describe(s);
    const size_t ncols = s.declared.size();
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s.st)) {
      std::vector<Variant> row;
      ReadRow(s.st, s.declared, row);
      rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
      if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_FOREIGNKEY && sqlite3_get_autocommit(db_)) {
        std::string engine = sqlite3_errmsg(db_);
        engine += ForeignKeyViolationsOf(db_, s, bind);
        const std::string ora = sqlite::ConstraintError(db_, SQLITE_CONSTRAINT_FOREIGNKEY, engine, original);
        throw EDatabaseError(ora + (ora.empty() ? "" : ": ") + engine + "\n" + original);
      }
      Fail(original);
    }
    // Rows the statement itself touched, as the server counts them: not those of its triggers.
    affected = s.readonly || sqlite3_total_changes64(db_) == before ? 0 : sqlite3_changes64(db_);
    if (columns) {
      if (ncols) *columns = s.declared;
      else columns->clear();
      const bool kinds = s.kinds.size() == ncols;
      for (size_t c = 0; c < ncols; ++c) {
        FieldType& type = (*columns)[c].type;
        if (type != FieldType::Unknown) continue;
        // An expression column: typed as the host database types it, else by its values.
        const oracle::ColumnType::Kind kind = kinds ? s.kinds[c] : oracle::ColumnType::Other;
        if (kind == oracle::ColumnType::Date) type = FieldType::DateTime;
        else if (rows.empty() && kind == oracle::ColumnType::Number) type = FieldType::Float;
        else type = InferType(rows, c);
        ConvertColumn(rows, c, type);
      }
    }
  }

  void RunBlock(const oracle::Program& program, const std::string& sql, const std::vector<BoundParam>& params, ResultSet& rs);
  void ExecRaw(const char* sql);
  [[noreturn, gnu::cold, gnu::noinline]] void Fail(const std::string& original) { throw EDatabaseError(ErrorText(sqlite3_errmsg(db_), original) + "\n" + original); }

  // The engine's message, or the host's own where a user must understand it: a write that
  // waited past the busy time-out for another workstation; a broken constraint as its ORA error
  // (`statement` the text that ran) before the engine's words.
  std::string ErrorText(const std::string& engine, const std::string& statement) const;

  static void CallRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  // The SQL functions the translated texts call on the engine, with the session as their data.
  void RegisterFunction(const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**));
  void RegisterEngineFunctions();
  void RegisterSequenceFunctions();   // oracle_nextval, oracle_currval, ... (sequences.cc)
  void RegisterConversionFunction();  // ORACLE_STORE (binding.cc)

  // --- the schema, as the translation types values by it ---

  const oracle::TableColumns* Columns(const std::string& table);

  const NlsSettings& Nls() const override { return nls_; }
  void SetNls(const NlsSettings& nls) override { nls_ = nls; }

  // --- sequence blocks (sequences.cc) ---

  int64_t Draw(const std::string& name);
  void Reserve(const std::string& name, SequenceBlock& b);
  void ReserveAhead(const std::vector<std::string>& names);
  // A reservation is a write. Inside a transaction that has only read, the engine refuses the
  // upgrade at once when another session holds the lock (it never waits holding a read), so the
  // statement about to draw takes the lock first, waiting the busy time-out as any write does.
  bool CanTakeWriteLock() const { return deferred_ && running_ == 0 && blockOwnsTx_.empty(); }
  void LockForReservations(const std::vector<std::string>& names);
  void RestoreReservations(const std::map<std::string, int64_t>& which);
  // Reservations lost with a transaction the engine undid by itself (a failed statement outside
  // an explicit transaction, an I/O error) are written again as soon as no statement runs.
  void SettleReservations() {
    if (lost_.empty() || running_ != 0 || !sqlite3_get_autocommit(db_)) return;
    std::map<std::string, int64_t> lost = std::move(lost_);
    lost_.clear();
    RestoreReservations(lost);
  }

  static int OnCommit(void* self);
  static void OnRollback(void* self);
  void TakeOverSequenceFile(const std::string& file);
  StmtPtr SeqStmt(const char* sql);
  int64_t QueryInt(const char* sql, const std::string& a = {}, int64_t b = 0);

  // --- transactions ---

  void BeginWork();
  void TakeWriteLock();
  void RollbackWork(bool quiet);
  void NoteFileIdentity(const std::string& path);
  void CheckFileIdentity();
  bool FileMoved() const;
  std::string FileMovedText() const;
  std::string QueryText(const char* sql);

  Options opt_;
  sqlite3* db_ = nullptr;
  bool inTx_ = false;
  TransactionMarkPtr tx_;
  const TransactionMarkPtr committed_ = std::make_shared<TransactionMark>(TransactionMark::State::Committed);
  std::vector<bool> blockOwnsTx_;
  std::string user_ = "ORVAN";
  TraceHook trace_;
  Lru<CachedText> texts_;
  // Of texts_, unique among all sessions: a new one whenever texts_ is emptied (a schema change),
  // and what callers keep of this session's statements holds only as long as it lasts.
  uint64_t generation_ = NewGeneration();
  Lru<StmtPtr> stmts_;
  std::unordered_map<std::string, std::unique_ptr<HostRoutine>> routines_;
  Lru<StmtPtr> seqStmts_{16};
  std::unordered_map<std::string, SequenceBlock> blocks_;
  std::map<std::string, int64_t> pending_;  // reserved inside the open transaction: name -> catalog value
  std::map<std::string, int64_t> lost_;     // reserved in a transaction the engine undid
  int running_ = 0;                          // statements stepping now (routines re-enter)
  bool deferred_ = false;                    // a transaction begun without the write lock
  std::string filePath_;                     // the database file and its identity when opened
  dev_t fileDev_ = 0;
  ino_t fileIno_ = 0;
  bool fileNoted_ = false;
  std::unordered_map<std::string, int64_t> currval_;
  std::unordered_map<std::string, std::unique_ptr<oracle::TableColumns>> tables_;  // nullptr: no table
  NlsSettings nls_;
  std::vector<SqliteCursor*> cursors_;  // open cursors whose statements are still live
  bool detaching_ = false;

  friend class SqliteCursor;
};

}  // namespace db::sqlite::internal
#pragma GCC visibility pop
