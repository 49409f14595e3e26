/*
 * Turns the text of supplier product files into slices, numbers, dates and named columns. Slices
 * of fixed-width lines feed the number and date readers, and delimited text is split by
 * extraiCampo or extraiCampos. For layout-driven files, ColunaDoCampo maps a code to its column
 * and the mask gives width, type and scale. ConjuntoLinhas then holds one row, with a fixed order
 * of calls: add the columns, size the row with NovaLinha, store with Guarda.
 */
#include "receiving_import/importacao_comum.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"

namespace importacao {

namespace {

// Two codes may share a column: TARA_CAIXA and TARA_EXTERNA both fill TARA_EXTERNA, so adding the
// columns of both to one ConjuntoLinhas raises the duplicate error.
struct CampoConhecido {
  const char* campo;
  const char* coluna;
};

// The field codes the import recognises, with the item column each one fills.
const CampoConhecido kCampos[] = {
    {"NUMERO_CAIXA", "NUMERO_CAIXA"}, {"PESO_BRUTO", "PESO_BRUTO"}, {"TARA_TOTAL", "TARA_TOTAL"},
    {"DATA_PRODUCAO", "DATA_PRODUCAO"}, {"DATA_VALIDADE", "DATA_VALIDADE"},
    {"CODIGO_SIF", "CODIGO_SIF"}, {"ID_PALLET", "ID_PALLET"}, {"DATA_ABATE", "DATA_ABATE"},
    {"NUMERO_DOCUMENTO", "NUMERO_DOCUMENTO"}, {"SEXO", "SEXO"}, {"TARA_PALLET", "TARA_PALLET"},
    {"TARA_RACK", "TARA_RACK"}, {"TARA_STRECH", "TARA_STRECH"},
    {"TARA_CANTONEIRA", "TARA_CANTONEIRA"}, {"BANDA", "BANDA"},
    {"SEQUENCIA_ABATE", "SEQUENCIA_ABATE"}, {"DIA", "DIA"},
    {"ID_REGISTRO_ABATE", "ID_REGISTRO_ABATE"}, {"CNPJ_FORNECEDOR", "CNPJ_FORNECEDOR"},
    {"TARA_INTERNA", "TARA_INTERNA"}, {"TARA_EXTERNA", "TARA_EXTERNA"},
    {"CODIGO_PRODUTO", "CODIGO_PRODUTO_ARQUIVO"}, {"PESO", "PESO_LIQUIDO"},
    {"TARA_CAIXA", "TARA_EXTERNA"}, {"TARA_EMBALAGEM", "TARA_INTERNA"},
    {"SERIE_DOCUMENTO", "SERIE"}, {"QTDE_PC_CX", "QUANTIDADE"},
    {"ID_ESPECIE_ANIMAL", "ID_ESPECIE"}, {"ID_IDADE_ANIMAL", "ID_IDADE"},
    {"SEQUENCIAL_PEDIDO", ""}, {"DESCRICAO", ""}, {"CODIGO_RASTREABILIDADE", ""},
    {"CODIGO_FILIAL", ""}, {"NUMERO_ITEM_DOCUMENTO", ""}, {"REFERENCIA_PRODUTO", ""},
    {"DATA_CONGELAMENTO", ""}, {"BRANCOS", ""}, {"QUANTIDADE_DENTRO_EMBALAGEM", ""},
    {"QUANTIDADE_INTERNA_VOLUME", ""}, {"TMV", ""}, {"HORA_GERACAO_VOLUME", ""},
    {"FILIAL_SERIE_NUMERO_VOLUME", ""}, {"UNIDADE_PRODUCAO", ""}, {"DATA_EMBALAGEM", ""},
    {"ASTERISCOS", ""}, {"CODIGO_BARRAS_REDUZIDO", ""}, {"CODIGO_BARRAS_NORMAL", ""},
    {"SEQUENCIAL", ""}, {"SITUACAO", ""}, {"ZEROS", ""}, {"TEXTO_FIXO", ""},
};
static_assert(sizeof(kCampos) / sizeof(kCampos[0]) == 51);

// Works on a copy of the library's settings. The thousand separator takes the other sign, so the
// two never coincide.
TFormatSettings ComSeparador(char decimal) {
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = decimal;
  fs.ThousandSeparator = decimal == ',' ? '.' : ',';
  return fs;
}

}  // namespace

std::string ExtensaoArquivo(const std::string& caminho) {
  size_t ponto = caminho.find_last_of('.');
  size_t barra = caminho.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "/v1.2/carga" has no extension.
  if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra)) return {};
  return caminho.substr(ponto);
}

