// Cursors of the session: a query's statement stepped as rows are asked for, so a screen that
// shows the first rows of a long list does not read them all. Before the session writes, its
// open cursors let go of their statements (Detach): the rest of their rows are read and kept,
// since a write would change what a half-read query goes on to see. A cursor parked by its
// query keeps the statement and its buffers for the next reopen.
#include <sqlite3.h>

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "platform/db/secrets.h"
#include "platform/db/sqlite/constraint_errors.h"
#include "platform/db/sqlite/rows.h"
#include "platform/db/sqlite/session.h"

namespace db::sqlite::internal {

// A query's statement stepped as rows are asked for. The first rows are read at once: an
// expression column (no declared type) takes its type from them.
class SqliteCursor final : public Cursor {
 public:
  // Enough rows to type a column by its values; more while a column has seen only nulls.
  static constexpr size_t kAhead = 64, kAheadMax = 1024;
  // What a statement keeps of its last run's buffers: enough for a keyed look-up, little for a
  // statement cache full of wide queries.
  static constexpr size_t kSpareBuffers = 2;

  // A statement reopened again and again reuses the row buffer of its last run.
  SqliteCursor(SqliteConnection& conn, StmtPtr stmt) : conn_(&conn), stmt_(std::move(stmt)) {
    ahead_.swap(stmt_->spareRows);
    buffers_.swap(stmt_->spareBuffers);
    // (A second cursor on the statement while the first lives finds no columns there.)
    columns_.swap(stmt_->spareColumns);
    columnsShape_ = std::exchange(stmt_->spareShape, 0);
  }
  ~SqliteCursor() override {
    Finish();
    stmt_->spareColumns.swap(columns_);
    stmt_->spareShape = shape_;
    Recycle();
    for (auto& b : buffers_) b.clear();  // the statement cache holds no values
    stmt_->spareBuffers.swap(buffers_);
    if (ahead_.capacity() <= kAhead) stmt_->spareRows.swap(ahead_);
  }

