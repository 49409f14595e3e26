// The host database's errors for a broken constraint, worded as the server words them, for every
// engine: a caller (the error dialog, host code) keys on the ORA code whichever engine ran.
#pragma once
#include <string>

namespace db::oracle {

enum class Violation {
  Unique,       // ORA-00001
  NotNull,      // ORA-01400 (an INSERT) / ORA-01407 (an UPDATE)
  ParentKey,    // ORA-02291: the row refers to a key that is not there
  ChildRecord,  // ORA-02292: rows still refer to the key
  Check,        // ORA-02290
};

// The message for a violated constraint `owner`.`name`; for NotNull, `name` is "TABLE"."COLUMN"'s
// table and `column` its column, and `update` tells ORA-01407 from ORA-01400.
std::string ViolationMessage(Violation v, const std::string& owner, const std::string& name,
                             const std::string& column = "", bool update = false);

}  // namespace db::oracle
