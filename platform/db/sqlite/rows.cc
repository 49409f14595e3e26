/*
 * Reads date texts and bytes out of line, and picks a type for an expression column from the
 * values it holds.
 */
#include "platform/db/sqlite/rows.h"

namespace db::sqlite::internal {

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

// Text that does not parse as a date is kept as a string instead of raising an error.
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
  // DateTime needs every text to have the date shape and no number beside them; a single number
  // makes the column String.
  if (anyText) return (allIso && !anyInt && !anyFloat) ? FieldType::DateTime : FieldType::String;
  if (anyFloat) return FieldType::Float;
  if (anyInt) return FieldType::Integer;
  return FieldType::String;
}

}  // namespace db::sqlite::internal
