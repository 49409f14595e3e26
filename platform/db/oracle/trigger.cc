// The one parse of a row trigger's text that every engine's emitter writes its trigger from.
#include "platform/db/oracle/translator.h"

namespace db::oracle::detail {

// Walks one parenthesis level left to right with a single cursor, k, kept on the next significant
// node: name, timing, events, table, FOR EACH ROW, optional WHEN, then the body. Each clause is
// checked before the cursor moves past it, and anything unexpected ends in Fail, so a returned
// TriggerText has at least one event and one statement. The nodes are only read; body statements
// are copied out.
TriggerText Translator::ParseTrigger(const Nodes& l, size_t nameAt) const {
  TriggerText t;
  if (nameAt >= l.size() || l[nameAt].kind != T::Ident) Fail("TRIGGER without a name");
  t.name = ReadChain(l, nameAt);
  size_t k = NextSig(l, t.name.end);
  // Gives an empty string past the end or on a node that is no plain word, so the checks below
  // fail with a message instead of indexing out of range.
  auto word = [&]() { return k < l.size() && l[k].kind == T::Ident ? UpperAscii(l[k].text) : std::string(); };
  t.timing = word();
  if (t.timing != "BEFORE" && t.timing != "AFTER") Fail("TRIGGER timing " + t.timing);
  k = NextSig(l, k + 1);
  for (;;) {
    std::string ev = word();
    if (ev != "INSERT" && ev != "UPDATE" && ev != "DELETE") Fail("TRIGGER event " + ev);
    k = NextSig(l, k + 1);
    // The column list stays within one event string: UPDATE OF a, b gives "UPDATE OF a, b", with
    // names spelled as written.
    if (ev == "UPDATE" && word() == "OF") {
      ev += " OF";
      k = NextSig(l, k + 1);
      for (;;) {
        if (k >= l.size() || (l[k].kind != T::Ident && l[k].kind != T::QIdent)) Fail("TRIGGER UPDATE OF without a column");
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
    t.events.push_back(ev);
    if (word() != "OR") break;
    k = NextSig(l, k + 1);
  }
  if (word() != "ON") Fail("TRIGGER without ON");
  k = NextSig(l, k + 1);
  if (k >= l.size() || l[k].kind != T::Ident) Fail("TRIGGER without its table");
  t.table = ReadChain(l, k);
  k = NextSig(l, t.table.end);
  if (word() != "FOR") Fail("statement-level TRIGGER");
  for (const char* w : {"EACH", "ROW"}) {
    k = NextSig(l, k + 1);
    if (word() != w) Fail("statement-level TRIGGER");
  }
  k = NextSig(l, k + 1);
  if (word() == "WHEN") {
    k = NextSig(l, k + 1);
    if (k >= l.size() || l[k].kind != T::Group) Fail("TRIGGER WHEN without parentheses");
    // Cannot be 0, as the trigger's name comes earlier, so 0 is free to mean no WHEN.
    t.when = k;
    k = NextSig(l, k + 1);
  }
  if (word() != "BEGIN") Fail("TRIGGER body " + word());
  // Statements up to the END that closes the body.
  size_t start = k + 1;
  bool ended = false;
  for (size_t i = start; i < l.size(); ++i) {
    if (!l[i].IsOp(";")) continue;
    size_t s = NextSig(l, start);
    if (s < i && IsWord(l[s], "END")) {
      // END must be followed directly by its semicolon and then nothing significant; "END NAME;"
      // leaves ended false.
      ended = NextSig(l, s + 1) == i && NextSig(l, i + 1) >= l.size();
      break;
    }
    Nodes st(l.begin() + static_cast<std::ptrdiff_t>(start), l.begin() + static_cast<std::ptrdiff_t>(i));
    size_t f = NextSig(st, 0);
    if (f >= st.size()) Fail("empty statement in TRIGGER");
    for (const Node& n : st)
      if (n.IsOp(":=")) Fail(":= in a TRIGGER");
    const std::string u = UpperAscii(st[f].text);
    if (u != "INSERT" && u != "UPDATE" && u != "DELETE" && u != "SELECT") Fail("TRIGGER statement " + st[f].text);
    TrimTrivia(st);
    t.body.push_back(std::move(st));
    start = i + 1;
  }
  if (!ended) Fail("TRIGGER without END; closing its body");
  // Reached by "BEGIN END;", where END is found before any statement is stored.
  if (t.body.empty()) Fail("TRIGGER without statements");
  return t;
}

}  // namespace db::oracle::detail
