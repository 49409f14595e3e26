/*
 * Handles UTF-8 text by character and converts it to and from single-byte code pages. The
 * character functions rest on DecodeAt, which reads one code point at a byte offset and takes
 * stray bytes as CP1252, and on AppendUtf8, which writes one back. Character positions count from
 * 1, and ByteOffset turns them into byte offsets before a string is cut. FimAscii finds runs of
 * ASCII quickly, where one byte is one character. No function keeps state between calls, so they
 * can be called in any order.
 */
#include "platform/core/text.h"

#include <algorithm>
#include <cstring>

namespace {

// Code points of CP1252 bytes 0x80-0x9F. The five bytes Windows leaves undefined map to the
// C1 control of the same value, so they survive a round trip.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252ByteToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
  return b;
}

// Returns the CP1252 byte of a code point, or -1 when CP1252 has none.
int CodePointToCp1252(char32_t c) {
  // Code points 0x80 to 0x9F are left to the table: U+0081 is found at index 1 and gives 0x81,
  // while U+0080 is not there and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

// Decodes one code point at s[i], advancing i. A byte that does not start a well-formed
// UTF-8 sequence is taken as a CP1252 character.
char32_t DecodeAt(std::string_view s, size_t& i) {
  // The caller must make sure that i < s.size(); there is no test here.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  // C0 and C1 could only start overlong two-byte forms. Leaving them out here is why the later
  // check tests overlong forms for lengths 3 and 4 only.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  }
  // A sequence cut off by the end of the string is not read past it, but goes to the one-byte
  // fallback.
  if (len > 0 && i + len <= s.size()) {
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits. For C3 A7, cp starts as 0x03 and becomes (0x03 << 6)
      // | 0x27 = 0xE7.
      cp = (cp << 6) | (b & 0x3F);
    }
    // Reject overlong forms, surrogates and values beyond U+10FFFF.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (ok) {
      i += len;
      return cp;
    }
  }
  // Only the lead byte is used up, so the bytes after it are decoded on their own. E9 20 gives
  // U+00E9 and then a space.
  ++i;
  return Cp1252ByteToCodePoint(b0);
}

