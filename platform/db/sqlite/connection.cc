#include "platform/db/sqlite/connection.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/audit.h"
#include "platform/db/secrets.h"
#include "platform/db/sqlite/constraint_errors.h"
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

// The largest whole numbers a double holds exactly.
constexpr int64_t kWholeInDouble = int64_t{1} << 53;

Variant IntVariant(int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int>(v));
  return Variant(v);
}

// A text read into a date column, and bytes: rare, so out of the way of the common reads.
[[gnu::cold, gnu::noinline]] void ReadDateText(Variant& out, const char* p, size_t n) {
  std::string s(p, n);
  TDateTime dt;
  out = TryIsoToDateTime(s, dt) ? Variant::FromDateTime(dt) : Variant(std::move(s));
}
[[gnu::cold, gnu::noinline]] void ReadBytes(Variant& out, sqlite3_value* v, FieldType t) {
  const void* p = sqlite3_value_blob(v);
  const int n = sqlite3_value_bytes(v);
  out.SetText(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n), t != FieldType::Memo && t != FieldType::String);
}

// The session runs without SQLite's mutex, so a column's value is read through its value object
// (one call per column rather than a locked call per access). Read into `out` in place: a row
// buffer read into again keeps the storage of its texts.
[[gnu::always_inline]] inline void ReadColumnInto(Variant& out, sqlite3_stmt* st, int i, FieldType t) {
  sqlite3_value* v = sqlite3_column_value(st, i);
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      out.SetNull();
      return;
    case SQLITE_INTEGER: {
      const int64_t n = sqlite3_value_int64(v);
      // A whole NUMBER beyond a double's 53 bits stays whole.
      if (t == FieldType::Float && n <= kWholeInDouble && n >= -kWholeInDouble) out.SetDouble(static_cast<double>(n));
      else if (t == FieldType::Boolean) out.SetBoolean(n != 0);
      else out.SetInteger(n);
      return;
    }
    case SQLITE_FLOAT:
      out.SetDouble(sqlite3_value_double(v));
      return;
    case SQLITE_TEXT: {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
      if (t == FieldType::DateTime || t == FieldType::Date) [[unlikely]]
        return ReadDateText(out, p, n);
      out.SetText(p, n, t == FieldType::Blob);
      return;
    }
    default:
      return ReadBytes(out, v, t);
  }
}

// A row of the statement into `row`, in place.
void ReadRow(sqlite3_stmt* st, const std::vector<ColumnInfo>& declared, std::vector<Variant>& row) {
  const size_t ncols = declared.size();
  if (row.size() != ncols) row.resize(ncols);
  for (size_t c = 0; c < ncols; ++c) ReadColumnInto(row[c], st, static_cast<int>(c), declared[c].type);
}

// Rethrows the error being handled; messages quote their statement, and a role's password must
// not travel with it.
[[noreturn, gnu::cold, gnu::noinline]] void RethrowMasked(const EDatabaseError& e) {
  std::string masked = MaskSecrets(e.Message());
  if (masked != e.Message()) throw EDatabaseError(masked);
  throw;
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
void ConvertValue(Variant& v, FieldType t) {
  const Variant::Type vt = v.VarType();
  if (t == FieldType::DateTime && vt == Variant::Type::String) {
    TDateTime dt;
    if (TryIsoToDateTime(v.AsBlob(), dt)) v = Variant::FromDateTime(dt);
  } else if (t == FieldType::Float && (vt == Variant::Type::Integer || vt == Variant::Type::Int64) &&
             v.AsInteger() <= kWholeInDouble && v.AsInteger() >= -kWholeInDouble) {
    v = Variant(static_cast<double>(v.AsInteger()));
  }
}
void ConvertColumn(std::vector<std::vector<Variant>>& rows, size_t col, FieldType t) {
  if (t != FieldType::DateTime && t != FieldType::Float) return;
  for (auto& r : rows) ConvertValue(r[col], t);
}
#pragma GCC diagnostic pop

// Oracle's NUMBER has no "1.0": a whole number goes in as an integer, so a text column stores
// "1" as the server's implicit conversion writes it (a numeric one stores 1 either way). Other
// values go as doubles: a numeric column keeps them exactly, and a text column gets the engine's
// text "1.5" - the server, under the plant's NLS (decimal ','), would write "1,5", but text bound
// instead would land as text in numeric columns too.
int BindDouble(sqlite3_stmt* st, int idx, double d) {
  if (d == std::trunc(d) && d > -9.2e18 && d < 9.2e18) return sqlite3_bind_int64(st, idx, static_cast<int64_t>(d));
  return sqlite3_bind_double(st, idx, d);
}

// A value the caller keeps unchanged until the statement's step is over is lent to SQLite
// (`keep` SQLITE_STATIC) rather than copied (SQLITE_TRANSIENT): a bulk run binds a text per
// value. Every run binds every parameter again, so a lent value is never read after its run.
int BindString(sqlite3_stmt* st, int idx, const std::string& s, FieldType t, sqlite3_destructor_type keep) {
  // Oracle: an empty string is NULL.
  if (s.empty()) return sqlite3_bind_null(st, idx);
  if (t == FieldType::Blob) return sqlite3_bind_blob(st, idx, s.data(), static_cast<int>(s.size()), keep);
  return sqlite3_bind_text(st, idx, s.data(), static_cast<int>(s.size()), keep);
}

int BindValue(sqlite3_stmt* st, int idx, const Variant& v, FieldType t, sqlite3_destructor_type keep) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      return sqlite3_bind_null(st, idx);
    case Variant::Type::Boolean:
      return sqlite3_bind_int(st, idx, v.AsBoolean() ? 1 : 0);
    case Variant::Type::Integer:
    case Variant::Type::Int64:
      return sqlite3_bind_int64(st, idx, v.AsInteger());
    case Variant::Type::Double:
      return BindDouble(st, idx, v.AsFloat());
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
        return sqlite3_bind_text(st, idx, b.data(), static_cast<int>(b.size()), keep);
      }
      return sqlite3_bind_blob(st, idx, b.data(), static_cast<int>(b.size()), keep);
    }
    case Variant::Type::String:
      return BindString(st, idx, v.AsBlob(), t, keep);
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

