// The host database's typing of values: what is written into a typed column or compared with
// one is converted as the server converts it (rules for parameters, ORACLE_STORE around other
// expressions), and a query's result columns get the kinds the server gives them.
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "platform/core/exceptions.h"

#include "platform/db/oracle/translator.h"

namespace db::oracle {

ColumnType ColumnTypeFromDecl(const std::string& declared) {
  ColumnType t;
  const std::string d = detail::UpperAscii(declared);
  const size_t open = d.find('(');
  const std::string base = d.substr(0, open);
  int a = 0, b = -1;
  if (open != std::string::npos) {
    char* end = nullptr;
    a = static_cast<int>(std::strtol(d.c_str() + open + 1, &end, 10));
    if (end && *end == ',') b = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  }
  if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL") {
    t.kind = ColumnType::Number;
    t.precision = a;
    t.scale = open == std::string::npos ? -1 : (b < 0 ? 0 : b);
  } else if (base == "INTEGER" || base == "INT" || base == "SMALLINT" || base == "FLOAT" || base == "REAL" ||
             base == "DOUBLE PRECISION") {
    t.kind = ColumnType::Number;
    if (base != "FLOAT" && base != "REAL" && base != "DOUBLE PRECISION") t.scale = 0;
  } else if (base == "DATE" || base.rfind("TIMESTAMP", 0) == 0) {
    t.kind = ColumnType::Date;
  } else if (base == "VARCHAR2" || base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR2" || base == "NCHAR") {
    t.kind = ColumnType::Text;
    t.length = a;
  }
  return t;
}

namespace detail {
namespace {

using Kind = ColumnType::Kind;

bool IsComparison(const Node& n) {
  return n.kind == T::Op &&
         (n.text == "=" || n.text == "<>" || n.text == "!=" || n.text == "^=" || n.text == "<" || n.text == ">" ||
          n.text == "<=" || n.text == ">=");
}

bool IsValueOp(const Node& n) {
  return n.kind == T::Op && (n.text == "+" || n.text == "-" || n.text == "*" || n.text == "/" || n.text == "||");
}

// Top-level comma-separated parts of a list: [begin, end) index ranges.
std::vector<std::pair<size_t, size_t>> SplitCommas(const Nodes& l, size_t begin, size_t end) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t from = begin;
  for (size_t k = begin; k < end; ++k) {
    if (l[k].IsOp(",")) {
      out.emplace_back(from, k);
      from = k + 1;
    }
  }
  out.emplace_back(from, end);
  return out;
}

// The single significant node of [b, e), or e when there are several or none.
size_t Lone(const Nodes& l, size_t b, size_t e) {
  size_t f = NextSig(l, b);
  if (f >= e) return e;
  size_t g = NextSig(l, f + 1);
  return g >= e ? f : e;
}

// The end of a select-list item's expression, before its alias ("X ALIAS", "X AS ALIAS",
// X "Alias").
size_t ExpressionEnd(const Nodes& l, size_t b, size_t e) {
  size_t last = PrevSig(l, e);
  if (last >= b && last < e && (l[last].kind == T::QIdent || l[last].kind == T::Ident) &&
      !IsKeyword(UpperAscii(l[last].text))) {
    size_t before = PrevSig(l, last);
    if (before >= b && before < last && !l[before].IsOp(".") && !IsValueOp(l[before]) && !l[before].IsOp(",") &&
        !IsWord(l[before], "SELECT") && !IsWord(l[before], "DISTINCT"))
      return IsWord(l[before], "AS") ? before : last;
  }
  return e;
}

// The select list of the query block starting at l[select]: [begin, FROM) and the index of FROM;
// `from` is l.size() when the block has a set operator (each block would need its own typing).
void SelectList(const Nodes& l, size_t select, size_t& begin, size_t& from, bool& setOp) {
  from = l.size();
  setOp = false;
  for (size_t k = select + 1; k < l.size(); ++k) {
    if (from == l.size() && IsWord(l[k], "FROM")) from = k;
    if (l[k].kind == T::Ident && IsSetOp(UpperAscii(l[k].text))) setOp = true;
  }
  begin = NextSig(l, select + 1);
  if (begin < from && (IsWord(l[begin], "DISTINCT") || IsWord(l[begin], "UNIQUE"))) ++begin;
}

}  // namespace

namespace {

// The tables a query block sees by the names it knows them by (alias, else bare name); a
// subquery's scope falls back on its enclosing block's for the names it does not declare itself
// (a correlated reference). Derived tables (a query in FROM) own their typed select lists.
struct BlockScope {
  std::vector<std::pair<std::string, const TableColumns*>> tables;
  std::vector<std::unique_ptr<TableColumns>> derived;
  const BlockScope* parent = nullptr;
};

bool IsQueryBlock(const Nodes& l) {
  const size_t f = NextSig(l, 0);
  return f < l.size() && IsWord(l[f], "SELECT");
}

// A name as written: a word upper-cased, a quoted name as it is inside its quotes.
std::string NameOf(const Node& n) {
  if (n.kind == T::QIdent) return n.text.size() >= 2 ? n.text.substr(1, n.text.size() - 2) : n.text;
  return UpperAscii(n.text);
}

// Words after which a FROM list ends.
bool EndsFromList(const Node& n) {
  static const char* const kWords[] = {"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "UNION",
                                       "MINUS", "INTERSECT", "EXCEPT", "SET", "FOR", "WINDOW"};
  for (const char* w : kWords)
    if (IsWord(n, w)) return true;
  return false;
}

}  // namespace

