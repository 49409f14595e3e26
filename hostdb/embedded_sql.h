// The SQL scripts of hostdb/schema and hostdb/demo, compiled into the library (generated .cc).
#pragma once
#include <cstddef>

namespace hostdb::embedded {

struct File {
  const char* name;  // relative to hostdb/, e.g. "schema/orvan.sql"
  const char* text;
};

extern const File kFiles[];
extern const size_t kFileCount;

}  // namespace hostdb::embedded