// --- the host database's conversions ------------------------------------------------------

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

[[noreturn]] void Inconsistent(const char* expected, const char* got) {
  throw EDatabaseError(std::string("ORA-00932: inconsistent datatypes: expected ") + expected + " got " + got);
}

// A whole number for a NUMBER column: false when it has more digits than NUMBER(p,s) keeps.
bool FitsWhole(const oracle::ValueRule& r, int64_t i) {
  if (!r.store || r.type.scale < 0 || r.type.precision <= 0 || r.type.precision - r.type.scale >= 19) return true;
  const auto limit = static_cast<int64_t>(PowerOfTen(r.type.precision - r.type.scale));
  return i < limit && i > -limit;
}

// A value written into (store) or compared with a typed column, converted as the host database
// converts it under the session's NLS. Returns false when the value goes on as it is.
bool Coerce(const oracle::ValueRule& r, const NlsSettings& nls, const Variant& v, Variant& out) {
  const Variant::Type vt = v.VarType();
  if (vt == Variant::Type::Null || vt == Variant::Type::Empty) return false;
  switch (r.type.kind) {
    case oracle::ColumnType::Number: {
      double d = 0, given = 0;
      bool whole = false;
      int64_t i = 0;
      switch (vt) {
        case Variant::Type::String: {
          const std::string& t = v.AsBlob();
          if (t.empty()) return false;
          NlsNumber n;
          if (!NlsToNumber(t, nls, n)) throw EDatabaseError("ORA-01722: invalid number");
          whole = n.isInt;
          i = n.i;
          d = n.AsDouble();
          break;
        }
        case Variant::Type::Integer:
        case Variant::Type::Int64:
          whole = true;
          i = v.AsInteger();
          d = static_cast<double>(i);
          break;
        case Variant::Type::Double:
          d = given = v.AsFloat();
          break;
        case Variant::Type::Boolean:
          whole = true;
          i = v.AsBoolean() ? 1 : 0;
          d = static_cast<double>(i);
          break;
        case Variant::Type::DateTime: Inconsistent("NUMBER", "DATE");
        default: Inconsistent("NUMBER", "BINARY");
      }
      if (r.store && r.type.scale >= 0) {  // NUMBER(p,s) keeps s decimals and p digits
        bool fits = true;
        if (!whole) fits = NlsFitNumber(d, r.type.precision, r.type.scale);
        else fits = FitsWhole(r, i);
        if (!fits)
          throw EDatabaseError("ORA-01438: value larger than specified precision allowed for this column (" +
                               r.type.name + ")");
      }
      if (vt == Variant::Type::Integer || vt == Variant::Type::Int64) return false;
      if (vt == Variant::Type::Double && d == given) return false;
      out = whole ? Variant(i) : Variant(d);
      return true;
    }
    case oracle::ColumnType::Date: {
      if (vt == Variant::Type::DateTime) return false;
      if (vt != Variant::Type::String) Inconsistent("DATE", "NUMBER");
      const std::string& t = v.AsBlob();
      if (t.empty()) return false;
      TDateTime dt = 0;
      std::string error;
      if (!NlsToDate(t, nls, dt, error)) throw EDatabaseError(error);
      out = Variant::FromDateTime(dt);
      return true;
    }
    case oracle::ColumnType::Text: {
      if (!r.store || r.type.length <= 0 || (vt != Variant::Type::String && vt != Variant::Type::Blob)) return false;
      const std::string& t = v.AsBlob();
      if (t.size() <= static_cast<size_t>(r.type.length)) return false;  // fewer bytes than allowed characters
      const size_t n = Utf8Length(t);
      if (n > static_cast<size_t>(r.type.length))
        throw EDatabaseError("ORA-12899: value too large for column " + r.type.name + " (actual: " + std::to_string(n) +
                             ", maximum: " + std::to_string(r.type.length) + ")");
      return false;
    }
    default:
      return false;
  }
}

