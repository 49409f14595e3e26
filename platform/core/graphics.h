// Colours as the original platform numbers them (0x00BBGGRR; system colours have the high byte set).
#pragma once
#include <cstdint>

using TColor = int32_t;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clGreen = 0x008000,
                 clBlue = 0xFF0000, clYellow = 0x00FFFF, clGray = 0x808080, clSilver = 0xC0C0C0,
                 clNavy = 0x800000, clMaroon = 0x000080;
// clNone: "no colour"; a printer replaces it by its default text colour.
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clWindow = int32_t(0xFF000005u), clWindowText = int32_t(0xFF000008u),
                 clBtnFace = int32_t(0xFF00000Fu), clInfoBk = int32_t(0xFF000018u),
                 clHighlight = int32_t(0xFF00000Du), clHighlightText = int32_t(0xFF00000Eu);
