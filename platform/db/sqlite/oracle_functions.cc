// The SQL functions translated texts call, with Oracle's semantics: '' is NULL, dates are ISO
// text, texts convert to numbers and dates under the session's NLS settings.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/db/nls.h"
#include "platform/db/sqlite/oracle_dialect.h"

namespace db::oracle {
namespace {

using db::NlsNumber;
using db::NlsSettings;
using db::NlsToNumber;

// The NLS settings of the session whose statement calls a function now: set around each call
// from the function's registration (Brazilian when it names none).
thread_local const NlsSettings* tSessionNls = nullptr;

// Read by the conversions at the moment they run, so a change in the session's settings shows at
// the next call.
const NlsSettings& SessionNls() {
  static const NlsSettings kBrazilian;
  return tSessionNls ? *tSessionNls : kBrazilian;
}

// ---- errors ----

struct SqlError {
  std::string message;
};

// An exception must not unwind through SQLite's C code. Call this only beneath Guarded or SumStep,
// which catch it and turn it into an SQL error.
[[noreturn]] void Raise(std::string m) { throw SqlError{std::move(m)}; }

// ---- values ----

bool IsNullish(sqlite3_value* v) {
  // The empty text counts as NULL here, which is how Oracle's rule reaches nearly every function
  // below.
  const int t = sqlite3_value_type(v);
  return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

// The text has to be fetched before its length: the first call may convert the value to UTF-8, and
// the byte count then belongs to that form. NULL gives an empty string.
std::string Text(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_value_bytes(v)) : std::string();
}

// isInt tells which of the two fields holds the value. Integers stay apart because a double cannot
// hold all of them beyond 2^53.
struct Num {
  bool isInt = true;
  int64_t i = 0;
  double d = 0;
  double AsDouble() const { return isInt ? static_cast<double>(i) : d; }
};

// Brings whole results back to integers, so that a rounding that gives 3.0 returns 3. The limit
// lies just below 2^53, up to where a double holds every integer exactly.
Num MakeNum(double d) {
  Num n;
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) {
    n.i = static_cast<int64_t>(d);
  } else {
    n.isInt = false;
    n.d = d;
  }
  return n;
}

// Text to number as Oracle reads it implicitly under the session's NLS.
bool ParseNumber(const std::string& raw, Num& out, const NlsSettings& nls = SessionNls()) {
  // The default settings are looked up at each call, so they are those of the running session. On
  // failure `out` keeps its old value.
  NlsNumber n;
  if (!NlsToNumber(raw, nls, n)) return false;
  out = Num{n.isInt, n.i, n.d};
  return true;
}

// Text that does not read as a number is an error here, whereas ParseNumber only returns false.
// Callers for which NULL has a meaning test for it first.
Num ToNum(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return Num{true, sqlite3_value_int64(v), 0};
    case SQLITE_FLOAT:
      return Num{false, 0, sqlite3_value_double(v)};
    default: {
      Num n;
      const std::string t = Text(v);
      if (!ParseNumber(t, n)) Raise("ORA-01722: invalid number ('" + t + "')");
      return n;
    }
  }
}

// The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
int64_t ToInt(sqlite3_value* v) {
  Num n = ToNum(v);
  return n.isInt ? n.i : static_cast<int64_t>(std::trunc(n.d));
}

// Oracle's text for a number: no trailing zeros, no leading zero before the point (".5").
std::string NumberText(const Num& n) {
  if (n.isInt) return std::to_string(n.i);
  if (!std::isfinite(n.d)) return n.d > 0 ? "~" : "-~";
  char buf[40];
  // Fifteen digits hide the noise of binary fractions: the sum of 0.1 and 0.2 prints as .3 and not
  // with a tail of further digits.
  std::snprintf(buf, sizeof buf, "%.15g", n.d);
  std::string s = buf;
  if (s.find('e') != std::string::npos) return s;
  // 0.5 becomes ".5" here, and the next branch turns -0.5 into "-.5".
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

// Numbers are formatted here and not by SQLite, whose text for the float 3.0 is "3.0" where Oracle
// writes "3".
std::string ToText(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return NumberText(Num{false, 0, sqlite3_value_double(v)});
    case SQLITE_NULL:
      return "";
    default:
      return Text(v);
  }
}

void ResultNum(sqlite3_context* c, const Num& n) {
  if (n.isInt) sqlite3_result_int64(c, n.i);
  else sqlite3_result_double(c, n.d);
}

// SQLite is told to take a copy, since the string is usually a local of the caller and gone when
// the function returns.
void ResultText(sqlite3_context* c, const std::string& s) {
  if (s.empty()) sqlite3_result_null(c);  // Oracle: '' is NULL
  else sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// ---- UTF-8 ----

std::vector<size_t> CharStarts(const std::string& s) {
  // Bytes of the form 10xxxxxx continue a character and are skipped, so the size of the result is
  // the number of characters: "Ç" takes two bytes but gives one entry.
  std::vector<size_t> r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) r.push_back(i);
  }
  return r;
}

// The first byte tells how many more belong to the character. Nothing is validated, and a sequence
// cut off at the end just stops. Malformed bytes do not survive decoding and encoding unchanged,
// which FnChr relies on to detect them.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    char32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out.push_back(cp);
  }
  return out;
}

// Writes one to four bytes by the size of the code: U+00E9 (é) gives C3 A9.
std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Capital and small letters lie 32 apart in ASCII and in Latin-1. F7 is the division sign and has
// no case, and ÿ has its capital outside Latin-1, at U+0178. Other characters stay as they are.
char32_t UpperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  return c;
}

// Mirror of UpperCp; D7, the multiplication sign, is the gap in this range.
char32_t LowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}

// ---- dates ----

struct Civil {
  // A local date and time without a zone; months and days count from 1.
  int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0;
};

// Days since 1970-01-01. The year is taken to start in March, which puts the leap day last, and
// 400 years always have 146097 days. For 1970-01-01 this gives 4 * 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, with the same March year and 400-year periods.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Division in C++ cuts towards zero, so a negative count is shifted first to land in the earlier
  // period.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The month must already be known to lie in 1 to 12, as it indexes the table.
int DaysIn(int y, int m) {
  static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return k[m - 1];
}

int64_t Seconds(const Civil& c) { return DaysFromCivil(c.y, c.m, c.d) * 86400 + c.hh * 3600 + c.mi * 60 + c.ss; }

Civil FromSeconds(int64_t s) {
  Civil c;
  // Rounds down before 1970 too, so that the rest is never negative: -1 gives day -1 and 86399
  // seconds, which is 1969-12-31 23:59:59.
  int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  int64_t rest = s - days * 86400;
  CivilFromDays(days, c.y, c.m, c.d);
  c.hh = static_cast<int>(rest / 3600);
  c.mi = static_cast<int>(rest / 60 % 60);
  c.ss = static_cast<int>(rest % 60);
  return c;
}

// Needs exactly n digits, and false covers a text that is too short as well. `out` may have
// changed even then.
bool Digits(const std::string& s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t k = at; k < at + n; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    out = out * 10 + (s[k] - '0');
  }
  return true;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" (a "T" or fraction of seconds allowed).
bool ParseIso(const std::string& s, Civil& c) {
  // The length is tested first, so the fixed positions can be read.
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') return false;
  if (!Digits(s, 0, 4, c.y) || !Digits(s, 5, 2, c.m) || !Digits(s, 8, 2, c.d)) return false;
  c.hh = c.mi = c.ss = 0;
  if (s.size() > 10) {
    if ((s[10] != ' ' && s[10] != 'T') || s.size() < 16 || s[13] != ':') return false;
    if (!Digits(s, 11, 2, c.hh) || !Digits(s, 14, 2, c.mi)) return false;
    if (s.size() > 16) {
      if (s[16] != ':' || s.size() < 19 || !Digits(s, 17, 2, c.ss)) return false;
      // A fraction of a second is accepted and dropped, as Civil holds whole seconds.
      if (s.size() > 19 && s[19] != '.') return false;
    }
  }
  // The month is tested before the day because DaysIn uses it as an index.
  return c.m >= 1 && c.m <= 12 && c.d >= 1 && c.d <= DaysIn(c.y, c.m) && c.hh < 24 && c.mi < 60 && c.ss < 60;
}

// SQLite has no date type, so a text in ISO form is what counts as a date in all these functions.
// A number never does.
bool AsDate(sqlite3_value* v, Civil& c) { return sqlite3_value_type(v) == SQLITE_TEXT && ParseIso(Text(v), c); }

// The time is always written, even at midnight, so that dates have one width and comparing them as
// texts puts them in time order.
std::string Iso(const Civil& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.y, c.m, c.d, c.hh, c.mi, c.ss);
  return buf;
}

void ResultDate(sqlite3_context* ctx, const Civil& c) { ResultText(ctx, Iso(c)); }

Civil NowCivil(double offsetDays = 0) {
  // TDateTime: days since 1899-12-30.
  const double now = Now() + offsetDays;
  // A time as a fraction of a day is rarely exact in binary, so it is rounded to the nearest
  // second; cutting could show one second too few.
  int64_t secs = static_cast<int64_t>(std::llround(now * 86400.0));
  // Moves the count from the 1899-12-30 epoch to the 1970 one that FromSeconds expects.
  return FromSeconds(secs + DaysFromCivil(1899, 12, 30) * 86400);
}

