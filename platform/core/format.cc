/*
 * Formats numbers and dates from picture strings and parses user text back into values, following
 * the separators, names and patterns in a TFormatSettings. Numbers are first turned into a decimal
 * digit string, and all rounding is done on those digits rather than on the binary value. A number
 * picture is split into sections, parsed into tokens and rendered token by token; a date picture
 * is interpreted directly and may recurse into the patterns of the settings. The parsers share
 * small scanners that advance a common index. The Try functions report failure by returning false,
 * the plain ones raise EConvertError, and the Def ones return a default.
 */
#include "platform/core/format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/text.h"

namespace {

// A decimal value: 0.d1d2d3... x 10^exp. No leading or trailing zeros; empty digits is zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  // Position of the decimal point relative to the first digit: 1234.5 is "12345" with exp 4, and
  // 0.05 is "5" with exp -1.
  int exp = 0;
  bool IsZero() const { return digits.empty(); }
};

// Trailing zeros go without changing the value, while each leading zero dropped lowers exp by one.
// Zero ends as empty digits with exp 0 and keeps its sign flag.
void Normalize(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  d.digits.erase(0, lead);
  d.exp -= static_cast<int>(lead);
  if (d.digits.empty()) d.exp = 0;
}

// The run-time library formats a double through its 15-significant-digit decimal form, so
// 2.675 (binary 2.67499999...) is 2.67500000000000 before any rounding to decimals.
Decimal ToDecimal(double v, int precision = 15) {
  Decimal d;
  d.negative = std::signbit(v);
  char buf[64];
  // The e form puts one digit before the point, so precision - 1 decimals give the wanted number
  // of significant digits.
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  // The printed exponent belongs to d.ddd, and this form is 0.ddd, hence the extra one: 2.675
  // prints with exponent 0 and becomes "2675" with exp 1.
  d.exp = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  Normalize(d);
  return d;
}

// Cuts the digits to `keep` and, if asked, adds one to the last of them. Nines carry by being
// dropped: "199" becomes "2" with the same exp. If all are nines, or none are kept, the result is
// "1" one place higher, so 0.996 kept to two digits becomes 1.
void RoundUpAt(Decimal& d, size_t keep, bool up) {
  d.digits.resize(keep);
  if (up) {
    while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
    if (d.digits.empty()) {
      d.digits = "1";
      d.exp += 1;
    } else {
      d.digits.back() = static_cast<char>(d.digits.back() + 1);
    }
  }
  Normalize(d);
}

// Rounds half away from zero to `decimals` digits after the point.
void RoundDecimals(Decimal& d, int decimals) {
  if (d.IsZero()) return;
  // Number of digits that survive. For 2.675 to two decimals it is 1 + 2 = 3; the next digit is 5,
  // so "267" goes up to "268".
  const int keep = d.exp + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The first digit lies at least one place beyond the one that decides the rounding, so the value
  // is under half a unit: 0.0009 to two decimals gives keep -1 and becomes zero.
  if (keep < 0) {
    d.digits.clear();
    d.exp = 0;
    return;
  }
  RoundUpAt(d, static_cast<size_t>(keep), d.digits[static_cast<size_t>(keep)] >= '5');
}

void RoundSignificant(Decimal& d, int sig) {
  if (d.IsZero() || sig >= static_cast<int>(d.digits.size())) return;
  RoundUpAt(d, static_cast<size_t>(sig), d.digits[static_cast<size_t>(sig)] >= '5');
}

// Digits of the integer part (no leading zeros) and of the first `count` decimals.
std::string IntegerDigits(const Decimal& d) {
  if (d.exp <= 0) return {};
  std::string s = d.digits.substr(0, static_cast<size_t>(d.exp));
  // Zeros dropped by Normalize come back here: "12" with exp 4 gives "1200".
  s.resize(static_cast<size_t>(d.exp), '0');
  return s;
}

