// Finding ":NAME" parameters in a statement text written in the host dialect.
#pragma once
#include <string>
#include <vector>

namespace db {

// Parameter names in order of first appearance (distinct, ignoring case), skipping string
// literals, quoted names and comments. "::" is an escaped colon, ":=" an assignment.
std::vector<std::string> ParamNames(const std::string& sql);

// True when the text holds nothing but blanks and comments.
bool IsOnlyComments(const std::string& sql);

}  // namespace db
