#include "printing/certificates/quintor_brisota.h"

#include "printing/certificates/quintor_familia.h"

namespace {

using namespace certificados;

// The two models are the same page.
constexpr ModeloQuintor kModeloBrisota = {
    .primeiraLinha = 16,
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
               .ano = {50, 150}}};

const LayoutQuintor kLayoutBrisota = {
    .comestivel = kModeloBrisota,
    .outro = kModeloBrisota,
    .larguraPeso = 15,
    .larguraQuantidade = 10,
    .larguraCidade = 30,
    .colObs = 8,
    .larguraObs = 120,
    .enchimento = U'x',
    .maxLinhasReserva = 8,
    .campoPlacas = "PLACAS",
    .marcadorLotes = "/*PRG# 8274*/",
    .marcadorLotesUpdate = "/*PRG# 8274*/",
};

}  // namespace

void ImprimeCertificadoSanitarioQuintorBrisota(TF_CertificadoInspecao** form) {
  EdicaoQuintor(form, kLayoutBrisota).Imprime();
}
