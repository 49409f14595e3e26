#include "printing/certificates/orsana.h"

#include "platform/core/datetime.h"
#include "platform/db/query.h"
#include "printing/certificates/quintor_familia.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// The Quintor pages from line 18 with their own date line on edible goods, every column
// shifted 4 to the right. The year (146 and 154 with the shift) lies beyond the 136 columns of
// RDprint1 unless the host widens it.
constexpr ModeloQuintor ModeloOrsana(bool comestivel) {
  ModeloQuintor m = comestivel ? kPaginaQuintorComestivel : kPaginaQuintorOutro;
  m.primeiraLinha = 18;
  m.deslocamento = 4;
  if (comestivel) {
    m.linhasPorPagina = 16;
    m.rodape.cidade = {49, 53};
    m.rodape.dia = {49, 92};
    m.rodape.mes = {49, 108};
    m.rodape.ano = {49, 142};
  }
  return m;
}

const LayoutQuintor kLayoutOrsana = {
    .comestivel = ModeloOrsana(true),
    .outro = ModeloOrsana(false),
    .campoPlacas = "PLACAS",
    .marcadorLotes = "/*PRG# 8159*/",
    .dataEmissaoDoRelatorio = true,
    .memoSemTrim = true,
};

class Orsana : public EdicaoQuintor {
 public:
  explicit Orsana(TF_CertificadoInspecao** form) : EdicaoQuintor(form, kLayoutOrsana) {}

 protected:
  void LeCabecalho() override {
    EdicaoQuintor::LeCabecalho();
    if (comestivel_) return;
    // On non-edible goods two of the group's companies ship under a fixed firm name.
    const double empresa = Relatorio().FieldByName("CODIGO_EMPRESA")->AsFloat();
    if (empresa == 2) embarcador_ = "FRIGORIFICO BREVANTO S/A";
    if (empresa == 6) embarcador_ = "IND. COM. ALIM. TIREMBA LTDA";
  }

  void AjustaRodape(ItensRodape& it, LugarRodape /*lugar*/) override {
    if (!ImprimeDados()) DataNoRodape(it, Date());
  }
};

}  // namespace

void ImprimeCertificadoSanitarioOrsana(TF_CertificadoInspecao** form) { Orsana(form).Imprime(); }
