/*
 * Stores the orders selected in the grid, opens the report for them and prints it as a series of
 * guides, one for each run of rows with the same invoice number. Imprime holds the whole sequence:
 * body rows, closing row, observation rows and last footer. A page ends either because the invoice
 * changes or because it is full; both ways print the footer first and then go through NovaPagina,
 * which restarts the row and the totals. The header names are read once and held, while the other
 * report values in a footer are read when it is printed.
 */
#include "framework/sql_routines_db.h"
#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/print_rules.h"
#include "printing/certificates/tressal.h"
#include "printing/certificates/tressal_norte.h"
#include "printing/guides/guia_norvika_pagina.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace guias;

// F is the first body row and N the number of rows a page takes, so linha_ runs from F to F + N -
// 1 and the page is full when it reaches F + N.
constexpr int F = kPaginaNorvikaPrimeiraLinha;
constexpr int N = kPaginaNorvikaLinhas;
constexpr int kLinhasObs = 10;
constexpr int kFimObs = 631;  // slices start below this position: five rows of text at most

class GuiaNorvika {
 public:
  explicit GuiaNorvika(TF_CertificadoInspecao** form) : form_(form) {}

  void Imprime() {
    // Done before the report is opened, so that the selection is in place when its statement runs.
    GravaPedidosSelecionados();
    TQuery& r = Relatorio();
    r.Close();
    r.SQL().Clear();
    // The statement of the Tressal north certificate: one row per invoice and product.
    for (const std::string& linha : certificados::LinhasRelatorioTressalNorte()) r.SQL().Add(linha);
    r.Open();

    r.First();
    LeCabecalho();
    // Seeded from the first row, so the first comparison in the loop finds no change and no footer
    // is printed for an empty page.
    notaAtual_ = r.FieldByName("NOTAS")->AsFloat();
    while (!r.Eof()) {
      const double nota = r.FieldByName("NOTAS")->AsFloat();
      // By now the report stands on the new invoice's row, so the number of the guide being closed
      // comes from notaAtual_ and not from the NOTAS field. After this break linha_ is F again, so
      // the full-page test below cannot break a second time for the same row.
      if (nota != notaAtual_) {
        // The guide of the held invoice ends on its own page with its own number.
        ImprimeRodape(FloatToStr(notaAtual_));
        NovaPagina();
        notaAtual_ = nota;
      }
      if (PaginaCheia()) QuebraPagina();
      ImprimeLinhaPaginaNorvika(Impressora(), linha_, Campo("DESCRICAO"), r.FieldByName("PESO")->AsFloat(),
                                r.FieldByName("QUANTIDADE")->AsFloat(), Campo("NATUREZA_VOLUME"));
      totalQuantidade_ += r.FieldByName("QUANTIDADE")->AsFloat();
      totalPeso_ += r.FieldByName("PESO")->AsFloat();
      r.Next();
      ++linha_;
      AvaliaConsignatarioDestinoDiversos(&Form());
    }

    TMemo& memo = *Form().Memo1;
    // A full page with an empty memo ends without a closing row. If the memo has lines, the break
    // leaves linha_ at F, and the inner test keeps the closing row off the new page.
    if (memo.Lines().Count() >= 1 || linha_ - F < N) {
      if (PaginaCheia()) QuebraPagina();
      if (linha_ != F) {
        ImprimeFechamentoPaginaNorvika(Impressora(), linha_);
        ++linha_;
      }
    }

    if (!memo.Text().empty()) {
      // An empty memo skips both steps and gives the loop below no rows. The padding goes in
      // before the cut, so it takes part in the lines that are counted and deleted.
      memo.SetText(Trim(memo.Text()) + ReplicaTexto(" X", 2016));
      // Deleting from the last line upwards keeps the indexes of the lines still to be deleted
      // valid.
      for (int i = memo.Lines().Count() - 1; i >= kLinhasObs; --i) memo.Lines().Delete(i);
    }
    // One row per memo line as the memo shows it; the text is cut from the memo's whole text.
    int posicao = 1;
    // The memo's line count decides how many rows are used, while posicao decides what they hold.
    // Once posicao reaches kFimObs the remaining rows stay without text, yet they still advance
    // linha_, can fill the page and get the "OBS:" label at the top of a new one.
    for (int i = 0; i < memo.Lines().Count(); ++i) {
      if (PaginaCheia()) QuebraPagina();
      if (i == 0 || linha_ == F) Impressora().ImpF(linha_, kPaginaNorvikaColObs, "OBS:", kEstiloPadrao, clNone);
      if (posicao < kFimObs) {
        const std::string fatia = Trim(CharCopy(memo.Text(), posicao, kPaginaNorvikaLarguraObs));
        Impressora().ImpF(linha_, 9, SubstituiQuebrasDeLinha(&Form(), fatia), kEstiloData, clNone);
      }
      posicao += kPaginaNorvikaLarguraObs;
      ++linha_;
    }
    ImprimeRodape(Campo("NOTAS"));
  }