std::string FractionDigits(const Decimal& d, int count) {
  std::string s;
  for (int j = 0; j < count; ++j) {
    // Index of the digit at decimal j. Below 0 it is a zero between the point and the first digit,
    // so 0.05 yields "05"; past the end it is a trailing zero.
    const int p = d.exp + j;
    s += (p < 0 || p >= static_cast<int>(d.digits.size())) ? '0' : d.digits[static_cast<size_t>(p)];
  }
  return s;
}

// ---- FormatFloat ----

struct Token {
  enum Kind { Literal, IntDigit, FracDigit, Point, Exponent } kind;
  std::string text;     // Literal text; for Exponent "E+" / "e-" etc.
  char placeholder = 0;  // '0' or '#'
  int expDigits = 0;
};

struct Section {
  std::vector<Token> tokens;
  bool grouping = false;
  bool scientific = false;
  // The counts are placeholders on each side of the point; the minimums are the digits that must
  // appear even when they are zero.
  int intCount = 0, minInt = 0, fracCount = 0, minFrac = 0;
};

std::vector<std::string> SplitSections(const std::string& f) {
  // Starts with one empty section, so callers can use sections[0] even when the picture begins
  // with a semicolon. Quotes stay in the text because ParseSection needs them to recognise
  // literals.
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : f) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

Section ParseSection(const std::string& f) {
  Section s;
  bool seenPoint = false;
  int firstZero = -1, lastZero = -1;
  auto literal = [&](const std::string& t) {
    if (!s.tokens.empty() && s.tokens.back().kind == Token::Literal)
      s.tokens.back().text += t;
    else
      s.tokens.push_back({Token::Literal, t});
  };
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '\'' || c == '"') {
      const size_t end = f.find(c, i + 1);
      literal(f.substr(i + 1, (end == std::string::npos ? f.size() : end) - i - 1));
      // An unclosed quote takes the rest of the section as literal text and ends the loop.
      i = end == std::string::npos ? f.size() : end;
    } else if (c == '0' || c == '#') {
      if (seenPoint) {
        if (c == '0') lastZero = s.fracCount;
        ++s.fracCount;
        s.tokens.push_back({Token::FracDigit, "", c});
      } else {
        if (c == '0' && firstZero < 0) firstZero = s.intCount;
        ++s.intCount;
        s.tokens.push_back({Token::IntDigit, "", c});
      }
    } else if (c == '.') {
      if (!seenPoint) s.tokens.push_back({Token::Point, ""});
      seenPoint = true;
    } else if (c == ',') {
      // A comma anywhere in the section switches grouping on for the whole integer part and prints
      // nothing itself.
      s.grouping = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
      Token t{Token::Exponent, f.substr(i, 2)};
      i += 2;
      while (i < f.size() && f[i] == '0') {
        ++t.expDigits;
        ++i;
      }
      // The inner loop stopped on the first character after the zeros; stepping back lets the
      // outer increment land on it.
      --i;
      if (t.expDigits > 4) t.expDigits = 4;
      s.tokens.push_back(t);
      s.scientific = true;
    } else {
      literal(std::string(1, c));
    }
  }
  // Digits are forced from the leftmost '0' to the point, and from the point to the rightmost '0'.
  // "#,##0.0#" has 4 integer placeholders with minInt 1, and 2 decimals with minFrac 1.
  s.minInt = firstZero < 0 ? 0 : s.intCount - firstZero;
  s.minFrac = lastZero + 1;
  return s;
}