// The names hold accented letters, so their length in bytes may exceed that in characters; PadName
// counts characters, ParseDate moves by bytes.
const char* const kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",    "MAIO",     "JUNHO",
                               "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kMonthsShort[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Sunday comes first, to match the weekday index that FormatDate computes.
const char* const kDays[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                             "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};

// Tests only how the rest of the mask begins. Chains of these tests must therefore try a longer
// element before a shorter one that starts it, such as MONTH before MON. i must not lie beyond the
// end of the mask.
bool MaskAt(const std::string& upperMask, size_t i, const char* el) {
  return upperMask.compare(i, std::strlen(el), el) == 0;
}

// Works byte by byte and keeps the length, so a position in the upper-case mask is the same
// position in the original one.
std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

std::string Pad2(int v, bool fm) {
  char buf[16];
  std::snprintf(buf, sizeof buf, fm ? "%d" : "%02d", v);
  return buf;
}

// Widths count characters. Month names are padded to 9 and day names to 13, the longest in each
// table.
std::string PadName(std::string s, size_t width, bool fm) {
  if (fm) return s;
  size_t chars = Decode(s).size();
  while (chars < width) {
    s += ' ';
    ++chars;
  }
  return s;
}

// Reads the mask from left to right and takes the first element that matches, so the order of the
// tests matters. 'FMDD/MM/YYYY' turns 2024-03-05 into 5/3/2024, and without FM it gives
// 05/03/2024.
std::string FormatDate(const Civil& c, const std::string& mask) {
  const std::string u = Upper(mask);
  std::string out;
  bool fm = false;
  for (size_t i = 0; i < u.size();) {
    if (MaskAt(u, i, "FM")) {
      // A second FM switches the padding back on for the rest of the mask.
      fm = !fm;
      i += 2;
    } else if (MaskAt(u, i, "YYYY") || MaskAt(u, i, "RRRR")) {
      char buf[16];
      std::snprintf(buf, sizeof buf, fm ? "%d" : "%04d", c.y);
      out += buf;
      i += 4;
    } else if (MaskAt(u, i, "YY") || MaskAt(u, i, "RR")) {
      out += Pad2(c.y % 100, false);
      i += 2;
    } else if (MaskAt(u, i, "MONTH")) {
      out += PadName(kMonths[c.m - 1], 9, fm);
      i += 5;
    } else if (MaskAt(u, i, "MON")) {
      out += kMonthsShort[c.m - 1];
      i += 3;
    } else if (MaskAt(u, i, "MM")) {
      out += Pad2(c.m, fm);
      i += 2;
    } else if (MaskAt(u, i, "MI")) {
      out += Pad2(c.mi, fm);
      i += 2;
    } else if (MaskAt(u, i, "DDD")) {
      char buf[16];
      // Distance from 1 January plus one, so leap years need no case of their own: 2024-03-01 is
      // day 061.
      std::snprintf(buf, sizeof buf, fm ? "%d" : "%03d",
                    static_cast<int>(DaysFromCivil(c.y, c.m, c.d) - DaysFromCivil(c.y, 1, 1) + 1));
      out += buf;
      i += 3;
    } else if (MaskAt(u, i, "DD")) {
      out += Pad2(c.d, fm);
      i += 2;
    } else if (MaskAt(u, i, "DAY")) {
      // Day 0, 1970-01-01, was a Thursday: (0 + 11) % 7 is 4, which is QUINTA-FEIRA. Adding 11
      // also keeps the index positive for dates before 1970, where the remainder can be as low as
      // -6.
      out += PadName(kDays[(DaysFromCivil(c.y, c.m, c.d) % 7 + 11) % 7], 13, fm);
      i += 3;
    } else if (MaskAt(u, i, "DY")) {
      // Cuts after three characters, not bytes, so the Á of SÁBADO is not split.
      out += Encode(Decode(kDays[(DaysFromCivil(c.y, c.m, c.d) % 7 + 11) % 7]).substr(0, 3));
      i += 2;
    } else if (MaskAt(u, i, "D")) {
      // Weekday number from 1 for Sunday. It comes after DDD, DD, DAY and DY, which also start
      // with D.
      out += std::to_string((DaysFromCivil(c.y, c.m, c.d) % 7 + 11) % 7 + 1);
      i += 1;
    } else if (MaskAt(u, i, "HH24")) {
      out += Pad2(c.hh, fm);
      i += 4;
    } else if (MaskAt(u, i, "HH12") || MaskAt(u, i, "HH")) {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      const int h = c.hh % 12 == 0 ? 12 : c.hh % 12;
      out += Pad2(h, fm);
      i += MaskAt(u, i, "HH12") ? 4 : 2;
    } else if (MaskAt(u, i, "SS")) {
      out += Pad2(c.ss, fm);
      i += 2;
    } else if (MaskAt(u, i, "AM") || MaskAt(u, i, "PM")) {
      // The hour decides, so AM and PM in a mask mean the same.
      out += c.hh < 12 ? "AM" : "PM";
      i += 2;
    } else if (u[i] == '"') {
      size_t e = mask.find('"', i + 1);
      if (e == std::string::npos) Raise("ORA-01821: date format not recognized");
      // Quoted text is taken from the mask as written, as the upper-case copy has lost its case.
      out += mask.substr(i + 1, e - i - 1);
      i = e + 1;
    } else if (std::isalnum(static_cast<unsigned char>(u[i]))) {
      // An unknown letter is refused, since copying it would put a misspelt element into the
      // result; only punctuation is copied.
      Raise("ORA-01821: date format not recognized ('" + mask + "')");
    } else {
      out += mask[i];
      ++i;
    }
  }
  return out;
}

// TO_DATE: reads `text` by `mask`. Separators in the mask match any punctuation.
Civil ParseDate(const std::string& text, const std::string& mask) {
  const std::string u = Upper(mask);
  const Civil now = NowCivil();
  // What the mask does not name comes from these values: the current year and month, day 1,
  // midnight. TO_DATE is therefore not registered as deterministic.
  int y = now.y, m = now.m, d = 1, hh = 0, mi = 0, ss = 0;
  bool pm = false, hasAmPm = false;
  size_t p = 0;
  auto bad = [&]() { Raise("ORA-01861: literal does not match format string ('" + text + "', '" + mask + "')"); };
  // Takes up to maxDigits digits and stops at the first other character, so DD reads "5" in
  // 5/3/2024 as well as "05". It returns how many it read and fails when there were none.
  auto num = [&](size_t maxDigits, int& out) -> size_t {
    while (p < text.size() && text[p] == ' ') ++p;
    size_t n = 0;
    out = 0;
    while (n < maxDigits && p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
      out = out * 10 + (text[p] - '0');
      ++p;
      ++n;
    }
    if (n == 0) bad();
    return n;
  };
  // The input may stop before the time of day of its mask ('DD/MM/YYYY HH24:MI:SS' reads
  // '17/12/2026'); anything else missing is an error.
  auto exhausted = [&]() {
    size_t q = p;
    while (q < text.size() && text[q] == ' ') ++q;
    return q >= text.size();
  };
  auto onlyTimeLeft = [&](size_t i) {
    for (size_t j = i; j < u.size(); ++j) {
      // Only letters of time elements may be left. M occurs in dates too and needs the next test:
      // it counts as time in MI, AM and PM but not in MM or MON.
      if (std::isalpha(static_cast<unsigned char>(u[j])) && !std::strchr("HMISAPFX24", u[j])) return false;
      if (u[j] == 'M' && !(j > 0 && std::strchr("AP", u[j - 1])) && !(j + 1 < u.size() && u[j + 1] == 'I')) {
        return false;
      }
    }
    return true;
  };
  for (size_t i = 0; i < u.size();) {
    // Tested before each element, so a text that stops early leaves the remaining time fields at
    // zero.
    if (exhausted()) {
      if (!onlyTimeLeft(i)) Raise("ORA-01840: input value not long enough for date format ('" + text + "')");
      break;
    }
    if (MaskAt(u, i, "FM") || MaskAt(u, i, "FX")) {
      i += 2;
    } else if (MaskAt(u, i, "YYYY") || MaskAt(u, i, "RRRR")) {
      const bool rr = u[i] == 'R';
      size_t n = num(4, y);
      // A year of one or two digits is completed by the RR rule: 49 gives 2049 and 50 gives 1950.
      // A longer one is taken as written.
      if (rr && n <= 2) y += y < 50 ? 2000 : 1900;
      i += 4;
    } else if (MaskAt(u, i, "YY") || MaskAt(u, i, "RR")) {
      const bool rr = u[i] == 'R';
      num(2, y);
      // YY stays in the current century, while RR picks the one that suits the two digits.
      y += rr ? (y < 50 ? 2000 : 1900) : now.y / 100 * 100;
      i += 2;
    } else if (MaskAt(u, i, "MONTH") || MaskAt(u, i, "MON")) {
      const size_t len = MaskAt(u, i, "MONTH") ? 5 : 3;
      bool found = false;
      const std::string rest = Upper(text.substr(p));
      for (int k = 0; k < 12 && !found; ++k) {
        // MONTH tries the full name first and accepts the abbreviation as well.
        if (len == 5 && rest.rfind(kMonths[k], 0) == 0) {
          m = k + 1;
          // p is a byte position, so the name's length in bytes is the right step.
          p += std::strlen(kMonths[k]);
          found = true;
        } else if (rest.rfind(kMonthsShort[k], 0) == 0) {
          m = k + 1;
          p += 3;
          found = true;
        }
      }
      if (!found) Raise("ORA-01843: not a valid month ('" + text + "')");
      i += len;
    } else if (MaskAt(u, i, "MM")) {
      num(2, m);
      i += 2;
    } else if (MaskAt(u, i, "MI")) {
      num(2, mi);
      i += 2;
    } else if (MaskAt(u, i, "DD")) {
      num(2, d);
      i += 2;
    } else if (MaskAt(u, i, "HH24")) {
      num(2, hh);
      i += 4;
    } else if (MaskAt(u, i, "HH12") || MaskAt(u, i, "HH")) {
      num(2, hh);
      if (hh < 1 || hh > 12) Raise("ORA-01849: hour must be between 1 and 12 ('" + text + "')");
      // Set even when the mask has no AM or PM. The hour then counts as one before noon, so 12
      // becomes 0.
      hasAmPm = true;
      i += MaskAt(u, i, "HH12") ? 4 : 2;
    } else if (MaskAt(u, i, "SS")) {
      num(2, ss);
      i += 2;
    } else if (MaskAt(u, i, "AM") || MaskAt(u, i, "PM")) {
      const std::string t = Upper(text.substr(p, 2));
      if (t != "AM" && t != "PM") bad();
      pm = t == "PM";
      p += 2;
      i += 2;
    } else if (u[i] == '"') {
      size_t e = mask.find('"', i + 1);
      if (e == std::string::npos) Raise("ORA-01821: date format not recognized");
      const std::string lit = mask.substr(i + 1, e - i - 1);
      // Quoted text of the mask must stand in the input exactly as written, case included.
      if (text.compare(p, lit.size(), lit) != 0) bad();
      p += lit.size();
      i = e + 1;
    } else if (std::isalnum(static_cast<unsigned char>(u[i]))) {
      Raise("ORA-01821: date format not recognized ('" + mask + "')");
    } else {
      // A separator in the mask takes one punctuation character at most, and nothing when a digit
      // or letter follows. '17122026' therefore reads under 'DD/MM/YYYY' just as '17/12/2026'
      // does.
      if (p < text.size() && !std::isalnum(static_cast<unsigned char>(text[p]))) ++p;
      ++i;
    }
  }
  while (p < text.size() && text[p] == ' ') ++p;
  if (p < text.size()) Raise("ORA-01830: date format picture ends before converting entire input string ('" + text + "')");
  // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
  if (hasAmPm) hh = hh % 12 + (pm ? 12 : 0);
  // The ranges are checked only now, when every field is known. Month and year must pass before
  // the day, whose limit depends on both.
  if (m < 1 || m > 12) Raise("ORA-01843: not a valid month ('" + text + "')");
  if (y < 1 || y > 9999) Raise("ORA-01841: year must be between 1 and 9999 ('" + text + "')");
  if (d < 1 || d > DaysIn(y, m)) Raise("ORA-01847: day of month must be between 1 and last day of month ('" + text + "')");
  if (hh > 23) Raise("ORA-01850: hour must be between 0 and 23 ('" + text + "')");
  if (mi > 59) Raise("ORA-01851: minutes must be between 0 and 59 ('" + text + "')");
  if (ss > 59) Raise("ORA-01852: seconds must be between 0 and 59 ('" + text + "')");
  return Civil{y, m, d, hh, mi, ss};
}

// ---- decimal rounding ----

// Rounds (or truncates) `x` at `places` decimals on its shortest decimal form, so 2.675 gives
// 2.68 as Oracle's decimal NUMBER does, not 2.67 as the binary double would.
double DecimalRound(double x, int places, bool truncate) {
  // Neither has digits to round, and the exponent parsed below exists only for finite numbers.
  if (!std::isfinite(x) || x == 0) return x;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));  // d.dddddddddddddde±XX: 15 digits
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 14);
  const int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
  // For 2.675 at 2 places the exponent is 0 and keep is 3: "267" stays, the next digit is 5, and
  // "268" with exponent -2 reads as 2.68.
  const int keep = exp10 + 1 + places;  // digits kept
  // All 15 digits would stay, so there is nothing to round.
  if (keep >= 15) return x;
  // Even the first digit lies beyond the last place wanted, as for 0.001 at one place. With keep
  // at exactly 0 the first digit can still round up: 0.06 at one place gives 0.1.
  if (keep < 0) return 0.0 * (x < 0 ? -1 : 1);
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  bool up = !truncate && digits[static_cast<size_t>(keep)] >= '5';
  if (kept.empty()) kept = "0";
  if (up) {
    int k = static_cast<int>(kept.size()) - 1;
    while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
    // The carry ran through nines only, so the number gains a digit: 9.96 at one place goes from
    // "99" to "100" and reads as 10.
    if (k < 0) kept.insert(kept.begin(), '1');
    else kept[static_cast<size_t>(k)]++;
  }
  // Reading the digits back as text gives the double nearest to the decimal result. Negative
  // places work too: 1250 at -2 keeps "12", rounds to "13" and reads 13e2.
  std::string s = kept + "e" + std::to_string(-places);
  const double r = std::strtod(s.c_str(), nullptr);
  return x < 0 ? -r : r;
}

