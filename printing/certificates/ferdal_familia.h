// The flow shared by the Ferdal certificate and the editions built on it (Ferdal Para, Gondrel):
// values taken once from the first record; product lines page by page, each full page closed by
// the footer at fixed rows and "CONTINUA..." beside its last product line; a closing row of
// asterisks; the observation in slices; a temperature line; the final footer. No lots are
// marked and nothing is refused. An edition gives its geometry as a layout and writes its body,
// footer, observation and temperature.
//
// The run reaches the host form through the host's variable on every access. Errors of the
// host's datasets or of the printer propagate, with the pages printed so far.
#pragma once
#include <string>

#include "platform/core/datetime.h"
#include "printing/certificates/print_rules.h"

class TF_CertificadoInspecao;
class TQuery;
class TRDprint;

namespace certificados {

struct LayoutFerdal {
  bool impressora2;  // prints on RDprint2 instead of RDprint1
  int primeiraLinha;
  int linhasPorPagina;
  // "CONTINUA..." at the last product line plus `linhaContinua`, column `colContinua`.
  int linhaContinua, colContinua;
  int colFechamento, larguraFechamento;  // the closing row of asterisks
  bool comImp;  // continuation and closing row printed without a style set (Imp)
};

// Where a footer is printed.
enum class LugarFerdal {
  QuebraRegistros,   // page break in the record loop
  QuebraAposRegistros,  // page break right after the records
  QuebraObservacao,  // page break before an observation slice
  QuebraTerceiraFatia,  // page break before the third slice of the three-slice editions
  Fim,
};

class EdicaoFerdal {
 public:
  EdicaoFerdal(TF_CertificadoInspecao** form, const LayoutFerdal& layout) : layout_(layout), form_(form) {}
  virtual ~EdicaoFerdal() = default;

  // The whole run.
  void Imprime();

 protected:
  // Printer settings written before the first item.
  virtual void Prepara() {}
  // Values taken once, with the report on its first record.
  virtual void LeValores() = 0;
  // Whether the closing step after the records runs on a full page.
  virtual bool TemObservacao() const = 0;
  virtual void ImprimeCorpo() = 0;
  virtual void ImprimeObservacao() = 0;
  virtual void ImprimeTemperatura() {}
  virtual void ImprimeRodape(LugarFerdal lugar) = 0;

  // The page-full test and its page break.
  void TestaQuebra(LugarFerdal lugar);
  // Up to three slices of `largura` characters: the first when the text is longer than 1, the
  // second when longer than `largura`, the third when longer than 2 * `largura` + 1. Each is
  // trimmed, its line breaks blanked, printed at `coluna` and followed by the next line.
  // Returns whether the third slice was printed.
  bool ImprimeTresFatias(const std::string& texto, int largura, int coluna, bool comImp);
  std::string ObservacaoPedido() const;  // Memo1, a blank, the order's observation; trimmed

  TF_CertificadoInspecao& Form() const { return **form_; }
  TQuery& Relatorio() const;
  TRDprint& Impressora() const;
  std::string Campo(const char* nome) const;  // report's current row, as text
  void ImpF(int linha, int coluna, const std::string& texto, int estilo = kEstiloPadrao) const;
  void Imp(int linha, int coluna, const std::string& texto) const;
  // The date of edit_data_emissao when greater than 0, else `outra`.
  TDateTime DataDigitadaOu(TDateTime outra) const;

  const LayoutFerdal& layout_;
  int linha_ = 0;
  int ultimaLinha_ = 0;  // last product line printed
  double totalPeso_ = 0;
  double totalQuantidade_ = 0;

 private:
  bool Cheia() const { return linha_ - layout_.primeiraLinha >= layout_.linhasPorPagina; }

  TF_CertificadoInspecao** form_;
};

// The sender, consignee and shipper of the Ferdal editions (see ferdal.cc).
struct ValoresFerdal {
  std::string remetente, consignatario, embarcador;
  TDateTime dataEmissao = 0;
};
ValoresFerdal LeValoresFerdal(TF_CertificadoInspecao& form);

}  // namespace certificados
