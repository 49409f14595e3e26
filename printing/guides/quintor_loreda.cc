/*
 * Supplies page positions and one footer adjustment to EdicaoQuintor, which carries out the run.
 * The edible and the other model share one page, so what sets the two copies apart here is
 * AjustaRodape. That hook receives the footer's items together with the place where the footer
 * falls, and changes columns while leaving the rows alone. Invoice plates come from the
 * PLACA_VEICULO field.
 */
#include "printing/guides/guides.h"

#include "printing/certificates/quintor_familia.h"

namespace {

using namespace certificados;

// Both models print the same positions; the edition moves two footer items (AjustaRodape).
constexpr RodapeQuintor kRodapeLoredaGuia = {.notas = {29, 30},
                                             .serie = {29, 60},
                                             .peso = {29, 85},
                                             .quantidade = {29, 106},
                                             .graus = {29, 132},
                                             .pontoEmbarque = {33, 37},
                                             .remetente = {33, 107},
                                             .marca = {35, 37},
                                             .consignatario = {35, 107},
                                             .origem = {37, 40},
                                             .embarcador = {37, 107},
                                             .transporte = {39, 34},
                                             .destino = {39, 107},
                                             .horaLacre = {41, 49},
                                             .lacre = {41, 107},
                                             .vias = {43, 85},
                                             .cidade = {47, 64},
                                             .dia = {47, 101},
                                             .mes = {47, 117},
                                             .ano = {47, 150}};

// Twelve rows from 17 end at row 28, directly above the footer's first row, 29; a change to either
// count or start has to respect that. The weight, 15 wide from column 85, ends at 99, and the
// quantity, 10 wide from 106, ends at 115, so neither reaches the next column.
constexpr ModeloQuintor kModeloLoredaGuia = {.primeiraLinha = 17,
                                             .linhasPorPagina = 12,
                                             .colDescricao = 8,
                                             .colPeso = 85,
                                             .colQuantidade = 106,
                                             .colNatureza = 130,
                                             .rodape = kRodapeLoredaGuia};

// The temperature at column 132 and the year at 150 need a page wider than RDprint1's 136
// columns for long texts; the host sets the width.
const LayoutQuintor kLayoutLoredaGuia = {
    .comestivel = kModeloLoredaGuia,
    .outro = kModeloLoredaGuia,
    .larguraPeso = 15,
    .larguraQuantidade = 10,
    .larguraCidade = 30,
    .colObs = 8,
    .larguraObs = 120,
    .enchimento = U'x',
    .maxLinhasReserva = 8,
    .campoPlacas = "PLACA_VEICULO",
    .marcadorLotes = "",
};

// Adds no state of its own; the flags it tests belong to the family's base class.
class GuiaQuintorLoreda : public EdicaoQuintor {
 public:
  explicit GuiaQuintorLoreda(TF_CertificadoInspecao** form) : EdicaoQuintor(form, kLayoutLoredaGuia) {}

 protected:
  void AjustaRodape(ItensRodape& it, LugarRodape lugar) override {
    // The other copy prints the transport at column 37 instead of 34, except at a break of the
    // closing phase, where the table's 34 stands.
    if (!comestivel_ && lugar != LugarRodape::QuebraFechamento) it.transporte.pos.coluna = 37;
    // The edible copy keeps the transport at 34; its year moves from 150 to 148 on the last footer
    // when ImprimeDados holds. The two tests on comestivel_ exclude each other, so one footer
    // never gets both shifts.
    if (comestivel_ && lugar == LugarRodape::Fim && ImprimeDados()) it.ano.pos.coluna = 148;
  }
};

}  // namespace

void ImprimeGuiaTransitoQuintorLoreda(TF_CertificadoInspecao** form) {
  GuiaQuintorLoreda(form).Imprime();
}
