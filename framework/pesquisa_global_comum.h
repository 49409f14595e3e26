// What the older search dialogs share with TF_PesquisaGlobal5: the wrapped statement and the
// rewrite of its search condition. The typed text is always bound as :VALOR_PESQUISA.
#pragma once
#include <string>

#include "platform/core/strings.h"

enum class TModoCaixa { Maiusculas, Minusculas, Identico };

// "SELECT * FROM (", the caller's lines, ")", the WHERE and ORDER BY markers, and
// "ORDER BY" + the quoted order field when there is one.
void MontaPesquisa(TStrings& sql, const std::string& sqlChamador, const std::string& orderField);

// Replaces the previous search condition (the lines from the last WHERE marker up to the last
// ORDER BY marker) with "WHERE <column expression> <predicate>". Returns the value to bind.
std::string ReescrevePesquisa(TStrings& sql, const std::string& coluna, const std::string& operador,
                              const std::string& texto, TModoCaixa modo);

// Replaces the ORDER BY tail with one on the column (quoted).
void ReescreveOrdem(TStrings& sql, const std::string& coluna);

inline constexpr const char* kValorPesquisaComum = "VALOR_PESQUISA";
