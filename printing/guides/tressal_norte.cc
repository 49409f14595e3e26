/*
 * Prints a guide by supplying the header, body row, memo text and footer to EdicaoMemoJustificado,
 * which runs the pages. Body rows add to the weight and quantity totals that the footer later
 * prints. The memo on the host form is itself rewritten before use, and one footer position
 * depends on where in the run the footer is called.
 */
#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/print_rules.h"
#include "printing/certificates/tressal_pagina.h"
#include "printing/guides/guides.h"
#include "printing/guides/memo_justificado.h"
#include "printing/host_forms.h"

namespace {

using namespace guias;
using certificados::LayoutRodapeTressal;

// The memo lines start with a blank at column 9; the label stands in the margin just before
// them rather than on top of them.
constexpr LayoutMemoJustificado kLayoutTressalNorte = {.primeiraLinha = 11,
                                                       .linhasPorPagina = 12,
                                                       .colFechamento = 9,
                                                       .larguraFechamento = 74,
                                                       .colRotulo = 5,
                                                       .estiloRotulo = kEstiloData,
                                                       .colObs = 9,
                                                       .estiloObs = kEstiloData};

// The twelve body rows from 11 end at 22, so the footer can begin at 24 with a row between. Weight
// stands at column 76 here and in kCorpo, which puts the total under the figures it adds up.
constexpr LayoutRodapeTressal kRodapeGuiaTressalNorte = {
    .notas = {24, 22},
    .serie = {24, 52},
    .peso = {24, 76},
    .quantidade = {24, 96},
    .graus = {24, 116},
    .remetente = {26, 86},
    .consignatario = {27, 86},
    .origem = {28, 30},
    .embarcador = {28, 86},
    .meioTransporte = {29, 28},
    .destino = {29, 86},
    .horaLacre = {30, 30},
    .lacre = {30, 86},
    .vias = {31, 61},
    .dia = {34, 78},
    .mes = {34, 88},
    .ano = {34, 128},
};

// Columns only; the row comes from linha_ at the time of printing.
struct CorpoTressalNorte {
  int descricao, peso, quantidade, natureza;
};
constexpr CorpoTressalNorte kCorpo = {9, 76, 97, 110};

class GuiaTressalNorte : public EdicaoMemoJustificado {
 public:
  explicit GuiaTressalNorte(TF_CertificadoInspecao** form)
      : EdicaoMemoJustificado(form, kLayoutTressalNorte) {}

 protected:
  // Takes the report's consignee alone; no edit field of the form can replace it in this edition.
  void LeCabecalho() override { consignatario_ = Campo("CONSIGNATARIO"); }

  // Prints on the current linha_ without moving it, so advancing the row is left to the caller.
  // Each call adds its record to the totals and must therefore run once per record.
  void ImprimeCorpo() override {
    TQuery& r = Relatorio();
    const double peso = r.FieldByName("PESO")->AsFloat();
    const double quantidade = r.FieldByName("QUANTIDADE")->AsFloat();
    Poe(kCorpo.descricao, Campo("DESCRICAO"));
    Poe(kCorpo.peso, certificados::FormataPeso(peso, 15));
    Poe(kCorpo.quantidade, certificados::FormataQuantidade(quantidade, 9));
    Poe(kCorpo.natureza, Campo("NATUREZA_VOLUME"));
    totalQuantidade_ += quantidade;
    totalPeso_ += peso;
  }

  // The memo gets a filler of blank-and-"X" pairs and keeps its first 8 lines; the host sees
  // that text after the call.
  void PreparaMemo() override {
    TMemo& memo = *Form().Memo1;
    // The memo is trimmed first, so the filler follows the last visible character directly.
    memo.SetText(Trim(memo.Text()) + ReplicaTexto(" X", 584));
    // Counts down because each deletion shifts the later lines up. With 11 lines it removes
    // indexes 10, 9 and 8 and leaves 0 to 7; with 8 or fewer it does nothing.
    for (int i = memo.Lines().Count() - 1; i >= 8; --i) memo.Lines().Delete(i);
  }

  void ImprimeRodape(LugarRodapeMemo lugar) override {
    TF_CertificadoInspecao& f = Form();
    // A copy of the constant, because the origin's position is changed for this one call.
    LayoutRodapeTressal layout = kRodapeGuiaTressalNorte;
    certificados::ValoresRodapeTressal v;
    v.notas = Campo("NOTAS");
    v.serie = f.edSerie->Text();
    v.graus = f.edGrau1->Text() + " " + f.edGrau2->Text();
    v.peso = totalPeso_;
    v.quantidade = totalQuantidade_;
    v.remetente = Campo("REMETENTE");
    v.consignatario = consignatario_;
    v.origem = Campo("ESTABELECIMENTO_ORIGEM");
    if (v.origem.empty()) layout.origem = {0, 0};  // not printed
    // A footer at a break between records has its origin at column 24 instead of 30. Only the
    // column changes, so the row set above stays.
    if (lugar == LugarRodapeMemo::QuebraRegistros) layout.origem.coluna = 24;
    v.embarcador = Campo("EMBARCADOR");
    v.meioTransporte = Campo("MEIO_TRANSPORTE");
    v.destino = Campo("DESTINO");
    v.horaLacre = TimeToStr(f.AdrockDateTimeEdit3->Time());
    v.lacre = Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF");
    v.vias = certificados::FormataVias(f.edVias->Value());
    // The date is always today's; a date typed on the form is not read here.
    v.data = Date();
    certificados::ImprimeRodapeTressal(Impressora(), layout, v);
  }

 private:
  void Poe(int coluna, const std::string& texto) {
    Impressora().ImpF(linha_, coluna, texto, kEstiloPadrao, clNone);
  }

  std::string consignatario_;
};

}  // namespace

void ImprimeGuiaTransitoTressalNorte(TF_CertificadoInspecao** form) { GuiaTressalNorte(form).Imprime(); }
