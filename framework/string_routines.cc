/*
 * Pads, trims, repeats and justifies text for fixed-column layouts, names months, splits a date
 * into its parts and computes modulus-11 digits. The padding routines join ReplicaCaractere and
 * TiraEspacos, which in turn chains the two one-sided trims. Nothing is kept between calls, and
 * arguments are never changed.
 */
#include "framework/string_routines.h"

#include "platform/core/exceptions.h"
#include "platform/core/text.h"

namespace {

const char* const kMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                "Maio",    "Junho",     "Julho",    "Agosto",
                                "Setembro", "Outubro",  "Novembro", "Dezembro"};

}  // namespace

// With width 6, "12" gives four blanks and "12", while " 12 " counts as four characters and gives
// two blanks and "12".
std::string AlinhaDireita(const std::string& Texto, int Largura) {
  return ReplicaCaractere(U' ', Largura - static_cast<int>(CharLength(Texto))) + TiraEspacos(Texto);
}

std::string ZerosEsquerda(const std::string& Texto, int Largura) {
  return ReplicaCaractere(U'0', Largura - static_cast<int>(CharLength(Texto))) + TiraEspacos(Texto);
}

std::string TiraEspacos(const std::string& Texto) {
  return TiraEspacosEsquerda(TiraEspacosDireita(Texto));
}

std::string TiraEspacosEsquerda(const std::string& Texto) {
  const size_t first = Texto.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : Texto.substr(first);
}

std::string TiraEspacosDireita(const std::string& Texto) {
  const size_t last = Texto.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : Texto.substr(0, last + 1);
}

std::string ReplicaCaractere(char32_t Caractere, int Quantidade) {
  return StringOfChar(Caractere, Quantidade);
}

std::string ReplicaTexto(const std::string& Texto, int Quantidade) {
  std::string out;
  for (int i = 0; i < Quantidade; ++i) out += Texto;
  return out;
}

std::string NomeMes(uint8_t Mes) {
  // Out-of-range months give an empty text rather than reading past the table.
  if (Mes < 1 || Mes > 12) return {};
  return kMeses[Mes - 1];
}

TDataHora DecodificaDataHora(TDateTime DataHora) {
  const TSystemTime t = DecodeDateTime(DataHora);
  return {t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.MilliSecond};
}

// For "261" with PesoMaximo 9 the sum is 1*2 + 6*3 + 2*4 = 28, the remainder 6 and the digit 11 -
// 6 = 5.
std::string DigitoModulo11(const std::string& Texto, int PesoMaximo, bool Resto) {
  const std::u32string digits = ToU32(Texto);
  int64_t soma = 0;
  int peso = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it < U'0' || *it > U'9')
      throw EConvertError("'" + CodePointToUtf8(*it) + "' is not a valid integer value");
    soma += static_cast<int64_t>(*it - U'0') * peso;
    peso = peso >= PesoMaximo ? 2 : peso + 1;
  }
  const int resto = static_cast<int>(soma % 11);
  if (Resto) return std::to_string(resto);
  // Remainders 0 and 1 would give 11 and 10, which are not single digits and become 0.
  const int digito = 11 - resto;
  return std::to_string(digito > 9 ? 0 : digito);
}

// "a b c" widened to 8 needs three blanks: one goes into each gap, and the third into the last
// gap, giving "a  b   c".
std::string JustificaTexto(const std::string& Texto, int Largura) {
  const int64_t n = CharLength(Texto);
  if (n >= Largura) return CharCopy(Texto, 1, Largura);
  if (Texto.find(' ') == std::string::npos) return Texto;
  std::string s = Texto;
  int64_t p = 1;
  for (int64_t k = 0; k < Largura - n; ++k) {
    const int64_t q = CharPos(" ", s, p);
    if (q > 0) {
      s = CharInsert(" ", s, q + 1);
      // Steps past the old blank and the new one, so the next search finds the following gap.
      p = q + 2;
    } else {
      s = CharInsert(" ", s, p);
    }
  }
  return s;
}
