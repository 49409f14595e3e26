// DDL with no SQLite counterpart: sequences (rows of the engine's catalog) and row triggers.
#include <cerrno>
#include <cstdlib>

#include "platform/core/exceptions.h"
#include "platform/db/sqlite/oracle_translate.h"

namespace db::oracle::detail {
namespace {

// Reads an optional sign and a whole number from `k` on, and leaves `k` just past the number,
// where the caller's option loop resumes. Fails with `what` in the message when there is no
// number, when it exceeds 64 bits, or when strtoll stops before the end of the text, as it does on
// 1.5.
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

// Doubles each quote so that the text stays inside its literal: A'B becomes 'A''B'.
std::string QuoteLiteral(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

// A sequence is one row of the catalog table, so CREATE becomes an INSERT and DROP a DELETE by
// name. Both take the name from the same JoinUpper call, which is what lets a DROP find the row
// its CREATE wrote.
std::shared_ptr<const Program> SqliteTranslator::TranslateSequenceDdl(const Nodes& l, size_t nameAt, bool create) {
  if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("SEQUENCE without a name");
  Chain c = ReadChain(l, nameAt);
  const std::string name = JoinUpper(c.parts, c.parts.size());
  if (!create) {
    if (NextSig(l, c.end) < l.size() && !l[NextSig(l, c.end)].IsOp(";")) Fail("DROP SEQUENCE options");
    return MakeStatementProgram(
        SqliteStatement{std::string("DELETE FROM ") + kSequenceCatalogTable + " WHERE NAME = " + QuoteLiteral(name), {}});
  }
  // The limits serve only to pick the start when START WITH is absent: INCREMENT BY -1 MAXVALUE
  // 100 starts at 100, INCREMENT BY 2 MINVALUE 10 at 10.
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
      // The sign and number are read here because ReadSignedNumber would fail on a limit beyond 64
      // bits, which must be accepted.
      bool neg = false;
      if (k < l.size() && (l[k].IsOp("-") || l[k].IsOp("+"))) {
        neg = l[k].IsOp("-");
        k = NextSig(l, k + 1);
      }
      if (k >= l.size() || l[k].kind != T::Number) Fail(u);
      errno = 0;
      const long long v = std::strtoll(l[k].text.c_str(), nullptr, 10);
      // An out-of-range limit leaves the default as it was, and a CACHE size is passed over
      // without being kept.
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
  // START WITH 5 INCREMENT BY 2 stores NEXT_VALUE 5 and INCREMENT_BY 2: the start goes in as it
  // is, with no step applied.
  return MakeStatementProgram(SqliteStatement{
      std::string("INSERT INTO ") + kSequenceCatalogTable + "(NAME, NEXT_VALUE, INCREMENT_BY) VALUES (" +
          QuoteLiteral(name) + ", " + std::to_string(start) + ", " + std::to_string(increment) + ")",
      {}});
}

namespace {

// ":NEW.col" / ":OLD.col" of a trigger body become SQLite's NEW.col / OLD.col.
void UnbindNewOld(Nodes& l) {
  // Only the parameter token changes; the dot and column after it stay. Groups are searched too,
  // so a reference inside parentheses is found, while a parameter with no dot right after it is
  // left alone.
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].kind == T::Group) {
      UnbindNewOld(l[i].kids);
    } else if (l[i].kind == T::Param && i + 1 < l.size() && l[i + 1].IsOp(".")) {
      const std::string u = UpperAscii(l[i].text.substr(1));
      if (u == "NEW" || u == "OLD") l[i] = Tok(T::Ident, u);
    }
  }
}

// Puts NULL in place of each `row`.column, three tokens becoming one, at any depth of parentheses:
// with row OLD, NVL(OLD.QTY, 0) becomes NVL(NULL, 0). `row` must be in upper case, since the token
// is upper-cased before the comparison.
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


}  // namespace

// CREATE [OR REPLACE] TRIGGER S.T {BEFORE|AFTER} event [OR event] ON S.TABLE FOR EACH ROW
// [WHEN (cond)] BEGIN dml; ... END;  -> one SQLite trigger per event.
std::shared_ptr<const Program> SqliteTranslator::TranslateTrigger(Nodes& l, size_t nameAt, bool orReplace) {
  // Runs before the parse so that both the WHEN condition and the body statements are taken from
  // the rewritten nodes.
  UnbindNewOld(l);
  TriggerText t = ParseTrigger(l, nameAt);
  const std::string trigger = MangleRoutineName(JoinUpper(t.name.parts, t.name.parts.size()));
  const std::string& timing = t.timing;
  const std::vector<std::string>& events = t.events;
  std::string tableName =
      t.table.parts.size() == 2 ? MangleTableName(t.table.parts[0], t.table.parts[1]) : t.table.parts[0];
  // An index of 0 means no condition. The text is emitted once and repeated in the trigger of each
  // event.
  const std::string when = t.when ? " WHEN " + Emit(Nodes{l[t.when]}) : std::string();
  const std::vector<Nodes>& body = t.body;
  std::vector<SqliteStatement> out;
  if (orReplace) {
    // The drops come first in the script and use the names built below: the bare name for the
    // first event, then a numbered suffix for each further one.
    out.push_back({"DROP TRIGGER IF EXISTS " + trigger, {}});
    for (size_t e = 1; e < events.size(); ++e) {
      out.push_back({"DROP TRIGGER IF EXISTS " + trigger + "__" + std::to_string(e), {}});
    }
  }
  // INSERT OR UPDATE OR DELETE on trigger T gives T, T__1 and T__2, as a SQLite trigger takes a
  // single event.
  for (size_t e = 0; e < events.size(); ++e) {
    std::string sql = "CREATE TRIGGER " + trigger + (e ? "__" + std::to_string(e) : "") + " " + timing + " " +
                      events[e] + " ON " + tableName + " FOR EACH ROW" + when + "\nBEGIN\n";
    // Oracle gives NULL for :OLD in an insert and :NEW in a delete; SQLite has no such row.
    const char* absent = events[e] == "INSERT" ? "OLD" : events[e] == "DELETE" ? "NEW" : nullptr;
    inTrigger_ = true;
    for (const Nodes& b : body) {
      // A copy for each event, since NullRow edits in place and the next event may need the
      // reference this one loses.
      Nodes st = b;
      if (absent) NullRow(st, absent);
      sql += "  " + Emit(std::move(st)) + ";\n";
    }
    inTrigger_ = false;
    // SQLite allows no bound parameters inside a trigger, so one left in the text is refused here.
    if (!params_.empty()) Fail("parameter in a TRIGGER");
    out.push_back({sql + "END", {}});
  }
  if (out.size() == 1) return MakeStatementProgram(std::move(out[0]));
  return MakeScriptProgram(std::move(out));
}

}  // namespace db::oracle::detail
