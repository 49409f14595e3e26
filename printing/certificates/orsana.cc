#include "printing/certificates/orsana.h"

#include "platform/core/datetime.h"
#include "platform/db/query.h"
#include "printing/certificates/quintor_familia.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// Every column of both models is shifted 4 to the right. The year (146 and 154 with the shift)
// lies beyond the 136 columns of RDprint1 unless the host widens it.
const LayoutQuintor kLayoutOrsana = {
    .comestivel = {.primeiraLinha = 18,
                   .linhasPorPagina = 16,
                   .colDescricao = 8,
                   .colPeso = 80,
                   .colQuantidade = 103,
                   .colNatureza = 122,
                   .rodape = {.notas = {35, 30},
                              .serie = {35, 60},
                              .peso = {35, 80},
                              .quantidade = {35, 103},
                              .graus = {35, 122},
                              .pontoEmbarque = {37, 37},
                              .remetente = {37, 106},
                              .marca = {39, 37},
                              .consignatario = {39, 106},
                              .origem = {41, 49},
                              .embarcador = {41, 106},
                              .transporte = {43, 36},
                              .destino = {43, 106},
                              .horaLacre = {45, 49},
                              .lacre = {45, 106},
                              .vias = {47, 99},
                              .cidade = {49, 53},
                              .dia = {49, 92},
                              .mes = {49, 108},
                              .ano = {49, 142}},
                   .deslocamento = 4},
    .outro = {.primeiraLinha = 18,
              .linhasPorPagina = 14,
              .colDescricao = 8,
              .colPeso = 78,
              .colQuantidade = 100,
              .colNatureza = 119,
              .rodape = {.notas = {34, 30},
                         .serie = {34, 60},
                         .peso = {34, 78},
                         .quantidade = {34, 100},
                         .graus = {34, 120},
                         .pontoEmbarque = {36, 37},
                         .remetente = {36, 106},
                         .marca = {38, 37},
                         .consignatario = {38, 106},
                         .origem = {40, 49},
                         .embarcador = {40, 106},
                         .transporte = {42, 36},
                         .destino = {42, 106},
                         .horaLacre = {45, 49},
                         .lacre = {45, 106},
                         .vias = {47, 95},
                         .cidade = {49, 62},
                         .dia = {49, 101},
                         .mes = {49, 115},
                         .ano = {49, 150}},
              .deslocamento = 4},
    .larguraPeso = 15,
    .larguraQuantidade = 10,
    .larguraCidade = 30,
    .colObs = 8,
    .larguraObs = 120,
    .enchimento = U'x',
    .maxLinhasReserva = 8,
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
