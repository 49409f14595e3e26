// Translation of single statements. Blocks are in oracle_block.cc and share the emitter
// declared in oracle_translate.h.
#include "platform/db/sqlite/oracle_dialect.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <iterator>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/exceptions.h"
#include "platform/db/sqlite/oracle_translate.h"

namespace db::oracle {

std::string MangleRoutineName(const std::string& dottedName) {
  std::string out;
  out.reserve(dottedName.size() + 8);
  for (char c : dottedName) {
    if (c == '.') out += "__";
    else out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string MangleTableName(const std::string& schema, const std::string& name) {
  return detail::UpperAscii(schema) + "__" + detail::UpperAscii(name);
}

namespace detail {
namespace {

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

// Oracle functions whose SQLite namesake behaves differently: they call our own versions.
const std::unordered_map<std::string, std::string>& RenamedFunctions() {
  static const std::unordered_map<std::string, std::string> k = {
      {"SUBSTR", "ORACLE_SUBSTR"}, {"INSTR", "ORACLE_INSTR"}, {"LENGTH", "ORACLE_LENGTH"},
      {"REPLACE", "ORACLE_REPLACE"}, {"ROUND", "ORACLE_ROUND"}, {"MOD", "ORACLE_MOD"},
      {"LTRIM", "ORACLE_LTRIM"},   {"RTRIM", "ORACLE_RTRIM"}, {"UPPER", "ORACLE_UPPER"},
      {"LOWER", "ORACLE_LOWER"},   {"CONCAT", "ORACLE_CONCAT"}};
  return k;
}

// Oracle constructs we do not translate; they fail with their name rather than run wrongly.
const std::unordered_set<std::string>& Unsupported() {
  static const std::unordered_set<std::string> k = {"ROWNUM", "CONNECT", "MERGE", "PIVOT", "UNPIVOT", "RETURNING",
                                                     "SYSTIMESTAMP"};
  return k;
}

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

bool IsWord(const Node& n, const char* upperWord) {
  if (n.kind != T::Ident) return false;
  size_t k = 0;
  for (; k < n.text.size() && upperWord[k]; ++k) {
    if (std::toupper(static_cast<unsigned char>(n.text[k])) != upperWord[k]) return false;
  }
  return k == n.text.size() && !upperWord[k];
}

bool IsOuterMarker(const Node& n) {
  if (n.kind != T::Group) return false;
  size_t i = NextSig(n.kids, 0);
  if (i >= n.kids.size() || !n.kids[i].IsOp("+")) return false;
  return NextSig(n.kids, i + 1) >= n.kids.size();
}

Node Tok(T kind, std::string text) { return Node{kind, std::move(text), {}}; }

// A dotted name starting at `i`: its parts and the index after it.
struct Chain {
  std::vector<std::string> parts;
  size_t end = 0;
};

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

std::string JoinUpper(const std::vector<std::string>& parts, size_t count) {
  std::string s;
  for (size_t k = 0; k < count; ++k) {
    if (k) s += '.';
    s += UpperAscii(parts[k]);
  }
  return s;
}

}  // namespace

[[noreturn]] void Translator::Fail(const std::string& construct) const {
  throw EDatabaseError("Unsupported Oracle construct \"" + construct + "\" in statement: " + sql_);
}

std::string Translator::ParamRef(const std::string& spelled) {
  const std::string key = UpperAscii(spelled);
  auto it = paramSpelling_.find(key);
  if (it == paramSpelling_.end()) {
    it = paramSpelling_.emplace(key, spelled).first;
    params_.push_back(spelled);
  }
  return ":" + it->second;
}

std::string Translator::BindingRef(const std::string& name, Binding b) {
  bindings_[name] = std::move(b);
  return ParamRef(name);
}

SqliteStatement Translator::TakeStatement(std::string sql) {
  SqliteStatement st{std::move(sql), std::move(params_)};
  params_.clear();
  paramSpelling_.clear();
  return st;
}

// ---- structural rewrites of one parenthesis level ----

// Schema-qualified table at `i` without an alias gets its bare name as alias, so NAME.COLUMN
// keeps resolving. `withAs` for UPDATE/DELETE targets, where SQLite wants AS.
void Translator::AliasTable(Nodes& l, size_t i, bool withAs) {
  if (i >= l.size() || l[i].kind != T::Ident) return;
  Chain c = ReadChain(l, i);
  size_t k = NextSig(l, c.end);
  const bool qualified = c.parts.size() == 2 && IsSchema(UpperAscii(c.parts[0]));
  bool hasAlias = false;
  if (k < l.size()) {
    if (l[k].kind == T::QIdent) hasAlias = true;
    if (l[k].kind == T::Ident) {
      const std::string u = UpperAscii(l[k].text);
      if (u == "AS") return;
      hasAlias = !IsKeyword(u);
    }
  }
  if (withAs && inTrigger_) {
    // SQLite allows no alias on an UPDATE or DELETE inside a trigger.
    if (hasAlias) Fail("table alias in an UPDATE or DELETE of a trigger");
    return;
  }
  if (hasAlias) {
    if (withAs) l.insert(l.begin() + k, {Tok(T::Ident, "AS"), Tok(T::Space, " ")});
    return;
  }
  if (!qualified) return;
  Nodes ins;
  ins.push_back(Tok(T::Space, " "));
  if (withAs) {
    ins.push_back(Tok(T::Ident, "AS"));
    ins.push_back(Tok(T::Space, " "));
  }
  ins.push_back(Tok(T::Ident, UpperAscii(c.parts[1])));
  l.insert(l.begin() + c.end, ins.begin(), ins.end());
}

namespace {

// The alias a FROM item is known by (upper case).
std::string ItemAlias(const Nodes& item) {
  size_t i = NextSig(item, 0);
  if (i >= item.size()) return "";
  size_t after;
  std::string bare;
  if (item[i].kind == T::Ident) {
    Chain c = ReadChain(item, i);
    after = c.end;
    bare = UpperAscii(c.parts.back());
  } else {
    after = i + 1;
  }
  size_t k = NextSig(item, after);
  if (k < item.size() && (item[k].kind == T::Ident || item[k].kind == T::QIdent)) {
    if (IsWord(item[k], "AS")) k = NextSig(item, k + 1);
    if (k < item.size()) {
      std::string a = item[k].text;
      if (item[k].kind == T::QIdent) return a.substr(1, a.size() - 2);
      return UpperAscii(a);
    }
  }
  return bare;
}

// Upper-case qualifiers (the X of X.COL) named in `l`, subqueries included.
void CollectQualifiers(const Nodes& l, std::set<std::string>& out) {
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].kind == T::Group) CollectQualifiers(l[i].kids, out);
    else if (l[i].kind == T::Ident && i + 1 < l.size() && l[i + 1].IsOp(".")) out.insert(UpperAscii(l[i].text));
  }
}

void TrimTrivia(Nodes& n) {
  while (!n.empty() && n.back().Trivia()) n.pop_back();
  size_t i = 0;
  while (i < n.size() && n[i].Trivia()) ++i;
  n.erase(n.begin(), n.begin() + i);
}

}  // namespace

// The table named by the column before each (+) in `l` (also inside function arguments, not
// in subqueries). Raises when a condition marks two tables.
void Translator::CollectOuterAliases(const Nodes& l, std::string& alias, bool& found) {
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].kind == T::Group && !IsOuterMarker(l[i])) {
      size_t f = NextSig(l[i].kids, 0);
      if (f < l[i].kids.size() && IsWord(l[i].kids[f], "SELECT")) continue;
      CollectOuterAliases(l[i].kids, alias, found);
      continue;
    }
    if (!IsOuterMarker(l[i])) continue;
    found = true;
    if (i < 3 || !l[i - 2].IsOp(".") || l[i - 3].kind != T::Ident) Fail("(+) on a column without its table");
    std::string a = UpperAscii(l[i - 3].text);
    if (!alias.empty() && a != alias) Fail("(+) on two tables in one condition");
    alias = a;
  }
}

