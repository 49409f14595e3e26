// The PostgreSQL emitter of the Oracle dialect (see translate.h).
#include "platform/db/postgres/translate.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/exceptions.h"
#include "platform/db/oracle/translator.h"

namespace db::postgres {
namespace {

using oracle::detail::Chain;
using oracle::detail::IsKeyword;
using oracle::detail::IsOuterMarker;
using oracle::detail::IsSchema;
using oracle::detail::IsWord;
using oracle::detail::JoinUpper;
using oracle::detail::NextSig;
using oracle::detail::Node;
using oracle::detail::Nodes;
using oracle::detail::PrevSig;
using oracle::detail::ReadChain;
using oracle::detail::T;
using oracle::detail::Tok;
using oracle::detail::TrimTrivia;
using oracle::detail::UpperAscii;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool HasLowerAscii(const std::string& s) {
  for (char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

// A quoted name written as Oracle stores an unquoted one (upper case) names the object that
// PostgreSQL stores in lower case.
std::string QuotedName(const std::string& quoted) {
  const std::string inner = quoted.substr(1, quoted.size() - 2);
  return HasLowerAscii(inner) ? quoted : "\"" + Lower(inner) + "\"";
}

// A statement of PostgreSQL text without parameters.
oracle::TranslatedStatement Text(std::string sql) {
  oracle::TranslatedStatement st;
  st.sql = std::move(sql);
  return st;
}

std::string NamePart(const std::string& part) { return part.size() > 1 && part[0] == '"' ? QuotedName(part) : part; }

// Oracle's text of a numeric literal, for an operand of ||.
std::string NumberLiteralText(const std::string& lit) {
  std::string s = lit;
  if (s.find_first_of("eE") != std::string::npos) return "'" + s + "'";
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  size_t z = 0;
  while (z + 1 < s.size() && s[z] == '0' && s[z + 1] != '.') ++z;
  s.erase(0, z);
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.empty()) s = "0";
  return "'" + s + "'";
}

// Arguments of a call, split at top-level commas (trivia kept inside each).
std::vector<Nodes> SplitArgs(const Nodes& args) {
  std::vector<Nodes> out(1);
  for (const Node& n : args) {
    if (n.IsOp(",")) out.emplace_back();
    else out.back().push_back(n);
  }
  if (out.size() == 1 && NextSig(out[0], 0) >= out[0].size()) out.clear();
  return out;
}

bool IsStringLiteral(const Nodes& arg) {
  size_t i = NextSig(arg, 0);
  return i < arg.size() && arg[i].kind == T::String && arg[i].text != "''" && NextSig(arg, i + 1) >= arg.size();
}

// Oracle column types in CREATE TABLE, as PostgreSQL's.
const std::unordered_map<std::string, std::string>& PlainTypes() {
  static const std::unordered_map<std::string, std::string> k = {
      {"NUMBER", "numeric"},  {"FLOAT", "numeric"}, {"INTEGER", "bigint"}, {"INT", "bigint"},
      {"SMALLINT", "bigint"}, {"DATE", "timestamp(0)"}, {"CLOB", "text"}, {"NCLOB", "text"},
      {"BLOB", "bytea"},      {"TIMESTAMP", "timestamp"}, {"CHAR", "char(1)"}, {"NCHAR", "char(1)"}};
  return k;
}

const std::unordered_set<std::string>& Unsupported() {
  static const std::unordered_set<std::string> k = {"ROWNUM", "CONNECT", "MERGE", "PIVOT", "UNPIVOT", "RETURNING",
                                                     "SYSTIMESTAMP"};
  return k;
}

class PgTranslator final : public oracle::detail::Translator {
 public:
  PgTranslator(const std::string& sql, const oracle::RoutineLookup& isRoutine, const oracle::RoutineLookup& isSessionTable,
               const oracle::ColumnLookup* columns)
      : Translator(sql, isRoutine, columns), isSessionTable_(isSessionTable) {
    rowLocks_ = true;
  }

  std::shared_ptr<const oracle::Program> TranslateText() override;
  std::string Emit(Nodes l) override;
  oracle::TranslatedStatement TakeStatement(std::string sql) override;
  std::string RoutineCall(const std::string& dotted) const override { return RoutineFunctionName(dotted); }

 private:
  size_t EmitIdentPg(const Nodes& l, size_t i, std::string& out, std::string& lastWord);
  std::string EmitCall(const std::string& u, const std::string& spelled, const Nodes& args);
  std::string EmitDecode(const Nodes& args);
  std::string EmitCastPg(const Nodes& args);
  std::string EmitStore(const Nodes& args);
  std::string EmitTrimPg(const Nodes& args);
  std::string EmitType(const std::string& u, const Nodes* args);
  std::shared_ptr<const oracle::Program> SequenceDdl(const Nodes& l, size_t nameAt, bool create);
  std::shared_ptr<const oracle::Program> Trigger(Nodes& l, size_t nameAt);

  const oracle::RoutineLookup& isSessionTable_;
  int subqueries_ = 0;
};

oracle::TranslatedStatement PgTranslator::TakeStatement(std::string sql) {
  oracle::TranslatedStatement st = Translator::TakeStatement(std::move(sql));
  if (st.params.empty()) return st;
  // ":name" -> "$k", outside literals, quoted names, comments and dollar quotes.
  std::unordered_map<std::string, size_t> index;
  for (size_t k = 0; k < st.params.size(); ++k) index[UpperAscii(st.params[k])] = k + 1;
  const std::string& s = st.sql;
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  auto isPart = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      size_t e = i + 1;
      while (e < s.size() && !(s[e] == c && !(e + 1 < s.size() && s[e + 1] == c))) e += s[e] == c ? 2 : 1;
      out.append(s, i, e + 1 - i);
      i = e + 1;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      size_t e = s.find('\n', i);
      if (e == std::string::npos) e = s.size();
      out.append(s, i, e - i);
      i = e;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      e = e == std::string::npos ? s.size() : e + 2;
      out.append(s, i, e - i);
      i = e;
    } else if (c == ':' && i + 1 < s.size() && isPart(s[i + 1]) && !(i > 0 && s[i - 1] == ':')) {
      size_t e = i + 1;
      while (e < s.size() && isPart(s[e])) ++e;
      auto it = index.find(UpperAscii(s.substr(i + 1, e - i - 1)));
      if (it == index.end()) {
        out.append(s, i, e - i);
      } else {
        out += "$" + std::to_string(it->second);
      }
      i = e;
    } else {
      out += c;
      ++i;
    }
  }
  st.sql = std::move(out);
  return st;
}

// Oracle names a select-list expression without an alias by its text (upper case, no blanks,
// at most 30 characters); PostgreSQL would call it by its function ("sum", "?column?"), so two
// sums of one query would share a name.
void NameExpressions(Nodes& l) {
  for (size_t s = 0; s < l.size(); ++s) {
    if (!IsWord(l[s], "SELECT")) continue;
    size_t b = NextSig(l, s + 1);
    if (b < l.size() && (IsWord(l[b], "DISTINCT") || IsWord(l[b], "UNIQUE") || IsWord(l[b], "ALL"))) b = NextSig(l, b + 1);
    size_t end = b;
    while (end < l.size() && !IsWord(l[end], "FROM") && !IsWord(l[end], "INTO") && !l[end].IsOp(";") &&
           !(l[end].kind == T::Ident && oracle::detail::IsSetOp(UpperAscii(l[end].text))))
      ++end;
    std::vector<std::pair<size_t, size_t>> items;
    size_t from = b;
    for (size_t k = b; k <= end; ++k) {
      if (k == end || l[k].IsOp(",")) {
        items.emplace_back(from, k);
        from = k + 1;
      }
    }
    // Right to left, so an inserted alias leaves the earlier items' positions alone.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const size_t first = NextSig(l, it->first);
      size_t last = PrevSig(l, it->second);
      if (first >= it->second || last < first || last >= it->second) continue;
      // A column (or T.*) keeps its own name; an alias is a name after the expression.
      bool plain = l[first].kind == T::Ident || l[first].kind == T::QIdent || l[first].IsOp("*");
      for (size_t k = first; k <= last && plain; ++k)
        plain = l[k].kind == T::Ident || l[k].kind == T::QIdent || l[k].IsOp(".") || l[k].IsOp("*");
      if (plain && (last == first || l[PrevSig(l, last)].IsOp("."))) continue;  // a column, *, T.*
      if (l[last].kind == T::QIdent || (l[last].kind == T::Ident && !IsKeyword(UpperAscii(l[last].text)))) {
        const size_t before = PrevSig(l, last);
        if (before >= first && before < last && !l[before].IsOp(".") && !(l[before].kind == T::Op && !l[before].IsOp("*")))
          continue;  // "expression alias"
      }
      std::function<std::string(const Nodes&, size_t, size_t)> text = [&](const Nodes& n, size_t from, size_t to) {
        std::string t;
        for (size_t k = from; k < to; ++k) {
          if (n[k].Trivia()) continue;
          const size_t g = NextSig(n, k + 1);
          if ((IsWord(n[k], "ORACLE_STORE") || IsWord(n[k], "ORACLE_LIKE")) && g < to && n[g].kind == T::Group) {
            // A conversion the typing added is no part of the text as written.
            const Nodes& a = n[g].kids;
            size_t comma = 0;
            while (comma < a.size() && !a[comma].IsOp(",")) ++comma;
            t += text(a, 0, comma);
            k = g;
            continue;
          }
          if (n[k].kind == T::Group) t += "(" + text(n[k].kids, 0, n[k].kids.size()) + ")";
          else if (n[k].kind == T::String || n[k].kind == T::QIdent) t += n[k].text;
          else t += UpperAscii(n[k].text);
        }
        return t;
      };
      std::string name = text(l, first, last + 1);
      if (name.size() > 30) {
        size_t cut = 30;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        name.resize(cut);
      }
      std::string quoted = "\"";
      for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      quoted += "\"";
      l.insert(l.begin() + static_cast<std::ptrdiff_t>(last) + 1, {Tok(T::Space, " "), Tok(T::QIdent, quoted)});
    }
  }
}

