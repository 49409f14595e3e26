// Small text routines for laying text out at fixed character positions (print routines) and
// the modulus-11 check digit. Widths, lengths and positions count characters (UTF-8 code
// points). "Blank" is the space character only; tabs and control characters are not blanks.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"

// Blanks for the width minus the length of Texto, then Texto without surrounding blanks. The
// count uses the length before trimming; a text longer than the width is returned whole.
std::string AlinhaDireita(const std::string& Texto, int Largura);
// As AlinhaDireita with "0" in place of the blank.
std::string ZerosEsquerda(const std::string& Texto, int Largura);

std::string TiraEspacos(const std::string& Texto);
std::string TiraEspacosEsquerda(const std::string& Texto);
std::string TiraEspacosDireita(const std::string& Texto);

// Empty when Quantidade <= 0.
std::string ReplicaCaractere(char32_t Caractere, int Quantidade);
std::string ReplicaTexto(const std::string& Texto, int Quantidade);

// "Janeiro" .. "Dezembro" for 1 .. 12; an empty text for any other value.
std::string NomeMes(uint8_t Mes);

struct TDataHora {
  uint16_t Ano = 0, Mes = 0, Dia = 0, Hora = 0, Minuto = 0, Segundo = 0, Milissegundo = 0;
};
TDataHora DecodificaDataHora(TDateTime DataHora);

// Weights 2, 3, ..., PesoMaximo, 2, 3, ... from the rightmost digit. With Resto the result is
// sum mod 11 (0 to 10); else 11 - (sum mod 11), or 0 when that exceeds 9. A character that is
// not a digit raises EConvertError.
std::string DigitoModulo11(const std::string& Texto, int PesoMaximo, bool Resto);

// Widens Texto to Largura by adding blanks after its blanks from the left, the rest going into
// the last gap; cuts a text at least as long as the width; returns a text without blanks as is.
std::string JustificaTexto(const std::string& Texto, int Largura);
