// The flow shared by the Quintor family of certificates, on RDprint1 of the host form:
// the edible-product check of the first order picks one of two page models; consignee, sender,
// shipper, issue date and observation are read from the first record; each record's entry lots
// are marked just before it is printed; the observation is printed in lines reserved at the foot
// of the first page and again at the foot of the last; unused body lines get a filler row of
// "x"; every page ends with a footer at fixed rows and no "CONTINUA...". An edition gives its
// positions as a layout; the few items an edition prints from other sources or at other places
// it changes in AjustaRodape.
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
  int colDescricao = 8;
  int colPeso, colQuantidade, colNatureza;
  RodapeQuintor rodape;
  int deslocamento = 0;  // added to every column the model prints
};

struct LayoutQuintor {
  ModeloQuintor comestivel;  // COMESTIVEL of the first order = 1
  ModeloQuintor outro;
  // The widths, the observation column and the filler are the family's unless an edition says.
  int larguraPeso = 15, larguraQuantidade = 10, larguraCidade = 30;
  int colObs = 8;            // observation slices and filler rows
  int larguraObs = 120;      // characters per observation slice and per filler row
  char32_t enchimento = U'x';  // filler character
  int maxLinhasReserva = 8;  // longest observation that reserves lines: this many slices
  const char* campoPlacas;  // report column printed after "ROD: " in the footer
  const char* marcadorLotes;            // marker after SELECT in the lot-marking block
  const char* marcadorLotesUpdate = "";  // marker after UPDATE, when the edition has one
  const char* marcadorProdutos = "";     // marker after SELECT in the edible check, when it has one
  // Without a typed date: DATA_EMISSAO of the first row (true) or the workstation's date.
  bool dataEmissaoDoRelatorio = false;
  // An observation of one character reserves no line and follows the records directly.
  bool umCaractereNaoReserva = false;
  // The memo joins the observation as typed (its trailing breaks count) instead of trimmed.
  bool memoSemTrim = false;
  bool anoDoisDigitos = false;  // "YY" instead of "YYYY" in the date line
};

// The Quintor plant's two pages, which other plants of the family print on as they are or with
// their own date line. The year at column 150 lies beyond the 136 columns of RDprint1 unless the
// host widens it.
inline constexpr ModeloQuintor kPaginaQuintorComestivel = {
    .primeiraLinha = 16,
    .linhasPorPagina = 18,
    .colPeso = 80,
    .colQuantidade = 103,
    .colNatureza = 122,
    .rodape = {.notas = {35, 30},
               .serie = {35, 60},
               .peso = {35, 80},
               .quantidade = {35, 103},
               .graus = {35, 122},
               .pontoEmbarque = {37, 37},
               .remetente = {37, 106},
               .marca = {39, 37},
               .consignatario = {39, 106},
               .origem = {41, 49},
               .embarcador = {41, 106},
               .transporte = {43, 36},
               .destino = {43, 106},
               .horaLacre = {45, 49},
               .lacre = {45, 106},
               .vias = {47, 99},
               .cidade = {50, 64},
               .dia = {50, 101},
               .mes = {50, 115},
               .ano = {50, 150}}};

inline constexpr ModeloQuintor kPaginaQuintorOutro = {
    .primeiraLinha = 19,
    .linhasPorPagina = 14,
    .colPeso = 78,
    .colQuantidade = 100,
    .colNatureza = 119,
    .rodape = {.notas = {34, 30},
               .serie = {34, 60},
               .peso = {34, 78},
               .quantidade = {34, 100},
               .graus = {34, 120},
               .pontoEmbarque = {36, 37},
               .remetente = {36, 106},
               .marca = {38, 37},
               .consignatario = {38, 106},
               .origem = {40, 49},
               .embarcador = {40, 106},
               .transporte = {42, 36},
               .destino = {42, 106},
               .horaLacre = {45, 49},
               .lacre = {45, 106},
               .vias = {47, 95},
               .cidade = {49, 62},
               .dia = {49, 101},
               .mes = {49, 115},
               .ano = {49, 150}}};

// Where a footer is printed: at a page break of the record loop, at a page break of the closing
// loop, or at the end of the document.
enum class LugarRodape { QuebraRegistros, QuebraFechamento, Fim };

// One footer item as it will be printed; an edition may move, change or drop it.
struct ItemRodape {
  Posicao pos{0, 0};
  std::string texto;
  bool imprime = true;
};

struct ItensRodape {
  ItemRodape notas, serie, peso, quantidade, graus;
  ItemRodape pontoEmbarque, remetente, marca, consignatario, origem, embarcador;
  ItemRodape transporte, destino, horaLacre, lacre, vias;
  ItemRodape cidade, dia, mes, ano;
};

class EdicaoQuintor {
 public:
  EdicaoQuintor(TF_CertificadoInspecao** form, const LayoutQuintor& layout)
      : layout_(layout), form_(form) {}
  virtual ~EdicaoQuintor() = default;

  // The whole run.
  void Imprime();

 protected:
  // Runs once the edible check found products, before the page model is taken.
  virtual void AposVerificacao() {}
  // Consignee, sender, shipper and issue date, with the report on its first record.
  virtual void LeCabecalho();
  // The edition's departures from the family footer (columns before the model's offset).
  virtual void AjustaRodape(ItensRodape& /*itens*/, LugarRodape /*lugar*/) {}

  TF_CertificadoInspecao& Form() const { return **form_; }
  TQuery& Relatorio() const;
  TRDprint& Impressora() const;
  // Prints at the model's column offset plus the given column.
  void ImpF(Posicao p, const std::string& texto) const;
  std::string Campo(const char* nome) const;  // report's current row, as text
  // Day, month and year of the date line from `data`.
  void DataNoRodape(ItensRodape& itens, TDateTime data) const;
  // IMPRIME_DADOS_CERTIFICADO of the company's print parameters is 1.
  bool ImprimeDados() const;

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
  void QuebraPagina(LugarRodape lugar);
  void ImprimeCorpo();
  void ImprimeFatiaObs();
  void ImprimeRodape(LugarRodape lugar);

  TF_CertificadoInspecao** form_;
  int registros_ = 0;
  int reservadas_ = 0;  // b: body lines reserved for the observation
  int limite_ = 0;      // e: last body line for records and filler rows
  std::string obs_;
};

}  // namespace certificados
