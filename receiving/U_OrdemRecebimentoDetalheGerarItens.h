// TF_OrdemRecebimentoDetalheGerarItens: turns every product line of the order's NF-e (or, for a
// devolution, of its occurrence bulletin) into a programmed item with the values of a template
// row, all in one transaction.
//
// Owned by the receiving-order detail form; the lines are the detail form's Q_BuscaItens, the
// template is a new row of its Q_RecepcaoItemProgramado edited through the item panel. Any
// failure shows "Erro: " with its message, rolls every item of the run back and closes.
#pragma once
#include <memory>

#include "framework/single_form5.h"
#include "platform/db/query.h"
#include "receiving/U_PainelItemRecepcao.h"

class TF_OrdemRecebimentoDetalhe;

class TF_OrdemRecebimentoDetalheGerarItens : public TF_Single_Form5 {
 public:
  explicit TF_OrdemRecebimentoDetalheGerarItens(TComponent* owner = nullptr);
  ~TF_OrdemRecebimentoDetalheGerarItens() override;
  VCL_CLASS_NAME(TF_OrdemRecebimentoDetalheGerarItens)

  TSpeedButton* btnGerar;
  TQuery* Q_Transacao;
  std::unique_ptr<TPainelItemRecepcao> Painel;

  void FormCreate(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void btnGerarClick(TComponent* Sender);
  void rgFormaEntradaClick(TComponent* Sender);

 private:
  TF_OrdemRecebimentoDetalhe* Detalhe() const;
};

extern TF_OrdemRecebimentoDetalheGerarItens* F_OrdemRecebimentoDetalheGerarItens;
