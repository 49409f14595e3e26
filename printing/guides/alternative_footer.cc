/*
 * Keeps the rows and columns of one footer as data and passes them, with the form, to the shared
 * simple-footer routine, which does the printing; a change of place is made in the table alone.
 */
#include "printing/guides/alternative_footer.h"

#include "printing/guides/simple_footer.h"

namespace {

// The two seal-hour entries have rows of their own here, 30 and 31.
const guias::LayoutRodapeSimples kLayout = {
    .notas = {22, 25}, .serie = {22, 49}, .peso = {22, 71}, .quantidade = {22, 92},
    .temperatura = {22, 107},
    .pontoEmbarque = {25, 31}, .remetente = {25, 95}, .marca = {26, 31}, .consignatario = {26, 95},
    .origem = {28, 31}, .embarcador = {28, 95}, .meioTransporte = {29, 30}, .destino = {29, 95},
    .horaLacreCarga = {30, 40}, .horaLacre = {31, 40}, .lacre = {31, 96}, .vias = {33, 71},
    .cidade = {36, 48}, .dia = {36, 92}, .mes = {36, 104}, .ano = {36, 134},
    .firma = "MARVEK",
};

}  // namespace

void ImprimeRodapeGuiaAlternativo(TF_CertificadoInspecao* form) { guias::ImprimeRodapeSimples(form, kLayout); }
