// The flow shared by the Quintor family of certificates, on RDprint1 of the host form:
// the edible-product check of the first order picks one of two page models; consignee, sender,
// shipper, issue date and observation are read from the first record; each record's entry lots
// are marked just before it is printed; the observation is printed in lines reserved at the foot
// of the first page and again at the foot of the last; unused body lines get a filler row of
// "x"; every page ends with a footer at fixed rows and no "CONTINUA...". An edition gives its
// positions as a layout.
//
// The run reaches the host form through the host's variable on every access. Refusals and
// database errors propagate (see print_rules.h); lots marked before an error stay marked.
#pragma once
#include <string>

#include "platform/core/datetime.h"
#include "printing/certificates/print_rules.h"

class TF_CertificadoInspecao;
class TQuery;
class TRDprint;

namespace certificados {

struct RodapeQuintor {
  Posicao notas, serie, peso, quantidade, graus;
  Posicao pontoEmbarque, remetente, marca, consignatario, origem, embarcador;
  Posicao transporte, destino, horaLacre, lacre, vias;
  Posicao cidade, dia, mes, ano;
};

struct ModeloQuintor {
  int primeiraLinha;
  int linhasPorPagina;  // N
  int colDescricao, colPeso, colQuantidade, colNatureza;
  RodapeQuintor rodape;
};

struct LayoutQuintor {
  ModeloQuintor comestivel;  // COMESTIVEL of the first order = 1
  ModeloQuintor outro;
  int larguraPeso, larguraQuantidade, larguraCidade;
  int colObs;             // observation slices and filler rows
  int larguraObs;         // characters per observation slice and per filler row
  char32_t enchimento;    // filler character
  int maxLinhasReserva;   // longest observation that reserves lines: this many slices
  const char* campoPlacas;  // report column printed after "ROD: " in the footer
};

class EdicaoQuintor {
 public:
  EdicaoQuintor(TF_CertificadoInspecao** form, const LayoutQuintor& layout)
      : layout_(layout), form_(form) {}
  virtual ~EdicaoQuintor() = default;

  // The whole run.
  void Imprime();

 protected:
  // Consignee, sender, shipper and issue date, with the report on its first record.
  virtual void LeCabecalho();
  // The page footer at the model's fixed rows.
  virtual void ImprimeRodape();

  TF_CertificadoInspecao& Form() const { return **form_; }
  TQuery& Relatorio() const;
  TRDprint& Impressora() const;
  void ImpF(Posicao p, const std::string& texto) const;
  std::string Campo(const char* nome) const;  // report's current row, as text

  const LayoutQuintor& layout_;
  const ModeloQuintor* modelo_ = nullptr;
  bool comestivel_ = false;
  int linha_ = 0;
  double totalPeso_ = 0;
  double totalQuantidade_ = 0;
  std::string consignatario_, remetente_, embarcador_;
  TDateTime dataEmissao_ = 0;

 private:
  std::string Observacao() const;
  void Reserva(int64_t comprimento);
  void QuebraPagina();
  void ImprimeCorpo();
  void ImprimeFatiaObs();

  TF_CertificadoInspecao** form_;
  int registros_ = 0;
  int reservadas_ = 0;  // b: body lines reserved for the observation
  int limite_ = 0;      // e: last body line for records and filler rows
  std::string obs_;
};

}  // namespace certificados
