/*
 * Records what a prepared statement returns and hands out the numbers that mark cached state as
 * current or stale. RunStmt calls Describe again when SQLite's reprepare count has moved, so the
 * column list follows schema changes. Both counters are shared by all threads and start at 1, so
 * the default 0 of a shape or a kept generation matches no issued number.
 */
#include "platform/db/sqlite/statement_cache.h"

#include <atomic>

#include "platform/db/sqlite/session.h"

namespace db::sqlite::internal {
namespace {

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// Declared column type -> field type; size from "(n)" of character types.
FieldType TypeFromDecl(const char* declared, int& size) {
  size = 0;
  // SQLite gives no declared type for an expression; RunStmt types such a column later, from the
  // translation or its values.
  if (!declared || !*declared) return FieldType::Unknown;
  std::string d = Upper(declared);
  auto open = d.find('(');
  if (open != std::string::npos) size = std::atoi(d.c_str() + open + 1);
  if (Contains(d, "CLOB") || d == "TEXT" || Contains(d, "LONG")) { size = 0; return FieldType::Memo; }
  if (Contains(d, "BLOB") || Contains(d, "RAW")) { size = 0; return FieldType::Blob; }
  // Only this type keeps its size: VARCHAR2(40 CHAR) gives 40, as atoi stops at the space, while
  // NUMBER(10,2) loses its 10 below.
  if (Contains(d, "CHAR")) return FieldType::String;
  size = 0;
  if (Contains(d, "DATE") || Contains(d, "TIMESTAMP")) return FieldType::DateTime;
  if (Contains(d, "BOOL")) return FieldType::Boolean;
  if (Contains(d, "INT")) return FieldType::Integer;
  if (Contains(d, "NUM") || Contains(d, "FLOAT") || Contains(d, "REAL") || Contains(d, "DOUB") ||
      Contains(d, "DEC"))
    return FieldType::Float;
  return FieldType::Unknown;
}

}  // namespace

void Describe(Stmt& s) {
  static std::atomic<uint64_t> shapes{0};
  s.shape = ++shapes;
  s.reprepares = sqlite3_stmt_status(s.st, SQLITE_STMTSTATUS_REPREPARE, 0);
  s.declared.clear();
  s.undecided.clear();
  int cols = sqlite3_column_count(s.st);
  for (int i = 0; i < cols; ++i) {
    ColumnInfo c;
    c.name = sqlite3_column_name(s.st, i);
    c.type = TypeFromDecl(sqlite3_column_decltype(s.st, i), c.size);
    if (c.type == FieldType::Unknown) s.undecided.push_back(static_cast<size_t>(i));
    s.declared.push_back(std::move(c));
  }
}

uint64_t NewGeneration() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace db::sqlite::internal
