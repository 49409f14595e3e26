// Tressal north sanitary inspection certificate, printed on RDprint2 of the host form with the
// Tressal page. It chooses the orders itself: key 0 of ORVAN.CLAUSULA_IN is rewritten from the
// rows selected in DBGrid2, and the host's report query gets this edition's statement (one row
// per product and invoice, ordered by invoice); both stay so after the call. Every invoice
// begins a new page. No edible-product check, no lot marking.
#pragma once
#include <string>
#include <vector>

class TF_CertificadoInspecao;

// `form` is the address of the host's variable holding its certificate form.
void ImprimeCertificadoSanitarioTressalNorte(TF_CertificadoInspecao** form);

namespace certificados {

// The report statement of this edition, one element per line.
std::vector<std::string> LinhasRelatorioTressalNorte();

}  // namespace certificados
