// The engine driver interface: what the data-access layer needs of a database session.
// System code never sees it; TDatabase attaches to a Connection and TQuery runs through it.
// A Connection is used by one thread at a time (the host's UI thread).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/variant.h"
#include "platform/db/nls.h"

namespace db {

// Field types as the data-access layer types its fields.
enum class FieldType { Unknown, String, Integer, Float, Date, DateTime, Time, Boolean, Memo, Blob };

// A value bound to a statement parameter. `name` is without the colon (":1" -> "1").
// An empty string value binds as NULL (Oracle's rule for bound values). A whole-number double
// binds as an integer, so a text column stores "1" as the server would, never "1.0"; other
// doubles keep their value in numeric columns and read "1.5" in text ones, the engine's
// number-to-text form that TO_CHAR and || give too (below one, though, "0.5" against ".5").
//
// A caller that binds the same parameters again and again (a query run repeatedly) may lend
// its own value through `ref` instead of copying it into `value`; Value() reads either. A copy
// of a BoundParam holds the value itself, so one kept (a trace) stays valid.
struct BoundParam {
  std::string name;
  Variant value;
  FieldType type = FieldType::Unknown;  // Unknown: taken from the value
  const Variant* ref = nullptr;         // when set, the value bound (the caller keeps it alive)

  BoundParam() = default;
  BoundParam(std::string n, Variant v, FieldType t = FieldType::Unknown)
      : name(std::move(n)), value(std::move(v)), type(t) {}
  BoundParam(const BoundParam& o) : name(o.name), value(o.Value()), type(o.type) {}
  BoundParam(BoundParam&&) noexcept = default;  // a lent value stays lent, never read here
  BoundParam& operator=(BoundParam&&) noexcept = default;
  BoundParam& operator=(const BoundParam& o) {
    if (this != &o) {
      name = o.name;
      value = o.Value();
      type = o.type;
      ref = nullptr;
    }
    return *this;
  }
  const Variant& Value() const { return ref ? *ref : value; }
};

// A row buffer kept to be read into again keeps its values, whose storage is reused in place;
// not a long text or blob, though: that goes rather than stay held for a row that may never come.
inline void KeepForReuse(std::vector<Variant>& row) {
  constexpr size_t kLongest = 256;
  for (Variant& v : row)
    if (v.TextCapacity() > kLongest) v.SetNull();
}

struct ColumnInfo {
  std::string name;  // as the select list names it (alias, else column name), upper case kept as written
  FieldType type = FieldType::Unknown;
  int size = 0;  // characters for strings, 0 when unknown
};

// A statement's outcome: the columns and every row (queries), and rows affected (DML).
struct ResultSet {
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<Variant>> rows;
  int64_t rowsAffected = 0;
};

// A statement's rows delivered one at a time, as the consumer asks for them (a cursor). The
// columns are known before the first fetch. A live cursor holds its statement on the session
// until it has delivered its last row or is destroyed.
//
// Before the session runs something an open cursor must not straddle (a write, the end of a
// transaction: the engine would hold the write back behind the open read, or show the cursor
// a half-changed table), it detaches the cursor: OnDetach runs, and the consumer fetches there
// whatever it still wants (a dataset takes the rest of its rows); a cursor that is still live
// afterwards buffers its remaining rows itself. OnDetach must not destroy the cursor. So the
// rows a cursor delivers are those of the moment the session first wrote after it opened, at
// the latest.
class Cursor {
 public:
  virtual ~Cursor() = default;
  const std::vector<ColumnInfo>& Columns() const { return columns_; }
  // The next row into `row` (resized to the columns); false after the last. Raises
  // EDatabaseError when the engine fails mid-way.
  virtual bool Fetch(std::vector<Variant>& row) = 0;
  int64_t RowsAffected() const { return rowsAffected_; }
  // Cursors of one shape (not 0) have the same columns: a reopened query keeps its fields as
  // they are.
  uint64_t Shape() const { return shape_; }
  // The consumer is done with the rows: the cursor lets go of its statement and rows and may
  // serve Connection::Reopen later. False when it cannot be kept: the consumer destroys it.
  virtual bool Park() { return false; }

  std::function<void()> OnDetach;

 protected:
  std::vector<ColumnInfo> columns_;
  int64_t rowsAffected_ = 0;
  uint64_t shape_ = 0;
};

// A cursor over a result already in hand.
class BufferedCursor final : public Cursor {
 public:
  explicit BufferedCursor(ResultSet rs) : rows_(std::move(rs.rows)) {
    columns_ = std::move(rs.columns);
    rowsAffected_ = rs.rowsAffected;
  }
  bool Fetch(std::vector<Variant>& row) override {
    if (next_ >= rows_.size()) {
      rows_.clear();
      return false;
    }
    row = std::move(rows_[next_++]);
    return true;
  }

 private:
  std::vector<std::vector<Variant>> rows_;
  size_t next_ = 0;
};

// A large value handed over in pieces, so that it is never held whole in memory (the text of
// a file a row stores): `produce` gives `put` the pieces in order, `size` bytes in all.
struct LobSource {
  int64_t size = 0;
  std::function<void(const std::function<void(std::string_view)>& put)> produce;
};

// Called for every statement run, with the text as sent (host dialect) and the bound values.
using TraceHook = std::function<void(const std::string& sql, const std::vector<BoundParam>& params)>;

// A host routine callable from SQL (package functions, procedures in blocks).
// Receives the arguments; procedures return Null.
using HostRoutine = std::function<Variant(const std::vector<Variant>& args)>;

// The fate of one unit of work on a session. A caller that wrote through the session keeps the
// mark of the unit its writes landed in and asks it later whether they are still there.
class TransactionMark {
 public:
  enum class State { Open, Committed, RolledBack };
  explicit TransactionMark(State s = State::Open) : state_(s) {}
  State state() const { return state_; }
  void End(bool committed) {
    if (state_ == State::Open) state_ = committed ? State::Committed : State::RolledBack;
  }

