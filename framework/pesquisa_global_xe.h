// TF_PesquisaGlobalXE: the look-up dialog on the second data-access layer (one instance,
// F_PesquisaGlobalXE, created at load; no screen of the library opens it). It behaves as
// TF_PesquisaGlobal5, except that its statements run on its own query and the grid shows the
// in-memory copy cdsMain of the rows (filled through the provider step on every open).
//
// The query has no connection of its own: the caller supplies one by naming a database
// (ConnectionName) before Open; until then Open raises EDatabaseError.
#pragma once
#include <string>

#include "framework/pesquisa_global_comum.h"

class TF_PesquisaGlobalXE : public TF_PesquisaLocaliza {
 public:
  explicit TF_PesquisaGlobalXE(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_PesquisaGlobalXE)

  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
               pgStyle Style, const std::string& OrderField);
  static std::string Predicado(const std::string& operador, const std::string& valor,
                               std::string& valorVinculado) {
    return PredicadoPesquisa(operador, valor, valorVinculado);
  }

  // The database the query runs on ("" = none supplied).
  std::string ConnectionName;

  TClientDataSet* cdsMain;

  void cdsMainAfterOpen(TDataSet* DataSet);
  void DBGrid1TitleClick(TColumn* Column) override;
  void B_LocalizaClick(TComponent* Sender) override;

 private:
  // The provider step: runs the query and copies its columns and rows into cdsMain.
  void AbreCdsMain();
};

extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;
