// Tokens and the parenthesis tree the dialect translator works on. Internal to the dialect
// layer (oracle_*.cc).
#pragma once
#include <string>
#include <vector>

namespace db::oracle::detail {

enum class T { Space, Comment, String, QIdent, Number, Ident, Param, Op, Group };

// A token, or a parenthesised group whose contents (without the parentheses) are `kids`.
// Whitespace and comments stay in the tree so the output keeps line breaks and markers.
struct Node {
  T kind = T::Space;
  std::string text;
  std::vector<Node> kids;

  bool Trivia() const { return kind == T::Space || kind == T::Comment; }
  bool IsOp(const char* op) const { return kind == T::Op && text == op; }
};
using Nodes = std::vector<Node>;

// Tokenizes `sql` and nests it by parentheses. Raises EDatabaseError on an unterminated
// literal or comment and on unbalanced parentheses (quoting `sql`).
Nodes Parse(const std::string& sql);

std::string UpperAscii(std::string s);

}  // namespace db::oracle::detail
