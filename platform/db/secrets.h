// Secrets in statement texts ("SET ROLE R IDENTIFIED BY password") never reach a trace or an
// error message: every driver masks them with this routine.
#pragma once
#include <string>

namespace db {

// `text` with the word after each "IDENTIFIED BY" (bare, or quoted with ' or ") replaced by
// "****". A text without "IDENTIFIED" comes back as it is, cheaply.
std::string MaskSecrets(const std::string& text);

}  // namespace db