// Writes the shortest form, the inverse of DecodeAt: 0xE7 becomes 0xC0 | 3 = C3 followed by 0x80 |
// 0x27 = A7.
void AppendUtf8(std::string& out, char32_t c) {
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

// The end of the run of ASCII bytes from i, looked at eight bytes at a time, at most `limite`
// bytes on.
size_t FimAscii(std::string_view s, size_t i, size_t limite) {
  // Capping limite at the string's size first keeps the sum from wrapping when a caller passes a
  // huge count.
  const size_t fim = std::min(s.size(), i + std::min(limite, s.size()));
  while (i + 8 <= fim) {
    uint64_t bloco;
    // The copy avoids an unaligned read, since i can be any offset.
    std::memcpy(&bloco, s.data() + i, 8);
    // The mask picks the top bit of all eight bytes, which is set only in non-ASCII ones, so byte
    // order does not matter. The loop below then finds the exact byte.
    if (bloco & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < fim && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Moves i past n characters; a run of ASCII goes without decoding.
void SkipChars(std::string_view s, size_t& i, int64_t n) {
  // n must be known positive before the cast to size_t, where a negative count would turn into a
  // huge one.
  if (n > 0 && i < s.size()) {
    const size_t j = FimAscii(s, i, static_cast<size_t>(n));
    n -= static_cast<int64_t>(j - i);
    i = j;
  }
  while (n > 0 && i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80)
      ++i;
    else
      DecodeAt(s, i);
    --n;
  }
}

// An index of 1 gives offset 0, and one past the last character gives s.size(), so callers can use
// the result in substr without a further test.
size_t ByteOffset(std::string_view s, int64_t index) {
  size_t i = 0;
  SkipChars(s, i, index - 1);
  return i;
}

// Case mapping of the Latin letters the Windows ANSI code page knows.
char32_t UpperChar(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 is the division sign, which sits among the small letters. 0xFF is handled below because
  // its capital is U+0178, not 32 lower.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0xFF: return 0x178;
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    default: return c;
  }
}

char32_t LowerChar(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign. 0xDF lies just past the range and stays as it is, having no
  // single-character partner here.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x178: return 0xFF;
    case 0x160: return 0x161;
    case 0x152: return 0x153;
    case 0x17D: return 0x17E;
    default: return c;
  }
}

// The unaccented letter of an accented Latin letter, or 0 when c is not one.
char BaseLetter(char32_t c) {
  static const char* const kFromC0 =
      "AAAAAAACEEEEIIII"   // C0-CF (C6 AE handled apart)
      "DNOOOOO*OUUUUY**"   // D0-DF
      "aaaaaaaceeeeiiii"   // E0-EF
      "dnooooo/ouuuuy*y";  // F0-FF
  if (c >= 0xC0 && c <= 0xFF) {
    // These have no single base letter in this mapping. Returning 0 before the table is read lets
    // callers go on to SymbolLookAlike, so U+00C6 becomes "AE" and not "A". It also keeps the
    // table's "*" and "/" fillers from being returned.
    if (c == 0xC6 || c == 0xE6 || c == 0xD7 || c == 0xF7 || c == 0xDE || c == 0xFE || c == 0xDF ||
        c == 0xD0 || c == 0xF0)
      return 0;
    return kFromC0[c - 0xC0];
  }
  switch (c) {
    case 0x160: return 'S';
    case 0x161: return 's';
    case 0x17D: return 'Z';
    case 0x17E: return 'z';
    case 0x178: return 'Y';
    default: return 0;
  }
}

// The replacement can be longer than one character, and null means there is none. Callers try
// BaseLetter first, so accented letters are not listed here.
const char* SymbolLookAlike(char32_t c) {
  switch (c) {
    case 0xA0: return " ";
    case 0xA1: return "!";
    case 0xA2: return "c";
    case 0xA3: return "L";
    case 0xA5: return "Y";
    case 0xA6: return "|";
    case 0xA7: return "S";
    case 0xA8: return "\"";
    case 0xA9: return "(c)";
    case 0xAA: return "a";
    case 0xAB: return "<<";
    case 0xAC: return "-";
    case 0xAD: return "-";
    case 0xAE: return "(R)";
    case 0xAF: return "-";
    case 0xB0: return "o";
    case 0xB1: return "+-";
    case 0xB2: return "2";
    case 0xB3: return "3";
    case 0xB4: return "'";
    case 0xB5: return "u";
    case 0xB7: return ".";
    case 0xB8: return ",";
    case 0xB9: return "1";
    case 0xBA: return "o";
    case 0xBB: return ">>";
    case 0xBC: return "1/4";
    case 0xBD: return "1/2";
    case 0xBE: return "3/4";
    case 0xBF: return "?";
    case 0xC6: return "AE";
    case 0xE6: return "ae";
    case 0xD0: return "D";
    case 0xF0: return "d";
    case 0xD7: return "x";
    case 0xF7: return "/";
    case 0xDE: return "TH";
    case 0xFE: return "th";
    case 0xDF: return "ss";
    case 0x152: return "OE";
    case 0x153: return "oe";
    case 0x20AC: return "EUR";
    case 0x201A: return ",";
    case 0x201E: return "\"";
    case 0x2026: return "...";
    case 0x2018: case 0x2019: case 0x2039: case 0x203A: return "'";
    case 0x201C: case 0x201D: return "\"";
    case 0x2022: return "*";
    case 0x2013: case 0x2014: return "-";
    case 0x02C6: return "^";
    case 0x02DC: return "~";
    case 0x2122: return "TM";
    case 0x0192: return "f";
    case 0x2030: return "%o";
    default: return nullptr;
  }
}

// Maps one code point to one code point, so the character count stays the same though the byte
// count may not. Output is re-encoded even where f changes nothing: a lone byte E9 comes out as C3
// A9.
template <typename F>
std::string MapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) AppendUtf8(out, f(DecodeAt(s, i)));
  return out;
}

// The unsigned parameter keeps UTF-8 bytes from 0x80 out of the test; control characters and NUL
// are trimmed along with spaces.
bool IsTrimmed(unsigned char c) { return c <= ' '; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

bool IsAscii(std::string_view s) { return FimAscii(s, 0, s.size()) == s.size(); }

// Counts a stray non-UTF-8 byte as one character, as DecodeAt does, so lengths agree with the
// positions ByteOffset works out.
int64_t CharLength(std::string_view s) {
  size_t i = FimAscii(s, 0, s.size());
  int64_t n = static_cast<int64_t>(i);
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80)
      ++i;
    else
      DecodeAt(s, i);
    ++n;
  }
  return n;
}

std::string CharCopy(std::string_view s, int64_t index, int64_t count) {
  // Raising the index does not shorten the count: index -1 and count 2 on "abc" give "ab".
  if (index < 1) index = 1;
  if (count <= 0) return {};
  const size_t from = ByteOffset(s, index);
  size_t to = from;
  SkipChars(s, to, count);
  return std::string(s.substr(from, to - from));
}

