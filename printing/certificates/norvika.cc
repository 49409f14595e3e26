/*
 * Replaces the report's statement with one that also counts the rows of each invoice, then prints
 * the certificate on RDprint2, starting a new page whenever NOTAS changes. Products run down the
 * page until it is full or, when there is an observation, until just the rows it needs are left;
 * the observation then fills the page to its end. The line, the totals and the item count are
 * shared by the record loop, the observation and the page breaks, and a new page clears the
 * totals, so its predecessor's footer has to come first.
 */
#include "printing/certificates/norvika.h"

#include <algorithm>
#include <stdexcept>

#include "framework/sql_routines_db.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/tressal.h"
#include "printing/certificates/tressal_norte.h"
#include "printing/certificates/tressal_pagina.h"
#include "printing/host_forms.h"

namespace certificados {

namespace {

// Matches a whole line, blanks included, and inserts after the first match only. A missing anchor
// throws, so a change in the base statement stops the print instead of silently leaving a column
// out.
void InsereApos(std::vector<std::string>& linhas, const std::string& apos, const std::string& nova) {
  auto it = std::find(linhas.begin(), linhas.end(), apos);
  if (it == linhas.end()) throw std::logic_error("statement line not found: " + apos);
  linhas.insert(it + 1, nova);
}

}  // namespace

std::vector<std::string> LinhasRelatorioNorvika() {
  std::vector<std::string> l = LinhasRelatorioTressalNorte();
  InsereApos(l,
             "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, "
             "'DIVERSOS') ENDERECO_DESTINO",
             "      , COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA");
  // This anchor and the next differ only in their leading blanks, 12 against 15, so each call
  // finds its own line.
  InsereApos(l, "            , PED.SEQUENCIAL_PEDIDO", "            , PED.OBSERVACAO_CERTIFICADO ");
  InsereApos(l, "               , PED.SEQUENCIAL_PEDIDO", "            , PED.OBSERVACAO_CERTIFICADO ");
  // Unlike the inserts, this changes each line that matches and does nothing when none does.
  std::replace(l.begin(), l.end(), std::string("               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO"),
               std::string("               , EMPRESA.ENDERECO||' ' ||EMPRESA.NUMERO"));
  return l;
}

}  // namespace certificados

namespace {

using namespace certificados;

constexpr int kPrimeira = kTressalPrimeiraLinha;
constexpr int kLinhas = kTressalLinhasPorPagina;

class Norvika {
 public:
  explicit Norvika(TF_CertificadoInspecao** form) : form_(form) {}

  void Imprime() {
    // The lines an observation takes, from the first row, for the whole print.
    linhasObs_ = Trim(TextoObservacao()).empty()
                     ? 0
                     : static_cast<int>((CharLength(Observacao()) + kTressalLarguraObs - 1) /
                                        kTressalLarguraObs);
    linha_ = kPrimeira;
    totalPeso_ = 0;
    totalQuantidade_ = 0;
    produtosNota_ = 0;
    Relatorio().First();
    LeCabecalho();

    while (!Relatorio().Eof()) {
      TQuery& r = Relatorio();
      const double nota = r.FieldByName("NOTAS")->AsFloat();
      if (nota != notaAtual_) {
        // The report already stands on the new invoice, so the closing footer takes the old number
        // from notaAtual_.
        ImprimeRodape(FloatToStr(notaAtual_));
        produtosNota_ = 0;
        NovaPagina();
        notaAtual_ = nota;
      }
      if (linha_ - kPrimeira == kLinhas) QuebraPagina(linhaContinua_);
      ImprimeLinhaTressal(Impressora(), linha_, Campo("DESCRICAO"), r.FieldByName("PESO")->AsFloat(),
                          r.FieldByName("QUANTIDADE")->AsFloat(), Campo("NATUREZA_VOLUME"));
      ++produtosNota_;
      totalQuantidade_ += r.FieldByName("QUANTIDADE")->AsFloat();
      totalPeso_ += r.FieldByName("PESO")->AsFloat();
      ++linha_;
      // The observation is due when the free rows have shrunk to just what it needs, or when the
      // invoice's last item is out: with QTDE_ITEM_NOTA 5, after the fifth. The second case relies
      // on an invoice's rows coming one after another, because produtosNota_ restarts at each
      // change of NOTAS.
      if (linhasObs_ > 0 && (linha_ - kPrimeira == kLinhas - linhasObs_ ||
                             r.FieldByName("QTDE_ITEM_NOTA")->AsInteger() == produtosNota_)) {
        // Built from the record just printed, so each invoice gets its own order's observation
        // (built after the previous print, every invoice but the first showed the one before).
        obs_ = Observacao();
        ImprimeObservacao();
      }
      r.Next();
      linhaContinua_ = linha_;
      AvaliaConsignatarioDestinoDiversos(&Form());
    }

    if (Trim(TextoObservacao()).empty() && linha_ - kPrimeira < kLinhas && linha_ != kPrimeira) {
      Impressora().ImpF(linha_, kTressalColObs, std::string(kTressalLarguraObs, '*'), kEstiloPadrao,
                        clNone);
      ++linha_;
    }
    ImprimeRodape(Campo("NOTAS"));
  }

