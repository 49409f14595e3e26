/*
 * Checks the string helpers: padding, trimming, repetition, month names, date decoding, the modulo
 * 11 digit and text justification. Most tests run a table of inputs through one routine, or
 * through two that must agree on the same rows, and print the input when a row fails. Accented
 * samples make sure that widths count characters rather than bytes.
 */
#include "framework/string_routines.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"

namespace {

TEST(StringRoutines, AlignAndPad) {
  struct {
    const char* texto;
    int largura;
    const char* alinhado;
    const char* zeros;
  } const cases[] = {
      {"12,5", 8, "    12,5", "000012,5"},
      {"12,5", 2, "12,5", "12,5"},
      {"12,5", 4, "12,5", "12,5"},
      // The count uses the length before trimming: surrounding blanks shorten the result.
      {" 7 ", 5, "  7", "007"},
      {"ção", 5, "  ção", "00ção"},  // characters, not bytes
      {"", 3, "   ", "000"},
  };
  // Both routines add the same number of characters and differ only in blank or zero: width 8 less
  // the 4 of 12,5 gives four. A text already wider than the width is not cut.
  for (const auto& c : cases) {
    EXPECT_EQ(AlinhaDireita(c.texto, c.largura), c.alinhado) << c.texto << "/" << c.largura;
    EXPECT_EQ(ZerosEsquerda(c.texto, c.largura), c.zeros) << c.texto << "/" << c.largura;
  }
}

TEST(StringRoutines, BlanksOnlyAreSpaces) {
  EXPECT_EQ(TiraEspacosEsquerda("   ab"), "ab");
  EXPECT_EQ(TiraEspacosDireita("ab  "), "ab");
  EXPECT_EQ(TiraEspacos("  a b  "), "a b");
  EXPECT_EQ(TiraEspacos("   "), "");
  EXPECT_EQ(TiraEspacos("\tab\r\n"), "\tab\r\n");  // tabs and line breaks are not blanks
}

TEST(StringRoutines, Replicate) {
  EXPECT_EQ(ReplicaCaractere(U'-', 4), "----");
  EXPECT_EQ(ReplicaCaractere(U'─', 2), "──");
  EXPECT_EQ(ReplicaCaractere(U'-', 0), "");
  EXPECT_EQ(ReplicaCaractere(U'-', -3), "");
  EXPECT_EQ(ReplicaTexto("ab", 3), "ababab");
  EXPECT_EQ(ReplicaTexto("ab", -1), "");
}

TEST(StringRoutines, MonthNamesAndDecoding) {
  EXPECT_EQ(NomeMes(1), "Janeiro");
  EXPECT_EQ(NomeMes(3), "Março");
  EXPECT_EQ(NomeMes(12), "Dezembro");
  // A month outside 1 to 12 gives an empty name, not an error.
  EXPECT_EQ(NomeMes(0), "");
  EXPECT_EQ(NomeMes(13), "");
  // Date and time are added into one value, and every part must come back exactly, down to the
  // milliseconds.
  const TDataHora d = DecodificaDataHora(EncodeDate(2024, 2, 29) + EncodeTime(23, 58, 7, 123));
  EXPECT_EQ(d.Ano, 2024);
  EXPECT_EQ(d.Mes, 2);
  EXPECT_EQ(d.Dia, 29);
  EXPECT_EQ(d.Hora, 23);
  EXPECT_EQ(d.Minuto, 58);
  EXPECT_EQ(d.Segundo, 7);
  EXPECT_EQ(d.Milissegundo, 123);
}

TEST(StringRoutines, DigitoModulo11) {
  // Weights run from 2 at the rightmost digit up to peso, then start again at 2. For 1234: 4*2 +
  // 3*3 + 2*4 + 1*5 = 30, remainder 8 by 11, digit 11 - 8 = 3. Remainders 0 and 1 would give 11
  // and 10, so the digit is 0.
  struct {
    const char* texto;
    int peso;
    const char* digito;
    const char* resto;
  } const cases[] = {
      {"0", 9, "0", "0"},
      {"1", 9, "9", "2"},
      {"1234", 9, "3", "8"},
      {"123456789", 9, "7", "4"},
      {"987654321", 7, "1", "10"},   // weights wrap after 7
      {"00000000019", 9, "1", "10"},
      // First 43 digits of NF-e keys give their 44th digit.
      {"3524031234567800019555001000012345112345678", 9, "0", "1"},
      {"4123111122233300018155890000000777187654321", 9, "5", "6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigitoModulo11(c.texto, c.peso, false), c.digito) << c.texto;
    EXPECT_EQ(DigitoModulo11(c.texto, c.peso, true), c.resto) << c.texto;
  }
  EXPECT_THROW(DigitoModulo11("12a4", 9, false), EConvertError);
  EXPECT_THROW(DigitoModulo11("12 4", 9, false), EConvertError);
}

TEST(StringRoutines, JustificaTexto) {
  // A single word is not stretched, and a text longer than the width is cut. Extra blanks need not
  // be even: um dois tres has 12 characters, so width 16 adds four, one in the first gap and three
  // in the last.
  struct {
    const char* texto;
    int largura;
    const char* esperado;
  } const cases[] = {
      {"ab cd", 8, "ab    cd"},
      {"a b c", 7, "a  b  c"},
      {"abc", 10, "abc"},
      {"abc def", 5, "abc d"},
      {"abc def", 7, "abc def"},
      {"um dois tres", 16, "um  dois    tres"},
      {"a b c d", 12, "a  b  c    d"},
      {"ção é", 8, "ção    é"},
      {"", 4, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JustificaTexto(c.texto, c.largura), c.esperado) << c.texto << "/" << c.largura;
}

}  // namespace