// --- prepared statements -------------------------------------------------------------------

// How the values of one parameter go in, worked out once per prepared statement from the rule
// of the column it is written into or compared with: the values the rule leaves as they are
// (most of them: a key, a quantity that fits, a text that fits) are bound at once; the others
// are converted by the rule first (Coerce), or fail as the host database fails them.
struct BindSlot {
  bool ruled = false;                   // a rule applies (the statement's `rules` at the index)
  bool wholes = true;                   // whole numbers go straight in...
  int64_t wholeLimit = INT64_MAX;       // ...when smaller than this in magnitude
  bool doubles = true;                  // doubles go straight in...
  bool round = false;                   // ...fitted to NUMBER(p,s) first:
  double factor = 1, limit = HUGE_VAL;  // 10^s and 10^(p-s)
  int64_t textBytes = INT64_MAX;        // texts of at most this many bytes go straight in

  explicit BindSlot(const oracle::ValueRule* r = nullptr) {
    if (!r || r->type.kind == oracle::ColumnType::Other) return;
    const oracle::ColumnType& t = r->type;
    ruled = true;
    switch (t.kind) {
      case oracle::ColumnType::Number:
        textBytes = -1;  // a text is read as a number
        if (!r->store || t.scale < 0) break;
        if (t.precision > 0 && t.precision - t.scale < 19) {
          wholeLimit = static_cast<int64_t>(PowerOfTen(t.precision - t.scale));
          limit = PowerOfTen(t.precision - t.scale);
        } else if (t.precision > 0) {
          limit = PowerOfTen(t.precision - t.scale);
        }
        round = true;
        factor = PowerOfTen(t.scale);
        break;
      case oracle::ColumnType::Date:
        wholes = doubles = false;  // refused: ORA-00932
        textBytes = -1;            // read with the session's date format
        break;
      case oracle::ColumnType::Text:
        // Fewer bytes than allowed characters always fit; more are counted as characters.
        if (r->store && t.length > 0) textBytes = t.length;
        break;
      default:
        break;
    }
  }
};
const BindSlot kFreeSlot;  // of a parameter no rule applies to

// A parameter's name as the caller spelled it and as the text does: most often the very same.
inline bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         (std::memcmp(a.data(), b.data(), a.size()) == 0 || strcasecmp(a.c_str(), b.c_str()) == 0);
}

struct Stmt {
  sqlite3_stmt* st = nullptr;
  bool busy = false;
  bool readonly = true;                 // writes nothing (sqlite3_stmt_readonly, fixed by the text)
  std::vector<std::string> paramNames;  // by index - 1, without the colon
  std::vector<oracle::ValueRule> rules;         // by index - 1; empty when none
  std::vector<BindSlot> slots;                  // by index - 1, worked out from `rules`
  std::vector<oracle::ColumnType::Kind> kinds;  // result kinds from the translation, or empty
  std::vector<ColumnInfo> declared;     // Unknown type for expressions
  std::vector<size_t> undecided;        // the columns of `declared` of Unknown type
  int reprepares = 0;                   // SQLite's count when `declared` was read
  uint64_t shape = 0;                   // names `declared`: a new one whenever it is read
  std::string text;                     // the statement as the caller wrote it, for messages
  // A cursor's buffers, kept for the statement's next run: its list of rows, emptied row
  // buffers, its columns.
  std::vector<std::vector<Variant>> spareRows;
  std::vector<std::vector<Variant>> spareBuffers;
  std::vector<ColumnInfo> spareColumns;
  uint64_t spareShape = 0;  // of spareColumns, when they are `declared` unchanged
  ~Stmt() { sqlite3_finalize(st); }
};
using StmtPtr = std::shared_ptr<Stmt>;

template <class V>
class Lru {
 public:
  explicit Lru(size_t capacity) : capacity_(capacity ? capacity : 1) {}
  V* Find(const std::string& key) {
    // A statement run again and again (a reopened query) skips the hash.
    if (last_ && last_->first.size() == key.size() && last_->first == key) return &last_->second;
    return Look(key);
  }
  [[gnu::noinline]] V* Look(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    if (it->second != list_.begin()) list_.splice(list_.begin(), list_, it->second);
    last_ = &*it->second;
    return &it->second->second;
  }
  V& Put(const std::string& key, V value) {
    last_ = nullptr;
    list_.emplace_front(key, std::move(value));
    map_[key] = list_.begin();
    while (list_.size() > capacity_) {
      map_.erase(list_.back().first);
      list_.pop_back();
    }
    return list_.front().second;
  }
  void Clear() {
    last_ = nullptr;
    map_.clear();
    list_.clear();
  }

 private:
  size_t capacity_;
  std::pair<std::string, V>* last_ = nullptr;  // the entry found last (list nodes stay put)
  std::list<std::pair<std::string, V>> list_;
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> map_;
};

