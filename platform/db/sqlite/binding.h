// Values bound to a statement's parameters (and passed to and from the engine's SQL functions)
// as the host database takes them: a text, number or date written into a typed column or
// compared with one is converted under the session's NLS, or refused with the host's error.
// What a parameter's column rule lets through unchanged is bound at once; the rule for a
// parameter is worked out once per prepared statement (BindSlot), since a bulk run binds every
// value of every line through here.
#pragma once
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <strings.h>

#include "platform/core/variant.h"
#include "platform/db/driver.h"
#include "platform/db/nls.h"
#include "platform/db/sqlite/oracle_dialect.h"

#pragma GCC visibility push(hidden)
namespace db::sqlite::internal {

// Oracle's NUMBER has no "1.0": a whole number goes in as an integer, so a text column stores
// "1" as the server's implicit conversion writes it (a numeric one stores 1 either way). Other
// values go as doubles: a numeric column keeps them exactly, and a text column gets the engine's
// text "1.5" - the server, under the plant's NLS (decimal ','), would write "1,5", but text bound
// instead would land as text in numeric columns too.
inline int BindDouble(sqlite3_stmt* st, int idx, double d) {
  if (d == std::trunc(d) && d > -9.2e18 && d < 9.2e18) return sqlite3_bind_int64(st, idx, static_cast<int64_t>(d));
  return sqlite3_bind_double(st, idx, d);
}

// A value the caller keeps unchanged until the statement's step is over is lent to SQLite
// (`keep` SQLITE_STATIC) rather than copied (SQLITE_TRANSIENT): a bulk run binds a text per
// value. Every run binds every parameter again, so a lent value is never read after its run.
inline int BindString(sqlite3_stmt* st, int idx, const std::string& s, FieldType t, sqlite3_destructor_type keep) {
  // Oracle: an empty string is NULL.
  if (s.empty()) return sqlite3_bind_null(st, idx);
  if (t == FieldType::Blob) return sqlite3_bind_blob(st, idx, s.data(), static_cast<int>(s.size()), keep);
  return sqlite3_bind_text(st, idx, s.data(), static_cast<int>(s.size()), keep);
}

int BindValue(sqlite3_stmt* st, int idx, const Variant& v, FieldType t, sqlite3_destructor_type keep);

// An argument of an SQL function the engine calls, and the function's result.
Variant FromSqliteValue(sqlite3_value* v);
void SetResult(sqlite3_context* ctx, const Variant& v);

// A value written into (store) or compared with a typed column, converted as the host database
// converts it under the session's NLS. Returns false when the value goes on as it is.
bool Coerce(const oracle::ValueRule& r, const NlsSettings& nls, const Variant& v, Variant& out);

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
inline const BindSlot kFreeSlot;  // of a parameter no rule applies to

// A parameter's name as the caller spelled it and as the text does: most often the very same.
inline bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         (std::memcmp(a.data(), b.data(), a.size()) == 0 || strcasecmp(a.c_str(), b.c_str()) == 0);
}

}  // namespace db::sqlite::internal
#pragma GCC visibility pop
