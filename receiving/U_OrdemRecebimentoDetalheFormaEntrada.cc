/*
 * Edits one row of the detail form's non-programmed entries through a TPainelItemRecepcao bound to
 * that form's data source and main table. The constructor builds the panel and wires the events;
 * FormShow then either sets the fields up for editing or locks them, depending on the state the
 * row is in when the window appears. While the row is being edited, changing the entry form
 * reconfigures the panel and stores the text of the choice in the row.
 */
#include "receiving/U_OrdemRecebimentoDetalheFormaEntrada.h"

#include "framework/sql_routines_db.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"

TF_OrdemRecebimentoDetalheFormaEntrada* F_OrdemRecebimentoDetalheFormaEntrada = nullptr;

TF_OrdemRecebimentoDetalheFormaEntrada::TF_OrdemRecebimentoDetalheFormaEntrada(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoDetalheFormaEntrada");
  SetCaption("Detalhe Ordem de Recebimento Itens não programados");
  auto* det = dynamic_cast<TF_OrdemRecebimentoDetalhe*>(owner);
  // This check is what makes the unchecked cast in Detalhe() valid; the default null owner ends
  // here too.
  if (!det) throw Exception("A janela de itens não programados pertence ao detalhe da ordem de recebimento.");
  TQuery* e = F_OrdemRecebimento ? F_OrdemRecebimento->Q_Empresa : nullptr;
  const double empresa =
      e && e->Active() && !e->IsEmpty() ? e->FieldByName("CODIGO_EMPRESA")->AsFloat() : EmpresaAtual();
  Painel = std::make_unique<TPainelItemRecepcao>(this, TJanelaItem::NaoProgramado, det->DS_RecepcaoFormaEntrada,
                                                 det->MainTable, empresa);
  Painel->rgFormaEntrada->OnClick = [this](TComponent* s) { rgFormaEntradaClick(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  F_OrdemRecebimentoDetalheFormaEntrada = this;
}

TF_OrdemRecebimentoDetalheFormaEntrada::~TF_OrdemRecebimentoDetalheFormaEntrada() {
  // Another window may have taken over the global pointer since, so only its current holder clears
  // it.
  if (F_OrdemRecebimentoDetalheFormaEntrada == this) F_OrdemRecebimentoDetalheFormaEntrada = nullptr;
}

TF_OrdemRecebimentoDetalhe* TF_OrdemRecebimentoDetalheFormaEntrada::Detalhe() const {
  return static_cast<TF_OrdemRecebimentoDetalhe*>(Owner());
}

void TF_OrdemRecebimentoDetalheFormaEntrada::FormShow(TComponent* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  TPainelItemRecepcao& p = *Painel;
  TQuery* par = F_OrdemRecebimento ? F_OrdemRecebimento->Q_Parametros : nullptr;
  const bool padrao = par && par->Active() && !par->IsEmpty() &&
                      par->FieldByName("UTILIZA_ALMOX_PADRAO_RECEPCAO")->AsInteger() == 1;
  p.DBEdt_Almoxarifado->SetEnabled(!padrao);
  p.Btn_Almoxarifado->SetEnabled(!padrao);
  p.DBEdt_Almoxarifado->SetColor(padrao ? clBtnFace : clWindow);
  TDataSet* l = p.Linha();
  // Outside browse the row is being added or changed, so the panel follows its stock type and
  // entry form and the method ends. In browse the loop below greys out the listed controls.
  if (l->State() != dsBrowse) {
    p.HabilitaOrdemProducao(l->FieldByName("TIPO_ESTOQUE")->AsString() == "P");
    p.ConfiguraFormaEntrada(l->FieldByName("FORMA_ENTRADA")->AsString());
    return;
  }
  for (TControl* c : std::initializer_list<TControl*>{
           p.rgFormaEntrada, p.DBEdt_Almoxarifado, p.Btn_Almoxarifado, p.DBEdt_Destino, p.Btn_Destino,
           p.DBEdt_CategoriaPesagem, p.Btn_CategoriaPesagem, p.DBEdt_OrdemProducao, p.Btn_OrdemProducao,
           p.DBCkBQuantidadeProgramada, p.DBEdt_QuantidadeProgramada, p.DBCkBPaletizar, p.DBCkBImprimeEtiqueta,
           p.DBCkBGancheira, p.DBEdt_QuantidadeGancheira}) {
    c->SetEnabled(false);
    c->SetColor(clBtnFace);
  }
}

void TF_OrdemRecebimentoDetalheFormaEntrada::rgFormaEntradaClick(TComponent*) {
  TDBRadioGroup* rg = Painel->rgFormaEntrada;
  Painel->ConfiguraFormaEntrada(rg->Value());
  TDataSet* l = Painel->Linha();
  const int i = rg->ItemIndex();
  // ItemIndex is -1 when no choice is made, and a dataset in browse refuses field writes, so both
  // are ruled out before the text is stored.
  if (i >= 0 && (l->State() == dsEdit || l->State() == dsInsert))
    l->FieldByName("DESCRICAO_FORMA_ENTRADA")->SetAsString(rg->Items()[i]);
}
