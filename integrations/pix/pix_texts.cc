/*
 * Holds the text routines the PIX code leans on: amounts, accents, bank timestamps, document and
 * key checks, URL coding, GUIDs and credential masking. The functions keep no state between calls,
 * and bad input is reported through false, an empty string or tchNenhuma. The document validators
 * expect bare digits, so callers strip punctuation with SomenteNumeros first. The masking
 * functions share one list of header names, so a header added there is both recognised and masked.
 */
#include "integrations/pix/pix_texts.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "platform/core/text.h"

std::string CurrencyText(Currency c) {
  int64_t raw = c.Raw;
  bool neg = raw < 0;
  // Adding 1 before negating and again afterwards avoids overflow for the smallest int64_t, whose
  // positive counterpart does not exist.
  uint64_t a = neg ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
  std::string s = std::to_string(a / 10000);
  // Adding 10000 keeps the leading zeros of the fraction: 500 becomes 10500, then "0500", and
  // after trimming the amount reads "0.05".
  std::string frac = std::to_string(a % 10000 + 10000).substr(1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) s += "." + frac;
  return neg ? "-" + s : s;
}

namespace pix {

std::string RemoverAcentos(const std::string& utf8) {
  static const char* kMap =
      // 0xC0..0xFF
      "AAAAAAACEEEEIIII"   // C0-CF
      "DNOOOOOx0UUUUYbB"   // D0-DF
      "aaaaaaaceeeeiiii"   // E0-EF
      "onooooo/0uuuuyby";  // F0-FF
  // In Windows-1252 each character is one byte, so the table can be indexed directly and the
  // output has exactly as many bytes as cp. The "ã" of "São" is 0xE3, entry 35, which is 'a'.
  std::string cp = Utf8ToCp1252(utf8);
  std::string out;
  out.reserve(cp.size());
  for (unsigned char ch : cp) {
    if (ch >= 0xC0) {
      out += kMap[ch - 0xC0];
    } else if (ch == 8 || ch == 10 || ch == 13 || (ch >= 32 && ch < 127)) {
      out += static_cast<char>(ch);
    } else {
      // Control characters and symbols between 127 and 0xBF become a space, keeping the length
      // unchanged.
      out += ' ';
    }
  }
  return out;
}

// Converts a bank timestamp to the machine's local time. Text without an offset is taken as local
// already and returned as written; a malformed offset gives false. The output is assigned only on
// success.
bool HorarioLocal(const std::string& texto, TDateTime& out) {
  // Date, time and fraction of seconds, then the offset, if any.
  size_t fim = 19;
  if (texto.size() > fim && texto[fim] == '.') {
    ++fim;
    while (fim < texto.size() && isdigit(static_cast<unsigned char>(texto[fim]))) ++fim;
  }
  TDateTime escrito = 0;
  // The length test must come first: it also guarantees that the substr taking the offset below
  // starts inside the text.
  if (texto.size() < 19 || !TryIsoToDateTime(texto.substr(0, fim), escrito)) return false;
  const std::string fuso = texto.substr(fim);
  int minutos = 0;
  if (fuso == "Z" || fuso == "z") {
    minutos = 0;
  } else if (fuso.size() == 6 && (fuso[0] == '+' || fuso[0] == '-') && fuso[3] == ':' &&
             isdigit(static_cast<unsigned char>(fuso[1])) && isdigit(static_cast<unsigned char>(fuso[2])) &&
             isdigit(static_cast<unsigned char>(fuso[4])) && isdigit(static_cast<unsigned char>(fuso[5]))) {
    minutos = ((fuso[1] - '0') * 10 + (fuso[2] - '0')) * 60 + (fuso[4] - '0') * 10 + (fuso[5] - '0');
    if (fuso[0] == '-') minutos = -minutos;
  } else if (fuso.empty()) {
    out = escrito;
    return true;
  } else {
    return false;
  }
  // Whole milliseconds since 1970 in UTC, then the local calendar of that instant.
  constexpr double kDias1970 = 25569;  // 1970-01-01 in days since 1899-12-30
  // The offset is subtracted to reach UTC: 12:00 at -03:00 has minutos = -180 and becomes 15:00.
  const int64_t ms = static_cast<int64_t>(std::llround((escrito - kDias1970) * 86400000.0)) -
                     static_cast<int64_t>(minutos) * 60000;
  // Rounds down for instants before 1970 too, since plain division rounds towards zero: -1 ms
  // gives second -1, and the remainder used below is 999 ms rather than a negative number.
  const time_t segundos = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  tm local{};
  if (!localtime_r(&segundos, &local)) return false;
  // tm_sec may be 60 on a leap second, so it is held at 59.
  out = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
        EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                   static_cast<int>(ms - static_cast<int64_t>(segundos) * 1000));
  return true;
}

