// TF_OrdemRecebimentoDetalhePallet: generates pallets for the order's programmed products and
// prints one label per pallet.
//
// Owned by the receiving-order detail form, whose MainTable is the order it works on. Each
// pallet is inserted and committed on its own while the labels print, so a failure leaves the
// pallets made before it. A label is the layout's template with every "<<COLUMN>>" (any
// letter case) replaced by the column of the layout's query for the pallet, sent as one text
// document to the chosen printer.
#pragma once
#include <string>

#include "framework/single_form5.h"
#include "platform/db/query.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"

class TF_OrdemRecebimentoDetalhePallet : public TF_Single_Form5 {
 public:
  explicit TF_OrdemRecebimentoDetalhePallet(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_OrdemRecebimentoDetalhePallet)

  TComboBox* cmbImpressora;
  TDBLookupComboBox* cmbModeloPallet;
  TDBGrid* grdProdutos;
  TBitBtn* btnGerar;
  TButton* b_SelecionarTodos;
  TButton* b_DesmarcarTodos;
  TQuery* Q_Modelo;
  TDataSource* DS_Modelo;
  TQuery* Q_ProdutosPallet;
  TUpdateSQL* Upd_ProdutosPallet;
  TDataSource* DS_ProdutosPallet;
  TQuery* Q_Pallet;
  TQuery* Q_LayoutExp;
  TQuery* Q_EtiquetaZPL;

  void FormShow(TComponent* Sender);
  void btnGerarClick(TComponent* Sender);
  void b_SelecionarTodosClick(TComponent* Sender);
  void b_DesmarcarTodosClick(TComponent* Sender);
  void cmbModeloPalletCloseUp(TComponent* Sender);
  void cmbModeloPalletExit(TComponent* Sender);
  void Q_ProdutosPalletAfterOpen(TDataSet* DataSet);

 private:
  void CarregaProdutosPallet();
  void MarcaProdutosPallet(int valor);
  double CriaPallet(int desmontar, const std::string& estacao, double produto, double cliente,
                    double destinoAbate, double taraPallet, double taraRack, double taraStretch,
                    double taraCantoneira, double qtdMinima, double qtdMaxima, double qtdPadrao,
                    double layoutPallet, double layoutCaixa, double almoxarifado);
  void ImprimeEtiquetaPallet(const std::string& pallet, const std::string& layout, const std::string& impressora);
  void EnviaImpressora(const std::string& impressora, const std::string& texto);
  TDataSet* Ordem() const;
};
