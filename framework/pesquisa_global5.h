// TF_PesquisaGlobal5: the library's generic look-up dialog (one instance, F_PesquisaGlobal5,
// created at load and reused by every caller).
//
// Open wraps the caller's statement as "SELECT * FROM (" ... ")" with the WHERE and ORDER BY
// markers, shows the rows modally and returns column ResultField (1-based, ROWID included) of
// the row the user confirms, or Null on Cancel. The caller's statement may hold parameters:
// their values are passed in `Valores` and bound (never pasted into the text). The typed
// search text is bound as the parameter :VALOR_PESQUISA.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/pesquisa_global_comum.h"

// Values of the parameters of a caller's statement, by name (without the colon).
using TValoresPesquisa = std::vector<std::pair<std::string, Variant>>;

class TF_PesquisaGlobal5 : public TF_PesquisaLocaliza {
 public:
  explicit TF_PesquisaGlobal5(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_PesquisaGlobal5)

  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
               pgStyle Style, const std::string& OrderField, const TValoresPesquisa& Valores = {});

  // The predicate that follows the column expression ("LIKE :VALOR_PESQUISA", "= :VALOR_...");
  // `valorVinculado` receives the value to bind (percent signs added for the LIKE operators).
  static std::string Predicado(const std::string& operador, const std::string& valor,
                               std::string& valorVinculado) {
    return PredicadoPesquisa(operador, valor, valorVinculado);
  }

  void DBGrid1DblClick(TComponent* Sender);
  void OK1Click(TComponent* Sender);
  void Cancela1Click(TComponent* Sender);
  void Pesquisar1Click(TComponent* Sender);
  void Localizar1Click(TComponent* Sender);
  void Word_SearchKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void QueryAfterOpen(TDataSet* DataSet);
  void DBGrid1TitleClick(TColumn* Column) override;
  void B_LocalizaClick(TComponent* Sender) override;
};

// The dialog created at load (nullptr before load and after LibExit).
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