std::string SomenteNumeros(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

namespace {
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
// Reads s[0], so the string must not be empty; both callers check the length first.
bool AllSame(const std::string& s) { return s.find_first_not_of(s[0]) == std::string::npos; }
}  // namespace

bool ValidarCPF(const std::string& d) {
  // Eleven equal digits satisfy the check-digit arithmetic (for 1s, 54 * 10 % 11 = 1), so they
  // have to be refused separately.
  if (d.size() != 11 || !AllDigits(d) || AllSame(d)) return false;
  for (int k = 9; k <= 10; ++k) {
    int sum = 0;
    for (int i = 0; i < k; ++i) sum += (d[static_cast<size_t>(i)] - '0') * (k + 1 - i);
    // The weights fall from k + 1 to 2. A sum of 162 gives 1620 % 11 = 3; a remainder of 10
    // becomes 0 through the final % 10.
    int dv = sum * 10 % 11 % 10;
    if (dv != d[static_cast<size_t>(k)] - '0') return false;
  }
  return true;
}

bool ValidarCNPJ(const std::string& d) {
  if (d.size() != 14 || !AllDigits(d) || AllSame(d)) return false;
  static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  for (int k = 12; k <= 13; ++k) {
    const int* w = k == 12 ? w1 : w2;
    int sum = 0;
    for (int i = 0; i < k; ++i) sum += (d[static_cast<size_t>(i)] - '0') * w[i];
    int r = sum % 11;
    // Remainders 0 and 1 both give digit 0, because 11 - r would need two digits; a remainder of 4
    // gives 7.
    int dv = r < 2 ? 0 : 11 - r;
    if (dv != d[static_cast<size_t>(k)] - '0') return false;
  }
  return true;
}

bool ValidarEmail(const std::string& s) {
  auto at = s.find('@');
  if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos) return false;
  std::string local = s.substr(0, at), domain = s.substr(at + 1);
  // An empty domain must be refused here, and an empty local part above, before front() and back()
  // are called on them.
  if (s.size() > 77 || domain.empty() || domain.find('.') == std::string::npos) return false;
  if (domain.front() == '.' || domain.back() == '.' || domain.find("..") != std::string::npos) return false;
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string::npos) return false;
  for (unsigned char c : local)
    if (!(std::isalnum(c) || std::string("!#$%&'*+/=?^_`{|}~.-").find(static_cast<char>(c)) != std::string::npos))
      return false;
  for (unsigned char c : domain)
    if (!(std::isalnum(c) || c == '-' || c == '.')) return false;
  return true;
}

// Classifies by shape, and the order matters: a text of digits alone is settled as CPF, CNPJ or
// nothing, so a mobile number is recognised only with its +55 prefix and 11 digits after it. What
// remains must have the 8-4-4-4-12 layout of a random key.
TPagPIXTipoChave DetectarTipoChave(const std::string& key) {
  std::string k = Trim(key);
  if (k.empty()) return TPagPIXTipoChave::tchNenhuma;
  if (AllDigits(k)) {
    if (k.size() == 11 && ValidarCPF(k)) return TPagPIXTipoChave::tchCPF;
    if (k.size() == 14 && ValidarCNPJ(k)) return TPagPIXTipoChave::tchCNPJ;
    return TPagPIXTipoChave::tchNenhuma;
  }
  if (k.size() == 14 && k.rfind("+55", 0) == 0 && AllDigits(k.substr(3))) return TPagPIXTipoChave::tchCelular;
  if (k.find('@') != std::string::npos)
    return ValidarEmail(k) ? TPagPIXTipoChave::tchEmail : TPagPIXTipoChave::tchNenhuma;
  if (k.size() != 36) return TPagPIXTipoChave::tchNenhuma;
  for (size_t i = 0; i < k.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    unsigned char c = static_cast<unsigned char>(k[i]);
    if (dash ? c != '-' : !(c < 128 && std::isalnum(c))) return TPagPIXTipoChave::tchNenhuma;
  }
  return TPagPIXTipoChave::tchAleatoria;
}

