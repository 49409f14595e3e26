#include "printing/certificates/kelvora.h"

#include "printing/certificates/zandel.h"

namespace {

using namespace certificados;

const LayoutEdicaoPequena kLayoutKelvora = {
    .marcadorProdutos = "/*PRG#8992*/",
    .comestivel = {.primeiraLinha = 12, .linhasPorPagina = 11, .deslocamento = 0},
    .outro = {.primeiraLinha = 12, .linhasPorPagina = 11, .deslocamento = 0},
    .colDescricao = 7,
    .colPeso = 75,
    .colQuantidade = 95,
    .colNatureza = 120,
    .larguraPeso = 15,
    .larguraQuantidade = 9,
    .colContinua = 125,
    .separadorObs = " ",
    .rotuloObs = "OBS: ",
    .colObs = 7,
    .larguraObs = 130,
    .enchimento = "*",
};

// Rows below the line where the footer starts (row 23); the footer first moves down a line,
// so it leaves the current line two rows lower and "CONTINUA..." falls on row 25.
const RodapeZandel kRodapeKelvora = {
    .avanco = 2,
    .notas = {1, 25},
    .serie = {1, 55},
    .peso = {1, 75},
    .quantidade = {1, 95},
    .graus = {1, 120},
    .pontoEmbarque = {3, 25},
    .remetente = {3, 87},
    .marca = {4, 23},
    .consignatario = {4, 89},
    .origem = {5, 32},
    .embarcador = {5, 88},
    .transporte = {6, 25},
    .destino = {6, 84},
    .horaLacre = {7, 32},
    .lacre = {7, 87},
    .vias = {8, 64},
    .dia = {11, 87},
    .mes = {11, 95},
    .ano = {11, 132},
    .larguraConsignatario = 34,
};

}  // namespace

void ImprimeCertificadoSanitarioKelvora(TF_CertificadoInspecao** form) {
  EdicaoZandel(form, kLayoutKelvora, kRodapeKelvora).Imprime();
}
