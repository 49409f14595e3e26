// The page of the Tressal certificate, shared by the Tressal, Tressal north, Norvika and
// stand-alone certificates: body lines 11 to 22, the body columns and the footer at fixed rows
// 24 to 34. Also the flow of the Tressal and Tressal north certificates (body page by page with
// "CONTINUA..." on the row of the page's last record, a closing row of '*', up to three slices
// of Memo1, the last footer), which prints on RDprint2 of the host form.
//
// The flow reaches the host form through the host's variable on every access. Database errors
// propagate; pages already printed stay in the host's job.
#pragma once
#include <string>

#include "platform/core/datetime.h"
#include "printing/certificates/print_rules.h"

class TF_CertificadoInspecao;
class TQuery;
class TRDprint;

namespace certificados {

inline constexpr int kTressalPrimeiraLinha = 11;
inline constexpr int kTressalLinhasPorPagina = 12;
inline constexpr int kTressalColObs = 9;
inline constexpr int kTressalLarguraObs = 126;
inline constexpr int kTressalColContinua = 124;

// One body line: description, weight, quantity (or volume) and kind of package.
void ImprimeLinhaTressal(TRDprint& impressora, int linha, const std::string& descricao,
                         double peso, double quantidade, const std::string& natureza);

// What a footer prints; each edition fills it from its own sources.
struct ValoresRodapeTressal {
  std::string notas, serie;
  double peso = 0, quantidade = 0;
  std::string graus, remetente, consignatario, origem, embarcador;
  std::string meioTransporte, destino, horaLacre, lacre, vias;
  TDateTime data = 0;
};

struct LayoutRodapeTressal {
  Posicao notas, serie, peso, quantidade, graus;
  Posicao remetente, consignatario, origem, embarcador, meioTransporte, destino;
  Posicao horaLacre, lacre, vias;
  Posicao dia, mes, ano;  // style set 16
};

// The footer of the Tressal certificate and of the Norvika certificate.
extern const LayoutRodapeTressal kRodapeTressal;

// Prints every value of the footer at its place; a place on row 0 is not printed.
void ImprimeRodapeTressal(TRDprint& impressora, const LayoutRodapeTressal& layout,
                          const ValoresRodapeTressal& valores);

class EdicaoTressal {
 public:
  explicit EdicaoTressal(TF_CertificadoInspecao** form) : form_(form) {}
  virtual ~EdicaoTressal() = default;

  // The whole run over the report query, from its first record.
  void Imprime();

 protected:
  // Values fixed for the whole print, with the report on its first record.
  virtual void LeCabecalho() = 0;
  // Runs before the page-break test of every record.
  virtual void AntesDoRegistro() {}
  // The footer, with `notas` in its invoice field.
  virtual void ImprimeRodape(const std::string& notas) = 0;

  TF_CertificadoInspecao& Form() const { return **form_; }
  TQuery& Relatorio() const;
  TRDprint& Impressora() const;
  std::string Campo(const char* nome) const;  // report's current row, as text
  // Ends the page without "CONTINUA...": line 11, a new page, totals zero.
  void NovaPagina();

  int linha_ = kTressalPrimeiraLinha;
  double totalPeso_ = 0;
  double totalQuantidade_ = 0;

 private:
  void TestaQuebraPagina();

  TF_CertificadoInspecao** form_;
  int linhaUltimo_ = 0;  // row of the last printed record, where "CONTINUA..." goes
};

}  // namespace certificados
