/*
 * Builds the window in code around one query, whose single data source feeds both the product line
 * and the grid. The constructor only prepares the SQL and leaves the four parameters unset, so the
 * caller has to fill them before opening the dataset. Opening it triggers the number formatting,
 * and the grid then sets expected and read figures side by side under separate bands.
 */
#include "receiving/U_OrdemRecebimentoDetalheConsistenciaItem.h"

TF_OrdemRecebimentoDetalheConsistenciaItem::TF_OrdemRecebimentoDetalheConsistenciaItem(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_OrdemRecebimentoDetalheConsistenciaItem");
  SetCaption("Detalhe Ordem de Recebimento Consistência Leitura");
  lblProduto = NewControl<TLabel>(this, "lblProduto", this);
  lblProduto->SetCaption("Produto :");
  Q_Item_Recepcao = new TQuery(this);
  Q_Item_Recepcao->SetName("Q_Item_Recepcao");
  Q_Item_Recepcao->SetDatabaseName("Data_Base");
  // The order filter sits in the LEFT JOIN's ON clause, not in WHERE, so an expected box without a
  // reading still gives a row. If boxes 1, 2 and 3 are expected and the order read 1 and 3, box 2
  // appears with its reading columns null. A box read but not expected gives no row. A null
  // expected quantity counts as 1 and a null expected weight as 0.
  for (const char* l : {
           "SELECT C.NUMERO_CAIXA, NVL(C.QUANTIDADE, 1) QUANTIDADE, NVL(C.PESO, 0) PESO_CONSISTENCIA,",
           "       I.QUANTIDADE QUANTIDADE_RECEPCAO, I.PESO PESO_RECEPCAO,",
           "       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO",
           "  FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C",
           "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO",
           "  LEFT JOIN ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I",
           "         ON I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
           "        AND I.NUMERO_CAIXA = C.NUMERO_CAIXA",
           " WHERE C.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
           "   AND C.SERIE = :SERIE",
           "   AND C.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
           " ORDER BY C.NUMERO_CAIXA"})
    Q_Item_Recepcao->SQL().Add(l);
  // Hooked here because the fields to format come from the query's result.
  Q_Item_Recepcao->AfterOpen = [this](TDataSet* d) { Q_Item_RecepcaoAfterOpen(d); };
  DS_Item_Recepcao = new TDataSource(this);
  DS_Item_Recepcao->SetName("DS_Item_Recepcao");
  DS_Item_Recepcao->SetDataSet(Q_Item_Recepcao);
  DBText_Produto = NewControl<TDBText>(this, "DBText_Produto", this);
  DBText_Produto->SetDataSource(DS_Item_Recepcao);
  DBText_Produto->SetDataField("DESCRICAO_PRODUTO");

  Grid_Itens = NewControl<TcxGrid>(this, "Grid_Itens", this);
  View_Itens = new TcxGridDBBandedTableView(this);
  View_Itens->SetName("View_Itens");
  View_Itens->DataController().SetDataSource(DS_Item_Recepcao);
  View_Itens->OptionsData.Editing = false;
  Grid_Itens->SetView(View_Itens);
  View_Itens->Bands() = {{"", true, 0, clBtnFace, clWindowText},
                         {"Etiquetas Esperadas", true, 0, clBtnFace, clWindowText},
                         {"Leituras", true, 0, clBtnFace, clWindowText}};
  struct Coluna {
    const char* campo;
    const char* titulo;
    int banda;
  };
  // The third value indexes the bands above; it alone tells apart the two columns titled Peso and
  // the two titled Volumes.
  for (const Coluna& c : {Coluna{"NUMERO_CAIXA", "Número Caixa", 0}, Coluna{"PESO_CONSISTENCIA", "Peso", 1},
                          Coluna{"QUANTIDADE", "Volumes", 1}, Coluna{"PESO_RECEPCAO", "Peso", 2},
                          Coluna{"QUANTIDADE_RECEPCAO", "Volumes", 2}}) {
    TcxGridColumn* col = View_Itens->CreateColumn();
    col->Caption = c.titulo;
    col->DataBinding.FieldName = c.campo;
    col->Position.BandIndex = c.banda;
    col->Options.Editing = false;
  }
  B_Sair->OnClick = [this](TComponent* s) { B_SairClick(s); };
}

void TF_OrdemRecebimentoDetalheConsistenciaItem::B_SairClick(TComponent* Sender) {
  TF_Single_Form5::B_SairClick(Sender);
  Close();
}

void TF_OrdemRecebimentoDetalheConsistenciaItem::Q_Item_RecepcaoAfterOpen(TDataSet*) {
  // These names must match the aliases in the SELECT. Only the displayed text changes: a weight of
  // 12.5 shows three decimals, and volumes show none.
  for (const char* c : {"PESO_CONSISTENCIA", "PESO_RECEPCAO"})
    Q_Item_Recepcao->FieldByName(c)->SetDisplayFormat("###,###,##0.000");
  for (const char* c : {"QUANTIDADE_RECEPCAO", "QUANTIDADE"})
    Q_Item_Recepcao->FieldByName(c)->SetDisplayFormat("###,###,##0");
}
