/*
 * Imprime drives the whole run and calls back into the edition for the header, the body rows, the
 * memo's preparation and the footers. linha_ is the next free row, and a page is full once it lies
 * linhasPorPagina rows below the first. The full test comes before a row is printed, so a page
 * break happens when there is something left to print. QuebraPagina closes the page and restarts
 * the row and the page totals.
 */
#include "printing/guides/memo_justificado.h"

#include "framework/string_routines.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/print_rules.h"
#include "printing/host_forms.h"

namespace guias {

TQuery& EdicaoMemoJustificado::Relatorio() const { return *Form().Q_Relatorio; }

TRDprint& EdicaoMemoJustificado::Impressora() const { return *Form().RDprint2; }

std::string EdicaoMemoJustificado::Campo(const char* nome) const {
  return Relatorio().FieldByName(nome)->AsString();
}

void EdicaoMemoJustificado::Imprime() {
  const int F = layout_.primeiraLinha;
  linha_ = F;
  totalPeso_ = 0;
  totalQuantidade_ = 0;
  Relatorio().First();
  LeCabecalho();

  while (!Relatorio().Eof()) {
    if (PaginaCheia()) QuebraPagina(LugarRodapeMemo::QuebraRegistros);
    ImprimeCorpo();
    Relatorio().Next();
    ++linha_;
    AvaliaConsignatarioDestinoDiversos(&Form());
  }

  // With an empty memo and a full page there is no closing row. With memo lines and a full page,
  // the break puts linha_ back at F, and the test below then keeps the asterisks off the top of
  // the new page.
  if (Form().Memo1->Lines().Count() >= 1 || linha_ - F < layout_.linhasPorPagina) {
    if (PaginaCheia()) QuebraPagina(LugarRodapeMemo::QuebraFechamento);
    if (linha_ != F) {
      Impressora().ImpF(linha_, layout_.colFechamento, ReplicaCaractere(U'*', layout_.larguraFechamento),
                        kEstiloData, clNone);
      ++linha_;
    }
  }

  PreparaMemo();
  // The lines as the memo shows them (wrapped at its width), read one at a time.
  for (int i = 0; i < Form().Memo1->Lines().Count(); ++i) {
    if (PaginaCheia()) QuebraPagina(LugarRodapeMemo::QuebraObservacao);
    if (i == 0 || linha_ == F) {
      Impressora().ImpF(linha_, layout_.colRotulo, "OBS:", layout_.estiloRotulo, clNone);
    }
    Impressora().ImpF(linha_, layout_.colObs, " " + JustificaTexto(Form().Memo1->Lines()[i], 74),
                      layout_.estiloObs, clNone);
    ++linha_;
  }
  ImprimeRodape(LugarRodapeMemo::Fim);
}

void EdicaoMemoJustificado::QuebraPagina(LugarRodapeMemo lugar) {
  // The footer comes before the reset because linha_ and the totals still describe the page being
  // closed.
  ImprimeRodape(lugar);
  linha_ = layout_.primeiraLinha;
  Impressora().NovaPagina();
  totalPeso_ = 0;
  totalQuantidade_ = 0;
}

}  // namespace guias
