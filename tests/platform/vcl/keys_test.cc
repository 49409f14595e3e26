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
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
  EXPECT_EQ(TextToShortCut("Hyper+A"), scNone);
  EXPECT_EQ(TextToShortCut(""), scNone);
}

TEST(Keys, CharactersTypedByKeys) {
  EXPECT_EQ(KeyToChar(VK_RETURN, 0), '\r');
  EXPECT_EQ(KeyToChar(VK_ESCAPE, 0), 27);
  EXPECT_EQ(KeyToChar('A', 0), 'a');
  EXPECT_EQ(KeyToChar('A', ssShift), 'A');
  EXPECT_EQ(KeyToChar('V', ssCtrl), 22);
  EXPECT_EQ(KeyToChar(VK_F3, 0), 0);
  EXPECT_EQ(KeyToChar(VK_DELETE, ssCtrl), 0);
}
