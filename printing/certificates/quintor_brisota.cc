/*
 * Runs the shared EdicaoQuintor flow with one page for both models, so the edible check still
 * refuses orders without products but moves nothing on the page.
 */
#include "printing/certificates/quintor_brisota.h"

#include "printing/certificates/quintor_familia.h"

namespace {

using namespace certificados;

// The two models are the same page.
const LayoutQuintor kLayoutBrisota = {
    .comestivel = kPaginaQuintorComestivel,
    .outro = kPaginaQuintorComestivel,
    .campoPlacas = "PLACAS",
    .marcadorLotes = "/*PRG# 8274*/",
    .marcadorLotesUpdate = "/*PRG# 8274*/",
};

}  // namespace

void ImprimeCertificadoSanitarioQuintorBrisota(TF_CertificadoInspecao** form) {
  EdicaoQuintor(form, kLayoutBrisota).Imprime();
}
