// Text routines of the PIX chain: accent removal, document and key checks, URL encoding,
// GUIDs and the masking of credentials in log lines.
#pragma once
#include <string>

#include "integrations/pix/pix_types.h"
#include "platform/core/datetime.h"

namespace pix {

// Accents to base letters through Windows-1252; what is left outside printable ASCII
// (other than BS, LF, CR) becomes a blank. Result is ASCII.
std::string RemoverAcentos(const std::string& utf8);

bool ValidarCPF(const std::string& digits);
bool ValidarCNPJ(const std::string& digits);
bool ValidarEmail(const std::string& s);
TPagPIXTipoChave DetectarTipoChave(const std::string& key);
// Federative-unit code (".", "/", "-" removed, upper-cased) is one of the 27 or EX.
bool ValidarUF(const std::string& upperNoPunct);

std::string SomenteNumeros(const std::string& s);

// An RFC 3339 time of the PIX API ("2024-12-14T21:05:07.042Z", "...-03:00") as the local time
// of the workstation; a time without an offset is taken as local already. False when the text
// is not such a time.
bool HorarioLocal(const std::string& rfc3339, TDateTime& out);

// Percent-encoding of one URL element over its Windows-1252 bytes.
std::string EncodeURLElement(const std::string& utf8);
// "%XX" to bytes; "+" stays.
std::string DecodeURL(const std::string& s);

// Braced upper-case GUID "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; empty when none can be made.
std::string NovoGUID();

// Masks the values of credential headers, form fields and JSON members in a log line.
std::string MascararCredenciais(const std::string& line);
// A request header line that carries a credential (the bearer or the sandbox token).
bool CabecalhoDeCredencial(const std::string& linha);
// A request body that carries the client secret, as a form field or a JSON member.
bool CorpoComCredencial(const std::string& corpo);
inline constexpr const char* kMascara = "********";

}  // namespace pix