// --- sequences -----------------------------------------------------------------------------

// The catalog row of a sequence holds in NEXT_VALUE the first value no session has reserved.
// A session reserves a block with one short write and hands its values out from memory, as a
// sequence cache does: no disk write per draw, gaps when a session ends, never a value twice.
// Blocks grow while a session keeps drawing, so a bulk run writes the catalog rarely.
constexpr int64_t kFirstBlock = 16;
constexpr int64_t kLargestBlock = 4096;

struct SequenceBlock {
  int64_t next = 0;       // the next value to hand out
  int64_t left = 0;       // values left in the block
  int64_t increment = 1;
  int64_t size = kFirstBlock;  // the size of the next block to reserve
  bool verify = false;    // the catalog row went away in this session: look before drawing
};

// --- the connection ------------------------------------------------------------------------

constexpr const char* kCatalogQuery = "SELECT NEXT_VALUE, INCREMENT_BY FROM main.ORACLE_SEQUENCES WHERE NAME = :1";
constexpr const char* kReserveQuery =
    "UPDATE main.ORACLE_SEQUENCES SET NEXT_VALUE = NEXT_VALUE + :2 * INCREMENT_BY WHERE NAME = :1 "
    "RETURNING NEXT_VALUE, INCREMENT_BY";
// Writes a reservation again after the transaction that held it was undone.
constexpr const char* kRestoreQuery =
    "UPDATE main.ORACLE_SEQUENCES SET NEXT_VALUE = :2 WHERE NAME = :1 "
    "AND ((INCREMENT_BY > 0 AND NEXT_VALUE < :2) OR (INCREMENT_BY < 0 AND NEXT_VALUE > :2))";

void NoteRefused(const std::string& sql, const std::string& why) { NoteRefusedStatement(sql, why); }

bool IsMemoryPath(const std::string& path) {
  return path.empty() || path == ":memory:" || path.rfind("file::memory:", 0) == 0;
}

struct CachedText {
  std::shared_ptr<const oracle::Program> program;
  StmtPtr stmt;                        // single statements only
  std::vector<std::string> sequences;  // drawn from by a single statement (NEXTVAL)
  bool ddl = false;                    // changes the schema
};

// The sequences a translated statement draws from: the names in oracle_nextval('NAME').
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

class SqliteCursor;