// Writes the number into the tokens of one section. Outside scientific notation the caller must
// already have rounded d to the section's decimals, because digits beyond them are simply not
// printed.
std::string Render(const Section& s, Decimal d, bool minus, const TFormatSettings& fs) {
  int exponent = 0;
  if (s.scientific) {
    // Rounding comes before the exponent is computed because a carry can change it: 9.996 with
    // "0.00E+00" rounds to "1" with exp 2, giving exponent 1 and "1.00E+01".
    RoundSignificant(d, std::max(1, s.intCount + s.fracCount));
    if (!d.IsZero()) {
      exponent = d.exp - s.intCount;
      d.exp = s.intCount;
    }
  }
  std::string intDigits = IntegerDigits(d);
  if (static_cast<int>(intDigits.size()) < s.minInt)
    intDigits.insert(0, static_cast<size_t>(s.minInt) - intDigits.size(), '0');
  // Takes every decimal placeholder first; the loop after it then drops trailing zeros down to the
  // forced minimum, so 2.5 with "0.0#" goes from "50" to "5".
  std::string frac = FractionDigits(d, s.fracCount);
  while (static_cast<int>(frac.size()) > s.minFrac && frac.back() == '0') frac.pop_back();

  std::string out = minus ? "-" : "";
  const int n = static_cast<int>(intDigits.size());
  auto digitAt = [&](int pos) {  // pos counted from the right, 0-based
    out += intDigits[static_cast<size_t>(n - 1 - pos)];
    // The separator follows a digit that has a multiple of three digits to its right: in 1234567
    // it comes after the 1 (pos 6) and the 4 (pos 3).
    if (s.grouping && pos > 0 && pos % 3 == 0) out += fs.ThousandSeparator;
  };
  bool intDone = false;
  // Writes the integer part when no integer placeholder has done so, as in ".00"; intDone keeps it
  // from appearing twice.
  auto allInt = [&] {
    if (intDone) return;
    for (int p = n - 1; p >= 0; --p) digitAt(p);
    intDone = true;
  };
  int intIdx = 0, fracIdx = 0;
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Token::Literal:
        out += t.text;
        break;
      case Token::IntDigit: {
        const int pos = s.intCount - 1 - intIdx;
        // Digits that exceed the placeholders are all written at the first one, so none is lost:
        // 12345 with "00-00" gives "123-45".
        if (intIdx == 0)
          for (int p = n - 1; p > pos; --p) digitAt(p);
        // A placeholder to the left of the available digits prints nothing; zeros that were
        // required are already padded into intDigits.
        if (pos < n) digitAt(pos);
        ++intIdx;
        intDone = true;
        break;
      }
      case Token::Point:
        allInt();
        // With no decimals left the separator is dropped too, so 2 with "0.##" prints as "2".
        if (!frac.empty()) out += fs.DecimalSeparator;
        break;
      case Token::FracDigit:
        if (fracIdx < static_cast<int>(frac.size())) out += frac[static_cast<size_t>(fracIdx)];
        ++fracIdx;
        break;
      case Token::Exponent: {
        allInt();
        out += t.text[0];
        // A negative exponent shows its sign with either form; a plus appears only when the
        // picture says "E+".
        if (exponent < 0)
          out += '-';
        else if (t.text[1] == '+')
          out += '+';
        std::string e = std::to_string(std::abs(exponent));
        if (static_cast<int>(e.size()) < t.expDigits)
          e.insert(0, static_cast<size_t>(t.expDigits) - e.size(), '0');
        out += e;
        break;
      }
    }
  }
  allInt();
  return out;
}

// ---- FormatDateTime ----

int CountRun(const std::string& f, size_t i, char upper) {
  int n = 0;
  while (i + n < f.size() && std::toupper(static_cast<unsigned char>(f[i + n])) == upper) ++n;
  return n;
}

// Month and day names, or nothing for a date that does not decode.
const std::string& NameAt(const std::string* names, int count, int index) {
  static const std::string kNone;
  return index >= 1 && index <= count ? names[index - 1] : kNone;
}

std::string Pad2(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Needed before any output, because the hour usually precedes the marker: "h:nn am/pm" must
// already print 13 as 1. Markers inside quotes do not count.
bool HasAmPm(const std::string& f) {
  char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (StartsText("am/pm", std::string_view(f).substr(i)) ||
               StartsText("a/p", std::string_view(f).substr(i)) ||
               StartsText("ampm", std::string_view(f).substr(i))) {
      return true;
    }
  }
  return false;
}

