// Emission of one parenthesis level as SQLite text: names, host routines, sequences, functions,
// arithmetic and concatenation with Oracle's rules, CASE, CAST, TRIM.
#include <unordered_map>
#include <unordered_set>

#include "platform/core/exceptions.h"
#include "platform/db/sqlite/oracle_translate.h"

namespace db::oracle::detail {
namespace {

// Oracle functions whose SQLite namesake behaves differently: they call our own versions.
const std::unordered_map<std::string, std::string>& RenamedFunctions() {
  // Keys are upper case because EmitIdent looks them up by the upper-cased name. NVL, DECODE,
  // TO_CHAR and the like are absent: RegisterFunctions registers them under their own names, so
  // they pass through unchanged.
  static const std::unordered_map<std::string, std::string> k = {
      {"SUBSTR", "ORACLE_SUBSTR"}, {"INSTR", "ORACLE_INSTR"}, {"LENGTH", "ORACLE_LENGTH"},
      {"REPLACE", "ORACLE_REPLACE"}, {"ROUND", "ORACLE_ROUND"}, {"MOD", "ORACLE_MOD"},
      {"LTRIM", "ORACLE_LTRIM"},   {"RTRIM", "ORACLE_RTRIM"}, {"UPPER", "ORACLE_UPPER"},
      {"LOWER", "ORACLE_LOWER"},   {"CONCAT", "ORACLE_CONCAT"}};
  return k;
}

// Oracle constructs we do not translate; they fail with their name rather than run wrongly.
const std::unordered_set<std::string>& Unsupported() {
  // EmitIdent tests these before its keyword check, so a word listed here is refused even where
  // IsKeyword would let it through as plain text.
  static const std::unordered_set<std::string> k = {"ROWNUM", "CONNECT", "MERGE", "PIVOT", "UNPIVOT", "RETURNING",
                                                     "SYSTIMESTAMP"};
  return k;
}

}  // namespace

// Role of a piece of output in Emit's second pass. Operand and BinOp pieces join into arithmetic
// runs, Other (keywords, commas, comparisons) ends a run, and Trivia is blanks and comments that
// may lie inside one.
enum class IK { Operand, BinOp, Other, Trivia };
struct Item {
  IK k;
  std::string text;
  // Set for string and number tokens, with or without a sign in front. It lets a DEFAULT value
  // stay without parentheses.
  bool literal = false;
};

namespace {

// Tells only that the operator can be binary. Whether a "-" is a sign or a "*" is a column list
// depends on what stands before it, which Emit decides.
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
  // Terms are what is left once * and / are folded, and addOps[k] stands between terms[k] and
  // terms[k + 1]. For a + b * c || d the terms are a, ORACLE_MUL(b, c) and d, giving
  // ORACLE_CONCAT(ORACLE_ADD(a, ORACLE_MUL(b, c)), d).
  std::vector<std::string> terms;
  std::vector<std::string> addOps;
  std::string cur = operands[0];
  for (size_t k = 0; k < ops.size(); ++k) {
    const std::string& op = ops[k];
    if (op == "*") {
      cur = "ORACLE_MUL(" + cur + ", " + operands[k + 1] + ")";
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
        // Reopens the call just closed by dropping its ")", so a || b || c becomes the single
        // ORACLE_CONCAT(a, b, c). This is right only while accIsConcat holds, since then the last
        // character is that call's parenthesis.
        acc.pop_back();
        acc += ", " + terms[k + 1] + ")";
      } else {
        acc = "ORACLE_CONCAT(" + acc + ", " + terms[k + 1] + ")";
      }
      accIsConcat = true;
    } else {
      acc = std::string(op == "+" ? "ORACLE_ADD(" : "ORACLE_SUB(") + acc + ", " + terms[k + 1] + ")";
      // The text now ends in the parenthesis of ORACLE_ADD or ORACLE_SUB, so a following || has to
      // open a new ORACLE_CONCAT around it.
      accIsConcat = false;
    }
  }
  return acc;
}

}  // namespace

