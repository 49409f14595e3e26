// TF_OrdemRecebimentoDetalheItemProgramado: record window of one programmed item.
//
// Edits the current row of the detail form's Q_RecepcaoItemProgramado (the window's owner is
// the detail form, whose MainTable is the order). The item panel holds the warehouse,
// destination, category, production order, quantity and hook controls; this window adds the
// product with its receiving-form rules, the reception date, the label box and "ignore
// standard weight". The rules every saved item meets live in the dataset (detail form).
#pragma once
#include <memory>
#include <string>

#include "framework/detail_grid5.h"
#include "platform/vcl/dbctrls.h"
#include "receiving/U_PainelItemRecepcao.h"

class TF_OrdemRecebimentoDetalhe;

class TF_OrdemRecebimentoDetalheItemProgramado : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoDetalheItemProgramado(TComponent* owner = nullptr);
  ~TF_OrdemRecebimentoDetalheItemProgramado() override;
  VCL_CLASS_NAME(TF_OrdemRecebimentoDetalheItemProgramado)

  std::unique_ptr<TPainelItemRecepcao> Painel;
  TDBRadioGroup* rgFormaEntrada;  // the panel's
  TDBEdit* DBEdt_DataRecepcao;
  TDBEdit* DBEdt_CodigoProduto;
  TSpeedButton* Btn_Produto;
  TDBEdit* DBEdt_DescricaoProduto;
  TDBCheckBox* DBCkBImprimeEtiqueta;  // the panel's
  TDBCheckBox* chkIgnorarPesoPadrao;
  std::string vCodigoProdutoOLD;

  void FormShow(TComponent* Sender);
  void FormActivate(TComponent* Sender);
  void rgFormaEntradaClick(TComponent* Sender);
  void Btn_ProdutoClick(TComponent* Sender);
  void DBEdt_CodigoProdutoExit(TComponent* Sender);
  void DBEdt_CodigoProdutoKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void DBCkBImprimeEtiquetaClick(TComponent* Sender);

 private:
  void CriaPesquisas();
  void ValidaFormaRecebimentoProduto(const std::string& codigo);
  void ReiniciaProduto();
  void EscolheFormaEntrada(int item);
  TF_OrdemRecebimentoDetalhe* Detalhe() const;
  TDataSet* Ordem() const;
  TDataSet* Linha() const;
  TPesquisasCampo pesquisas_;
};

extern TF_OrdemRecebimentoDetalheItemProgramado* F_OrdemRecebimentoDetalheItemProgramado;
