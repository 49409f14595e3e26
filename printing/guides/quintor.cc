#include "printing/guides/guides.h"

#include "printing/certificates/quintor_familia.h"

namespace {

using namespace certificados;

// `r` is the footer's first row in the page model; the edible model has one row more between
// the invoices' line and the origin's.
constexpr RodapeQuintor RodapeQuintorGuia(bool comestivel) {
  const int r = comestivel ? 36 : 35;
  return {.notas = {r, 30},
          .serie = {r, 60},
          .peso = {r, 80},
          .quantidade = {r, 103},
          .graus = {r, 122},
          .pontoEmbarque = {r + 2, 37},
          .remetente = {r + 2, 107},
          .marca = {r + 4, 37},
          .consignatario = {r + 4, 107},
          .origem = {42, 49},
          .embarcador = {42, 107},
          .transporte = {44, comestivel ? 37 : 36},
          .destino = {44, 107},
          .horaLacre = {r + 11, 49},
          .lacre = {r + 11, 107},
          .vias = {r + 13, 104},
          .cidade = {r + 15, 64},
          .dia = {r + 15, 101},
          .mes = {r + 15, 115},
          .ano = {r + 15, 150}};
}

constexpr ModeloQuintor ModeloQuintorGuia(bool comestivel) {
  return {.primeiraLinha = 17,
          .linhasPorPagina = comestivel ? 18 : 17,
          .colDescricao = 8,
          .colPeso = 80,
          .colQuantidade = 103,
          .colNatureza = 122,
          .rodape = RodapeQuintorGuia(comestivel)};
}

// The year at column 150 lies beyond the 136 columns of RDprint1 unless the host widens it.
const LayoutQuintor kLayoutQuintorGuia = {
    .comestivel = ModeloQuintorGuia(true),
    .outro = ModeloQuintorGuia(false),
    .larguraPeso = 15,
    .larguraQuantidade = 10,
    .larguraCidade = 30,
    .colObs = 8,
    .larguraObs = 120,
    .enchimento = U'x',
    .maxLinhasReserva = 8,
    .campoPlacas = "PLACAS",
    .marcadorLotes = "",
};

class GuiaQuintor : public EdicaoQuintor {
 public:
  explicit GuiaQuintor(TF_CertificadoInspecao** form) : EdicaoQuintor(form, kLayoutQuintorGuia) {}

 protected:
  void AjustaRodape(ItensRodape& it, LugarRodape lugar) override {
    if (comestivel_ && lugar == LugarRodape::Fim && ImprimeDados()) it.ano.pos.coluna = 148;
  }
};

}  // namespace

void ImprimeGuiaTransitoQuintor(TF_CertificadoInspecao** form) { GuiaQuintor(form).Imprime(); }