// Works in two passes: the nodes become items, then operands joined by operators are folded by
// FoldRun. It calls itself for each parenthesis, argument list and CASE body, so a run never
// crosses a level.
std::string SqliteTranslator::Emit(Nodes l) {
  // Has to come before the items are built. An outer join marker that is still there afterwards is
  // refused in the Group case below.
  Structural(l);
  std::vector<Item> items;
  items.reserve(l.size());
  // The sign waits here until the next operand takes it into its own text, so a * -b folds into
  // ORACLE_MUL(a, -b).
  std::string prefix;      // pending unary sign
  // EmitIdent sets this and reads it back to tell a table name with a column list from a routine
  // call.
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
        // The whole parenthesis counts as one operand: (a + b) * c becomes
        // ORACLE_MUL((ORACLE_ADD(a, b)), c).
        operand("(" + Emit(n.kids) + ")");
        break;
      case T::Op: {
        if (IsArith(n)) {
          const Item* p = lastSig();
          // An operator is binary only with an operand directly on its left. After a keyword, a
          // comma or another operator it is a sign or a star.
          if (p && p->k == IK::Operand) {
            items.push_back(Item{IK::BinOp, n.text});
          } else if (n.text == "*") {
            // With nothing to multiply on its left this is the star of a column list or of
            // COUNT(*).
            operand("*");
          } else if (n.text == "+" || n.text == "-") {
            prefix += n.text;
          } else {
            items.push_back(Item{IK::Other, n.text});
          }
        } else if (n.text == "::") {
          Fail("::");
        } else if (n.text == "^=") {
          // SQLite does not know this Oracle spelling of "not equal".
          items.push_back(Item{IK::Other, "<>"});
        } else {
          items.push_back(Item{IK::Other, n.text});
        }
        break;
      }
      case T::Ident:
        // EmitIdent may consume several nodes and returns the last of them; the loop's own
        // increment then moves past it.
        i = EmitIdent(l, i, items, prefix, lastWord);
        break;
    }
  }
  if (!prefix.empty()) items.push_back(Item{IK::Other, prefix});

  // Arithmetic and concatenation runs.
  std::string out;
  const size_t count = items.size();
  size_t i = 0;
  // Last keyword or symbol written, needed only to recognise DEFAULT. Blanks leave it alone and
  // any operand clears it.
  std::string prevWord;
  while (i < count) {
    const Item& it = items[i];
    if (it.k != IK::Operand) {
      out += it.text;
      if (it.k == IK::Other) prevWord = UpperAscii(it.text);
      ++i;
      continue;
    }
    // Collects the longest run of operand, operator, operand. j moves only after a full pair, so
    // blanks or an operator without a right side stay for the outer loop to write as they are.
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
        // A gap with more than blanks is kept whole, because a line comment needs the line break
        // that ends it.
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
      // DEFAULT 0 and DEFAULT NULL stay as they are, while DEFAULT SYSDATE becomes DEFAULT
      // (ORACLE_SYSDATE()).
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
size_t SqliteTranslator::EmitIdent(const Nodes& l, size_t i, std::vector<Item>& items, std::string& prefix,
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
    // A dotted name is a call only when the parenthesis touches it. INSERT INTO S.T (A, B) is
    // therefore no call, and the form without the blank is caught by tablePos below.
    const bool call = g < l.size() && l[g].kind == T::Group && c.end == g && !IsOuterMarker(l[g]);
    std::vector<std::string> up;
    for (auto& p : c.parts) up.push_back(UpperAscii(p));
    const size_t np = up.size();
    const std::string dotted = JoinUpper(c.parts, np);
    // Oracle lets a function without arguments be named without parentheses, but SQLite needs
    // them, so "()" is added. Returns the last node used: the argument group, or the last part of
    // the name.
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
    // Tested before everything else, since S.SEQ.NEXTVAL would otherwise read as a column. It
    // becomes oracle_nextval('S.SEQ').
    if (np >= 2 && (up.back() == "NEXTVAL" || up.back() == "CURRVAL")) {
      operand(std::string(up.back() == "NEXTVAL" ? "oracle_nextval('" : "oracle_currval('") +
              JoinUpper(c.parts, np - 1) + "')");
      return c.end - 1;
    }
    if (scope_ && np == 2 && scope_->records.count(up[0])) {
      operand(BindingRef("__" + up[0] + "__" + up[1], Binding{Binding::Field, up[0], up[1]}));
      return c.end - 1;
    }
    // After these words a name followed by parentheses is a table with its columns. ON counts only
    // in CREATE INDEX; elsewhere it opens a join condition, where S.F(x) may well be a call.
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
        // S.T.C loses its schema and becomes T.C, which resolves through the bare name that a
        // table keeps as its alias.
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

  // Unlike the dotted case above, blanks may stand between a plain name and its arguments.
  size_t g = NextSig(l, i + 1);
  const bool call = g < l.size() && l[g].kind == T::Group;
  if (Unsupported().count(u)) Fail(l[i].text);
  if (u == "CASE") {
    // Counts nested CASE words so that the outer one finds its own END. A CASE in parentheses sits
    // inside its group node and is not seen here.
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
    // The expression becomes one operand from CASE to END, so that CASE ... END || 'x' can still
    // be folded.
    operand(l[i].text + Emit(std::move(inner)) + l[e].text);
    return e;
  }
  // These three are keywords and function names at once; arguments after them decide for the
  // function.
  if (IsKeyword(u) && !(call && (u == "REPLACE" || u == "LEFT" || u == "RIGHT"))) {
    lastWord = u;
    if (u == "MINUS") {
      // SQLite's name for the same set operation.
      items.push_back(Item{IK::Other, "EXCEPT"});
    } else {
      items.push_back(Item{IK::Other, l[i].text});
    }
    return i;
  }
  if (call) {
    const Nodes& args = l[g].kids;
    std::string text;
    Nodes likeValue;
    size_t likeModel = 0;
    if (u == "CAST") {
      text = EmitCast(args);
    } else if (u == "ORACLE_LIKE" && IsLike(Nodes{l[i], l[g]}, likeValue, likeModel)) {
      // The engine's values carry their own types: the value goes as it is.
      text = "(" + Emit(likeValue) + ")";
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
        // VARCHAR2(60 BYTE) comes out as VARCHAR2(60). The early return is right because a column
        // type has no OVER clause.
        operand(l[i].text + "(" + Emit(kept) + ")");
        return g;
      } else if (createTable_ && u == "RAW") {
        operand("BLOB");
        return g;
      } else if (isRoutine_(u)) {
        name = MangleRoutineName(u);
      }
      if (u == "NVL") {
        // NVL(NVL(a, b), c) is NVL(a, b, c): a chain of them nests no deeper than one call, as
        // the engine's parser takes only so many levels.
        std::vector<const Nodes*> chain{&args};
        // Walks inward while the first argument is an NVL call and nothing else. The comma test
        // stops it at NVL(NVL(a, b) || c, d), where the inner call is only part of the argument.
        for (;;) {
          const Nodes& a = *chain.back();
          const size_t f = NextSig(a, 0);
          const size_t fg = f < a.size() ? NextSig(a, f + 1) : a.size();
          if (!(f < a.size() && IsWord(a[f], "NVL") && fg < a.size() && a[fg].kind == T::Group)) break;
          const size_t after = NextSig(a, fg + 1);
          if (after >= a.size() || !a[after].IsOp(",")) break;
          chain.push_back(&a[fg].kids);
        }
        if (chain.size() > 1) {
          text = Emit(*chain.back());
          // Goes from the innermost call outwards and appends what follows the first argument at
          // each level. NVL(NVL(a, b), c) starts with "a, b" and then gains c.
          for (size_t k = chain.size() - 1; k-- > 0;) {
            const Nodes& a = *chain[k];
            const size_t comma = NextSig(a, NextSig(a, NextSig(a, 0) + 1) + 1);
            text += ", " + Emit(Nodes(a.begin() + static_cast<std::ptrdiff_t>(comma) + 1, a.end()));
          }
          text = name + "(" + text + ")";
        }
      }
      if (text.empty()) text = name + "(" + Emit(args) + ")";
    }
    size_t last = g;
    size_t o = NextSig(l, g + 1);
    // A window belongs to its call, so both go into one operand and SUM(x) OVER (...) / 2 divides
    // the windowed sum.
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
    // DATE '2024-01-31' becomes TO_DATE('2024-01-31', 'YYYY-MM-DD'). Without a text after it, DATE
    // is a type or a name and falls through.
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
    // Looked up before routines, so a variable hides a routine of the same name.
    operand(BindingRef("__V__" + u, Binding{Binding::Var, u, ""}));
    return i;
  }
  // In CREATE TABLE a column may carry the name of a routine and must not turn into a call.
  if (isRoutine_(u) && !createTable_) {
    operand(MangleRoutineName(u) + "()");
    return i;
  }
  operand(l[i].text);
  return i;
}