std::string PgTranslator::Emit(Nodes l) {
  Structural(l);
  NameExpressions(l);
  // The (+) rewrite appends LEFT JOINs to the FROM list; PostgreSQL binds a JOIN tighter than
  // a comma, so the inner items before them become CROSS JOINs, and each ON sees them all.
  for (size_t j = 0; j < l.size(); ++j) {
    if (!(l[j].kind == T::Ident && l[j].text == "LEFT JOIN")) continue;
    size_t from = j;
    while (from > 0 && !IsWord(l[from - 1], "FROM")) --from;
    for (size_t k = from; k < j; ++k)
      if (l[k].IsOp(",")) l[k] = Tok(T::Ident, " CROSS JOIN");
  }
  // Numeric literals next to || are written as Oracle's text of them: PostgreSQL has no
  // number || number.
  std::set<size_t> quoteNumber;
  for (size_t i = 0; i < l.size(); ++i) {
    if (!l[i].IsOp("||")) continue;
    const size_t p = PrevSig(l, i), n = NextSig(l, i + 1);
    if (p < i && l[p].kind == T::Number && !(p > 0 && l[PrevSig(l, p)].IsOp("-"))) quoteNumber.insert(p);
    if (n < l.size() && l[n].kind == T::Number) quoteNumber.insert(n);
  }
  // A text in arithmetic is a number read under the session's NLS ('1,5' + 1): PostgreSQL would
  // read it as the other operand's type, without the session's decimal character.
  auto arithmetic = [&](size_t k) { return k < l.size() && (l[k].IsOp("+") || l[k].IsOp("-") || l[k].IsOp("*") || l[k].IsOp("/")); };
  std::set<size_t> textNumber;
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].kind != T::String || l[i].text == "''") continue;
    const size_t p = PrevSig(l, i);
    if ((p < i && arithmetic(p)) || arithmetic(NextSig(l, i + 1))) textNumber.insert(i);
  }
  // A text compared with an expression is a text: the server's operators read it as a number or
  // a date under the session's NLS when the other side is one (PostgreSQL would parse it as the
  // other side's type). Texts compared with typed columns were converted already (ApplyTypes).
  auto comparison = [&](size_t k) {
    return k < l.size() && l[k].kind == T::Op &&
           (l[k].text == "=" || l[k].text == "<>" || l[k].text == "!=" || l[k].text == "^=" || l[k].text == "<" ||
            l[k].text == ">" || l[k].text == "<=" || l[k].text == ">=");
  };
  std::set<size_t> textCompared;
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].kind != T::String || l[i].text == "''" || textNumber.count(i)) continue;
    const size_t p = PrevSig(l, i);
    if ((p < i && comparison(p)) || comparison(NextSig(l, i + 1))) textCompared.insert(i);
  }
  std::string out;
  std::string lastWord;
  for (size_t i = 0; i < l.size(); ++i) {
    const Node& n = l[i];
    switch (n.kind) {
      case T::Space:
      case T::Comment:
        out += n.text;
        break;
      case T::String:
        if (textNumber.count(i)) out += "oracle_compat.to_number(" + n.text + ")";
        else if (textCompared.count(i)) out += n.text + "::text";
        else out += n.text == "''" ? "NULL" : n.text;  // Oracle: '' is NULL
        break;
      case T::Number:
        out += quoteNumber.count(i) ? NumberLiteralText(n.text) : n.text;
        break;
      case T::QIdent:
        out += QuotedName(n.text);
        break;
      case T::Param:
        out += ParamRef(n.text.substr(1));
        break;
      case T::Group: {
        if (IsOuterMarker(n)) Fail("(+) outside a WHERE condition of a query");
        out += "(" + Emit(n.kids) + ")";
        // PostgreSQL names every subquery of a FROM list; Oracle lets it go without.
        const size_t f = NextSig(n.kids, 0);
        if ((lastWord == "FROM" || lastWord == "JOIN") && f < n.kids.size() &&
            (IsWord(n.kids[f], "SELECT") || IsWord(n.kids[f], "WITH"))) {
          const size_t a = NextSig(l, i + 1);
          const bool aliased = a < l.size() && (l[a].kind == T::QIdent ||
                                                (l[a].kind == T::Ident && !IsKeyword(UpperAscii(l[a].text))) ||
                                                IsWord(l[a], "AS"));
          if (!aliased) out += " subquery_" + std::to_string(++subqueries_);
        }
        break;
      }
      case T::Op:
        if (n.text == "::") Fail("::");
        out += n.text == "^=" || n.text == "!=" ? "<>" : n.text;
        break;
      case T::Ident:
        i = EmitIdentPg(l, i, out, lastWord);
        break;
    }
  }
  return out;
}

