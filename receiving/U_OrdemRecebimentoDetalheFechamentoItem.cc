/*
 * Builds a read-only window listing the boxes received for one product and destination, plus the
 * devolution items of the same reception, with totals and averages beside the grid. The
 * constructor creates both queries closed, with their parameters unset; whoever shows the window
 * binds and opens them first. Opening Q_Item_Recepcao applies the number formats, and its data
 * source feeds both the total texts and the grid. FormShow then reads Q_Parametros to decide which
 * optional columns appear, so that query has to be open by then.
 */
#include "receiving/U_OrdemRecebimentoDetalheFechamentoItem.h"

namespace {

// The query belongs to owner, which frees it, and comes back closed. Each entry of linhas becomes
// one SQL line, so the last word of one entry and the first of the next stay apart.
TQuery* Consulta(TComponent* owner, const char* name, std::initializer_list<const char*> linhas) {
  auto* q = new TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName("Data_Base");
  for (const char* l : linhas) q->SQL().Add(l);
  return q;
}

// Totals of each part (received boxes, devolution items); averages are 0 when the divisor is.
const char* const kTotais =
    "       SUM(Y.PESO) OVER (PARTITION BY Y.PARTE) PESO_TOTAL,\n"
    "       SUM(Y.QUANTIDADE_PC) OVER (PARTITION BY Y.PARTE) QUANTIDADE_PC_TOTAL,\n"
    "       COUNT(*) OVER (PARTITION BY Y.PARTE) QUANTIDADE_CAIXA_TOTAL,\n"
    "       DECODE(NVL(SUM(Y.QUANTIDADE_PC) OVER (PARTITION BY Y.PARTE), 0), 0, 0,\n"
    "              SUM(Y.PESO) OVER (PARTITION BY Y.PARTE) /\n"
    "              SUM(Y.QUANTIDADE_PC) OVER (PARTITION BY Y.PARTE)) PESO_MEDIO_PECA,\n"
    "       SUM(Y.PESO) OVER (PARTITION BY Y.PARTE) / COUNT(*) OVER (PARTITION BY Y.PARTE) PESO_MEDIO_CAIXA";

}  // namespace