std::string SqliteTranslator::EmitCast(const Nodes& args) {
  size_t as = args.size();
  // The last AS at this level is taken; that of a nested CAST lies inside its own group.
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

std::string SqliteTranslator::EmitTrim(const Nodes& args) {
  size_t from = args.size();
  for (size_t k = 0; k < args.size(); ++k) {
    // FROM parts the characters to trim from the text: TRIM(LEADING '0' FROM x) becomes
    // ORACLE_LTRIM with x first and '0' second.
    if (IsWord(args[k], "FROM")) from = k;
  }
  if (from >= args.size()) return "ORACLE_TRIM(" + Emit(args) + ")";
  std::string fn = "ORACLE_TRIM";
  size_t s = NextSig(args, 0);
  if (s < from && args[s].kind == T::Ident) {
    const std::string u = UpperAscii(args[s].text);
    if (u == "LEADING") fn = "ORACLE_LTRIM";
    if (u == "TRAILING") fn = "ORACLE_RTRIM";
    // Steps over the side word, so that only the characters to trim are left. BOTH keeps
    // ORACLE_TRIM.
    if (u == "LEADING" || u == "TRAILING" || u == "BOTH") ++s;
  }
  Nodes set(args.begin() + s, args.begin() + from);
  TrimTrivia(set);
  Nodes src(args.begin() + from + 1, args.end());
  std::string out = fn + "(" + Emit(std::move(src));
  // TRIM(LEADING FROM x) names no characters; the call then gets one argument and trims blanks.
  if (!set.empty()) out += ", " + Emit(std::move(set));
  return out + ")";
}

}  // namespace db::oracle::detail