std::string Fatia(const std::string& linha, int inicio, int tamanho) {
  return CharCopy(linha, inicio, tamanho);
}

std::string FatiaLimpa(const std::string& linha, int inicio, int tamanho) {
  std::string campo = CharCopy(linha, inicio, tamanho);
  AparaNoLugar(campo);
  return campo;
}

void AparaNoLugar(std::string& texto) {
  // What Trim drops, without a second copy.
  const std::string_view fica = TrimmedView(texto);
  const size_t inicio = static_cast<size_t>(fica.data() - texto.data());
  // The tail goes first, because erasing the head would shift the positions: "  AB " has inicio 2
  // and size 2, so it becomes "  AB" and then "AB".
  texto.erase(inicio + fica.size());
  texto.erase(0, inicio);
}

// The comparison is exact, so the zeros must have the slice's length: against "000000", the text
// "000" counts as informed.
bool Informado(const std::string& textoLimpo, const std::string& zeros) {
  return !textoLimpo.empty() && textoLimpo != zeros;
}

double Numero(const std::string& texto) { return StrToFloat(Trim(texto), FormatSettings()); }

double Milesimos(const std::string& texto) { return Numero(texto) / 1000.0; }

TDateTime DataDDMMYYYY(const std::string& texto) {
  // The usual case, eight digits of a date of this era, without building the text to parse.
  auto digitos = [&texto](size_t de, size_t n) {
    int v = 0;
    for (size_t k = de; k < de + n; ++k) {
      // The -1 fails the range tests below, which sends the text to StrToDate instead.
      if (texto[k] < '0' || texto[k] > '9') return -1;
      v = v * 10 + (texto[k] - '0');
    }
    return v;
  };
  if (texto.size() == 8) {
    const int d = digitos(0, 2), m = digitos(2, 2), a = digitos(4, 4);
    TDateTime data;
    if (d >= 0 && m >= 0 && a >= 1900 && TryEncodeDate(a, m, d, data)) return data;
  }
  std::string dia = CharCopy(texto, 1, 2);
  // Reached also by a year below 1900, a blank-padded month ("01 12024" is read as 01/1/2024) and
  // impossible dates such as "31022024", whose error StrToDate raises.
  std::string mes = Trim(CharCopy(texto, 3, 2));
  std::string ano = Trim(CharCopy(texto, 5, 4));
  TFormatSettings fs = FormatSettings();
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.DateSeparator = '/';
  return StrToDate(dia + "/" + mes + "/" + ano, fs);
}

// Each pass searches from just after the delimiter found before, and the result counts characters
// from there, not bytes from the line's start. In "AB;CDE;F" the second ";" gives 4, one past the
// three characters of "CDE".
int posicaoDelimitador(int n, const std::string& linha, const std::string& delimitador) {
  if (n < 1) n = 1;
  if (delimitador.empty()) return 0;
  size_t inicio = 0, achado = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0) inicio = achado + delimitador.size();
    achado = linha.find(delimitador, inicio);
    if (achado == std::string::npos) return 0;
  }
  return static_cast<int>(CharLength(std::string_view(linha).substr(inicio, achado - inicio))) + 1;
}