namespace {

void RemoveOuterMarkers(Nodes& l) {
  for (size_t i = 0; i < l.size();) {
    if (IsOuterMarker(l[i])) {
      l.erase(l.begin() + i);
      continue;
    }
    if (l[i].kind == T::Group) RemoveOuterMarkers(l[i].kids);
    ++i;
  }
}

}  // namespace

// One SELECT ... FROM ... [WHERE ...] query block at this level: aliases for schema tables and
// Oracle's (+) outer joins rewritten as LEFT JOINs.
void Translator::RewriteQueryBlock(Nodes& l, size_t selectAt, size_t blockEnd) {
  size_t from = l.size();
  for (size_t i = selectAt + 1; i < blockEnd; ++i) {
    if (IsWord(l[i], "FROM")) {
      from = i;
      break;
    }
  }
  if (from >= blockEnd) return;
  auto isFromEnd = [](const Node& n) {
    if (n.kind == T::Op && n.text == ";") return true;
    if (n.kind != T::Ident) return false;
    const std::string u = UpperAscii(n.text);
    return u == "WHERE" || u == "GROUP" || u == "HAVING" || u == "ORDER" || u == "CONNECT" || u == "START" ||
           u == "FOR" || u == "WINDOW";
  };
  size_t fromEnd = from + 1;
  while (fromEnd < blockEnd && !isFromEnd(l[fromEnd])) ++fromEnd;
  size_t where = l.size(), whereEnd = fromEnd;
  if (fromEnd < blockEnd && IsWord(l[fromEnd], "WHERE")) {
    where = fromEnd;
    whereEnd = where + 1;
    while (whereEnd < blockEnd && !(isFromEnd(l[whereEnd]) && !IsWord(l[whereEnd], "WHERE"))) ++whereEnd;
  }

  // FROM items.
  std::vector<Nodes> items(1);
  for (size_t i = from + 1; i < fromEnd; ++i) {
    if (l[i].IsOp(",")) items.emplace_back();
    else items.back().push_back(l[i]);
  }
  for (Nodes& item : items) {
    AliasTable(item, NextSig(item, 0), false);
    for (size_t i = 0; i < item.size(); ++i) {
      if (IsWord(item[i], "JOIN")) AliasTable(item, NextSig(item, i + 1), false);
    }
  }

  // WHERE conjuncts with (+).
  struct Outer {
    std::string alias;
    std::vector<Nodes> conditions;
  };
  std::vector<Outer> outers;
  if (where < l.size()) {
    std::vector<std::pair<size_t, size_t>> conj;
    size_t start = where + 1;
    bool between = false, topOr = false;
    for (size_t i = where + 1; i < whereEnd; ++i) {
      if (IsWord(l[i], "BETWEEN")) between = true;
      if (IsWord(l[i], "OR")) topOr = true;
      if (IsWord(l[i], "AND")) {
        if (between) {
          between = false;
        } else {
          conj.emplace_back(start, i);
          start = i + 1;
        }
      }
    }
    conj.emplace_back(start, whereEnd);
    // Later conjuncts first, so earlier indexes stay valid while we replace.
    for (auto it = conj.rbegin(); it != conj.rend(); ++it) {
      std::string alias;
      bool found = false;
      Nodes span(l.begin() + it->first, l.begin() + it->second);
      CollectOuterAliases(span, alias, found);
      if (!found) continue;
      if (topOr) Fail("(+) with OR");
      Nodes cond = std::move(span);
      RemoveOuterMarkers(cond);
      TrimTrivia(cond);
      Outer* o = nullptr;
      for (Outer& x : outers) {
        if (x.alias == alias) o = &x;
      }
      if (!o) {
        outers.push_back(Outer{alias, {}});
        o = &outers.back();
      }
      o->conditions.insert(o->conditions.begin(), std::move(cond));
      // Keep surrounding trivia; replace the condition itself by a true one.
      size_t a = NextSig(l, it->first);
      size_t b = it->second;
      while (b > a && l[b - 1].Trivia()) --b;
      l.erase(l.begin() + a, l.begin() + b);
      l.insert(l.begin() + a, {Tok(T::Number, "1"), Tok(T::Space, " "), Tok(T::Op, "="), Tok(T::Space, " "),
                               Tok(T::Number, "1")});
    }
  }

  // Outer tables in their FROM order, so the rewrite follows the text where it can.
  std::stable_sort(outers.begin(), outers.end(), [&](const Outer& a, const Outer& b) {
    auto pos = [&](const std::string& alias) {
      for (size_t k = 0; k < items.size(); ++k) {
        if (ItemAlias(items[k]) == alias) return k;
      }
      return items.size();
    };
    return pos(a.alias) < pos(b.alias);
  });
  // Rebuild the FROM list: inner items as they were, then the outer-joined ones.
  Nodes rebuilt;
  std::vector<const Nodes*> outerItems(outers.size(), nullptr);
  bool first = true;
  for (const Nodes& item : items) {
    const std::string alias = ItemAlias(item);
    bool isOuter = false;
    for (size_t k = 0; k < outers.size(); ++k) {
      if (outers[k].alias == alias) {
        outerItems[k] = &item;
        isOuter = true;
      }
    }
    if (isOuter) continue;
    if (!first) rebuilt.push_back(Tok(T::Op, ","));
    first = false;
    rebuilt.insert(rebuilt.end(), item.begin(), item.end());
  }
  // Outer tables joined in an order where each ON sees the tables it names.
  std::set<std::string> placed;
  for (const Nodes& item : items) placed.insert(ItemAlias(item));
  for (const Outer& o : outers) placed.erase(o.alias);
  std::vector<size_t> order;
  std::vector<bool> done(outers.size(), false);
  while (order.size() < outers.size()) {
    size_t pick = outers.size();
    for (size_t k = 0; k < outers.size() && pick == outers.size(); ++k) {
      if (done[k]) continue;
      if (!outerItems[k]) Fail("(+) on " + outers[k].alias + ", which is not in the FROM list");
      std::set<std::string> refs;
      for (const Nodes& c : outers[k].conditions) CollectQualifiers(c, refs);
      bool ready = true;
      for (const std::string& r : refs) {
        if (r != outers[k].alias && !placed.count(r)) {
          for (const Outer& o : outers) ready = ready && o.alias != r;
        }
      }
      if (ready) pick = k;
    }
    if (pick == outers.size()) Fail("(+) joins that depend on each other");
    done[pick] = true;
    placed.insert(outers[pick].alias);
    order.push_back(pick);
  }
  for (size_t k : order) {
    Nodes item = *outerItems[k];
    TrimTrivia(item);
    rebuilt.push_back(Tok(T::Space, " "));
    rebuilt.push_back(Tok(T::Ident, "LEFT JOIN"));
    rebuilt.push_back(Tok(T::Space, " "));
    rebuilt.insert(rebuilt.end(), item.begin(), item.end());
    rebuilt.push_back(Tok(T::Space, " "));
    rebuilt.push_back(Tok(T::Ident, "ON"));
    for (size_t c = 0; c < outers[k].conditions.size(); ++c) {
      if (c) {
        rebuilt.push_back(Tok(T::Space, " "));
        rebuilt.push_back(Tok(T::Ident, "AND"));
      }
      rebuilt.push_back(Tok(T::Space, " "));
      rebuilt.push_back(Node{T::Group, "", outers[k].conditions[c]});
    }
  }
  if (!items.empty() && !items.back().empty() && items.back().back().Trivia() && outers.size()) {
    rebuilt.push_back(items.back().back());
  }
  l.erase(l.begin() + from + 1, l.begin() + fromEnd);
  l.insert(l.begin() + from + 1, rebuilt.begin(), rebuilt.end());
}