  // Binds and reads the first rows; the connection registers the cursor when it is still live.
  template <class Binder>
  void Start(Binder&& bind) {
    Stmt& s = *stmt_;
    s.busy = true;
    live_ = true;
    convert_.clear();
    for (size_t i = 0; i < s.paramNames.size(); ++i) {
      const int idx = static_cast<int>(i) + 1;
      if (bind(idx, s.paramNames[i]) != SQLITE_OK) Fail();
    }
    int rc = Step();
    if (sqlite3_stmt_status(s.st, SQLITE_STMTSTATUS_REPREPARE, 0) != s.reprepares) [[unlikely]]
      Describe(s);
    // The buffer holds the columns of the statement's last run, most often the same.
    if (columnsShape_ != s.shape) [[unlikely]] columns_ = s.declared;
    if (!s.undecided.empty()) return ReadTyping(rc);
    shape_ = s.shape;
    // Every column typed by its declaration: the first rows are read as they come.
    while (rc == SQLITE_ROW) {
      Read(NewRow());
      if (ahead_.size() >= kAhead) break;
      rc = Step();
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail();
    if (rc == SQLITE_DONE) Finish();
  }

  bool Live() const { return live_; }

  bool Park() override {
    Finish();
    Recycle();
    columnsShape_ = shape_;
    return conn_ != nullptr;
  }
  // The statement of `sql` on `conn`, free to run again (the cache still holds it as it was).
  bool CanRerun(const SqliteConnection& conn, const CachedText* ct) const {
    return conn_ == &conn && !live_ && ct && ct->stmt == stmt_ && !stmt_->busy;
  }

  bool Fetch(std::vector<Variant>& row) override {
    if (head_ < ahead_.size()) {
      row.swap(ahead_[head_++]);  // the caller's buffer serves a later row
      return true;
    }
    Recycle();
    return Next(row);
  }

  // The session is about to write: the consumer takes what it wants, the rest is kept here.
  void Detach() {
    if (inFetch_) return;  // a routine called by this very statement writes: it goes on stepping
    if (OnDetach) OnDetach();
    for (bool got = true; got;) {
      try {
        got = Next(NewRow());
      } catch (...) {
        DropLast();
        throw;
      }
      if (!got) DropLast();
    }
  }

  // The session closes: rows not yet read are gone with it.
  void Orphan() {
    Finish();
    conn_ = nullptr;
  }

 private:
  // The first rows of a statement with expression columns: enough of them to type each column
  // by its values, more while a column has seen only nulls. Out of the way of the common reopen.
  [[gnu::noinline]] void ReadTyping(int rc) {
    const size_t ncols = columns_.size();
    const std::vector<size_t>& undecided = stmt_->undecided;
    // Columns typed by their values may differ from one run to the next.
    shape_ = 0;
    auto seenAll = [&] {
      for (size_t c : undecided) {
        bool seen = false;
        for (const auto& r : ahead_) seen = seen || !r[c].IsNull();
        if (!seen) return false;
      }
      return true;
    };
    while (rc == SQLITE_ROW) {
      Read(NewRow());
      if (ahead_.size() >= kAheadMax || (ahead_.size() >= kAhead && seenAll())) break;
      rc = Step();
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail();
    if (rc == SQLITE_DONE) Finish();
    convert_.assign(ncols, FieldType::Unknown);
    for (size_t c : undecided) {
      FieldType t = InferType(ahead_, c);
      if (live_ && t == FieldType::Integer) t = FieldType::Float;
      columns_[c].type = convert_[c] = t;
      ConvertColumn(ahead_, c, t);
    }
  }

  // The statement's next row.
  bool Next(std::vector<Variant>& row) {
    if (!live_) return false;
    const int rc = Step();
    if (rc == SQLITE_DONE) {
      Finish();
      return false;
    }
    if (rc != SQLITE_ROW) Fail();
    Read(row);
    for (size_t c = 0; c < convert_.size(); ++c)
      if (convert_[c] != FieldType::Unknown) ConvertValue(row[c], convert_[c]);
    return true;
  }

  // One step of the statement; routines it calls see it running.
  int Step() {
    inFetch_ = true;
    if (conn_) ++conn_->running_;
    const int rc = sqlite3_step(stmt_->st);
    if (conn_) --conn_->running_;
    inFetch_ = false;
    return rc;
  }
  // A row at the end of those read ahead, in a buffer of an earlier row when there is one.
  std::vector<Variant>& NewRow() {
    if (ahead_.empty() && buffers_.size() == 1) {  // a keyed look-up's, as Recycle left it
      ahead_.swap(buffers_);
      return ahead_.back();
    }
    ahead_.emplace_back();
    if (!buffers_.empty()) {
      ahead_.back().swap(buffers_.back());
      buffers_.pop_back();
    }
    return ahead_.back();
  }
  void DropLast() {
    buffers_.push_back(std::move(ahead_.back()));
    buffers_.back().clear();
    ahead_.pop_back();
  }
  // The rows fetched go back to the buffers (a few: enough for a short result), their values
  // kept to be read into in place.
  void Recycle() {
    if (ahead_.size() == 1 && buffers_.empty() && ahead_.front().capacity() != 0) {  // a keyed look-up's
      KeepForReuse(ahead_.front());
      ahead_.swap(buffers_);
      head_ = 0;
      return;
    }
    for (auto& r : ahead_) {
      if (buffers_.size() >= kSpareBuffers) break;
      if (r.capacity() == 0) continue;
      KeepForReuse(r);
      buffers_.push_back(std::move(r));
    }
    ahead_.clear();
    head_ = 0;
  }
  // Into the values the buffer holds from an earlier row, in place.
  void Read(std::vector<Variant>& row) { ReadRow(stmt_->st, stmt_->declared, row); }
  void Finish() {
    if (!live_) return;
    live_ = false;
    sqlite3_reset(stmt_->st);
    stmt_->busy = false;
    if (conn_) conn_->Forget(this);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void Fail() {
    std::string msg = conn_ ? sqlite3_errmsg(conn_->Raw()) : "the session is closed";
    if (conn_) {
      const std::string ora = sqlite::ConstraintError(conn_->Raw(), sqlite3_extended_errcode(conn_->Raw()), msg, stmt_->text);
      if (!ora.empty()) msg = ora + ": " + msg;
    }
    Finish();
    throw EDatabaseError(msg + "\n" + MaskSecrets(stmt_->text));
  }

  friend class SqliteConnection;
  SqliteConnection* conn_;
  StmtPtr stmt_;
  std::vector<std::vector<Variant>> ahead_;  // rows read, not yet fetched from head_ on
  size_t head_ = 0;
  std::vector<std::vector<Variant>> buffers_;  // emptied row buffers
  uint64_t columnsShape_ = 0;  // columns_ are the statement's `declared` of this shape
  std::vector<FieldType> convert_;  // by column: the inferred type later values are converted to
  bool live_ = false;
  bool inFetch_ = false;
};

std::unique_ptr<Cursor> SqliteConnection::Open(const std::string& sql, const std::vector<BoundParam>& params) {
  if (trace_) trace_(MaskSecrets(sql), params);
  try {
    CachedText& ct = Lookup(sql);
    // Queries stream; writes, blocks and statements that draw from sequences run at once.
    if (!ct.program->IsBlock() && ct.sequences.empty()) {
      StmtPtr stmt = Statement(ct, sql);
      if (stmt->readonly) {
        Stmt& s = *stmt;
        auto cursor = std::make_unique<SqliteCursor>(*this, std::move(stmt));
        cursor->Start([&](int idx, const std::string& name) { return BindNamed(s, idx, name, params, sql); });
        if (cursor->Live()) cursors_.push_back(cursor.get());
        return cursor;
      }
    }
    return std::make_unique<BufferedCursor>(Run(sql, params));
  } catch (const EDatabaseError& e) {
    RethrowMasked(e);
  }
}

void SqliteConnection::Reopen(std::unique_ptr<Cursor>& cursor, const std::string& sql,
                              const std::vector<BoundParam>& params) {
  // A parked cursor of this session whose statement is still the text's runs it again in place.
  auto* parked = cursor && typeid(*cursor) == typeid(SqliteCursor) ? static_cast<SqliteCursor*>(cursor.get()) : nullptr;
  if (parked && parked->CanRerun(*this, texts_.Find(sql))) {
    if (trace_) trace_(MaskSecrets(sql), params);
    try {
      parked->Start([&](int idx, const std::string& name) { return BindNamed(*parked->stmt_, idx, name, params, sql); });
    } catch (const EDatabaseError& e) {
      parked->Park();
      RethrowMasked(e);
    } catch (...) {
      parked->Park();
      throw;
    }
    if (parked->Live()) cursors_.push_back(parked);
    return;
  }
  cursor.reset();
  cursor = Open(sql, params);
}

void SqliteConnection::DetachCursors() {
  if (cursors_.empty() || detaching_) return;
  detaching_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{detaching_};
  for (SqliteCursor* c : std::vector<SqliteCursor*>(cursors_))
    if (std::find(cursors_.begin(), cursors_.end(), c) != cursors_.end()) c->Detach();
}

SqliteConnection::~SqliteConnection() {
  try {
    DetachCursors();
  } catch (...) {
  }
  for (SqliteCursor* c : std::vector<SqliteCursor*>(cursors_)) c->Orphan();
  Close();
}

}  // namespace db::sqlite::internal
