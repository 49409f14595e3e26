// TF_PesquisaGlobal: the oldest look-up dialog, kept for outside callers (one instance,
// F_PesquisaGlobal, created at load; no screen of the library opens it). The caller prepares
// the query (its SQL holding the parameter :WordSearch), ResultField and WordSearch, then
// calls Open. The search text is bound to :WordSearch, upper-cased, with percent signs by the
// chosen mode; it is never written into the statement.
//
// OrdenaPorTitulo sorts any data grid on a query by a clicked title, toggling between
// ascending and descending; a statement that no longer opens brings the old text back.
#pragma once
#include <string>
#include <vector>

#include "framework/pesquisa_global_comum.h"

class TF_PesquisaGlobal : public TF_PesquisaBase {
 public:
  explicit TF_PesquisaGlobal(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_PesquisaGlobal)

  // Column ResultField (1-based) of the confirmed row (every column goes to Results), or Null.
  Variant Open();
  // Entry index - 1 of Results.
  Variant GetResults(int index) const { return Results.at(static_cast<size_t>(index - 1)); }

  int ResultField = 1;
  bool WordSearch = false;
  std::vector<Variant> Results;

  TLabel* Label1;  // "Modo de Pesquisa:"
  TRadioButton* RadioConteudo;
  TRadioButton* RadioIniciado;
  TRadioButton* RadioFinalizado;
  TSpeedButton* B_Pesquisa;

  void FormShow(TComponent* Sender);
  void B_PesquisaClick(TComponent* Sender);
  void DBGrid1TitleClick(TColumn* Column) override;

 private:
  void VinculaWordSearch();
};

// Sorts the grid's query by the column: " order by <quoted field> ASC /* ORDER ASC */", or DESC
// when that column was ascending. Grids on anything but a query are left alone.
void OrdenaPorTitulo(TDBGrid* Grid, TColumn* Column);

extern TF_PesquisaGlobal* F_PesquisaGlobal;
