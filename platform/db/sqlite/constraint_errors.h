// The embedded engine's constraint failures as the host database's errors (ORA-00001, ORA-01400,
// ORA-01407, ORA-02290, ORA-02291, ORA-02292), the constraint named as its DDL named it.
#pragma once
#include <string>

struct sqlite3;

namespace db::sqlite {

// The host database's message for the constraint failure the engine reported on `db` with
// extended result code `code` (`engine` is its message, with the rows that break a foreign key
// when the caller found them: "...; S.CHILD (COLS) = (...): no such row in S.PARENT (COLS)";
// `statement` the host-dialect text that ran); empty when the failure is no constraint's.
std::string ConstraintError(sqlite3* db, int code, const std::string& engine, const std::string& statement);

}  // namespace db::sqlite