TF_OrdemRecebimentoDetalheFechamentoItem::TF_OrdemRecebimentoDetalheFechamentoItem(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoDetalheFechamentoItem");
  SetCaption("Detalhe Ordem de Recebimento Produtos Recepcionados");
  B_Novo->SetVisible(false);
  B_Grava->SetVisible(false);
  Novo1->SetVisible(false);
  Grava1->SetVisible(false);
  // NVL(:TIPO_RECEPCAO, 'C') hands the bound parameter back as a column, so FormShow can read the
  // reception type from the same row as the settings; a null parameter reads as 'C'.
  Q_Parametros = Consulta(
      this, "Q_Parametros",
      {"SELECT SOLICITA_PLACA_RECEPCAO, PALLETIZA_AUTOMATICO_RECEPCAO, ID_PALLET_RECEPCAO_PRODUTO,",
       "       ID_LAYOUT_TESTEIRA_RECEPCAO, ID_LAYOUT_TENDAL_RECEPCAO, UTILIZA_DATA_ABATE_RECEPCAO,",
       "       UTILIZA_DATA_VALIDADE_RECEPCAO, UTILIZA_NUMERO_LOTE_RECEPCAO, OBRIGA_DATA_VALIDADE_RECEPCAO,",
       "       OBRIGA_NUMERO_LOTE_RECEPCAO, OBRIGA_SIF_COMPRA_PRODUTOS, SOLICITA_SIF_COMPRA_PRODUTOS,",
       "       UTILIZA_LEITURA_ETQ_FORNECEDOR, TARA_RECEPCAO, ARREDONDA_PESO_GANCHEIRA,",
       "       CONFIRMAR_PESO_TRANSFERENCIA, OBRIG_INF_TRANSP_RECEPCAO, UTILIZA_ALMOX_PADRAO_RECEPCAO,",
       "       ALMOXARIFADO_PADRAO_RECEPCAO, VALIDA_DOC_REC_TRANSF_PRODUTO, UTILIZA_TRANSF_PROD_RASTREADO,",
       "       NVL(:TIPO_RECEPCAO, 'C') TIPO_RECEPCAO",
       "  FROM ORVAN_VEN.PARAMETROS",
       " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  // The second SELECT of the UNION ALL matches the first by position, with NULL, 0 or 1 as
  // fillers, so a column added to one must be added to the other. Boxes without a destination are
  // listed whichever destination is asked for, and devolution items are not filtered by
  // destination. A row counts its QUANTIDADE as pieces only when APURACAO_QUANTIDADE_EXPEDIDA is
  // 1, otherwise as one piece: boxes of 12 and 8 give 20 or 2. Rows whose pallet has SITUACAO 'I'
  // come first, then higher ids before lower ones.
  Q_Item_Recepcao = Consulta(
      this, "Q_Item_Recepcao",
      {"SELECT Y.*,", kTotais,
       "  FROM (SELECT 1 PARTE, ROW_NUMBER() OVER (ORDER BY I.ID_ITEM_RECEPCAO_PRODUTO) SEQUENCIA,",
       "               I.ID_ITEM_RECEPCAO_PRODUTO ID_ITEM, NVL(I.PESO, 0) PESO,",
       "               DECODE(P.APURACAO_QUANTIDADE_EXPEDIDA, 1, NVL(I.QUANTIDADE, 0), 1) QUANTIDADE_PC,",
       "               1 QUANTIDADE_CAIXA, I.NUMERO_CAIXA, I.CODIGO_ALMOXARIFADO, I.DATA_PRODUCAO,",
       "               I.DATA_VALIDADE, I.NUMERO_LOTE, D.CODIGO_DESTINO, D.DESCRICAO DESCRICAO_DESTINO,",
       "               I.GANCHEIRA, TO_CHAR(I.SIF) SIF, I.ETIQUETA_FORNECEDOR, I.ID_PALLET,",
       "               DECODE(PL.SITUACAO, 'I', 0, 1) ORDEM_PALLET",
       "          FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I",
       "          JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
       "          LEFT JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO D",
       "                 ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO",
       "          LEFT JOIN ORVAN_PCP.PALLET PL ON PL.ID_PALLET = I.ID_PALLET",
       "         WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
       "           AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
       "           AND (I.ID_DESTINO_RECEPCAO_PRODUTO IS NULL",
       "                OR I.ID_DESTINO_RECEPCAO_PRODUTO = :ID_DESTINO_RECEPCAO_PRODUTO)",
       "        UNION ALL",
       "        SELECT 2, ROW_NUMBER() OVER (ORDER BY IL.ID_ITEM_LOTE_DEVOLUCAO),",
       "               IL.ID_ITEM_LOTE_DEVOLUCAO, NVL(IL.PESO, 0),",
       "               DECODE(P.APURACAO_QUANTIDADE_EXPEDIDA, 1, NVL(IL.QUANTIDADE, 0), 1),",
       "               1, IL.NUMERO_CAIXA, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 1",
       "          FROM ORVAN_VEN.ITEM_LOTE_DEVOLUCAO IL",
       "          JOIN ORVAN_VEN.LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = IL.ID_LOTE_DEVOLUCAO",
       "          JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IL.SEQUENCIAL_PRODUTO",
       "         WHERE LD.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
       "           AND IL.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) Y",
       " ORDER BY Y.ORDEM_PALLET, Y.ID_ITEM DESC"});
  Q_Item_Recepcao->AfterOpen = [this](TDataSet* d) { Q_Item_RecepcaoAfterOpen(d); };
  DS_Item_Recepcao = new TDataSource(this);
  DS_Item_Recepcao->SetName("DS_Item_Recepcao");
  DS_Item_Recepcao->SetDataSet(Q_Item_Recepcao);

  // Panel of totals.
  struct Total {
    const char* nome;
    const char* titulo;
    const char* campo;
  };
  // A null campo makes a caption with no value beside it. The other texts show the current row's
  // fields, and the totals are computed per PARTE, so moving from a received box to a devolution
  // item switches them to the other part's figures. Two boxes weighing 10 and 20 with 4 and 6
  // pieces show 30 / 10 = 3 per piece and 30 / 2 = 15 per box.
  for (const Total& t : {Total{"lblProduto", "Produto :", nullptr},
                         Total{"lblQuantidadeVolume", "Quantidade Volume Total :", "QUANTIDADE_PC_TOTAL"},
                         Total{"lblPesoTotal", "Peso Total :", "PESO_TOTAL"},
                         Total{"lblPesoMedioVolume", "Peso Médio Volume :", "PESO_MEDIO_PECA"},
                         Total{"lblQuantidadeCaixa", "Quantidade Caixa Total :", "QUANTIDADE_CAIXA_TOTAL"},
                         Total{"lblPesoMedioCaixa", "Peso Médio Caixa :", "PESO_MEDIO_CAIXA"}}) {
    NewControl<TLabel>(this, t.nome, this)->SetCaption(t.titulo);
    if (!t.campo) continue;
    auto* v = NewControl<TDBText>(this, std::string("DBText_") + t.campo, this);
    v->SetDataSource(DS_Item_Recepcao);
    v->SetDataField(t.campo);
  }

  Grid_Itens = NewControl<TcxGrid>(this, "Grid_Itens", this);
  View_Itens = new TcxGridDBTableView(this);
  View_Itens->SetName("View_Itens");
  View_Itens->DataController().SetDataSource(DS_Item_Recepcao);
  View_Itens->OptionsData.Editing = false;
  Grid_Itens->SetView(View_Itens);
  struct Coluna {
    const char* nome;
    const char* campo;
    const char* titulo;
  };
  // Each campo must match a column alias of Q_Item_Recepcao; FormShow finds the optional columns
  // by that name, not by nome.
  for (const Coluna& c : {Coluna{"ColSequencia", "SEQUENCIA", "Seq."},
                          Coluna{"ColNumeroCaixa", "NUMERO_CAIXA", "Número Caixa"},
                          Coluna{"ColPeso", "PESO", "Peso"},
                          Coluna{"ColQtdCaixa", "QUANTIDADE_CAIXA", "Qtd Cx"},
                          Coluna{"ColVolumes", "QUANTIDADE_PC", "Volumes"},
                          Coluna{"ColAlmoxarifado", "CODIGO_ALMOXARIFADO", "Almoxarifado"},
                          Coluna{"ColDataProducao", "DATA_PRODUCAO", "Data Produção"},
                          Coluna{"ColDataValidade", "DATA_VALIDADE", "Data Validade"},
                          Coluna{"ColNumeroLote", "NUMERO_LOTE", "Número Lote"},
                          Coluna{"ColDestino", "DESCRICAO_DESTINO", "Destino"},
                          Coluna{"ColSIF", "SIF", "S.I.F"},
                          Coluna{"ColEtiquetaFornecedor", "ETIQUETA_FORNECEDOR", "Etiqueta Fornecedor"},
                          Coluna{"ColPallet", "ID_PALLET", "Pallet"}}) {
    TcxGridColumn* col = View_Itens->CreateColumn(c.nome);
    col->Caption = c.titulo;
    col->DataBinding.FieldName = c.campo;
    col->Options.Editing = false;
  }
  // QUANTIDADE_CAIXA is the constant 1 in both halves of the query, so the column would tell
  // nothing per row.
  View_Itens->GetColumnByFieldName("QUANTIDADE_CAIXA")->Visible = false;
  OnShow = [this](TComponent* s) { FormShow(s); };
}

void TF_OrdemRecebimentoDetalheFechamentoItem::FormShow(TComponent* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // Answers false when the settings query is closed or has no row, so an optional column stays
  // hidden unless its setting is exactly 1.
  auto parametro = [this](const char* c) {
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty() && Q_Parametros->FieldByName(c)->AsInteger() == 1;
  };
  const std::string tipo =
      Q_Parametros->Active() && !Q_Parametros->IsEmpty() ? Q_Parametros->FieldByName("TIPO_RECEPCAO")->AsString() : "C";
  View_Itens->GetColumnByFieldName("DATA_VALIDADE")->Visible = parametro("UTILIZA_DATA_VALIDADE_RECEPCAO");
  View_Itens->GetColumnByFieldName("NUMERO_LOTE")->Visible = parametro("UTILIZA_NUMERO_LOTE_RECEPCAO");
  // SIF needs both the setting and reception type 'C'; with the setting at 1 and type 'D' the
  // column is hidden.
  View_Itens->GetColumnByFieldName("SIF")->Visible = parametro("SOLICITA_SIF_COMPRA_PRODUTOS") && tipo == "C";
  View_Itens->GetColumnByFieldName("ETIQUETA_FORNECEDOR")->Visible = parametro("UTILIZA_LEITURA_ETQ_FORNECEDOR");
}

// Runs after each opening, when the fields exist to be formatted. Weights keep three decimals, so
// 0 shows as 0.000, while counts show none.
void TF_OrdemRecebimentoDetalheFechamentoItem::Q_Item_RecepcaoAfterOpen(TDataSet*) {
  for (const char* c : {"PESO_MEDIO_PECA", "PESO_MEDIO_CAIXA", "PESO", "PESO_TOTAL"})
    Q_Item_Recepcao->FieldByName(c)->SetDisplayFormat("###,###,##0.000");
  for (const char* c : {"QUANTIDADE_PC", "QUANTIDADE_CAIXA", "QUANTIDADE_PC_TOTAL", "QUANTIDADE_CAIXA_TOTAL"})
    Q_Item_Recepcao->FieldByName(c)->SetDisplayFormat("###,###,##0");
}
