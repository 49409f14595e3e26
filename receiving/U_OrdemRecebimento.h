// TF_OrdemRecebimento: the receiving-order list. It owns the header dataset of every receiving
// order (MainTable over ORVAN_VEN.RECEPCAO_PRODUTO, situation computed in SQL) and the company's
// reception parameters that every receiving screen reads through F_OrdemRecebimento.
//
// Filters: company (cbEmpresas), period (EdtDataInicio .. EdtDataFinal, texts dd/mm/yyyy) and
// the four situations. Closing the combo, ticking a box or Localiza reopen the list.
#pragma once
#include <string>

#include "framework/entry_grid5.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"

class TF_OrdemRecebimento : public TF_EntryGrid5 {
 public:
  explicit TF_OrdemRecebimento(TComponent* owner = nullptr);
  ~TF_OrdemRecebimento() override;
  VCL_CLASS_NAME(TF_OrdemRecebimento)

  // Filter panel.
  TPanel* Panel_Filtro;
  TLabel* lbEmpresa;
  TDBLookupComboBox* cbEmpresas;
  TLabel* lbPeriodo;
  TMaskEdit* EdtDataInicio;
  TLabel* lbA;
  TMaskEdit* EdtDataFinal;
  TGroupBox* gbSituacao;
  TCheckBox* cbAbertos;
  TCheckBox* cbLiberadas;
  TCheckBox* cbEncerradas;
  TCheckBox* cbFinalizadas;
  // The list.
  TcxGrid* Grid_OrdemRecebimento;
  TcxGridDBBandedTableView* View_OrdemRecebimento;
  // Parameter datasets.
  TQuery* Q_Empresa;
  TDataSource* DS_Empresa;
  TQuery* Q_Parametros;
  TQuery* Q_NotaEntradaParametro;
  TQuery* Q_ParametroMateriais;
  // Devolution lot of an order of type D.
  TQuery* Q_DevolucaoFisica;
  TDataSource* DS_DevolucaoFisica;
  TUpdateSQL* UPD_DevolucaoFisica;

  Variant codigoPaisEmpresa;
  TDataSetState StatusQuery = dsInactive;

  void FormShow(TComponent* Sender);
  void B_NovoClick(TComponent* Sender);
  void B_AlteraClick(TComponent* Sender);
  void B_ExcluiClick(TComponent* Sender);
  void B_LocalizaClick(TComponent* Sender);
  void cbEmpresasCloseUp(TComponent* Sender);
  void AtualizaSituacao(TComponent* Sender);
  void MainTableBeforeOpen(TDataSet* DataSet);
  void MainTableAfterOpen(TDataSet* DataSet);
  void MainTableBeforeClose(TDataSet* DataSet);
  void MainTableAfterInsert(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
  void MainTableAfterPost(TDataSet* DataSet);
  void MainTableBeforeDelete(TDataSet* DataSet);
  void Q_ParametrosBeforeOpen(TDataSet* DataSet);
  void Q_NotaEntradaParametroBeforeOpen(TDataSet* DataSet);
  void Q_DevolucaoFisicaAfterOpen(TDataSet* DataSet);
  void Q_DevolucaoFisicaAfterInsert(TDataSet* DataSet);
  void Q_DevolucaoFisicaAfterPost(TDataSet* DataSet);
  void Q_DevolucaoFisicaBeforeDelete(TDataSet* DataSet);
  void Q_DevolucaoFisicaAfterDelete(TDataSet* DataSet);

  // Header validation (run before every post of MainTable); each aborts on failure.
  void ValidarNotaEntrada();
  void ValidarOrdemProducao();
  void ValidarConsistenciaEntrada();
  void ValidaChaveAcessoNFe(const std::string& ChaveAcesso);

  // The current order's header row as the database holds it, locked for the open transaction
  // (the write lock on the embedded engine) until it ends: what moves an order is decided on it,
  // not on what the screens read when they were opened. Raises EOrdemAlterada when the order is
  // gone.
  struct EstadoOrdem {
    bool liberada = false, encerrada = false;
    std::string situacao;  // "Aberta", "Liberada", "Encerrada", "Finalizada"
    std::string tipo;
    Variant importacao;
  };
  EstadoOrdem TravaOrdem();
  // Whether the current row still is the stored one in what moves the order and what saving
  // writes back over another workstation's work: type, release, close, the import linked.
  bool TelaAtual(const EstadoOrdem& e) const;
  static std::string MensagemOrdemAlterada(const Variant& id, const std::string& situacao);

 private:
  void ReabreLista();
  void AbreDevolucao();
};

extern TF_OrdemRecebimento* F_OrdemRecebimento;

// Another workstation moved the order since a screen read it: nothing was written.
class EOrdemAlterada : public Exception {
 public:
  using Exception::Exception;
};

// The list query's text (host dialect), for tests.
extern const char* const kSqlOrdemRecebimento;