// Generations of the translated texts, unique among all sessions (one may open where another was).
uint64_t NewGeneration() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(const std::string& path, const Options& opt)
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
      const bool fresh = QueryInt("SELECT COUNT(*) FROM sqlite_master") == 0;
      if (!memory) NoteFileIdentity(path);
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

  ~SqliteConnection() override;
  void Close() {
    texts_.Clear();
    stmts_.Clear();
    seqStmts_.Clear();
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }

  sqlite3* Raw() const { return db_; }

  ResultSet Execute(const std::string& sql, const std::vector<BoundParam>& params) override {
    if (trace_) trace_(MaskSecrets(sql), params);
    try {
      return Run(sql, params);
    } catch (const EDatabaseError& e) {
      RethrowMasked(e);
    }
  }

  ResultSet Reexecute(std::unique_ptr<StatementHandle>& handle, const std::string& sql,
                      const std::vector<BoundParam>& params) override {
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

  ResultSet Run(const std::string& sql, const std::vector<BoundParam>& params) {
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

  // Runs a single statement with the caller's values, which outlive the run: they are lent.
  void RunBound(Stmt& s, const std::string& sql, const std::vector<BoundParam>& params, ResultSet& rs) {
    auto bind = [&](int idx, const std::string& name) __attribute__((always_inline)) {
      return BindNamed(s, idx, name, params, sql, SQLITE_STATIC);
    };
    RunStmt(s, sql, bind, &rs.columns, rs.rows, rs.rowsAffected);
  }

  void ForgetTexts() {
    texts_.Clear();
    tables_.clear();
    generation_ = NewGeneration();
  }

 public:
  std::unique_ptr<Cursor> Open(const std::string& sql, const std::vector<BoundParam>& params) override;
  void Reopen(std::unique_ptr<Cursor>& cursor, const std::string& sql, const std::vector<BoundParam>& params) override;

  // The value goes in place in pieces (SQLite's incremental I/O over a zeroed value of its size),
  // so it is stored as bytes; read back through a text column it is the same text.
  void WriteLob(const std::string& table, const std::string& column, const std::string& where,
                const std::vector<BoundParam>& params, const LobSource& lob) override {
    // The row and where its value is stored: the rowid, the stored table and column.
    const std::string sql = "SELECT ROWID, " + column + " FROM " + table + " WHERE " + where;
    if (trace_) trace_(sql, params);
    DetachCursors();
    CachedText& ct = Lookup(sql);
    if (ct.program->IsBlock()) throw EDatabaseError("Not a row of a table\n" + sql);
    StmtPtr stmt = Statement(ct, sql);
    std::string base, tabela, coluna;
    int64_t rowid = 0;
    int linhas = 0;
    {
      struct Reset {
        Stmt& s;
        ~Reset() {
          sqlite3_reset(s.st);
          s.busy = false;
        }
      } reset{*stmt};
      stmt->busy = true;
      for (size_t i = 0; i < stmt->paramNames.size(); ++i)
        if (BindNamed(*stmt, static_cast<int>(i) + 1, stmt->paramNames[i], params, sql) != SQLITE_OK) Fail(sql);
      int rc;
      while ((rc = sqlite3_step(stmt->st)) == SQLITE_ROW) {
        if (++linhas > 1) break;
        rowid = sqlite3_column_int64(stmt->st, 0);
        auto texto = [](const char* t) { return std::string(t ? t : ""); };
        base = texto(sqlite3_column_database_name(stmt->st, 1));
        tabela = texto(sqlite3_column_table_name(stmt->st, 1));
        coluna = texto(sqlite3_column_origin_name(stmt->st, 1));
      }
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(sql);
    }
    if (linhas != 1 || tabela.empty())
      throw EDatabaseError((linhas == 0 ? "No row of " : "Not one row of ") + table + " to write " + column + " into");
    // All of it or nothing: inside the session's transaction, or in one of its own.
    const bool propria = sqlite3_get_autocommit(db_) != 0;
    ExecRaw(propria ? "BEGIN IMMEDIATE" : "SAVEPOINT oracle_lob");
    sqlite3_blob* blob = nullptr;
    try {
      const std::string zera = "UPDATE \"" + base + "\".\"" + tabela + "\" SET \"" + coluna +
                               "\" = zeroblob(?1) WHERE rowid = ?2";
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db_, zera.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(zera);
      sqlite3_bind_int64(st, 1, lob.size);
      sqlite3_bind_int64(st, 2, rowid);
      const int rc = sqlite3_step(st);
      sqlite3_finalize(st);
      if (rc != SQLITE_DONE) Fail(zera);
      if (sqlite3_blob_open(db_, base.c_str(), tabela.c_str(), coluna.c_str(), rowid, 1, &blob) != SQLITE_OK) Fail(sql);
      int64_t at = 0;
      lob.produce([&](std::string_view piece) {
        if (at + static_cast<int64_t>(piece.size()) > lob.size) throw EDatabaseError("The value is longer than it said");
        if (sqlite3_blob_write(blob, piece.data(), static_cast<int>(piece.size()), static_cast<int>(at)) != SQLITE_OK)
          Fail(sql);
        at += static_cast<int64_t>(piece.size());
      });
      sqlite3_blob_close(blob);
      blob = nullptr;
      if (at != lob.size) throw EDatabaseError("The value is shorter than it said");
      ExecRaw(propria ? "COMMIT" : "RELEASE oracle_lob");
    } catch (...) {
      if (blob) sqlite3_blob_close(blob);
      if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, propria ? "ROLLBACK" : "ROLLBACK TO oracle_lob; RELEASE oracle_lob", nullptr, nullptr,
                     nullptr);
      throw;
    }
  }
  // Lets every open cursor go (they fetch or buffer the rest) before the session writes.
  void DetachCursors();
  void Forget(SqliteCursor* c) { std::erase(cursors_, c); }

  void StartTransaction() override {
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
  void Commit() override {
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
  void Rollback() override {
    DetachCursors();
    inTx_ = false;
    deferred_ = false;
    if (tx_) tx_->End(false);
    tx_.reset();
    RollbackWork(false);
    SettleReservations();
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
    ForgetTexts();  // texts translated before may now mean a call
  }

  void CreateSequence(const std::string& name, int64_t start, int64_t increment) override {
    DetachCursors();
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
    const int64_t v = Draw(n);
    currval_[n] = v;
    return v;
  }

  std::string User() const override { return user_; }
  void SetUser(const std::string& user) override {
    user_ = user;
    oracle::SetSessionUser(db_, user);
  }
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

  oracle::Executor::Rows RunInBlock(const oracle::SqliteStatement& st, const std::function<Variant(const std::string&)>& param) {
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
  // COMMIT or ROLLBACK inside a block ends the session's transaction, as on the server; the
  // rest of the block (and an explicit transaction the caller holds) goes on in a new one.
  void EndInBlock(bool commit) {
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

 private:
  CachedText& Lookup(const std::string& sql) {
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

  StmtPtr PrepareStmt(const oracle::SqliteStatement& st, const std::string& original) {
    StmtPtr s = PrepareStmt(st.sql, original);
    s->rules = st.rules;
    s->slots.clear();
    for (const auto& r : s->rules) s->slots.emplace_back(&r);
    s->kinds = st.resultKinds;
    if (st.locks) s->readonly = false;  // runs as a write: the transaction takes the lock first
    return s;
  }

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
  // The values the rule of their parameter converts (or refuses), and those of other types.
  [[gnu::noinline]] int BindConverted(Stmt& s, int idx, const Variant& v, FieldType t, const std::string& sql,
                                      sqlite3_destructor_type keep) {
    const size_t k = static_cast<size_t>(idx) - 1;
    if (k < s.slots.size() && s.slots[k].ruled) {
      Variant converted;
      bool changed;
      try {
        changed = Coerce(s.rules[k], nls_, v, converted);
      } catch (const EDatabaseError& e) {
        throw EDatabaseError(e.Message() + "\n" + sql);
      }
      if (changed) return BindValue(s.st, idx, converted, t, SQLITE_TRANSIENT);
    }
    return BindValue(s.st, idx, v, t, keep);
  }

  StmtPtr PrepareStmt(const std::string& sqliteSql, const std::string& original) {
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

  static void Describe(Stmt& s) {
    static std::atomic<uint64_t> shapes{0};
    s.shape = ++shapes;
    s.reprepares = sqlite3_stmt_status(s.st, SQLITE_STMTSTATUS_REPREPARE, 0);
    s.declared.clear();
    s.undecided.clear();
    int cols = sqlite3_column_count(s.st);
    for (int i = 0; i < cols; ++i) {
      ColumnInfo c;
      c.name = sqlite3_column_name(s.st, i);
      c.type = TypeFromDecl(sqlite3_column_decltype(s.st, i), c.size);
      if (c.type == FieldType::Unknown) s.undecided.push_back(static_cast<size_t>(i));
      s.declared.push_back(std::move(c));
    }
  }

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
        engine += ForeignKeyViolationsOf(s, bind);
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

  void RunBlock(const oracle::Program& program, const std::string& sql, const std::vector<BoundParam>& params, ResultSet& rs) {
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

  // The rows that break a foreign key, as "; TABLE (COLUMNS) = (VALUES): no such row in PARENT
  // (COLUMNS)" (the engine's own message names none). Keys are checked at commit, so the rows are
  // there while the refused commit's transaction is open.
  std::string ForeignKeyViolations() const {
    std::string r;
    int n = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA foreign_key_check", -1, &st, nullptr) != SQLITE_OK) return r;
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (++n > 3) continue;
      auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
      };
      const std::string tabela = text(0), pai = text(2);
      const bool temLinha = sqlite3_column_type(st, 1) != SQLITE_NULL;
      const int64_t linha = sqlite3_column_int64(st, 1);
      const int chave = sqlite3_column_int(st, 3);
      // The key's columns, in their order.
      std::string de, para;
      sqlite3_stmt* fk = nullptr;
      const std::string lista = "PRAGMA foreign_key_list(\"" + tabela + "\")";
      if (sqlite3_prepare_v2(db_, lista.c_str(), -1, &fk, nullptr) == SQLITE_OK) {
        while (sqlite3_step(fk) == SQLITE_ROW) {
          if (sqlite3_column_int(fk, 0) != chave) continue;
          de += std::string(de.empty() ? "" : ", ") + reinterpret_cast<const char*>(sqlite3_column_text(fk, 3));
          para += std::string(para.empty() ? "" : ", ") + reinterpret_cast<const char*>(sqlite3_column_text(fk, 4));
        }
      }
      sqlite3_finalize(fk);
      std::string valores;
      if (temLinha && !de.empty()) {
        sqlite3_stmt* v = nullptr;
        const std::string sql = "SELECT " + de + " FROM \"" + tabela + "\" WHERE rowid = " + std::to_string(linha);
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &v, nullptr) == SQLITE_OK && sqlite3_step(v) == SQLITE_ROW) {
          for (int c = 0; c < sqlite3_column_count(v); ++c) {
            const unsigned char* t = sqlite3_column_text(v, c);
            valores += std::string(c ? ", " : "") + (t ? reinterpret_cast<const char*>(t) : "NULL");
          }
        }
        sqlite3_finalize(v);
      }
      auto nome = [](std::string t) {
        const size_t sep = t.find("__");
        return sep == std::string::npos ? t : t.replace(sep, 2, ".");
      };
      r += "; " + nome(tabela) + " (" + de + ") = (" + valores + "): no such row in " + nome(pai) + " (" + para + ")";
    }
    sqlite3_finalize(st);
    if (n > 3) r += "; and " + std::to_string(n - 3) + " more";
    return r;
  }

  // The same for a statement that ran by itself: it runs again in a savepoint, which is rolled
  // back, to see the rows it would leave.
  template <class Binder>
  std::string ForeignKeyViolationsOf(Stmt& s, Binder& bind) {
    sqlite3_reset(s.st);
    if (sqlite3_exec(db_, "SAVEPOINT oracle_fk_check", nullptr, nullptr, nullptr) != SQLITE_OK) return "";
    std::string r;
    try {
      bool ok = true;
      for (size_t i = 0; ok && i < s.paramNames.size(); ++i) ok = bind(static_cast<int>(i) + 1, s.paramNames[i]) == SQLITE_OK;
      int rc = ok ? sqlite3_step(s.st) : SQLITE_ERROR;
      while (rc == SQLITE_ROW) rc = sqlite3_step(s.st);
      if (rc == SQLITE_DONE) r = ForeignKeyViolations();
    } catch (...) {
    }
    sqlite3_reset(s.st);
    sqlite3_exec(db_, "ROLLBACK TO oracle_fk_check; RELEASE oracle_fk_check", nullptr, nullptr, nullptr);
    return r;
  }

  void ExecRaw(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = ErrorText(err ? err : sqlite3_errmsg(db_), sql);
      sqlite3_free(err);
      throw EDatabaseError(msg + "\n" + sql);
    }
  }

  [[noreturn, gnu::cold, gnu::noinline]] void Fail(const std::string& original) { throw EDatabaseError(ErrorText(sqlite3_errmsg(db_), original) + "\n" + original); }

  // The engine's message, or the host's own where a user must understand it: a write that
  // waited past the busy time-out for another workstation; a broken constraint as its ORA error
  // (`statement` the text that ran) before the engine's words.
  std::string ErrorText(const std::string& engine, const std::string& statement) const {
    const int code = sqlite3_extended_errcode(db_);
    if ((code & 0xff) == SQLITE_BUSY)
      return "ORA-30006: resource busy; acquire with WAIT timeout expired (another session holds the lock; nothing "
             "was written, try again)";
    std::string text = engine;
    // A refused commit leaves its transaction open: the rows that break a key are still there.
    if (code == SQLITE_CONSTRAINT_FOREIGNKEY && !sqlite3_get_autocommit(db_)) text += ForeignKeyViolations();
    if ((code & 0xff) == SQLITE_CONSTRAINT) {
      const std::string ora = sqlite::ConstraintError(db_, code, text, statement);
      if (!ora.empty()) text = ora + ": " + text;
    }
    return text;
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
    // ORACLE_STORE(value, kind, precision, scale, length, store, name): a value written into a
    // typed column or compared with one, converted under the session's NLS.
    reg("ORACLE_STORE", 7, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
      auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
      try {
        oracle::ValueRule r;
        r.type.kind = static_cast<oracle::ColumnType::Kind>(sqlite3_value_int(argv[1]));
        r.type.precision = sqlite3_value_int(argv[2]);
        r.type.scale = sqlite3_value_int(argv[3]);
        r.type.length = sqlite3_value_int(argv[4]);
        r.store = sqlite3_value_int(argv[5]) != 0;
        if (const unsigned char* n = sqlite3_value_text(argv[6])) r.type.name = reinterpret_cast<const char*>(n);
        Variant out;
        if (Coerce(r, self->nls_, FromSqliteValue(argv[0]), out)) SetResult(ctx, out);
        else sqlite3_result_value(ctx, argv[0]);
      } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
      }
    });
    // (name, created): a CREATE starts the sequence afresh; a DROP (which a rollback may undo)
    // makes the next draw look at the catalog first.
    reg("oracle_sequence_changed", 2, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
      auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
      std::string name = ArgText(argv[0]);
      if (sqlite3_value_int(argv[1])) self->blocks_.erase(name);
      else if (auto it = self->blocks_.find(name); it != self->blocks_.end()) it->second.verify = true;
      sqlite3_result_null(ctx);
    });
  }

  // --- the schema, as the translation types values by it ---

  const oracle::TableColumns* Columns(const std::string& table) {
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

  const NlsSettings& Nls() const override { return nls_; }
  void SetNls(const NlsSettings& nls) override { nls_ = nls; }

  // --- sequence blocks ---

  int64_t Draw(const std::string& name) {
    auto it = blocks_.find(name);
    if (it == blocks_.end()) it = blocks_.emplace(name, SequenceBlock{}).first;
    SequenceBlock& b = it->second;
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
  void Reserve(const std::string& name, SequenceBlock& b) {
    DetachCursors();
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
    b.next = high - b.size * b.increment;
    b.left = b.size;
    b.size = std::min(b.size * 2, kLargestBlock);
    if (!alone) pending_[name] = high;
  }

  // Tops up, with writes of their own, the sequences a statement about to run outside any
  // transaction draws from, so the statement does not reserve inside its own (undoable) work.
  void ReserveAhead(const std::vector<std::string>& names) {
    if (!sqlite3_get_autocommit(db_) || running_ != 0) return;
    for (const std::string& n : names) {
      auto it = blocks_.find(n);
      if (it == blocks_.end()) it = blocks_.emplace(n, SequenceBlock{}).first;
      if (it->second.left == 0 && !it->second.verify) Reserve(n, it->second);
    }
  }

  // A reservation is a write. Inside a transaction that has only read, the engine refuses the
  // upgrade at once when another session holds the lock (it never waits holding a read), so the
  // statement about to draw takes the lock first, waiting the busy time-out as any write does.
  bool CanTakeWriteLock() const { return deferred_ && running_ == 0 && blockOwnsTx_.empty(); }
  void LockForReservations(const std::vector<std::string>& names) {
    if (!CanTakeWriteLock()) return;
    for (const std::string& n : names) {
      auto it = blocks_.find(n);
      if (it == blocks_.end() || it->second.left == 0) return TakeWriteLock();
    }
  }

  void RestoreReservations(const std::map<std::string, int64_t>& which) {
    DetachCursors();
    for (const auto& [name, high] : which) {
      std::vector<std::vector<Variant>> rows;
      int64_t affected = 0;
      StmtPtr st = SeqStmt(kRestoreQuery);
      RunStmt(*st, "sequence reservation", [&](int idx, const std::string& p) {
        return p == "1" ? sqlite3_bind_text(st->st, idx, name.c_str(), -1, SQLITE_TRANSIENT)
                        : sqlite3_bind_int64(st->st, idx, high);
      }, nullptr, rows, affected);
    }
  }

  // Reservations lost with a transaction the engine undid by itself (a failed statement outside
  // an explicit transaction, an I/O error) are written again as soon as no statement runs.
  void SettleReservations() {
    if (lost_.empty() || running_ != 0 || !sqlite3_get_autocommit(db_)) return;
    std::map<std::string, int64_t> lost = std::move(lost_);
    lost_.clear();
    RestoreReservations(lost);
  }

  void BeginWork() {
    ExecRaw("BEGIN IMMEDIATE; SAVEPOINT oracle_tx");
    deferred_ = false;
  }

  // The first write of a transaction begun without the lock. Until now it only read, each read
  // seeing what was committed when it ran (the host database's read-committed rule), so it
  // starts again holding the lock, which it waits for (busy time-out) rather than failing on a
  // snapshot another workstation's commit made stale.
  void TakeWriteLock() {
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
  void RollbackWork(bool quiet) {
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
  void NoteFileIdentity(const std::string& path) {
    filePath_ = std::filesystem::absolute(path).string();
    struct stat st {};
    if (stat(filePath_.c_str(), &st) != 0) return;  // gone already: no commit will pass
    fileDev_ = st.st_dev;
    fileIno_ = st.st_ino;
    fileNoted_ = true;
  }
  void CheckFileIdentity() {
    if (filePath_.empty()) return;
    struct stat st {};
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) moved = 0;
    if (fileNoted_ && !moved && stat(filePath_.c_str(), &st) == 0 && st.st_dev == fileDev_ && st.st_ino == fileIno_)
      return;
    throw EDatabaseError("The database file " + filePath_ +
                         " was removed or replaced while this session had it open; nothing was committed");
  }

  static int OnCommit(void* self) {
    static_cast<SqliteConnection*>(self)->pending_.clear();
    return 0;
  }
  static void OnRollback(void* self) {
    auto* c = static_cast<SqliteConnection*>(self);
    for (const auto& [n, h] : c->pending_) c->lost_[n] = h;
    c->pending_.clear();
  }

  // Counters of a "<db>-seq" file, where sessions kept them before the catalog did: a value
  // drawn there must not come again.
  void TakeOverSequenceFile(const std::string& file) {
    if (access(file.c_str(), F_OK) != 0) return;
    sqlite3* side = nullptr;
    if (sqlite3_open_v2(file.c_str(), &side, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(side);
      return;
    }
    std::map<std::string, int64_t> counters;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(side, "SELECT NAME, NEXT_VALUE FROM SEQUENCES", -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW)
        counters[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(side);
    std::map<std::string, int64_t> behind;
    for (const auto& [name, next] : counters) {
      const int64_t n = QueryInt(
          "SELECT COUNT(*) FROM main.ORACLE_SEQUENCES WHERE NAME = :1 AND ((INCREMENT_BY > 0 AND NEXT_VALUE < :2) "
          "OR (INCREMENT_BY < 0 AND NEXT_VALUE > :2))", name, next);
      if (n) behind[name] = next;
    }
    if (!behind.empty()) RestoreReservations(behind);
  }

  StmtPtr SeqStmt(const char* sql) {
    StmtPtr* cached = seqStmts_.Find(sql);
    StmtPtr st = cached ? *cached : seqStmts_.Put(sql, PrepareStmt(sql, "sequence catalog"));
    return st->busy ? PrepareStmt(sql, "sequence catalog") : st;
  }

  int64_t QueryInt(const char* sql, const std::string& a = {}, int64_t b = 0) {
    std::vector<std::vector<Variant>> rows;
    int64_t affected = 0;
    StmtPtr st = SeqStmt(sql);
    RunStmt(*st, sql, [&](int idx, const std::string& p) {
      return p == "1" ? sqlite3_bind_text(st->st, idx, a.c_str(), -1, SQLITE_TRANSIENT) : sqlite3_bind_int64(st->st, idx, b);
    }, nullptr, rows, affected);
    return rows.empty() || rows[0].empty() ? 0 : rows[0][0].AsInteger();
  }
  std::string QueryText(const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) Fail(sql);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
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

// --- cursors ----------------------------------------------------------------------------------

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
      SqliteConnection::Describe(s);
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

}  // namespace
}  // namespace db::sqlite

namespace db::sqlite {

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
