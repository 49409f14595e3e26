// The host database's typing of values: what is written into a typed column or compared with
// one is converted as the server converts it (rules for parameters, ORACLE_STORE around other
// expressions), and a query's result columns get the kinds the server gives them.
#include <cstdlib>
#include <map>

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

void Translator::ApplyTypes(Nodes& top) {
  if (!columns_ || !*columns_) return;
  // Tables named anywhere in the statement, by the alias (or bare name) they are known by.
  std::map<std::string, const TableColumns*> tables;
  std::function<void(const Nodes&)> collect = [&](const Nodes& l) {
    for (size_t i = 0; i < l.size(); ++i) {
      if (l[i].kind == T::Group) {
        collect(l[i].kids);
        continue;
      }
      if (l[i].kind != T::Ident || i + 1 >= l.size() || !l[i + 1].IsOp(".")) continue;
      Chain c = ReadChain(l, i);
      if (c.parts.size() == 2 && IsSchema(UpperAscii(c.parts[0]))) {
        size_t n = NextSig(l, c.end);
        const bool call = n < l.size() && l[n].kind == T::Group && n == c.end;
        if (!call) {
          if (const TableColumns* t = (*columns_)(MangleTableName(c.parts[0], c.parts[1]))) {
            std::string alias = UpperAscii(c.parts[1]);
            if (n < l.size() && l[n].kind == T::Ident && !IsKeyword(UpperAscii(l[n].text))) alias = UpperAscii(l[n].text);
            tables[alias] = t;
          }
        }
      }
      i = c.end - 1;
    }
  };
  collect(top);
  if (tables.empty()) return;

  // The typed column a name at l[i] refers to, and the index after it.
  auto column = [&](const Nodes& l, size_t i, size_t& after) -> const ColumnType* {
    if (i >= l.size() || l[i].kind != T::Ident) return nullptr;
    Chain c = ReadChain(l, i);
    after = c.end;
    size_t n = NextSig(l, c.end);
    if (n < l.size() && l[n].kind == T::Group && n == c.end) return nullptr;  // a call
    if (c.parts.size() == 2) {
      auto t = tables.find(UpperAscii(c.parts[0]));
      return t == tables.end() ? nullptr : t->second->Find(UpperAscii(c.parts[1]));
    }
    if (c.parts.size() != 1 || IsKeyword(UpperAscii(c.parts[0]))) return nullptr;
    const ColumnType* found = nullptr;
    for (const auto& [alias, t] : tables) {
      if (const ColumnType* ct = t->Find(UpperAscii(c.parts[0]))) {
        if (found && found->kind != ct->kind) return nullptr;  // ambiguous
        found = ct;
      }
    }
    return found;
  };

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
  // Replaces l[b, e) by ORACLE_STORE(value, ...).
  auto wrap = [&](Nodes& l, size_t b, size_t e, const ColumnType& type, bool store) {
    Node call = Tok(T::Group, "");
    call.kids.assign(l.begin() + static_cast<std::ptrdiff_t>(b), l.begin() + static_cast<std::ptrdiff_t>(e));
    std::string name;
    for (char c : type.name) {
      if (c == '\'') name += '\'';
      name += c;
    }
    const std::string args = ", " + std::to_string(static_cast<int>(type.kind)) + ", " +
                             std::to_string(type.precision) + ", " + std::to_string(type.scale) + ", " +
                             std::to_string(type.length) + ", " + (store ? "1" : "0") + ", '" + name + "'";
    call.kids.push_back(Tok(T::Op, ","));
    for (const Node& n : Parse(args.substr(1))) call.kids.push_back(n);
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(b), l.begin() + static_cast<std::ptrdiff_t>(e));
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(b), {Tok(T::Ident, "ORACLE_STORE"), call});
  };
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

  size_t first = NextSig(top, 0);
  const std::string head = UpperAscii(top[first].text);
  if (head == "INSERT") {
    size_t into = NextSig(top, first + 1);
    size_t name = NextSig(top, into + 1);
    if (IsWord(top[into], "INTO") && name < top.size() && top[name].kind == T::Ident) {
      Chain c = ReadChain(top, name);
      const TableColumns* t = c.parts.size() == 2 ? (*columns_)(MangleTableName(c.parts[0], c.parts[1])) : nullptr;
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
        const ColumnType* type = column(top, lhs, after);
        size_t eq = NextSig(top, after);
        if (type && eq < e && top[eq].IsOp("=")) store(top, eq + 1, e, type);
      }
    }
  }

  // Texts compared with NUMBER or DATE columns, at every level.
  // The assignments of an UPDATE's SET list are writes, not comparisons.
  size_t setFrom = top.size(), setTo = top.size();
  if (head == "UPDATE") {
    for (size_t k = first + 1; k < top.size() && setFrom == top.size(); ++k)
      if (IsWord(top[k], "SET")) setFrom = k;
    for (size_t k = setFrom; k < top.size() && setTo == top.size(); ++k)
      if (IsWord(top[k], "WHERE")) setTo = k;
  }
  auto numberOrDate = [](const ColumnType* t) {
    return t && (t->kind == ColumnType::Number || t->kind == ColumnType::Date);
  };
  // The column whose name ends at l[last], when it stands alone (no operator before it).
  auto columnEndingAt = [&](const Nodes& l, size_t last) -> const ColumnType* {
    size_t start = last;
    while (start >= 2 && l[start - 1].IsOp(".") && l[start - 2].kind == T::Ident) start -= 2;
    size_t after = 0;
    const ColumnType* t = column(l, start, after);
    if (!t || after != last + 1) return nullptr;
    const size_t before = PrevSig(l, start);
    return before < start && IsValueOp(l[before]) ? nullptr : t;
  };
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
    wrap(l, at, at + 1, type, false);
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
  std::function<void(Nodes&)> compare = [&](Nodes& l) {
    for (size_t i = 0; i < l.size(); ++i) {
      if (l[i].kind == T::Group) {
        compare(l[i].kids);
        continue;
      }
      if (IsWord(l[i], "IN") || IsWord(l[i], "BETWEEN")) {
        size_t left = PrevSig(l, i);
        if (left < i && IsWord(l[left], "NOT")) left = PrevSig(l, left);
        const ColumnType* col = left < i ? columnEndingAt(l, left) : nullptr;
        if (IsWord(l[i], "IN")) {
          // COL [NOT] IN (v1, v2, ...): each value alone in the list.
          const size_t list = NextSig(l, i + 1);
          if (!numberOrDate(col) || list >= l.size() || l[list].kind != T::Group) continue;
          Nodes& g = l[list].kids;
          const size_t first = NextSig(g, 0);
          if (first < g.size() && IsWord(g[first], "SELECT")) continue;
          auto parts = SplitCommas(g, 0, g.size());
          for (size_t p = parts.size(); p-- > 0;) {
            const size_t one = Lone(g, parts[p].first, parts[p].second);
            if (one < parts[p].second && loneValue(g, one)) convert(g, one, *col);
          }
          continue;
        }
        // X [NOT] BETWEEN LOW AND HIGH: the value side converts as the column side's type.
        const size_t and_ = betweenAnd(l, i + 1);
        if (and_ >= l.size()) continue;
        const size_t low = NextSig(l, i + 1), high = NextSig(l, and_ + 1);
        if (numberOrDate(col)) {
          if (high < l.size() && loneValue(l, high)) convert(l, high, *col);
          if (NextSig(l, low + 1) == and_ && loneValue(l, low)) convert(l, low, *col);
        } else if (left < i && loneValue(l, left) && !(PrevSig(l, left) < left && IsValueOp(l[PrevSig(l, left)]))) {
          // :V BETWEEN COL1 AND COL2: the value takes the bounds' type.
          size_t after = 0;
          const ColumnType* lowCol = column(l, low, after);
          if (lowCol && NextSig(l, after) != and_) lowCol = nullptr;
          const ColumnType* highCol = column(l, high, after);
          if (highCol && NextSig(l, after) < l.size() && IsValueOp(l[NextSig(l, after)])) highCol = nullptr;
          const ColumnType* type = numberOrDate(lowCol) ? lowCol : highCol;
          if (numberOrDate(type)) i += convert(l, left, *type);
        }
        continue;
      }
      if (!IsComparison(l[i])) continue;
      if (&l == &top && i > setFrom && i < setTo) continue;
      const size_t left = PrevSig(l, i), right = NextSig(l, i + 1);
      if (left == i || right >= l.size()) continue;
      // The column side: a name whose chain ends right before the operator (or starts right after).
      size_t start = left;
      while (start >= 2 && l[start - 1].IsOp(".") && l[start - 2].kind == T::Ident) start -= 2;
      size_t after = 0;
      const ColumnType* leftCol = column(l, start, after);
      const ColumnType* rightCol = column(l, right, after);
      size_t valueAt;
      const ColumnType* type;
      if (leftCol && (l[right].kind == T::Param || l[right].kind == T::String)) {
        size_t beyond = NextSig(l, right + 1);
        if (beyond < l.size() && (IsValueOp(l[beyond]) || l[beyond].kind == T::Group)) continue;
        valueAt = right;
        type = leftCol;
        size_t before = PrevSig(l, start);
        if (before < start && IsValueOp(l[before])) continue;
      } else if (rightCol && (l[left].kind == T::Param || l[left].kind == T::String)) {
        size_t before = PrevSig(l, left);
        if (before < left && IsValueOp(l[before])) continue;
        size_t beyond = NextSig(l, after);
        if (beyond < l.size() && IsValueOp(l[beyond])) continue;
        valueAt = left;
        type = rightCol;
      } else {
        continue;
      }
      if (!numberOrDate(type)) continue;
      const size_t added = convert(l, valueAt, *type);
      if (valueAt < i) i += added;
    }
  };
  compare(top);

  // A query's result columns: the select list of its first block.
  if (head != "SELECT") return;
  size_t listAt, from;
  bool setOp;
  SelectList(top, first, listAt, from, setOp);
  std::function<Kind(const Nodes&, size_t, size_t)> infer = [&](const Nodes& l, size_t b, size_t e) -> Kind {
    size_t f = NextSig(l, b);
    if (f >= e) return ColumnType::Other;
    const Node& n = l[f];
    Kind k = ColumnType::Other;
    size_t next = f + 1;
    if (n.kind == T::Number) {
      k = ColumnType::Number;
    } else if (n.kind == T::String) {
      k = ColumnType::Text;
    } else if (n.kind == T::Group) {
      size_t s = NextSig(n.kids, 0);
      if (s < n.kids.size() && IsWord(n.kids[s], "SELECT")) return ColumnType::Other;
      k = infer(n.kids, 0, n.kids.size());
    } else if (n.kind == T::Ident) {
      const std::string u = UpperAscii(n.text);
      size_t g = NextSig(l, f + 1);
      const bool call = g < e && l[g].kind == T::Group && !(f + 1 < l.size() && l[f + 1].IsOp("."));
      if (u == "SYSDATE") {
        k = ColumnType::Date;
      } else if (u == "CASE") {
        for (size_t t = f + 1; t < e; ++t) {
          if (IsWord(l[t], "THEN")) {
            size_t stop = t + 1;
            while (stop < e && !IsWord(l[stop], "WHEN") && !IsWord(l[stop], "ELSE") && !IsWord(l[stop], "END")) ++stop;
            return infer(l, t + 1, stop);
          }
        }
      } else if (call) {
        const Nodes& args = l[g].kids;
        auto parts = SplitCommas(args, 0, args.size());
        auto arg = [&](size_t a) { return a < parts.size() ? infer(args, parts[a].first, parts[a].second) : ColumnType::Other; };
        next = g + 1;
        if (u == "NVL" || u == "COALESCE" || u == "GREATEST" || u == "LEAST" || u == "MAX" || u == "MIN") {
          k = arg(0);
          for (size_t a = 1; k == ColumnType::Other && a < parts.size() && u != "NVL"; ++a) k = arg(a);
          if (k == ColumnType::Other && u == "NVL") k = arg(1);
        } else if (u == "NVL2") {
          k = arg(1);
        } else if (u == "DECODE") {
          k = arg(2);
        } else if (u == "TO_DATE" || u == "ADD_MONTHS" || u == "LAST_DAY" || u == "NEXT_DAY") {
          k = ColumnType::Date;
        } else if (u == "TRUNC" || u == "ROUND") {
          k = arg(0) == ColumnType::Date ? ColumnType::Date : ColumnType::Number;
        } else if (u == "TO_NUMBER" || u == "COUNT" || u == "SUM" || u == "AVG" || u == "LENGTH" || u == "INSTR" ||
                   u == "ABS" || u == "MOD" || u == "SIGN" || u == "FLOOR" || u == "CEIL" || u == "MONTHS_BETWEEN") {
          k = ColumnType::Number;
        } else if (u == "TO_CHAR" || u == "SUBSTR" || u == "UPPER" || u == "LOWER" || u == "TRIM" || u == "LTRIM" ||
                   u == "RTRIM" || u == "LPAD" || u == "RPAD" || u == "REPLACE" || u == "CHR") {
          k = ColumnType::Text;
        }
      } else if (const ColumnType* c = column(l, f, next)) {
        k = c->kind;
      }
    }
    // date + n and date - n stay dates; || makes text.
    size_t op = NextSig(l, next);
    if (op < e && l[op].kind == T::Op) {
      if (l[op].text == "||") return ColumnType::Text;
      if (k == ColumnType::Date && (l[op].text == "+" || l[op].text == "-")) {
        return infer(l, op + 1, e) == ColumnType::Date ? ColumnType::Number : ColumnType::Date;
      }
      if (IsValueOp(l[op]) && k != ColumnType::Date) return ColumnType::Number;
    }
    return k;
  };
  for (auto [b, e] : SplitCommas(top, listAt, from)) {
    const size_t end = ExpressionEnd(top, b, e);
    if (Lone(top, b, end) < end && top[Lone(top, b, end)].IsOp("*")) {
      resultKinds_.clear();
      return;
    }
    resultKinds_.push_back(infer(top, b, end));
  }
}

}  // namespace detail
}  // namespace db::oracle
