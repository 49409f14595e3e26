/*
 * Gives the shared simple-footer routine the places of this guide's footer; nothing is computed
 * here.
 */
#include "printing/guides/brisota_footer.h"

#include "printing/guides/simple_footer.h"

namespace {

// Both seal-hour entries point at row 33, column 49, so they share one field on the paper. firma
// is not set and keeps its default.
const guias::LayoutRodapeSimples kLayout = {
    .notas = {27, 26}, .serie = {27, 53}, .peso = {27, 80}, .quantidade = {27, 101},
    .temperatura = {27, 116},
    .pontoEmbarque = {29, 40}, .remetente = {29, 104}, .marca = {30, 40}, .consignatario = {30, 104},
    .origem = {31, 40}, .embarcador = {31, 104}, .meioTransporte = {32, 39}, .destino = {32, 104},
    .horaLacreCarga = {33, 49}, .horaLacre = {33, 49}, .lacre = {33, 105}, .vias = {34, 89},
    .cidade = {40, 49}, .dia = {40, 99}, .mes = {40, 113}, .ano = {40, 143},
};

}  // namespace

void ImprimeRodapeGuiaBrisota(TF_CertificadoInspecao* form) { guias::ImprimeRodapeSimples(form, kLayout); }
