// Rules shared by the certificate and transit-guide editions: the edible-product check and its
// refusal, the marking of the printed orders' entry lots, the varying consignee/destination
// evaluation, line-break blanking, number and date formats, the host-form overrides and the
// observation slices.
//
// Every routine works on the form it is given and runs its statements on "Data_Base", in the
// host's session; none starts or ends a transaction. Database errors propagate to the caller.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"

class TF_CertificadoInspecao;
class TF_CertificadoInspecaoAvulsa;
class TEdit;
class TCheckBox;
class TRDprint;

// Style sets and colour every edition passes to the printer.
inline constexpr int kEstiloPadrao = 64;
inline constexpr int kEstiloData = 16;
inline constexpr int kEstiloObsRodape = 8;

// Re-evaluates whether consignee and destination vary between the printed documents.
// Called after each printed record, with the report query moved to the next one.
void AvaliaConsignatarioDestinoDiversos(TF_CertificadoInspecao* form);

// The text with each CR and LF among its first n characters blanked, n being the length of
// its trim; the length never changes. The form is not read.
std::string SubstituiQuebrasDeLinha(TF_CertificadoInspecao* form, const std::string& texto);
// The same rule for the stand-alone documents; the stand-alone form is not read either.
std::string SubstituiQuebrasDeLinhaAvulso(TF_CertificadoInspecaoAvulsa* form, const std::string& texto);

namespace certificados {

// A fixed place on the page, 1-based.
struct Posicao {
  int linha;
  int coluna;
};

// Lot document type from the "Documentos" choice: 'G' for item 0, 'C' for any other.
char TipoDocumento(const TF_CertificadoInspecao& form);

// Edible-product check over the orders of key 0. Returns COMESTIVEL of the first row; with no
// row shows "Não há produtos para imprimir!" and raises the silent abort. `marcador` is the
// edition's marker comment placed after SELECT (e.g. "/*PRG#8641*/").
int VerificaProdutosPedidos(const std::string& marcador);
// The same for one order (Quintor family). Returns true for the edible model. `marcador`, when
// given, goes after SELECT.
bool VerificaProdutosPedido(int64_t sequencialPedido, const std::string& marcador = "");

// Marks every entry lot of the orders of key 0 (only lots of the order company's SIF) with the
// form's document type and NumeroDocumento. Callers run it only when the report has rows.
// `marcador` is the edition's marker comment after SELECT, when it has one.
void MarcaLotesPedidos(const TF_CertificadoInspecao& form, const std::string& marcador = "");
// The line form: only the lots of one product line of one order (Quintor family).
void MarcaLotesItem(const TF_CertificadoInspecao& form, int64_t sequencialPedido,
                    int64_t sequencialProduto);
// The same with the edition's own block text (see SqlMarcaLotesItem).
void MarcaLotesItem(const TF_CertificadoInspecao& form, int64_t sequencialPedido,
                    int64_t sequencialProduto, const std::string& sql);

// Statement texts, kept exactly as the host database expects them.
std::string SqlProdutosPedidos(const std::string& marcador);
std::string SqlProdutosPedido(const std::string& marcador = "");
std::string SqlMarcaLotesPedidos(const std::string& marcador);
std::string SqlMarcaLotesItem();
// The line form with an edition's marker after SELECT and, when given, after UPDATE.
std::string SqlMarcaLotesItem(const std::string& marcador, const std::string& marcadorUpdate = "");

// Number formats of the bodies and footers, right-aligned with AlinhaDireita.
std::string FormataPeso(double peso, int largura);        // ",0.000"
std::string FormataQuantidade(double qtde, int largura);  // ",0.00"
std::string FormataVias(double vias);                     // "00"
std::string DiaData(TDateTime data);                      // "DD"
std::string MesData(TDateTime data);                      // "Janeiro".."Dezembro"
std::string AnoData2(TDateTime data);                     // "YY"
std::string AnoData4(TDateTime data);                     // "YYYY"

// Override rules: the edit's text when not empty (as typed); when not blank (trim not empty,
// text as typed); the transfer edit whenever CheckBox2 is checked.
std::string EditaSeNaoVazio(const TEdit& edit, const std::string& valor);
std::string EditaSeNaoBranco(const TEdit& edit, const std::string& valor);
std::string Transferencia(const TF_CertificadoInspecao& form, const TEdit& edit,
                          const std::string& valor);

// Cuts an observation into slices of `largura` characters from the left. With a filler, the
// last short slice is padded on the right with it up to the width.
std::vector<std::string> FatiasObservacao(const std::string& texto, int largura,
                                          const std::string& enchimento);

// Seal time as printed (time-to-text), or "" when the time is zero.
std::string HoraLacre(const TF_CertificadoInspecao& form);

// Raised by a filler or closing loop that stopped advancing; the pages printed so far stay in
// the host's job.
class EImpressaoSemAvanco : public Exception {
 public:
  using Exception::Exception;
};

// Keeps a filler or closing loop from running on without end. The loop reports the row it
// stands on and the characters it has still to print after every pass, and each page break
// just before it makes it. A pass that neither reached a later row nor printed text, or a page
// break with no text printed since the loop's previous break, raises EImpressaoSemAvanco
// before anything more is printed: such a loop would print rows or pages of filler for ever.
class AvancoDoLaco {
 public:
  AvancoDoLaco(int linha, int64_t texto) : linha_(linha), texto_(texto) {}
  void Passo(int linha, int64_t texto);
  void NovaPagina(int64_t texto);

 private:
  int linha_;
  int64_t texto_;
  bool quebrou_ = false;        // the current pass began a page
  int64_t textoNaQuebra_ = -1;  // characters left at the loop's last page break
};

}  // namespace certificados