 private:
  State state_;
};
using TransactionMarkPtr = std::shared_ptr<TransactionMark>;

// What an engine keeps for one caller's statement run again and again (Connection::Reexecute).
class StatementHandle {
 public:
  virtual ~StatementHandle() = default;
};

class Connection {
 public:
  virtual ~Connection() = default;

  // Runs one statement text written in the host database's (Oracle) dialect: a query, DML,
  // DDL or an anonymous block. Raises EDatabaseError carrying the engine's message and the
  // statement. Outside an explicit transaction each statement commits by itself.
  virtual ResultSet Execute(const std::string& sql, const std::vector<BoundParam>& params = {}) = 0;
  // The same as Execute for a statement one caller runs again and again (a query's ExecSQL): the
  // engine may keep in `handle` what it prepared and run the text through it next time without
  // looking it up. The caller keeps the handle with the text and passes it back each time
  // (empty at first); the engine checks that it still fits the session, the text and the schema.
  virtual ResultSet Reexecute(std::unique_ptr<StatementHandle>& handle, const std::string& sql,
                              const std::vector<BoundParam>& params) {
    (void)handle;
    return Execute(sql, params);
  }
  // Runs the same and delivers a query's rows through a cursor, as they are fetched. An
  // expression column's type comes from the rows at hand when the cursor opens (the first
  // rows); one still undecided holding whole numbers on a longer result is typed Float, as later
  // rows may carry fractions. Engines that cannot stream hand over the whole result.
  virtual std::unique_ptr<Cursor> Open(const std::string& sql, const std::vector<BoundParam>& params = {}) {
    return std::make_unique<BufferedCursor>(Execute(sql, params));
  }
  // The same as `cursor = Open(sql, params)` for a query opened again (a keyed look-up run
  // again and again): an engine may run the statement anew through the parked cursor it had.
  virtual void Reopen(std::unique_ptr<Cursor>& cursor, const std::string& sql, const std::vector<BoundParam>& params) {
    cursor.reset();
    cursor = Open(sql, params);
  }

  // Writes `lob` into `column` of the one row of `table` that `where` picks (host dialect,
  // values bound from `params`), in place of what it holds: all of it or, on error, nothing.
  // Raises EDatabaseError when no row matches. This default takes the value whole.
  virtual void WriteLob(const std::string& table, const std::string& column, const std::string& where,
                        const std::vector<BoundParam>& params, const LobSource& lob) {
    std::string whole;
    whole.reserve(static_cast<size_t>(lob.size));
    lob.produce([&whole](std::string_view piece) { whole.append(piece); });
    std::vector<BoundParam> all = params;
    all.push_back(BoundParam{"LOB_VALUE", Variant(std::move(whole)), FieldType::Memo});
    if (Execute("UPDATE " + table + " SET " + column + " = :LOB_VALUE WHERE " + where, all).rowsAffected == 0)
      throw EDatabaseError("No row of " + table + " to write " + column + " into");
  }

  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // The unit of work a statement run now lands in: the open transaction's mark, or outside one
  // a mark already committed (each statement commits by itself). A COMMIT or ROLLBACK inside a
  // block, and a transaction the engine dropped after an error, end the mark too.
  virtual TransactionMarkPtr CurrentTransaction() = 0;

  virtual void SetTraceHook(TraceHook hook) = 0;

  // Registers a host routine under its dotted name ("ORVAN.PKG_ORVAN.GET_EMPRESA"), matched
  // ignoring case. Calls in SQL, with or without parentheses, reach it.
  virtual void RegisterRoutine(const std::string& dottedName, HostRoutine fn) = 0;

  // Defines a sequence (CREATE SEQUENCE). Raises EDatabaseError when the name is taken.
  // Values drawn are never handed out again, whatever happens to the drawing transaction.
  virtual void CreateSequence(const std::string& name, int64_t start = 1, int64_t increment = 1) = 0;
  // The next value of a sequence ("SCHEMA.SEQ", ignoring case), as SEQ.NEXTVAL.
  virtual int64_t NextSequenceValue(const std::string& name) = 0;

  // The database user of the session (Oracle's USER).
  virtual std::string User() const = 0;
  virtual void SetUser(const std::string& user) = 0;

  // The database server's clock: SYSDATE reads the workstation's clock shifted by this many
  // days (0 until set). A server whose clock differs from the workstation's is a setting of the
  // host database.
  virtual void SetServerClockOffset(double days) = 0;

  // The session's NLS settings (ORVAN.SET_NLS_PARAMETERS sets them; Brazilian until then, as
  // the host's sessions are). They drive the conversions of texts written into NUMBER and DATE
  // columns or compared with them, of texts in arithmetic, and TO_NUMBER, TO_DATE and TO_CHAR
  // without a mask or with a mask's G and D: a text that does not convert fails the statement
  // with the server's error (ORA-01722 invalid number, ORA-01861 and kin for dates); a text
  // longer than its VARCHAR2(n) column fails with ORA-12899; NUMBER(p,s) rounds to its scale.
  virtual const NlsSettings& Nls() const = 0;
  virtual void SetNls(const NlsSettings& nls) = 0;
};

// Opens an SQLite database: a file path, or ":memory:" for a private in-memory one.
// Files run in WAL mode with foreign keys on and a busy timeout, so two processes on one
// file wait for each other.
std::shared_ptr<Connection> OpenSqlite(const std::string& path);

}  // namespace db
