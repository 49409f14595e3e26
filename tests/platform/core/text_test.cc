/*
 * Tests the text helpers, which work on UTF-8 strings but count in characters, with positions
 * starting at 1 and 0 meaning not found. Bytes that aren't valid UTF-8 are read as CP1252, so text
 * in either encoding passes through. The later tests cover case mapping, conversion to and from
 * the code pages, and the reduction of accents and symbols to plainer text.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(CharHelpers, CountCharactersNotBytes) {
  const std::string s = "Ação é";  // 6 characters, 9 bytes
  EXPECT_EQ(CharLength(s), 6);
  EXPECT_EQ(CharCopy(s, 2, 3), "ção");
  EXPECT_EQ(CharCopy(s, 5, 100), " é");
  // A start of 0 is treated as 1 and the count isn't shortened, so two characters still come back.
  EXPECT_EQ(CharCopy(s, 0, 2), "Aç");
  EXPECT_EQ(CharCopy(s, 7, 1), "");
  EXPECT_EQ(CharCopy(s, 2, -1), "");
  EXPECT_EQ(CharPos("é", s), 6);
  EXPECT_EQ(CharPos("o", s), 4);
  EXPECT_EQ(CharPos("A", s, 2), 0);
  EXPECT_EQ(CharPos("", s), 0);
  EXPECT_EQ(CharAt(s, 2), U'ç');
  EXPECT_EQ(CharAt(s, 7), 0u);
  EXPECT_EQ(PadLeftChars("ção", 5), "  ção");
  EXPECT_EQ(PadRightChars("ção", 5, U'.'), "ção..");
  // Padding leaves longer text whole, while FitRightChars below also cuts it to the width.
  EXPECT_EQ(PadLeftChars("ção", 2), "ção");
  EXPECT_EQ(FitRightChars("ção", 2), "çã");
  EXPECT_EQ(FitRightChars("é", 3, U'-'), "é--");
  EXPECT_EQ(StringOfChar(U'º', 3), "ººº");
  EXPECT_EQ(StringOfChar(U'x', -2), "");
  EXPECT_EQ(CharInsert("X", s, 2), "AXção é");
  // A position past the end appends; CharDelete past the end changes nothing.
  EXPECT_EQ(CharInsert("X", s, 99), "Ação éX");
  EXPECT_EQ(CharDelete(s, 2, 2), "Ao é");
  EXPECT_EQ(CharDelete(s, 9, 2), s);
  EXPECT_EQ(FromU32(ToU32(s)), s);
  EXPECT_EQ(CodePointToUtf8(U'€'), "\xE2\x82\xAC");
}

// Long ASCII runs are skipped a word at a time: a multibyte character at every place around a
// word's edge still counts as one.
TEST(CharHelpers, LongAsciiRunsAroundMultibyteCharacters) {
  // Offsets 0 to 17 move the first multibyte character across the edges of two 8-byte words and a
  // little beyond.
  for (size_t antes = 0; antes <= 17; ++antes) {
    const std::string s = std::string(antes, 'a') + "ç" + std::string(11, 'b') + "\xE9" + "cd";
    SCOPED_TRACE(antes);
    // Besides the prefix there are 1 + 11 + 1 + 2 = 15 characters; the stray E9 byte, which no
    // valid sequence follows, counts as one.
    EXPECT_EQ(CharLength(s), static_cast<int64_t>(antes) + 15);
    EXPECT_EQ(CharCopy(s, static_cast<int64_t>(antes) + 1, 2), "çb");
    EXPECT_EQ(CharCopy(s, static_cast<int64_t>(antes) + 13, 3), "\xE9" "cd");
    EXPECT_EQ(CharPos("b", s), static_cast<int64_t>(antes) + 2);
    EXPECT_EQ(CharPos("cd", s), static_cast<int64_t>(antes) + 14);
    EXPECT_EQ(Cp1252ToUtf8(std::string(antes, 'a') + "\xE7" + std::string(9, 'b')),
              std::string(antes, 'a') + "ç" + std::string(9, 'b'));
  }
}

TEST(CharHelpers, InvalidUtf8BytesCountAsOneCharacterEach) {
  const std::string latin1 = "a\xE7\xE3o";  // "ação" in CP1252
  EXPECT_FALSE(IsValidUtf8(latin1));
  EXPECT_EQ(CharLength(latin1), 4);
  // Decoding maps the invalid bytes through CP1252, so encoding again yields proper UTF-8, not the
  // original bytes.
  EXPECT_EQ(FromU32(ToU32(latin1)), "ação");
  EXPECT_TRUE(IsValidUtf8("ação"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));      // truncated
}

TEST(Trim, RemovesBlanksAndControlCharacters) {
  EXPECT_EQ(Trim(" \t\r\n ab c \x01"), "ab c");
  EXPECT_EQ(TrimLeft("  ab "), "ab ");
  EXPECT_EQ(TrimRight("  ab \r\n"), "  ab");
  EXPECT_EQ(Trim("   "), "");
  // The first byte of ç is above 0x7F and negative where char is signed; a signed comparison with
  // the blank would trim it away.
  EXPECT_EQ(Trim(" ção "), "ção");
}

// The signs × and ÷ lie 0x20 apart in Latin-1, just like a letter's two cases, yet must stay
// unchanged. ÿ has its capital outside that block, and ß is left alone.
TEST(CaseMapping, AnsiVersionsHandleAccentedLetters) {
  struct {
    const char* in;
    const char* upper;
    const char* lower;
  } const cases[] = {
      {"ação", "AÇÃO", "ação"},
      {"Érico Müller", "ÉRICO MÜLLER", "érico müller"},
      {"àáâãäåæçèéêëìíîïñòóôõöøùúûüýÿ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝŸ",
       "àáâãäåæçèéêëìíîïñòóôõöøùúûüýÿ"},
      {"šœž", "ŠŒŽ", "šœž"},
      {"ß ÷ × º ª 1a", "ß ÷ × º ª 1A", "ß ÷ × º ª 1a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiUpperCase(c.in), c.upper) << c.in;
    EXPECT_EQ(AnsiLowerCase(c.upper), c.lower) << c.in;
  }
  // The plain versions change ASCII letters only, leaving accented ones in their old case.
  EXPECT_EQ(UpperCase("ação"), "AçãO");
  EXPECT_EQ(LowerCase("AÇÃO"), "aÇÃo");
  EXPECT_TRUE(SameText("Abc", "aBC"));
  EXPECT_FALSE(SameText("Abc", "Abcd"));
  EXPECT_TRUE(StartsText("sel", "SELECT 1"));
  EXPECT_FALSE(StartsText("selected", "SELECT"));
  EXPECT_TRUE(ContainsText("xx CTB_ONLINE yy", "ctb_online"));
  EXPECT_EQ(StringReplaceAll("a::b::c", "::", ":"), "a:b:c");
  // Inserted text isn't searched again, or replacing a with aa would never finish.
  EXPECT_EQ(StringReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(StringReplaceAll("abc", "", "x"), "abc");
}

TEST(CodePages, EveryCp1252ByteRoundTrips) {
  // The 0x80-0x9F block is where CP1252 departs from Latin-1.
  const struct {
    unsigned char byte;
    const char* utf8;
  } high[] = {
      {0x80, "€"}, {0x82, "‚"}, {0x83, "ƒ"}, {0x84, "„"}, {0x85, "…"}, {0x86, "†"}, {0x87, "‡"},
      {0x88, "ˆ"}, {0x89, "‰"}, {0x8A, "Š"}, {0x8B, "‹"}, {0x8C, "Œ"}, {0x8E, "Ž"}, {0x91, "‘"},
      {0x92, "’"}, {0x93, "“"}, {0x94, "”"}, {0x95, "•"}, {0x96, "–"}, {0x97, "—"}, {0x98, "˜"},
      {0x99, "™"}, {0x9A, "š"}, {0x9B, "›"}, {0x9C, "œ"}, {0x9E, "ž"}, {0x9F, "Ÿ"},
  };
  for (const auto& h : high) {
    const std::string b(1, static_cast<char>(h.byte));
    EXPECT_EQ(Cp1252ToUtf8(b), h.utf8) << int(h.byte);
  }
  // This also covers the bytes missing from the table above, such as 0x81, which must survive the
  // round trip too.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << b;
  }
  EXPECT_EQ(Cp1252ToUtf8("\xE7\xE3o \xBA"), "ção º");
  EXPECT_EQ(Utf8ToCp1252("ação €"), "a\xE7\xE3o \x80");
  // One question mark for each character, not for each of its three bytes.
  EXPECT_EQ(Utf8ToCp1252("日本"), "??");
  // Supplier text may come in either encoding: a leading byte order mark is dropped and valid
  // UTF-8 is kept, while the next case falls back to CP1252.
  EXPECT_EQ(DecodeSupplierText("\xEF\xBB\xBF" "ação"), "ação");
  EXPECT_EQ(DecodeSupplierText("a\xE7\xE3o"), "ação");
}

TEST(Accents, RemoveAndTransliterate) {
  EXPECT_EQ(RemoveAccents("ção ÀÉÎÕÜ ñÑ ýÿ"), "cao AEIOU nN yy");
  EXPECT_EQ(RemoveAccents("nº 5 ª °"), "nº 5 ª °");  // symbols are not accents
  EXPECT_EQ(Transliterate("Nº 5, 1ª via, 30° «x»"), "No 5, 1a via, 30o <<x>>");
  EXPECT_EQ(Transliterate("Ação – “São Paulo” …"), "Acao - \"Sao Paulo\" ...");
  // One character may grow into several, so the result can be longer than the input; what has no
  // plain form becomes a question mark.
  EXPECT_EQ(Transliterate("Æß€日"), "AEssEUR?");
}

// The matrix printer's PC850 table: what it holds goes as its byte, the rest as the nearest
// plain text, or a blank when there is none; never '?' for a character it cannot print.
TEST(Accents, Pc850KeepsItsSignsAndReducesTheRest) {
  // The fields hold the input, its folded form still in UTF-8, and the PC850 bytes that go out.
  struct Caso {
    const char* texto;
    const char* dobrado;
    std::string bytes;
  };
  const Caso casos[] = {
      {"0°C Nº 5 1ª", "0°C Nº 5 1ª", "0\xF8" "C N\xA7 5 1\xA6"},
      {"Ação É", "Ação É", "A\x87\xC6o \x90"},
      {"a – b — c “d” …", "a - b - c \"d\" ...", "a - b - c \"d\" ..."},
      {"€5 日", "EUR5  ", "EUR5  "},
      {"plain", "plain", "plain"},
  };
  for (const Caso& c : casos) {
    // In the euro case the two final blanks are the original space and the one that replaces 日.
    EXPECT_EQ(FoldToCp850(c.texto), c.dobrado) << c.texto;
    EXPECT_EQ(Utf8ToCp850(c.texto), c.bytes) << c.texto;
  }
  EXPECT_EQ(Cp850Byte(U'°'), 0xF8);
  // -1 means the table has no byte for the character; it can't be confused with a high byte such
  // as 0xF8, which comes back as a positive number.
  EXPECT_EQ(Cp850Byte(U'–'), -1);
}

}  // namespace
