// The filter form and the listing report as the list base reaches them.
//
// Both live in modules of their own; the list base does not include their headers. Each module
// installs its factory at start-up (CriaFiltroGlobal2, CriaListagem5); a list form whose
// factory is not installed raises an error naming the missing module instead of doing nothing.
// The factories are reached through functions: the library's start-up code installs them before
// a variable of this module would be initialised (which would wipe the assignment).
#pragma once
#include <functional>
#include <string>

#include "platform/db/query.h"

class TComponent;
class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;

// The filter form (TF_FiltroGlobal2) as used by the list base's Filter command.
class IFiltroGlobal2 {
 public:
  // Its criteria query (Q_Criterio).
  virtual TDataSet* CriteriosFiltro() = 0;
  // Shows the filter; on OK with a valid filter rewrites and reopens MTable.
  virtual void Filtro(TQuery* MTable) = 0;
  // The last Filtro applied a filter.
  virtual bool FiltroOK() const = 0;
  // Releases the form.
  virtual void Libera() = 0;

 protected:
  ~IFiltroGlobal2() = default;
};

// The listing report (TF_Listagem5) as used by the list base's Print command.
class IListagem5 {
 public:
  virtual void CriaRelatorio(TDBGrid* Grid) = 0;
  virtual void CriaRelatorio(TcxGridDBTableView* View) = 0;
  virtual void CriaRelatorio(TcxGridDBBandedTableView* View) = 0;
  // The title label of the report.
  virtual void DefineTitulo(const std::string& Titulo) = 0;
  // The report component's own preview.
  virtual void Visualiza() = 0;
  // Frees the report.
  virtual void Libera() = 0;

 protected:
  ~IListagem5() = default;
};

// Factories: the filter form owned by the list form, the listing owned by the application.
std::function<IFiltroGlobal2*(TComponent* Owner)>& CriaFiltroGlobal2();
std::function<IListagem5*(TComponent* Owner)>& CriaListagem5();