// Compares exactly, so the caller has to pass the code in upper case.
bool ValidarUF(const std::string& uf) {
  static const char* kUFs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                               "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                               "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
  for (const char* u : kUFs)
    if (uf == u) return true;
  return false;
}

// Encodes the Windows-1252 bytes, not the UTF-8 ones: "ã" becomes "%E3". The percent sign is
// itself reserved, so text that is already encoded gets encoded twice, "%20" turning into "%2520".
std::string EncodeURLElement(const std::string& utf8) {
  static const std::string kReserved = "\"%<>[]\\^`{}|#&+/:;=?@";
  std::string cp = Utf8ToCp1252(utf8), out;
  char buf[4];
  for (unsigned char c : cp) {
    if (c <= 0x20 || c >= 0x7F || kReserved.find(static_cast<char>(c)) != std::string::npos) {
      snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// An incomplete or non-hexadecimal escape is copied as it stands. Decoded bytes are not converted
// to UTF-8, and "+" stays "+".
std::string DecodeURL(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string NovoGUID() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) return "";
  // Sets the version 4 and variant bits of a random UUID and keeps the other bits: 0x7A becomes
  // 0x4A here and 0xBA in the variant byte.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // Room for 38 characters and the terminator.
  char out[39];
  snprintf(out, sizeof out, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
           b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

namespace {

// Replaces what follows each (case-insensitive) `name` up to one of `stops` or the line end.
void MaskAfter(std::string& s, const std::string& name, const std::string& stops) {
  std::string low = LowerCase(s), n = LowerCase(name);
  size_t pos = 0;
  while ((pos = low.find(n, pos)) != std::string::npos) {
    size_t start = pos + n.size();
    while (start < s.size() && s[start] == ' ') ++start;
    size_t end = s.find_first_of(stops + "\r\n", start);
    if (end == std::string::npos) end = s.size();
    if (end > start) {
      s.replace(start, end - start, kMascara);
      // The lower-case copy gets the same replacement, so positions found in it still apply to s.
      low.replace(start, end - start, kMascara);
    }
    // Moving past the start of the value guarantees progress even when the value was empty.
    pos = start + 1;
  }
}

// "member" : "value" in JSON: the value's text.
void MaskJsonMember(std::string& s, const std::string& member) {
  std::string key = "\"" + member + "\"";
  size_t pos = 0;
  while ((pos = s.find(key, pos)) != std::string::npos) {
    size_t i = pos + key.size();
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    if (i >= s.size() || s[i] != ':') {
      pos = i;
      continue;
    }
    ++i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    if (i < s.size() && s[i] == '"') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
      if (j > s.size()) j = s.size();
      s.replace(i + 1, j - i - 1, kMascara);
    }
    pos = i + 1;
  }
}

// Request headers whose values are credentials.
const char* const kCabecalhosCredenciais[] = {"Authorization:", "x-sandbox-token:"};

}  // namespace

// Unlike MaskAfter, which finds a name anywhere, this requires the line to begin with it, ignoring
// leading blanks and case.
bool CabecalhoDeCredencial(const std::string& linha) {
  const std::string l = LowerCase(TrimLeft(linha));
  for (const char* c : kCabecalhosCredenciais)
    if (l.rfind(LowerCase(c), 0) == 0) return true;
  return false;
}

// The bare name matches both the form field and the JSON member.
bool CorpoComCredencial(const std::string& corpo) {
  return LowerCase(corpo).find("client_secret") != std::string::npos;
}

// Works on a copy and covers the three forms a credential takes: header values up to the line end,
// the form field up to the next "&", and string members of a JSON body.
std::string MascararCredenciais(const std::string& line) {
  std::string s = line;
  for (const char* c : kCabecalhosCredenciais) MaskAfter(s, c, "");
  MaskAfter(s, "client_secret=", "&");
  MaskJsonMember(s, "client_secret");
  MaskJsonMember(s, "access_token");
  MaskJsonMember(s, "refresh_token");
  return s;
}

}  // namespace pix