// ---- number masks ----

std::string FormatNumber(const Num& n, const std::string& mask) {
  std::string u = Upper(mask);
  bool fm = false;
  // FM is recognised only at the start of a number mask, and MI below only at its end.
  if (u.rfind("FM", 0) == 0) {
    fm = true;
    u.erase(0, 2);
  }
  bool trailingMinus = false;
  if (u.size() >= 2 && u.compare(u.size() - 2, 2, "MI") == 0) {
    trailingMinus = true;
    u.erase(u.size() - 2);
  }
  // Integer part pattern, decimal character, fraction pattern.
  std::string intPat, fracPat;
  // Zero until the decimal mark is met, so it also tells which of the two patterns a digit belongs
  // to.
  char decimal = 0;
  for (char ch : u) {
    if (ch == '9' || ch == '0') {
      (decimal ? fracPat : intPat) += ch;
    } else if (ch == 'G' || ch == ',') {
      // Groups exist only in the integer part.
      if (decimal) Raise("ORA-01481: invalid number format model ('" + mask + "')");
      intPat += ch == 'G' ? 'G' : ',';  // G: the session's group character; ',' as written
    } else if ((ch == 'D' || ch == '.') && !decimal) {
      decimal = ch == 'D' ? SessionNls().decimal : '.';
    } else {
      Raise("ORA-01481: invalid number format model ('" + mask + "')");
    }
  }
  const double v = n.AsDouble();
  const bool neg = v < 0;
  // Rounded before the digits are counted, since rounding may add one: 9.99 under '9D9' becomes
  // 10.0 and no longer fits. The sign is handled apart, on the absolute value.
  const double r = DecimalRound(std::fabs(v), static_cast<int>(fracPat.size()), false);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(fracPat.size()), r);
  std::string num = buf;
  std::string ip = num.substr(0, num.find('.'));
  std::string fp = fracPat.empty() ? "" : num.substr(num.find('.') + 1);
  // A zero before the decimal mark shows only where the mask has a '0', so the digit is dropped
  // here and the pattern puts it back.
  if (ip == "0") ip.clear();
  size_t digitSlots = 0;
  for (char ch : intPat) digitSlots += ch == '9' || ch == '0';
  // The number has more digits than the mask has places, so it is shown as '#' across the mask's
  // width plus one place for the sign, not cut to a wrong value.
  if (ip.size() > digitSlots) return std::string(u.size() + 1 + (fm ? 0 : 0), '#');
  // Fill the integer pattern from the right.
  const size_t firstZero = intPat.find('0');
  std::string body;
  // Index of the next digit to place, running from the units to the left; negative once all are
  // used.
  int di = static_cast<int>(ip.size()) - 1;
  for (int k = static_cast<int>(intPat.size()) - 1; k >= 0; --k) {
    const char pc = intPat[static_cast<size_t>(k)];
    // From the first '0' of the mask onwards each unused place shows a zero: 5 under '0999' gives
    // 0005.
    const bool zeroForced = firstZero != std::string::npos && static_cast<size_t>(k) >= firstZero;
    if (pc == '9' || pc == '0') {
      if (di >= 0) body.insert(body.begin(), ip[static_cast<size_t>(di--)]);
      else body.insert(body.begin(), zeroForced ? '0' : ' ');
    } else {
      const char sep = pc == 'G' ? SessionNls().group : ',';
      // A separator shows only with digits on its left.
      bool digitLeft = di >= 0 || (firstZero != std::string::npos && static_cast<size_t>(k) > firstZero);
      // Under '999G999', 1234 gets its separator because the 1 is still to come, but 234 gets a
      // blank there.
      body.insert(body.begin(), digitLeft ? sep : ' ');
    }
  }
  // Zero with no integer digit shown: Oracle prints one "0" when there is no fraction.
  if (ip.empty() && fracPat.empty() && body.find_first_not_of(' ') == std::string::npos && !body.empty()) {
    body.back() = '0';
  }
  if (decimal) {
    if (fm) {
      // FM drops trailing zeros that the mask allowed with '9'.
      while (!fp.empty() && fp.back() == '0' && fracPat[fp.size() - 1] == '9') fp.pop_back();
    }
    // The decimal mark stays even when FM has removed every digit after it.
    body += decimal;
    body += fp;
  }
  // Blanks on the left are set apart so that the sign can stand directly before the first
  // character shown.
  size_t lead = body.find_first_not_of(' ');
  if (lead == std::string::npos) lead = body.size();
  std::string digitsPart = body.substr(lead);
  if (fm) {
    std::string s = neg && !trailingMinus ? "-" + digitsPart : digitsPart;
    if (trailingMinus && neg) s += "-";
    return s;
  }
  // A blank takes the place of the minus on other numbers, so that columns keep their width.
  if (trailingMinus) return body + (neg ? "-" : " ");
  return std::string(lead, ' ') + (neg ? "-" : " ") + digitsPart;
}

