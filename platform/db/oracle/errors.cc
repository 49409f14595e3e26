/*
 * Builds the text of a constraint error from the kind of violation and the names involved, with
 * NotNull the one kind that also reads the column and the update flag.
 */
#include "platform/db/oracle/errors.h"

namespace db::oracle {

std::string ViolationMessage(Violation v, const std::string& owner, const std::string& name, const std::string& column,
                             bool update) {
  // With owner A and name PK_B this gives "(A.PK_B)", with an empty owner just "(PK_B)".
  const std::string constraint = "(" + (owner.empty() ? name : owner + "." + name) + ")";
  switch (v) {
    case Violation::Unique:
      return "ORA-00001: unique constraint " + constraint + " violated";
    case Violation::NotNull: {
      const std::string target = "(\"" + owner + "\".\"" + name + "\".\"" + column + "\")";
      return update ? "ORA-01407: cannot update " + target + " to NULL" : "ORA-01400: cannot insert NULL into " + target;
    }
    case Violation::ParentKey:
      return "ORA-02291: integrity constraint " + constraint + " violated - parent key not found";
    case Violation::ChildRecord:
      return "ORA-02292: integrity constraint " + constraint + " violated - child record found";
    case Violation::Check:
      return "ORA-02290: check constraint " + constraint + " violated";
  }
  // Reached only by a value outside the enumerators, since each case returns.
  return "";
}

}  // namespace db::oracle
