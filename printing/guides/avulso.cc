/*
 * Prints a stand-alone transit guide from typed edit boxes and an item query. Imprime lists the
 * items while adding up weight and volume, closes the list, works through the memo in the
 * observation area and ends with the footer. All three stages share linha_ and may call
 * QuebraPagina, which prints the footer before it clears the totals. The city is the one footer
 * value read from a query, Q_Empresa.
 */
#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/print_rules.h"
#include "printing/guides/guia_norvika_pagina.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace guias;

constexpr int F = kPaginaNorvikaPrimeiraLinha;
constexpr int N = kPaginaNorvikaLinhas;
constexpr int kLinhasObs = 14;  // the observation area ends a row above the body's last

class GuiaAvulso {
 public:
  explicit GuiaAvulso(TF_CertificadoInspecaoAvulsa** form) : form_(form) {}

  void Imprime() {
    TF_CertificadoInspecaoAvulsa& f = Form();
    TQuery& itens = *f.Q_Certificado_Avulsa;
    itens.First();
    consignatario_ = f.Edit2->Text();
    destino_ = f.Edit4->Text();
    remetente_ = f.Edit13->Text();
    embarcador_ = f.Edit15->Text();

    while (!itens.Eof()) {
      // The test comes before printing, so a last item that exactly fills the body does not start
      // another page.
      if (linha_ - F == N) QuebraPagina();
      const double peso = itens.FieldByName("PESO")->AsFloat();
      const double volume = itens.FieldByName("VOLUME")->AsFloat();
      ImprimeLinhaPaginaNorvika(Impressora(), linha_, itens.FieldByName("DESCRICAO")->AsString(), peso,
                                volume, itens.FieldByName("NATUREZA")->AsString());
      totalVolume_ += volume;
      totalPeso_ += peso;
      itens.Next();
      ++linha_;
    }

    // A body filled to its last row gets no closing row when the memo has no lines. With memo
    // lines the page breaks first, and the row is then F, where no closing row is printed either.
    if (Form().Memo1->Lines().Count() >= 1 || linha_ - F < N) {
      // This footer carries the city like the other three.
      if (linha_ - F == N) QuebraPagina();
      if (linha_ != F) {
        ImprimeFechamentoPaginaNorvika(Impressora(), linha_);
        ++linha_;
      }
    }

    std::string obs = Trim(Form().Memo1->Text());
    // The label is added only to real text, so an empty memo does not print "OBS:" alone. It also
    // counts in the length handed to avanco.
    if (!obs.empty()) obs = "OBS:" + obs;
    if (linha_ - F < kLinhasObs) {
      certificados::AvancoDoLaco avanco(linha_, CharLength(obs));
      // Runs until the text is used up and the area is filled, so short text is followed by empty
      // rows. With 3 rows taken and one slice of text it makes 11 passes, ten of them with nothing
      // left to print. TiraFatiaX has to shorten obs, as nothing else in the loop does.
      while (!obs.empty() || linha_ - F < kLinhasObs) {
        // Equality suffices: the loop is entered below kLinhasObs and the row grows by one a pass.
        if (linha_ - F == kLinhasObs) {
          avanco.NovaPagina(CharLength(obs));
          QuebraPagina();
        }
        Impressora().ImpF(linha_, kPaginaNorvikaColObs,
                          SubstituiQuebrasDeLinhaAvulso(&Form(), TiraFatiaX(obs)), kEstiloPadrao, clNone);
        ++linha_;
        avanco.Passo(linha_, CharLength(obs));
      }
    }
    ImprimeRodape();
  }

 private:
  TF_CertificadoInspecaoAvulsa& Form() const { return **form_; }
  TRDprint& Impressora() const { return *Form().RDprint1; }

  void QuebraPagina() {
    // Must come first, since the footer prints the totals that are cleared below.
    ImprimeRodape();
    linha_ = F;
    Impressora().NovaPagina();
    totalPeso_ = 0;
    totalVolume_ = 0;
  }

  // Typed values, printed as typed; the four read at the start stay for the whole guide.
  void ImprimeRodape() {
    TF_CertificadoInspecaoAvulsa& f = Form();
    ValoresRodapeNorvika v;
    v.notas = f.Edit8->Text();
    v.serie = f.Edit9->Text();
    v.graus = f.Edit10->Text() + " " + f.Edit11->Text();
    v.peso = totalPeso_;
    v.quantidade = totalVolume_;
    v.pontoEmbarque = f.Edit12->Text();
    v.remetente = remetente_;
    v.consignatario = consignatario_;
    v.origem = f.Edit14->Text();
    v.embarcador = embarcador_;
    v.meioTransporte = f.Edit3->Text();
    v.destino = destino_;
    v.horaLacre = f.Edit5->Text();
    v.lacre = f.Edit6->Text() + " / " + f.Edit14->Text();
    v.vias = f.Edit7->Text();
    v.cidade = f.Q_Empresa->FieldByName("DESCRICAO_CIDADE")->AsString();
    v.data = Date();
    ImprimeRodapePaginaNorvika(Impressora(), v);
  }

  TF_CertificadoInspecaoAvulsa** form_;
  int linha_ = F;
  double totalPeso_ = 0, totalVolume_ = 0;
  std::string consignatario_, destino_, remetente_, embarcador_;
};

}  // namespace

void ImprimeGuiaTransitoAvulso(TF_CertificadoInspecaoAvulsa** form) { GuiaAvulso(form).Imprime(); }
