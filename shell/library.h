// The library's shell: its application object, the objects the start block creates, and the
// entry points (declared with C linkage, as the host calls them; their table is
// shell/entry_points.h).
//
// Lifecycle: load (IniciaBiblioteca) -> DBSync -> any number of Ex_F_OrdemRecebimento and print
// calls -> LibExit -> unload (FinalizaBiblioteca). Exceptions raised inside an entry point are
// not caught here: they reach the (C++) host.
#pragma once
#include "platform/vcl/forms.h"

namespace db {
class Connection;
}
class TF_OrdemRecebimento;
class TF_PesquisaGlobal5;

// Start block: creates the search dialogs, the error dialog and DataModule_Library, owned by the
// library's application object, and sets the short date format "dd/mm/yyyy".
void IniciaBiblioteca();
// Unload: frees what is still owned by the library's application object (forms left open).
void FinalizaBiblioteca();

// Internal to DBSync: the "*BDE*" rows of orvan.orvan_session in n_value order as lines
// NAME=VALUE (prefix removed), then deletes them (no commit).
void LeParametrosSessao(std::string& Parametros);
// Shows the list form created by Ex_F_OrdemRecebimento. Modal: refuses it when the server's
// and the workstation's clocks differ by more than 0.125 day; frees it in both cases.
// Modeless: shows it and returns, leaving it open.
void ExibeOrdemRecebimento(TF_OrdemRecebimento* Form, bool Modal);

// The UI of a host without a window system: a host that offers the C symbol HostUiAttach gets
// the library's application object when DBSync creates its window, and can drive its forms.
extern "C" void HostUiAttach(TApplication* app) __attribute__((weak));

#define R52806_EXPORT __attribute__((visibility("default")))

extern "C" {
R52806_EXPORT void DBSync(void* Unused1, db::Connection* Handle, void* Unused3);
R52806_EXPORT void LibExit();
R52806_EXPORT void Ex_F_OrdemRecebimento(void* Unused, unsigned char Modal);
}
