/*
 * Converts text into numbers and dates under the settings the caller passes in, and fits or maps
 * values the way the host database would. A date is read by walking the format and the text
 * together into a Fields, a trailing time is read the same way, and Check tests the ranges before
 * the parts are encoded. A number is first rewritten with '.' as its point and then parsed.
 * Failure comes back as false, for dates with a server message; no call leaves state behind for
 * the next.
 */
#include "platform/db/nls.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace db {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// `m` must be 1 to 12, as it indexes the table; Check tests the month before it gets here.
int DaysIn(int y, int m) {
  static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return k[m - 1];
}

// Reads up to `most` digits at `p` (at least one).
bool ReadDigits(const std::string& s, size_t& p, size_t most, int& out) {
  size_t start = p;
  out = 0;
  while (p < s.size() && p - start < most && std::isdigit(static_cast<unsigned char>(s[p]))) out = out * 10 + (s[p++] - '0');
  return p > start;
}

// Only the format's case is ignored: `el` must be in upper case. A format that ends inside the
// element does not match.
bool Upper(const std::string& f, size_t i, const char* el) {
  for (size_t k = 0; el[k]; ++k) {
    if (i + k >= f.size() || std::toupper(static_cast<unsigned char>(f[i + k])) != el[k]) return false;
  }
  return true;
}

struct Fields {
  int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0;
};

// Reads `s` from `p` by the format `f`; sets `error` on failure.
bool ByFormat(const std::string& s, size_t& p, const std::string& f, Fields& v, std::string& error) {
  const char* mismatch = "ORA-01861: literal does not match format string";
  for (size_t i = 0; i < f.size();) {
    int n = 0;
    // `len` is the element's width in the format, `digits` the most it takes from the text; they
    // differ for HH24 (4 and 2). Fewer digits are accepted, so 5/3/2024 reads under DD/MM/YYYY.
    auto element = [&](size_t len, size_t digits, int& field) {
      if (!ReadDigits(s, p, digits, n)) {
        error = mismatch;
        return false;
      }
      field = n;
      i += len;
      return true;
    };
    if (Upper(f, i, "YYYY") || Upper(f, i, "RRRR")) {
      const size_t at = p;
      if (!element(4, 4, v.y)) return false;
      // The digits read are counted, not the value: 49 becomes 2049 and 50 becomes 1950, while
      // 0049 stays the year 49.
      if (p - at <= 2) v.y += v.y < 50 ? 2000 : 1900;  // RRRR read from two digits
    } else if (Upper(f, i, "YY") || Upper(f, i, "RR")) {
      if (!element(2, 2, v.y)) return false;
      v.y += v.y < 50 ? 2000 : 1900;
    } else if (Upper(f, i, "MM")) {
      if (!element(2, 2, v.m)) return false;
    } else if (Upper(f, i, "DD")) {
      if (!element(2, 2, v.d)) return false;
    } else if (Upper(f, i, "HH24")) {
      if (!element(4, 2, v.hh)) return false;
    } else if (Upper(f, i, "MI")) {
      if (!element(2, 2, v.mi)) return false;
    } else if (Upper(f, i, "SS")) {
      if (!element(2, 2, v.ss)) return false;
    } else if (std::isalnum(static_cast<unsigned char>(f[i]))) {
      error = "ORA-01821: date format not recognized";
      return false;
    } else {
      // A separator in the format matches any one punctuation or blank.
      if (p >= s.size() || std::isalnum(static_cast<unsigned char>(s[p]))) {
        error = mismatch;
        return false;
      }
      ++p;
      ++i;
    }
  }
  return true;
}

// The month comes before the day because DaysIn needs a valid one. Fields starts at zero, so a
// format without a month or day fails here, while a missing time reads as midnight.
bool Check(const Fields& v, std::string& error) {
  if (v.m < 1 || v.m > 12) {
    error = "ORA-01843: not a valid month";
    return false;
  }
  if (v.d < 1 || v.d > DaysIn(v.y, v.m)) {
    error = "ORA-01847: day of month must be between 1 and last day of month";
    return false;
  }
  if (v.hh > 23) {
    error = "ORA-01850: hour must be between 0 and 23";
    return false;
  }
  if (v.mi > 59) {
    error = "ORA-01851: minutes must be between 0 and 59";
    return false;
  }
  if (v.ss > 59) {
    error = "ORA-01852: seconds must be between 0 and 59";
    return false;
  }
  return true;
}

}  // namespace