void Translator::Structural(Nodes& l) {
  // Query blocks, last first so that earlier positions stay valid.
  std::vector<size_t> selects;
  for (size_t i = 0; i < l.size(); ++i) {
    if (IsWord(l[i], "SELECT")) selects.push_back(i);
  }
  for (auto it = selects.rbegin(); it != selects.rend(); ++it) {
    size_t end = *it + 1;
    while (end < l.size() && !(l[end].kind == T::Ident && IsSetOp(UpperAscii(l[end].text)))) ++end;
    RewriteQueryBlock(l, *it, end);
  }
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].kind != T::Ident) continue;
    const std::string u = UpperAscii(l[i].text);
    const bool afterOn = i > 0 && IsWord(l[PrevSig(l, i)], "ON");  // ON DELETE / ON UPDATE of a key
    if (u == "DELETE" && !afterOn) {
      size_t j = NextSig(l, i + 1);
      if (j < l.size() && !IsWord(l[j], "FROM")) {
        l.insert(l.begin() + j, {Tok(T::Ident, "FROM"), Tok(T::Space, " ")});
      }
      AliasTable(l, NextSig(l, NextSig(l, i + 1) + 1), true);
    } else if (u == "UPDATE" && !afterOn) {
      size_t j = NextSig(l, i + 1);
      if (j < l.size() && l[j].kind == T::Ident && !IsKeyword(UpperAscii(l[j].text))) AliasTable(l, j, true);
    } else if (u == "SET") {
      // SQLite names the assigned columns without their table: "SET P.PESO =" -> "SET PESO =".
      bool target = true;
      for (size_t k = NextSig(l, i + 1); k < l.size(); k = NextSig(l, k + 1)) {
        if (IsWord(l[k], "WHERE") || l[k].IsOp(";")) break;
        if (l[k].IsOp(",")) {
          target = true;
          continue;
        }
        if (target && l[k].kind == T::Ident && k + 2 < l.size() && l[k + 1].IsOp(".") &&
            l[k + 2].kind == T::Ident && !(k + 3 < l.size() && l[k + 3].IsOp("."))) {
          // Blank out "P." rather than erase, so a long SET list stays linear.
          l[k] = Tok(T::Space, "");
          l[k + 1] = Tok(T::Space, "");
          k += 2;
        }
        target = false;
      }
    } else if (u == "ORDER" && NextSig(l, i + 1) < l.size() && IsWord(l[NextSig(l, i + 1)], "BY")) {
      // Oracle sorts NULL above every value: last when ascending, first when descending.
      std::vector<std::pair<size_t, bool>> at;  // insertion point, descending
      size_t k = NextSig(l, i + 1) + 1;
      while (k < l.size()) {
        size_t e = k;
        while (e < l.size() && !l[e].IsOp(",") && !l[e].IsOp(";") && !IsWord(l[e], "FOR")) ++e;
        size_t j = e;
        while (j > k && l[j - 1].Trivia()) --j;
        if (j > k && !IsWord(l[j - 1], "FIRST") && !IsWord(l[j - 1], "LAST")) {
          at.emplace_back(j, IsWord(l[j - 1], "DESC"));
        }
        if (e >= l.size() || !l[e].IsOp(",")) break;
        k = e + 1;
      }
      if (!at.empty()) {
        Nodes out;
        out.reserve(l.size() + 4 * at.size());
        size_t from = 0;
        for (const auto& [pos, desc] : at) {
          std::move(l.begin() + from, l.begin() + pos, std::back_inserter(out));
          out.insert(out.end(), {Tok(T::Space, " "), Tok(T::Ident, "NULLS"), Tok(T::Space, " "),
                                 Tok(T::Ident, desc ? "FIRST" : "LAST")});
          from = pos;
        }
        std::move(l.begin() + from, l.end(), std::back_inserter(out));
        i = at.back().first + 4 * at.size() - 1;
        l = std::move(out);
      }
    } else if (u == "FOR") {
      size_t j = NextSig(l, i + 1);
      if (j < l.size() && IsWord(l[j], "UPDATE")) {
        // SQLite locks the whole database; row locks have nothing to add.
        size_t e = i;
        while (e < l.size() && !l[e].IsOp(";")) ++e;
        l.erase(l.begin() + i, l.begin() + e);
        break;
      }
    }
  }
}