size_t PgTranslator::EmitIdentPg(const Nodes& l, size_t i, std::string& out, std::string& lastWord) {
  const std::string u = UpperAscii(l[i].text);
  if (i + 1 < l.size() && l[i + 1].IsOp(".")) {
    Chain c = ReadChain(l, i);
    size_t g = NextSig(l, c.end);
    const bool call = g < l.size() && l[g].kind == T::Group && c.end == g && !IsOuterMarker(l[g]);
    std::vector<std::string> up;
    for (auto& p : c.parts) up.push_back(UpperAscii(p));
    const size_t np = up.size();
    const std::string dotted = JoinUpper(c.parts, np);
    auto routine = [&]() {
      std::string text = RoutineFunctionName(dotted);
      size_t last = c.end - 1;
      if (call) {
        text += "(" + Emit(l[g].kids) + ")";
        last = g;
      } else {
        text += "()";
      }
      out += text;
      return last;
    };
    if (np >= 2 && (up.back() == "NEXTVAL" || up.back() == "CURRVAL")) {
      out += std::string(up.back() == "NEXTVAL" ? "nextval('" : "currval('") + Lower(JoinUpper(c.parts, np - 1)) + "')";
      return c.end - 1;
    }
    if (scope_ && np == 2 && scope_->records.count(up[0])) {
      out += BindingRef("__" + up[0] + "__" + up[1], oracle::detail::Binding{oracle::detail::Binding::Field, up[0], up[1]});
      return c.end - 1;
    }
    const bool tablePos = lastWord == "INTO" || lastWord == "TABLE" || lastWord == "REFERENCES" || lastWord == "VIEW" ||
                          lastWord == "INDEX" || lastWord == "SEQUENCE" || (lastWord == "ON" && createIndex_);
    if (IsSchema(up[0])) {
      if (np == 2 && !tablePos && (call || isRoutine_(dotted))) return routine();
      if (np == 2) {
        // The session's own key list (a temporary table) lives in no schema.
        out += isSessionTable_(dotted) ? "pg_temp." + Lower(up[1]) : NamePart(c.parts[0]) + "." + NamePart(c.parts[1]);
        return c.end - 1;
      }
      if (call || isRoutine_(dotted)) return routine();
      if (np == 3) {
        out += NamePart(c.parts[0]) + "." + NamePart(c.parts[1]) + "." + NamePart(c.parts[2]);
        return c.end - 1;
      }
      Fail(dotted);
    }
    if (call || isRoutine_(dotted)) return routine();
    std::string text = NamePart(c.parts[0]);
    for (size_t k = 1; k < np; ++k) text += "." + (up[k] == "ROWID" ? std::string("ctid") : NamePart(c.parts[k]));
    out += text;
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
    out += l[i].text + Emit(Nodes(l.begin() + i + 1, l.begin() + e)) + l[e].text;
    return e;
  }
  if (createTable_ && (PlainTypes().count(u) || u == "VARCHAR2" || u == "VARCHAR" || u == "NVARCHAR2" || u == "RAW" ||
                       u == "LONG")) {
    if (u == "LONG") {
      if (g < l.size() && IsWord(l[g], "RAW")) {
        out += "bytea";
        return g;
      }
      out += "text";
      return i;
    }
    out += EmitType(u, call ? &l[g].kids : nullptr);
    return call ? g : i;
  }
  if (IsKeyword(u) && !(call && (u == "REPLACE" || u == "LEFT" || u == "RIGHT"))) {
    lastWord = u;
    out += u == "MINUS" ? std::string("EXCEPT") : l[i].text;
    return i;
  }
  if (call) {
    std::string text = EmitCall(u, l[i].text, l[g].kids);
    size_t last = g;
    size_t o = NextSig(l, g + 1);
    if (o + 1 < l.size() && IsWord(l[o], "OVER")) {
      size_t w = NextSig(l, o + 1);
      if (w < l.size() && l[w].kind == T::Group) {
        text += " OVER (" + Emit(l[w].kids) + ")";
        last = w;
      }
    }
    out += text;
    return last;
  }
  if (u == "SYSDATE") {
    out += "oracle_compat.sysdate()";
    return i;
  }
  if (u == "USER") {
    out += "oracle_compat.db_user()";
    return i;
  }
  if (u == "DUAL") {
    out += "oracle_compat.dual";
    return i;
  }
  if (u == "ROWID") {
    out += "ctid";
    return i;
  }
  if (u == "DATE" && g < l.size() && l[g].kind == T::String) {
    out += "CAST(" + l[g].text + " AS timestamp(0))";
    return g;
  }
  if (scope_ && scope_->vars.count(u)) {
    out += BindingRef("__V__" + u, oracle::detail::Binding{oracle::detail::Binding::Var, u, ""});
    return i;
  }
  if (isRoutine_(u) && !createTable_) {
    out += RoutineFunctionName(u) + "()";
    return i;
  }
  out += l[i].text;
  return i;
}

