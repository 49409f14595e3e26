/*
 * Prints this certificate by running the shared EdicaoQuintor flow unchanged, with a layout whose
 * edible and other models differ in page length and columns.
 */
#include "printing/certificates/quintor.h"

#include "printing/certificates/quintor_familia.h"

namespace {

using namespace certificados;

const LayoutQuintor kLayoutQuintor = {
    .comestivel = kPaginaQuintorComestivel,
    .outro = kPaginaQuintorOutro,
    .campoPlacas = "PLACAS",
    .marcadorLotes = "/*PRG# 6111*/",
    .dataEmissaoDoRelatorio = true,
    .umCaractereNaoReserva = true,
};

}  // namespace

void ImprimeCertificadoSanitarioQuintor(TF_CertificadoInspecao** form) {
  EdicaoQuintor(form, kLayoutQuintor).Imprime();
}