// ---- emission ----

enum class IK { Operand, BinOp, Other, Trivia };
struct Item {
  IK k;
  std::string text;
  bool literal = false;
};

namespace {

bool IsArith(const Node& n) {
  return n.kind == T::Op && (n.text == "+" || n.text == "-" || n.text == "*" || n.text == "/" || n.text == "||");
}

// Folds a run "o0 op1 o1 ... opn on" with Oracle's precedence (* / above + - ||, left to
// right) into calls of our functions; SQLite's own || and / differ (NULL, integer division).
std::string FoldRun(const std::vector<std::string>& operands, const std::vector<std::string>& ops) {
  struct Term {
    std::string text;
    bool concat = false;
    std::vector<std::string> parts;
  };
  std::vector<std::string> terms;
  std::vector<std::string> addOps;
  std::string cur = operands[0];
  for (size_t k = 0; k < ops.size(); ++k) {
    const std::string& op = ops[k];
    if (op == "*") {
      cur = "(" + cur + " * " + operands[k + 1] + ")";
    } else if (op == "/") {
      cur = "ORACLE_DIV(" + cur + ", " + operands[k + 1] + ")";
    } else {
      terms.push_back(cur);
      addOps.push_back(op);
      cur = operands[k + 1];
    }
  }
  terms.push_back(cur);
  std::string acc = terms[0];
  bool accIsConcat = false;
  for (size_t k = 0; k < addOps.size(); ++k) {
    const std::string& op = addOps[k];
    if (op == "||") {
      if (accIsConcat) {
        acc.pop_back();
        acc += ", " + terms[k + 1] + ")";
      } else {
        acc = "ORACLE_CONCAT(" + acc + ", " + terms[k + 1] + ")";
      }
      accIsConcat = true;
    } else {
      acc = std::string(op == "+" ? "ORACLE_ADD(" : "ORACLE_SUB(") + acc + ", " + terms[k + 1] + ")";
      accIsConcat = false;
    }
  }
  return acc;
}

}  // namespace

std::string Translator::Emit(Nodes l) {
  Structural(l);
  std::vector<Item> items;
  items.reserve(l.size());
  std::string prefix;      // pending unary sign
  std::string lastWord;    // last keyword seen (upper)
  auto lastSig = [&]() -> const Item* {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (it->k != IK::Trivia) return &*it;
    }
    return nullptr;
  };
  auto operand = [&](std::string text, bool literal = false) {
    if (!prefix.empty()) {
      text = prefix + text;
      prefix.clear();
    }
    items.push_back(Item{IK::Operand, std::move(text), literal});
  };
  for (size_t i = 0; i < l.size(); ++i) {
    const Node& n = l[i];
    switch (n.kind) {
      case T::Space:
      case T::Comment:
        items.push_back(Item{IK::Trivia, n.text});
        break;
      case T::String:
        operand(n.text == "''" ? "NULL" : n.text, true);  // Oracle: '' is NULL
        break;
      case T::Number:
        operand(n.text, true);
        break;
      case T::QIdent:
        operand(n.text);
        break;
      case T::Param:
        operand(ParamRef(n.text.substr(1)));
        break;
      case T::Group:
        if (IsOuterMarker(n)) Fail("(+) outside a WHERE condition of a query");
        operand("(" + Emit(n.kids) + ")");
        break;
      case T::Op: {
        if (IsArith(n)) {
          const Item* p = lastSig();
          if (p && p->k == IK::Operand) {
            items.push_back(Item{IK::BinOp, n.text});
          } else if (n.text == "*") {
            operand("*");
          } else if (n.text == "+" || n.text == "-") {
            prefix += n.text;
          } else {
            items.push_back(Item{IK::Other, n.text});
          }
        } else if (n.text == "::") {
          Fail("::");
        } else if (n.text == "^=") {
          items.push_back(Item{IK::Other, "<>"});
        } else {
          items.push_back(Item{IK::Other, n.text});
        }
        break;
      }
      case T::Ident:
        i = EmitIdent(l, i, items, prefix, lastWord);
        break;
    }
  }
  if (!prefix.empty()) items.push_back(Item{IK::Other, prefix});

  // Arithmetic and concatenation runs.
  std::string out;
  const size_t count = items.size();
  size_t i = 0;
  std::string prevWord;
  while (i < count) {
    const Item& it = items[i];
    if (it.k != IK::Operand) {
      out += it.text;
      if (it.k == IK::Other) prevWord = UpperAscii(it.text);
      ++i;
      continue;
    }
    std::vector<std::string> operands{it.text};
    std::vector<std::string> ops;
    size_t j = i + 1;
    for (;;) {
      size_t k = j;
      std::string gap1;
      while (k < count && items[k].k == IK::Trivia) gap1 += items[k++].text;
      if (k >= count || items[k].k != IK::BinOp) break;
      size_t m = k + 1;
      std::string gap2;
      while (m < count && items[m].k == IK::Trivia) gap2 += items[m++].text;
      if (m >= count || items[m].k != IK::Operand) break;
      // Blanks around an operator go; line breaks and comments stay with the operands.
      auto keep = [](const std::string& gap) {
        return gap.find_first_not_of(" \t") == std::string::npos ? std::string() : gap;
      };
      operands.back() += keep(gap1);
      ops.push_back(items[k].text);
      operands.push_back(keep(gap2) + items[m].text);
      j = m + 1;
    }
    std::string text = ops.empty() ? it.text : FoldRun(operands, ops);
    // SQLite takes a DEFAULT expression only in parentheses.
    if (prevWord == "DEFAULT" && !(ops.empty() && (it.literal || UpperAscii(it.text) == "NULL"))) {
      text = "(" + text + ")";
    }
    out += text;
    prevWord.clear();
    i = j;
  }
  return out;
}

