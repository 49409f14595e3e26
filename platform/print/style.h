// Style sets of the text printer: how a set passed to ImpF prints.
//
// A set is a number whose bits are the component's character attributes. Bits 16 to 256 choose
// the character size, in characters per inch; the lowest one wins when a set holds several:
//   16 pica (10 cpi), 32 elite (12 cpi), 64 condensed (17.14 cpi), 128 condensed elite (20 cpi),
//   256 expanded (5 cpi: double-width pica).
// A set holding none of them prints at the component's default size. Bits 1 to 8 add
// attributes: 1 italic, 2 underlined, 4 double-strike, 8 bold.
// The editions' sets read so: 64 condensed for nearly every text, 16 pica for the dates and
// filler rows, 128 for one guide's footer, 8 bold (at the default size) for an observation.
#pragma once

namespace estilo {

inline constexpr int kItalico = 1;
inline constexpr int kSublinhado = 2;
inline constexpr int kDuplaPassada = 4;
inline constexpr int kNegrito = 8;
inline constexpr int kPica = 16;
inline constexpr int kElite = 32;
inline constexpr int kCondensado = 64;
inline constexpr int kCondensadoElite = 128;
inline constexpr int kExpandido = 256;
inline constexpr int kTamanhos = kPica | kElite | kCondensado | kCondensadoElite | kExpandido;
inline constexpr int kAtributos = kItalico | kSublinhado | kDuplaPassada | kNegrito;

// The size bit that prints (the lowest of the set), 0 when the set holds none.
constexpr int Tamanho(int set) {
  for (int b = kPica; b <= kExpandido; b <<= 1)
    if (set & b) return b;
  return 0;
}

// Characters per inch of a set that holds a size.
constexpr double Cpi(int set) {
  switch (Tamanho(set)) {
    case kPica: return 10;
    case kElite: return 12;
    case kCondensado: return 120.0 / 7;  // 17.14: pica's characters at 7/12 of their width
    case kCondensadoElite: return 20;
    case kExpandido: return 5;
    default: return 10;
  }
}

constexpr bool Negrito(int set) { return (set & (kNegrito | kDuplaPassada)) != 0; }  // both print heavier
constexpr bool Italico(int set) { return (set & kItalico) != 0; }
constexpr bool Sublinhado(int set) { return (set & kSublinhado) != 0; }

}  // namespace estilo
