/*
 * Turns the rows of SQLite's foreign_key_check into text to append to an error message. An outer
 * statement walks the violations, and for each one spelled out, two inner lookups find the key's
 * columns and then the values the row holds in them. A lookup that can't be prepared leaves its
 * part of the text empty, so the rest is still reported.
 */
#include "platform/db/sqlite/key_diagnostics.h"

namespace db::sqlite::internal {

std::string ForeignKeyViolations(sqlite3* db) {
  std::string r;
  int n = 0;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &st, nullptr) != SQLITE_OK) return r;
  while (sqlite3_step(st) == SQLITE_ROW) {
    // Rows past the third are only counted: five violations give three entries and "; and 2 more".
    if (++n > 3) continue;
    auto text = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    const std::string tabela = text(0), pai = text(2);
    // The check gives a NULL rowid for a WITHOUT ROWID table; the values then stay empty.
    const bool temLinha = sqlite3_column_type(st, 1) != SQLITE_NULL;
    const int64_t linha = sqlite3_column_int64(st, 1);
    const int chave = sqlite3_column_int(st, 3);
    // The key's columns, in their order.
    std::string de, para;
    sqlite3_stmt* fk = nullptr;
    const std::string lista = "PRAGMA foreign_key_list(\"" + tabela + "\")";
    if (sqlite3_prepare_v2(db, lista.c_str(), -1, &fk, nullptr) == SQLITE_OK) {
      while (sqlite3_step(fk) == SQLITE_ROW) {
        // The list has one row per column of each key, so a composite key is gathered from the
        // rows sharing the violation's key id.
        if (sqlite3_column_int(fk, 0) != chave) continue;
        de += std::string(de.empty() ? "" : ", ") + reinterpret_cast<const char*>(sqlite3_column_text(fk, 3));
        para += std::string(para.empty() ? "" : ", ") + reinterpret_cast<const char*>(sqlite3_column_text(fk, 4));
      }
    }
    sqlite3_finalize(fk);
    std::string valores;
    if (temLinha && !de.empty()) {
      sqlite3_stmt* v = nullptr;
      const std::string sql = "SELECT " + de + " FROM \"" + tabela + "\" WHERE rowid = " + std::to_string(linha);
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &v, nullptr) == SQLITE_OK && sqlite3_step(v) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(v); ++c) {
          const unsigned char* t = sqlite3_column_text(v, c);
          valores += std::string(c ? ", " : "") + (t ? reinterpret_cast<const char*>(t) : "NULL");
        }
      }
      sqlite3_finalize(v);
    }
    // S__CHILD reads as S.CHILD; only the first "__" is replaced.
    auto nome = [](std::string t) {
      const size_t sep = t.find("__");
      return sep == std::string::npos ? t : t.replace(sep, 2, ".");
    };
    r += "; " + nome(tabela) + " (" + de + ") = (" + valores + "): no such row in " + nome(pai) + " (" + para + ")";
  }
  sqlite3_finalize(st);
  if (n > 3) r += "; and " + std::to_string(n - 3) + " more";
  return r;
}

}  // namespace db::sqlite::internal
