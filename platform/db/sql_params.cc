/*
 * Finds parameter names by walking the statement text once, without parsing SQL. ParamNames
 * answers from a cache shared by all threads and runs Scan only for a text it does not hold. Scan
 * and IsOnlyComments both rely on SkipQuoted to decide where a comment ends.
 */
#include "platform/db/sql_params.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/text.h"

namespace db {
namespace {

bool IsNameChar(char c) {
  // Bytes from 0x80 up count as name characters, which keeps names with UTF-8 letters whole.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

// Skips a literal or comment starting at i; returns the index after it, or i when none.
size_t SkipQuoted(const std::string& s, size_t i) {
  const size_t n = s.size();
  if (s[i] == '\'' || s[i] == '"') {
    char q = s[i];
    for (size_t j = i + 1; j < n; ++j) {
      if (s[j] == q) {
        // A doubled quote stays inside the literal: in 'it''s :x' the :x is not a parameter.
        if (j + 1 < n && s[j + 1] == q) { ++j; continue; }
        return j + 1;
      }
    }
    return n;
  }
  if (s[i] == '-' && i + 1 < n && s[i + 1] == '-') {
    size_t e = s.find('\n', i);
    return e == std::string::npos ? n : e + 1;
  }
  if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
    size_t e = s.find("*/", i + 2);
    return e == std::string::npos ? n : e + 2;
  }
  return i;
}

// For "a := :B + :b" the colon of ":=" yields an empty name and is passed over, B is added, and b
// is dropped as a repeat, leaving just B in its first spelling.
std::vector<std::string> Scan(const std::string& sql) {
  std::vector<std::string> out;
  const size_t n = sql.size();
  size_t i = 0;
  while (i < n) {
    size_t j = SkipQuoted(sql, i);
    if (j != i) { i = j; continue; }
    if (sql[i] != ':') { ++i; continue; }
    if (i + 1 < n && sql[i + 1] == ':') { i += 2; continue; }
    size_t k = i + 1;
    std::string name;
    if (k < n && sql[k] == '"') {
      size_t e = sql.find('"', k + 1);
      // A quoted name without its closing quote ends the scan; the names found so far are still
      // returned.
      if (e == std::string::npos) break;
      name = sql.substr(k + 1, e - k - 1);
      k = e + 1;
    } else {
      while (k < n && IsNameChar(sql[k])) ++k;
      name = sql.substr(i + 1, k - i - 1);
    }
    if (!name.empty()) {
      bool seen = false;
      for (const auto& o : out) seen = seen || SameText(o, name);
      if (!seen) out.push_back(name);
    }
    i = k > i + 1 ? k : i + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> ParamNames(const std::string& sql) {
  // Screens send the same few texts again and again, through queries made afresh for each use.
  // (Not thread_local: a library holding thread-local objects could no longer be unloaded.)
  static std::mutex guard;
  static std::unordered_map<std::string, std::vector<std::string>> known;
  std::lock_guard<std::mutex> lock(guard);
  if (auto it = known.find(sql); it != known.end()) return it->second;
  std::vector<std::string> out = Scan(sql);
  // Dropping the whole map bounds its memory and costs only new scans, since callers hold copies
  // of the lists.
  if (known.size() >= 1024) known.clear();
  known.emplace(sql, out);
  return out;
}

bool IsOnlyComments(const std::string& sql) {
  const size_t n = sql.size();
  size_t i = 0;
  while (i < n) {
    char c = sql[i];
    // Semicolons count as blanks here, and an empty text gives true.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') { ++i; continue; }
    if ((c == '-' && i + 1 < n && sql[i + 1] == '-') || (c == '/' && i + 1 < n && sql[i + 1] == '*')) {
      i = SkipQuoted(sql, i);
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace db
