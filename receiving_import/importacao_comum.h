// Routines the product-file parsers share: reading a supplier file, slicing fixed-width lines by
// character position, the numbers and dates of the built-in formats, the delimiter counters and
// the field codes a layout-driven file may carry.
#pragma once
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

namespace importacao {

// The file's extension with its dot ("" when none).
std::string ExtensaoArquivo(const std::string& caminho);
// The whole file as UTF-8 text: UTF-8 when it starts with the byte order mark, else CP1252.
// Raises Exception when the file cannot be read.
std::string LeArquivoFornecedor(const std::string& caminho);

// Characters inicio .. inicio+tamanho-1 (1-based) of the line, fewer when the line is shorter.
std::string Fatia(const std::string& linha, int inicio, int tamanho);
// The same, trimmed.
std::string FatiaLimpa(const std::string& linha, int inicio, int tamanho);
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

// The parsed rows of a layout-driven file: one text column per layout field that has an item
// column, in layout order; values longer than `largura` characters are cut.
struct ConjuntoLinhas {
  int largura = 60;
  std::vector<std::string> colunas;
  std::vector<std::string> tipos;  // "DATA", "REAL" or "STRING" of each column
  std::vector<std::vector<std::string>> linhas;

  int Indice(const std::string& coluna) const;
  // Raises EDatabaseError "Duplicate field name 'X'" for a column already held.
  void AdicionaColuna(const std::string& coluna, const std::string& tipo);
  void NovaLinha() { linhas.emplace_back(colunas.size()); }
  // Stores into the last row; returns the value as stored.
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
// Parses UTF-8 text; raises Exception with the reader's message when it is not JSON.
ValorJson LeJson(const std::string& utf8);

}  // namespace importacao

namespace importacao {

// A number for binding: whole values as integers (so text columns get "1", not "1.0").
Variant NumeroVar(double v);
// A trimmed slice of digits as a number, exact up to 18 digits; else as NumeroVar(Numero(..)).
Variant NumeroDeFatia(const std::string& texto);
// Inserts one row into ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM with every value bound by its type
// (DateTime as a date, numbers as numbers, Null as a typed null).
void InsereItem(const std::vector<std::pair<std::string, Variant>>& valores);
// The product message of the parsers.
std::string MensagemProdutoNaoConfigurado(const std::string& codigo, int linha);

}  // namespace importacao
