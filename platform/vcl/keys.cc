/*
 * Converts keyboard short-cuts between a packed value, a key with its shift state, and text such
 * as "Ctrl+F5", and works out which character a key press types. Text is read by peeling off
 * modifiers, looking up the key name and packing both; writing it unpacks the value and looks the
 * name up the other way. The functions keep no state between calls and report failure through
 * their result: scNone, 0 or an empty string.
 */
#include "platform/vcl/keys.h"

#include <utility>

#include "platform/core/text.h"

namespace {

struct KeyName {
  Word key;
  const char* name;
};

// Used in both directions, so a name changed here alters the text written out as well as the text
// accepted.
constexpr KeyName kNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},  {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

std::string KeyText(Word key) {
  for (const auto& k : kNames)
    if (k.key == key) return k.name;
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  // Digit and letter key codes equal their ASCII codes, so the code itself is the name.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  return "";
}

Word KeyFromText(const std::string& t) {
  for (const auto& k : kNames)
    if (SameText(t, k.name)) return k.key;
  // A few spellings people write in scripts.
  static const std::pair<const char*, Word> aliases[] = {
      {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Insert", VK_INSERT}, {"Delete", VK_DELETE},
      {"Backspace", VK_BACK}, {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT}};
  for (const auto& [name, key] : aliases)
    if (SameText(t, name)) return key;
  // A lone "F" fails the length test and is handled below as the letter key. "F5" gives n = 5 and
  // VK_F1 + 4, while "F0", "F13" and "Fx" give 0.
  if (t.size() >= 2 && (t[0] == 'F' || t[0] == 'f')) {
    int n = 0;
    for (size_t i = 1; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return 0;
      n = n * 10 + (t[i] - '0');
    }
    return (n >= 1 && n <= 12) ? Word(VK_F1 + n - 1) : 0;
  }
  if (t.size() == 1) {
    char c = t[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return Word(c);
  }
  return 0;
}

}  // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
  // The key must fit in the low byte, the part ShortCutToKey reads back as the key; a larger code
  // would run into the bits above it.
  if (key & 0xFF00) return scNone;
  TShortCut sc = key;
  if (shift & ssShift) sc |= scShift;
  if (shift & ssCtrl) sc |= scCtrl;
  if (shift & ssAlt) sc |= scAlt;
  return sc;
}

void ShortCutToKey(TShortCut sc, Word& key, TShiftState& shift) {
  key = Word(sc & 0xFF);
  shift = 0;
  if (sc & scShift) shift |= ssShift;
  if (sc & scCtrl) shift |= ssCtrl;
  if (sc & scAlt) shift |= ssAlt;
}

TShortCut TextToShortCut(const std::string& text) {
  std::string rest = text;
  TShiftState shift = 0;
  // "Ctrl+Shift+F5" loses "Ctrl", then "Shift", leaving "F5" for the key lookup. Modifiers may
  // come in any order, but one unknown prefix rejects the whole text.
  for (;;) {
    size_t plus = rest.find('+');
    // A lone "+" at the end is the key itself, not a separator.
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    std::string mod = rest.substr(0, plus);
    if (SameText(mod, "Ctrl")) shift |= ssCtrl;
    else if (SameText(mod, "Shift")) shift |= ssShift;
    else if (SameText(mod, "Alt")) shift |= ssAlt;
    else return scNone;
    rest = rest.substr(plus + 1);
  }
  Word key = KeyFromText(rest);
  return key ? ShortCut(key, shift) : scNone;
}

std::string ShortCutToText(TShortCut sc) {
  Word key;
  TShiftState shift;
  ShortCutToKey(sc, key, shift);
  std::string name = KeyText(key);
  // A key without a name gives an empty string even when modifiers are set, so no dangling "Ctrl+"
  // is returned.
  if (name.empty()) return "";
  std::string out;
  // The order is fixed here, so "Ctrl+Shift+F5" read in comes back as "Shift+Ctrl+F5".
  if (shift & ssShift) out += "Shift+";
  if (shift & ssCtrl) out += "Ctrl+";
  if (shift & ssAlt) out += "Alt+";
  return out + name;
}

char KeyToChar(Word key, TShiftState shift) {
  if (shift & ssAlt) return 0;
  if (key >= 'A' && key <= 'Z') {
    // Ctrl with a letter gives a control character: A is 1, Z is 26. This must precede the general
    // Ctrl test below, which returns 0, meaning no character.
    if (shift & ssCtrl) return char(key - 'A' + 1);
    return (shift & ssShift) ? char(key) : char(key - 'A' + 'a');
  }
  if (shift & ssCtrl) return 0;
  if (key >= '0' && key <= '9') return char(key);
  switch (key) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    case VK_SPACE: return ' ';
    default: return 0;
  }
}
