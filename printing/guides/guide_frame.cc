/*
 * Drives a guide from the report query to the printer, with the editions filling in layout, start
 * values and footer. Both flows rewind the report, fix the start values, then print body rows,
 * observation and a last footer. They share linha_, the next free row, and the page totals, which
 * each body row increases and each page break clears. A break prints the footer before it clears
 * the totals or starts the new page, because the footer reads them.
 */
#include "printing/guides/guide_frame.h"

#include "framework/sql_routines.h"
#include "framework/sql_routines_db.h"
#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/host_forms.h"

namespace guias {

using namespace certificados;

TRDprint& Guia::Impressora() const { return *(Form().*impressora_); }

TQuery& Guia::Relatorio() const { return *Form().Q_Relatorio; }

void Guia::ImpF(int linha, int coluna, const std::string& texto, int estilo) const {
  Impressora().ImpF(linha, coluna, texto, estilo, clNone);
}

std::string Guia::Campo(const char* nome) const { return Relatorio().FieldByName(nome)->AsString(); }

double Guia::Numero(const char* nome) const { return Relatorio().FieldByName(nome)->AsFloat(); }

// Leaves linha_ where it is: the flow tests for a full page before this call and advances the row
// after it.
void Guia::ImprimeLinhaCorpo(const CorpoGuia& c) {
  const double peso = Numero("PESO");
  const double quantidade = Numero("QUANTIDADE");
  ImpF(linha_, c.colDescricao, Campo("DESCRICAO"));
  ImpF(linha_, c.colPeso, FormataPeso(peso, 15));
  ImpF(linha_, c.colQuantidade, FormataQuantidade(quantidade, c.larguraQuantidade));
  ImpF(linha_, c.colNatureza, Campo("NATUREZA_VOLUME"));
  totalQuantidade_ += quantidade;
  totalPeso_ += peso;
}

void Guia::InformaHost() {
  TF_CertificadoInspecao& f = Form();
  f.UltimoConsignatario = consignatario_;
  f.UltimoDestino = destino_;
  f.TotalQuantidade = totalQuantidade_;
  f.TotalPeso = totalPeso_;
  AvaliaConsignatarioDestinoDiversos(&f);
}

std::string Guia::Sobrepoe(const TEdit& edit, const char* coluna) const {
  return EditaSeNaoBranco(edit, Campo(coluna));
}

// A date of 0 counts as not filled in.
TDateTime Guia::DataEmissaoOu(TDateTime senao) const {
  const TDateTime d = Form().edit_data_emissao->Date();
  return d > 0 ? d : senao;
}

bool MetodoC() { return VarToStr(LeConfiguracao("calculo_faturamento")) == "METODO_C"; }

// Needs the report on its first row. The observation joins after a blank, not on a new line: memo
// "A" and observation "B" give "A B". A blank observation leaves the memo untouched.
void Guia::EstendeMemo() {
  TMemo& memo = *Form().Memo1;
  memoSalvo_ = memo.Text();
  const std::string obs = Campo("OBSERVACAO_CERTIFICADO");
  if (!Trim(obs).empty()) memo.SetText(Trim(Trim(memo.Text()) + " " + obs));
}

// ---------------------------------------------------------------------------------------------

void GuiaLinhasMemo::Imprime() {
  Relatorio().First();
  Inicia();
  if (layout_.marcaLotes && !Relatorio().IsEmpty()) MarcaLotesPedidos(Form());

  linha_ = layout_.primeiraLinha;
  ZeraTotais();
  while (!Relatorio().Eof()) {
    // Tested before printing, not after, so a report that exactly fills a page does not open an
    // empty one.
    if (PaginaCheia()) QuebraPagina(false);
    ImprimeLinhaCorpo(layout_.corpo);
    Relatorio().Next();
    ++linha_;
    if (layout_.informaHost) {
      InformaHost();
    } else {
      AvaliaConsignatarioDestinoDiversos(&Form());
    }
  }

  const int linhasMemo = Form().Memo1->Lines().Count();
  // A full body with no memo gets no closing row. With 10 body rows and 10 report rows, an empty
  // memo goes straight to the footer, while a memo breaks the page first.
  if (linhasMemo > 0 || !CorpoCheio()) {
    if (PaginaCheia()) QuebraPagina(false);
    // At the top of a page there are no rows to close, as after a break or with an empty report.
    if (linha_ != layout_.primeiraLinha) {
      ImpF(linha_, layout_.colFechamento, ReplicaCaractere(U'*', layout_.estrelasFechamento),
           kEstiloData);
      ++linha_;
    }
  }

  for (int i = 0; i < Form().Memo1->Lines().Count(); ++i) {
    if (PaginaCheia()) QuebraPagina(true);
    // The prefix is repeated on the first observation line of each new page.
    if (i == 0 || linha_ == layout_.primeiraLinha) {
      ImpF(linha_, layout_.colPrefixoObs, layout_.prefixoObs, layout_.estiloObs);
    }
    ImpF(linha_, layout_.colLinhaObs, LinhaObservacao(Form().Memo1->Lines()[i]), layout_.estiloObs);
    ++linha_;
  }

  ImprimeRodape(false);
  Termina();
}

void GuiaLinhasMemo::QuebraPagina(bool naObservacao) {
  ImprimeRodape(naObservacao);
  linha_ = layout_.primeiraLinha;
  Impressora().NovaPagina();
  ZeraTotais();
}

std::string GuiaLinhasMemo::LinhaObservacao(const std::string& linha) const {
  switch (layout_.formaObs) {
    case FormaLinhaObs::Corta72:
      return " " + CharCopy(linha, 1, 72);
    case FormaLinhaObs::Justifica72:
      return " " + JustificaTexto(linha, 72);
    case FormaLinhaObs::Inteira:
      break;
  }
  return "      " + linha;
}

// ---------------------------------------------------------------------------------------------

void GuiaFatiada::Inicia() {
  TF_CertificadoInspecao& f = Form();
  consignatario_ = Sobrepoe(*f.edit_consignatario, "CONSIGNATARIO");
  remetente_ = Sobrepoe(*f.edit_remetente, "REMETENTE");
  embarcador_ = Sobrepoe(*f.edit_embarcador, "EMBARCADOR");
  destino_ = Campo("DESTINO");
  dataEmissao_ = DataEmissaoOu(Date());
}

void GuiaFatiada::Imprime() {
  Relatorio().First();
  Inicia();
  // Taken after Inicia, so an edition can choose its layout there. QuebraPagina asks again, so the
  // answer must stay the same throughout the run.
  const LayoutGuiaFatiada& L = Layout();
  linha_ = L.primeiraLinha;
  ZeraTotais();
  if (!Relatorio().IsEmpty()) MarcaLotesPedidos(Form());

  while (!Relatorio().Eof()) {
    // Uses >= because the edition's extra rows under a body row may carry linha_ past the limit.
    if (linha_ >= L.limiteCorpo) QuebraPagina();
    ImprimeLinhaCorpo(L.corpo);
    ImprimeComplementoCorpo();
    Relatorio().Next();
    ++linha_;
    InformaHost();
  }

  std::string obs = JuntaLinhas(TextoObservacao());
  if (!obs.empty()) obs = "OBS: " + obs;
  for (const std::string& fatia : FatiasObservacao(obs, L.larguraObs, "*")) {
    if (linha_ >= L.limiteObservacao) QuebraPagina();
    ImpF(linha_, L.colObs, fatia);
    ++linha_;
  }
  AvancoDoLaco avanco(linha_, 0);
  // Fills up to, not including, the limit: with a limit of 40 and linha_ at 37, stars go on rows
  // 37, 38 and 39.
  while (linha_ < L.limiteObservacao) {
    ImpF(linha_, L.colObs, ReplicaCaractere(U'*', L.larguraObs));
    ++linha_;
    avanco.Passo(linha_, 0);
  }
  ImprimeRodape();
}

void GuiaFatiada::QuebraPagina() {
  const LayoutGuiaFatiada& L = Layout();
  // Comes before "CONTINUA..." because the footer may move linha_, which decides the row of that
  // text.
  ImprimeRodape();
  ImpF(linha_, L.colContinua, "CONTINUA...");
  linha_ = L.primeiraLinha;
  Impressora().NovaPagina();
  ZeraTotais();
}

}  // namespace guias