void AppendDateTime(std::string& out, const std::string& f, TDateTime dt, const TFormatSettings& fs,
                    int depth) {
  // The settings' own patterns can contain C, T or DDDDD and so lead back to themselves; deeper
  // levels add nothing, which ends the recursion.
  if (depth > 2) return;
  const TSystemTime t = DecodeDateTime(dt);
  const bool twelve = HasAmPm(f);
  // The last unquoted letter handled, which tells minutes from months. Separators do not change
  // it, so the M in "hh:mm" still sees the H.
  char last = 0;
  for (size_t i = 0; i < f.size();) {
    const char c = f[i];
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int n = 1;
    switch (u) {
      case '\'':
      case '"': {
        const size_t end = f.find(c, i + 1);
        out += f.substr(i + 1, (end == std::string::npos ? f.size() : end) - i - 1);
        i = end == std::string::npos ? f.size() : end + 1;
        // The index is already past the closing quote, so the common advance at the bottom must be
        // skipped.
        continue;
      }
      case '/':
        out += fs.DateSeparator;
        break;
      case ':':
        out += fs.TimeSeparator;
        break;
      case 'Y':
        n = CountRun(f, i, 'Y');
        if (n <= 2)
          out += Pad2(t.Year % 100);
        else {
          char b[16];
          std::snprintf(b, sizeof b, "%04u", t.Year);
          out += b;
        }
        break;
      case 'M':
        n = CountRun(f, i, 'M');
        // One or two letters M right after an hour mean minutes; three or more still give a month
        // name.
        if (last == 'H' && n <= 2)
          out += n == 1 ? std::to_string(t.Minute) : Pad2(t.Minute);
        else if (n == 1)
          out += std::to_string(t.Month);
        else if (n == 2)
          out += Pad2(t.Month);
        else if (n == 3)
          out += NameAt(fs.ShortMonthNames, 12, t.Month);
        else
          out += NameAt(fs.LongMonthNames, 12, t.Month);
        break;
      case 'D':
        // One or two letters print the day number and three or four its weekday name, from tables
        // whose first entry must be Sunday, as DayOfWeek returns 1 for it. Five insert the short
        // date pattern, six or more the long one.
        n = CountRun(f, i, 'D');
        if (n == 1)
          out += std::to_string(t.Day);
        else if (n == 2)
          out += Pad2(t.Day);
        else if (n == 3)
          out += NameAt(fs.ShortDayNames, 7, DayOfWeek(dt));
        else if (n == 4)
          out += NameAt(fs.LongDayNames, 7, DayOfWeek(dt));
        else if (n == 5)
          AppendDateTime(out, fs.ShortDateFormat, dt, fs, depth + 1);
        else
          AppendDateTime(out, fs.LongDateFormat, dt, fs, depth + 1);
        break;
      case 'H': {
        n = CountRun(f, i, 'H');
        int h = t.Hour;
        if (twelve) {
          // Maps 0 and 12 to 12, and 13 to 1.
          h %= 12;
          if (h == 0) h = 12;
        }
        out += n == 1 ? std::to_string(h) : Pad2(h);
        break;
      }
      case 'N':
        n = CountRun(f, i, 'N');
        out += n == 1 ? std::to_string(t.Minute) : Pad2(t.Minute);
        break;
      case 'S':
        n = CountRun(f, i, 'S');
        out += n == 1 ? std::to_string(t.Second) : Pad2(t.Second);
        break;
      case 'Z': {
        n = CountRun(f, i, 'Z');
        char b[16];
        std::snprintf(b, sizeof b, n == 1 ? "%u" : "%03u", t.MilliSecond);
        out += b;
        break;
      }
      case 'T':
        n = CountRun(f, i, 'T');
        AppendDateTime(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs, depth + 1);
        break;
      case 'C':
        AppendDateTime(out, fs.ShortDateFormat, dt, fs, depth + 1);
        // At exactly midnight the time is left out and the date stands alone.
        if (t.Hour || t.Minute || t.Second || t.MilliSecond) {
          out += ' ';
          AppendDateTime(out, fs.LongTimeFormat, dt, fs, depth + 1);
        }
        break;
      case 'A': {
        const std::string_view rest = std::string_view(f).substr(i);
        const bool pm = t.Hour >= 12;
        if (StartsText("am/pm", rest)) {
          // The case of the letters written is the case of the output.
          out += std::string(pm ? rest.substr(3, 2) : rest.substr(0, 2));
          n = 5;
        } else if (StartsText("a/p", rest)) {
          out += pm ? rest[2] : rest[0];
          n = 3;
        } else if (StartsText("ampm", rest)) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          n = 4;
        } else {
          out += c;
        }
        break;
      }
      default:
        out += c;
        break;
    }
    if (u >= 'A' && u <= 'Z') last = u;
    i += static_cast<size_t>(n);
  }
}

