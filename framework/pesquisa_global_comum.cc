#include "framework/pesquisa_global_comum.h"

#include "framework/pesquisa_global5.h"
#include "framework/sql_markers.h"
#include "platform/core/text.h"

void MontaPesquisa(TStrings& sql, const std::string& sqlChamador, const std::string& orderField) {
  sql.Clear();
  sql.Add("SELECT * FROM (");
  TStrings chamador;
  chamador.SetText(sqlChamador);
  sql.AddStrings(chamador);
  sql.Add(")");
  sql.Add(std::string(kClausulaWhere));
  sql.Add(std::string(kClausulaOrderBy));
  if (!Trim(orderField).empty()) sql.Add("ORDER BY " + NomeEntreAspas(Trim(orderField)));
}

std::string ReescrevePesquisa(TStrings& sql, const std::string& coluna, const std::string& operador,
                              const std::string& texto, TModoCaixa modo) {
  TStrings linhas;
  linhas.Assign(sql);
  const int w = UltimaLinhaCom(linhas, kClausulaWhere);
  const int o = UltimaLinhaCom(linhas, kClausulaOrderBy);
  if (o > w)
    for (int i = 0; i < o - w; ++i) linhas.Delete(w);
  std::string t = texto;
  std::string expressao = NomeEntreAspas(coluna);
  if (modo == TModoCaixa::Maiusculas) {
    t = AnsiUpperCase(t);
    expressao = "Upper(" + expressao + ")";
  } else if (modo == TModoCaixa::Minusculas) {
    t = AnsiLowerCase(t);
    expressao = "Lower(" + expressao + ")";
  }
  std::string valor;
  const std::string predicado = TF_PesquisaGlobal5::Predicado(operador, t, valor);
  linhas.Insert(w, std::string(kClausulaWhere));
  linhas.Insert(w + 1, "WHERE " + expressao + " " + predicado);
  sql.Assign(linhas);
  return valor;
}

void ReescreveOrdem(TStrings& sql, const std::string& coluna) {
  TStrings linhas;
  linhas.Assign(sql);
  const int o = UltimaLinhaCom(linhas, kClausulaOrderBy);
  if (o >= 0)
    while (linhas.Count() > o) linhas.Delete(o);
  linhas.Add(std::string(kClausulaOrderBy));
  linhas.Add("ORDER BY " + NomeEntreAspas(coluna));
  sql.Assign(linhas);
}
