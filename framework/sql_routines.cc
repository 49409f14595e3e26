/*
 * Text helpers for SQL and invoice screens: replacing and joining text, formatting a CNPJ,
 * checking an access key against typed invoice data, choosing between two values and naming the
 * workstation. They keep no state between calls. Failures are reported in different ways:
 * FormataCNPJ throws when it finds no digits, while ConfereChaveAcesso fills Mensagens.
 */
#include "framework/sql_routines.h"

#include <unistd.h>

#include <cstdlib>

#include "framework/string_routines.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/core/text.h"

// ---------------------------------------------------------------------------------------------
// Text routines (no database)
// ---------------------------------------------------------------------------------------------

std::string SubstituiTexto(const std::string& Texto, const std::string& Procura,
                           const std::string& Substitui) {
  return StringReplaceAll(Texto, Procura, Substitui);
}

// Trims each line and joins them with one space; the last Trim removes the trailing one. A blank
// line in the middle still adds its space, so "a", "", "b" gives two spaces between a and b.
std::string JuntaLinhas(const std::string& Texto) {
  TStrings linhas;
  linhas.SetText(Texto);
  std::string out;
  for (const std::string& l : linhas) out += Trim(l) + " ";
  return Trim(out);
}

// Rewrites the argument in place and also returns it. "12.345" keeps the digits 12345, is padded
// to 00000000012345 and becomes "00.000.000/0123-45".
std::string FormataCNPJ(std::string& CNPJ) {
  std::string digitos;
  for (char c : CNPJ)
    if (c >= '0' && c <= '9') digitos += c;
  if (digitos.empty()) throw EConvertError("'' is not a valid floating point value");
  // Read as a number: leading zeros go, then the number is written with 14 digits.
  const size_t first = digitos.find_first_not_of('0');
  // Input made only of zeros becomes empty here and is then padded to 14 zeros.
  digitos = first == std::string::npos ? std::string() : digitos.substr(first);
  if (digitos.size() < 14) digitos.insert(0, 14 - digitos.size(), '0');
  CNPJ = digitos.substr(0, 2) + "." + digitos.substr(2, 3) + "." + digitos.substr(5, 3) + "/" +
         digitos.substr(8, 4) + "-" + digitos.substr(12, 2);
  return CNPJ;
}

void ConfereChaveAcesso(const std::string& Chave, int UF, const std::string& CNPJ, TDateTime Data,
                        int Modelo, int Serie, int Numero, const std::string& Documento,
                        std::string& Mensagens) {
  const std::string crlf = "\r\n";
  // An empty Mensagens on return means that no divergence was found.
  Mensagens.clear();
  if (CharLength(Chave) != 44) {
    Mensagens = "Chave de Acesso deve possuir 44 dígitos" + crlf;
    return;
  }
  // The 44th character must equal the check digit computed over the first 43, before the fields
  // inside the key are compared.
  if (DigitoModulo11(CharCopy(Chave, 1, 43), 9, false) != CharCopy(Chave, 44, 1)) {
    Mensagens = "Chave de Acesso Inválida!" + crlf;
    return;
  }
  // Without an issuer number the check ends here, with length and check digit accepted.
  if (CNPJ.empty()) return;

  // Positions count from 1: state 1-2, year 3-4, month 5-6, issuer 7-20, model 21-22, series
  // 23-25, number 26-34.
  auto numero = [&](int pos, int len) { return StrToInt(CharCopy(Chave, pos, len)); };
  std::string campos;
  if (numero(1, 2) != UF) campos += "   Estado inválido" + crlf;
  if (CharCopy(Chave, 5, 2) != FormatDateTime("MM", Data)) campos += "   Mês Inválido" + crlf;
  if (CharCopy(Chave, 3, 2) != FormatDateTime("YY", Data)) campos += "   Ano Inválido" + crlf;
  const std::string emitente = CharCopy(Chave, 7, 14);
  int64_t serieChave = 0;
  const bool serieAvulsa = TryStrToInt(CharCopy(Chave, 23, 3), serieChave) && serieChave >= 890 &&
                           serieChave <= 899;
  // Series 890-899 are issued by the tax office itself, so the issuer may be anyone.
  if (emitente != ZerosEsquerda(CNPJ, 14) && !Documento.empty() && emitente != Documento &&
      !serieAvulsa)
    campos += "   CNPJ/CPF inválido" + crlf;
  if (numero(21, 2) != Modelo) campos += "   Modelo inválido" + crlf;
  if (numero(23, 3) != Serie) campos += "   Série inválida" + crlf;
  if (numero(26, 9) != Numero) campos += "   Número inválido" + crlf;
  // Mismatches are collected first, so one message lists them all.
  if (!campos.empty())
    Mensagens = "Divergencia entre Chave de Acesso e Informação Digitada na Nota: " + crlf + campos +
                "Por Favor Corrija a Informação e Tente Novamente!";
}

// Both values are evaluated before the call, whichever is returned, unlike with the ?: operator.
Variant IIf(const Variant& Condicao, const Variant& a, const Variant& b) {
  return Condicao.AsBoolean() ? a : b;
}

std::string NomeEstacao() {
  const char* env = std::getenv("ClientName");
  std::string cliente = env ? env : "";
  // Environment bytes that are not UTF-8 are read as the Windows code page.
  if (!IsValidUtf8(cliente)) cliente = Cp1252ToUtf8(cliente);
  const std::string limpo = Trim(cliente);
  // A name that fails any of these tests falls back to the host name; "PC1", with three
  // characters, is too short.
  const bool aceito = !limpo.empty() && limpo != "Console" && limpo != "MS Sans Serif" &&
                      CharLength(limpo) >= 4 && cliente.find('?') == std::string::npos &&
                      cliente.find("ÿ") == std::string::npos;
  if (aceito) return AnsiUpperCase(cliente);
  // The computer name fills a buffer of 16 characters: at most 15 and the terminator.
  char nome[256] = {};
  // Passing one byte less keeps the final zero even if a long name is cut. On failure the result
  // is an empty string.
  if (gethostname(nome, sizeof nome - 1) != 0) nome[0] = '\0';
  return AnsiUpperCase(CharCopy(nome, 1, 15));
}
