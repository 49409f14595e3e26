// TF_OrdemRecebimentoDetalheConsistenciaItem: read-only drill-down of the reading consistency -
// the boxes a supplier file expects for one product of a document, each beside the order's box
// read with the same number. The detail form opens Q_Item_Recepcao, shows it modally and frees it.
#pragma once
#include "framework/single_form5.h"
#include "platform/db/query.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"

class TF_OrdemRecebimentoDetalheConsistenciaItem : public TF_Single_Form5 {
 public:
  explicit TF_OrdemRecebimentoDetalheConsistenciaItem(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_OrdemRecebimentoDetalheConsistenciaItem)

  TLabel* lblProduto;
  TDBText* DBText_Produto;
  TQuery* Q_Item_Recepcao;  // ID_RECEPCAO_PRODUTO, SERIE, NUMERO_DOCUMENTO, SEQUENCIAL_PRODUTO
  TDataSource* DS_Item_Recepcao;
  TcxGrid* Grid_Itens;
  TcxGridDBBandedTableView* View_Itens;

  void B_SairClick(TComponent* Sender);
  void Q_Item_RecepcaoAfterOpen(TDataSet* DataSet);
};