void WrapStore(Nodes& l, size_t b, size_t e, const ColumnType& type, bool store) {
  Node call = Tok(T::Group, "");
  call.kids.assign(l.begin() + static_cast<std::ptrdiff_t>(b), l.begin() + static_cast<std::ptrdiff_t>(e));
  std::string name;
  for (char c : type.name) {
    if (c == '\'') name += '\'';
    name += c;
  }
  const std::string args = ", " + std::to_string(static_cast<int>(type.kind)) + ", " + std::to_string(type.precision) +
                           ", " + std::to_string(type.scale) + ", " + std::to_string(type.length) + ", " +
                           (store ? "1" : "0") + ", '" + name + "'";
  call.kids.push_back(Tok(T::Op, ","));
  for (const Node& n : Parse(args.substr(1))) call.kids.push_back(n);
  l.erase(l.begin() + static_cast<std::ptrdiff_t>(b), l.begin() + static_cast<std::ptrdiff_t>(e));
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(b), {Tok(T::Ident, "ORACLE_STORE"), call});
}

void WrapLike(Nodes& l, size_t b, size_t e, size_t model) {
  Node call = Tok(T::Group, "");
  call.kids.assign(l.begin() + static_cast<std::ptrdiff_t>(b), l.begin() + static_cast<std::ptrdiff_t>(e));
  call.kids.push_back(Tok(T::Op, ","));
  call.kids.push_back(Tok(T::Number, std::to_string(model)));
  l.erase(l.begin() + static_cast<std::ptrdiff_t>(b), l.begin() + static_cast<std::ptrdiff_t>(e));
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(b), {Tok(T::Ident, "ORACLE_LIKE"), call});
}

bool IsLike(const Nodes& arg, Nodes& value, size_t& model) {
  const size_t f = NextSig(arg, 0);
  if (f >= arg.size() || !IsWord(arg[f], "ORACLE_LIKE")) return false;
  const size_t g = NextSig(arg, f + 1);
  if (g >= arg.size() || arg[g].kind != T::Group || NextSig(arg, g + 1) < arg.size()) return false;
  const Nodes& kids = arg[g].kids;
  size_t comma = kids.size();
  for (size_t k = kids.size(); k-- > 0;)
    if (kids[k].IsOp(",")) {
      comma = k;
      break;
    }
  const size_t n = NextSig(kids, comma + 1);
  if (comma >= kids.size() || n >= kids.size() || kids[n].kind != T::Number) return false;
  value.assign(kids.begin(), kids.begin() + static_cast<std::ptrdiff_t>(comma));
  model = static_cast<size_t>(std::strtoul(kids[n].text.c_str(), nullptr, 10));
  return true;
}

