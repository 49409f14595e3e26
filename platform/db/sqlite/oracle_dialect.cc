// Entry point of the SQLite dialect layer: routine naming and the dispatch of a text to the
// translation of its kind (emission in oracle_emit.cc, DDL without a SQLite counterpart in
// oracle_ddl.cc; the parse, structural rewrites, typing and blocks are platform/db/oracle's).
#include "platform/db/sqlite/oracle_dialect.h"

#include <cctype>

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

namespace detail {
std::shared_ptr<const Program> SqliteTranslator::TranslateText() {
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
      const size_t nameAt = NextSig(l, k + 1);
      if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("DROP TRIGGER without a name");
      Chain c = ReadChain(l, nameAt);
      return MakeStatementProgram(
          SqliteStatement{"DROP TRIGGER IF EXISTS " + MangleRoutineName(JoinUpper(c.parts, c.parts.size())), {}});
    }
    if (what == "GLOBAL" && head == "CREATE") {
      // A table private to each session (ON COMMIT PRESERVE ROWS): a TEMP table made by every
      // session that declares it.
      size_t temporary = NextSig(l, k + 1), table = NextSig(l, temporary + 1);
      if (table >= l.size() || !IsWord(l[temporary], "TEMPORARY") || !IsWord(l[table], "TABLE")) Fail("CREATE GLOBAL");
      const size_t nameAt = NextSig(l, table + 1);
      if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("GLOBAL TEMPORARY TABLE without a name");
      size_t body = NextSig(l, ReadChain(l, nameAt).end);
      if (body >= l.size() || l[body].kind != T::Group) Fail("GLOBAL TEMPORARY TABLE without columns");
      std::string tail;
      for (size_t j = NextSig(l, body + 1); j < l.size(); j = NextSig(l, j + 1)) tail += " " + UpperAscii(l[j].text);
      if (!tail.empty() && tail != " ON COMMIT PRESERVE ROWS") Fail("GLOBAL TEMPORARY TABLE" + tail);
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(body + 1), l.end());
      l.insert(l.begin() + static_cast<std::ptrdiff_t>(table + 1), Tok(T::Ident, " IF NOT EXISTS"));
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(k + 1), l.begin() + static_cast<std::ptrdiff_t>(table));
      l[k] = Tok(T::Ident, "TEMP ");
      what = "TABLE";
    }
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
  ApplyTypes(l, !(head == "SELECT" || head == "INSERT" || head == "UPDATE" || head == "DELETE"));
  std::string out = Emit(std::move(l));
  if (!bindings_.empty()) Fail("block variable outside a block");
  return MakeStatementProgram(TakeStatement(std::move(out)));
}

}  // namespace detail

std::shared_ptr<const Program> Translate(const std::string& oracleSql, const RoutineLookup& isRoutine,
                                         const ColumnLookup& columns) {
  static const RoutineLookup kNone = [](const std::string&) { return false; };
  detail::SqliteTranslator t(oracleSql, isRoutine ? isRoutine : kNone, &columns);
  return t.TranslateText();
}

}  // namespace db::oracle
