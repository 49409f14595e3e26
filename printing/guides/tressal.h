// Tressal transit guide: one guide for the orders of key 0, printed on RDprint2 from this
// edition's own report statement, which replaces the host report query's and stays after the
// call. No edible-product check, no lot marking.
#pragma once

class TQuery;

namespace guias {

// Closes `relatorio`, makes the edition's statement its only line and opens it.
void AbreRelatorioGuiaTressal(TQuery& relatorio);

}  // namespace guias