// ---- SQL functions ----

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// The functions are registered for any number of arguments, so SQLite lets every count through and
// it has to be checked here before v is read.
void Arity(int argc, int lo, int hi, const char* name) {
  if (argc < lo || argc > hi) Raise(std::string("wrong number of arguments to function ") + name + "()");
}

// NVL(a, b), and NVL(a, b, c, ...) for a chain of them folded into one call: the first value
// that is not NULL, else the last.
void FnNvl(sqlite3_context* c, int argc, sqlite3_value** v) {
  if (argc < 2) Raise("wrong number of arguments to function NVL()");
  int k = 0;
  while (k + 1 < argc && IsNullish(v[k])) ++k;
  sqlite3_result_value(c, v[k]);
}

void FnNvl2(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 3, 3, "NVL2");
  sqlite3_result_value(c, IsNullish(v[0]) ? v[2] : v[1]);
}

bool IsNumeric(sqlite3_value* v) {
  const int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// DECODE answers in the type of its first result: text when that is text, a number when
// that is a number (a NULL first result tells nothing here, so the value goes as it is).
void DecodeResult(sqlite3_context* c, sqlite3_value* first, sqlite3_value* chosen) {
  if (IsNullish(chosen) || IsNullish(first)) {
    sqlite3_result_value(c, chosen);
  } else if (sqlite3_value_type(first) == SQLITE_TEXT && IsNumeric(chosen)) {
    // DECODE(x, 1, 'A', 5) answers with the text '5' when x is not 1.
    ResultText(c, ToText(chosen));
  } else if (IsNumeric(first) && sqlite3_value_type(chosen) == SQLITE_TEXT) {
    // The reverse case; a text that is no number raises an error here.
    ResultNum(c, ToNum(chosen));
  } else {
    sqlite3_result_value(c, chosen);
  }
}

// DECODE compares in the type of its first search value: numbers as numbers (a text read under
// the session's NLS), else as texts; NULL matches NULL.
void FnDecode(sqlite3_context* c, int argc, sqlite3_value** v) {
  if (argc < 3) Raise("wrong number of arguments to function DECODE()");
  const bool exprNull = IsNullish(v[0]);
  // When the first search value is NULL it has no type to offer, and the expression decides
  // instead.
  const bool numeric = IsNumeric(v[1]) || (IsNullish(v[1]) && IsNumeric(v[0]));
  Num x;
  // A text expression that is no number raises no error when numbers are compared; it just matches
  // none of them.
  const bool exprNumber = !exprNull && numeric && (IsNumeric(v[0]) || ParseNumber(Text(v[0]), x));
  if (exprNumber && IsNumeric(v[0])) x = ToNum(v[0]);
  int k = 1;
  // Takes the search values and results in pairs, and the first match ends the loop. One argument
  // left over at the end is the default.
  for (; k + 1 < argc; k += 2) {
    const bool searchNull = IsNullish(v[k]);
    bool match;
    if (exprNull || searchNull) {
      match = exprNull && searchNull;  // DECODE matches NULL with NULL
    } else if (numeric || IsNumeric(v[0])) {
      // A number against a text: the text read as a number, as it reads under the session's NLS
      // (DECODE(2.5, '2,5', ...) matches, as the server's TO_CHAR(2.5) is '2,5').
      Num xv = x, y;
      // When the first search value is a text but the expression is a number, xv is filled here,
      // since x was set only for the numeric case.
      const bool left = numeric ? exprNumber : (xv = ToNum(v[0]), true);
      match = left && (IsNumeric(v[k]) ? (y = ToNum(v[k]), true) : ParseNumber(Text(v[k]), y)) &&
              (xv.isInt && y.isInt ? xv.i == y.i : xv.AsDouble() == y.AsDouble());
    } else {
      match = ToText(v[0]) == ToText(v[k]);
    }
    if (match) {
      DecodeResult(c, v[2], v[k + 1]);
      return;
    }
  }
  // In DECODE(a, 1, 'x', 'y') the loop stops at k = 3, the place of the default. Without a default
  // the answer is NULL.
  if (k < argc) DecodeResult(c, v[2], v[k]);
  else sqlite3_result_null(c);
}

void FnGreatestLeast(sqlite3_context* c, int argc, sqlite3_value** v, bool greatest) {
  if (argc < 1) Raise("wrong number of arguments to function GREATEST()");
  int best = 0;
  for (int k = 0; k < argc; ++k) {
    // One NULL among the values makes the result NULL, before anything is compared.
    if (IsNullish(v[k])) {
      sqlite3_result_null(c);
      return;
    }
  }
  for (int k = 1; k < argc; ++k) {
    // Every value compares in the first one's type.
    int cmp;
    if (IsNumeric(v[0])) {
      const double a = ToNum(v[k]).AsDouble(), b = ToNum(v[best]).AsDouble();
      cmp = a < b ? -1 : a > b;
    } else {
      const std::string a = ToText(v[k]), b = ToText(v[best]);
      cmp = a < b ? -1 : a > b;
    }
    // Only a strictly better value replaces the current one, so the earliest of equal values is
    // returned.
    if (greatest ? cmp > 0 : cmp < 0) best = k;
  }
  // Keeps the result in the first value's type: GREATEST(1, '2') gives the number 2.
  if (IsNumeric(v[0]) && !IsNumeric(v[best])) ResultNum(c, ToNum(v[best]));
  else sqlite3_result_value(c, v[best]);
}
void FnGreatest(sqlite3_context* c, int argc, sqlite3_value** v) { FnGreatestLeast(c, argc, v, true); }
void FnLeast(sqlite3_context* c, int argc, sqlite3_value** v) { FnGreatestLeast(c, argc, v, false); }

void FnConcat(sqlite3_context* c, int argc, sqlite3_value** v) {
  std::string s;
  // FoldRun may pass any number of values. When all are NULL the text stays empty and ResultText
  // answers NULL.
  for (int k = 0; k < argc; ++k) s += ToText(v[k]);  // NULL adds nothing, as Oracle's ||
  ResultText(c, s);
}

// The decimal places a double shows in its shortest form (0.1 has one), or -1 when it has more
// than a double keeps: the fewest places p whose decimal round(d * 10^p) / 10^p is d itself.
int DecimalPlaces(double d) {
  if (!std::isfinite(d)) return -1;
  for (int p = 0; p <= 15; ++p) {
    const double scale = db::PowerOfTen(p);
    const double units = std::nearbyint(d * scale);
    // From 2^53 on a double skips whole numbers, so the test below would prove nothing.
    if (std::fabs(units) >= 9007199254740992.0) return -1;
    // For 0.25 the units are 0, then 2, then 25. Only 25 / 100 gives the number back, so it has
    // two places.
    if (units / scale == d) return p;
  }
  return -1;
}

// A sum, difference or product of decimal numbers, as exact as its operands' decimal places:
// 0.1 + 0.2 is the 0.3 a literal gives, not the binary sum just above it.
double DecimalResult(double r, const Num& a, const Num& b, char op) {
  const int pa = a.isInt ? 0 : DecimalPlaces(a.d), pb = b.isInt ? 0 : DecimalPlaces(b.d);
  if (pa < 0 || pb < 0 || !std::isfinite(r)) return r;
  // A product has as many places as its factors together (0.1 * 0.2 has two, giving 0.02); a sum
  // or difference has as many as the longer operand.
  const int places = op == '*' ? pa + pb : std::max(pa, pb);
  if (places > 15) return r;
  const double scale = db::PowerOfTen(places);
  const double scaled = r * scale;
  if (std::fabs(scaled) >= 9007199254740992.0) return r;  // beyond what a double holds exactly
  return std::round(scaled) / scale;
}

void Arith(sqlite3_context* c, int argc, sqlite3_value** v, char op) {
  Arity(argc, 2, 2, "ORACLE_ARITH");
  // Comes first, as in Oracle a NULL operand makes the result NULL whatever the other one is.
  if (IsNullish(v[0]) || IsNullish(v[1])) {
    sqlite3_result_null(c);
    return;
  }
  Civil da, db;
  const bool aDate = AsDate(v[0], da), bDate = AsDate(v[1], db);
  if (aDate || bDate) {
    // The number may stand on either side of the plus. Two dates do not pass this test and end in
    // the error below.
    if (op == '+' && aDate != bDate) {
      const Civil& d = aDate ? da : db;
      const double days = ToNum(aDate ? v[1] : v[0]).AsDouble();
      // Days are turned into whole seconds by rounding, so adding 1/24 moves the date by exactly
      // 3600 seconds although 1/24 is not exact in binary.
      ResultDate(c, FromSeconds(Seconds(d) + std::llround(days * 86400.0)));
      return;
    }
    if (op == '-' && aDate && !bDate) {
      ResultDate(c, FromSeconds(Seconds(da) - std::llround(ToNum(v[1]).AsDouble() * 86400.0)));
      return;
    }
    if (op == '-' && aDate && bDate) {
      const int64_t secs = Seconds(da) - Seconds(db);
      // Whole days come back as an integer, anything else as a fraction: 12 hours give 0.5.
      if (secs % 86400 == 0) sqlite3_result_int64(c, secs / 86400);
      else sqlite3_result_double(c, static_cast<double>(secs) / 86400.0);
      return;
    }
    // Reached by adding two dates, taking a date from a number, and multiplying or dividing a
    // date.
    Raise("ORA-00932: inconsistent datatypes: date arithmetic");
  }
  const Num a = ToNum(v[0]), b = ToNum(v[1]);
  if (op == '/') {
    if (b.AsDouble() == 0) Raise("ORA-01476: divisor is equal to zero");
    // A division without remainder stays an integer: 6 / 3 gives 2, while 7 / 2 goes on and gives
    // 3.5, not the 3 of integer division.
    if (a.isInt && b.isInt && a.i % b.i == 0) {
      sqlite3_result_int64(c, a.i / b.i);
      return;
    }
    sqlite3_result_double(c, a.AsDouble() / b.AsDouble());
    return;
  }
  if (a.isInt && b.isInt) {
    int64_t r;
    const bool overflow = op == '+'   ? __builtin_add_overflow(a.i, b.i, &r)
                          : op == '-' ? __builtin_sub_overflow(a.i, b.i, &r)
                                      : __builtin_mul_overflow(a.i, b.i, &r);
    // A result beyond 64 bits is not an error; it is computed again below as a double.
    if (!overflow) {
      sqlite3_result_int64(c, r);
      return;
    }
  }
  const double x = a.AsDouble(), y = b.AsDouble();
  const double r = op == '+' ? x + y : op == '-' ? x - y : x * y;
  // Two integers get here only after an overflow and have no decimal places to restore.
  sqlite3_result_double(c, a.isInt && b.isInt ? r : DecimalResult(r, a, b, op));
}
void FnAdd(sqlite3_context* c, int argc, sqlite3_value** v) { Arith(c, argc, v, '+'); }
void FnSub(sqlite3_context* c, int argc, sqlite3_value** v) { Arith(c, argc, v, '-'); }
void FnDiv(sqlite3_context* c, int argc, sqlite3_value** v) { Arith(c, argc, v, '/'); }
void FnMul(sqlite3_context* c, int argc, sqlite3_value** v) { Arith(c, argc, v, '*'); }

void FnToChar(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 3, "TO_CHAR");
  if (IsNullish(v[0]) || (argc > 1 && IsNullish(v[1]))) {
    sqlite3_result_null(c);
    return;
  }
  Civil d;
  // Dates are tried first. A text in ISO form is thus formatted with a date mask, and everything
  // else counts as a number or a plain text.
  if (AsDate(v[0], d)) {
    ResultText(c, FormatDate(d, argc > 1 ? Text(v[1]) : SessionNls().dateFormat));
    return;
  }
  if (argc == 1) {
    ResultText(c, ToText(v[0]));
    return;
  }
  // With a mask a text value is read as a number under the session's settings before it is
  // formatted.
  ResultText(c, FormatNumber(ToNum(v[0]), Text(v[1])));
}