void Translator::ApplyTypes(Nodes& top, bool callsOnly) {
  if ((!columns_ || !*columns_) && !(scope_ && !scope_->types.empty())) return;
  size_t first = NextSig(top, 0);
  if (first >= top.size()) return;
  const std::string head = UpperAscii(top[first].text);

  // The typed column a name at l[i] refers to in `scope`, and the index after it.
  auto column = [&](const BlockScope& scope, const Nodes& l, size_t i, size_t& after) -> const ColumnType* {
    if (i >= l.size()) return nullptr;
    std::vector<std::string> parts;
    if (l[i].kind == T::QIdent) {
      after = i + 1;
      if (after < l.size() && l[after].IsOp(".")) return nullptr;
      parts.push_back(NameOf(l[i]));
    } else if (l[i].kind == T::Ident) {
      Chain c = ReadChain(l, i);
      after = c.end;
      size_t n = NextSig(l, c.end);
      if (n < l.size() && l[n].kind == T::Group && n == c.end) return nullptr;  // a call
      if (c.parts.size() == 1 && IsKeyword(UpperAscii(c.parts[0]))) return nullptr;
      size_t k = 0;
      for (size_t j = i; j < c.end; ++j)
        if (l[j].kind == T::Ident || l[j].kind == T::QIdent) parts.push_back(NameOf(l[j])), ++k;
      if (parts.size() != c.parts.size()) return nullptr;
    } else {
      return nullptr;
    }
    if (parts.size() == 3) parts.erase(parts.begin());  // SCHEMA.TABLE.COLUMN
    if (parts.size() > 2) return nullptr;
    for (const BlockScope* s = &scope; s; s = s->parent) {
      if (parts.size() == 2) {
        for (const auto& [alias, t] : s->tables)
          if (alias == parts[0]) return t->Find(parts[1]);
        continue;
      }
      const ColumnType* found = nullptr;
      for (const auto& [alias, t] : s->tables) {
        if (const ColumnType* ct = t->Find(parts[0])) {
          if (found && found->kind != ct->kind) return nullptr;  // ambiguous
          found = ct;
        }
      }
      if (found) return found;
    }
    // A block's variable, when no column of the statement has its name.
    if (scope_ && parts.size() == 1) {
      auto v = scope_->types.find(parts[0]);
      if (v != scope_->types.end() && v->second.kind != ColumnType::Other) return &v->second;
    }
    return nullptr;
  };

  // The kind an expression l[b, e) has as the host database types it. `guessed` is set when the
  // kind was taken from a value of unknown type (X - Y may be a date or a number), so that no
  // error is raised on a guess.
  bool guessed = false;
  std::function<Kind(const BlockScope&, const Nodes&, size_t, size_t)> infer =
      [&](const BlockScope& scope, const Nodes& l, size_t b, size_t e) -> Kind {
    size_t f = NextSig(l, b);
    if (f >= e) return ColumnType::Other;
    const Node& n = l[f];
    Kind k = ColumnType::Other;
    size_t next = f + 1;
    if (n.IsOp("-") || n.IsOp("+")) return infer(scope, l, f + 1, e) == ColumnType::Number ? ColumnType::Number
                                                                                           : ColumnType::Other;
    if (n.kind == T::Number) {
      k = ColumnType::Number;
    } else if (n.kind == T::String) {
      k = n.text == "''" ? ColumnType::Other : ColumnType::Text;  // '' is NULL
    } else if (n.kind == T::Group) {
      if (IsQueryBlock(n.kids)) return ColumnType::Other;
      k = infer(scope, n.kids, 0, n.kids.size());
    } else if (n.kind == T::Ident || n.kind == T::QIdent) {
      const std::string u = UpperAscii(n.text);
      size_t g = NextSig(l, f + 1);
      const bool call = n.kind == T::Ident && g < e && l[g].kind == T::Group && !(f + 1 < l.size() && l[f + 1].IsOp("."));
      if (u == "SYSDATE") {
        k = ColumnType::Date;
      } else if (u == "CASE") {
        for (size_t t = f + 1; t < e; ++t) {
          if (IsWord(l[t], "THEN")) {
            size_t stop = t + 1;
            while (stop < e && !IsWord(l[stop], "WHEN") && !IsWord(l[stop], "ELSE") && !IsWord(l[stop], "END")) ++stop;
            return infer(scope, l, t + 1, stop);
          }
        }
      } else if (call) {
        const Nodes& args = l[g].kids;
        auto parts = SplitCommas(args, 0, args.size());
        auto arg = [&](size_t a) {
          return a < parts.size() ? infer(scope, args, parts[a].first, parts[a].second) : ColumnType::Other;
        };
        next = g + 1;
        if (u == "NVL" || u == "COALESCE" || u == "GREATEST" || u == "LEAST" || u == "MAX" || u == "MIN") {
          k = arg(0);
          for (size_t a = 1; k == ColumnType::Other && a < parts.size() && u != "NVL"; ++a) k = arg(a);
          if (k == ColumnType::Other && u == "NVL") {
            k = arg(1);
            guessed = true;
          }
        } else if (u == "NVL2") {
          k = arg(1);
        } else if (u == "DECODE") {
          k = arg(2);
        } else if (u == "TO_DATE" || u == "ADD_MONTHS" || u == "LAST_DAY" || u == "NEXT_DAY") {
          k = ColumnType::Date;
        } else if (u == "TRUNC" || u == "ROUND") {
          const Kind a0 = arg(0);
          k = a0 == ColumnType::Date ? ColumnType::Date : ColumnType::Number;
          if (a0 == ColumnType::Other) guessed = true;
        } else if (u == "TO_NUMBER" || u == "COUNT" || u == "SUM" || u == "AVG" || u == "LENGTH" || u == "INSTR" ||
                   u == "ABS" || u == "MOD" || u == "SIGN" || u == "FLOOR" || u == "CEIL" || u == "MONTHS_BETWEEN" ||
                   u == "ASCII") {
          k = ColumnType::Number;
        } else if (u == "TO_CHAR" || u == "SUBSTR" || u == "UPPER" || u == "LOWER" || u == "TRIM" || u == "LTRIM" ||
                   u == "RTRIM" || u == "LPAD" || u == "RPAD" || u == "REPLACE" || u == "CHR" || u == "TRANSLATE" ||
                   u == "INITCAP") {
          k = ColumnType::Text;
        }
      } else if (const ColumnType* c = column(scope, l, f, next)) {
        k = c->kind;
      } else if (n.kind == T::Ident) {
        next = ReadChain(l, f).end;
      }
    }
    // date + n and date - n stay dates; || makes text.
    size_t op = NextSig(l, next);
    if (op < e && l[op].kind == T::Op) {
      if (l[op].text == "||") return ColumnType::Text;
      if (k == ColumnType::Date && (l[op].text == "+" || l[op].text == "-")) {
        const Kind rest = infer(scope, l, op + 1, e);
        if (rest == ColumnType::Other && l[op].text == "-") guessed = true;
        return rest == ColumnType::Date ? ColumnType::Number : ColumnType::Date;
      }
      if (IsValueOp(l[op]) && k != ColumnType::Date) {
        if (k == ColumnType::Other && (l[op].text == "+" || l[op].text == "-")) guessed = true;
        return ColumnType::Number;
      }
    }
    return k;
  };

  // The select list of the query block `l` as a derived table's columns: each item named by its
  // alias, else by its column's name; typed as its column, else by its expression's kind.
  auto selectColumns = [&](const BlockScope& scope, const Nodes& l, TableColumns& out) {
    const size_t select = NextSig(l, 0);
    size_t begin, from;
    bool setOp;
    SelectList(l, select, begin, from, setOp);
    if (from >= l.size()) {  // the first block of a set operation
      for (size_t k = begin; k < l.size(); ++k)
        if (IsWord(l[k], "FROM")) {
          from = k;
          break;
        }
    }
    for (auto [b, e] : SplitCommas(l, begin, from)) {
      const size_t end = ExpressionEnd(l, b, e);
      const size_t one = Lone(l, b, end);
      if (one < end && l[one].IsOp("*")) {
        for (const auto& [alias, t] : scope.tables) {
          out.names.insert(out.names.end(), t->names.begin(), t->names.end());
          out.types.insert(out.types.end(), t->types.begin(), t->types.end());
        }
        continue;
      }
      const size_t f = NextSig(l, b);
      if (f >= end) continue;
      Chain c = l[f].kind == T::Ident ? ReadChain(l, f) : Chain{{l[f].text}, f + 1};
      if (c.parts.size() == 2 && c.parts[1] == "*") {
        for (const auto& [alias, t] : scope.tables) {
          if (alias != UpperAscii(c.parts[0])) continue;
          out.names.insert(out.names.end(), t->names.begin(), t->names.end());
          out.types.insert(out.types.end(), t->types.begin(), t->types.end());
        }
        continue;
      }
      std::string name;
      if (end < e) name = NameOf(l[PrevSig(l, e)]);
      else if (l[f].kind == T::Ident || l[f].kind == T::QIdent) name = NameOf(l[PrevSig(l, c.end)]);
      size_t after = 0;
      const ColumnType* col = NextSig(l, c.end) >= end ? column(scope, l, f, after) : nullptr;
      ColumnType type;
      if (col) type = *col;
      else type.kind = infer(scope, l, b, end);
      out.names.push_back(name);
      out.types.push_back(type);
    }
  };

  // The tables query block `l` declares. `skip` is the index of a name to leave out (an
  // INSERT's target, which its query does not see).
  std::function<void(const Nodes&, BlockScope&, size_t)> declare = [&](const Nodes& l, BlockScope& scope,
                                                                       size_t skip) {
    bool inFrom = false;
    for (size_t i = 0; i < l.size(); ++i) {
      const Node& n = l[i];
      if (IsWord(n, "FROM") || IsWord(n, "UPDATE") || IsWord(n, "JOIN")) inFrom = true;
      else if (EndsFromList(n)) inFrom = false;
      if (n.kind == T::Group) {
        if (!inFrom || !IsQueryBlock(n.kids)) continue;
        auto t = std::make_unique<TableColumns>();
        BlockScope inner;
        inner.parent = scope.parent;
        declare(n.kids, inner, n.kids.size());
        selectColumns(inner, n.kids, *t);
        const size_t a = NextSig(l, i + 1);
        std::string alias;
        if (a < l.size() && (l[a].kind == T::QIdent || (l[a].kind == T::Ident && !IsKeyword(UpperAscii(l[a].text)))))
          alias = NameOf(l[a]);
        scope.tables.emplace_back(alias, t.get());
        scope.derived.push_back(std::move(t));
        continue;
      }
      if (n.kind != T::Ident || i + 1 >= l.size() || !l[i + 1].IsOp(".")) continue;
      Chain c = ReadChain(l, i);
      if (i != skip && c.parts.size() == 2 && IsSchema(UpperAscii(c.parts[0]))) {
        size_t nx = NextSig(l, c.end);
        const bool call = nx < l.size() && l[nx].kind == T::Group && nx == c.end;
        if (!call) {
          if (const TableColumns* t = columns_ && *columns_ ? (*columns_)(MangleTableName(c.parts[0], c.parts[1])) : nullptr) {
            std::string alias = UpperAscii(c.parts[1]);
            if (nx < l.size() && l[nx].kind == T::Ident && !IsKeyword(UpperAscii(l[nx].text)))
              alias = UpperAscii(l[nx].text);
            scope.tables.emplace_back(alias, t);
          }
        }
      }
      i = c.end - 1;
    }
  };

  BlockScope topScope;
  size_t insertTarget = top.size();
  if (head == "INSERT") {
    const size_t into = NextSig(top, first + 1);
    if (into < top.size() && IsWord(top[into], "INTO")) insertTarget = NextSig(top, into + 1);
  }
  declare(top, topScope, insertTarget);

  auto addRule = [&](const std::string& param, const ColumnType& type, bool store) {
    const std::string key = UpperAscii(param.substr(1));
    ValueRule r{type, store};
    auto [it, fresh] = rules_.emplace(key, r);
    if (fresh || (it->second.store == store && it->second.type.name == type.name)) return;
    if (it->second.type.kind != type.kind) {
      ruleConflicts_.insert(key);
    } else {
      // One value for two columns of a kind: converted, without either column's limits.
      it->second.store = false;
      it->second.type.name.clear();
    }
  };
  auto wrap = [](Nodes& l, size_t b, size_t e, const ColumnType& type, bool store) { WrapStore(l, b, e, type, store); };
  // A value written into a column.
  auto store = [&](Nodes& l, size_t b, size_t e, const ColumnType* type) {
    if (!type || type->kind == ColumnType::Other) return;
    size_t one = Lone(l, b, e);
    if (one < e) {
      if (l[one].kind == T::Param) return addRule(l[one].text, *type, true);
      if (IsWord(l[one], "NULL") || l[one].text == "''") return;
      if (l[one].kind == T::Number && type->kind == ColumnType::Number && type->scale < 0) return;
    }
    size_t f = NextSig(l, b), last = PrevSig(l, e);
    if (f < e) wrap(l, f, last + 1, *type, true);
  };

  if (callsOnly) {
  } else if (head == "INSERT") {
    size_t into = NextSig(top, first + 1);
    size_t name = NextSig(top, into + 1);
    if (into < top.size() && IsWord(top[into], "INTO") && name < top.size() && top[name].kind == T::Ident) {
      Chain c = ReadChain(top, name);
      const TableColumns* t =
          c.parts.size() == 2 && columns_ && *columns_ ? (*columns_)(MangleTableName(c.parts[0], c.parts[1])) : nullptr;
      size_t k = NextSig(top, c.end);
      if (t && k < top.size() && top[k].kind == T::Ident && !IsKeyword(UpperAscii(top[k].text))) k = NextSig(top, k + 1);
      std::vector<std::string> cols;
      if (t && k < top.size() && top[k].kind == T::Group) {
        const Nodes& g = top[k].kids;
        for (auto [b, e] : SplitCommas(g, 0, g.size())) {
          size_t n = NextSig(g, b);
          if (n >= e || g[n].kind != T::Ident) {
            cols.clear();
            break;
          }
          cols.push_back(UpperAscii(ReadChain(g, n).parts.back()));
        }
        k = NextSig(top, k + 1);
      } else if (t) {
        cols = t->names;
      }
      if (t && k < top.size() && IsWord(top[k], "SELECT") && !cols.empty()) {
        size_t begin, from;
        bool setOp;
        SelectList(top, k, begin, from, setOp);
        auto parts = SplitCommas(top, begin, from);
        if (!setOp && from < top.size() && parts.size() == cols.size()) {
          for (size_t p = parts.size(); p-- > 0;)
            store(top, parts[p].first, ExpressionEnd(top, parts[p].first, parts[p].second), t->Find(cols[p]));
        }
      }
      if (t && k < top.size() && IsWord(top[k], "VALUES")) {
        size_t v = NextSig(top, k + 1);
        if (v < top.size() && top[v].kind == T::Group) {
          Nodes& g = top[v].kids;
          auto parts = SplitCommas(g, 0, g.size());
          if (parts.size() == cols.size()) {
            // Right to left, so wrapping one value leaves the others' positions alone.
            for (size_t p = parts.size(); p-- > 0;) store(g, parts[p].first, parts[p].second, t->Find(cols[p]));
          }
        }
      }
    }
  } else if (head == "UPDATE") {
    size_t set = first;
    for (size_t k = first + 1; k < top.size(); ++k) {
      if (IsWord(top[k], "SET")) {
        set = k;
        break;
      }
    }
    if (set != first) {
      size_t end = top.size();
      for (size_t k = set + 1; k < top.size(); ++k) {
        if (IsWord(top[k], "WHERE")) {
          end = k;
          break;
        }
      }
      auto parts = SplitCommas(top, set + 1, end);
      for (size_t p = parts.size(); p-- > 0;) {
        auto [b, e] = parts[p];
        size_t lhs = NextSig(top, b), after = lhs;
        const ColumnType* type = column(topScope, top, lhs, after);
        size_t eq = NextSig(top, after);
        if (type && eq < e && top[eq].IsOp("=")) store(top, eq + 1, e, type);
      }
    }
  }

  // Comparisons, at every level, each query block in its own scope.
  // The assignments of an UPDATE's SET list are writes, not comparisons.
  size_t setFrom = top.size(), setTo = top.size();
  if (head == "UPDATE") {
    for (size_t k = first + 1; k < top.size() && setFrom == top.size(); ++k)
      if (IsWord(top[k], "SET")) setFrom = k;
    for (size_t k = setFrom; k < top.size() && setTo == top.size(); ++k)
      if (IsWord(top[k], "WHERE")) setTo = k;
  }
  // A parameter or literal standing alone at l[at] (nothing computed with it after it).
  auto loneValue = [](const Nodes& l, size_t at) {
    if (at >= l.size() || (l[at].kind != T::Param && l[at].kind != T::String)) return false;
    const size_t beyond = NextSig(l, at + 1);
    return !(beyond < l.size() && (IsValueOp(l[beyond]) || l[beyond].kind == T::Group));
  };
  // Converts the value at l[at] for `type`; returns the nodes it added (a wrapped literal is two).
  auto convert = [&](Nodes& l, size_t at, const ColumnType& type) -> size_t {
    if (l[at].kind == T::Param) {
      addRule(l[at].text, type, false);
      return 0;
    }
    if (l[at].text == "''") return 0;
    ColumnType plain;  // a comparison converts without the column's limits
    plain.kind = type.kind;
    wrap(l, at, at + 1, plain, false);
    if (&l == &top && at < setTo) ++setTo;
    return 1;
  };
  // The AND that closes BETWEEN's lower bound (CASE ... AND ... END skipped).
  auto betweenAnd = [](const Nodes& l, size_t from) {
    int depth = 0;
    for (size_t k = from; k < l.size(); ++k) {
      if (IsWord(l[k], "CASE")) ++depth;
      else if (IsWord(l[k], "END") && depth > 0) --depth;
      else if (depth == 0 && IsWord(l[k], "AND")) return k;
    }
    return l.size();
  };
  // Whether l[k] belongs to an operand of a comparison (not a word or operator that ends one).
  auto inOperand = [](const Nodes& l, size_t k) {
    const Node& n = l[k];
    if (n.Trivia()) return true;
    if (n.kind == T::Op) return IsValueOp(n) || n.IsOp(".");
    if (n.kind == T::Ident) {
      const std::string u = UpperAscii(n.text);
      return !IsKeyword(u) && u != "CASE" && u != "PRIOR";
    }
    return true;
  };
  auto mismatch = [&](Kind expected, Kind got) {
    auto name = [](Kind k) {
      return k == ColumnType::Date ? "DATE" : k == ColumnType::Number ? "NUMBER" : "CHAR";
    };
    throw EDatabaseError(std::string("ORA-00932: inconsistent datatypes: expected ") + name(expected) + " got " +
                         name(got) + "\n" + sql_);
  };
  // The kind of the value l[b, e) when it is known for certain (Other for NULL or a guess).
  auto sureKind = [&](const BlockScope& scope, const Nodes& l, size_t b, size_t e) {
    guessed = false;
    const Kind k = infer(scope, l, b, e);
    return guessed ? ColumnType::Other : k;
  };
  // Values that must all have one kind (COALESCE's, CASE's answers): a DATE mixed with a
  // number or a text is refused, nothing is converted.
  auto sameKind = [&](const BlockScope& scope, const Nodes& l, const std::vector<std::pair<size_t, size_t>>& values) {
    Kind first = ColumnType::Other;
    for (auto [b, e] : values) {
      const Kind k = sureKind(scope, l, b, e);
      if (k == ColumnType::Other) continue;
      if (first == ColumnType::Other) first = k;
      else if (k != first && (k == ColumnType::Date || first == ColumnType::Date)) mismatch(first, k);
    }
  };
  // NVL, NVL2, DECODE, GREATEST and LEAST answer their values as the type of the value that
  // decides theirs (NVL's, GREATEST's and LEAST's first, NVL2's second, DECODE's first result):
  // a text among the others (a literal, a parameter, a text column or expression) is read as
  // that number or date under the session's NLS, a number literal as text after a text. When the
  // deciding value's type is not known here, a text literal is marked to take it from the
  // engine's own typing (ORACLE_LIKE). COALESCE converts nothing.
  auto answers = [&](const BlockScope& scope, const std::string& fn, Nodes& args) {
    auto parts = SplitCommas(args, 0, args.size());
    if (fn == "COALESCE") return sameKind(scope, args, parts);
    size_t decides = 0;
    std::vector<size_t> others;
    if (fn == "NVL" && parts.size() == 2) {
      others = {1};
    } else if (fn == "NVL2" && parts.size() == 3) {
      decides = 1;
      others = {2};
    } else if (fn == "DECODE" && parts.size() >= 3) {
      decides = 2;
      for (size_t r = 4; r < parts.size(); r += 2) others.push_back(r);
      if (parts.size() % 2 == 0) others.push_back(parts.size() - 1);
    } else if ((fn == "GREATEST" || fn == "LEAST") && parts.size() >= 2) {
      for (size_t r = 1; r < parts.size(); ++r) others.push_back(r);
    } else {
      return;
    }
    ColumnType type;
    type.kind = sureKind(scope, args, parts[decides].first, parts[decides].second);
    const size_t model = Lone(args, parts[decides].first, parts[decides].second);
    const bool nullModel = model < parts[decides].second && (IsWord(args[model], "NULL") || args[model].text == "''");
    for (size_t p = others.size(); p-- > 0;) {  // right to left: a wrap moves what follows it
      const auto [b, e] = parts[others[p]];
      const size_t one = Lone(args, b, e);
      if (one < e && (args[one].text == "''" || IsWord(args[one], "NULL"))) continue;
      const size_t f = NextSig(args, b), last = PrevSig(args, e);
      if (f >= e) continue;
      if (type.kind == ColumnType::Number || type.kind == ColumnType::Date) {
        if (one < e && args[one].kind == T::Param) addRule(args[one].text, type, false);
        else if (sureKind(scope, args, b, e) == ColumnType::Text) wrap(args, f, last + 1, type, false);
      } else if (type.kind == ColumnType::Text) {
        // A number literal (signed or not) answered as text.
        const bool signedNumber = (args[f].IsOp("-") || args[f].IsOp("+")) && NextSig(args, f + 1) == last;
        if (args[last].kind == T::Number && (one == last || signedNumber)) {
          ColumnType text;
          text.kind = ColumnType::Text;
          wrap(args, f, last + 1, text, false);
        }
      } else if (!nullModel && one < e && args[one].kind == T::String) {
        WrapLike(args, one, one + 1, decides);
      }
    }
  };
  // The answers of the CASE at l[at] (after THEN and ELSE, nested CASEs skipped).
  auto caseAnswers = [](const Nodes& l, size_t at) {
    std::vector<std::pair<size_t, size_t>> out;
    int depth = 0;
    size_t from = l.size();
    for (size_t k = at + 1; k < l.size(); ++k) {
      const bool open = IsWord(l[k], "CASE"), end = IsWord(l[k], "END");
      if (depth == 0 && (IsWord(l[k], "WHEN") || IsWord(l[k], "ELSE") || end) && from < k) {
        out.emplace_back(from, k);
        from = l.size();
      }
      if (depth == 0 && (IsWord(l[k], "THEN") || IsWord(l[k], "ELSE"))) from = k + 1;
      if (open) ++depth;
      if (end && depth-- == 0) break;
    }
    return out;
  };
  std::function<void(Nodes&, const BlockScope&)> compare = [&](Nodes& l, const BlockScope& scope) {
    for (size_t i = 0; i < l.size(); ++i) {
      if (IsWord(l[i], "CASE") && !callsOnly) sameKind(scope, l, caseAnswers(l, i));
      if (l[i].kind == T::Ident && !(i + 1 < l.size() && l[i + 1].IsOp(".")) && !(i > 0 && l[i - 1].IsOp("."))) {
        const size_t g = NextSig(l, i + 1);
        const std::string u = UpperAscii(l[i].text);
        if (g < l.size() && l[g].kind == T::Group &&
            (u == "NVL" || u == "NVL2" || u == "DECODE" || u == "COALESCE" || u == "GREATEST" || u == "LEAST"))
          answers(scope, u, l[g].kids);
      }
      if (l[i].kind == T::Group) {
        if (IsQueryBlock(l[i].kids)) {
          BlockScope inner;
          inner.parent = &scope;
          declare(l[i].kids, inner, l[i].kids.size());
          compare(l[i].kids, inner);
        } else {
          compare(l[i].kids, scope);
        }
        continue;
      }
      if (callsOnly) continue;
      if (IsWord(l[i], "IN") || IsWord(l[i], "BETWEEN")) {
        // X [NOT] IN (v1, v2, ...) and X [NOT] BETWEEN LOW AND HIGH compare X with each value:
        // a DATE is never compared with a number; a text meeting a number or a date is read as one.
        size_t left = PrevSig(l, i);
        if (left < i && IsWord(l[left], "NOT")) left = PrevSig(l, left);
        if (left >= i) continue;
        size_t lb = left + 1;
        while (lb > 0 && inOperand(l, lb - 1)) --lb;
        lb = NextSig(l, lb);
        if (lb > left) continue;
        const size_t lone = Lone(l, lb, left + 1);
        if (lone <= left && l[lone].kind == T::Group && SplitCommas(l[lone].kids, 0, l[lone].kids.size()).size() > 1)
          continue;  // (A, B) IN ((1, 2), ...)
        Nodes* list = &l;
        std::vector<std::pair<size_t, size_t>> values;
        if (IsWord(l[i], "IN")) {
          const size_t g = NextSig(l, i + 1);
          if (g >= l.size() || l[g].kind != T::Group || IsQueryBlock(l[g].kids)) continue;
          list = &l[g].kids;
          values = SplitCommas(*list, 0, list->size());
        } else {
          const size_t and_ = betweenAnd(l, i + 1);
          if (and_ >= l.size()) continue;
          size_t re = and_ + 1;
          while (re < l.size() && inOperand(l, re)) ++re;
          values = {{i + 1, and_}, {and_ + 1, re}};
        }
        const Kind leftKind = sureKind(scope, l, lb, left + 1);
        Kind valueKind = ColumnType::Other;
        for (auto [b, e] : values) {
          const Kind k = sureKind(scope, *list, b, e);
          if ((leftKind == ColumnType::Date && k == ColumnType::Number) ||
              (leftKind == ColumnType::Number && k == ColumnType::Date))
            mismatch(leftKind, k);
          if (valueKind == ColumnType::Other && (k == ColumnType::Number || k == ColumnType::Date)) valueKind = k;
        }
        // Converts l[b, e) to `kind` when it is a text (a literal, a parameter or a text
        // column); returns the nodes it added.
        auto toKind = [&](Nodes& n, size_t b, size_t e, Kind kind) -> std::ptrdiff_t {
          ColumnType type;
          type.kind = kind;
          const size_t one = Lone(n, b, e);
          if (one < e && loneValue(n, one)) return static_cast<std::ptrdiff_t>(convert(n, one, type));
          const size_t f = NextSig(n, b);
          size_t after = 0;
          const ColumnType* col = column(scope, n, f, after);
          if (!col || col->kind != ColumnType::Text || NextSig(n, after) < e) return 0;
          const size_t last = PrevSig(n, e);
          const auto before = static_cast<std::ptrdiff_t>(n.size());
          wrap(n, f, last + 1, type, false);
          const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(n.size()) - before;
          if (&n == &top && f < setTo) setTo = static_cast<size_t>(static_cast<std::ptrdiff_t>(setTo) + delta);
          return delta;
        };
        if (leftKind == ColumnType::Number || leftKind == ColumnType::Date) {
          for (size_t p = values.size(); p-- > 0;) toKind(*list, values[p].first, values[p].second, leftKind);
        } else if (valueKind != ColumnType::Other) {
          const Kind v = valueKind;
          for (size_t p = values.size(); p-- > 0;)
            if (sureKind(scope, *list, values[p].first, values[p].second) == ColumnType::Text)
              toKind(*list, values[p].first, values[p].second, v);
          const std::ptrdiff_t delta = toKind(l, lb, left + 1, v);
          i = static_cast<size_t>(static_cast<std::ptrdiff_t>(i) + delta);
        }
        continue;
      }
      if (!IsComparison(l[i])) continue;
      if (&l == &top && i > setFrom && i < setTo) continue;
      // The operands: what stands between the operator and the words or operators around it.
      size_t lb = i;
      while (lb > 0 && inOperand(l, lb - 1)) --lb;
      size_t re = i + 1;
      while (re < l.size() && inOperand(l, re)) ++re;
      lb = NextSig(l, lb);
      if (lb >= i || NextSig(l, i + 1) >= re) continue;
      struct Side {
        size_t b, e, lone;
        const ColumnType* col = nullptr;
        ColumnType inferred = {};
      } sides[2] = {{lb, i, Lone(l, lb, i), nullptr, {}}, {i + 1, re, Lone(l, i + 1, re), nullptr, {}}};
      bool sure[2] = {true, true};
      for (int k = 0; k < 2; ++k) {
        Side& s = sides[k];
        size_t after = 0;
        const size_t f = NextSig(l, s.b);
        s.col = column(scope, l, f, after);
        if (s.col && NextSig(l, after) < s.e) s.col = nullptr;  // computed with
        guessed = false;
        s.inferred.kind = s.col ? s.col->kind : infer(scope, l, s.b, s.e);
        sure[k] = !guessed;
      }
      const Side& L = sides[0];
      const Side& R = sides[1];
      auto loneLiteral = [&](const Side& s) {
        return s.lone < s.e && (l[s.lone].kind == T::Param || l[s.lone].kind == T::String);
      };
      auto typeOf = [](const Side& s) -> const ColumnType& { return s.col ? *s.col : s.inferred; };
      auto isNumber = [&](const Side& s) { return s.inferred.kind == ColumnType::Number; };
      auto isDate = [&](const Side& s) { return s.inferred.kind == ColumnType::Date; };
      // A DATE is never compared with a number, whichever side either stands on.
      if (sure[0] && sure[1] && ((isDate(L) && isNumber(R)) || (isNumber(L) && isDate(R))))
        mismatch(L.inferred.kind, R.inferred.kind);
      if (loneLiteral(R) && (isNumber(L) || isDate(L))) {
        convert(l, R.lone, typeOf(L));
      } else if (loneLiteral(L) && (isNumber(R) || isDate(R))) {
        i += convert(l, L.lone, typeOf(R));
      } else {
        // A text column compared with a number or a date is read as one (as TO_NUMBER would).
        for (int k = 1; k >= 0; --k) {
          const Side& t = sides[k];
          const Side& o = sides[1 - k];
          if (!t.col || t.col->kind != ColumnType::Text || !(isNumber(o) || isDate(o)) || loneLiteral(o)) continue;
          if (o.col && o.col->kind == ColumnType::Text) continue;
          const size_t f = NextSig(l, t.b), last = PrevSig(l, t.e);
          ColumnType plain;
          plain.kind = o.inferred.kind;
          const auto before = static_cast<std::ptrdiff_t>(l.size());
          wrap(l, f, last + 1, plain, false);
          const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(l.size()) - before;
          if (k == 0) i = static_cast<size_t>(static_cast<std::ptrdiff_t>(i) + delta);
          if (&l == &top && f < setTo) setTo = static_cast<size_t>(static_cast<std::ptrdiff_t>(setTo) + delta);
          break;
        }
      }
    }
  };
  compare(top, topScope);

  // A query's result columns: the select list of its first block.
  if (head != "SELECT" || callsOnly) return;
  size_t listAt, from;
  bool setOp;
  SelectList(top, first, listAt, from, setOp);
  for (auto [b, e] : SplitCommas(top, listAt, from)) {
    const size_t end = ExpressionEnd(top, b, e);
    if (Lone(top, b, end) < end && top[Lone(top, b, end)].IsOp("*")) {
      resultKinds_.clear();
      return;
    }
    resultKinds_.push_back(infer(topScope, top, b, end));
  }
}

}  // namespace detail
}  // namespace db::oracle
