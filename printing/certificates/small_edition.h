// The flow shared by the small certificate editions (one routine with a nested page footer):
// edible-product check and page model (an edition may go without the check), header values
// from the first record, lot marking once, body lines page by page with "CONTINUA..." at each
// break, then the closing block (observation slices, filler rows and the last footer, unless
// the edition closes otherwise). An edition gives its positions as a layout and writes its
// header and footer; the footer works on the run's state (current line, page totals) and may
// move the current line. After each record the run writes UltimoConsignatario, UltimoDestino,
// TotalQuantidade and TotalPeso and calls AvaliaConsignatarioDestinoDiversos.
//
// The run reaches the host form through the host's variable on every access, never through a
// copy. Refusals and database errors propagate (see print_rules.h).
#pragma once
#include <string>

#include "platform/core/datetime.h"
#include "printing/certificates/print_rules.h"

class TF_CertificadoInspecao;
class TRDprint;

namespace certificados {

struct ModeloPagina {
  int primeiraLinha;
  int linhasPorPagina;
  int deslocamento;  // added to the weight, quantity and package columns
};

// Columns of the Zandel-style editions' body (before the run's column offset).
struct ColunasCorpo {
  int descricao, peso, quantidade, natureza;
};

struct LayoutEdicaoPequena {
  std::string marcadorProdutos;  // marker comment of the edible-product check
  ModeloPagina comestivel;       // COMESTIVEL = 1
  ModeloPagina outro;            // any other value
  // Body line (columns before the model's shift).
  int colDescricao, colPeso, colQuantidade, colNatureza;
  int larguraPeso, larguraQuantidade;
  int colContinua;
  // Observation: edObsGeral, Memo1 and DBMemo1 trimmed and joined with `separadorObs`, one
  // line by JuntaLinhas, labelled when not blank, cut in slices padded with the filler; the
  // page is then filled with rows of the filler.
  std::string separadorObs;
  std::string rotuloObs;
  int colObs, larguraObs;
  std::string enchimento;
  bool verificaProdutos = true;  // the edible-product check runs (and may refuse)
  std::string marcadorLotes = "";  // marker comment of the lot-marking block, when it has one
};

class EdicaoPequena {
 public:
  EdicaoPequena(TF_CertificadoInspecao** form, const LayoutEdicaoPequena& layout)
      : layout_(layout), form_(form) {}
  virtual ~EdicaoPequena() = default;

  // The whole run.
  void Imprime();

 protected:
  // Column offset added to every column the run prints through ImpF; read once at the start.
  virtual int Deslocamento() { return 0; }
  // The body of the current record at the current line; may print further lines below it.
  virtual void ImprimeCorpo();
  // What follows the records: observation slices, filler rows and the last footer.
  virtual void ImprimeFechamento();
  // Observation text of the closing block.
  virtual std::string TextoObservacao() const;
  // The page break: `registros` when a record is about to be printed.
  virtual void QuebraPagina(bool registros);
  // The page-full test and its break. A record whose extra line ends past the body also
  // breaks, so the body never runs into the footer.
  void TestaQuebraPagina(bool registros);
  // Header values, read once with the report on its first record.
  virtual void LeCabecalho() = 0;
  // The page footer; called at every page break and after the last page.
  virtual void ImprimeRodape() = 0;

  TF_CertificadoInspecao& Form() const { return **form_; }
  TRDprint& Impressora() const;
  // Prints at the run's column offset plus `coluna`.
  void ImpF(int linha, int coluna, const std::string& texto, int estilo = kEstiloPadrao) const;
  std::string Campo(const char* nome) const;  // report's current row, as text

  const LayoutEdicaoPequena& layout_;
  ModeloPagina modelo_{};
  bool comestivel_ = false;
  int linha_ = 0;
  double totalPeso_ = 0;
  double totalQuantidade_ = 0;
  // Header values the run writes into UltimoConsignatario / UltimoDestino after each record.
  std::string consignatario_;
  std::string destino_;
  int coluna_ = 0;        // column offset of the run
  int ultimaLinha_ = 0;   // last line printed for a record
  int registros_ = 0;     // records printed in the whole run

 private:
  TF_CertificadoInspecao** form_;
};

}  // namespace certificados