// Emits the identifier (or dotted name, function call, CASE expression) at l[i] into
// `items`; returns the index of its last node.
size_t Translator::EmitIdent(const Nodes& l, size_t i, std::vector<Item>& items, std::string& prefix,
                             std::string& lastWord) {
  auto operand = [&](std::string text) {
    if (!prefix.empty()) {
      text = prefix + text;
      prefix.clear();
    }
    items.push_back(Item{IK::Operand, std::move(text)});
  };
  const std::string u = UpperAscii(l[i].text);
  // Dotted name?
  if (i + 1 < l.size() && l[i + 1].IsOp(".")) {
    Chain c = ReadChain(l, i);
    size_t g = NextSig(l, c.end);
    const bool call = g < l.size() && l[g].kind == T::Group && c.end == g && !IsOuterMarker(l[g]);
    std::vector<std::string> up;
    for (auto& p : c.parts) up.push_back(UpperAscii(p));
    const size_t np = up.size();
    const std::string dotted = JoinUpper(c.parts, np);
    auto routine = [&]() {
      std::string text = MangleRoutineName(dotted);
      size_t last = c.end - 1;
      if (call) {
        text += "(" + Emit(l[g].kids) + ")";
        last = g;
      } else {
        text += "()";
      }
      operand(text);
      return last;
    };
    if (np >= 2 && (up.back() == "NEXTVAL" || up.back() == "CURRVAL")) {
      operand(std::string(up.back() == "NEXTVAL" ? "oracle_nextval('" : "oracle_currval('") +
              JoinUpper(c.parts, np - 1) + "')");
      return c.end - 1;
    }
    if (scope_ && np == 2 && scope_->records.count(up[0])) {
      operand(BindingRef("__" + up[0] + "__" + up[1], Binding{Binding::Field, up[0], up[1]}));
      return c.end - 1;
    }
    const bool tablePos = lastWord == "INTO" || lastWord == "TABLE" || lastWord == "REFERENCES" ||
                          lastWord == "VIEW" || lastWord == "INDEX" || lastWord == "SEQUENCE" ||
                          (lastWord == "ON" && createIndex_);
    if (IsSchema(up[0])) {
      if (np == 2) {
        if (!tablePos && (call || isRoutine_(dotted))) return routine();
        operand(MangleTableName(c.parts[0], c.parts[1]));
        return c.end - 1;
      }
      if (call || isRoutine_(dotted)) return routine();
      if (np == 3) {
        operand(up[1] + "." + c.parts[2]);
        return c.end - 1;
      }
      Fail(dotted);
    }
    if (call || isRoutine_(dotted)) return routine();
    std::string text = c.parts[0];
    for (size_t k = 1; k < np; ++k) text += "." + c.parts[k];
    operand(text);
    return c.end - 1;
  }

  size_t g = NextSig(l, i + 1);
  const bool call = g < l.size() && l[g].kind == T::Group;
  if (Unsupported().count(u)) Fail(l[i].text);
  if (u == "CASE") {
    int depth = 0;
    size_t e = i + 1;
    for (; e < l.size(); ++e) {
      if (IsWord(l[e], "CASE")) ++depth;
      if (IsWord(l[e], "END")) {
        if (depth == 0) break;
        --depth;
      }
    }
    if (e >= l.size()) Fail("CASE without END");
    Nodes inner(l.begin() + i + 1, l.begin() + e);
    operand(l[i].text + Emit(std::move(inner)) + l[e].text);
    return e;
  }
  if (IsKeyword(u) && !(call && (u == "REPLACE" || u == "LEFT" || u == "RIGHT"))) {
    lastWord = u;
    if (u == "MINUS") {
      items.push_back(Item{IK::Other, "EXCEPT"});
    } else {
      items.push_back(Item{IK::Other, l[i].text});
    }
    return i;
  }
  if (call) {
    const Nodes& args = l[g].kids;
    std::string text;
    if (u == "CAST") {
      text = EmitCast(args);
    } else if (u == "TRIM") {
      text = EmitTrim(args);
    } else {
      std::string name = l[i].text;
      auto r = RenamedFunctions().find(u);
      if (r != RenamedFunctions().end()) {
        name = r->second;
      } else if (createTable_ && (u == "VARCHAR2" || u == "VARCHAR" || u == "CHAR" || u == "NVARCHAR2" ||
                                  u == "NCHAR")) {
        // VARCHAR2(60 BYTE): SQLite takes numbers only in a type's parentheses.
        Nodes kept;
        for (const Node& a : args) {
          if (!(IsWord(a, "BYTE") || IsWord(a, "CHAR"))) kept.push_back(a);
        }
        TrimTrivia(kept);
        operand(l[i].text + "(" + Emit(kept) + ")");
        return g;
      } else if (createTable_ && u == "RAW") {
        operand("BLOB");
        return g;
      } else if (isRoutine_(u)) {
        name = MangleRoutineName(u);
      }
      text = name + "(" + Emit(args) + ")";
    }
    size_t last = g;
    size_t o = NextSig(l, g + 1);
    if (o + 1 < l.size() && IsWord(l[o], "OVER")) {
      size_t w = NextSig(l, o + 1);
      if (w < l.size() && l[w].kind == T::Group) {
        text += " OVER (" + Emit(l[w].kids) + ")";
        last = w;
      }
    }
    operand(text);
    return last;
  }
  if (u == "SYSDATE") {
    operand("ORACLE_SYSDATE()");
    return i;
  }
  if (u == "USER") {
    operand("oracle_user()");
    return i;
  }
  if (u == "DATE" && g < l.size() && l[g].kind == T::String) {
    operand("TO_DATE(" + l[g].text + ", 'YYYY-MM-DD')");
    return g;
  }
  if (createTable_ && u == "LONG") {
    if (g < l.size() && IsWord(l[g], "RAW")) {
      operand("BLOB");
      return g;
    }
    operand("CLOB");
    return i;
  }
  if (scope_ && scope_->vars.count(u)) {
    operand(BindingRef("__V__" + u, Binding{Binding::Var, u, ""}));
    return i;
  }
  if (isRoutine_(u) && !createTable_) {
    operand(MangleRoutineName(u) + "()");
    return i;
  }
  operand(l[i].text);
  return i;
}

