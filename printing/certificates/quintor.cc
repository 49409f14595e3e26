#include "printing/certificates/quintor.h"

#include "printing/certificates/quintor_familia.h"

namespace {

using namespace certificados;

// The year at column 150 lies beyond the 136 columns of RDprint1 unless the host widens it.
const LayoutQuintor kLayoutQuintor = {
    .comestivel =
        {.primeiraLinha = 16,
         .linhasPorPagina = 18,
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
                    .cidade = {50, 64},
                    .dia = {50, 101},
                    .mes = {50, 115},
                    .ano = {50, 150}}},
    .outro =
        {.primeiraLinha = 19,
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
                    .ano = {49, 150}}},
    .larguraPeso = 15,
    .larguraQuantidade = 10,
    .larguraCidade = 30,
    .colObs = 8,
    .larguraObs = 120,
    .enchimento = U'x',
    .maxLinhasReserva = 8,
    .campoPlacas = "PLACAS",
    .marcadorLotes = "/*PRG# 6111*/",
    .dataEmissaoDoRelatorio = true,
    .umCaractereNaoReserva = true,
};

}  // namespace

void ImprimeCertificadoSanitarioQuintor(TF_CertificadoInspecao** form) {
  EdicaoQuintor(form, kLayoutQuintor).Imprime();
}
