/*
 * Holds the positions of one Quintor certificate as constant data and starts the shared
 * EdicaoQuintor run with them. The footer builder feeds the page model builder, and the layout
 * keeps two models built this way, one for edible products and one for the others.
 */
#include "printing/certificates/quintor_loreda.h"

#include "printing/certificates/quintor_familia.h"

namespace {

using namespace certificados;

// Both models differ only in the city column. The year at column 150 lies beyond the 136
// columns of RDprint1 unless the host widens it.
constexpr RodapeQuintor RodapeLoreda(int colCidade) {
  return {.notas = {29, 30},
          .serie = {29, 60},
          .peso = {29, 85},
          .quantidade = {29, 106},
          .graus = {29, 132},
          .pontoEmbarque = {33, 37},
          .remetente = {33, 106},
          .marca = {35, 37},
          .consignatario = {35, 106},
          .origem = {37, 40},
          .embarcador = {37, 106},
          .transporte = {39, 34},
          .destino = {39, 106},
          .horaLacre = {41, 49},
          .lacre = {41, 106},
          .vias = {43, 85},
          .cidade = {47, colCidade},
          .dia = {47, 101},
          .mes = {47, 117},
          .ano = {47, 150}};
}

constexpr ModeloQuintor ModeloLoreda(int colCidade) {
  return {.primeiraLinha = 17,
          .linhasPorPagina = 12,
          .colPeso = 85,
          .colQuantidade = 106,
          .colNatureza = 130,
          .rodape = RodapeLoreda(colCidade)};
}

const LayoutQuintor kLayoutLoreda = {
    .comestivel = ModeloLoreda(64),
    .outro = ModeloLoreda(62),
    .campoPlacas = "PLACA_VEICULO",
    .marcadorLotes = "/*PRG# 6111*/",
};

}  // namespace

void ImprimeCertificadoSanitarioQuintorLoreda(TF_CertificadoInspecao** form) {
  EdicaoQuintor(form, kLayoutLoreda).Imprime();
}