std::string Translator::EmitCast(const Nodes& args) {
  size_t as = args.size();
  for (size_t k = 0; k < args.size(); ++k) {
    if (IsWord(args[k], "AS")) as = k;
  }
  if (as >= args.size()) Fail("CAST without AS");
  size_t t = NextSig(args, as + 1);
  if (t >= args.size() || args[t].kind != T::Ident) Fail("CAST without a type");
  const std::string type = UpperAscii(args[t].text);
  Nodes expr(args.begin(), args.begin() + as);
  const std::string e = Emit(std::move(expr));
  // Through the session's conversions, as Oracle converts (decimal ',' for texts).
  if (type == "NUMBER" || type == "NUMERIC" || type == "DECIMAL" || type == "INTEGER" || type == "INT" ||
      type == "FLOAT" || type == "REAL") {
    return "TO_NUMBER(" + e + ")";
  }
  if (type == "VARCHAR2" || type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR2") return "TO_CHAR(" + e + ")";
  if (type == "DATE") return "TO_DATE(" + e + ")";
  Fail("CAST AS " + args[t].text);
}

std::string Translator::EmitTrim(const Nodes& args) {
  size_t from = args.size();
  for (size_t k = 0; k < args.size(); ++k) {
    if (IsWord(args[k], "FROM")) from = k;
  }
  if (from >= args.size()) return "ORACLE_TRIM(" + Emit(args) + ")";
  std::string fn = "ORACLE_TRIM";
  size_t s = NextSig(args, 0);
  if (s < from && args[s].kind == T::Ident) {
    const std::string u = UpperAscii(args[s].text);
    if (u == "LEADING") fn = "ORACLE_LTRIM";
    if (u == "TRAILING") fn = "ORACLE_RTRIM";
    if (u == "LEADING" || u == "TRAILING" || u == "BOTH") ++s;
  }
  Nodes set(args.begin() + s, args.begin() + from);
  TrimTrivia(set);
  Nodes src(args.begin() + from + 1, args.end());
  std::string out = fn + "(" + Emit(std::move(src));
  if (!set.empty()) out += ", " + Emit(std::move(set));
  return out + ")";
}

// ---- statements ----

namespace {

class StatementProgram final : public Program {
 public:
  explicit StatementProgram(SqliteStatement st) : st_(std::move(st)) {}
  bool IsBlock() const override { return false; }
  const SqliteStatement& Statement() const override { return st_; }
  void Run(Executor& ex, const std::function<Variant(const std::string&)>& param) const override {
    ex.Run(st_, param);
  }

 private:
  SqliteStatement st_;
};

int64_t ReadSignedNumber(const Nodes& l, size_t& k, Translator& t, const char* what) {
  k = NextSig(l, k);
  bool neg = false;
  if (k < l.size() && (l[k].IsOp("-") || l[k].IsOp("+"))) {
    neg = l[k].IsOp("-");
    k = NextSig(l, k + 1);
  }
  if (k >= l.size() || l[k].kind != T::Number) t.Fail(what);
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(l[k].text.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0') t.Fail(std::string(what) + " " + l[k].text);
  ++k;
  return neg ? -v : v;
}

std::string QuoteLiteral(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

std::shared_ptr<const Program> Translator::TranslateSequenceDdl(const Nodes& l, size_t nameAt, bool create) {
  if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("SEQUENCE without a name");
  Chain c = ReadChain(l, nameAt);
  const std::string name = JoinUpper(c.parts, c.parts.size());
  if (!create) {
    if (NextSig(l, c.end) < l.size() && !l[NextSig(l, c.end)].IsOp(";")) Fail("DROP SEQUENCE options");
    return std::make_shared<StatementProgram>(
        SqliteStatement{std::string("DELETE FROM ") + kSequenceCatalogTable + " WHERE NAME = " + QuoteLiteral(name), {}});
  }
  int64_t start = 1, increment = 1;
  bool startGiven = false;
  int64_t minValue = 1, maxValue = -1;
  bool maxGiven = false;
  size_t k = NextSig(l, c.end);
  while (k < l.size() && !l[k].IsOp(";")) {
    const std::string u = l[k].kind == T::Ident ? UpperAscii(l[k].text) : l[k].text;
    if (u == "START" || u == "INCREMENT") {
      size_t w = NextSig(l, k + 1);
      if (w >= l.size() || !(IsWord(l[w], "WITH") || IsWord(l[w], "BY"))) Fail(u);
      k = w + 1;
      int64_t v = ReadSignedNumber(l, k, *this, u.c_str());
      if (u == "START") {
        start = v;
        startGiven = true;
      } else {
        increment = v;
      }
    } else if (u == "MINVALUE" || u == "MAXVALUE" || u == "CACHE") {
      // Limits beyond 64 bits (Oracle's usual 9999999999999999999999999999) mean no limit here.
      k = NextSig(l, k + 1);
      bool neg = false;
      if (k < l.size() && (l[k].IsOp("-") || l[k].IsOp("+"))) {
        neg = l[k].IsOp("-");
        k = NextSig(l, k + 1);
      }
      if (k >= l.size() || l[k].kind != T::Number) Fail(u);
      errno = 0;
      const long long v = std::strtoll(l[k].text.c_str(), nullptr, 10);
      if (errno != ERANGE && u == "MINVALUE") minValue = neg ? -v : v;
      if (errno != ERANGE && u == "MAXVALUE") {
        maxValue = neg ? -v : v;
        maxGiven = true;
      }
      ++k;
    } else if (u == "NOCACHE" || u == "NOCYCLE" || u == "NOORDER" || u == "ORDER" || u == "NOMAXVALUE" ||
               u == "NOMINVALUE") {
      ++k;
    } else {
      Fail("CREATE SEQUENCE " + l[k].text);
    }
    k = NextSig(l, k);
  }
  // Without START WITH Oracle starts at MINVALUE going up, at MAXVALUE (default -1) going down.
  if (!startGiven) start = increment > 0 ? minValue : (maxGiven ? maxValue : -1);
  return std::make_shared<StatementProgram>(SqliteStatement{
      std::string("INSERT INTO ") + kSequenceCatalogTable + "(NAME, NEXT_VALUE, INCREMENT_BY) VALUES (" +
          QuoteLiteral(name) + ", " + std::to_string(start) + ", " + std::to_string(increment) + ")",
      {}});
}

namespace {

// ":NEW.col" / ":OLD.col" of a trigger body become SQLite's NEW.col / OLD.col.
void UnbindNewOld(Nodes& l) {
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].kind == T::Group) {
      UnbindNewOld(l[i].kids);
    } else if (l[i].kind == T::Param && i + 1 < l.size() && l[i + 1].IsOp(".")) {
      const std::string u = UpperAscii(l[i].text.substr(1));
      if (u == "NEW" || u == "OLD") l[i] = Tok(T::Ident, u);
    }
  }
}

void NullRow(Nodes& l, const char* row) {
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].kind == T::Group) {
      NullRow(l[i].kids, row);
    } else if (l[i].kind == T::Ident && UpperAscii(l[i].text) == row && i + 2 < l.size() && l[i + 1].IsOp(".") &&
               l[i + 2].kind == T::Ident) {
      l.erase(l.begin() + i + 1, l.begin() + i + 3);
      l[i] = Tok(T::Ident, "NULL");
    }
  }
}

