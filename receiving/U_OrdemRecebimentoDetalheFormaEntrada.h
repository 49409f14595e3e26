// TF_OrdemRecebimentoDetalheFormaEntrada: record window of one non-programmed entry row.
//
// Edits the current row of the detail form's Q_RecepcaoFormaEntrada through the item panel
// (owner: the detail form). Destinations come from the table for every order type; the hook
// box is never available here.
#pragma once
#include <memory>

#include "framework/detail_grid5.h"
#include "receiving/U_PainelItemRecepcao.h"

class TF_OrdemRecebimentoDetalhe;

class TF_OrdemRecebimentoDetalheFormaEntrada : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoDetalheFormaEntrada(TComponent* owner = nullptr);
  ~TF_OrdemRecebimentoDetalheFormaEntrada() override;
  VCL_CLASS_NAME(TF_OrdemRecebimentoDetalheFormaEntrada)

  std::unique_ptr<TPainelItemRecepcao> Painel;

  void FormShow(TComponent* Sender);
  void rgFormaEntradaClick(TComponent* Sender);

 private:
  TF_OrdemRecebimentoDetalhe* Detalhe() const;
};

extern TF_OrdemRecebimentoDetalheFormaEntrada* F_OrdemRecebimentoDetalheFormaEntrada;
