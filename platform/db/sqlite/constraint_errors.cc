/*
 * Rewords a constraint failure of SQLite as the host database's violation message, with owner and
 * constraint name. ConstraintError takes the table and columns from the engine's text, then looks
 * for the declared name in the CREATE texts kept in sqlite_master, and falls back on names built
 * from the table. A foreign key failure may come without a table, so there the failed statement's
 * verb and target table help to decide which side broke. Text that does not parse counts as
 * nothing found, and an empty result leaves the wording to the caller.
 */
#include "platform/db/sqlite/constraint_errors.h"

#include <sqlite3.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/db/oracle/errors.h"
#include "platform/db/oracle/lexer.h"

namespace db::sqlite {
namespace {

using oracle::Violation;
using namespace oracle::detail;

// "ORVAN_VEN__PRODUTO" -> ("ORVAN_VEN", "PRODUTO").
std::pair<std::string, std::string> Unmangle(const std::string& key) {
  // The first "__" splits, so a later one stays in the name; a key without it has an empty owner.
  // Index names are split the same way.
  const size_t sep = key.find("__");
  if (sep == std::string::npos) return {"", UpperAscii(key)};
  return {UpperAscii(key.substr(0, sep)), UpperAscii(key.substr(sep + 2))};
}

// All columns of all rows in one flat list: a query of two columns gives pairs, which the caller
// steps through by two. NULL becomes "", and a query that cannot be prepared gives an empty list,
// the same as no rows.
std::vector<std::string> Texts(sqlite3* db, const std::string& sql, const std::string& arg) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
  sqlite3_bind_text(st, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      out.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
  }
  sqlite3_finalize(st);
  return out;
}

// The names in a parenthesised list, upper case.
std::vector<std::string> NameList(const Node& group) {
  std::vector<std::string> names;
  for (const Node& n : group.kids) {
    if (n.kind == T::Ident) names.push_back(UpperAscii(n.text));
    else if (n.kind == T::QIdent) names.push_back(UpperAscii(n.text.substr(1, n.text.size() - 2)));
  }
  return names;
}

// The named constraint of `table` whose kind word (PRIMARY, UNIQUE, FOREIGN) and columns match;
// a constraint declared with its column counts too.
std::string ConstraintName(sqlite3* db, const std::string& table, const std::vector<std::string>& kinds,
                           std::vector<std::string> columns, const std::string& references = "") {
  // Both column lists are sorted before they are compared, so a key declared (B, A) matches a
  // failure reported as A, B.
  std::sort(columns.begin(), columns.end());
  auto sqls = Texts(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", table);
  if (sqls.empty()) return "";
  Nodes top;
  try {
    top = Parse(sqls[0]);
  } catch (const Exception&) {
    return "";
  }
  const Node* body = nullptr;
  for (const Node& n : top)
    if (n.kind == T::Group) body = &n;
  if (!body) return "";
  const Nodes& l = body->kids;
  // Items of the table's parenthesis, split at its commas.
  size_t from = 0;
  // The pass at k == size closes the last item, which no comma follows. Commas inside a nested
  // parenthesis belong to that group's node, so CONSTRAINT UK UNIQUE (A, B) stays one item.
  for (size_t k = 0; k <= l.size(); ++k) {
    if (k < l.size() && !l[k].IsOp(",")) continue;
    std::vector<const Node*> item;
    for (size_t j = from; j < k; ++j)
      if (!l[j].Trivia()) item.push_back(&l[j]);
    from = k + 1;
    for (size_t j = 0; j + 2 < item.size(); ++j) {
      if (!IsWord(*item[j], "CONSTRAINT")) continue;
      const std::string name = UpperAscii(item[j + 1]->text);
      const Node& kind = *item[j + 2];
      if (std::none_of(kinds.begin(), kinds.end(), [&](const std::string& w) { return IsWord(kind, w.c_str()); }))
        continue;
      std::vector<std::string> cols;
      // The first parenthesis after the kind word holds the constrained columns. In FOREIGN KEY
      // (A) REFERENCES T (B) that is A; stopping there keeps B out.
      for (size_t g = j + 3; g < item.size(); ++g)
        if (item[g]->kind == T::Group) {
          cols = NameList(*item[g]);
          break;
        }
      // With j > 0 something precedes CONSTRAINT, so the item is a column definition and its first
      // word is the column: A NUMBER CONSTRAINT PK PRIMARY KEY gives A.
      if (cols.empty() && j > 0 && item[0]->kind == T::Ident) cols = {UpperAscii(item[0]->text)};  // on its column
      std::sort(cols.begin(), cols.end());
      const bool refers = references.empty() || std::any_of(item.begin() + static_cast<std::ptrdiff_t>(j), item.end(), [&](const Node* n) {
                            return n->kind == T::Ident && UpperAscii(n->text) == references;
                          });
      // Empty `columns` or `references` match anything, which the foreign key lookups rely on as
      // they know no columns; the first fit in declaration order wins.
      if ((columns.empty() || cols == columns) && refers) return name;
    }
  }
  return "";
}

// A unique index of `table` on exactly `columns`.
std::string UniqueIndexName(sqlite3* db, const std::string& table, std::vector<std::string> columns) {
  std::sort(columns.begin(), columns.end());
  // The indexes SQLite creates by itself for PRIMARY KEY and UNIQUE have a NULL sql, so only those
  // made by CREATE INDEX are read here.
  auto rows = Texts(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL",
                    table);
  for (size_t r = 0; r + 1 < rows.size(); r += 2) {
    // Caught per index: one whose text does not parse is passed over and the next is still tried.
    try {
      Nodes l = Parse(rows[r + 1]);
      // The second significant token: UNIQUE in CREATE UNIQUE INDEX, INDEX in a plain one, which
      // cannot have caused the failure.
      const size_t unique = NextSig(l, NextSig(l, 0) + 1);
      if (unique >= l.size() || !IsWord(l[unique], "UNIQUE")) continue;
      for (const Node& n : l) {
        if (n.kind != T::Group) continue;
        auto cols = NameList(n);
        std::sort(cols.begin(), cols.end());
        if (cols == columns) return Unmangle(rows[r]).second;
      }
    } catch (const Exception&) {
    }
  }
  return "";
}

// An empty result matches no verb, so the callers treat such a statement as neither UPDATE nor
// DELETE.
std::string FirstWord(const std::string& sql) {
  try {
    Nodes l = Parse(sql);
    const size_t f = NextSig(l, 0);
    return f < l.size() ? UpperAscii(l[f].text) : "";
  } catch (const Exception&) {
    return "";
  }
}

// The table an INSERT, UPDATE or DELETE writes ("SCHEMA__TABLE"), from its host-dialect text.
std::string TargetTable(const std::string& sql) {
  try {
    Nodes l = Parse(sql);
    for (size_t k = 0; k < l.size(); ++k) {
      if (l[k].kind != T::Ident || k + 2 >= l.size() || !l[k + 1].IsOp(".")) continue;
      Chain c = ReadChain(l, k);
      // Only a two-part name that starts with a known schema counts, so an alias.column pair is
      // skipped.
      if (c.parts.size() == 2 && IsSchema(UpperAscii(c.parts[0])))
        return UpperAscii(c.parts[0]) + "__" + UpperAscii(c.parts[1]);
      // The loop's ++k then lands on the chain's end; otherwise the tail of a longer name, B.C of
      // A.B.C, would be read as a name of its own.
      k = c.end - 1;
    }
  } catch (const Exception&) {
  }
  return "";
}

}  // namespace

// The table named in `text` after `marker` ("S.T (..."), as its key S__T; empty when absent.
std::string TableAfter(const std::string& text, const std::string& marker) {
  const size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  const size_t end = text.find(' ', from);
  std::string dotted = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  const size_t dot = dotted.find('.');
  if (dot == std::string::npos) return "";
  return dotted.substr(0, dot) + "__" + dotted.substr(dot + 1);
}

// `code` must be the extended code, and both it and `engine` must be read before the call: the
// lookups run on the same handle and replace its last error. The low byte is the primary code, as
// in 2067 & 0xff = 19 for a UNIQUE failure.
std::string ConstraintError(sqlite3* db, int code, const std::string& engine, const std::string& statement) {
  if ((code & 0xff) != SQLITE_CONSTRAINT) return "";
  // "UNIQUE constraint failed: T.A, T.B", "NOT NULL constraint failed: T.A"
  const size_t colon = engine.find(": ");
  std::string table;
  std::vector<std::string> columns;
  if (colon != std::string::npos) {
    std::string list = engine.substr(colon + 2);
    list = list.substr(0, list.find('\n'));
    // "T.A, T.B" leaves table T and columns A, B. An item without a dot adds nothing, so `table`
    // can stay empty.
    size_t at = 0;
    while (at < list.size()) {
      size_t comma = list.find(", ", at);
      const std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      const size_t dot = item.find('.');
      if (dot != std::string::npos) {
        table = item.substr(0, dot);
        columns.push_back(UpperAscii(item.substr(dot + 1)));
      }
      if (comma == std::string::npos) break;
      at = comma + 2;
    }
  }
  switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
      auto [owner, name] = Unmangle(table);
      std::string constraint = ConstraintName(db, table, {"PRIMARY", "UNIQUE"}, columns);
      if (constraint.empty()) constraint = UniqueIndexName(db, table, columns);
      if (constraint.empty()) {  // unnamed: the table and its columns say which
        // ORVAN_VEN__PRODUTO failing on A and B gives owner ORVAN_VEN and constraint
        // "PRODUTO.A.B".
        constraint = name;
        for (const std::string& c : columns) constraint += "." + c;
      }
      return oracle::ViolationMessage(Violation::Unique, owner, constraint);
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
      auto [owner, name] = Unmangle(table);
      return oracle::ViolationMessage(Violation::NotNull, owner, name, columns.empty() ? "" : columns[0],
                                      FirstWord(statement) == "UPDATE");
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
      // A DELETE leaves rows without their key; any other write, or a commit that finds rows
      // still without theirs, has a row referring to a key that is not there.
      const std::string verb = FirstWord(statement);
      const std::string target = TargetTable(statement);
      // These phrases are searched in the detail the connection appends while the transaction is
      // still open; without it both are empty and the statement alone decides.
      std::string child = TableAfter(engine, "failed; "), parent = TableAfter(engine, "no such row in ");
      bool childRecord = verb == "DELETE";
      // An UPDATE can break either side. It counts as a child record only when it wrote the
      // referred table and not the referring one; a table that refers to itself is reported as a
      // missing parent.
      if (verb == "UPDATE" && !parent.empty()) childRecord = parent == target && child != target;
      // A DELETE is left out on purpose: its target is the referred table, and an empty `child`
      // sends it to the search for referring tables below.
      if (child.empty() && (verb == "INSERT" || verb == "UPDATE")) child = target;
      std::string constraint, owner;
      if (!child.empty()) {
        constraint = ConstraintName(db, child, {"FOREIGN"}, {}, parent);
        owner = Unmangle(child).first;
      } else if (childRecord) {  // the key of a table that refers to this one
        // Tables are tried until one has a named foreign key to the target. The names are compared
        // in upper case, since a REFERENCES clause may spell the table differently.
        for (const std::string& t : Texts(db,
                                          "SELECT DISTINCT m.name FROM sqlite_master m, pragma_foreign_key_list(m.name) f"
                                          " WHERE m.type = 'table' AND UPPER(f.\"table\") = UPPER(?1)",
                                          target)) {
          constraint = ConstraintName(db, t, {"FOREIGN"}, {}, target);
          owner = Unmangle(t).first;
          if (!constraint.empty()) break;
        }
      }
      // No declared name: the table's own name stands in, and the owner is set again with it, as
      // the search may have left that of the last table tried.
      if (constraint.empty()) std::tie(owner, constraint) = Unmangle(child.empty() ? target : child);
      return oracle::ViolationMessage(childRecord ? Violation::ChildRecord : Violation::ParentKey, owner, constraint);
    }
    case SQLITE_CONSTRAINT_CHECK: {
      // The engine's CHECK text does not name the table, so the owner comes from the statement;
      // the constraint is what follows the colon.
      auto [owner, name] = Unmangle(TargetTable(statement));
      return oracle::ViolationMessage(Violation::Check, owner, colon == std::string::npos ? name : UpperAscii(engine.substr(colon + 2)));
    }
    default:
      return "";
  }
}

}  // namespace db::sqlite
