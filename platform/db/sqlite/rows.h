// Rows read from the engine into the data-access layer's values, typed by the declared column
// (a whole NUMBER past a double's 53 bits stays whole, a date text becomes a date) or, for an
// expression column, by the values it holds. Every row of every query passes here: the common
// reads are inline, in place into a row buffer read into before; the rare ones stay out of line.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/db/driver.h"

#pragma GCC visibility push(hidden)
namespace db::sqlite::internal {

// "YYYY-MM-DD HH:MM:SS" exactly: the shape the engine stores dates in.
bool LooksLikeIsoDateTime(const std::string& s);

// The largest whole numbers a double holds exactly.
constexpr int64_t kWholeInDouble = int64_t{1} << 53;

// A text read into a date column, and bytes: rare, so out of the way of the common reads.
[[gnu::cold, gnu::noinline]] void ReadDateText(Variant& out, const char* p, size_t n);
[[gnu::cold, gnu::noinline]] void ReadBytes(Variant& out, sqlite3_value* v, FieldType t);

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
inline void ReadRow(sqlite3_stmt* st, const std::vector<ColumnInfo>& declared, std::vector<Variant>& row) {
  const size_t ncols = declared.size();
  if (row.size() != ncols) row.resize(ncols);
  for (size_t c = 0; c < ncols; ++c) ReadColumnInto(row[c], st, static_cast<int>(c), declared[c].type);
}

// An expression column has no declared type: it takes the type of its values.
FieldType InferType(const std::vector<std::vector<Variant>>& rows, size_t col);

// GCC 12 at -O2 wrongly sees an uninitialized string inside Variant's assignment here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
inline void ConvertValue(Variant& v, FieldType t) {
  const Variant::Type vt = v.VarType();
  if (t == FieldType::DateTime && vt == Variant::Type::String) {
    TDateTime dt;
    if (TryIsoToDateTime(v.AsBlob(), dt)) v = Variant::FromDateTime(dt);
  } else if (t == FieldType::Float && (vt == Variant::Type::Integer || vt == Variant::Type::Int64) &&
             v.AsInteger() <= kWholeInDouble && v.AsInteger() >= -kWholeInDouble) {
    v = Variant(static_cast<double>(v.AsInteger()));
  }
}
inline void ConvertColumn(std::vector<std::vector<Variant>>& rows, size_t col, FieldType t) {
  if (t != FieldType::DateTime && t != FieldType::Float) return;
  for (auto& r : rows) ConvertValue(r[col], t);
}
#pragma GCC diagnostic pop

}  // namespace db::sqlite::internal
#pragma GCC visibility pop
