/*
 * Drives a small certificate from the first record to the last footer, leaving the header and
 * footer to the derived edition. Imprime resets the run's state, then for each record tests for a
 * full page, prints the body and adds to the page totals; ImprimeFechamento prints the
 * observation, fills the rest of the body and closes the page. The steps share linha_, the next
 * line to print, and the two totals, which a page break clears.
 */
#include "printing/certificates/small_edition.h"

#include "framework/sql_routines.h"
#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/print/rdprint.h"
#include "printing/host_forms.h"

namespace certificados {

TRDprint& EdicaoPequena::Impressora() const { return *Form().RDprint1; }

void EdicaoPequena::ImpF(int linha, int coluna, const std::string& texto, int estilo) const {
  Impressora().ImpF(linha, coluna_ + coluna, texto, estilo, clNone);
}

std::string EdicaoPequena::Campo(const char* nome) const {
  return Form().Q_Relatorio->FieldByName(nome)->AsString();
}

void EdicaoPequena::Imprime() {
  // With the check switched off the short circuit skips the call altogether and the edible model
  // is used.
  comestivel_ = !layout_.verificaProdutos || VerificaProdutosPedidos(layout_.marcadorProdutos) == 1;
  modelo_ = comestivel_ ? layout_.comestivel : layout_.outro;
  coluna_ = Deslocamento();
  linha_ = modelo_.primeiraLinha;
  ultimaLinha_ = linha_;
  registros_ = 0;
  totalPeso_ = 0;
  totalQuantidade_ = 0;

  TQuery& relatorio = *Form().Q_Relatorio;
  relatorio.First();
  // Runs after First so that the stored values belong to the first record. An empty report still
  // gets here and still prints the closing block; it just marks no lots.
  LeCabecalho();
  if (!relatorio.IsEmpty()) MarcaLotesPedidos(Form(), layout_.marcadorLotes);

  while (!Form().Q_Relatorio->Eof()) {
    TestaQuebraPagina(true);
    ImprimeCorpo();
    // Added after the break test, so a record counts on the page where it is printed and not in
    // the footer that closed the previous one.
    totalQuantidade_ += Form().Q_Relatorio->FieldByName("QUANTIDADE")->AsFloat();
    totalPeso_ += Form().Q_Relatorio->FieldByName("PESO")->AsFloat();
    Form().Q_Relatorio->Next();
    // Taken after the body and before the increment, so it includes an extra line the body may
    // have added.
    ultimaLinha_ = linha_;
    ++linha_;
    ++registros_;
    Form().UltimoConsignatario = consignatario_;
    Form().UltimoDestino = destino_;
    // These are page totals: records of 100 and 50 give 150, and the first record after a break
    // starts again from its own value.
    Form().TotalQuantidade = totalQuantidade_;
    Form().TotalPeso = totalPeso_;
    AvaliaConsignatarioDestinoDiversos(&Form());
  }
  ImprimeFechamento();
}

void EdicaoPequena::ImprimeFechamento() {
  for (const std::string& fatia :
       FatiasObservacao(TextoObservacao(), layout_.larguraObs, layout_.enchimento)) {
    TestaQuebraPagina(false);
    ImpF(linha_, layout_.colObs, fatia);
    ++linha_;
  }
  AvancoDoLaco avanco(linha_, 0);
  // Fills what is left of the body. With a first line of 15, 22 lines per page and the current
  // line at 30, rows 30 to 36 get filler; a body that is already full gets none.
  while (linha_ - modelo_.primeiraLinha < modelo_.linhasPorPagina) {
    ImpF(linha_, layout_.colObs, ReplicaTexto(layout_.enchimento, layout_.larguraObs));
    ++linha_;
    avanco.Passo(linha_, 0);
  }
  ImprimeRodape();
}

void EdicaoPequena::TestaQuebraPagina(bool registros) {
  if (linha_ - modelo_.primeiraLinha >= modelo_.linhasPorPagina) QuebraPagina(registros);
}

void EdicaoPequena::QuebraPagina(bool /*registros*/) {
  // The footer goes before the mark because it may move the current line, and the mark is printed
  // wherever the footer leaves it. Both must precede NovaPagina to stay on the old page.
  ImprimeRodape();
  ImpF(linha_, layout_.colContinua, "CONTINUA...");
  linha_ = modelo_.primeiraLinha;
  Impressora().NovaPagina();
  totalPeso_ = 0;
  totalQuantidade_ = 0;
}

void EdicaoPequena::ImprimeCorpo() {
  TQuery& r = *Form().Q_Relatorio;
  const int d = modelo_.deslocamento;
  ImpF(linha_, layout_.colDescricao, r.FieldByName("DESCRICAO")->AsString());
  ImpF(linha_, layout_.colPeso + d, FormataPeso(r.FieldByName("PESO")->AsFloat(), layout_.larguraPeso));
  ImpF(linha_, layout_.colQuantidade + d,
       FormataQuantidade(r.FieldByName("QUANTIDADE")->AsFloat(), layout_.larguraQuantidade));
  ImpF(linha_, layout_.colNatureza + d, r.FieldByName("NATUREZA_VOLUME")->AsString());
}

std::string EdicaoPequena::TextoObservacao() const {
  const std::string& sep = layout_.separadorObs;
  std::string texto = JuntaLinhas(Trim(Form().edObsGeral->Text()) + sep + Trim(Form().Memo1->Text()) +
                                  sep + Trim(Form().DBMemo1->Text()));
  if (!Trim(texto).empty()) texto = layout_.rotuloObs + texto;
  return texto;
}

}  // namespace certificados
