/*
 * Cuts a script into statements in one pass over its characters. SplitSqlScript gathers text in a
 * buffer while a small state machine tracks quotes and comments, so a semicolon inside either is
 * copied as ordinary text. At each semicolon in plain text the buffer is read again from its
 * start, through LeadingWords, to tell a PL/SQL block from plain SQL. A flush then strips leading
 * blanks and comments and moves what remains to the result.
 */
#include "hostdb/sql_script.h"

#include <cctype>

namespace hostdb {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Skips blanks and comments from position i; returns the first position of real text.
size_t SkipBlanksAndComments(const std::string& s, size_t i) {
  for (;;) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (s.compare(i, 2, "--") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
    } else {
      return i;
    }
  }
}

// The first few words of a statement, upper-cased, comments skipped.
std::vector<std::string> LeadingWords(const std::string& s, size_t count) {
  std::vector<std::string> words;
  size_t i = 0;
  while (words.size() < count) {
    i = SkipBlanksAndComments(s, i);
    std::string w;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) {
      w += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
      ++i;
    }
    if (w.empty()) break;
    words.push_back(w);
  }
  return words;
}

bool IsPlsqlBlock(const std::string& statement) {
  // Four words are just enough: in CREATE OR REPLACE TRIGGER the kind is at index 3, in CREATE
  // TRIGGER at index 1.
  auto w = LeadingWords(statement, 4);
  if (w.empty()) return false;
  if (w[0] == "BEGIN" || w[0] == "DECLARE") return true;
  if (w[0] != "CREATE") return false;
  size_t k = 1;
  if (w.size() > 2 && w[1] == "OR" && w[2] == "REPLACE") k = 3;
  if (k >= w.size()) return false;
  const std::string& kind = w[k];
  return kind == "TRIGGER" || kind == "PROCEDURE" || kind == "FUNCTION" || kind == "PACKAGE" || kind == "TYPE";
}

// True when the line starting at i (up to the newline) holds only "/" and blanks.
bool IsSlashLine(const std::string& s, size_t i, size_t* lineEnd) {
  size_t e = s.find('\n', i);
  if (e == std::string::npos) e = s.size();
  *lineEnd = e;
  bool slash = false;
  for (size_t k = i; k < e; ++k) {
    // Only the first slash is accepted, so "//" is no terminator; a carriage return counts as
    // blank, which lets CRLF scripts work.
    if (s[k] == '/' && !slash) {
      slash = true;
    } else if (!IsSpace(s[k])) {
      return false;
    }
  }
  return slash;
}

}  // namespace

std::vector<std::string> SplitSqlScript(const std::string& script) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&]() {
    std::string text = cur;
    // Cleared before the early return below, or text holding only comments would leak into the
    // next statement.
    cur.clear();
    size_t start = SkipBlanksAndComments(text, 0);
    if (start >= text.size()) return;  // only comments and blanks
    std::string t = Trim(text.substr(start));
    if (!t.empty()) out.push_back(std::move(t));
  };

  enum class State { Normal, Quote, DoubleQuote, LineComment, BlockComment };
  State state = State::Normal;
  bool atLineStart = true;
  size_t i = 0;
  const size_t n = script.size();
  while (i < n) {
    // Checked only in the Normal state, so a lone "/" line inside a literal or block comment stays
    // in the text.
    if (atLineStart && state == State::Normal) {
      size_t lineEnd;
      if (IsSlashLine(script, i, &lineEnd)) {
        flush();
        i = lineEnd < n ? lineEnd + 1 : n;
        continue;
      }
    }
    char c = script[i];
    atLineStart = false;
    switch (state) {
      case State::Normal:
        if (c == '\'') {
          state = State::Quote;
        } else if (c == '"') {
          state = State::DoubleQuote;
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
          state = State::LineComment;
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
          state = State::BlockComment;
          cur += "/*";
          i += 2;
          continue;
        } else if (c == ';' && !IsPlsqlBlock(cur)) {
          // The buffer does not hold this semicolon yet, so it is dropped; for "BEGIN x; END;"
          // both semicolons are copied and the block waits for its "/" line.
          flush();
          ++i;
          continue;
        }
        break;
      case State::Quote:
        if (c == '\'') state = State::Normal;  // '' re-enters Quote at the next character
        break;
      case State::DoubleQuote:
        if (c == '"') state = State::Normal;
        break;
      case State::LineComment:
        if (c == '\n') state = State::Normal;
        break;
      case State::BlockComment:
        if (c == '*' && i + 1 < n && script[i + 1] == '/') {
          cur += "*/";
          i += 2;
          state = State::Normal;
          continue;
        }
        break;
    }
    cur += c;
    if (c == '\n') atLineStart = true;
    ++i;
  }
  flush();
  return out;
}

}  // namespace hostdb
