// TF_OrdemRecebimentoDetalheFechamentoItem: read-only drill-down of the closing conference - the
// boxes of one product and destination received in an order (and the order's devolution items),
// with totals and average weights. The detail form opens Q_Parametros and Q_Item_Recepcao, shows
// it modally and frees it.
#pragma once
#include "framework/detail_grid5.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"

class TF_OrdemRecebimentoDetalheFechamentoItem : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoDetalheFechamentoItem(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_OrdemRecebimentoDetalheFechamentoItem)

  TQuery* Q_Parametros;     // CODIGO_EMPRESA, TIPO_RECEPCAO
  TQuery* Q_Item_Recepcao;  // ID_RECEPCAO_PRODUTO, ID_DESTINO_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO
  TDataSource* DS_Item_Recepcao;
  TcxGrid* Grid_Itens;
  TcxGridDBTableView* View_Itens;

  void FormShow(TComponent* Sender);
  void Q_Item_RecepcaoAfterOpen(TDataSet* DataSet);
};