void FnToDate(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 3, "TO_DATE");
  if (IsNullish(v[0]) || (argc > 1 && IsNullish(v[1]))) {
    sqlite3_result_null(c);
    return;
  }
  const std::string t = Text(v[0]);
  if (argc > 1) {
    ResultDate(c, ParseDate(t, Text(v[1])));
    return;
  }
  // Without a mask, as a text written into a DATE column: the session's date format.
  TDateTime dt = 0;
  std::string error;
  if (!db::NlsToDate(t, SessionNls(), dt, error)) Raise(error + " ('" + t + "')");
  // The result of NlsToDate counts days from 1899-12-30, so it is rounded to seconds and moved to
  // the 1970 epoch as in NowCivil.
  ResultDate(c, FromSeconds(std::llround(dt * 86400.0) + DaysFromCivil(1899, 12, 30) * 86400));
}

void FnToNumber(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 3, "TO_NUMBER");
  if (IsNullish(v[0])) {
    sqlite3_result_null(c);
    return;
  }
  // A value that is already a number needs no reading, so its mask is not consulted.
  if (argc == 1 || IsNumeric(v[0])) {
    ResultNum(c, ToNum(v[0]));
    return;
  }
  // With a mask: its G and D are the session's group and decimal characters, a ',' and a '.'
  // written in it are themselves. Group characters count only where the mask has them: in the
  // integer part.
  const std::string mask = Upper(Text(v[1]));
  const NlsSettings& nls = SessionNls();
  // One D or G in the mask switches both marks to the session's; otherwise '.' is the decimal mark
  // and ',' the group mark.
  const bool nlsMarks = mask.find('D') != std::string::npos || mask.find('G') != std::string::npos;
  const char decimal = nlsMarks ? nls.decimal : '.', group = nlsMarks ? nls.group : ',';
  const bool grouped = mask.find(nlsMarks ? 'G' : ',') != std::string::npos;
  const std::string text = Text(v[0]);
  std::string s;
  bool fraction = false;
  // Rewrites the text with '.' as its only mark. With ',' as decimal and '.' as group, '1.234,56'
  // under '999G999D99' becomes "1234.56".
  for (char ch : text) {
    if (ch == decimal && !fraction) {
      fraction = true;
      s += '.';
    } else if (ch == group && grouped && !fraction) {
      continue;
    } else if (ch == '.' || ch == ',') {
      // Left for this branch are a second decimal mark, a group mark in the fraction or one the
      // mask does not allow.
      Raise("ORA-01722: invalid number ('" + text + "')");
    } else {
      s += ch;
    }
  }
  // The text now has a fixed form, so it is parsed with fixed marks. Under the session's own marks
  // the '.' could be read as a group character.
  NlsSettings machine;
  machine.decimal = '.';
  machine.group = ',';
  Num n;
  if (!ParseNumber(s, n, machine)) Raise("ORA-01722: invalid number ('" + text + "')");
  ResultNum(c, n);
}

void FnTrunc(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 2, "TRUNC");
  if (IsNullish(v[0])) {
    sqlite3_result_null(c);
    return;
  }
  Civil d;
  if (AsDate(v[0], d)) {
    const std::string f = argc > 1 ? Upper(ToText(v[1])) : "DD";
    // Starts from midnight of the same day; the branches below only move it back further or
    // restore parts of the time.
    Civil r{d.y, d.m, d.d, 0, 0, 0};
    if (f == "MM" || f == "MON" || f == "MONTH") {
      r.d = 1;
    } else if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "RRRR" || f == "RR") {
      r.d = 1;
      r.m = 1;
    } else if (f == "HH" || f == "HH24") {
      r.hh = d.hh;
    } else if (f == "MI") {
      r.hh = d.hh;
      r.mi = d.mi;
    } else if (f != "DD" && f != "DDD" && f != "J") {
      Raise("ORA-01898: too many precision specifiers ('" + f + "')");
    }
    ResultDate(c, r);
    return;
  }
  const Num n = ToNum(v[0]);
  const int places = argc > 1 ? static_cast<int>(ToInt(v[1])) : 0;
  // An integer has no decimals to cut. Returning it directly also avoids the trip through a
  // double, which would alter large values.
  if (n.isInt && places >= 0) {
    sqlite3_result_int64(c, n.i);
    return;
  }
  // Cuts towards zero, as the digits are those of the absolute value: -2.7 gives -2. A whole
  // result goes back as an integer.
  ResultNum(c, MakeNum(DecimalRound(n.AsDouble(), places, true)));
}

void FnRound(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 2, "ROUND");
  if (IsNullish(v[0]) || (argc > 1 && IsNullish(v[1]))) {
    sqlite3_result_null(c);
    return;
  }
  Civil d;
  if (AsDate(v[0], d)) {
    // To the nearest day; noon goes up.
    ResultDate(c, FromSeconds((Seconds(d) + 43200) / 86400 * 86400));
    return;
  }
  const Num n = ToNum(v[0]);
  const int places = argc > 1 ? static_cast<int>(ToInt(v[1])) : 0;
  if (n.isInt && places >= 0) {
    sqlite3_result_int64(c, n.i);
    return;
  }
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
  ResultNum(c, MakeNum(DecimalRound(n.AsDouble(), places, false)));
}