// ---- parsing ----

[[noreturn]] void Invalid(const std::string& s, const char* what) {
  throw EConvertError("'" + s + "' is not a valid " + what);
}

void SkipBlanks(const std::string& s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// Reads at most nine digits, which keeps the value within int; a tenth is left in the text for the
// caller to stumble on. The length lets ScanDate tell "30" from "0030".
bool ScanNumber(const std::string& s, size_t& i, int& value, int& length) {
  const size_t start = i;
  value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 9) value = value * 10 + (s[i++] - '0');
  length = static_cast<int>(i - start);
  return length > 0;
}

// Blanks are skipped even when the character is not found, so i may move on a false result.
bool ScanChar(const std::string& s, size_t& i, char c) {
  SkipBlanks(s, i);
  if (i < s.size() && s[i] == c) {
    ++i;
    return true;
  }
  return false;
}

bool ScanDate(const std::string& s, size_t& i, TDateTime& out, const TFormatSettings& fs) {
  // The first D, M or Y in the short date pattern decides the order in which the numbers are read;
  // day first applies if there is none.
  char order = 'D';
  for (char c : fs.ShortDateFormat) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'D' || u == 'M' || u == 'Y') {
      order = u;
      break;
    }
  }
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  SkipBlanks(s, i);
  if (!ScanNumber(s, i, n1, l1) || !ScanChar(s, i, fs.DateSeparator)) return false;
  SkipBlanks(s, i);
  if (!ScanNumber(s, i, n2, l2)) return false;
  const size_t afterTwo = i;
  bool three = false;
  if (ScanChar(s, i, fs.DateSeparator)) {
    SkipBlanks(s, i);
    three = ScanNumber(s, i, n3, l3);
  }
  // A separator without a number after it is handed back, so "10/5/" fails the caller's end check
  // instead of passing as a date without a year.
  if (!three) i = afterTwo;
  uint16_t cy, cm, cd;
  DecodeDate(Now(), cy, cm, cd);
  int y, m, d, yl;
  if (!three) {
    // A missing year is taken from Now, so a pinned clock applies here as well. The length of 4
    // keeps it out of the two-digit rule below.
    y = cy;
    yl = 4;
    if (order == 'M') {
      m = n1;
      d = n2;
    } else if (order == 'D') {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  } else if (order == 'M') {
    m = n1; d = n2; y = n3; yl = l3;
  } else if (order == 'D') {
    d = n1; m = n2; y = n3; yl = l3;
  } else {
    y = n1; yl = l1; m = n2; d = n3;
  }
  // Places a short year in the hundred years starting at base. In 2024 with a window of 50, base
  // is 1974: 80 becomes 1980, while 30 becomes 1930, falls before base and moves to 2030. A year
  // typed with three or more digits is kept as written.
  if (y <= 99 && yl <= 2) {
    const int base = cy - fs.TwoDigitYearCenturyWindow;
    y += base / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
  }
  return TryEncodeDate(y, m, d, out);
}