 private:
  TF_CertificadoInspecao& Form() const { return **form_; }
  TQuery& Relatorio() const { return *Form().Q_Relatorio; }
  TRDprint& Impressora() const { return *Form().RDprint2; }
  std::string Campo(const char* nome) const { return Relatorio().FieldByName(nome)->AsString(); }

  // What follows "Obs:": Memo1 trimmed, one blank, the current row's order observation.
  std::string TextoObservacao() const {
    return Trim(Form().Memo1->Text()) + " " + Campo("OBSERVACAO_CERTIFICADO");
  }
  std::string Observacao() const {
    return std::string(kTressalLarguraObs, '*') + "Obs:" + TextoObservacao();
  }

  void LeCabecalho() {
    TF_CertificadoInspecao& f = Form();
    consignatario_ = EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
    // For this sender the typed sender and shipper are ignored; the consignee edit still applies.
    if (Campo("REMETENTE") == kRemetentePradomar) {
      remetente_ = RazaoSocialEmpresa3();
      embarcador_ = kEmbarcadorPradomar;
    } else {
      remetente_ = EditaSeNaoBranco(*f.edit_remetente, Campo("REMETENTE"));
      embarcador_ = EditaSeNaoBranco(*f.edit_embarcador, Campo("EMBARCADOR"));
    }
    const TDateTime digitada = f.edit_data_emissao->Date();
    dataEmissao_ = digitada > 0 ? digitada : DataHoraServidor();
    // Set from the first record, so the loop sees no change of invoice on its first pass.
    notaAtual_ = Relatorio().FieldByName("NOTAS")->AsFloat();
  }

  // The slices, then 'X' rows to the end of the page.
  void ImprimeObservacao() {
    AvancoDoLaco avanco(linha_, CharLength(obs_));
    // Runs on while there is text or a free row, so the page is full when it ends and the next
    // record starts a new one.
    while (CharLength(obs_) > 1 || linha_ - kPrimeira < kLinhas) {
      // A text longer than the page's free lines would run over the footer rows and leave the
      // line count past the page-break test, so every later record would print below the page:
      // it continues on a new page instead.
      if (linha_ - kPrimeira >= kLinhas) {
        avanco.NovaPagina(CharLength(obs_));
        QuebraPagina(linha_);
      }
      // A short last slice is filled up to the full width; once obs_ is empty the same line
      // produces a whole row of 'X'.
      if (CharLength(obs_) < kTressalLarguraObs) obs_ = PadRightChars(obs_, kTressalLarguraObs, U'X');
      const std::string fatia = Trim(CharCopy(obs_, 1, kTressalLarguraObs));
      Impressora().ImpF(linha_, kTressalColObs, SubstituiQuebrasDeLinha(&Form(), fatia),
                        kEstiloPadrao, clNone);
      obs_ = CharDelete(obs_, 1, kTressalLarguraObs);
      ++linha_;
      avanco.Passo(linha_, CharLength(obs_));
    }
  }

  void QuebraPagina(int linhaContinua) {
    ImprimeRodape(Campo("NOTAS"));
    Impressora().ImpF(linhaContinua, kTressalColContinua, "CONTINUA...", kEstiloPadrao, clNone);
    NovaPagina();
  }

  // Leaves produtosNota_ alone, because an invoice can go on over the page; only a change of
  // invoice clears it.
  void NovaPagina() {
    linha_ = kPrimeira;
    Impressora().NovaPagina();
    totalPeso_ = 0;
    totalQuantidade_ = 0;
  }

  void ImprimeRodape(const std::string& notas) {
    TF_CertificadoInspecao& f = Form();
    ValoresRodapeTressal v;
    v.notas = notas;
    v.serie = f.edSerie->Text();
    v.peso = totalPeso_;
    v.quantidade = totalQuantidade_;
    v.graus = f.edGrau1->Text() + " " + f.edGrau2->Text();
    v.remetente = remetente_;
    v.consignatario = consignatario_;
    v.embarcador = embarcador_;
    v.meioTransporte = Campo("MEIO_TRANSPORTE");
    v.destino = Campo("DESTINO");
    v.horaLacre = TimeToStr(f.AdrockDateTimeEdit3->Time());
    v.lacre = Campo("NUMERO_LACRE");
    v.vias = FormataVias(f.edVias->Value());
    v.data = dataEmissao_;
    ImprimeRodapeTressal(Impressora(), kRodapeTressal, v);
  }

  TF_CertificadoInspecao** form_;
  std::string obs_;
  int linhasObs_ = 0;  // R: body lines the observation needs, from the first row
  int linha_ = kPrimeira;
  int linhaContinua_ = 0;
  int produtosNota_ = 0;
  double notaAtual_ = 0;
  double totalPeso_ = 0;
  double totalQuantidade_ = 0;
  std::string consignatario_, remetente_, embarcador_;
  TDateTime dataEmissao_ = 0;
};

}  // namespace

void ImprimeCertificadoSanitarioNorvika(TF_CertificadoInspecao** form) {
  TQuery& relatorio = *(*form)->Q_Relatorio;
  relatorio.Close();
  relatorio.SQL().Clear();
  for (const std::string& linha : LinhasRelatorioNorvika()) relatorio.SQL().Add(linha);
  // Opening puts the report on its first record, which Imprime needs because it measures the
  // observation before it calls First().
  relatorio.Open();
  Norvika(form).Imprime();
}
