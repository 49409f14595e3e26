// Structural rewrites of one parenthesis level: aliases for schema tables, (+) outer joins as
// LEFT JOINs, DELETE without FROM, UPDATE targets, Oracle's NULL ordering, FOR UPDATE.
#include <algorithm>
#include <iterator>
#include <set>

#include "platform/core/exceptions.h"
#include "platform/db/oracle/translator.h"

namespace db::oracle::detail {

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
    // Oracle allows blanks and line breaks between the column and its mark.
    const size_t col = PrevSig(l, i);
    const size_t dot = col < i ? PrevSig(l, col) : i;
    const size_t tab = dot < col ? PrevSig(l, dot) : i;
    if (tab >= dot || !l[dot].IsOp(".") || l[tab].kind != T::Ident) Fail("(+) on a column without its table");
    std::string a = UpperAscii(l[tab].text);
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
        // A server locks the rows read; the embedded engine locks the whole database, so the
        // statement takes the write lock before it reads (see `locks`). Oracle's NOWAIT, WAIT
        // and OF choices are not the engines' own: every wait is the session's bounded one.
        locks_ = true;
        size_t e = i;
        while (e < l.size() && !l[e].IsOp(";")) ++e;
        l.erase(l.begin() + (rowLocks_ ? j + 1 : i), l.begin() + e);
        break;
      }
    }
  }
}

}  // namespace db::oracle::detail