class MultiProgram final : public Program {
 public:
  explicit MultiProgram(std::vector<SqliteStatement> list) : list_(std::move(list)) {}
  bool IsBlock() const override { return true; }
  const SqliteStatement& Statement() const override { throw EDatabaseError("A script has no single statement"); }
  void Run(Executor& ex, const std::function<Variant(const std::string&)>& param) const override {
    for (const auto& st : list_) ex.Run(st, param);
  }

 private:
  std::vector<SqliteStatement> list_;
};

}  // namespace

// CREATE [OR REPLACE] TRIGGER S.T {BEFORE|AFTER} event [OR event] ON S.TABLE FOR EACH ROW
// [WHEN (cond)] BEGIN dml; ... END;  -> one SQLite trigger per event.
std::shared_ptr<const Program> Translator::TranslateTrigger(Nodes& l, size_t nameAt, bool orReplace) {
  UnbindNewOld(l);
  if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("TRIGGER without a name");
  Chain name = ReadChain(l, nameAt);
  const std::string trigger = MangleRoutineName(JoinUpper(name.parts, name.parts.size()));
  size_t k = NextSig(l, name.end);
  auto word = [&]() { return k < l.size() && l[k].kind == T::Ident ? UpperAscii(l[k].text) : std::string(); };
  const std::string timing = word();
  if (timing != "BEFORE" && timing != "AFTER") Fail("TRIGGER timing " + timing);
  k = NextSig(l, k + 1);
  std::vector<std::string> events;
  for (;;) {
    std::string ev = word();
    if (ev != "INSERT" && ev != "UPDATE" && ev != "DELETE") Fail("TRIGGER event " + ev);
    k = NextSig(l, k + 1);
    if (ev == "UPDATE" && word() == "OF") {
      ev += " OF";
      k = NextSig(l, k + 1);
      for (;;) {
        ev += " " + l[k].text;
        k = NextSig(l, k + 1);
        if (k < l.size() && l[k].IsOp(",")) {
          ev += ",";
          k = NextSig(l, k + 1);
          continue;
        }
        break;
      }
    }
    events.push_back(ev);
    if (word() != "OR") break;
    k = NextSig(l, k + 1);
  }
  if (word() != "ON") Fail("TRIGGER without ON");
  k = NextSig(l, k + 1);
  Chain table = ReadChain(l, k);
  std::string tableName = table.parts.size() == 2 ? MangleTableName(table.parts[0], table.parts[1]) : table.parts[0];
  k = NextSig(l, table.end);
  if (word() != "FOR") Fail("statement-level TRIGGER");
  k = NextSig(l, NextSig(l, NextSig(l, k + 1) + 1) + 1);  // FOR EACH ROW
  std::string when;
  if (word() == "WHEN") {
    k = NextSig(l, k + 1);
    if (k >= l.size() || l[k].kind != T::Group) Fail("TRIGGER WHEN without parentheses");
    when = " WHEN " + Emit(Nodes{l[k]});
    k = NextSig(l, k + 1);
  }
  if (word() != "BEGIN") Fail("TRIGGER body " + word());
  // Statements up to the END that closes the body.
  std::vector<Nodes> body;
  size_t start = k + 1;
  bool ended = false;
  for (size_t i = start; i < l.size(); ++i) {
    if (!l[i].IsOp(";")) continue;
    size_t s = NextSig(l, start);
    if (s < i && IsWord(l[s], "END")) {
      ended = NextSig(l, s + 1) == i && NextSig(l, i + 1) >= l.size();
      break;
    }
    Nodes st(l.begin() + start, l.begin() + i);
    size_t f = NextSig(st, 0);
    if (f >= st.size()) Fail("empty statement in TRIGGER");
    for (const Node& n : st) {
      if (n.IsOp(":=")) Fail(":= in a TRIGGER");
    }
    const std::string u = UpperAscii(st[f].text);
    if (u != "INSERT" && u != "UPDATE" && u != "DELETE" && u != "SELECT") Fail("TRIGGER statement " + st[f].text);
    TrimTrivia(st);
    body.push_back(std::move(st));
    start = i + 1;
  }
  if (!ended) Fail("TRIGGER without END; closing its body");
  if (body.empty()) Fail("TRIGGER without statements");
  std::vector<SqliteStatement> out;
  if (orReplace) {
    out.push_back({"DROP TRIGGER IF EXISTS " + trigger, {}});
    for (size_t e = 1; e < events.size(); ++e) {
      out.push_back({"DROP TRIGGER IF EXISTS " + trigger + "__" + std::to_string(e), {}});
    }
  }
  for (size_t e = 0; e < events.size(); ++e) {
    std::string sql = "CREATE TRIGGER " + trigger + (e ? "__" + std::to_string(e) : "") + " " + timing + " " +
                      events[e] + " ON " + tableName + " FOR EACH ROW" + when + "\nBEGIN\n";
    // Oracle gives NULL for :OLD in an insert and :NEW in a delete; SQLite has no such row.
    const char* absent = events[e] == "INSERT" ? "OLD" : events[e] == "DELETE" ? "NEW" : nullptr;
    inTrigger_ = true;
    for (const Nodes& b : body) {
      Nodes st = b;
      if (absent) NullRow(st, absent);
      sql += "  " + Emit(std::move(st)) + ";\n";
    }
    inTrigger_ = false;
    if (!params_.empty()) Fail("parameter in a TRIGGER");
    out.push_back({sql + "END", {}});
  }
  if (out.size() == 1) return std::make_shared<StatementProgram>(std::move(out[0]));
  return std::make_shared<MultiProgram>(std::move(out));
}

