// The reference host's UI scripts: one action per line on the library's forms through the UI
// driver. The language is described by `refhost run --help` and the README.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace refhost {

class Sessao;

// Runs the script's lines; a failing line raises Falha "line N: reason" followed by the messages
// shown that the script did not expect. What the script prints ('controls') goes to `saida`.
void ExecutaRoteiro(Sessao& sessao, const std::vector<std::string>& linhas, std::ostream& saida);

// The help text of the language.
extern const char* const kAjudaRoteiro;

}  // namespace refhost