std::string PgTranslator::EmitType(const std::string& u, const Nodes* args) {
  if (u == "VARCHAR2" || u == "VARCHAR" || u == "NVARCHAR2" || u == "CHAR" || u == "NCHAR") {
    if (!args) return PlainTypes().count(u) ? PlainTypes().at(u) : "varchar";
    // VARCHAR2(60 BYTE): the length only.
    Nodes kept;
    for (const Node& a : *args)
      if (!(IsWord(a, "BYTE") || IsWord(a, "CHAR"))) kept.push_back(a);
    TrimTrivia(kept);
    return std::string(u == "CHAR" || u == "NCHAR" ? "char(" : "varchar(") + Emit(kept) + ")";
  }
  if (u == "RAW") return "bytea";
  if (u == "NUMBER" && args) {
    Nodes kept = *args;
    TrimTrivia(kept);
    if (!kept.empty() && kept[0].IsOp("*")) return "numeric";
    return "numeric(" + Emit(kept) + ")";
  }
  if (u == "TIMESTAMP" && args) return "timestamp(" + Emit(*args) + ")";
  return PlainTypes().at(u);
}

std::string PgTranslator::EmitCall(const std::string& u, const std::string& spelled, const Nodes& given) {
  // A value the typing marked to take the type of another argument (ORACLE_LIKE): the server
  // reads it as that argument's type.
  Nodes args = given;
  for (const Node& n : given) {
    if (!IsWord(n, "ORACLE_LIKE")) continue;
    auto a = SplitArgs(given);
    args.clear();
    for (size_t k = 0; k < a.size(); ++k) {
      Nodes value;
      size_t model = 0;
      if (k) args.push_back(Tok(T::Op, ","));
      if (oracle::detail::IsLike(a[k], value, model) && model < a.size())
        args.push_back(Tok(T::Ident, "oracle_compat.like_type(" + Emit(a[model]) + ", " + Emit(value) + ")"));
      else
        args.insert(args.end(), a[k].begin(), a[k].end());
    }
    break;
  }
  if (u == "ORACLE_LIKE") {  // a mark no call resolved: the value as it is
    auto a = SplitArgs(args);
    if (a.size() == 2) return "(" + Emit(a[0]) + ")";
  }
  if (u == "NVL") return "COALESCE(" + Emit(args) + ")";
  if (u == "GREATEST" || u == "LEAST") {
    // Any NULL makes the answer NULL, where PostgreSQL's GREATEST and LEAST would skip it.
    auto a = SplitArgs(args);
    if (!a.empty()) {
      std::vector<std::string> values;
      for (auto& v : a) values.push_back(Emit(v));
      std::string anyNull, list;
      for (size_t k = 0; k < values.size(); ++k) {
        anyNull += (k ? " OR (" : "(") + values[k] + ") IS NULL";
        list += (k ? ", " : "") + values[k];
      }
      return "(CASE WHEN " + anyNull + " THEN NULL ELSE " + spelled + "(" + list + ") END)";
    }
  }
  // CHR takes any number (a NUMBER column too) through the session's character set.
  if (u == "CHR") return "oracle_compat.chr((" + Emit(args) + ")::numeric)";
  if (u == "NVL2") {
    auto a = SplitArgs(args);
    if (a.size() != 3) Fail("NVL2 without three arguments");
    return "(CASE WHEN (" + Emit(a[0]) + ") IS NOT NULL THEN " + Emit(a[1]) + " ELSE " + Emit(a[2]) + " END)";
  }
  if (u == "DECODE") return EmitDecode(args);
  if (u == "ORACLE_STORE") return EmitStore(args);
  if (u == "CAST") return EmitCastPg(args);
  if (u == "TRIM") return EmitTrimPg(args);
  if (isRoutine_(u)) return RoutineFunctionName(u) + "(" + Emit(args) + ")";
  return spelled + "(" + Emit(args) + ")";
}