 private:
  TF_CertificadoInspecao& Form() const { return **form_; }
  TQuery& Relatorio() const { return *Form().Q_Relatorio; }
  TRDprint& Impressora() const { return *Form().RDprint2; }
  std::string Campo(const char* nome) const { return Relatorio().FieldByName(nome)->AsString(); }
  bool PaginaCheia() const { return linha_ - F == N; }

  void GravaPedidosSelecionados() {
    TF_CertificadoInspecao& f = Form();
    // Key 0 is emptied first, so orders from an earlier run do not mix with this selection; with
    // nothing selected it stays empty.
    LimpaClausulaIn(0);
    const TBookmarkList& selecionados = f.DBGrid2->SelectedRows();
    for (int i = 0; i < selecionados.Count(); ++i) {
      // The value is read from the current row, so the query has to be moved to the bookmark
      // first. Q_Pedidos is left on the last selected order.
      f.Q_Pedidos->GotoBookmark(selecionados[i]);
      InsereClausulaIn(0, Variant(f.Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat()));
    }
  }

  // Runs with the report on its first row; the three names then serve all the guides of the run.
  void LeCabecalho() {
    consignatario_ = Campo("CONSIGNATARIO");
    remetente_ = Campo("REMETENTE");
    embarcador_ = Campo("EMBARCADOR");
    // An exact match of the whole text; sender and shipper are replaced together.
    if (remetente_ == certificados::kRemetentePradomar) {
      remetente_ = certificados::RazaoSocialEmpresa3();
      embarcador_ = certificados::kEmbarcadorPradomar;
    }
  }

  void NovaPagina() {
    linha_ = F;
    Impressora().NovaPagina();
    totalPeso_ = 0;
    totalQuantidade_ = 0;
  }

  void QuebraPagina() {
    ImprimeRodape(Campo("NOTAS"));
    NovaPagina();
  }

  void ImprimeRodape(const std::string& notas) {
    TF_CertificadoInspecao& f = Form();
    ValoresRodapeNorvika v;
    v.notas = notas;
    v.serie = f.edSerie->Text();
    v.graus = f.edGrau1->Text() + " " + f.edGrau2->Text();
    v.peso = totalPeso_;
    v.quantidade = totalQuantidade_;
    v.pontoEmbarque = Campo("PONTO_EMBARQUE");
    v.remetente = remetente_;
    v.consignatario = consignatario_;
    v.origem = Campo("ESTABELECIMENTO_ORIGEM");
    // An empty establishment is replaced by the registration alone: SIF "12" gives "S.I.F 12".
    if (v.origem.empty()) v.origem = "S.I.F " + Campo("SIF");
    v.embarcador = embarcador_;
    v.meioTransporte = Campo("MEIO_TRANSPORTE");
    v.destino = Campo("DESTINO");
    v.horaLacre = TimeToStr(f.AdrockDateTimeEdit3->Time());
    v.lacre = Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF");
    v.vias = certificados::FormataVias(f.edVias->Value());
    v.data = Date();
    ImprimeRodapePaginaNorvika(Impressora(), v);
  }

  TF_CertificadoInspecao** form_;
  int linha_ = F;
  double totalPeso_ = 0, totalQuantidade_ = 0;
  double notaAtual_ = 0;
  std::string consignatario_, remetente_, embarcador_;
};

}  // namespace

void ImprimeGuiaTransitoNorvika(TF_CertificadoInspecao** form) { GuiaNorvika(form).Imprime(); }
