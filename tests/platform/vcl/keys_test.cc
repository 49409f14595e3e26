/*
 * Table-driven checks of the conversions between key codes, shortcut text and characters, and of
 * edit masks. Shortcut text is parsed to a value, compared with one built from key and shift
 * state, then turned back into text, so both directions are tied to the same value. Masks work
 * alike: typed keys are formatted, and the expected display is stripped back to the stored text.
 */
#include <gtest/gtest.h>

#include "platform/vcl/keys.h"

TEST(Keys, ShortCutTextRoundTrips) {
  struct Case {
    const char* text;
    Word key;
    TShiftState shift;
    const char* canonical;
  } cases[] = {
      {"Ctrl+Del", VK_DELETE, ssCtrl, "Ctrl+Del"},
      {"Alt+Enter", VK_RETURN, ssAlt, "Alt+Enter"},
      {"Ins", VK_INSERT, 0, "Ins"},
      {"Esc", VK_ESCAPE, 0, "Esc"},
      {"F3", VK_F3, 0, "F3"},
      {"Alt+F4", VK_F4, ssAlt, "Alt+F4"},
      {"Ctrl+S", 'S', ssCtrl, "Ctrl+S"},
      {"ctrl+p", 'P', ssCtrl, "Ctrl+P"},
      {"Shift+Ctrl+Z", 'Z', ssCtrl | ssShift, "Shift+Ctrl+Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TShortCut sc = TextToShortCut(c.text);
    EXPECT_EQ(sc, ShortCut(c.key, c.shift));
    EXPECT_EQ(ShortCutToText(sc), c.canonical);
  }
  // An unknown key after a good modifier, an unknown modifier before a good key, and empty text
  // all give scNone.
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
  EXPECT_EQ(TextToShortCut("Hyper+A"), scNone);
  EXPECT_EQ(TextToShortCut(""), scNone);
}

TEST(Keys, CharactersTypedByKeys) {
  EXPECT_EQ(KeyToChar(VK_RETURN, 0), '\r');
  EXPECT_EQ(KeyToChar(VK_ESCAPE, 0), 27);
  EXPECT_EQ(KeyToChar('A', 0), 'a');
  EXPECT_EQ(KeyToChar('A', ssShift), 'A');
  // Ctrl with a letter gives its place in the alphabet: 'V' is 86, and 86 - 64 = 22.
  EXPECT_EQ(KeyToChar('V', ssCtrl), 22);
  EXPECT_EQ(KeyToChar(VK_F3, 0), 0);
  EXPECT_EQ(KeyToChar(VK_DELETE, ssCtrl), 0);
}

#include "platform/vcl/mask.h"

TEST(EditMask, FormatsTypedKeysAndStripsLiterals) {
  const std::string nfe = "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
  struct Case {
    std::string mask, typed, shown, text;
  } cases[] = {
      {nfe, "35201212345678000195550010000001231000001234",
       "35-2012-12.345.678/0001-95-55-001-000000123-100000123-4",
       "35201212345678000195550010000001231000001234"},
      // Separators typed by the user are taken as the literals.
      {"99/99/9999;1;_", "01/02/2024", "01/02/2024", "01/02/2024"},
      {"99/99/9999;1;_", "0102", "01/02/____", "01/02/"},
      {"99/99/9999;1;_", "", "__/__/____", ""},
      {">LLL-0000;0; ", "abc1234", "ABC-1234", "ABC1234"},
      {"\\(99\\) 9999;0;_", "4833", "(48) 33__", "4833"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask + " <- " + c.typed);
    TEditMask m(c.mask);
    EXPECT_EQ(m.Format(c.typed), c.shown);
    // Strip starts from the expected display, so a Format failure does not hide a Strip one. Mask
    // field 1 keeps the literals and field 0 drops them; unfilled places go in both cases.
    EXPECT_EQ(m.Strip(c.shown), c.text);
  }
}
