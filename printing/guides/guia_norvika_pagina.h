// The page of the Norvika guide form, which the Tressal, Norvika and stand-alone guides share:
// 15 body lines from row 12 (description, weight, quantity or volume, kind of package) and a
// footer at fixed rows 27 to 39; also the closing row of '*' and the 126-character observation
// slices padded with "X" printed at column 5. Each edition fills the footer from its own sources.
#pragma once
#include <optional>
#include <string>

#include "platform/core/datetime.h"

class TRDprint;

namespace guias {

inline constexpr int kPaginaNorvikaPrimeiraLinha = 12;
inline constexpr int kPaginaNorvikaLinhas = 15;
inline constexpr int kPaginaNorvikaColObs = 5;
inline constexpr int kPaginaNorvikaLarguraObs = 126;

void ImprimeLinhaPaginaNorvika(TRDprint& impressora, int linha, const std::string& descricao,
                               double peso, double quantidade, const std::string& natureza);

// The closing row: 74 '*' at column 5, style 16.
void ImprimeFechamentoPaginaNorvika(TRDprint& impressora, int linha);

// Takes the next slice off `texto`: padded with "X" to 126 characters when shorter, its first
// 126 characters trimmed. Line breaks are left for the caller's blanking routine.
std::string TiraFatiaX(std::string& texto);

struct ValoresRodapeNorvika {
  std::string notas, serie, graus;
  double peso = 0, quantidade = 0;
  std::string pontoEmbarque, remetente, consignatario, origem, embarcador;
  std::string meioTransporte, destino, horaLacre, lacre;
  std::optional<std::string> vias;    // not printed when absent
  std::optional<std::string> cidade;  // not printed when absent
  TDateTime data = 0;                 // day, month by name and four-digit year, style 16
};

void ImprimeRodapePaginaNorvika(TRDprint& impressora, const ValoresRodapeNorvika& valores);

}  // namespace guias