bool NlsToNumber(const std::string& raw, const NlsSettings& nls, NlsNumber& out) {
  size_t b = 0, e = raw.size();
  while (b < e && IsBlank(raw[b])) ++b;
  while (e > b && IsBlank(raw[e - 1])) --e;
  if (b == e) return false;
  // When the character is absent find gives npos, which is above `e`. With ',' as the decimal, 1.5
  // is one and a half, but 1.234,5 is refused.
  const bool hasDecimal = raw.find(nls.decimal, b) < e;
  std::string s;
  s.reserve(e - b);
  bool digits = false, point = false, expo = false;
  for (size_t k = b; k < e; ++k) {
    const char c = raw[k];
    if (c >= '0' && c <= '9') {
      digits = true;
      s += c;
    } else if ((c == '+' || c == '-') && (k == b || raw[k - 1] == 'e' || raw[k - 1] == 'E')) {
      s += c;
    } else if ((c == nls.decimal || (c == '.' && !hasDecimal)) && !point && !expo) {
      point = true;
      s += '.';
    } else if ((c == 'e' || c == 'E') && digits && !expo) {
      expo = true;
      s += 'e';
    } else {
      return false;
    }
  }
  if (!digits) return false;
  // Fewer than 18 characters, sign included, fit an int64_t, so strtoll cannot overflow here.
  if (!point && !expo && s.size() < 18) {
    out = NlsNumber{true, std::strtoll(s.c_str(), nullptr, 10), 0};
    return true;
  }
  const double d = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(d)) return false;
  // Below 9.0e15 a double holds every whole number exactly, so 1,50e2 can come back as the integer
  // 150.
  if (d == std::trunc(d) && std::fabs(d) < 9.0e15) out = NlsNumber{true, static_cast<int64_t>(d), 0};
  else out = NlsNumber{false, 0, d};
  return true;
}

bool NlsToDate(const std::string& raw, const NlsSettings& nls, TDateTime& out, std::string& error) {
  size_t b = 0, e = raw.size();
  while (b < e && IsBlank(raw[b])) ++b;
  while (e > b && IsBlank(raw[e - 1])) --e;
  const std::string s = raw.substr(b, e - b);
  Fields v;
  size_t p = 0;
  const bool iso = s.size() >= 10 && s[4] == '-' && s[7] == '-';
  if (!ByFormat(s, p, iso ? std::string("YYYY-MM-DD") : nls.dateFormat, v, error)) return false;
  if (p < s.size()) {
    // A time after the date, as the host's screens and the engine write it.
    size_t q = p;
    if (s[q] == ' ' || (iso && s[q] == 'T')) ++q;
    Fields t = v;
    std::string timeError;
    size_t r = q;
    // 10:30 leaves 5 characters and is read without seconds; 10:30:15 leaves 8 and is read with
    // them.
    const bool withSeconds = s.size() - q > 5;
    if (q == p || !ByFormat(s, r, withSeconds ? "HH24:MI:SS" : "HH24:MI", t, timeError)) {
      error = "ORA-01830: date format picture ends before converting entire input string";
      return false;
    }
    if (iso && r < s.size() && s[r] == '.') {  // fraction of a second
      r = s.size();
    }
    if (r != s.size()) {
      error = "ORA-01830: date format picture ends before converting entire input string";
      return false;
    }
    v = t;
  }
  if (!Check(v, error)) return false;
  out = EncodeDate(v.y, v.m, v.d) + EncodeTime(v.hh, v.mi, v.ss, 0);
  return true;
}

double PowerOfTen(int n) {
  static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21};
  return n >= 0 && n <= 21 ? kPowers[n] : std::pow(10.0, n);
}

// For NUMBER(5,2) the factor is 100 and the limit 1000: 12.345 becomes 12.35, while 999.999 rounds
// to 1000 and is refused.
bool NlsFitNumber(double& value, int precision, int scale) {
  return NlsFitNumberScaled(value, PowerOfTen(scale),
                            precision > 0 ? PowerOfTen(precision - scale) : HUGE_VAL);
}

namespace {
// Codes 0x80..0x9F; the five Windows leaves unassigned keep their C1 control characters.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

// Codes that equal their character are answered directly and the others searched in the table, so
// 0x20AC gives 0x80.
int UnicodeToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int k = 0; k < 32; ++k)
    if (kCp1252High[k] == c) return 0x80 + k;
  return -1;
}

}  // namespace db
