// The reference host's UI scripts: one action per line on the library's forms through the UI
// driver. The language is described in host/README.md (and by `refhost run --help`).
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace refhost {

class Sessao;

// Runs the script's lines; a failing line raises Falha "line N: reason".
void ExecutaRoteiro(Sessao& sessao, const std::vector<std::string>& linhas);

// The help text of the language.
extern const char* const kAjudaRoteiro;

}  // namespace refhost
