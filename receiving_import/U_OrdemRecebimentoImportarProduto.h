// TF_OrdemRecebimentoImportarProduto: the product imports of a company (ORVAN_VEN.IMPORTACAO_PRODUTO)
// and the records through which a receiving order hands an import over.
//
// The receiving-order detail form drives this list without showing it: it fills DadosImportacao,
// calls B_LocalizaClick and then the base's New or Change, which open the import detail form
// (F_Detalhe, created with the list and freed with it) modally on the list's current row.
// Statuses: "P" pending, "D" divergent, "I" imported, "C" cancelled.
#pragma once
#include <functional>
#include <string>

#include "framework/entry_grid5.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"

// Both records hold plain values; numbers are doubles, as the receiving form keeps them.
struct TDadosImportacao {
  double empresa = 0;
  double fornecedor = 0;
  double id_layout_arquivo_exp_rec = 0;
  double id_importacao_produto = 0;
  double documento = 0;
  double serie = 0;
  std::string origem;
  double id_entidade = 0;
};

struct TDadosArquivoHeader {
  double empresa = 0;
  double fornecedor = 0;
  double id_layout_arquivo_exp_rec = 0;
  double id_importacao_produto = 0;
  double documento = 0;
  double serie = 0;
};

class TF_OrdemRecebimentoImportarProdutoDetalhe;

class TF_OrdemRecebimentoImportarProduto : public TF_EntryGrid5 {
 public:
  explicit TF_OrdemRecebimentoImportarProduto(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_OrdemRecebimentoImportarProduto)

  // Filter panel: filled when the form is shown; the list itself is decided by
  // B_LocalizaClick alone (the receiving-order form drives this list unseen).
  TPanel* Panel_Filtro;
  TDBLookupComboBox* cbEmpresas;
  TQuery* Q_Empresas;
  TDataSource* DS_Empresas;
  TCheckBox* cbPendentes;
  TCheckBox* cbImportado;
  TCheckBox* cbDivergente;
  TCheckBox* cbCancelados;
  TComboBox* cbCampo;
  TComboBox* cbOperador;
  TEdit* edtConteudo;
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TF_OrdemRecebimentoImportarProdutoDetalhe* F_Detalhe = nullptr;
  TDadosImportacao DadosImportacao;

  void FormCreate(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void FormDestroy(TComponent* Sender);
  void B_LocalizaClick(TComponent* Sender);
  void B_NovoClick(TComponent* Sender);
  void B_AlteraClick(TComponent* Sender);
  void B_ExcluiClick(TComponent* Sender);
  void B_FiltroClick(TComponent* Sender);
  void MainTableAfterInsert(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
  void MainTableBeforeDelete(TDataSet* DataSet);
  void cxGrid1DBTableView1CustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas& Canvas,
                                         const TcxCellDrawInfo& ViewInfo, bool& Done);

 private:
  // Set while the cancel posts its row: the cancel writes its status and manifest only.
  bool cancelando_ = false;
};

// The list query's text (host dialect), for tests.
extern const char* const kSqlImportacaoProduto;


// Set by the receiving-order detail form: reopens its reading-consistency dataset after an
// import was processed or undone (this folder cannot reach that form directly).
extern std::function<void()> AtualizaConsistenciaRecepcao;
