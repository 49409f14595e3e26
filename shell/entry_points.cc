/*
 * Generates the library's exported print functions and a table of its entry points, both from the
 * list in shell/entry_points.def. The list is expanded twice with different macro definitions:
 * first into functions that forward the form address to a certificate or guide routine, then into
 * table rows. An entry added to the list therefore reaches the table without a change here, while
 * a PRINT routine must also be declared by one of the included headers.
 */
#include "shell/entry_points.h"

#include "printing/certificates/avulso.h"
#include "printing/certificates/bolvane.h"
#include "printing/certificates/dovrana.h"
#include "printing/certificates/ferdal.h"
#include "printing/certificates/ferdal_para.h"
#include "printing/certificates/gondrel.h"
#include "printing/certificates/kelvora.h"
#include "printing/certificates/marvek.h"
#include "printing/certificates/norvika.h"
#include "printing/certificates/orsana.h"
#include "printing/certificates/quintor.h"
#include "printing/certificates/quintor_brisota.h"
#include "printing/certificates/quintor_loreda.h"
#include "printing/certificates/quintor_sunvale.h"
#include "printing/certificates/selvori.h"
#include "printing/certificates/tressal.h"
#include "printing/certificates/tressal_norte.h"
#include "printing/certificates/zandel.h"
#include "printing/guides/guides.h"
#include "shell/library.h"

namespace {

// The argument type of a print routine: the address of the host's form variable.
template <class F>
struct ArgumentoDe;
// Matches only a void function with a single parameter, so a PRINT routine of any other shape
// fails to compile.
template <class T>
struct ArgumentoDe<void (*)(T)> {
  using Tipo = T;
};

}  // namespace

// The print entry points: one argument, the address of the host's certificate-form variable,
// passed unchanged to the edition's routine.
#define ENTRY(ord, name)
// ENTRY and PENDING expand to nothing in this pass; only PRINT lines produce a function.
#define PENDING(ord, name)
#define PRINT(ord, name, routine)                                               \
  extern "C" R52806_EXPORT void name(ArgumentoDe<decltype(&routine)>::Tipo Form) { \
    routine(Form);                                                              \
  }
#include "shell/entry_points.def"
#undef ENTRY
#undef PENDING
#undef PRINT

// Rows keep the order of the list. PRINT(7, Abc, Rotina), for example, becomes {7, "Abc", true},
// while a PENDING line ends in false.
const std::vector<TEntryPoint>& TabelaEntryPoints() {
  static const std::vector<TEntryPoint> tabela = {
#define ENTRY(ord, name) {ord, #name, true},
#define PENDING(ord, name) {ord, #name, false},
#define PRINT(ord, name, routine) {ord, #name, true},
#include "shell/entry_points.def"
#undef ENTRY
#undef PENDING
#undef PRINT
  };
  return tabela;
}
