/*
 * Puts one page of a guide on the printer from values the caller has already worked out. The
 * caller owns the flow: it picks the row for each body line, sums the totals, cuts the observation
 * slice by slice and asks for the footer. No state is kept between calls, so page breaks and row
 * limits are the caller's to observe. Positions and widths live in two constant tables, which the
 * body and footer routines share where totals must line up.
 */
#include "printing/guides/guia_norvika_pagina.h"

#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/print_rules.h"

namespace guias {

namespace {

using certificados::Posicao;

struct LayoutRodape {
  Posicao notas, serie, graus, peso, quantidade;
  Posicao pontoEmbarque, remetente, carimbo, consignatario, origem, embarcador;
  Posicao meioTransporte, destino, horaLacre, lacre, vias;
  Posicao cidade, dia, mes, ano;
};

// The body's 15 rows from row 12 end at row 26, so the footer starts right below at 27. Weight and
// quantity repeat the columns of kCorpo, 76 and 96; move them together.
constexpr LayoutRodape kRodape = {
    .notas = {27, 18},
    .serie = {27, 58},
    .graus = {27, 122},
    .peso = {27, 76},
    .quantidade = {27, 96},
    .pontoEmbarque = {29, 28},
    .remetente = {29, 84},
    .carimbo = {31, 28},
    .consignatario = {31, 84},
    .origem = {32, 35},
    .embarcador = {32, 86},
    .meioTransporte = {34, 33},
    .destino = {34, 84},
    .horaLacre = {35, 35},
    .lacre = {35, 84},
    .vias = {37, 74},
    .cidade = {39, 72},
    .dia = {39, 98},
    .mes = {39, 110},
    .ano = {39, 128},
};

struct LayoutCorpo {
  int descricao, peso, quantidade, natureza;
  int larguraPeso, larguraQuantidade;
};

// In member order: four columns, then two widths. The weight covers columns 76 to 90 and the
// quantity 96 to 104.
constexpr LayoutCorpo kCorpo = {5, 76, 96, 115, 15, 9};

void Imprime(TRDprint& impressora, Posicao p, const std::string& texto,
             int estilo = kEstiloPadrao) {
  impressora.ImpF(p.linha, p.coluna, texto, estilo, clNone);
}

}  // namespace

void ImprimeLinhaPaginaNorvika(TRDprint& impressora, int linha, const std::string& descricao,
                               double peso, double quantidade, const std::string& natureza) {
  Imprime(impressora, {linha, kCorpo.descricao}, descricao);
  Imprime(impressora, {linha, kCorpo.peso}, certificados::FormataPeso(peso, kCorpo.larguraPeso));
  Imprime(impressora, {linha, kCorpo.quantidade},
          certificados::FormataQuantidade(quantidade, kCorpo.larguraQuantidade));
  Imprime(impressora, {linha, kCorpo.natureza}, natureza);
}

void ImprimeFechamentoPaginaNorvika(TRDprint& impressora, int linha) {
  Imprime(impressora, {linha, kPaginaNorvikaColObs}, ReplicaCaractere(U'*', 74), kEstiloData);
}

// Consumes the text from the front. With 130 characters, the first call returns the first 126 and
// leaves 4; the next pads those 4 with 122 "X" and leaves the text empty. An empty text is padded
// too and gives a full row of "X", so a caller must test for the end before calling.
std::string TiraFatiaX(std::string& texto) {
  const int64_t n = CharLength(texto);
  if (n < kPaginaNorvikaLarguraObs) {
    texto += ReplicaTexto("X", static_cast<int>(kPaginaNorvikaLarguraObs - n));
  }
  // Just the returned copy is trimmed; the delete below still removes 126 characters, so the next
  // slice starts at the right place.
  std::string fatia = Trim(CharCopy(texto, 1, kPaginaNorvikaLarguraObs));
  texto = CharDelete(texto, 1, kPaginaNorvikaLarguraObs);
  return fatia;
}

void ImprimeRodapePaginaNorvika(TRDprint& impressora, const ValoresRodapeNorvika& v) {
  const LayoutRodape& l = kRodape;
  Imprime(impressora, l.notas, v.notas);
  Imprime(impressora, l.serie, v.serie);
  Imprime(impressora, l.graus, v.graus);
  Imprime(impressora, l.peso, certificados::FormataPeso(v.peso, kCorpo.larguraPeso));
  Imprime(impressora, l.quantidade,
          certificados::FormataQuantidade(v.quantidade, kCorpo.larguraQuantidade));
  Imprime(impressora, l.pontoEmbarque, v.pontoEmbarque);
  Imprime(impressora, l.remetente, v.remetente);
  Imprime(impressora, l.carimbo, "CARIMBO OFICIAL");
  Imprime(impressora, l.consignatario, v.consignatario);
  Imprime(impressora, l.origem, v.origem);
  Imprime(impressora, l.embarcador, v.embarcador);
  Imprime(impressora, l.meioTransporte, v.meioTransporte);
  Imprime(impressora, l.destino, v.destino);
  Imprime(impressora, l.horaLacre, v.horaLacre);
  Imprime(impressora, l.lacre, v.lacre);
  // Absence is what skips the item: a value that is present but empty still goes to the printer.
  if (v.vias) Imprime(impressora, l.vias, *v.vias);
  if (v.cidade) Imprime(impressora, l.cidade, *v.cidade);
  Imprime(impressora, l.dia, certificados::DiaData(v.data), kEstiloData);
  Imprime(impressora, l.mes, certificados::MesData(v.data), kEstiloData);
  Imprime(impressora, l.ano, certificados::AnoData4(v.data), kEstiloData);
}

}  // namespace guias