void FnMod(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 2, 2, "MOD");
  if (IsNullish(v[0]) || IsNullish(v[1])) {
    sqlite3_result_null(c);
    return;
  }
  const Num a = ToNum(v[0]), b = ToNum(v[1]);
  if (b.AsDouble() == 0) {
    ResultNum(c, a);  // Oracle: MOD(a, 0) = a
    return;
  }
  if (a.isInt && b.isInt) {
    // The sign follows the dividend, in Oracle as in C++: MOD(-7, 3) is -1.
    sqlite3_result_int64(c, a.i % b.i);
    return;
  }
  ResultNum(c, MakeNum(std::fmod(a.AsDouble(), b.AsDouble())));
}

void FnSubstr(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 2, 3, "SUBSTR");
  if (IsNullish(v[0]) || IsNullish(v[1]) || (argc > 2 && IsNullish(v[2]))) {
    sqlite3_result_null(c);
    return;
  }
  const std::string s = ToText(v[0]);
  // Positions and lengths count characters. This list turns them into byte offsets, so no
  // character is split.
  const auto starts = CharStarts(s);
  const int64_t n = static_cast<int64_t>(starts.size());
  int64_t pos = ToInt(v[1]);
  if (pos == 0) pos = 1;
  // A negative position counts from the end: -2 in a text of five characters is position 4.
  if (pos < 0) pos = n + pos + 1;
  if (pos < 1 || pos > n) {
    sqlite3_result_null(c);
    return;
  }
  int64_t len = n - pos + 1;
  if (argc > 2) {
    const int64_t want = ToInt(v[2]);
    if (want < 1) {
      sqlite3_result_null(c);
      return;
    }
    // The length is limited to what is left of the text, so the end computed below never runs past
    // it.
    len = std::min(len, want);
  }
  const size_t b = starts[static_cast<size_t>(pos - 1)];
  // For SUBSTR('AÇÃO', 2, 2) the characters start at bytes 0, 1, 3 and 5. The piece runs from 1 up
  // to 5, which is "ÇÃ". After the last character there is no next start, so the text's size is
  // the end.
  const size_t e = pos - 1 + len < n ? starts[static_cast<size_t>(pos - 1 + len)] : s.size();
  ResultText(c, s.substr(b, e - b));
}

void FnInstr(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 2, 4, "INSTR");
  for (int k = 0; k < argc; ++k) {
    if (IsNullish(v[k])) {
      sqlite3_result_null(c);
      return;
    }
  }
  // Decoded to code points, since the positions taken and returned count characters.
  const std::u32string s = Decode(ToText(v[0])), sub = Decode(ToText(v[1]));
  const int64_t pos = argc > 2 ? ToInt(v[2]) : 1;
  const int64_t occ = argc > 3 ? ToInt(v[3]) : 1;
  if (occ < 1) Raise("ORA-01428: argument '" + std::to_string(occ) + "' is out of range");
  const int64_t n = static_cast<int64_t>(s.size()), m = static_cast<int64_t>(sub.size());
  int64_t found = 0;
  if (pos > 0) {
    // Moves on by one character even after a hit, so overlapping hits count: INSTR('AAA', 'AA', 1,
    // 2) is 2.
    for (int64_t i = pos - 1; i + m <= n; ++i) {
      if (s.compare(static_cast<size_t>(i), static_cast<size_t>(m), sub) == 0 && ++found == occ) {
        sqlite3_result_int64(c, i + 1);
        return;
      }
    }
  } else if (pos < 0) {
    // A negative position starts that far from the end and searches backwards. The start is capped
    // at the last place where the sought text still fits. The result still counts from the left.
    for (int64_t i = std::min(n + pos, n - m); i >= 0; --i) {
      if (s.compare(static_cast<size_t>(i), static_cast<size_t>(m), sub) == 0 && ++found == occ) {
        sqlite3_result_int64(c, i + 1);
        return;
      }
    }
  }
  // Zero means not found, and it is also the answer for position 0.
  sqlite3_result_int64(c, 0);
}

void FnLength(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 1, "LENGTH");
  if (IsNullish(v[0])) {
    sqlite3_result_null(c);
    return;
  }
  sqlite3_result_int64(c, static_cast<int64_t>(CharStarts(ToText(v[0])).size()));
}

void FnReplace(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 2, 3, "REPLACE");
  if (IsNullish(v[0])) {
    sqlite3_result_null(c);
    return;
  }
  const std::string s = ToText(v[0]);
  const std::string from = ToText(v[1]);
  const std::string to = argc > 2 ? ToText(v[2]) : "";
  // Without a text to look for the input comes back unchanged; an empty search text would also be
  // found forever in the loop below.
  if (from.empty()) {
    ResultText(c, s);
    return;
  }
  std::string out;
  size_t p = 0;
  for (;;) {
    const size_t q = s.find(from, p);
    if (q == std::string::npos) break;
    out.append(s, p, q - p);
    out += to;
    // Goes on after the part replaced, so text that was inserted is never searched again.
    p = q + from.size();
  }
  out.append(s, p, std::string::npos);
  ResultText(c, out);
}

void Pad(sqlite3_context* c, int argc, sqlite3_value** v, bool left) {
  Arity(argc, 2, 3, left ? "LPAD" : "RPAD");
  if (IsNullish(v[0]) || IsNullish(v[1]) || (argc > 2 && IsNullish(v[2]))) {
    sqlite3_result_null(c);
    return;
  }
  const int64_t width = ToInt(v[1]);
  if (width < 1) {
    sqlite3_result_null(c);
    return;
  }
  std::u32string s = Decode(ToText(v[0]));
  const std::u32string pad = argc > 2 ? Decode(ToText(v[2])) : U" ";
  if (static_cast<int64_t>(s.size()) >= width) {
    s.resize(static_cast<size_t>(width));  // both pads cut on the right
    ResultText(c, Encode(s));
    return;
  }
  // The padding repeats from its start: LPAD('7', 4, 'ab') fills three places with "aba" and gives
  // "aba7". It cannot be empty here, as the NULL test above also covers ''.
  std::u32string fill;
  while (static_cast<int64_t>(fill.size() + s.size()) < width) fill += pad[fill.size() % pad.size()];
  ResultText(c, Encode(left ? fill + s : s + fill));
}
void FnLpad(sqlite3_context* c, int argc, sqlite3_value** v) { Pad(c, argc, v, true); }
void FnRpad(sqlite3_context* c, int argc, sqlite3_value** v) { Pad(c, argc, v, false); }

void CaseMap(sqlite3_context* c, int argc, sqlite3_value** v, bool upper) {
  Arity(argc, 1, 1, upper ? "UPPER" : "LOWER");
  if (IsNullish(v[0])) {
    sqlite3_result_null(c);
    return;
  }
  // Works on code points, so accented letters change case too.
  std::u32string s = Decode(ToText(v[0]));
  for (char32_t& ch : s) ch = upper ? UpperCp(ch) : LowerCp(ch);
  ResultText(c, Encode(s));
}
void FnUpper(sqlite3_context* c, int argc, sqlite3_value** v) { CaseMap(c, argc, v, true); }
void FnLower(sqlite3_context* c, int argc, sqlite3_value** v) { CaseMap(c, argc, v, false); }

void TrimImpl(sqlite3_context* c, int argc, sqlite3_value** v, bool left, bool right, const char* name) {
  Arity(argc, 1, 2, name);
  if (IsNullish(v[0]) || (argc > 1 && IsNullish(v[1]))) {
    sqlite3_result_null(c);
    return;
  }
  const std::u32string s = Decode(ToText(v[0]));
  // The second argument is a set of characters, not a word: LTRIM('xyxA', 'xy') gives 'A'.
  const std::u32string set = argc > 1 ? Decode(ToText(v[1])) : U" ";
  // The bounds never cross. When every character is trimmed they meet, and the empty result
  // becomes NULL.
  size_t b = 0, e = s.size();
  if (left) {
    while (b < e && set.find(s[b]) != std::u32string::npos) ++b;
  }
  if (right) {
    while (e > b && set.find(s[e - 1]) != std::u32string::npos) --e;
  }
  ResultText(c, Encode(s.substr(b, e - b)));
}
void FnTrim(sqlite3_context* c, int argc, sqlite3_value** v) { TrimImpl(c, argc, v, true, true, "TRIM"); }
void FnLtrim(sqlite3_context* c, int argc, sqlite3_value** v) { TrimImpl(c, argc, v, true, false, "LTRIM"); }
void FnRtrim(sqlite3_context* c, int argc, sqlite3_value** v) { TrimImpl(c, argc, v, false, true, "RTRIM"); }

void FnAddMonths(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 2, 2, "ADD_MONTHS");
  if (IsNullish(v[0]) || IsNullish(v[1])) {
    sqlite3_result_null(c);
    return;
  }
  Civil d;
  if (!AsDate(v[0], d)) Raise("ORA-00932: inconsistent datatypes: expected DATE ('" + ToText(v[0]) + "')");
  // Has to be noted before the month changes, as it is the source month that matters.
  const bool lastDay = d.d == DaysIn(d.y, d.m);
  // Counts in months so that years carry by themselves. 2024-01-31 plus 1 gives 24289, which is
  // year 2024 and month 2, and the day becomes 29. The time of day is kept.
  int64_t months = static_cast<int64_t>(d.y) * 12 + (d.m - 1) + ToInt(v[1]);
  d.y = static_cast<int>(months / 12);
  d.m = static_cast<int>(months % 12) + 1;
  // The last day of a month maps to the last day of the target month, as Oracle does.
  if (lastDay || d.d > DaysIn(d.y, d.m)) d.d = DaysIn(d.y, d.m);
  ResultDate(c, d);
}