// DECODE(e, s1, r1, ..., [default]): NULL matches NULL. The answers come converted to the first
// one's type by the typing (ApplyTypes).
std::string PgTranslator::EmitDecode(const Nodes& args) {
  auto a = SplitArgs(args);
  if (a.size() < 3) Fail("DECODE with fewer than three arguments");
  // A text compared is a text: with a number searched for, the server's operators read it as a
  // number under the session's NLS (PostgreSQL would parse it as a number of its own).
  const std::string e = Emit(a[0]) + (IsStringLiteral(a[0]) ? "::text" : "");
  std::string out = "(CASE";
  size_t k = 1;
  for (; k + 1 < a.size(); k += 2) {
    // A text searched for matches a number or a date as Oracle compares them: the text read
    // under the session's NLS (no match when it reads as none).
    if (IsStringLiteral(a[k])) out += " WHEN oracle_compat.decode_match(" + e + ", " + Emit(a[k]) + ") THEN " + Emit(a[k + 1]);
    else out += " WHEN (" + e + ") IS NOT DISTINCT FROM (" + Emit(a[k]) + ") THEN " + Emit(a[k + 1]);
  }
  if (k < a.size()) out += " ELSE " + Emit(a[k]);
  return out + " END)";
}

// A value written into a typed column (or compared with one), as the typing step wraps it:
// ORACLE_STORE(value, kind, precision, scale, length, store, 'name'). The server converts it as
// the host database does; written, it also keeps the column's limits.
std::string PgTranslator::EmitStore(const Nodes& args) {
  auto a = SplitArgs(args);
  if (a.size() != 7) Fail("ORACLE_STORE");
  auto number = [&](size_t k) {
    std::string t;
    for (const Node& n : a[k])
      if (!n.Trivia()) t += n.text;
    return t;
  };
  std::string name;
  for (const Node& n : a[6])
    if (n.kind == T::String) name = n.text;
  const std::string value = Emit(a[0]);
  const int kind = std::atoi(number(1).c_str());
  const bool store = number(5) == "1";
  switch (kind) {
    case oracle::ColumnType::Number:
      if (!store) return "oracle_compat.to_number(" + value + ")";
      return "oracle_compat.store_number(" + value + ", " + number(2) + ", " + number(3) + ", " + name + ")";
    case oracle::ColumnType::Date:
      return "oracle_compat.to_date(" + value + ")";
    case oracle::ColumnType::Text:
      if (!store) return "oracle_compat.num_text((" + value + ")::numeric)";  // a number answered as text
      return "oracle_compat.store_text(" + value + ", " + number(4) + ", " + name + ")";
    default:
      return value;
  }
}