std::shared_ptr<const Program> Translator::TranslateText() {
  Nodes l = Parse(sql_);
  size_t first = NextSig(l, 0);
  if (first >= l.size()) Fail("empty statement");
  const std::string head = l[first].kind == T::Ident ? UpperAscii(l[first].text) : l[first].text;
  if (head == "BEGIN" || head == "DECLARE" || head == "COMMIT" || head == "ROLLBACK" || head == "SET") {
    return TranslateBlock(l);
  }
  if (head == "CREATE") {
    // A trigger's body holds statements of its own: it is translated before the ";" check.
    size_t k = NextSig(l, first + 1);
    if (k < l.size() && IsWord(l[k], "OR")) k = NextSig(l, NextSig(l, k + 1) + 1);
    if (k < l.size() && IsWord(l[k], "TRIGGER")) {
      return TranslateTrigger(l, NextSig(l, k + 1), k != NextSig(l, first + 1));
    }
  }
  // One statement; a final ";" is dropped, more than one statement is refused.
  size_t last = l.size();
  while (last > 0 && l[last - 1].Trivia()) --last;
  if (last > 0 && l[last - 1].IsOp(";")) l.erase(l.begin() + last - 1);
  for (const Node& n : l) {
    if (n.IsOp(";")) Fail("several statements in one text");
  }
  if (head == "CREATE" || head == "DROP") {
    size_t k = NextSig(l, first + 1);
    std::string what = k < l.size() ? UpperAscii(l[k].text) : "";
    bool orReplace = false;
    if (what == "OR") {  // OR REPLACE
      orReplace = true;
      k = NextSig(l, NextSig(l, k + 1) + 1);
      what = k < l.size() ? UpperAscii(l[k].text) : "";
      if (what != "TRIGGER") Fail("CREATE OR REPLACE " + what);
    }
    if (what == "UNIQUE") {
      k = NextSig(l, k + 1);
      what = k < l.size() ? UpperAscii(l[k].text) : "";
    }
    if (what == "SEQUENCE") return TranslateSequenceDdl(l, NextSig(l, k + 1), head == "CREATE");
    if (what == "TRIGGER" && head == "CREATE") return TranslateTrigger(l, NextSig(l, k + 1), orReplace);
    if (what == "TRIGGER") {
      Chain c = ReadChain(l, NextSig(l, k + 1));
      return std::make_shared<StatementProgram>(
          SqliteStatement{"DROP TRIGGER IF EXISTS " + MangleRoutineName(JoinUpper(c.parts, c.parts.size())), {}});
    }
    if (what == "GLOBAL") Fail("GLOBAL TEMPORARY TABLE");
    createTable_ = head == "CREATE" && what == "TABLE";
    createIndex_ = head == "CREATE" && what == "INDEX";
    if (what != "TABLE" && what != "INDEX" && what != "VIEW") Fail(head + " " + what);
    if (head == "DROP" && what == "TABLE") {
      // Oracle's CASCADE CONSTRAINTS and PURGE have no SQLite counterpart; the table goes either way.
      size_t name = NextSig(l, k + 1);
      size_t after = name < l.size() ? ReadChain(l, name).end : l.size();
      for (size_t j = NextSig(l, after); j < l.size(); j = NextSig(l, j + 1)) {
        const std::string w = UpperAscii(l[j].text);
        if (w != "CASCADE" && w != "CONSTRAINTS" && w != "PURGE") Fail("DROP TABLE ... " + l[j].text);
      }
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(after), l.end());
    }
  } else if (head != "SELECT" && head != "INSERT" && head != "UPDATE" && head != "DELETE" && head != "WITH" &&
             !(l[first].kind == T::Group)) {
    Fail(l[first].text);
  }
  std::string out = Emit(std::move(l));
  if (!bindings_.empty()) Fail("block variable outside a block");
  return std::make_shared<StatementProgram>(TakeStatement(std::move(out)));
}

}  // namespace detail

std::shared_ptr<const Program> Translate(const std::string& oracleSql, const RoutineLookup& isRoutine) {
  static const RoutineLookup kNone = [](const std::string&) { return false; };
  detail::Translator t(oracleSql, isRoutine ? isRoutine : kNone);
  return t.TranslateText();
}

}  // namespace db::oracle