// An n below 1 gives the first field, and an empty separator gives the whole text. Field 5 of
// "A;B" is "B".
std::string extraiCampo(int n, const std::string& texto, const std::string& separador) {
  if (separador.empty()) return texto;
  // Past the last field, the last one.
  size_t inicio = 0;
  for (int i = 1; i < n; ++i) {
    const size_t p = texto.find(separador, inicio);
    if (p == std::string::npos) break;
    inicio = p + separador.size();
  }
  const size_t fim = texto.find(separador, inicio);
  return texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

// The caller provides room for quantos strings. When the text runs out, k stays on the last field
// found and the remaining slots copy it: "A;B" into four slots gives A, B, B, B.
void extraiCampos(const std::string& texto, char separador, std::string* campos, int quantos) {
  size_t inicio = 0;
  int k = 0;
  for (; k < quantos; ++k) {
    const size_t fim = texto.find(separador, inicio);
    campos[k].assign(texto, inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    if (fim == std::string::npos) break;
    inicio = fim + 1;
  }
  // Past the last field, the last one.
  for (int j = k + 1; j < quantos; ++j) campos[j] = campos[k];
}

const char* ColunaDoCampo(const std::string& campo, bool& conhecido) {
  for (const CampoConhecido& c : kCampos)
    if (campo == c.campo) {
      conhecido = true;
      return c.coluna;
    }
  // The flag is what tells an unknown code from a known one without a column, since both return
  // "".
  conhecido = false;
  return "";
}

GeometriaCampo GeometriaDaMascara(const std::string& mascara) {
  GeometriaCampo g;
  // A time mask is longer than its value, because HH24 stands for two digits: HH24:MI:SS has ten
  // characters but describes eight, or six without the colons.
  if (mascara.find("HH24") != std::string::npos) {
    g.qtdeFixo = g.tamanho = mascara.find(':') != std::string::npos ? 8 : 6;
  } else {
    g.tamanho = static_cast<int>(CharLength(mascara));
    g.qtdeFixo = static_cast<int>(CharLength(StringReplaceAll(StringReplaceAll(mascara, ",", ""), ".", "")));
  }
  std::string naoDigitos;
  for (char c : mascara)
    if (c < '0' || c > '9') naoDigitos += c;
  // REAL needs exactly one separator among digits: "9999,99" is REAL with tamanho 7 and qtdeFixo
  // 6, while "999999" and "9.999,99" end as STRING.
  if (naoDigitos == "." || naoDigitos == ",")
    g.tipo = "REAL";
  else if (naoDigitos.find('Y') != std::string::npos)
    g.tipo = "DATA";
  else
    g.tipo = "STRING";
  return g;
}

double FatorEscala(const std::string& mascara) {
  std::string s = StringReplaceAll(StringReplaceAll(mascara, "9", "0"), ".", ",");
  // The last digit of the zeroed mask becomes 1: "9999,99" turns into "0000,00", then "0000,01",
  // which reads as 0.01.
  s = CharCopy(s, 1, CharLength(s) - 1) + "1";
  return StrToFloat(s, ComSeparador(','));
}

std::string NumeroComPonto(double v) { return FloatToStr(v, ComSeparador('.')); }

// Commas become points first, so "12,5" and "12.5" both give 12.5. The text must carry no thousand
// separator.
double NumeroDeTexto(const std::string& texto) {
  return StrToFloat(Trim(StringReplaceAll(texto, ",", ".")), ComSeparador('.'));
}

int ConjuntoLinhas::Indice(const std::string& coluna) const {
  for (size_t i = 0; i < colunas.size(); ++i)
    if (colunas[i] == coluna) return static_cast<int>(i);
  return -1;
}

void ConjuntoLinhas::AdicionaColuna(const std::string& coluna, const std::string& tipo) {
  // Indice returns the first match, so a second column of the same name could never be reached.
  if (Indice(coluna) >= 0) throw EDatabaseError("Duplicate field name '" + coluna + "'");
  colunas.push_back(coluna);
  tipos.push_back(tipo);
}

const std::string& ConjuntoLinhas::Guarda(const std::string& coluna, const std::string& valor) {
  // An unknown column (-1 turns into a huge index) or a row not resized by NovaLinha after the
  // column was added makes at() throw std::out_of_range.
  std::string& celula = linha.at(static_cast<size_t>(Indice(coluna)));
  celula = CharLength(valor) > largura ? CharCopy(valor, 1, largura) : valor;
  return celula;
}

Variant NumeroVar(double v) {
  // Below 9e15 a double still holds whole numbers exactly and the cast cannot overflow. 12.0
  // becomes the integer 12, and 12.5 stays a double.
  if (std::floor(v) == v && std::fabs(v) < 9e15) return Variant(static_cast<int64_t>(v));
  return Variant(v);
}

Variant NumeroDeFatia(const std::string& texto) {
  std::string t = Trim(texto);
  // Eighteen digits always fit an int64_t, so stoll cannot overflow, and long codes avoid the
  // rounding of a double. "000123" becomes 123.
  bool digitos = !t.empty() && t.size() <= 18;
  for (char c : t) digitos = digitos && c >= '0' && c <= '9';
  if (digitos) return Variant(static_cast<int64_t>(std::stoll(t)));
  return NumeroVar(Numero(t));
}

std::string MensagemProdutoNaoConfigurado(const std::string& codigo, int linha) {
  return "Produto (" + codigo +
         ") não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
         "Fornecedores)!  Linha (" + std::to_string(linha) + ")";
}

std::string Resumo(const std::string& mensagem, int64_t maximo) {
  if (CharLength(mensagem) <= maximo) return mensagem;
  return CharCopy(mensagem, 1, maximo) + "...";
}

}  // namespace importacao