void FnLastDay(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 1, "LAST_DAY");
  if (IsNullish(v[0])) {
    sqlite3_result_null(c);
    return;
  }
  Civil d;
  if (!AsDate(v[0], d)) Raise("ORA-00932: inconsistent datatypes: expected DATE ('" + ToText(v[0]) + "')");
  // Only the day changes; the time of day stays.
  d.d = DaysIn(d.y, d.m);
  ResultDate(c, d);
}

// MONTHS_BETWEEN(d1, d2): whole months when both fall on the same day of the month or both on
// their months' last days; otherwise the rest counts in 31-day months, time of day included.
void FnMonthsBetween(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 2, 2, "MONTHS_BETWEEN");
  if (IsNullish(v[0]) || IsNullish(v[1])) return sqlite3_result_null(c);
  Civil a, b;
  if (!AsDate(v[0], a) || !AsDate(v[1], b)) Raise("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
  const int64_t months = (a.y - b.y) * 12 + (a.m - b.m);
  // In these cases the time of day plays no part, and the result is a whole number.
  if (a.d == b.d || (a.d == DaysIn(a.y, a.m) && b.d == DaysIn(b.y, b.m))) {
    sqlite3_result_int64(c, months);
    return;
  }
  // May be negative, which then reduces the months: from 2024-02-15 to 2024-03-01 it is 1 minus
  // 14/31.
  const int64_t secs = (a.d - b.d) * 86400 + (a.hh - b.hh) * 3600 + (a.mi - b.mi) * 60 + (a.ss - b.ss);
  ResultNum(c, MakeNum(static_cast<double>(months) + static_cast<double>(secs) / (31.0 * 86400.0)));
}

void FnSysdate(sqlite3_context* c, int, sqlite3_value**) {
  // The offset is there only after SetServerClockOffset; the first registration passes no data.
  const auto* offset = static_cast<const double*>(sqlite3_user_data(c));
  ResultDate(c, NowCivil(offset ? *offset : 0));
}

// CHR(n): the character of code n in the session's character set (WE8MSWIN1252: CHR(199) is
// "Ç"). Above 255, n is taken as the bytes of a UTF-8 character, as texts written for a UTF-8
// database use it: CHR(50089) is "é".
void FnChr(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 1, "CHR");
  if (IsNullish(v[0])) return sqlite3_result_null(c);
  const int64_t n = ToInt(v[0]);
  if (n < 0 || n > 0xFFFFFFFF) Raise("ORA-01426: numeric overflow");
  std::string out;
  if (n <= 0xFF) {
    out = Encode(std::u32string(1, db::Cp1252ToUnicode(static_cast<unsigned char>(n))));
  } else {
    // Takes the bytes from the highest down and skips leading zeros: 50089 is hex C3A9 and gives
    // the two bytes C3 A9.
    for (int shift = 24; shift >= 0; shift -= 8) {
      const auto byte = static_cast<unsigned char>((n >> shift) & 0xFF);
      if (byte || !out.empty()) out += static_cast<char>(byte);
    }
    // Bytes that are no UTF-8 character are each a character of the session's set.
    if (Encode(Decode(out)) != out || Decode(out).size() != 1) {
      std::u32string chars;
      for (unsigned char b : out) chars.push_back(db::Cp1252ToUnicode(b));
      out = Encode(chars);
    }
  }
  sqlite3_result_text(c, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// ASCII(s): the code of the first character in the session's character set (the inverse of CHR).
void FnAscii(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 1, "ASCII");
  if (IsNullish(v[0])) return sqlite3_result_null(c);
  const std::string t = ToText(v[0]);
  const std::u32string chars = Decode(t);
  // A negative code means the character is not in that set.
  const int code = db::UnicodeToCp1252(chars[0]);
  if (code >= 0) return sqlite3_result_int64(c, code);
  int64_t n = 0;
  // Joins the UTF-8 bytes into one number, which FnChr splits again: "Ω" is CE A9 and gives 52905.
  for (unsigned char b : Encode(std::u32string(1, chars[0]))) n = n * 256 + b;
  sqlite3_result_int64(c, n);
}

// TRANSLATE(s, from, to): each character of `from` becomes the one at its place in `to`, or
// goes when `to` is shorter.
void FnTranslate(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 3, 3, "TRANSLATE");
  if (IsNullish(v[0]) || IsNullish(v[1]) || IsNullish(v[2])) return sqlite3_result_null(c);
  const std::u32string text = Decode(ToText(v[0])), from = Decode(ToText(v[1])), to = Decode(ToText(v[2]));
  std::u32string out;
  for (char32_t ch : text) {
    // When a character occurs twice in `from`, its first place counts. TRANSLATE('a-b', '-a', 'x')
    // gives "xb": '-' becomes x, a has no partner and goes, b is not listed and stays.
    const size_t at = from.find(ch);
    if (at == std::u32string::npos) out.push_back(ch);
    else if (at < to.size()) out.push_back(to[at]);
  }
  ResultText(c, Encode(out));
}

bool IsLetterOrDigit(char32_t ch) {
  if (ch < 0x80) return std::isalnum(static_cast<int>(ch)) != 0;
  // The range takes in letters without a case pair here, such as ß, so that they do not split a
  // word.
  return UpperCp(ch) != ch || LowerCp(ch) != ch || (ch >= 0xC0 && ch <= 0x24F);
}

// INITCAP(s): each word's first letter upper case, the others lower; words are runs of letters
// and digits.
void FnInitcap(sqlite3_context* c, int argc, sqlite3_value** v) {
  Arity(argc, 1, 1, "INITCAP");
  if (IsNullish(v[0])) return sqlite3_result_null(c);
  std::u32string t = Decode(ToText(v[0]));
  bool start = true;
  for (char32_t& ch : t) {
    const bool word = IsLetterOrDigit(ch);
    // `start` is true at the beginning and after each character that is no letter or digit, so
    // "joão d'ávila" becomes "João D'Ávila".
    ch = word && start ? UpperCp(ch) : LowerCp(ch);
    start = !word;
  }
  ResultText(c, Encode(t));
}

void FnUser(sqlite3_context* c, int, sqlite3_value**) {
  // Never null, because oracle_user is registered only by SetSessionUser, always with a string.
  const auto* user = static_cast<const std::string*>(sqlite3_user_data(c));
  ResultText(c, *user);
}

// Runs a function, its errors as SQL errors. With `kSession`, the function's registration data
// is the session's NLS settings, which the conversions inside it read.
template <Fn F, bool kSession = true>
void Guarded(sqlite3_context* c, int argc, sqlite3_value** v) {
  struct Restore {
    // Captured when `restore` is built, so that must happen before tSessionNls is set below. The
    // destructor puts the old settings back on every way out.
    const NlsSettings* saved = tSessionNls;
    ~Restore() { tSessionNls = saved; }
  } restore;
  // With kSession false the data is something else, a double for SYSDATE or a string for USER, and
  // must not be read as settings.
  if (kSession) tSessionNls = static_cast<const NlsSettings*>(sqlite3_user_data(c));
  try {
    F(c, argc, v);
  } catch (const SqlError& e) {
    // SqlError does not derive from std::exception and so needs a handler of its own.
    sqlite3_result_error(c, e.message.c_str(), static_cast<int>(e.message.size()));
  } catch (const std::exception& e) {
    sqlite3_result_error(c, e.what(), -1);
  }
}

// SUM and AVG over NUMBER values, exact to their decimal places as the server's are: ten rows of
// 0.1 sum to 1, not to the binary 0.9999999999999999. Values are added as whole numbers of the
// smallest unit any of them shows; one with more places than a double keeps (or a sum beyond
// 10^36 units) turns the rest of the sum into a compensated binary one.
struct DecimalSum {
  // Adding 1.5 and 0.25 goes from 15 at one place to 150 at two places, and then to 175.
  __int128 units = 0;  // the sum in 10^-places
  // Grows when a value with more places arrives and never shrinks again, not even when rows leave
  // a window.
  int places = 0;
  bool binary = false;  // the exact sum gave up: `sum` and `compensation` hold it
  double sum = 0, compensation = 0;
  // Rows that are not NULL. It goes down as rows leave a window, and AVG divides by it.
  int64_t count = 0;
  // The first conversion error; while it is set further rows are ignored and SumResult reports it.
  std::string error;

  // 10^36, well below the 1.7 * 10^38 or so that the type holds, so adding two numbers within the
  // limit cannot overflow before it is checked.
  static constexpr __int128 kLimit = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;

