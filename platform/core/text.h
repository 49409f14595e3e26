// Text helpers. Strings are UTF-8; wherever the system counts positions it counts characters
// (code points), never bytes: use the Char* helpers for lengths, copies, positions and padding.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Number of code points.
int64_t CharLength(std::string_view s);
// Delphi Copy: `count` characters from the 1-based character `index` (clamped, never throws).
std::string CharCopy(std::string_view s, int64_t index, int64_t count);
// Delphi Pos: 1-based character position of `sub` in `s` (from character `offset`), 0 if absent.
int64_t CharPos(std::string_view sub, std::string_view s, int64_t offset = 1);
// Pads with `fill` to `width` characters; never truncates.
std::string PadLeftChars(std::string_view s, int64_t width, char32_t fill = U' ');
std::string PadRightChars(std::string_view s, int64_t width, char32_t fill = U' ');
// Pads or truncates to exactly `width` characters.
std::string FitRightChars(std::string_view s, int64_t width, char32_t fill = U' ');
std::string StringOfChar(char32_t c, int64_t count);
// Inserts `what` before the 1-based character `index`; deletes `count` characters.
std::string CharInsert(std::string_view what, std::string_view s, int64_t index);
std::string CharDelete(std::string_view s, int64_t index, int64_t count);
// The code point at the 1-based index (0 when out of range).
char32_t CharAt(std::string_view s, int64_t index);
std::u32string ToU32(std::string_view s);
std::string FromU32(std::u32string_view s);
std::string CodePointToUtf8(char32_t c);

// Trim removes blanks and control characters (<= U+0020) at the ends, as the run-time library.
std::string Trim(std::string_view s);
// The part of `s` that Trim keeps, without a copy.
std::string_view TrimmedView(std::string_view s);
// Only ASCII bytes: each character is one byte, nothing to decode.
bool IsAscii(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// ASCII-only case mapping.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Accented Latin letters too.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);  // ASCII case-insensitive
std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to);
bool StartsText(std::string_view prefix, std::string_view s);  // case-insensitive
bool ContainsText(std::string_view s, std::string_view sub);   // case-insensitive

// Code pages. Invalid UTF-8 bytes are taken as CP1252; characters outside CP1252 become '?'.
std::string Cp1252ToUtf8(std::string_view s);
std::string Utf8ToCp1252(std::string_view s);
bool IsValidUtf8(std::string_view s);
// A supplier file: UTF-8 when it starts with the UTF-8 byte order mark (which is dropped),
// else CP1252.
std::string DecodeSupplierText(std::string_view raw);

// Accents: "ção" -> "cao" (RemoveAccents); Transliterate also maps symbols outside ASCII
// to ASCII look-alikes ("º" -> "o", "ª" -> "a", "°" -> "o", "«" -> "<<").
std::string RemoveAccents(std::string_view s);
std::string Transliterate(std::string_view s);

// The nearest plain (ASCII) form of a character: an accented letter's base letter, a sign's
// look-alike ("–" -> "-", "°" -> "o", "…" -> "..."); empty when there is none.
std::string PlainLookAlike(char32_t c);
// Code page 850, the character table a matrix printer selects for Portuguese (it holds °, º, ª
// and the accented letters): the byte of `c`, or -1 when the table lacks it.
int Cp850Byte(char32_t c);
// The text as a PC850 printer prints it: every character the table lacks becomes its nearest
// plain form, or a blank when it has none (never '?'). Utf8ToCp850 gives the table's bytes,
// FoldToCp850 the same text in UTF-8.
std::string Utf8ToCp850(std::string_view s);
std::string FoldToCp850(std::string_view s);
