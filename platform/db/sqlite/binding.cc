/*
 * Carries values between Variant and SQLite in both directions and applies Oracle's column rules
 * on the way. BindConverted passes a parameter through Coerce when its slot has a rule, then binds
 * the outcome with BindValue. The SQL function ORACLE_STORE does the same inside a running
 * statement, going through FromSqliteValue, Coerce and SetResult. Dates travel as ISO text, and a
 * refused value raises an error with an ORA-style message.
 */
#include "platform/db/sqlite/binding.h"

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/sqlite/rows.h"
#include "platform/db/sqlite/session.h"

namespace db::sqlite::internal {
namespace {

// The variant's type follows the size of the number: 2147483647 gives an Integer, 2147483648 an
// Int64.
Variant IntVariant(int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int>(v));
  return Variant(v);
}

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é" adds one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

[[noreturn]] void Inconsistent(const char* expected, const char* got) {
  throw EDatabaseError(std::string("ORA-00932: inconsistent datatypes: expected ") + expected + " got " + got);
}

// A whole number for a NUMBER column: false when it has more digits than NUMBER(p,s) keeps.
bool FitsWhole(const oracle::ValueRule& r, int64_t i) {
  // NUMBER(5,2) leaves three whole digits, so the limit is 1000: 999 passes and 1000 is refused.
  // From 19 whole digits on, the limit would not fit in an int64_t, and the check is skipped.
  if (!r.store || r.type.scale < 0 || r.type.precision <= 0 || r.type.precision - r.type.scale >= 19) return true;
  const auto limit = static_cast<int64_t>(PowerOfTen(r.type.precision - r.type.scale));
  return i < limit && i > -limit;
}

}  // namespace

// `keep` tells SQLite whether to copy text and blob bytes. With SQLITE_STATIC the caller must keep
// v alive and unchanged until the parameter is bound again or the statement is finalized.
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
      // A Date field loses its time of day: 45000.75 is bound as 45000.
      if (t == FieldType::Date) dt = static_cast<double>(static_cast<int64_t>(dt));
      std::string iso = DateTimeToIso(dt);
      // iso is gone when this block ends, so SQLite must take its own copy whatever `keep` says.
      return sqlite3_bind_text(st, idx, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
    }
    case Variant::Type::Blob: {
      const std::string& b = v.AsBlob();
      if (t == FieldType::Memo || t == FieldType::String) {
        // Oracle treats an empty text as NULL, so empty content for a text field is bound that
        // way. For other field types an empty blob stays a blob of length zero.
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
      // SQLite has no date type, so dates come back as text. Only a text that passes both tests
      // becomes a DateTime; the others stay strings.
      if (LooksLikeIsoDateTime(s) && TryIsoToDateTime(s, dt)) return Variant::FromDateTime(dt);
      return Variant(std::move(s));
    }
    default: {
      // SQLite returns a null pointer for a blob of length zero, and a std::string must not be
      // built from one.
      const void* p = sqlite3_value_blob(v);
      return Variant::FromBlob(std::string(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_value_bytes(v))));
    }
  }
}

// Text and blobs are handed over with SQLITE_TRANSIENT because the variant may be destroyed before
// SQLite uses the result.
void SetResult(sqlite3_context* ctx, const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: sqlite3_result_null(ctx); break;
    case Variant::Type::Boolean: sqlite3_result_int(ctx, v.AsBoolean() ? 1 : 0); break;
    case Variant::Type::Integer:
    case Variant::Type::Int64: sqlite3_result_int64(ctx, v.AsInteger()); break;
    case Variant::Type::Double: {
      const double d = v.AsFloat();  // whole numbers as integers, as bound values
      // The bounds keep the cast inside the int64_t range, where going beyond would be undefined.
      // 5.0 is returned as the integer 5; 2.5, infinities and NaN stay doubles.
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

// True means that out holds a replacement for v; false means that v is to be used unchanged and
// out was not set. A value the rule refuses raises EDatabaseError. Null, Empty and empty strings
// pass unchanged, so nothing here enforces NOT NULL.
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
          // `given` keeps the original, so that a change made to d by the fitting step can be
          // noticed further down.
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
      // Only stored values are checked for size. In a comparison, a number too large for the
      // column is allowed and raises no error.
      if (r.store && r.type.scale >= 0) {  // NUMBER(p,s) keeps s decimals and p digits
        bool fits = true;
        if (!whole) fits = NlsFitNumber(d, r.type.precision, r.type.scale);
        else fits = FitsWhole(r, i);
        if (!fits)
          throw EDatabaseError("ORA-01438: value larger than specified precision allowed for this column (" +
                               r.type.name + ")");
      }
      if (vt == Variant::Type::Integer || vt == Variant::Type::Int64) return false;
      // A double that fitting left alone needs no replacement. If 1.234 is fitted to NUMBER(5,2)
      // as 1.23, it differs from `given` and is returned through out.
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
      // The session's NLS settings decide how the text is read, so the same string can be valid in
      // one session and refused in another.
      if (!NlsToDate(t, nls, dt, error)) throw EDatabaseError(error);
      out = Variant::FromDateTime(dt);
      return true;
    }
    case oracle::ColumnType::Text: {
      if (!r.store || r.type.length <= 0 || (vt != Variant::Type::String && vt != Variant::Type::Blob)) return false;
      const std::string& t = v.AsBlob();
      if (t.size() <= static_cast<size_t>(r.type.length)) return false;  // fewer bytes than allowed characters
      // The length limit counts characters: "éé" has four bytes but two characters and fits a
      // length of 3. Text is only checked, never altered, so every path that does not throw
      // returns false.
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

// The values the rule of their parameter converts (or refuses), and those of other types.
int SqliteConnection::BindConverted(Stmt& s, int idx, const Variant& v, FieldType t, const std::string& sql,
                                      sqlite3_destructor_type keep) {
  // SQLite numbers parameters from 1, while slots and rules are indexed from 0.
  const size_t k = static_cast<size_t>(idx) - 1;
  if (k < s.slots.size() && s.slots[k].ruled) {
    Variant converted;
    bool changed;
    try {
      changed = Coerce(s.rules[k], nls_, v, converted);
    } catch (const EDatabaseError& e) {
      // The statement text is added here because Coerce does not know which statement the value
      // belongs to.
      throw EDatabaseError(e.Message() + "\n" + sql);
    }
    // `converted` is local to this block, so SQLite must copy it; the unconverted value belongs to
    // the caller and can follow `keep`.
    if (changed) return BindValue(s.st, idx, converted, t, SQLITE_TRANSIENT);
  }
  return BindValue(s.st, idx, v, t, keep);
}

void SqliteConnection::RegisterConversionFunction() {
  // ORACLE_STORE(value, kind, precision, scale, length, store, name): a value written into a
  // typed column or compared with one, converted under the session's NLS.
  RegisterFunction("ORACLE_STORE", 7, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<SqliteConnection*>(sqlite3_user_data(ctx));
    try {
      oracle::ValueRule r;
      // The kind arrives as a plain number, so SQL text that calls this function must use the
      // numeric values of ColumnType::Kind.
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
      // An exception must not travel through SQLite's C code, so it becomes an error of the
      // running statement; SQLite copies the message.
      sqlite3_result_error(ctx, e.what(), -1);
    }
  });
}

}  // namespace db::sqlite::internal
