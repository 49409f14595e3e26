/*
 * Turns statement text into a tree of tokens nested by parentheses, and offers helpers that walk
 * one level of it by index. Parse makes a single pass from left to right, adding each token to the
 * innermost open list; a closing parenthesis folds that list into a Group node of its parent.
 * Token texts are slices of the source, so quotes, colons, blanks and comments survive. Malformed
 * input raises EDatabaseError with the whole statement in the message.
 */
#include "platform/db/oracle/lexer.h"

#include <cctype>
#include <unordered_set>

#include "platform/core/exceptions.h"

namespace db::oracle::detail {
namespace {

// Bytes from 0x80 up count as letters, so a multi-byte character never splits a name. The
// parameter is unsigned because the cctype functions are undefined for negative values.
bool IdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IdentPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

[[noreturn]] void Fail(const std::string& what, const std::string& sql) {
  throw EDatabaseError(what + " in statement: " + sql);
}

}  // namespace

// The lookup is exact, so the caller must upper-case the name first.
bool IsSchema(const std::string& upper) {
  static const std::unordered_set<std::string> k = {"ORVAN",     "ORVAN_VEN", "ORVAN_FIS", "ORVAN_MAT", "ORVAN_PCP",
                                                     "ORVAN_PEC", "ORVAN_FIN", "ORVAN_FRO", "ORVAN_RH"};
  return k.count(upper) != 0;
}

// Words that end an expression; never operands.
bool IsKeyword(const std::string& u) {
  static const std::unordered_set<std::string> k = {
      "SELECT", "FROM",   "WHERE",  "AND",      "OR",       "NOT",        "IN",         "IS",       "LIKE",
      "BETWEEN", "EXISTS", "WHEN",  "THEN",     "ELSE",     "END",        "AS",         "ON",       "JOIN",
      "LEFT",   "RIGHT",  "INNER",  "OUTER",    "FULL",     "CROSS",      "NATURAL",    "USING",    "GROUP",
      "BY",     "ORDER",  "HAVING", "UNION",    "ALL",      "MINUS",      "INTERSECT",  "EXCEPT",   "DISTINCT",
      "UNIQUE", "INSERT", "INTO",   "VALUES",   "UPDATE",   "SET",        "DELETE",     "ASC",      "DESC",
      "NULLS",  "OVER",   "PARTITION", "FOR",   "CREATE",   "TABLE",      "INDEX",      "VIEW",     "SEQUENCE",
      "DROP",   "PRIMARY", "KEY",   "FOREIGN",  "REFERENCES", "CONSTRAINT", "DEFAULT",  "CHECK",    "CASCADE",
      "WITH",   "ESCAPE", "ROWS",   "RANGE",    "PRECEDING", "FOLLOWING", "UNBOUNDED", "CURRENT", "COLLATE",
      "PRIOR", "CONNECT", "START", "WINDOW"};
  return k.count(u) != 0;
}

bool IsSetOp(const std::string& u) { return u == "UNION" || u == "MINUS" || u == "INTERSECT" || u == "EXCEPT"; }

// Returns l.size() when only trivia is left, so check the result before indexing with it.
size_t NextSig(const Nodes& l, size_t i) {
  while (i < l.size() && l[i].Trivia()) ++i;
  return i;
}

// The index of the last non-trivia node before `i` (i itself when there is none).
size_t PrevSig(const Nodes& l, size_t i) {
  size_t k = i;
  while (k > 0) {
    --k;
    if (!l[k].Trivia()) return k;
  }
  return i;
}

// Matches bare identifiers only; a quoted name is a QIdent and fails at once.
bool IsWord(const Node& n, const char* upperWord) {
  if (n.kind != T::Ident) return false;
  size_t k = 0;
  for (; k < n.text.size() && upperWord[k]; ++k) {
    if (std::toupper(static_cast<unsigned char>(n.text[k])) != upperWord[k]) return false;
  }
  // Both texts must end together: "in" against "INTO" stops at k = 2 with 'T' still to come, so it
  // is no match.
  return k == n.text.size() && !upperWord[k];
}

// Blanks and comments inside the parentheses are allowed, but nothing else may follow the plus, so
// "(+1)" is not a marker.
bool IsOuterMarker(const Node& n) {
  if (n.kind != T::Group) return false;
  size_t i = NextSig(n.kids, 0);
  if (i >= n.kids.size() || !n.kids[i].IsOp("+")) return false;
  return NextSig(n.kids, i + 1) >= n.kids.size();
}

Node Tok(T kind, std::string text) { return Node{kind, std::move(text), {}}; }


// The node at `i` must exist and is taken as the first part unchecked. For A.B.* at index 0 the
// parts are A, B and *, and `end` is 5. Trivia is not skipped, so a blank before a dot ends the
// chain, and quoted parts keep their quotes.
Chain ReadChain(const Nodes& l, size_t i) {
  Chain c;
  c.parts.push_back(l[i].text);
  size_t j = i + 1;
  while (j + 1 < l.size() && l[j].IsOp(".") &&
         (l[j + 1].kind == T::Ident || l[j + 1].kind == T::QIdent || l[j + 1].IsOp("*"))) {
    c.parts.push_back(l[j + 1].text);
    j += 2;
  }
  c.end = j;
  return c;
}

// `count` selects a prefix and must not exceed parts.size(): {a, b, c} with 2 gives "A.B".
std::string JoinUpper(const std::vector<std::string>& parts, size_t count) {
  std::string s;
  for (size_t k = 0; k < count; ++k) {
    if (k) s += '.';
    s += UpperAscii(parts[k]);
  }
  return s;
}


// Trimming the back first empties a list of nothing but trivia; the leading run is then erased in
// one go.
void TrimTrivia(Nodes& n) {
  while (!n.empty() && n.back().Trivia()) n.pop_back();
  size_t i = 0;
  while (i < n.size() && n[i].Trivia()) ++i;
  n.erase(n.begin(), n.begin() + i);
}

std::string UpperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

Nodes Parse(const std::string& sql) {
  // The first entry is the top level and each open parenthesis adds one, so the stack is never
  // empty.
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
      // The line break stays out of the comment and starts the next Space token, which keeps the
      // following text off the comment's line.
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
          // A doubled quote is an escaped one: 'it''s' remains a single token with both inner
          // quotes in its text.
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
      // A dot followed by another dot is left alone, so 1..10 reads as 1, the range operator and
      // 10.
      if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      }
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        // The exponent is looked at ahead through `j` and taken only if a digit follows: 2E-3 is
        // one number, while 2E yields the number 2 and the identifier E.
        size_t j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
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
      // A digit may begin the name, as in :1, and the colon stays in the token's text.
      ++i;
      while (i < n && IdentPart(static_cast<unsigned char>(sql[i]))) ++i;
      push(T::Param, start, i);
    } else if (c == '(') {
      // With n parentheses open the stack holds n + 1 lists, so 255 may be open at once and the
      // 256th raises.
      ++i;
      // The tree is walked recursively: a depth no statement of the system comes near is refused.
      if (stack.size() > kMaxNesting) Fail("Parentheses nested deeper than " + std::to_string(kMaxNesting), sql);
      stack.emplace_back();
    } else if (c == ')') {
      ++i;
      // Without an open group, the pop below would remove the top level itself.
      if (stack.size() < 2) Fail("Unbalanced parenthesis", sql);
      // The contents are moved out before the pop destroys their list; only then is the parent at
      // the back to receive the group.
      Node g{T::Group, "", std::move(stack.back())};
      stack.pop_back();
      stack.back().push_back(std::move(g));
    } else {
      // Pairs are tried before single characters, or "<=" would fall apart into two operators. Any
      // other byte becomes a one-character Op, so the scan always advances.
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
  // More than one list here means a parenthesis was never closed.
  if (stack.size() != 1) Fail("Unbalanced parenthesis", sql);
  return std::move(stack.front());
}

}  // namespace db::oracle::detail
