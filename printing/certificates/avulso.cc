/*
 * Prints the rows of the form's item query on Tressal pages, then a row of asterisks, then the
 * observation text, and closes with the footer. The cursor linha_ runs through kLinhas body rows
 * starting at kPrimeira, and the methods share it with the running totals. When the body is full,
 * the footer is printed before the page is turned, because turning it clears the totals. Each
 * footer therefore sums the items of its own page.
 */
#include "printing/certificates/avulso.h"

#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/tressal_pagina.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

constexpr int kPrimeira = kTressalPrimeiraLinha;
constexpr int kLinhas = kTressalLinhasPorPagina;

// The Tressal footer with the establishment of origin beside the shipper.
const LayoutRodapeTressal kRodapeAvulso = [] {
  // Starts from a copy of the shared layout, so the other footer positions follow any change made
  // to kRodapeTressal.
  LayoutRodapeTressal l = kRodapeTressal;
  l.origem = {28, 36};
  return l;
}();

class Avulso {
 public:
  explicit Avulso(TF_CertificadoInspecaoAvulsa** form) : form_(form) {}

  void Imprime() {
    obs_ = Trim(Form().Memo1->Text());
    linha_ = kPrimeira;
    totalPeso_ = 0;
    totalVolume_ = 0;
    linhaUltimo_ = 0;

    TQuery& itens = *Form().Q_Certificado_Avulsa;
    itens.First();
    // These four texts are read once and repeated in every footer; ImprimeRodape reads the other
    // edits again for each page.
    consignatario_ = Form().Edit2->Text();
    destino_ = Form().Edit4->Text();
    remetente_ = Form().Edit13->Text();
    embarcador_ = Form().Edit15->Text();

    while (!Form().Q_Certificado_Avulsa->Eof()) {
      TQuery& q = *Form().Q_Certificado_Avulsa;
      // Tested before printing, so a page is turned only when there is another item to put on the
      // next one.
      if (linha_ - kPrimeira == kLinhas) {
        ImprimeRodape();
        NovaPagina();
      }
      ImprimeLinhaTressal(Impressora(), linha_, q.FieldByName("DESCRICAO")->AsString(),
                          q.FieldByName("PESO")->AsFloat(), q.FieldByName("VOLUME")->AsFloat(),
                          q.FieldByName("NATUREZA")->AsString());
      totalVolume_ += q.FieldByName("VOLUME")->AsFloat();
      totalPeso_ += q.FieldByName("PESO")->AsFloat();
      q.Next();
      // Taken before the increment, so it names the row of the item just printed;
      // TestaQuebraPagina puts the continuation mark beside it.
      linhaUltimo_ = linha_;
      ++linha_;
    }

    if (Form().Memo1->Lines().Count() >= 1 || linha_ - kPrimeira < kLinhas) {
      TestaQuebraPagina();
      // A page just begun gets no asterisks. This happens when there were no items, or when the
      // test above has just turned a full page.
      if (linha_ != kPrimeira) {
        Impressora().ImpF(linha_, kTressalColObs, std::string(73, '*'), kEstiloData, clNone);
        ++linha_;
      }
    }

    if (linha_ - kPrimeira < kLinhas) {
      AvancoDoLaco avanco(linha_, CharLength(obs_));
      // Goes on after the text has run out until the body is full, so the unused rows get filled
      // in.
      while (CharLength(obs_) > 1 || linha_ - kPrimeira < kLinhas) {
        // Must come before TestaQuebraPagina, which resets linha_ and so hides that the page was
        // full.
        if (linha_ - kPrimeira == kLinhas) avanco.NovaPagina(CharLength(obs_));
        TestaQuebraPagina();
        // A short last slice is filled up with X. Once the text is used up, or if it was empty
        // from the start, the whole row becomes X.
        if (CharLength(obs_) < kTressalLarguraObs) obs_ = PadRightChars(obs_, kTressalLarguraObs, U'X');
        const std::string fatia = Trim(CharCopy(obs_, 1, kTressalLarguraObs));
        Impressora().ImpF(linha_, kTressalColObs, SubstituiQuebrasDeLinhaAvulso(&Form(), fatia),
                          kEstiloPadrao, clNone);
        obs_ = CharDelete(obs_, 1, kTressalLarguraObs);
        ++linha_;
        avanco.Passo(linha_, CharLength(obs_));
      }
    }
    ImprimeRodape();
  }

 private:
  // Follows the host's variable at each call rather than keeping the form's address.
  TF_CertificadoInspecaoAvulsa& Form() const { return **form_; }
  TRDprint& Impressora() const { return *Form().RDprint1; }

  // Does nothing while the page has room, so it can be called before any row. The footer and the
  // mark belong to the finished page and have to precede NovaPagina.
  void TestaQuebraPagina() {
    if (linha_ - kPrimeira != kLinhas) return;
    ImprimeRodape();
    Impressora().ImpF(linhaUltimo_, kTressalColContinua, "CONTINUA...", kEstiloPadrao, clNone);
    NovaPagina();
  }

  void NovaPagina() {
    linha_ = kPrimeira;
    Impressora().NovaPagina();
    totalPeso_ = 0;
    totalVolume_ = 0;
  }

  void ImprimeRodape() {
    TF_CertificadoInspecaoAvulsa& f = Form();
    ValoresRodapeTressal v;
    v.notas = f.Edit8->Text();
    v.serie = f.Edit9->Text();
    v.peso = totalPeso_;
    // The quantity in the footer is the sum of VOLUME.
    v.quantidade = totalVolume_;
    v.graus = f.Edit10->Text() + " " + f.Edit11->Text();
    v.remetente = remetente_;
    v.consignatario = consignatario_;
    v.origem = f.Edit14->Text();
    v.embarcador = embarcador_;
    v.meioTransporte = f.Edit3->Text();
    v.destino = destino_;
    v.horaLacre = f.Edit5->Text();
    v.lacre = f.Edit6->Text() + " / " + f.Edit14->Text();
    v.vias = f.Edit7->Text();
    v.data = Date();
    ImprimeRodapeTressal(Impressora(), kRodapeAvulso, v);
  }

  TF_CertificadoInspecaoAvulsa** form_;
  // Consumed from the front as its slices are printed.
  std::string obs_;
  int linha_ = kPrimeira;
  int linhaUltimo_ = 0;
  double totalPeso_ = 0;
  double totalVolume_ = 0;
  std::string consignatario_, destino_, remetente_, embarcador_;
};

}  // namespace

void ImprimeCertificadoSanitarioAvulso(TF_CertificadoInspecaoAvulsa** form) {
  Avulso(form).Imprime();
}
