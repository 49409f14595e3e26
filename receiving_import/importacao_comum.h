// Routines the product-file parsers share: reading a supplier file, slicing fixed-width lines by
// character position, the numbers and dates of the built-in formats, the delimiter counters and
// the field codes a layout-driven file may carry.
#pragma once
#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

namespace importacao {

// The file's extension with its dot ("" when none).
std::string ExtensaoArquivo(const std::string& caminho);

// Characters inicio .. inicio+tamanho-1 (1-based) of the line, fewer when the line is shorter.
std::string Fatia(const std::string& linha, int inicio, int tamanho);
// The same, trimmed.
std::string FatiaLimpa(const std::string& linha, int inicio, int tamanho);
// The text without the blanks and control characters at its ends (as Trim), in place.
void AparaNoLugar(std::string& texto);
// Not informed: trimmed text empty or equal to the zeros given.
bool Informado(const std::string& textoLimpo, const std::string& zeros);
// A decimal number with the library's decimal separator (EConvertError otherwise).
double Numero(const std::string& texto);
// Thousandths: the digits read as a number, times 0.001.
double Milesimos(const std::string& texto);
// DDMMYYYY: day from the first two characters, month and year trimmed; EConvertError when not
// a calendar date.
TDateTime DataDDMMYYYY(const std::string& texto);

// The position of the n-th delimiter counted from the character after the previous one; 0 when
// the text holds fewer than n (a count below 1 counts as 1).
int posicaoDelimitador(int n, const std::string& linha, const std::string& delimitador);
// Field n (from 1) of the text split by the separator; empty fields are empty text.
std::string extraiCampo(int n, const std::string& texto, const std::string& separador);
// The first `quantos` fields of the text as extraiCampo gives them (1 to quantos), found in one
// pass: a file of many lines is split once per line instead of rescanned per field.
void extraiCampos(const std::string& texto, char separador, std::string* campos, int quantos);

// A field code a layout-driven file may carry and the item column it fills ("" = read and
// dropped). Null when the code is not one of the 51.
const char* ColunaDoCampo(const std::string& campo, bool& conhecido);

// The layout field's geometry and type, derived from its mask.
struct GeometriaCampo {
  int qtdeFixo = 0;   // width without ',' and '.'
  int tamanho = 0;    // full width
  std::string tipo;   // "REAL", "DATA" or "STRING"
};
GeometriaCampo GeometriaDaMascara(const std::string& mascara);
// The scale of a "REAL" mask: 10 to the minus number of digits after its separator.
double FatorEscala(const std::string& mascara);
// A number written shortest, with '.' as decimal separator (12.5, not 12.50).
std::string NumeroComPonto(double v);
// Text of a "REAL" value back to a number (',' or '.' as decimal separator).
double NumeroDeTexto(const std::string& texto);

}  // namespace importacao

namespace importacao {

// The parsed row of a layout-driven file's line: one text column per layout field that has an
// item column, in layout order; values longer than `largura` characters are cut. It holds the
// line being read only: the item pass reads the file again.
struct ConjuntoLinhas {
  int largura = 60;
  std::vector<std::string> colunas;
  std::vector<std::string> tipos;  // "DATA", "REAL" or "STRING" of each column
  std::vector<std::string> linha;  // the current row

  int Indice(const std::string& coluna) const;
  // Raises EDatabaseError "Duplicate field name 'X'" for a column already held.
  void AdicionaColuna(const std::string& coluna, const std::string& tipo);
  void NovaLinha() { linha.assign(colunas.size(), std::string()); }
  // Stores into the current row; returns the value as stored.
  const std::string& Guarda(const std::string& coluna, const std::string& valor);
};

// A JSON value as the import reads it: pairs of objects in document order, every scalar as the
// document writes it (numbers keep their own text).
struct ValorJson {
  enum class Tipo { Nulo, Logico, Numero, Texto, Lista, Objeto };
  Tipo tipo = Tipo::Nulo;
  std::string texto;
  std::vector<std::pair<std::string, ValorJson>> pares;
  std::vector<ValorJson> itens;
};
// Reads a document of UTF-8 text that must be a list of objects, handing over each object with its
// number (from 1) as soon as it is read; nothing is kept after. Raises Exception with the
// reader's message when the text is not JSON, and kJsonForaDoPadrao when it is not such a list.
void LeObjetosJson(std::string_view texto, const std::function<void(const ValorJson& objeto, int numero)>& f);
inline constexpr const char* kJsonForaDoPadrao =
    "Arquivo JSON fora do padrão: o conteúdo deve ser uma lista de objetos.";

}  // namespace importacao

namespace importacao {

// A number for binding: whole values as integers (so text columns get "1", not "1.0").
Variant NumeroVar(double v);
// A trimmed slice of digits as a number, exact up to 18 digits; else as NumeroVar(Numero(..)).
Variant NumeroDeFatia(const std::string& texto);
// The product message of the parsers.
std::string MensagemProdutoNaoConfigurado(const std::string& codigo, int linha);
// A failure's own message as a run shows it: a message that quotes a file's text (a conversion
// of a field of megabytes, a JSON token) keeps its first few hundred characters.
std::string Resumo(const std::string& mensagem, int64_t maximo = 300);

}  // namespace importacao