std::string PgTranslator::EmitCastPg(const Nodes& args) {
  size_t as = args.size();
  for (size_t k = 0; k < args.size(); ++k)
    if (IsWord(args[k], "AS")) as = k;
  if (as >= args.size()) Fail("CAST without AS");
  size_t t = NextSig(args, as + 1);
  if (t >= args.size() || args[t].kind != T::Ident) Fail("CAST without a type");
  const std::string type = UpperAscii(args[t].text);
  const std::string e = Emit(Nodes(args.begin(), args.begin() + as));
  // Through the session's conversions, as Oracle converts (decimal ',' for texts).
  if (type == "NUMBER" || type == "NUMERIC" || type == "DECIMAL" || type == "FLOAT" || type == "REAL") {
    return "oracle_compat.to_number(" + e + ")";
  }
  if (type == "INTEGER" || type == "INT") return "trunc(oracle_compat.to_number(" + e + "))";
  if (type == "VARCHAR2" || type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR2") return "to_char(" + e + ")";
  if (type == "DATE") return "to_date(" + e + ")";
  Fail("CAST AS " + args[t].text);
}

std::string PgTranslator::EmitTrimPg(const Nodes& args) {
  size_t from = args.size();
  for (size_t k = 0; k < args.size(); ++k)
    if (IsWord(args[k], "FROM")) from = k;
  if (from >= args.size()) return "btrim(" + Emit(args) + ")";
  std::string fn = "btrim";
  size_t s = NextSig(args, 0);
  if (s < from && args[s].kind == T::Ident) {
    const std::string w = UpperAscii(args[s].text);
    if (w == "LEADING") fn = "ltrim";
    if (w == "TRAILING") fn = "rtrim";
    if (w == "LEADING" || w == "TRAILING" || w == "BOTH") ++s;
  }
  Nodes set(args.begin() + s, args.begin() + from);
  TrimTrivia(set);
  std::string out = fn + "(" + Emit(Nodes(args.begin() + from + 1, args.end()));
  if (!set.empty()) out += ", " + Emit(std::move(set));
  return out + ")";
}

int64_t SignedNumber(const Nodes& l, size_t& k, bool& ok) {
  k = NextSig(l, k);
  bool neg = false;
  if (k < l.size() && (l[k].IsOp("-") || l[k].IsOp("+"))) {
    neg = l[k].IsOp("-");
    k = NextSig(l, k + 1);
  }
  ok = k < l.size() && l[k].kind == T::Number;
  if (!ok) return 0;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(l[k].text.c_str(), &end, 10);
  ok = errno != ERANGE && *end == '\0';
  ++k;
  return neg ? -v : v;
}

// Native sequences: limits beyond 64 bits (Oracle's usual 999...) mean no limit here.
std::shared_ptr<const oracle::Program> PgTranslator::SequenceDdl(const Nodes& l, size_t nameAt, bool create) {
  if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("SEQUENCE without a name");
  Chain c = ReadChain(l, nameAt);
  const std::string name = Lower(JoinUpper(c.parts, c.parts.size()));
  if (!create) {
    if (NextSig(l, c.end) < l.size()) Fail("DROP SEQUENCE options");
    return oracle::detail::MakeStatementProgram(Text("DROP SEQUENCE " + name));
  }
  std::string sql = "CREATE SEQUENCE " + name;
  size_t k = NextSig(l, c.end);
  while (k < l.size()) {
    const std::string w = l[k].kind == T::Ident ? UpperAscii(l[k].text) : l[k].text;
    bool ok = false;
    if (w == "START" || w == "INCREMENT") {
      size_t by = NextSig(l, k + 1);
      if (by >= l.size() || !(IsWord(l[by], "WITH") || IsWord(l[by], "BY"))) Fail(w);
      k = by + 1;
      const int64_t v = SignedNumber(l, k, ok);
      if (!ok) Fail("CREATE SEQUENCE " + w + " " + (k - 1 < l.size() ? l[k - 1].text : std::string()));
      sql += (w == "START" ? " START WITH " : " INCREMENT BY ") + std::to_string(v);
    } else if (w == "MINVALUE" || w == "MAXVALUE" || w == "CACHE") {
      ++k;
      const int64_t v = SignedNumber(l, k, ok);
      if (ok) sql += " " + w + " " + std::to_string(v);
    } else if (w == "NOCACHE" || w == "NOORDER" || w == "ORDER" || w == "NOMAXVALUE" || w == "NOMINVALUE") {
      ++k;
    } else if (w == "NOCYCLE") {
      sql += " NO CYCLE";
      ++k;
    } else {
      Fail("CREATE SEQUENCE " + l[k].text);
    }
    k = NextSig(l, k);
  }
  return oracle::detail::MakeStatementProgram(Text(sql));
}

// :NEW.col / :OLD.col of a trigger body are the trigger function's NEW.col / OLD.col.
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

// CREATE [OR REPLACE] TRIGGER S.T {BEFORE|AFTER} event [OR event] ON S.TABLE FOR EACH ROW
// [WHEN (cond)] BEGIN dml; ... END;  ->  a PL/pgSQL function S.T__fn and the trigger.
std::shared_ptr<const oracle::Program> PgTranslator::Trigger(Nodes& l, size_t nameAt) {
  UnbindNewOld(l);
  oracle::detail::TriggerText t = ParseTrigger(l, nameAt);
  if (t.name.parts.size() != 2) Fail("TRIGGER without its schema");
  const std::string schema = Lower(t.name.parts[0]), trigger = Lower(t.name.parts[1]);
  const std::string& timing = t.timing;
  std::string events;
  for (const std::string& ev : t.events) events += (events.empty() ? "" : " OR ") + ev;
  std::string tableName;
  for (size_t p = 0; p < t.table.parts.size(); ++p) tableName += (p ? "." : "") + NamePart(t.table.parts[p]);
  const std::string when = t.when ? " WHEN " + Emit(Nodes{l[t.when]}) : std::string();
  std::string body;
  for (Nodes& st : t.body) {
    const size_t f = NextSig(st, 0);
    if (IsWord(st[f], "SELECT")) Fail("TRIGGER statement " + st[f].text);
    ApplyTypes(st, true);
    inTrigger_ = true;
    body += "  " + Emit(std::move(st)) + ";\n";
    inTrigger_ = false;
  }
  if (!params_.empty()) Fail("parameter in a TRIGGER");
  const std::string fn = schema + "." + trigger + "__fn";
  std::vector<oracle::TranslatedStatement> out;
  // A row's statements look rows up by key, once a row, in transactions that may add thousands
  // of rows to the very tables they read. The function plans them once (a generic plan): planned
  // while those tables were small they would scan them whole ever after, each row slower than
  // the last. Where an index serves the look-up, it is taken.
  out.push_back(Text("CREATE OR REPLACE FUNCTION " + fn +
                     "() RETURNS trigger LANGUAGE plpgsql SET enable_seqscan = off AS $trigger$\nBEGIN\n" + body +
                     "  RETURN COALESCE(NEW, OLD);\nEND\n$trigger$"));
  out.push_back(Text("CREATE OR REPLACE TRIGGER " + trigger + " " + timing + " " + events + " ON " + tableName +
                     " FOR EACH ROW" + when + " EXECUTE FUNCTION " + fn + "()"));
  return oracle::detail::MakeScriptProgram(std::move(out));
}

std::shared_ptr<const oracle::Program> PgTranslator::TranslateText() {
  Nodes l = oracle::detail::Parse(sql_);
  size_t first = NextSig(l, 0);
  if (first >= l.size()) Fail("empty statement");
  const std::string head = l[first].kind == T::Ident ? UpperAscii(l[first].text) : l[first].text;
  if (head == "BEGIN" || head == "DECLARE" || head == "COMMIT" || head == "ROLLBACK" || head == "SET") {
    return TranslateBlock(l);
  }
  if (head == "CREATE") {
    size_t k = NextSig(l, first + 1);
    if (k < l.size() && IsWord(l[k], "OR")) k = NextSig(l, NextSig(l, k + 1) + 1);
    if (k < l.size() && IsWord(l[k], "TRIGGER")) return Trigger(l, NextSig(l, k + 1));
  }
  size_t last = l.size();
  while (last > 0 && l[last - 1].Trivia()) --last;
  if (last > 0 && l[last - 1].IsOp(";")) l.erase(l.begin() + static_cast<std::ptrdiff_t>(last) - 1);
  for (const Node& n : l)
    if (n.IsOp(";")) Fail("several statements in one text");
  if (head == "CREATE" || head == "DROP") {
    size_t k = NextSig(l, first + 1);
    std::string what = k < l.size() ? UpperAscii(l[k].text) : "";
    if (what == "OR") Fail("CREATE OR REPLACE " + (NextSig(l, NextSig(l, k + 1) + 1) < l.size()
                                                        ? l[NextSig(l, NextSig(l, k + 1) + 1)].text
                                                        : std::string()));
    size_t kindAt = k;
    if (what == "UNIQUE") {
      kindAt = NextSig(l, k + 1);
      what = kindAt < l.size() ? UpperAscii(l[kindAt].text) : "";
    }
    if (what == "SEQUENCE") return SequenceDdl(l, NextSig(l, kindAt + 1), head == "CREATE");
    if (what == "TRIGGER") {
      const size_t nameAt = NextSig(l, kindAt + 1);
      if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("DROP TRIGGER without a name");
      Chain c = ReadChain(l, nameAt);
      // A trigger goes with its function (and so from the table it is on).
      return oracle::detail::MakeStatementProgram(
          Text("DROP FUNCTION IF EXISTS " + Lower(JoinUpper(c.parts, c.parts.size())) + "__fn() CASCADE"));
    }
    if (what == "GLOBAL" && head == "CREATE") {
      // A table private to each session: a temporary table made by every session that declares it.
      size_t temporary = NextSig(l, k + 1), table = NextSig(l, temporary + 1);
      if (table >= l.size() || !IsWord(l[temporary], "TEMPORARY") || !IsWord(l[table], "TABLE")) Fail("CREATE GLOBAL");
      const size_t nameAt = NextSig(l, table + 1);
      if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("GLOBAL TEMPORARY TABLE without a name");
      Chain name = ReadChain(l, nameAt);
      size_t body = NextSig(l, name.end);
      if (body >= l.size() || l[body].kind != T::Group) Fail("GLOBAL TEMPORARY TABLE without columns");
      std::string tail;
      for (size_t j = NextSig(l, body + 1); j < l.size(); j = NextSig(l, j + 1)) tail += " " + UpperAscii(l[j].text);
      if (!tail.empty() && tail != " ON COMMIT PRESERVE ROWS") Fail("GLOBAL TEMPORARY TABLE" + tail);
      createTable_ = true;
      const std::string columns = Emit(l[body].kids);
      return oracle::detail::MakeStatementProgram(
          Text("CREATE TEMP TABLE IF NOT EXISTS " + Lower(UpperAscii(name.parts.back())) + " (" + columns + ")"));
    }
    if (what == "GLOBAL") Fail("DROP GLOBAL");
    if (what != "TABLE" && what != "INDEX" && what != "VIEW") Fail(head + " " + what);
    createTable_ = head == "CREATE" && what == "TABLE";
    createIndex_ = head == "CREATE" && what == "INDEX";
    if (createIndex_) {
      // An index lives in its table's schema: its own name takes none.
      size_t n = NextSig(l, kindAt + 1);
      if (n + 2 < l.size() && l[n].kind == T::Ident && IsSchema(UpperAscii(l[n].text)) && l[n + 1].IsOp(".")) {
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(n), l.begin() + static_cast<std::ptrdiff_t>(n) + 2);
      }
    }
    if (head == "DROP" && what == "TABLE") {
      size_t name = NextSig(l, kindAt + 1);
      size_t after = name < l.size() ? ReadChain(l, name).end : l.size();
      bool cascade = false;
      for (size_t j = NextSig(l, after); j < l.size(); j = NextSig(l, j + 1)) {
        const std::string w = UpperAscii(l[j].text);
        if (w != "CASCADE" && w != "CONSTRAINTS" && w != "PURGE") Fail("DROP TABLE ... " + l[j].text);
        cascade = cascade || w == "CASCADE";
      }
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(after), l.end());
      if (cascade) l.push_back(Tok(T::Ident, " CASCADE"));
    }
  } else if (head != "SELECT" && head != "INSERT" && head != "UPDATE" && head != "DELETE" && head != "WITH" &&
             l[first].kind != T::Group) {
    Fail(l[first].text);
  }
  ApplyTypes(l, !(head == "SELECT" || head == "INSERT" || head == "UPDATE" || head == "DELETE"));
  std::string out = Emit(std::move(l));
  if (!bindings_.empty()) Fail("block variable outside a block");
  return oracle::detail::MakeStatementProgram(TakeStatement(std::move(out)));
}

}  // namespace

