// The shared library's load and unload: the start block runs when the host loads the library,
// after the start-up code of every module; unloading frees what the library still owns.
#include "shell/library.h"

namespace {

__attribute__((constructor)) void AoCarregar() { IniciaBiblioteca(); }

__attribute__((destructor)) void AoDescarregar() { FinalizaBiblioteca(); }

}  // namespace
