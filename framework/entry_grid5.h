// TF_EntryGrid5: base of every list screen.
//
// A tool bar (New, Change, Delete, Locate, Filter, Print, Leave) mirrored by the pop-up menu
// with short-cuts, a main query with cached updates (MainTable, statements in UPD_MainTable
// from the descendant), the user's rights read at every show, the last accepted filter kept in
// Q_Criterio_Filtro2 while the form is open, a listing of the grid and title-click sorting.
// Descendants set MainTable's SQL, assign one grid reference (Grid, cxGridTV or cxGridBandTV),
// fill the New/Change/Delete handlers and call these handlers as inherited.
#pragma once
#include <string>

#include "framework/list_services.h"
#include "platform/db/query.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/translation.h"

class TF_EntryGrid5 : public TForm {
 public:
  explicit TF_EntryGrid5(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_EntryGrid5)

  TPanel* Template_Panel1;
  TPanel* Panel_ToolBar;
  TBevel* Bevel_Panel;
  TPanel* Panel_TopToolBar;
  TPanel* ToolBar1;  // buttons 26 high, 70 wide
  TSpeedButton* B_Novo;
  TSpeedButton* B_Altera;
  TSpeedButton* B_Exclui;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Pesquisa_Principal;
  TSpeedButton* B_Filtro;
  TSpeedButton* B_Print;
  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Altera1;
  TMenuItem* Exclui1;
  TMenuItem* Filtro1;
  TMenuItem* Imprime1;
  TMenuItem* Sair1;
  TQuery* MainTable;
  TDataSource* DS_MainTable;
  TUpdateSQL* UPD_MainTable;
  TQuery* Q_Criterio_Filtro2;
  TUpdateSQL* Upd_Criterio;
  TsiLang* siLang_F_EntryGrid5;
  IFiltroGlobal2* F_FiltroGlobal2 = nullptr;  // only while B_FiltroClick runs
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  TDBGrid* Grid = nullptr;
  TcxGridDBTableView* cxGridTV = nullptr;
  TcxGridDBBandedTableView* cxGridBandTV = nullptr;

  void B_SairClick(TComponent* Sender);
  void B_PrintClick(TComponent* Sender);
  void FormCreate(TComponent* Sender);
  void Novo1Click(TComponent* Sender);
  void Altera1Click(TComponent* Sender);
  void Exclui1Click(TComponent* Sender);
  void Filtro1Click(TComponent* Sender);
  void Imprime1Click(TComponent* Sender);
  void Sair1Click(TComponent* Sender);
  void B_FiltroClick(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void FormDestroy(TComponent* Sender);
  void B_AlteraClick(TComponent* Sender);
  void B_ExcluiClick(TComponent* Sender);
  void CliqueTitulo(TColumn* Column);
  void CliqueTituloCxGrid(TcxCustomGridTableView* View, TcxGridColumn* Column);
  void MainTableAfterDelete(TDataSet* DataSet);
  void MainTableAfterPost(TDataSet* DataSet);
  void MainTableAfterOpen(TDataSet* DataSet);
  void FormClose(TComponent* Sender, TCloseAction& Action);
  void FormKeyPress(TComponent* Sender, char& Key);
  void B_LocalizaClick(TComponent* Sender);

  void Ativa_Desativa_Botoes();
};
