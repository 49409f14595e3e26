/*
 * Runs the report query down a fixed body of twelve rows, with the footer placed from a layout
 * table. The free functions place values and keep no state; EdicaoTressal holds the current row
 * and the page's two totals. Header values and the footer's contents are left to the derived
 * edition through virtual calls. The row is tested for a page break before it is written, so a
 * full page gets its footer while the totals still cover just the rows above it.
 */
#include "printing/certificates/tressal_pagina.h"

#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/host_forms.h"

namespace certificados {

namespace {

void Imprime(TRDprint& impressora, Posicao p, const std::string& texto, int estilo = kEstiloPadrao) {
  if (p.linha == 0) return;
  impressora.ImpF(p.linha, p.coluna, texto, estilo, clNone);
}

}  // namespace

// origem stays at row 0, so this layout drops that value even when an edition fills it.
const LayoutRodapeTressal kRodapeTressal = {
    .notas = {24, 22},
    .serie = {24, 52},
    .peso = {24, 76},
    .quantidade = {24, 97},
    .graus = {24, 116},
    .remetente = {26, 86},
    .consignatario = {27, 86},
    .origem = {0, 0},
    .embarcador = {28, 86},
    .meioTransporte = {29, 29},
    .destino = {29, 86},
    .horaLacre = {30, 30},
    .lacre = {30, 86},
    .vias = {31, 61},
    .dia = {34, 76},
    .mes = {34, 86},
    .ano = {34, 126},
};

void ImprimeLinhaTressal(TRDprint& impressora, int linha, const std::string& descricao,
                         double peso, double quantidade, const std::string& natureza) {
  Imprime(impressora, {linha, 9}, descricao);
  Imprime(impressora, {linha, 76}, FormataPeso(peso, 15));
  Imprime(impressora, {linha, 97}, FormataQuantidade(quantidade, 10));
  Imprime(impressora, {linha, 110}, natureza);
}

void ImprimeRodapeTressal(TRDprint& impressora, const LayoutRodapeTressal& l,
                          const ValoresRodapeTressal& v) {
  Imprime(impressora, l.notas, v.notas);
  Imprime(impressora, l.serie, v.serie);
  Imprime(impressora, l.peso, FormataPeso(v.peso, 15));
  Imprime(impressora, l.quantidade, FormataQuantidade(v.quantidade, 10));
  Imprime(impressora, l.graus, v.graus);
  Imprime(impressora, l.remetente, v.remetente);
  Imprime(impressora, l.consignatario, v.consignatario);
  Imprime(impressora, l.origem, v.origem);
  Imprime(impressora, l.embarcador, v.embarcador);
  Imprime(impressora, l.meioTransporte, v.meioTransporte);
  Imprime(impressora, l.destino, v.destino);
  Imprime(impressora, l.horaLacre, v.horaLacre);
  Imprime(impressora, l.lacre, v.lacre);
  Imprime(impressora, l.vias, v.vias);
  Imprime(impressora, l.dia, DiaData(v.data), kEstiloData);
  Imprime(impressora, l.mes, MesData(v.data), kEstiloData);
  Imprime(impressora, l.ano, AnoData2(v.data), kEstiloData);
}

TQuery& EdicaoTressal::Relatorio() const { return *Form().Q_Relatorio; }

TRDprint& EdicaoTressal::Impressora() const { return *Form().RDprint2; }

std::string EdicaoTressal::Campo(const char* nome) const {
  return Relatorio().FieldByName(nome)->AsString();
}

void EdicaoTressal::Imprime() {
  linha_ = kTressalPrimeiraLinha;
  totalPeso_ = 0;
  totalQuantidade_ = 0;
  linhaUltimo_ = 0;

  Relatorio().First();
  LeCabecalho();
  while (!Relatorio().Eof()) {
    // An edition may call NovaPagina here; the row is then 11 again and the test that follows does
    // not break a second time. Testing before printing also means that a twelfth and last record
    // does not open an empty page by itself.
    AntesDoRegistro();
    TestaQuebraPagina();
    TQuery& r = Relatorio();
    ImprimeLinhaTressal(Impressora(), linha_, Campo("DESCRICAO"), r.FieldByName("PESO")->AsFloat(),
                        r.FieldByName("QUANTIDADE")->AsFloat(), Campo("NATUREZA_VOLUME"));
    // Added after the break test, so a record that opens a page counts in that page's totals and
    // not in the footer just printed.
    totalQuantidade_ += r.FieldByName("QUANTIDADE")->AsFloat();
    totalPeso_ += r.FieldByName("PESO")->AsFloat();
    r.Next();
    linhaUltimo_ = linha_;
    ++linha_;
    AvaliaConsignatarioDestinoDiversos(&Form());
  }

  // Five records leave the row at 16, and the stars go there. Twelve records leave it at 23:
  // without memo lines nothing more is printed here, and with them the page breaks and the row
  // returns to 11, where the inner test keeps the stars off the top of a page.
  if (Form().Memo1->Lines().Count() >= 1 || linha_ - kTressalPrimeiraLinha < kTressalLinhasPorPagina) {
    TestaQuebraPagina();
    if (linha_ != kTressalPrimeiraLinha) {
      Impressora().ImpF(linha_, kTressalColObs, std::string(73, '*'), kEstiloData, clNone);
      ++linha_;
    }
  }

  // Three slices at most, with the thresholds the form has always used (253 for the third).
  const std::string texto = Form().Memo1->Text();
  const int64_t comprimento = CharLength(Trim(texto));
  // minimo is compared with the trimmed length, while the slices are cut from the untrimmed text.
  // A length of 200 exceeds 1 and 126 but not 253, so two rows are printed, starting at characters
  // 1 and 127.
  const struct {
    int inicio;
    int64_t minimo;
  } fatias[] = {{1, 1}, {127, 126}, {253, 253}};
  for (const auto& f : fatias) {
    if (comprimento <= f.minimo) continue;
    TestaQuebraPagina();
    const std::string fatia = Trim(CharCopy(texto, f.inicio, kTressalLarguraObs));
    Impressora().ImpF(linha_, kTressalColObs, SubstituiQuebrasDeLinha(&Form(), fatia),
                      kEstiloPadrao, clNone);
    ++linha_;
  }
  ImprimeRodape(Campo("NOTAS"));
}

void EdicaoTressal::TestaQuebraPagina() {
  // Equality is enough because the row moves by one between tests: 23 - 11 gives 12 on the first
  // row past the body.
  if (linha_ - kTressalPrimeiraLinha != kTressalLinhasPorPagina) return;
  ImprimeRodape(Campo("NOTAS"));
  Impressora().ImpF(linhaUltimo_, kTressalColContinua, "CONTINUA...", kEstiloPadrao, clNone);
  NovaPagina();
}

// Prints no footer, so whoever ends a page must print it first; the totals are gone once this
// returns.
void EdicaoTressal::NovaPagina() {
  linha_ = kTressalPrimeiraLinha;
  Impressora().NovaPagina();
  totalPeso_ = 0;
  totalQuantidade_ = 0;
}

}  // namespace certificados
