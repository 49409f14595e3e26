#include "platform/db/sqlite/connection.h"

#include <sqlite3.h>
#include <strings.h>

#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/sqlite/oracle_dialect.h"

namespace db::sqlite {
namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// Declared column type -> field type; size from "(n)" of character types.
FieldType TypeFromDecl(const char* declared, int& size) {
  size = 0;
  if (!declared || !*declared) return FieldType::Unknown;
  std::string d = Upper(declared);
  auto open = d.find('(');
  if (open != std::string::npos) size = std::atoi(d.c_str() + open + 1);
  if (Contains(d, "CLOB") || d == "TEXT" || Contains(d, "LONG")) { size = 0; return FieldType::Memo; }
  if (Contains(d, "BLOB") || Contains(d, "RAW")) { size = 0; return FieldType::Blob; }
  if (Contains(d, "CHAR")) return FieldType::String;
  size = 0;
  if (Contains(d, "DATE") || Contains(d, "TIMESTAMP")) return FieldType::DateTime;
  if (Contains(d, "BOOL")) return FieldType::Boolean;
  if (Contains(d, "INT")) return FieldType::Integer;
  if (Contains(d, "NUM") || Contains(d, "FLOAT") || Contains(d, "REAL") || Contains(d, "DOUB") ||
      Contains(d, "DEC"))
    return FieldType::Float;
  return FieldType::Unknown;
}

bool LooksLikeIsoDateTime(const std::string& s) {
  // "YYYY-MM-DD HH:MM:SS" exactly: the shape the engine stores dates in.
  if (s.size() != 19) return false;
  static const char* shape = "dddd-dd-dd dd:dd:dd";
  for (size_t i = 0; i < 19; ++i) {
    if (shape[i] == 'd') {
      if (s[i] < '0' || s[i] > '9') return false;
    } else if (s[i] != shape[i]) {
      return false;
    }
  }
  return true;
}

Variant IntVariant(int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int>(v));
  return Variant(v);
}

Variant ReadColumn(sqlite3_stmt* st, int i, FieldType t) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
      return Variant::Null();
    case SQLITE_INTEGER: {
      int64_t v = sqlite3_column_int64(st, i);
      if (t == FieldType::Float) return Variant(static_cast<double>(v));
      if (t == FieldType::Boolean) return Variant(v != 0);
      return IntVariant(v);
    }
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
      std::string s(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                    static_cast<size_t>(sqlite3_column_bytes(st, i)));
      if (t == FieldType::DateTime || t == FieldType::Date) {
        TDateTime dt;
        if (TryIsoToDateTime(s, dt)) return Variant::FromDateTime(dt);
      }
      if (t == FieldType::Blob) return Variant::FromBlob(std::move(s));
      return Variant(std::move(s));
    }
    default: {
      const void* p = sqlite3_column_blob(st, i);
      std::string s(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
      if (t == FieldType::Memo || t == FieldType::String) return Variant(std::move(s));
      return Variant::FromBlob(std::move(s));
    }
  }
}

// An expression column has no declared type: it takes the type of its values.
FieldType InferType(const std::vector<std::vector<Variant>>& rows, size_t col) {
  bool anyInt = false, anyFloat = false, anyText = false, allIso = true, anyBlob = false;
  for (const auto& r : rows) {
    const Variant& v = r[col];
    switch (v.VarType()) {
      case Variant::Type::Integer:
      case Variant::Type::Int64: anyInt = true; break;
      case Variant::Type::Double: anyFloat = true; break;
      case Variant::Type::String:
        anyText = true;
        if (allIso && !LooksLikeIsoDateTime(v.AsBlob())) allIso = false;
        break;
      case Variant::Type::Blob: anyBlob = true; break;
      default: break;
    }
  }
  if (anyBlob) return FieldType::Blob;
  if (anyText) return (allIso && !anyInt && !anyFloat) ? FieldType::DateTime : FieldType::String;
  if (anyFloat) return FieldType::Float;
  if (anyInt) return FieldType::Integer;
  return FieldType::String;
}

