/*
 * Copies a statement text and puts four asterisks in place of the word that follows IDENTIFIED BY,
 * matching both keywords in either letter case.
 */
#include "platform/db/secrets.h"

#include <strings.h>

#include <cctype>

namespace db {

std::string MaskSecrets(const std::string& sql) {
  static const char kWord[] = "IDENTIFIED";
  const size_t n = sizeof kWord - 1;
  auto wordAt = [&](size_t from) {
    for (size_t i = from; i + n <= sql.size(); ++i)
      if ((sql[i] == 'I' || sql[i] == 'i') && strncasecmp(sql.c_str() + i, kWord, n) == 0) return i;
    return std::string::npos;
  };
  size_t at = wordAt(0);
  if (at == std::string::npos) return sql;
  auto space = [&](size_t k) { return k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k])); };
  std::string out;
  size_t from = 0;
  for (; at != std::string::npos; at = wordAt(at + 1)) {
    size_t k = at + n;
    while (space(k)) ++k;
    if (k + 2 > sql.size() || strncasecmp(sql.c_str() + k, "BY", 2) != 0) continue;
    k += 2;
    while (space(k)) ++k;
    size_t e = k;
    if (e < sql.size() && (sql[e] == '"' || sql[e] == '\'')) {
      e = sql.find(sql[e], e + 1);
      // A quote that is never closed hides everything up to the end of the text.
      e = e == std::string::npos ? sql.size() : e + 1;
    } else {
      while (e < sql.size() && !space(e) && sql[e] != ';') ++e;
    }
    // In "SET ROLE R IDENTIFIED BY abc;" k is 25 and e is 28, so the copy runs through the blank
    // after BY and resumes at the semicolon.
    out.append(sql, from, k - from);
    out += "****";
    from = e;
  }
  out.append(sql, from, std::string::npos);
  return out;
}

}  // namespace db
