// Tokens and the parenthesis tree the dialect translator works on. Internal to the dialect
// layer and the engines' emitters.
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

// How deep parentheses, and the statement lists of a block (IF, LOOP, BEGIN), may nest.
inline constexpr size_t kMaxNesting = 255;

// Tokenizes `sql` and nests it by parentheses. Raises EDatabaseError on an unterminated
// literal or comment, on unbalanced parentheses and on nesting deeper than kMaxNesting
// (quoting `sql`).
Nodes Parse(const std::string& sql);

std::string UpperAscii(std::string s);

// Helpers over a level of the tree.
size_t NextSig(const Nodes& l, size_t i);  // first non-trivia index at or after i
size_t PrevSig(const Nodes& l, size_t i);  // last non-trivia index before i (i when none)
bool IsWord(const Node& n, const char* upperWord);  // identifier, ignoring case
bool IsOuterMarker(const Node& n);                  // the "(+)" of an outer join
Node Tok(T kind, std::string text);
void TrimTrivia(Nodes& n);  // drops leading and trailing blanks and comments

// A dotted name starting at an identifier: its parts and the index after it.
struct Chain {
  std::vector<std::string> parts;
  size_t end = 0;
};
Chain ReadChain(const Nodes& l, size_t i);
std::string JoinUpper(const std::vector<std::string>& parts, size_t count);

bool IsSchema(const std::string& upper);   // one of the host's schemas
bool IsKeyword(const std::string& upper);  // a word that ends an expression
bool IsSetOp(const std::string& upper);    // UNION, MINUS, INTERSECT, EXCEPT

}  // namespace db::oracle::detail
