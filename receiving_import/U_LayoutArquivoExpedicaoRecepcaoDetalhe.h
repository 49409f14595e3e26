// TF_LayoutArquivoExpedicaoRecepcaoDetalhe: the record form of a layout. The header controls
// edit the list's current row; the available field codes and the layout's ordered fields sit
// side by side. Every field insert, delete, move and mask change is written to the database at
// once (a new layout row is saved first); the layout row itself is saved by the record base.
// An internal layout, and any layout shown view-only (a change while updating is denied), is
// read-only here: no field transfer, mask edit or format change reaches the database.
#pragma once
#include <string>

#include "framework/detail_grid5.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"

class TF_LayoutArquivoExpedicaoRecepcaoDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_LayoutArquivoExpedicaoRecepcaoDetalhe(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_LayoutArquivoExpedicaoRecepcaoDetalhe)

  // Header (on the list's DS_MainTable).
  TDBEdit* DBE_ID;
  TDBEdit* DBE_DESCRICAO;
  TDBCheckBox* DBCK_EXPEDICAO;
  TDBCheckBox* DBCK_RECEPCAO;
  TDBCheckBox* DBCK_ATIVO;
  TDBCheckBox* DBCK_USO_INTERNO;
  TComboBox* DBCBX_TIPO;  // FORMATO of the list's row, by the format table
  // Available fields.
  TGroupBox* GB_Disponiveis;
  TcxGrid* cxGrid_Campo;
  TcxGridDBTableView* cxGrid_CampoDBTableView;
  TQuery* Q_CamposDisponiveis;
  TDataSource* DS_CamposDisponiveis;
  // Transfer buttons.
  TPanel* PNL_Transferencia;
  TSpeedButton* BTN_MoverDireita;
  TSpeedButton* BTN_TodosDireita;
  TSpeedButton* BTN_MoverEsquerda;
  TSpeedButton* BTN_TodosEsquerda;
  // The layout's fields.
  TGroupBox* GB_Selecionados;
  TcxGrid* cxGridSelecionado;
  TcxGridDBTableView* cxGridDBTableViewSelecionado;
  TcxGridColumn* cxGridDBTableViewSelecionadoFORMATO;
  TQuery* Q_CamposSelecionados;
  TUpdateSQL* UPD_CamposSelecionados;
  TDataSource* DS_CamposSelecionados;
  // Move and information buttons.
  TPanel* PNL_Mover;
  TSpeedButton* BTN_Acima;
  TSpeedButton* BTN_Abaixo;
  TSpeedButton* BTN_Informacao;

  void carregaCampos();
  void habilitaEdicaoLayout();
  bool layoutSemCampos();
  void insereCampoLayout(const std::string& campo, const std::string& formato, int ordem,
                         double idLayout);
  // Scope "U" (selected rows) or "T" (all rows); action "A" (add) or "D" (delete).
  void transfereCampos(TcxGridDBTableView* view, const std::string& escopo,
                       const std::string& acao);
  int proximaOrdem(double idLayout);
  void renumeraOrdem();
  void acaoExcluirCamposSelecionados();

  void FormCreate(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void B_GravaClick(TComponent* Sender);
  void DBCBX_TIPOChange(TComponent* Sender);
  void DBCBX_TIPOKeyPress(TComponent* Sender, char& Key);
  void BTN_MoverDireitaClick(TComponent* Sender);
  void BTN_TodosDireitaClick(TComponent* Sender);
  void BTN_MoverEsquerdaClick(TComponent* Sender);
  void BTN_TodosEsquerdaClick(TComponent* Sender);
  void cxGrid_CampoDBTableViewCellDblClick(TcxCustomGridTableView* Sender, TcxGridColumn* Column,
                                           int RecordIndex, bool& Handled);
  void BTN_AcimaClick(TComponent* Sender);
  void BTN_AbaixoClick(TComponent* Sender);
  void BTN_InformacaoClick(TComponent* Sender);
  void cxGridDBTableViewSelecionadoCellClick(TcxCustomGridTableView* Sender,
                                             TcxGridColumn* Column, int RecordIndex,
                                             bool& Handled);
  void cxGridDBTableViewSelecionadoFORMATOPropertiesValidate(TComponent* Sender,
                                                             Variant& DisplayValue,
                                                             std::string& ErrorText, bool& Error);
  void cxGridDBTableViewSelecionadoFORMATOPropertiesEditValueChanged(TComponent* Sender);
  void Q_CamposSelecionadosAfterPost(TDataSet* DataSet);

 private:
  TDataSource* DS_Layout;  // the list's row, for the header controls
  // This show is the view-only display of a change (updating denied): nothing may be written.
  bool somenteConsulta_ = false;
  double idLayout() const;
  // Neither an internal layout nor a view-only display.
  bool layoutEditavel() const;
  TQuery* layout() const { return MainTable; }
};