  // Keeps in `compensation` the low digits that each addition loses. They are recovered from the
  // smaller of the two numbers, hence the comparison of sizes.
  void AddBinary(double x) {
    const double t = sum + x;
    compensation += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
    sum = t;
  }
  double Value() const {
    if (binary) return sum + compensation;
    // The decimal text of the sum, read back: the double nearest to it.
    __int128 u = units < 0 ? -units : units;
    std::string digits;
    do {
      digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
      u /= 10;
    } while (u != 0);
    if (places > 0) {
      // Adds zeros so that one digit stands before the point: 5 units at two places go from "5" to
      // "005" and then to "0.05".
      if (digits.size() <= static_cast<size_t>(places)) digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
      digits.insert(digits.size() - static_cast<size_t>(places), ".");
    }
    return std::strtod(((units < 0 ? "-" : "") + digits).c_str(), nullptr);
  }
  void GiveUp() {
    if (binary) return;
    binary = true;
    sum = Value();
    compensation = 0;
  }
  void Add(const Num& n, int sign) {
    count += sign;
    if (!binary) {
      const int p = n.isInt ? 0 : DecimalPlaces(n.d);
      if (p < 0 || p > 18) {
        GiveUp();
      } else {
        // Sum and value need the same unit, so the sum is brought to the value's places first.
        // Each step checks the limit before multiplying.
        while (places < p) {
          if (units > kLimit / 10 || units < -kLimit / 10) break;
          units *= 10;
          ++places;
        }
        if (places < p) {
          GiveUp();
        } else {
          __int128 v = n.isInt ? static_cast<__int128>(n.i) : static_cast<__int128>(std::llround(n.d * db::PowerOfTen(p)));
          // The other direction: with the sum at two places, 1.5 arrives as 15 and becomes 150.
          for (int k = p; k < places; ++k) v *= 10;
          if ((!n.isInt && std::fabs(n.d) * db::PowerOfTen(p) >= 9.0e15) || v > kLimit || v < -kLimit) {
            GiveUp();
          } else {
            units += sign * v;
            if (units > kLimit || units < -kLimit) GiveUp();
            return;
          }
        }
      }
    }
    AddBinary(sign * n.AsDouble());
  }
};

DecimalSum* SumState(sqlite3_context* c, bool create) {
  // SQLite hands out zeroed memory for each group, too plain for a type with a string in it, so it
  // holds only a pointer. Asking for 0 bytes creates nothing and gives null when no row was seen.
  void* p = sqlite3_aggregate_context(c, create ? static_cast<int>(sizeof(DecimalSum*)) : 0);
  if (!p) return nullptr;
  auto** state = static_cast<DecimalSum**>(p);
  if (!*state && create) *state = new DecimalSum();
  return *state;
}

// kSign is 1 for a row that enters the sum and -1 for one that leaves a moving window. NULL rows
// are passed over both times, so the count stays right.
template <int kSign>
void SumStep(sqlite3_context* c, int argc, sqlite3_value** v) {
  DecimalSum* s = SumState(c, true);
  if (!s || argc != 1 || IsNullish(v[0]) || !s->error.empty()) return;
  const NlsSettings* nls = static_cast<const NlsSettings*>(sqlite3_user_data(c));
  // The aggregates do not run through Guarded, so the session's settings are set and restored
  // here.
  struct Restore {
    const NlsSettings* saved = tSessionNls;
    ~Restore() { tSessionNls = saved; }
  } restore;
  tSessionNls = nls;
  try {
    s->Add(ToNum(v[0]), kSign);
  } catch (const SqlError& e) {
    s->error = e.message;
  }
}

// With kFinal the group is finished and its state is freed. Without it SQLite asks for the value
// of a window that goes on, and the state has to stay.
template <bool kAverage, bool kFinal>
void SumResult(sqlite3_context* c) {
  DecimalSum* s = SumState(c, false);
  if (s && !s->error.empty()) {
    sqlite3_result_error(c, s->error.c_str(), static_cast<int>(s->error.size()));
  } else if (!s || s->count == 0) {
    sqlite3_result_null(c);
  } else if (kAverage) {
    // Returned as a float even when whole.
    sqlite3_result_double(c, s->Value() / static_cast<double>(s->count));
  } else if (!s->binary && s->places == 0 && s->units >= INT64_MIN && s->units <= INT64_MAX) {
    // Stays an integer as long as no value had decimals and the sum fits 64 bits.
    sqlite3_result_int64(c, static_cast<int64_t>(s->units));
  } else {
    sqlite3_result_double(c, s->Value());
  }
  if (kFinal && s) {
    delete s;
    *static_cast<DecimalSum**>(sqlite3_aggregate_context(c, 0)) = nullptr;
  }
}

struct Def {
  const char* name;
  Fn fn;
  // Lets SQLite reuse a result for equal arguments within a statement. It must be false for
  // whatever reads the clock.
  bool deterministic;
};

}  // namespace

void RegisterFunctions(sqlite3* db, const NlsSettings* nls) {
  // The names must match what the emitter writes: the RenamedFunctions values, the calls built by
  // FoldRun, EmitCast and EmitTrim, and the functions it passes through by their own names.
  static const Def kDefs[] = {
      {"NVL", Guarded<FnNvl>, true},
      {"NVL2", Guarded<FnNvl2>, true},
      {"DECODE", Guarded<FnDecode>, true},
      {"GREATEST", Guarded<FnGreatest>, true},
      {"LEAST", Guarded<FnLeast>, true},
      {"TO_CHAR", Guarded<FnToChar>, true},
      {"TO_DATE", Guarded<FnToDate>, false},  // a mask without year or month takes today's
      {"TO_NUMBER", Guarded<FnToNumber>, true},
      {"TRUNC", Guarded<FnTrunc>, true},
      {"LPAD", Guarded<FnLpad>, true},
      {"RPAD", Guarded<FnRpad>, true},
      {"ADD_MONTHS", Guarded<FnAddMonths>, true},
      {"LAST_DAY", Guarded<FnLastDay>, true},
      {"ORACLE_CONCAT", Guarded<FnConcat>, true},
      {"ORACLE_ADD", Guarded<FnAdd>, true},
      {"ORACLE_SUB", Guarded<FnSub>, true},
      {"ORACLE_DIV", Guarded<FnDiv>, true},
      {"ORACLE_MUL", Guarded<FnMul>, true},
      {"ASCII", Guarded<FnAscii>, true},
      {"TRANSLATE", Guarded<FnTranslate>, true},
      {"INITCAP", Guarded<FnInitcap>, true},
      {"MONTHS_BETWEEN", Guarded<FnMonthsBetween>, true},
      {"ORACLE_ROUND", Guarded<FnRound>, true},
      {"ORACLE_MOD", Guarded<FnMod>, true},
      {"ORACLE_SUBSTR", Guarded<FnSubstr>, true},
      {"ORACLE_INSTR", Guarded<FnInstr>, true},
      {"ORACLE_LENGTH", Guarded<FnLength>, true},
      {"ORACLE_REPLACE", Guarded<FnReplace>, true},
      {"ORACLE_UPPER", Guarded<FnUpper>, true},
      {"ORACLE_LOWER", Guarded<FnLower>, true},
      {"ORACLE_TRIM", Guarded<FnTrim>, true},
      {"ORACLE_LTRIM", Guarded<FnLtrim>, true},
      {"ORACLE_RTRIM", Guarded<FnRtrim>, true},
      {"ORACLE_SYSDATE", Guarded<FnSysdate, false>, false},
      {"CHR", Guarded<FnChr>, true},
  };
  for (const Def& d : kDefs) {
    const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
    // SYSDATE's data is a clock offset and not settings, so it must not receive the settings
    // pointer. The cast only fits SQLite's void*; the functions read the settings as const.
    void* data = d.fn == Guarded<FnSysdate, false> ? nullptr : const_cast<NlsSettings*>(nls);
    sqlite3_create_function_v2(db, d.name, -1, flags, data, d.fn, nullptr, nullptr, nullptr);
  }
  for (const bool average : {false, true}) {
    // Replaces SQLite's own SUM and AVG with one argument. The four callbacks are step, final,
    // value and inverse; the last two let them run over windows.
    sqlite3_create_window_function(db, average ? "AVG" : "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   const_cast<NlsSettings*>(nls), SumStep<1>,
                                   average ? SumResult<true, true> : SumResult<false, true>,
                                   average ? SumResult<true, false> : SumResult<false, false>, SumStep<-1>, nullptr);
  }
  // Registers oracle_user with a first name, so that it exists before anyone sets a user.
  SetSessionUser(db, "ORVAN");
  // Oracle's LIKE tells case apart, and a double-quoted word is always a name, never a string.
  sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

void SetServerClockOffset(sqlite3* db, double days) {
  // A heap copy, because the function may be called long after this one has returned.
  auto* copy = new double(days);  // owned by SQLite; freed through the destructor below
  // Same name, argument count and encoding as in RegisterFunctions, so this replaces that entry;
  // with another count both would exist side by side. A later call replaces this one, and SQLite
  // then frees the old copy. It must run after RegisterFunctions, which would otherwise reset the
  // offset.
  sqlite3_create_function_v2(db, "ORACLE_SYSDATE", -1, SQLITE_UTF8, copy, Guarded<FnSysdate, false>, nullptr, nullptr,
                             [](void* p) { delete static_cast<double*>(p); });
}

void SetSessionUser(sqlite3* db, const std::string& user) {
  auto* copy = new std::string(user);  // owned by SQLite; freed through the destructor below
  // Replaces the earlier oracle_user in the same way, with the old string freed by its destructor.
  // Guarded gets false because the data is the user's name.
  sqlite3_create_function_v2(db, "oracle_user", 0, SQLITE_UTF8, copy, Guarded<FnUser, false>, nullptr, nullptr,
                             [](void* p) { delete static_cast<std::string*>(p); });
}

}  // namespace db::oracle
