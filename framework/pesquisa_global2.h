// TF_PesquisaGlobal2: an older look-up dialog, kept for outside callers (one instance,
// F_PesquisaGlobal2, created at load; no screen of the library opens it). It behaves as
// TF_PesquisaGlobal5 except: no order field, the ROWID column is offered for searching, its
// operator list starts with "Contendo", its search button is always enabled, and a search
// that finds one row does not confirm it by itself.
#pragma once
#include <string>

#include "framework/pesquisa_global_comum.h"

class TF_PesquisaGlobal2 : public TF_PesquisaCampos {
 public:
  explicit TF_PesquisaGlobal2(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_PesquisaGlobal2)

  // Column ResultField (1-based) of the confirmed row, or Null.
  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
               pgStyle Style);
  static std::string Predicado(const std::string& operador, const std::string& valor,
                               std::string& valorVinculado) {
    return PredicadoPesquisa(operador, valor, valorVinculado);
  }

  TSpeedButton* B_Pesquisa;

  void B_PesquisaClick(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void DBGrid1TitleClick(TColumn* Column) override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
