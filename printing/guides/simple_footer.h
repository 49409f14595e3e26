// The footer flow of the alternative and Brisota guide layouts, on RDprint1 of the host form,
// every column moved by ColunaBase: totals as the host left them, one brand place, the origin
// establishment or "<firm> - S.I.F <SIF>", the seal hour, seal and SIF, copies, and today's city
// and date with a two-digit year. Writes nothing on the form.
#pragma once

#include "printing/guides/footer_base.h"

namespace guias {

struct LayoutRodapeSimples {
  Pos notas, serie, peso, quantidade, temperatura;
  Pos pontoEmbarque, remetente, marca, consignatario;
  Pos origem, embarcador, meioTransporte, destino;
  Pos horaLacreCarga, horaLacre, lacre, vias;
  Pos cidade, dia, mes, ano;
  // A fixed firm word printed at the brand place and before " - S.I.F"; "" = the brand by the
  // transfer rule, and nothing before " - S.I.F".
  const char* firma = "";
};

void ImprimeRodapeSimples(TF_CertificadoInspecao* form, const LayoutRodapeSimples& layout);

}  // namespace guias
