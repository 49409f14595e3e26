/*
 * Splits SQL text into tokens in one left-to-right pass and nests them by parentheses. Parse keeps
 * a stack with one node list per open parenthesis: tokens go to the top list, and a closing
 * parenthesis folds that list into a Group in the list below. Each token keeps its exact source
 * text, so only the parentheses themselves are left out.
 */
#include "platform/db/sqlite/oracle_lexer.h"

#include <cctype>

#include "platform/core/exceptions.h"

namespace db::oracle::detail {
namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name is not split inside a character.
bool IdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IdentPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

[[noreturn]] void Fail(const std::string& what, const std::string& sql) {
  throw EDatabaseError(what + " in statement: " + sql);
}

}  // namespace

std::string UpperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

Nodes Parse(const std::string& sql) {
  std::vector<Nodes> stack(1);
  const size_t n = sql.size();
  size_t i = 0;
  auto push = [&](T kind, size_t from, size_t to) {
    stack.back().push_back(Node{kind, sql.substr(from, to - from), {}});
  };
  while (i < n) {
    const unsigned char c = sql[i];
    const size_t start = i;
    if (std::isspace(c)) {
      while (i < n && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
      push(T::Space, start, i);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      push(T::Comment, start, i);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      if (end == std::string::npos) Fail("Unterminated comment", sql);
      i = end + 2;
      push(T::Comment, start, i);
    } else if (c == '\'' || c == '"') {
      ++i;
      for (;;) {
        if (i >= n) Fail(c == '\'' ? "Unterminated string literal" : "Unterminated quoted name", sql);
        if (sql[i] == static_cast<char>(c)) {
          // A doubled quote is an escaped one: 'it''s' stays a single token, with both inner
          // quotes kept in its text.
          if (i + 1 < n && sql[i + 1] == static_cast<char>(c)) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      push(c == '\'' ? T::String : T::QIdent, start, i);
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      // Two dots in a row are left for the operator branch: 1..10 gives the number 1, the operator
      // .. and the number 10.
      if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      }
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
        // The exponent counts only when a digit follows: 1e-5 is one number, while 2em gives 2 and
        // the name em.
        if (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) {
          i = j;
          while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
        }
      }
      push(T::Number, start, i);
    } else if (IdentStart(c)) {
      while (i < n && IdentPart(static_cast<unsigned char>(sql[i]))) ++i;
      push(T::Ident, start, i);
    } else if (c == ':' && i + 1 < n && IdentPart(static_cast<unsigned char>(sql[i + 1])) && sql[i + 1] != '$' &&
               sql[i + 1] != '#') {
      ++i;
      while (i < n && IdentPart(static_cast<unsigned char>(sql[i]))) ++i;
      push(T::Param, start, i);
    } else if (c == '(') {
      ++i;
      stack.emplace_back();
    } else if (c == ')') {
      ++i;
      if (stack.size() < 2) Fail("Unbalanced parenthesis", sql);
      // The finished list is moved out before pop_back destroys it; the parent list is then on
      // top.
      Node g{T::Group, "", std::move(stack.back())};
      stack.pop_back();
      stack.back().push_back(std::move(g));
    } else {
      // Pairs are tried before single characters, so || is not read as two operators. A byte that
      // no branch knows becomes a one-character Op, not an error.
      static const char* const kTwo[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "::", "=>", ".."};
      bool two = false;
      if (i + 1 < n) {
        for (const char* t : kTwo) {
          if (sql[i] == t[0] && sql[i + 1] == t[1]) {
            two = true;
            break;
          }
        }
      }
      i += two ? 2 : 1;
      push(T::Op, start, i);
    }
  }
  if (stack.size() != 1) Fail("Unbalanced parenthesis", sql);
  return std::move(stack.front());
}

}  // namespace db::oracle::detail
