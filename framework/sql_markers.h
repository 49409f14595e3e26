// The marker lines of dynamic SQL texts: the block after "/* Clausula WHERE */" and the tail
// after "/* Clausula ORDER BY */" are the only parts that search, filter and sorting rewrite.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/strings.h"

inline constexpr std::string_view kClausulaWhere = "/* Clausula WHERE */";
inline constexpr std::string_view kClausulaOrderBy = "/* Clausula ORDER BY */";

// Index of the last line containing `marker`, -1 when none does.
inline int UltimaLinhaCom(const TStrings& sql, std::string_view marker) {
  for (int i = sql.Count() - 1; i >= 0; --i)
    if (sql[i].find(marker) != std::string::npos) return i;
  return -1;
}

inline bool AlgumaLinhaCom(const TStrings& sql, std::string_view marker) {
  return UltimaLinhaCom(sql, marker) >= 0;
}

// A column name as a quoted identifier (inner double quotes doubled).
inline std::string NomeEntreAspas(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
