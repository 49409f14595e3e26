// Helpers for the certificate editions' tests: numbered report rows and reading pages back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace certs_test {

// Record i: "ITEM i", weight i, quantity 1; the first rows carry `obs`, the last `obsUltimo`.
inline std::vector<LinhaRelatorio> Registros(int n, const std::string& obs = "",
                                             const std::string& obsUltimo = "") {
  std::vector<LinhaRelatorio> r;
  for (int i = 1; i <= n; ++i) {
    LinhaRelatorio l;
    l.descricao = "ITEM " + std::to_string(i);
    l.peso = i;
    l.quantidade = 1;
    l.observacao = i == n ? obsUltimo : obs;
    r.push_back(l);
  }
  return r;
}

// Row `linha` (1-based) of a page, "" past its end.
inline std::string Linha(const std::vector<std::string>& pagina, int linha) {
  return linha >= 1 && linha <= static_cast<int>(pagina.size()) ? pagina[static_cast<size_t>(linha - 1)]
                                                                 : "";
}

// The text at `coluna` up to the first double blank (or the end of the row).
inline std::string TextoEm(const std::vector<std::string>& pagina, int linha, int coluna) {
  const std::string l = Linha(pagina, linha);
  if (static_cast<int>(l.size()) < coluna) return "";
  const std::string resto = l.substr(static_cast<size_t>(coluna - 1));
  return resto.substr(0, resto.find("  "));
}

// Row by row, so that a failure names the row.
inline void ComparaPagina(const std::vector<std::string>& impressa, const std::vector<std::string>& esperada) {
  EXPECT_EQ(impressa.size(), esperada.size());
  for (size_t i = 0; i < std::max(impressa.size(), esperada.size()); ++i) {
    EXPECT_EQ(i < impressa.size() ? impressa[i] : "", i < esperada.size() ? esperada[i] : "")
        << "row " << i + 1;
  }
}

}  // namespace certs_test