// GCC 12 at -O2 wrongly sees an uninitialized string inside Variant's assignment here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void ConvertColumn(std::vector<std::vector<Variant>>& rows, size_t col, FieldType t) {
  if (t != FieldType::DateTime && t != FieldType::Float) return;
  for (auto& r : rows) {
    const Variant::Type vt = r[col].VarType();
    if (t == FieldType::DateTime && vt == Variant::Type::String) {
      TDateTime dt;
      if (TryIsoToDateTime(r[col].AsBlob(), dt)) r[col] = Variant::FromDateTime(dt);
    } else if (t == FieldType::Float && (vt == Variant::Type::Integer || vt == Variant::Type::Int64)) {
      r[col] = Variant(static_cast<double>(r[col].AsInteger()));
    }
  }
}
#pragma GCC diagnostic pop

int BindValue(sqlite3_stmt* st, int idx, const Variant& v, FieldType t) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      return sqlite3_bind_null(st, idx);
    case Variant::Type::Boolean:
      return sqlite3_bind_int(st, idx, v.AsBoolean() ? 1 : 0);
    case Variant::Type::Integer:
    case Variant::Type::Int64:
      return sqlite3_bind_int64(st, idx, v.AsInteger());
    case Variant::Type::Double: {
      // Oracle's NUMBER has no "1.0": a whole number goes in as an integer, so a text column
      // stores "1" as the server's implicit conversion writes it (a numeric one stores 1 either
      // way). Other values go as doubles: a numeric column keeps them exactly, and a text
      // column gets the engine's text "1.5" - the server, under the plant's NLS (decimal ','),
      // would write "1,5", but text bound instead would land as text in numeric columns too.
      const double d = v.AsFloat();
      if (d == std::trunc(d) && d > -9.2e18 && d < 9.2e18) return sqlite3_bind_int64(st, idx, static_cast<int64_t>(d));
      return sqlite3_bind_double(st, idx, d);
    }
    case Variant::Type::DateTime: {
      TDateTime dt = v.AsDateTime();
      if (t == FieldType::Date) dt = static_cast<double>(static_cast<int64_t>(dt));
      std::string iso = DateTimeToIso(dt);
      return sqlite3_bind_text(st, idx, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
    }
    case Variant::Type::Blob: {
      const std::string& b = v.AsBlob();
      if (t == FieldType::Memo || t == FieldType::String) {
        if (b.empty()) return sqlite3_bind_null(st, idx);
        return sqlite3_bind_text(st, idx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      }
      return sqlite3_bind_blob(st, idx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    case Variant::Type::String: {
      const std::string& s = v.AsBlob();
      // Oracle: an empty string is NULL.
      if (s.empty()) return sqlite3_bind_null(st, idx);
      if (t == FieldType::Blob) return sqlite3_bind_blob(st, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      return sqlite3_bind_text(st, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  return sqlite3_bind_null(st, idx);
}

Variant FromSqliteValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Variant::Null();
    case SQLITE_INTEGER: return IntVariant(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
      std::string s(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
      TDateTime dt;
      if (LooksLikeIsoDateTime(s) && TryIsoToDateTime(s, dt)) return Variant::FromDateTime(dt);
      return Variant(std::move(s));
    }
    default: {
      const void* p = sqlite3_value_blob(v);
      return Variant::FromBlob(std::string(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_value_bytes(v))));
    }
  }
}

void SetResult(sqlite3_context* ctx, const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: sqlite3_result_null(ctx); break;
    case Variant::Type::Boolean: sqlite3_result_int(ctx, v.AsBoolean() ? 1 : 0); break;
    case Variant::Type::Integer:
    case Variant::Type::Int64: sqlite3_result_int64(ctx, v.AsInteger()); break;
    case Variant::Type::Double: {
      const double d = v.AsFloat();  // whole numbers as integers, as bound values
      if (d == std::trunc(d) && d > -9.2e18 && d < 9.2e18) sqlite3_result_int64(ctx, static_cast<int64_t>(d));
      else sqlite3_result_double(ctx, d);
      break;
    }
    case Variant::Type::DateTime: {
      std::string iso = DateTimeToIso(v.AsDateTime());
      sqlite3_result_text(ctx, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
      break;
    }
    case Variant::Type::Blob: {
      const std::string& b = v.AsBlob();
      sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      break;
    }
    case Variant::Type::String: {
      const std::string& s = v.AsBlob();
      if (s.empty()) sqlite3_result_null(ctx);
      else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

// --- prepared statements -------------------------------------------------------------------

struct Stmt {
  sqlite3_stmt* st = nullptr;
  bool busy = false;
  std::vector<std::string> paramNames;  // by index - 1, without the colon
  std::vector<ColumnInfo> declared;     // Unknown type for expressions
  int reprepares = 0;                   // SQLite's count when `declared` was read
  ~Stmt() { sqlite3_finalize(st); }
};
using StmtPtr = std::shared_ptr<Stmt>;

template <class V>
class Lru {
 public:
  explicit Lru(size_t capacity) : capacity_(capacity ? capacity : 1) {}
  V* Find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    if (it->second != list_.begin()) list_.splice(list_.begin(), list_, it->second);
    return &it->second->second;
  }
  V& Put(const std::string& key, V value) {
    list_.emplace_front(key, std::move(value));
    map_[key] = list_.begin();
    while (list_.size() > capacity_) {
      map_.erase(list_.back().first);
      list_.pop_back();
    }
    return list_.front().second;
  }
  void Clear() { map_.clear(); list_.clear(); }

 private:
  size_t capacity_;
  std::list<std::pair<std::string, V>> list_;
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> map_;
};

// --- sequences -----------------------------------------------------------------------------

class SequenceStore {
 public:
  virtual ~SequenceStore() = default;
  // (Re)starts the counter: CREATE SEQUENCE.
  virtual void Define(const std::string& name, int64_t start, int64_t increment) = 0;
  // Creates the counter unless it exists (first draw of a sequence defined elsewhere).
  virtual void Ensure(const std::string& name, int64_t start, int64_t increment) = 0;
  // Draws the next value; false when the counter does not exist.
  virtual bool Next(const std::string& name, int64_t& value) = 0;
};

class MemorySequences : public SequenceStore {
 public:
  void Define(const std::string& name, int64_t start, int64_t increment) override {
    seqs_[name] = {start, increment};
  }
  void Ensure(const std::string& name, int64_t start, int64_t increment) override {
    seqs_.emplace(name, std::make_pair(start, increment));
  }
  bool Next(const std::string& name, int64_t& value) override {
    auto it = seqs_.find(name);
    if (it == seqs_.end()) return false;
    value = it->second.first;
    it->second.first += it->second.second;
    return true;
  }

 private:
  std::map<std::string, std::pair<int64_t, int64_t>> seqs_;
};

// Counters in their own file and autocommit connection: a draw is durable at once and never
// part of the session's transaction; two processes serialize on the file's write lock.
class FileSequences : public SequenceStore {
 public:
  FileSequences(const std::string& path, int busyMs) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw EDatabaseError("Cannot open sequence file " + path + ": " + msg);
    }
    try {
      sqlite3_busy_timeout(db_, busyMs);
      Exec("PRAGMA journal_mode=WAL");
      Exec("CREATE TABLE IF NOT EXISTS SEQUENCES (NAME TEXT PRIMARY KEY, NEXT_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL)");
      next_ = Prepare("UPDATE SEQUENCES SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY WHERE NAME = ?1 RETURNING NEXT_VALUE - INCREMENT_BY");
      define_ = Prepare("INSERT OR REPLACE INTO SEQUENCES (NAME, NEXT_VALUE, INCREMENT_BY) VALUES (?1, ?2, ?3)");
      ensure_ = Prepare("INSERT OR IGNORE INTO SEQUENCES (NAME, NEXT_VALUE, INCREMENT_BY) VALUES (?1, ?2, ?3)");
    } catch (...) {
      Finalize();
      throw;
    }
  }
  ~FileSequences() override { Finalize(); }

  void Define(const std::string& name, int64_t start, int64_t increment) override { Write(define_, name, start, increment); }
  void Ensure(const std::string& name, int64_t start, int64_t increment) override { Write(ensure_, name, start, increment); }
  bool Next(const std::string& name, int64_t& value) override {
    sqlite3_reset(next_);
    sqlite3_bind_text(next_, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(next_);
    bool found = rc == SQLITE_ROW;
    if (found) {
      value = sqlite3_column_int64(next_, 0);
      while ((rc = sqlite3_step(next_)) == SQLITE_ROW) {}
    }
    sqlite3_reset(next_);
    if (rc != SQLITE_DONE) throw EDatabaseError(std::string("Sequence file: ") + sqlite3_errmsg(db_));
    return found;
  }

 private:
  void Write(sqlite3_stmt* st, const std::string& name, int64_t a, int64_t b) {
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, a);
    sqlite3_bind_int64(st, 3, b);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) throw EDatabaseError(std::string("Sequence file: ") + sqlite3_errmsg(db_));
  }
  void Finalize() {
    for (sqlite3_stmt* st : {next_, define_, ensure_}) sqlite3_finalize(st);
    next_ = define_ = ensure_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
  }
  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "error";
      sqlite3_free(err);
      throw EDatabaseError("Sequence file: " + msg);
    }
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
      throw EDatabaseError(std::string("Sequence file: ") + sqlite3_errmsg(db_));
    return st;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* next_ = nullptr;
  sqlite3_stmt* define_ = nullptr;
  sqlite3_stmt* ensure_ = nullptr;
};

// --- the connection ------------------------------------------------------------------------

constexpr const char* kCatalogQuery = "SELECT NEXT_VALUE, INCREMENT_BY FROM main.ORACLE_SEQUENCES WHERE NAME = :1";

struct CachedText {
  std::shared_ptr<const oracle::Program> program;
  StmtPtr stmt;  // single statements only
};

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(const std::string& path, const Options& opt)
      : opt_(opt), texts_(opt.statementCacheSize), stmts_(opt.statementCacheSize) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw EDatabaseError("Cannot open database " + path + ": " + msg);
    }
    try {
      sqlite3_busy_timeout(db_, opt.busyTimeoutMs);
      sqlite3_extended_result_codes(db_, 1);
      bool memory = path.empty() || path == ":memory:" || path.rfind("file::memory:", 0) == 0;
      if (!memory) ExecRaw("PRAGMA journal_mode=WAL");
      ExecRaw("PRAGMA foreign_keys=ON");
      RegisterEngineFunctions();
      oracle::RegisterFunctions(db_);
      ExecRaw("CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1))");
      ExecRaw("INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL)");
      // Private to the session, as the key lists of two workstations must not mix.
      ExecRaw("CREATE TEMP TABLE IF NOT EXISTS ORVAN__CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))");
      if (memory) sequences_ = std::make_unique<MemorySequences>();
      else sequences_ = std::make_unique<FileSequences>(path + "-seq", opt.busyTimeoutMs);
      // The catalog (CREATE/DROP SEQUENCE) lives in the database; its changes reach the
      // counters through session triggers.
      ExecRaw(oracle::kSequenceCatalogDdl);
      ExecRaw("CREATE TEMP TRIGGER oracle_sequence_created AFTER INSERT ON main.ORACLE_SEQUENCES BEGIN "
              "SELECT oracle_define_sequence(NEW.NAME, NEW.NEXT_VALUE, NEW.INCREMENT_BY); END");
      catalog_ = PrepareStmt(kCatalogQuery, "sequence catalog");
      oracle::SetSessionUser(db_, user_);
    } catch (...) {
      texts_.Clear();
      stmts_.Clear();
      catalog_.reset();
      sqlite3_close_v2(db_);
      throw;
    }
  }

  ~SqliteConnection() override {
    texts_.Clear();
    stmts_.Clear();
    catalog_.reset();
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }

  sqlite3* Raw() const { return db_; }

  ResultSet Execute(const std::string& sql, const std::vector<BoundParam>& params) override {
    if (trace_) trace_(sql, params);
    CachedText& ct = Lookup(sql);
    ResultSet rs;
    if (ct.program->IsBlock()) {
      auto program = ct.program;  // the cache may evict the entry while the block runs
      RunBlock(*program, sql, params, rs);
      return rs;
    }
    StmtPtr stmt = ct.stmt;
    if (!stmt) {
      stmt = PrepareStmt(ct.program->Statement().sql, sql);
      ct.stmt = stmt;
    }
    if (stmt->busy) stmt = PrepareStmt(ct.program->Statement().sql, sql);  // re-entered from a routine
    RunStmt(*stmt, sql, [&](int idx, const std::string& name) -> int {
      for (const auto& p : params)
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0) return BindValue(stmt->st, idx, p.value, p.type);
      throw EDatabaseError("Parameter '" + name + "' not bound\n" + sql);
    }, &rs.columns, rs.rows, rs.rowsAffected);
    return rs;
  }

  void StartTransaction() override {
    if (inTx_) throw EDatabaseError("A transaction is already active");
    ExecRaw("BEGIN IMMEDIATE");
    inTx_ = true;
    tx_ = std::make_shared<TransactionMark>();
  }
  void Commit() override {
    if (!inTx_) return;
    inTx_ = false;
    TransactionMarkPtr tx = std::move(tx_);
    if (sqlite3_get_autocommit(db_)) {
      tx->End(false);
      throw EDatabaseError("The transaction was rolled back by the database after an error; nothing was committed");
    }
    try {
      ExecRaw("COMMIT");
    } catch (...) {
      // A commit refused (deferred constraint, busy) must not leave the work open behind a
      // session that reports no transaction: it goes, as the server's failed commit does.
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      tx->End(false);
      throw;
    }
    tx->End(true);
  }
  void Rollback() override {
    inTx_ = false;
    if (tx_) tx_->End(false);
    tx_.reset();
    if (!sqlite3_get_autocommit(db_)) ExecRaw("ROLLBACK");
  }
  bool InTransaction() const override { return inTx_; }
  TransactionMarkPtr CurrentTransaction() override {
    if (inTx_ && tx_ && !sqlite3_get_autocommit(db_)) return tx_;
    // The engine dropped the transaction after an error: what it held is gone, and statements
    // now commit one by one until the caller ends it.
    if (tx_) tx_->End(false);
    return committed_;
  }

  void SetTraceHook(TraceHook hook) override { trace_ = std::move(hook); }

  void RegisterRoutine(const std::string& dottedName, HostRoutine fn) override {
    std::string upper = Upper(dottedName);
    auto holder = std::make_unique<HostRoutine>(std::move(fn));
    std::string fname = oracle::MangleRoutineName(upper);
    int rc = sqlite3_create_function_v2(db_, fname.c_str(), -1, SQLITE_UTF8, holder.get(), &CallRoutine, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw EDatabaseError("Cannot register routine " + dottedName + ": " + sqlite3_errmsg(db_));
    routines_[upper] = std::move(holder);
    texts_.Clear();  // texts translated before may now mean a call
  }

  void CreateSequence(const std::string& name, int64_t start, int64_t increment) override {
    std::string n = Upper(name);
    std::string sql = std::string("INSERT INTO main.") + oracle::kSequenceCatalogTable +
                      " (NAME, NEXT_VALUE, INCREMENT_BY) VALUES (?1, ?2, ?3)";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(sql);
    sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, start);
    sqlite3_bind_int64(st, 3, increment == 0 ? 1 : increment);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if ((rc & 0xff) == SQLITE_CONSTRAINT) throw EDatabaseError("ORA-00955: name is already used by an existing object: " + n);
    if (rc != SQLITE_DONE) Fail(sql);
  }
  int64_t NextSequenceValue(const std::string& name) override {
    std::string n = Upper(name);
    // The catalog says whether the sequence exists (a DROP rolled back keeps it); the counter
    // outside the transaction says where it stands.
    std::vector<std::vector<Variant>> rows;
    int64_t affected = 0;
    StmtPtr st = catalog_->busy ? PrepareStmt(kCatalogQuery, "sequence catalog") : catalog_;
    RunStmt(*st, "sequence catalog", [&](int idx, const std::string&) {
      return sqlite3_bind_text(st->st, idx, n.c_str(), -1, SQLITE_TRANSIENT);
    }, nullptr, rows, affected);
    if (rows.empty()) throw EDatabaseError("ORA-02289: sequence does not exist: " + n);
    int64_t v = 0;
    if (!sequences_->Next(n, v)) {
      sequences_->Ensure(n, rows[0][0].AsInteger(), rows[0][1].AsInteger());
      if (!sequences_->Next(n, v)) throw EDatabaseError("ORA-02289: sequence does not exist: " + n);
    }
    currval_[n] = v;
    return v;
  }

  std::string User() const override { return user_; }
  void SetUser(const std::string& user) override {
    user_ = user;
    oracle::SetSessionUser(db_, user);
  }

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

  oracle::Executor::Rows RunInBlock(const oracle::SqliteStatement& st, const std::function<Variant(const std::string&)>& param) {
    StmtPtr* cached = stmts_.Find(st.sql);
    StmtPtr stmt = cached ? *cached : stmts_.Put(st.sql, PrepareStmt(st.sql, st.sql));
    if (stmt->busy) stmt = PrepareStmt(st.sql, st.sql);
    oracle::Executor::Rows out;
    std::vector<ColumnInfo> cols;
    RunStmt(*stmt, st.sql, [&](int idx, const std::string& name) {
      return BindValue(stmt->st, idx, param(name), FieldType::Unknown);
    }, &cols, out.rows, out.rowsAffected);
    for (auto& c : cols) out.columns.push_back(c.name);
    return out;
  }
  // COMMIT or ROLLBACK inside a block ends the session's transaction, as on the server; the
  // rest of the block (and an explicit transaction the caller holds) goes on in a new one.
  void EndInBlock(bool commit) {
    if (!sqlite3_get_autocommit(db_)) ExecRaw(commit ? "COMMIT" : "ROLLBACK");
    if (inTx_ && tx_) {
      tx_->End(commit);
      tx_ = std::make_shared<TransactionMark>();
    }
    ExecRaw("BEGIN IMMEDIATE");
    for (size_t i = 0; i < blockOwnsTx_.size(); ++i) {
      if (i == 0 && !inTx_) {
        blockOwnsTx_[i] = true;
      } else {
        ExecRaw("SAVEPOINT oracle_block");
        blockOwnsTx_[i] = false;
      }
    }
  }

 private:
  CachedText& Lookup(const std::string& sql) {
    if (CachedText* ct = texts_.Find(sql)) return *ct;
    std::shared_ptr<const oracle::Program> program;
    try {
      program = oracle::Translate(sql, [this](const std::string& name) { return routines_.count(name) > 0; });
    } catch (const EDatabaseError&) {
      throw;
    } catch (const std::exception& e) {
      throw EDatabaseError(std::string(e.what()) + "\n" + sql);
    }
    return texts_.Put(sql, CachedText{std::move(program), nullptr});
  }

  StmtPtr PrepareStmt(const std::string& sqliteSql, const std::string& original) {
    auto s = std::make_shared<Stmt>();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_, sqliteSql.c_str(), static_cast<int>(sqliteSql.size()), SQLITE_PREPARE_PERSISTENT, &s->st, &tail);
    if (rc != SQLITE_OK) Fail(original);
    if (!s->st) throw EDatabaseError("Empty statement\n" + original);
    int n = sqlite3_bind_parameter_count(s->st);
    for (int i = 1; i <= n; ++i) {
      const char* nm = sqlite3_bind_parameter_name(s->st, i);
      s->paramNames.push_back(nm ? std::string(nm + 1) : std::to_string(i));
    }
    Describe(*s);
    return s;
  }

  static void Describe(Stmt& s) {
    s.reprepares = sqlite3_stmt_status(s.st, SQLITE_STMTSTATUS_REPREPARE, 0);
    s.declared.clear();
    int cols = sqlite3_column_count(s.st);
    for (int i = 0; i < cols; ++i) {
      ColumnInfo c;
      c.name = sqlite3_column_name(s.st, i);
      c.type = TypeFromDecl(sqlite3_column_decltype(s.st, i), c.size);
      s.declared.push_back(std::move(c));
    }
  }

  template <class Binder>
  void RunStmt(Stmt& s, const std::string& original, Binder&& bind, std::vector<ColumnInfo>* columns,
               std::vector<std::vector<Variant>>& rows, int64_t& affected) {
    struct Guard {
      Stmt& s;
      ~Guard() { sqlite3_reset(s.st); s.busy = false; }  // every parameter is rebound on each run
    } guard{s};
    s.busy = true;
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
      row.reserve(ncols);
      for (size_t c = 0; c < ncols; ++c) row.push_back(ReadColumn(s.st, static_cast<int>(c), s.declared[c].type));
      rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) Fail(original);
    // Rows the statement itself touched, as the server counts them: not those of its triggers.
    affected = sqlite3_stmt_readonly(s.st) || sqlite3_total_changes64(db_) == before ? 0 : sqlite3_changes64(db_);
    if (columns) {
      *columns = s.declared;
      for (size_t c = 0; c < ncols; ++c) {
        if ((*columns)[c].type != FieldType::Unknown) continue;
        (*columns)[c].type = InferType(rows, c);
        ConvertColumn(rows, c, (*columns)[c].type);
      }
    }
  }

  void RunBlock(const oracle::Program& program, const std::string& sql, const std::vector<BoundParam>& params, ResultSet& rs) {
    auto param = [&](const std::string& name) -> Variant {
      for (const auto& p : params)
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0) {
          if (p.value.IsString() && p.value.AsBlob().empty()) return Variant::Null();
          return p.value;
        }
      throw EDatabaseError("Parameter '" + name + "' not bound\n" + sql);
    };
    // A block is atomic, as one call of the server: all of it or (on error) none of it.
    bool own = sqlite3_get_autocommit(db_) != 0;
    blockOwnsTx_.push_back(own);
    ExecRaw(own ? "BEGIN IMMEDIATE" : "SAVEPOINT oracle_block");
    int64_t before = sqlite3_total_changes64(db_);
    try {
      BlockExecutor ex(*this);
      program.Run(ex, param);
    } catch (...) {
      if (!sqlite3_get_autocommit(db_)) {
        if (blockOwnsTx_.back()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        else sqlite3_exec(db_, "ROLLBACK TO oracle_block; RELEASE oracle_block", nullptr, nullptr, nullptr);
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
    if (!sqlite3_get_autocommit(db_)) ExecRaw(ownNow ? "COMMIT" : "RELEASE oracle_block");
  }

  void ExecRaw(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw EDatabaseError(msg + "\n" + sql);
    }
  }

  [[noreturn]] void Fail(const std::string& original) {
    throw EDatabaseError(std::string(sqlite3_errmsg(db_)) + "\n" + original);
  }

  static void CallRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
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

  static std::string ArgText(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? Upper(reinterpret_cast<const char*>(t)) : std::string();
  }

  void RegisterEngineFunctions() {
    auto reg = [&](const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**)) {
      if (sqlite3_create_function_v2(db_, name, n, SQLITE_UTF8, this, f, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EDatabaseError(std::string("Cannot register ") + name);
    };
    reg("oracle_nextval", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
      auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
      try {
        sqlite3_result_int64(ctx, self->NextSequenceValue(ArgText(argv[0])));
      } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
      }
    });
    reg("oracle_currval", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
      auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
      std::string name = ArgText(argv[0]);
      auto it = self->currval_.find(name);
      if (it == self->currval_.end()) {
        std::string msg = "ORA-08002: sequence " + name + ".CURRVAL is not yet defined in this session";
        sqlite3_result_error(ctx, msg.c_str(), -1);
      } else {
        sqlite3_result_int64(ctx, it->second);
      }
    });
    reg("oracle_define_sequence", 3, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
      auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
      try {
        int64_t inc = sqlite3_value_int64(argv[2]);
        self->sequences_->Define(ArgText(argv[0]), sqlite3_value_int64(argv[1]), inc == 0 ? 1 : inc);
        sqlite3_result_null(ctx);
      } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
      }
    });
  }

  Options opt_;
  sqlite3* db_ = nullptr;
  bool inTx_ = false;
  TransactionMarkPtr tx_;
  const TransactionMarkPtr committed_ = std::make_shared<TransactionMark>(TransactionMark::State::Committed);
  std::vector<bool> blockOwnsTx_;
  std::string user_ = "ORVAN";
  TraceHook trace_;
  Lru<CachedText> texts_;
  Lru<StmtPtr> stmts_;
  std::unordered_map<std::string, std::unique_ptr<HostRoutine>> routines_;
  std::unique_ptr<SequenceStore> sequences_;
  std::unordered_map<std::string, int64_t> currval_;
  StmtPtr catalog_;
};

}  // namespace
}  // namespace db::sqlite

namespace db::sqlite {

std::shared_ptr<Connection> Open(const std::string& path, const Options& options) {
  return std::make_shared<SqliteConnection>(path, options);
}

sqlite3* RawHandle(Connection& conn) {
  auto* c = dynamic_cast<SqliteConnection*>(&conn);
  return c ? c->Raw() : nullptr;
}

}  // namespace db::sqlite

namespace db {
std::shared_ptr<Connection> OpenSqlite(const std::string& path) { return sqlite::Open(path); }
}  // namespace db
