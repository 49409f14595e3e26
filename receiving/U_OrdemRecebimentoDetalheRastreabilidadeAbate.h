// TF_OrdemRecebimentoDetalheRastreabilidadeAbate: record window of one traceability row.
//
// Edits the current row of the detail form's Q_RastreabilidadeAbate (the window's owner is the
// detail form; the order is the detail form's MainTable). The row's defaults and the rules of
// its post belong to the dataset (detail form). After a save it can insert copies of the saved
// slaughter row with the following sequence numbers.
#pragma once
#include <string>

#include "framework/detail_grid5.h"
#include "framework/num_edit.h"
#include "framework/pesquisa_campo.h"
#include "platform/vcl/dbctrls.h"

class TF_OrdemRecebimentoDetalhe;

class TF_OrdemRecebimentoDetalheRastreabilidadeAbate : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoDetalheRastreabilidadeAbate(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_OrdemRecebimentoDetalheRastreabilidadeAbate)

  TPanel* pnlTop;
  TDBEdit* DBEdt_Sequencia;
  TDBEdit* DBEdt_Banda;
  TDBEdit* DBEdt_CodigoProduto;
  TSpeedButton* Btn_Produto;
  TDBEdit* DBEdt_DescricaoProduto;
  TDBEdit* DBEdt_OrgaoSanitario;
  TDBEdit* DBEdt_SIF;
  TPanel* pnlRastreabAbate;
  TDBEdit* DBEdt_DataAbate;
  TDBEdit* DBEdt_Especie;
  TSpeedButton* Btn_Especie;
  TDBEdit* DBEdt_DescricaoEspecie;
  TDBEdit* DBEdt_Sexo;
  TDBEdit* DBEdt_Idade;
  TSpeedButton* Btn_Idade;
  TDBEdit* DBEdt_DescricaoIdade;
  TDBEdit* DBEdt_Raca;
  TSpeedButton* Btn_Raca;
  TDBEdit* DBEdt_DescricaoRaca;
  TDBEdit* DBEdt_Dia;
  TDBEdit* DBEdt_PH;
  TDBEdit* DBEdt_Maturacao;
  TPanel* pnlRastreabProduto;
  TDBComboBox* DBCmb_Tipo;
  TDBEdit* DBEdt_Documento;
  TDBEdit* DBEdt_SIFProduto;
  TDBEdit* DBEdt_DataProducao;
  TDBEdit* DBEdt_DataValidade;
  TDBEdit* DBEdt_Lote;
  TDBEdit* DBEdt_Volumes;
  TDBEdit* DBEdt_Quantidade;
  TDBEdit* DBEdt_Unidade;
  TPanel* Pnl_GeraCopias;
  TNumEdit* DBEdt_GerarCopia;

  void FormShow(TComponent* Sender);
  void B_GravaClick(TComponent* Sender);
  void Btn_ProdutoClick(TComponent* Sender);
  void Btn_EspecieClick(TComponent* Sender);
  void Btn_IdadeClick(TComponent* Sender);
  void Btn_RacaClick(TComponent* Sender);
  void DBEdt_CodigoProdutoExit(TComponent* Sender);
  void DBEdt_EspecieExit(TComponent* Sender);
  void DBEdt_IdadeExit(TComponent* Sender);
  void DBEdt_RacaExit(TComponent* Sender);
  void DBEdt_CodigoProdutoKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void DBEdt_EspecieKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void DBEdt_IdadeKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void DBEdt_RacaKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);

  // The copies asked for (0 when the field is empty).
  int Copias() const;

 private:
  void CriaPesquisas();
  void GeraCopiasRastreabilidade(int Copias, TDataSet* DataSet);
  TF_OrdemRecebimentoDetalhe* Detalhe() const;
  TDataSet* Ordem() const;
  TDataSet* Linha() const;
  std::string Tipo() const;
  TPesquisasCampo pesquisas_;
};

// The look-up statements of the window, shared with the slaughter grid's cell buttons.
std::string SqlPesquisaProdutoRastreado(bool somenteCco);
extern const char* const kSqlPesquisaEspecie;
extern const char* const kSqlPesquisaIdade;
extern const char* const kSqlPesquisaRaca;

extern TF_OrdemRecebimentoDetalheRastreabilidadeAbate* F_OrdemRecebimentoDetalheRastreabilidadeAbate;
