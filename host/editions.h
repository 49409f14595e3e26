// The print editions the library exports, as the host knows them: the form each prints (a
// customer plant's sanitary certificate or transit guide), the printer component of the host's
// form it prints on with the page width the host gives it, whether it marks the printed orders'
// entry lots, and the host form's controls and working fields that change what it prints or
// marks (the names `refhost print --set` takes).
#pragma once
#include <iosfwd>
#include <string>

namespace refhost {

struct Edicao {
  const char* exportacao;
  const char* planta;
  int impressora;   // 1: RDprint1, 2: RDprint2
  int colunas;      // page width the host sets; 0: the form's
  bool marcaLotes;  // writes the document into the printed orders' entry lots
  const char* ajustes;  // --set names, blank-separated
};

// The edition printed by an export, or nullptr for a name the library does not export.
const Edicao* EdicaoDe(const std::string& exportacao);

// Editions printed on the host's stand-alone form from typed items.
bool EdicaoAvulsa(const std::string& exportacao);

// "sanitary certificate" or "transit guide", "stand-alone ..." for the stand-alone form.
std::string Documento(const Edicao& e);

// `refhost print --list`: every edition in the export table's order.
void ListaEdicoes(std::ostream& out);

}  // namespace refhost
