// TF_Listagem5: a plain listing of whatever a grid shows, built at run time on the base
// listing page - one bold header label and one data field per grid column, placed left to
// right 10 units apart. A column that does not fit turns the page to landscape (the footer's
// date and page items move right with it); a column that does not fit even then is left out,
// while narrower columns after it are still tried. The list base's Print command uses it.
#pragma once
#include "framework/list_services.h"
#include "framework/listing_default5.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbgrids.h"

class TF_Listagem5 : public TF_Relatorio_Default5, public IListagem5 {
 public:
  explicit TF_Listagem5(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TF_Listagem5"; }

  TReportBand* ColumnHeaderBand1;
  TReportBand* DetailBand1;

  // Point the report at the grid's dataset and add the grid's columns (the banded view: its
  // visible columns only). A grid without a dataset adds nothing.
  void CriaRelatorio(TDBGrid* Grid) override;
  void CriaRelatorio(TcxGridDBTableView* View) override;
  void CriaRelatorio(TcxGridDBBandedTableView* View) override;

  void DefineTitulo(const std::string& Titulo) override { QRLabel1->SetCaption(Titulo); }
  void Visualiza() override { Preview(); }
  void Libera() override { delete this; }

 private:
  void AdicionaColuna(const std::string& titulo, int largura, const std::string& campo,
                      bool alinhaDireita);
  void CriaRelatorioCx(TcxCustomGridTableView* View, bool soVisiveis);
};

// Installs the listing as the one the list base creates (called at library start).
void RegistraListagem5();