bool ScanTime(const std::string& s, size_t& i, TDateTime& out, const TFormatSettings& fs) {
  int h, mi, sec = 0, ms = 0, l;
  SkipBlanks(s, i);
  if (!ScanNumber(s, i, h, l) || !ScanChar(s, i, fs.TimeSeparator)) return false;
  SkipBlanks(s, i);
  if (!ScanNumber(s, i, mi, l)) return false;
  if (ScanChar(s, i, fs.TimeSeparator)) {
    SkipBlanks(s, i);
    if (!ScanNumber(s, i, sec, l)) return false;
    if (ScanChar(s, i, fs.DecimalSeparator) || ScanChar(s, i, '.')) {
      if (!ScanNumber(s, i, ms, l)) return false;
    }
  }
  SkipBlanks(s, i);
  const std::string_view rest = std::string_view(s).substr(i);
  int half = -1;
  // The first mark that matches wins, so the fixed AM and PM come before the configured strings.
  // Empty strings are passed over, as they would match any text.
  auto tryMark = [&](std::string_view mark, int value) {
    if (half < 0 && !mark.empty() && StartsText(mark, rest)) {
      half = value;
      i += mark.size();
    }
  };
  tryMark("AM", 0);
  tryMark("PM", 1);
  tryMark(fs.TimeAMString, 0);
  tryMark(fs.TimePMString, 1);
  if (half >= 0) {
    // With a mark the hour must be 1 to 12. 12 counts as 0 before the half day is added, so 12 AM
    // is 0, 12 PM is 12 and 1 PM is 13.
    if (h == 0 || h > 12) return false;
    if (h == 12) h = 0;
    h += 12 * half;
  }
  return TryEncodeTime(h, mi, sec, ms, out);
}

bool AtEnd(const std::string& s, size_t& i) {
  SkipBlanks(s, i);
  return i == s.size();
}

}  // namespace

// One shared, changeable instance, built on first use; a change shows in later calls that are
// given it.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

std::string FormatFloat(const std::string& format, double value, const TFormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (format.empty()) return FloatToStr(value, fs);
  const std::vector<std::string> sections = SplitSections(format);
  // A section that is absent or empty does not count, and the first one is used in its place.
  auto usable = [&](size_t k) { return k < sections.size() && !sections[k].empty(); };

  Decimal d = ToDecimal(value);
  size_t index = 0;
  if (d.IsZero())
    index = usable(2) ? 2 : 0;
  else if (d.negative && usable(1))
    index = 1;
  Section s = ParseSection(sections[index]);
  // Rounded before the section is final, because the result may be zero: -0.001 with "0.00;(0.00)"
  // starts in the negative section, rounds to zero and returns to the first, printing "0.00".
  // Scientific sections are rounded in Render.
  if (!s.scientific) RoundDecimals(d, s.fracCount);
  // A value that rounds to zero is printed as zero: no minus sign, the zero section if any.
  if (d.IsZero() && index != 2 && usable(2)) {
    index = 2;
    s = ParseSection(sections[index]);
  } else if (d.IsZero() && index == 1) {
    index = 0;
    s = ParseSection(sections[0]);
  }
  // The negative section supplies its own sign text, so -5 with "0;(0)" prints "(5)"; the minus is
  // added only when the first section has to serve.
  const bool minus = !d.IsZero() && d.negative && index == 0;
  return Render(s, d, minus, fs);
}

std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& fs) {
  std::string out;
  AppendDateTime(out, format.empty() ? std::string("c") : format, dt, fs, 0);
  return out;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string FloatToStr(double value, const TFormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const Decimal d = ToDecimal(value);
  if (d.IsZero()) return "0";
  std::string out = d.negative ? "-" : "";
  // Plain notation covers up to 15 integer digits and down to 0.0001, whose exp is -3. Beyond that
  // the E form is used: 0.00001 has exp -4 and prints as "1E-5".
  if (d.exp > 15 || d.exp < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += fs.DecimalSeparator;
      out += d.digits.substr(1);
    }
    out += 'E';
    out += std::to_string(d.exp - 1);
    return out;
  }
  const std::string intDigits = IntegerDigits(d);
  out += intDigits.empty() ? "0" : intDigits;
  // Digits after the point, including zeros before the first one: 0.05 has 1 - (-1) = 2. For 1200
  // it is 2 - 4, negative, and no decimals are printed.
  const int fracLen = static_cast<int>(d.digits.size()) - d.exp;
  if (fracLen > 0) {
    out += fs.DecimalSeparator;
    out += FractionDigits(d, fracLen);
  }
  return out;
}

std::string DateToStr(TDateTime dt, const TFormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, dt, fs);
}

std::string TimeToStr(TDateTime dt, const TFormatSettings& fs) {
  return FormatDateTime(fs.LongTimeFormat, dt, fs);
}

