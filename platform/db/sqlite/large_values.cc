// Large values (memos and blobs of any size) written into a row in pieces, as a producer hands
// them over, rather than bound whole: a file attached to an order need not be held in memory.
#include <sqlite3.h>

#include "platform/db/sqlite/session.h"

namespace db::sqlite::internal {

// The value goes in place in pieces (SQLite's incremental I/O over a zeroed value of its size),
// so it is stored as bytes; read back through a text column it is the same text.
void SqliteConnection::WriteLob(const std::string& table, const std::string& column, const std::string& where,
                                const std::vector<BoundParam>& params, const LobSource& lob) {
  // The row and where its value is stored: the rowid, the stored table and column.
  const std::string sql = "SELECT ROWID, " + column + " FROM " + table + " WHERE " + where;
  if (trace_) trace_(sql, params);
  DetachCursors();
  CachedText& ct = Lookup(sql);
  if (ct.program->IsBlock()) throw EDatabaseError("Not a row of a table\n" + sql);
  StmtPtr stmt = Statement(ct, sql);
  std::string base, tabela, coluna;
  int64_t rowid = 0;
  int linhas = 0;
  {
    struct Reset {
      Stmt& s;
      ~Reset() {
        sqlite3_reset(s.st);
        s.busy = false;
      }
    } reset{*stmt};
    stmt->busy = true;
    for (size_t i = 0; i < stmt->paramNames.size(); ++i)
      if (BindNamed(*stmt, static_cast<int>(i) + 1, stmt->paramNames[i], params, sql) != SQLITE_OK) Fail(sql);
    int rc;
    while ((rc = sqlite3_step(stmt->st)) == SQLITE_ROW) {
      if (++linhas > 1) break;
      rowid = sqlite3_column_int64(stmt->st, 0);
      auto texto = [](const char* t) { return std::string(t ? t : ""); };
      base = texto(sqlite3_column_database_name(stmt->st, 1));
      tabela = texto(sqlite3_column_table_name(stmt->st, 1));
      coluna = texto(sqlite3_column_origin_name(stmt->st, 1));
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(sql);
  }
  if (linhas != 1 || tabela.empty())
    throw EDatabaseError((linhas == 0 ? "No row of " : "Not one row of ") + table + " to write " + column + " into");
  // All of it or nothing: inside the session's transaction, or in one of its own.
  const bool propria = sqlite3_get_autocommit(db_) != 0;
  ExecRaw(propria ? "BEGIN IMMEDIATE" : "SAVEPOINT oracle_lob");
  sqlite3_blob* blob = nullptr;
  try {
    const std::string zera = "UPDATE \"" + base + "\".\"" + tabela + "\" SET \"" + coluna +
                             "\" = zeroblob(?1) WHERE rowid = ?2";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, zera.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(zera);
    sqlite3_bind_int64(st, 1, lob.size);
    sqlite3_bind_int64(st, 2, rowid);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Fail(zera);
    if (sqlite3_blob_open(db_, base.c_str(), tabela.c_str(), coluna.c_str(), rowid, 1, &blob) != SQLITE_OK) Fail(sql);
    int64_t at = 0;
    lob.produce([&](std::string_view piece) {
      if (at + static_cast<int64_t>(piece.size()) > lob.size) throw EDatabaseError("The value is longer than it said");
      if (sqlite3_blob_write(blob, piece.data(), static_cast<int>(piece.size()), static_cast<int>(at)) != SQLITE_OK)
        Fail(sql);
      at += static_cast<int64_t>(piece.size());
    });
    sqlite3_blob_close(blob);
    blob = nullptr;
    if (at != lob.size) throw EDatabaseError("The value is shorter than it said");
    ExecRaw(propria ? "COMMIT" : "RELEASE oracle_lob");
  } catch (...) {
    if (blob) sqlite3_blob_close(blob);
    if (!sqlite3_get_autocommit(db_))
      sqlite3_exec(db_, propria ? "ROLLBACK" : "ROLLBACK TO oracle_lob; RELEASE oracle_lob", nullptr, nullptr,
                   nullptr);
    throw;
  }
}

}  // namespace db::sqlite::internal
