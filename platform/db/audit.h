// The statement texts an engine of this process refused to translate or prepare, for an audit
// of a run (refhost's end-to-end runs fail on any). Runtime errors (constraints, conversions)
// are not refusals. Every driver notes its refusals here. Thread-safe.
#pragma once
#include <string>
#include <vector>

namespace db {

// Notes `sql` (masked) with the first line of `why`; the first 100 distinct entries are kept.
void NoteRefusedStatement(const std::string& sql, const std::string& why);

// Every refusal noted so far, as "reason\ntext".
std::vector<std::string> RefusedStatements();

}  // namespace db
