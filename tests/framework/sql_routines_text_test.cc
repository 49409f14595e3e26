/*
 * Checks text replacement, line joining, CNPJ formatting, the check of an access key against typed
 * invoice fields, the choice between two Variants and the workstation name. The key tests share a
 * fixture whose helper returns the message ConfereChaveAcesso writes to its last argument, so an
 * empty result means the key was accepted. The workstation test changes the process environment,
 * so its fixture saves the variable first and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "framework/sql_routines.h"
#include "platform/core/exceptions.h"

namespace {

TEST(SqlTextRoutines, SubstituiTexto) {
  EXPECT_EQ(SubstituiTexto("a::b::c", "::", ":"), "a:b:c");
  EXPECT_EQ(SubstituiTexto("a:b", ":", "::"), "a::b");  // inserted text is not searched again
  EXPECT_EQ(SubstituiTexto("xx", "x", "xx"), "xxxx");
  // An empty search text matches nowhere, so the input comes back unchanged.
  EXPECT_EQ(SubstituiTexto("abc", "", "z"), "abc");
  EXPECT_EQ(SubstituiTexto("", "a", "b"), "");
}

TEST(SqlTextRoutines, JuntaLinhas) {
  // The result is that of trimming each line and joining the lines with one space. The empty line
  // between dois and tres still counts, hence the two spaces there.
  EXPECT_EQ(JuntaLinhas("  um \r\n\tdois\n\ntres  \r"), "um dois  tres");
  EXPECT_EQ(JuntaLinhas("só"), "só");
  EXPECT_EQ(JuntaLinhas(""), "");
}

TEST(SqlTextRoutines, FormataCNPJ) {
  struct {
    const char* in;
    const char* out;
  } const cases[] = {
      {"12345678000195", "12.345.678/0001-95"},
      {"1234567000195", "01.234.567/0001-95"},  // 13 digits: one leading zero
      {"12.345.678/0001-95", "12.345.678/0001-95"},
      {"0012345678000195", "12.345.678/0001-95"},
      {"0", "00.000.000/0000-00"},
  };
  for (const auto& c : cases) {
    // The argument must be a variable: the formatted text is both returned and written back into
    // it, and the two are checked separately.
    std::string cnpj = c.in;
    EXPECT_EQ(FormataCNPJ(cnpj), c.out) << c.in;
    EXPECT_EQ(cnpj, c.out) << c.in;
  }
  // With the punctuation removed no digit is left to convert. The failed call must leave the
  // caller's string as it was.
  std::string none = "./-";
  EXPECT_THROW(FormataCNPJ(none), EConvertError);
  EXPECT_EQ(none, "./-");
}

class ConfereChave : public ::testing::Test {
 protected:
  // UF 35, March 2024, issuer 12345678000195, model 55, series 1, number 12345.
  const std::string chave = "35240312345678000195550010000123451123456780";
  // The key holds only year and month (2403), so the day is free: the cases below dated 1 March
  // match too.
  const TDateTime data = EncodeDate(2024, 3, 18);
  std::string Confere(const std::string& k, int uf, const std::string& cnpj, TDateTime d,
                      int modelo, int serie, int numero, const std::string& documento) {
    // Starts with junk so that an expected empty message proves the routine clears it, rather than
    // leaving the caller's text.
    std::string m = "lixo";
    ConfereChaveAcesso(k, uf, cnpj, d, modelo, serie, numero, documento, m);
    return m;
  }
  // Field mismatches are listed between this heading and the closing line; the length and check
  // digit messages come without either.
  const std::string cabecalho =
      "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n";
  const std::string rodape = "Por Favor Corrija a Informação e Tente Novamente!";
};

TEST_F(ConfereChave, AcceptsAMatchingKey) {
  EXPECT_EQ(Confere(chave, 35, "12345678000195", data, 55, 1, 12345, "12345678000195"), "");
  EXPECT_EQ(Confere(chave, 35, "", data, 0, 0, 0, ""), "");  // empty CNPJ: digit check only
}

TEST_F(ConfereChave, LengthAndDigit) {
  EXPECT_EQ(Confere(chave.substr(0, 43), 35, "12345678000195", data, 55, 1, 12345, ""),
            "Chave de Acesso deve possuir 44 dígitos\r\n");
  // 45 characters: the length is checked even when the CNPJ is empty.
  EXPECT_EQ(Confere(chave + "1", 35, "", data, 55, 1, 12345, ""),
            "Chave de Acesso deve possuir 44 dígitos\r\n");
  std::string wrong = chave;
  // Index 43 is the check digit, 0 in the valid key; every other field still matches, so only the
  // digit can be at fault.
  wrong[43] = '1';
  EXPECT_EQ(Confere(wrong, 35, "12345678000195", data, 55, 1, 12345, ""),
            "Chave de Acesso Inválida!\r\n");
}

TEST_F(ConfereChave, EachFieldMessage) {
  struct {
    int uf;
    TDateTime data;
    const char* cnpj;
    int modelo, serie, numero;
    // Filled only in the issuer row: with an empty document a different issuer is accepted, and
    // that row would yield no message.
    const char* documento;
    const char* mensagem;
  } const cases[] = {
      {41, EncodeDate(2024, 3, 1), "12345678000195", 55, 1, 12345, "", "   Estado inválido\r\n"},
      {35, EncodeDate(2024, 4, 1), "12345678000195", 55, 1, 12345, "", "   Mês Inválido\r\n"},
      {35, EncodeDate(2023, 3, 1), "12345678000195", 55, 1, 12345, "", "   Ano Inválido\r\n"},
      {35, EncodeDate(2024, 3, 1), "99999999000199", 55, 1, 12345, "99999999000199",
       "   CNPJ/CPF inválido\r\n"},
      {35, EncodeDate(2024, 3, 1), "12345678000195", 65, 1, 12345, "", "   Modelo inválido\r\n"},
      {35, EncodeDate(2024, 3, 1), "12345678000195", 55, 2, 12345, "", "   Série inválida\r\n"},
      {35, EncodeDate(2024, 3, 1), "12345678000195", 55, 1, 12346, "", "   Número inválido\r\n"},
      {41, EncodeDate(2023, 4, 1), "12345678000195", 55, 1, 1, "",
       "   Estado inválido\r\n   Mês Inválido\r\n   Ano Inválido\r\n   Número inválido\r\n"},
  };
  // All rows use the same key and vary the typed values. The last row has four mismatches and
  // fixes their order: state, month, year, number.
  for (const auto& c : cases)
    EXPECT_EQ(Confere(chave, c.uf, c.cnpj, c.data, c.modelo, c.serie, c.numero, c.documento),
              cabecalho + c.mensagem + rodape)
        << c.mensagem;
}

TEST_F(ConfereChave, IssuerMismatchNeedsEveryCondition) {
  // A CNPJ without its leading zero still matches once padded.
  const std::string k = "41231111222333000181558900000007771876543215";  // series 890
  EXPECT_EQ(Confere(k, 41, "1111222333000181", EncodeDate(2023, 11, 1), 55, 890, 777, "x"), "");
  // Series 890-899: any issuer.
  EXPECT_EQ(Confere(k, 41, "99999999000199", EncodeDate(2023, 11, 1), 55, 890, 777, "x"), "");
  // No document, or the key's issuer equal to the document: accepted.
  EXPECT_EQ(Confere(chave, 35, "99999999000199", data, 55, 1, 12345, ""), "");
  EXPECT_EQ(Confere(chave, 35, "99999999000199", data, 55, 1, 12345, "12345678000195"), "");
}

TEST_F(ConfereChave, NonDigitsRaise) {
  // Still 44 characters, so the length check passes and the X raises a conversion error instead of
  // producing a message.
  std::string k = "3X240312345678000195550010000123451123456780";
  std::string m;
  EXPECT_THROW(ConfereChaveAcesso(k, 35, "1", data, 55, 1, 1, "", m), EConvertError);
}

TEST(SqlTextRoutines, IIf) {
  EXPECT_EQ(IIf(true, Variant("a"), Variant(2)), Variant("a"));
  EXPECT_EQ(IIf(false, Variant("a"), Variant(2)), Variant(2));
  EXPECT_EQ(IIf(Variant(0), Variant("a"), Variant::Null()), Variant::Null());
  // A null condition counts as neither true nor false: it raises, while a null branch value is
  // simply returned.
  EXPECT_THROW(IIf(Variant::Null(), Variant(1), Variant(2)), EConvertError);
}

// Sets ClientName for one case and restores it afterwards.
class NomeEstacaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because later setenv calls may invalidate the pointer. An unset
    // variable leaves saved_ empty, which TearDown tells apart from a blank value.
    if (const char* v = std::getenv("ClientName")) saved_ = v;
  }
  void TearDown() override {
    if (saved_)
      setenv("ClientName", saved_->c_str(), 1);
    else
      unsetenv("ClientName");
  }
  std::optional<std::string> saved_;
};

TEST_F(NomeEstacaoTest, ClientNameOrComputerName) {
  unsetenv("ClientName");
  const std::string computador = NomeEstacao();
  EXPECT_FALSE(computador.empty());
  EXPECT_LE(computador.size(), 15u);
  // Each of these must fall back to the computer name read above. The last literal is split
  // because \xFF01 would be read as one hex escape.
  for (const char* rejeitado : {"", "   ", "abc", " ab ", "Console", "MS Sans Serif", "pc?01",
                                "pcÿ01", "pc\xFF" "01"}) {
    setenv("ClientName", rejeitado, 1);
    EXPECT_EQ(NomeEstacao(), computador) << rejeitado;
  }
  setenv("ClientName", " estação-7 ", 1);
  // Surrounding blanks are kept in the result and accented letters are upper-cased too.
  EXPECT_EQ(NomeEstacao(), " ESTAÇÃO-7 ");
  setenv("ClientName", "abcd", 1);
  EXPECT_EQ(NomeEstacao(), "ABCD");
}

}  // namespace