std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("c", dt, fs); }

bool TryStrToInt(const std::string& s, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  // The sign comes before any hexadecimal prefix, so "-$10" is -16. A second sign fails below, as
  // from_chars takes none for an unsigned type.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t v = 0;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  const auto r = std::from_chars(first, last, v, base);
  if (r.ec != std::errc() || r.ptr != last) return false;
  if (neg) {
    // The lowest int64 has a magnitude one above INT64_MAX, so negatives get one more value.
    // Parsing unsigned and negating as 0 - v avoids signed overflow.
    if (v > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    out = static_cast<int64_t>(0 - v);
  } else {
    if (v > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(v);
  }
  return true;
}

int64_t StrToInt(const std::string& s) {
  int64_t v;
  if (!TryStrToInt(s, v)) Invalid(s, "integer value");
  return v;
}

int64_t StrToIntDef(const std::string& s, int64_t def) {
  int64_t v;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToFloat(const std::string& s, double& out, const TFormatSettings& fs) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // A copy in the form from_chars expects: a point as decimal separator, whatever the settings
  // use, and no leading plus, which it would refuse.
  std::string norm;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    if (s[i] == '-') norm += '-';
    ++i;
  }
  int digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    norm += s[i++];
    ++digits;
  }
  if (i < s.size() && s[i] == fs.DecimalSeparator) {
    norm += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      norm += s[i++];
      ++digits;
    }
  }
  // Counts both sides of the separator: with a comma, ",5" and "5," pass, but "," alone does not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) norm += s[i++];
    int expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      norm += s[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  while (i < s.size() && s[i] == ' ') ++i;
  if (i != s.size()) return false;
  double v = 0;
  const auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (r.ec != std::errc() || r.ptr != norm.data() + norm.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

double StrToFloat(const std::string& s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs)) Invalid(s, "floating point value");
  return v;
}

double StrToFloatDef(const std::string& s, double def, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(s, v, fs) ? v : def;
}

bool TryStrToDate(const std::string& s, TDateTime& out, const TFormatSettings& fs) {
  size_t i = 0;
  TDateTime d;
  // The result goes through a local, so `out` keeps its value when text is left over after a valid
  // date.
  if (!ScanDate(s, i, d, fs) || !AtEnd(s, i)) return false;
  out = d;
  return true;
}

TDateTime StrToDate(const std::string& s, const TFormatSettings& fs) {
  TDateTime d;
  if (!TryStrToDate(s, d, fs)) Invalid(s, "date");
  return d;
}

TDateTime StrToDateDef(const std::string& s, TDateTime def, const TFormatSettings& fs) {
  TDateTime d;
  return TryStrToDate(s, d, fs) ? d : def;
}

bool TryStrToTime(const std::string& s, TDateTime& out, const TFormatSettings& fs) {
  size_t i = 0;
  TDateTime t;
  if (!ScanTime(s, i, t, fs) || !AtEnd(s, i)) return false;
  out = t;
  return true;
}

TDateTime StrToTime(const std::string& s, const TFormatSettings& fs) {
  TDateTime t;
  if (!TryStrToTime(s, t, fs)) Invalid(s, "time");
  return t;
}

bool TryStrToDateTime(const std::string& s, TDateTime& out, const TFormatSettings& fs) {
  size_t i = 0;
  TDateTime d = 0, t = 0;
  // Text that does not begin with a date is read again from the start as a time alone. Once a date
  // has been found, whatever follows must be a complete time.
  if (ScanDate(s, i, d, fs)) {
    if (AtEnd(s, i) || (ScanTime(s, i, t, fs) && AtEnd(s, i))) {
      // Before the base date the time is subtracted, because Split reads the fraction without its
      // sign: day -1 at 06:00 is -1.25.
      out = d < 0 ? d - t : d + t;
      return true;
    }
    return false;
  }
  return TryStrToTime(s, out, fs);
}

TDateTime StrToDateTime(const std::string& s, const TFormatSettings& fs) {
  TDateTime d;
  if (!TryStrToDateTime(s, d, fs)) Invalid(s, "date and time");
  return d;
}