int64_t CharPos(std::string_view sub, std::string_view s, int64_t offset) {
  if (sub.empty() || offset < 1) return 0;
  const size_t start = ByteOffset(s, offset);
  if (start >= s.size()) return 0;
  // The search compares bytes, which is enough for well-formed UTF-8, since a character's first
  // byte cannot be mistaken for a continuation byte.
  const size_t found = s.find(sub, start);
  if (found == std::string_view::npos) return 0;
  // Turns the byte offset back into a position. In "çab", "a" is found at byte 2, one character
  // precedes it, and the result is 2. That leaves 0 free to mean not found.
  return CharLength(s.substr(0, found)) + 1;
}

std::string PadLeftChars(std::string_view s, int64_t width, char32_t fill) {
  const int64_t len = CharLength(s);
  if (len >= width) return std::string(s);
  return StringOfChar(fill, width - len) + std::string(s);
}

std::string PadRightChars(std::string_view s, int64_t width, char32_t fill) {
  const int64_t len = CharLength(s);
  if (len >= width) return std::string(s);
  return std::string(s) + StringOfChar(fill, width - len);
}

// Cuts first and then pads, so the result has exactly width characters: with fill ".", "abc" gives
// "ab" for width 2 and "abc.." for width 5.
std::string FitRightChars(std::string_view s, int64_t width, char32_t fill) {
  if (width <= 0) return {};
  return PadRightChars(CharCopy(s, 1, width), width, fill);
}

std::string StringOfChar(char32_t c, int64_t count) {
  // This also protects the cast in the reserve below, where a negative count would become a huge
  // size.
  if (count <= 0) return {};
  const std::string one = CodePointToUtf8(c);
  std::string out;
  out.reserve(one.size() * static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) out += one;
  return out;
}

std::string CharInsert(std::string_view what, std::string_view s, int64_t index) {
  if (index < 1) index = 1;
  // An index past the end gives s.size(), so the text is appended.
  const size_t at = ByteOffset(s, index);
  std::string out(s.substr(0, at));
  out += what;
  out += s.substr(at);
  return out;
}

std::string CharDelete(std::string_view s, int64_t index, int64_t count) {
  // An index below 1 deletes nothing here, whereas CharCopy and CharInsert raise it to 1.
  if (index < 1 || count <= 0) return std::string(s);
  const size_t from = ByteOffset(s, index);
  if (from >= s.size()) return std::string(s);
  size_t to = from;
  for (int64_t n = 0; n < count && to < s.size(); ++n) DecodeAt(s, to);
  std::string out(s.substr(0, from));
  out += s.substr(to);
  return out;
}

// Returns 0 when the position does not exist, which a caller cannot tell from a NUL character held
// in the text.
char32_t CharAt(std::string_view s, int64_t index) {
  if (index < 1) return 0;
  size_t i = ByteOffset(s, index);
  if (i >= s.size()) return 0;
  return DecodeAt(s, i);
}

std::u32string ToU32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) out += DecodeAt(s, i);
  return out;
}

std::string FromU32(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

std::string CodePointToUtf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// The result points into the caller's bytes and is valid only while they are. The end is trimmed
// first, so for an all-blank string n reaches 0 and the front loop does not run.
std::string_view TrimmedView(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsTrimmed(static_cast<unsigned char>(s[n - 1]))) --n;
  size_t i = 0;
  while (i < n && IsTrimmed(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i, n - i);
}

std::string Trim(std::string_view s) { return std::string(TrimmedView(s)); }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsTrimmed(static_cast<unsigned char>(s[i]))) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsTrimmed(static_cast<unsigned char>(s[n - 1]))) --n;
  return std::string(s.substr(0, n));
}

// Changes ASCII letters only and leaves every byte from 0x80 alone, so "ção" becomes "çãO".
// AnsiUpperCase covers the accented letters.
std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string AnsiUpperCase(std::string_view s) { return MapChars(s, UpperChar); }
std::string AnsiLowerCase(std::string_view s) { return MapChars(s, LowerChar); }

bool SameText(std::string_view a, std::string_view b) {
  // Unequal sizes can be ruled out at once because ASCII folding never changes the byte count.
  // Accented letters must match byte for byte, so "É" and "é" differ.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would be found at pos each time without moving it, and the loop would not
  // end.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t found = s.find(from, pos);
    if (found == std::string_view::npos) break;
    out += s.substr(pos, found - pos);
    out += to;
    // The search goes on after the match in the source, so inserted text is not scanned again.
    // Doubling each quote, as CommaText does, therefore comes to an end.
    pos = found + from.size();
  }
  out += s.substr(pos);
  return out;
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

