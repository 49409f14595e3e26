// Norvika sanitary inspection certificate, printed on RDprint2 of the host form with the
// Tressal page. Over the orders the host left in key 0 it gives the host's report query this
// edition's statement (the Tressal north one with the invoice's line count and the order's
// observation), which stays after the call, and prints one certificate per invoice, each
// invoice's observation framed by a row of '*' and padded with 'X' after its last product.
// No edible-product check, no lot marking.
#pragma once
#include <string>
#include <vector>

class TF_CertificadoInspecao;

// `form` is the address of the host's variable holding its certificate form.
void ImprimeCertificadoSanitarioNorvika(TF_CertificadoInspecao** form);

namespace certificados {

// The report statement of this edition, one element per line.
std::vector<std::string> LinhasRelatorioNorvika();

}  // namespace certificados
