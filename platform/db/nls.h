// A session's national-language settings, as the host database applies them when it converts
// text to numbers and dates implicitly (a text written into a NUMBER or DATE column, or compared
// with one). Engine-neutral: every driver converts with these routines.
//
// The host's sessions are Brazilian: date format DD/MM/YYYY, decimal ',' and group '.'.
#pragma once
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"

namespace db {

struct NlsSettings {
  std::string dateFormat = "DD/MM/YYYY";  // elements DD MM YYYY RRRR YY RR HH24 MI SS, any separators
  char decimal = ',';
  char group = '.';
};

// A number read from text.
struct NlsNumber {
  bool isInt = true;
  int64_t i = 0;
  double d = 0;
  double AsDouble() const { return isInt ? static_cast<double>(i) : d; }
};

// Text to number as the server converts it implicitly: optional sign, digits, the decimal
// character, an exponent; blanks around it ignored. The group character is refused, as the
// server refuses it without a mask. A '.' also reads as the decimal point when the text has no
// decimal character (the machine form of numbers this system writes itself). False when the
// text is no number (the server's ORA-01722).
bool NlsToNumber(const std::string& text, const NlsSettings& nls, NlsNumber& out);

// Text to date with the session's date format, optionally followed by a time "HH24:MI[:SS]";
// the engine's own ISO form "YYYY-MM-DD[ HH:MI:SS]" is read too. On failure returns false and
// sets `error` to the server's message (ORA-01861, ORA-01843, ORA-01847, ...).
bool NlsToDate(const std::string& text, const NlsSettings& nls, TDateTime& out, std::string& error);

// Rounds to `scale` decimal places (a negative scale rounds to tens, hundreds...), as a
// NUMBER(p,s) column stores its values. False when the digits before the point exceed p - s
// (the server's ORA-01438). precision 0 means no limit.
bool NlsFitNumber(double& value, int precision, int scale);

// The same with `factor` = 10^scale and `limit` = 10^(p - s) (infinity for no precision), for a
// caller that fits many values to one column.
inline bool NlsFitNumberScaled(double& value, double factor, double limit) {
  if (!std::isfinite(value)) return false;
  // Half away from zero on the decimal digits written (2.675 -> 2.68), not on the binary value.
  value = std::round(value * factor * (1 + 4 * DBL_EPSILON)) / factor;
  return std::fabs(value) < limit;
}

// 10^n (exact up to 10^21).
double PowerOfTen(int n);

// The session's character set is the host database's WE8MSWIN1252: CHR and ASCII count in its
// codes. The character of code `byte`, and the code of a character (-1 when it has none).
char32_t Cp1252ToUnicode(unsigned char byte);
int UnicodeToCp1252(char32_t c);

}  // namespace db