// Block values are named "__V__NAME" (a variable) and "__RECORD__FIELD" (EmitIdentPg).
bool IsBlockValue(const std::string& param) { return param.size() > 2 && param[0] == '_' && param[1] == '_'; }

std::string RoutineFunctionName(const std::string& dottedName) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : dottedName) {
    if (c == '.') {
      parts.push_back(Lower(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(Lower(cur));
  if (parts.size() == 3) return parts[0] + "." + parts[1] + "__" + parts[2];
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "." : "") + parts[i];
  return out;
}

std::shared_ptr<const oracle::Program> Translate(const std::string& oracleSql, const oracle::RoutineLookup& isRoutine,
                                                 const oracle::RoutineLookup& isSessionTable,
                                                 const oracle::ColumnLookup& columns) {
  static const oracle::RoutineLookup kNone = [](const std::string&) { return false; };
  PgTranslator t(oracleSql, isRoutine ? isRoutine : kNone, isSessionTable ? isSessionTable : kNone,
                 columns ? &columns : nullptr);
  return t.TranslateText();
}

std::string DeclaredSessionTable(const std::string& oracleSql) {
  Nodes l = oracle::detail::Parse(oracleSql);
  size_t k = NextSig(l, 0);
  if (k >= l.size() || !IsWord(l[k], "CREATE")) return "";
  k = NextSig(l, k + 1);
  if (k >= l.size() || !IsWord(l[k], "GLOBAL")) return "";
  k = NextSig(l, NextSig(l, NextSig(l, k + 1) + 1) + 1);
  if (k >= l.size() || l[k].kind != T::Ident) return "";
  Chain c = ReadChain(l, k);
  return JoinUpper(c.parts, c.parts.size());
}

}  // namespace db::postgres