bool ContainsText(std::string_view s, std::string_view sub) {
  return UpperCase(s).find(UpperCase(sub)) != std::string::npos;
}

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // ASCII is the same in both: runs of it are copied whole.
    size_t j = FimAscii(s, i, s.size());
    out.append(s.substr(i, j - i));
    // FimAscii stopped at a non-ASCII byte or at the end, so this byte is never ASCII. Using it up
    // here makes each pass advance.
    if (j < s.size()) AppendUtf8(out, Cp1252ByteToCodePoint(static_cast<unsigned char>(s[j++])));
    i = j;
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const int b = CodePointToCp1252(DecodeAt(s, i));
    // A character without a CP1252 byte becomes one "?", so the output has one byte for each
    // decoded character. U+20AC does have one, 0x80.
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const size_t before = i;
    DecodeAt(s, i);
    // A fallback decode advances one byte from a non-ASCII lead: that is invalid UTF-8.
    if (b0 >= 0x80 && i - before == 1) return false;
  }
  return true;
}

// The UTF-8 byte order mark alone decides. With it, the rest is returned unchanged; without it
// every byte is read as CP1252, even where the bytes would form valid UTF-8: C3 A7 then gives two
// characters.
std::string DecodeSupplierText(std::string_view raw) {
  if (raw.size() >= 3 && raw.substr(0, 3) == "\xEF\xBB\xBF") return std::string(raw.substr(3));
  return Cp1252ToUtf8(raw);
}

// Returns ASCII text of any length, or an empty string when no form is known. The caller has to
// choose what to print in that case.
std::string PlainLookAlike(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (const char b = BaseLetter(c)) return std::string(1, b);
  if (const char* sym = SymbolLookAlike(c)) return sym;
  return "";
}

int Cp850Byte(char32_t c) {
  // Code points of bytes 0x80 to 0xFF.
  static constexpr char16_t kAlta[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
      0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
      0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
      0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
      0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
      0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
      0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
      0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
      0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
      0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
  };
  // ASCII has the same values in both. Above it the table index gives the byte: U+00E9 is at index
  // 2 and gives 0x82.
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i)
    if (kAlta[i] == c) return 0x80 + i;
  return -1;
}

namespace {

// Calls `emit` with each character of `s` as the PC850 table prints it: the character itself,
// or its nearest plain form.
template <typename F>
void ParaCp850(std::string_view s, F emit) {
  size_t i = 0;
  while (i < s.size()) {
    const char32_t c = DecodeAt(s, i);
    // Characters the code page has are passed on as they are, so accents it can print are kept and
    // only the others are simplified.
    if (Cp850Byte(c) >= 0) {
      emit(c);
      continue;
    }
    const std::string plano = PlainLookAlike(c);
    // A blank holds the place of a character with no plain form; the loop below then has nothing
    // to emit. A known form can be longer than its source, as U+20AC gives "EUR".
    if (plano.empty()) emit(U' ');
    for (char p : plano) emit(static_cast<char32_t>(p));
  }
}

}  // namespace

std::string Utf8ToCp850(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // The byte is never -1 here: ParaCp850 emits either a character it has just found in the table
  // or ASCII.
  ParaCp850(s, [&](char32_t c) { out += static_cast<char>(Cp850Byte(c)); });
  return out;
}

// Gives as UTF-8 what Utf8ToCp850 gives as bytes. Both use ParaCp850, so the character count of
// this result equals the byte count of the other.
std::string FoldToCp850(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  ParaCp850(s, [&](char32_t c) { AppendUtf8(out, c); });
  return out;
}

// Each character gives exactly one, so positions stay the same. Those for which BaseLetter returns
// 0, such as "ß", are kept, and the result need not be ASCII.
std::string RemoveAccents(std::string_view s) {
  return MapChars(s, [](char32_t c) -> char32_t {
    const char b = BaseLetter(c);
    return b ? static_cast<char32_t>(b) : c;
  });
}

// The result is pure ASCII and may be longer than the input: "ção €5" becomes "cao EUR5". A
// character with no known form becomes "?", where ParaCp850 gives a blank.
std::string Transliterate(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char32_t c = DecodeAt(s, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const char b = BaseLetter(c)) {
      out += b;
    } else if (const char* sym = SymbolLookAlike(c)) {
      out += sym;
    } else {
      out += '?';
    }
  }
  return out;
}
