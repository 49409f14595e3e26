// Virtual key codes, shift states and menu short-cuts of the original platform.
// A short-cut packs a key code with Shift/Ctrl/Alt bits (scShift, scCtrl, scAlt), so a menu item
// can be matched against a key press with one comparison.
#pragma once
#include <cstdint>
#include <string>

using Word = uint16_t;
using TShortCut = uint16_t;

using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;

constexpr Word VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
               VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
               VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
               VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F2 = 0x71,
               VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77,
               VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut sc, Word& key, TShiftState& shift);
// "Ctrl+Del", "Alt+Enter", "Ins", "Esc", "F3", "Ctrl+S"; scNone for text it cannot read.
TShortCut TextToShortCut(const std::string& text);
std::string ShortCutToText(TShortCut sc);

// The character a key press produces (what the key-press event sees), or 0 when the key
// produces none (function keys, arrows, Ins, Del). Ctrl+letter gives the control character.
char KeyToChar(Word key, TShiftState shift);
