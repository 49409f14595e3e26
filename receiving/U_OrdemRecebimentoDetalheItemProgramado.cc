/*
 * Edits one programmed item of a receiving order, in a window owned by the order's detail form and
 * working directly on that form's datasets. Showing the window decides which controls are usable
 * from the order type, the parameters and the dataset state. Leaving the product code, by typing
 * or after a search, first applies the product's receiving rules and then looks the product up in
 * a way that depends on the order type. The remembered code keeps an unchanged product from being
 * looked up again, so paths that reject a product must reset it.
 */
#include "receiving/U_OrdemRecebimentoDetalheItemProgramado.h"

#include "framework/sql_routines_db.h"
#include "platform/core/text.h"
#include "platform/vcl/dialogs.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"

// Points to the window created last; the constructor sets it and the destructor clears it.
TF_OrdemRecebimentoDetalheItemProgramado* F_OrdemRecebimentoDetalheItemProgramado = nullptr;

namespace {

// Guards the field writes below: a dataset in browse state raises when a field is assigned.
bool EmEdicao(TDataSet* d) { return d->State() == dsEdit || d->State() == dsInsert; }
void Aviso(const std::string& m) { MessageDlg(m, TMsgDlgType::mtWarning, mbOK); }
void Erro(const std::string& m) { MessageDlg(m, TMsgDlgType::mtError, mbOK); }

// For a product with automatic standard weight entered in a form other than "P" or "M" on an order
// of type "C".
const char* const kMsgPesoAutomatico =
    "Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma forma "
    "diferente de Peso Padrão! Verifique as Informações Complementares do Produto. Por favor, verifique!";
// The opposite case: form "P" chosen for a product that lacks the automatic setting.
const char* const kMsgSemPesoAutomatico =
    "Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações Complementares no Cadastro "
    "do Produto. Por favor, verifique!";

// Prefers the company of the open order window and falls back to EmpresaAtual when that window,
// its query or its row is missing.
double Empresa() {
  TQuery* e = F_OrdemRecebimento ? F_OrdemRecebimento->Q_Empresa : nullptr;
  return e && e->Active() && !e->IsEmpty() ? e->FieldByName("CODIGO_EMPRESA")->AsFloat() : EmpresaAtual();
}

// Answers 0 when the window, the open query, the row or the field is missing, so an absent
// parameter behaves like one that is switched off.
int Parametro(const char* campo) {
  TQuery* p = F_OrdemRecebimento ? F_OrdemRecebimento->Q_Parametros : nullptr;
  if (!p || !p->Active() || p->IsEmpty() || !p->FindField(campo)) return 0;
  return p->FieldByName(campo)->AsInteger();
}

}  // namespace

// The order of the steps matters: owner check, panel, own controls, then handlers and searches,
// which use the pointers set before them.
TF_OrdemRecebimentoDetalheItemProgramado::TF_OrdemRecebimentoDetalheItemProgramado(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoDetalheItemProgramado");
  SetCaption("Detalhe Ordem de Recebimento Itens Programados");
  // Checked once here so that Detalhe can cast the owner without testing it at each call.
  auto* det = dynamic_cast<TF_OrdemRecebimentoDetalhe*>(owner);
  if (!det) throw Exception("A janela de itens programados pertence ao detalhe da ordem de recebimento.");
  TDataSource* ds = det->DS_RecepcaoItemProgramado;
  // The panel receives the item's data source and the order's dataset. The two pointers after it
  // only give short access to controls reached through the panel.
  Painel = std::make_unique<TPainelItemRecepcao>(this, TJanelaItem::Programado, ds, det->MainTable, Empresa());
  rgFormaEntrada = Painel->rgFormaEntrada;
  DBCkBImprimeEtiqueta = Painel->DBCkBImprimeEtiqueta;
  DBEdt_DataRecepcao = NewControl<TDBEdit>(this, "DBEdt_DataRecepcao", this);
  DBEdt_DataRecepcao->SetDataSource(ds);
  DBEdt_DataRecepcao->SetDataField("DATA_RECEPCAO");
  DBEdt_CodigoProduto = NewControl<TDBEdit>(this, "DBEdt_CodigoProduto", this);
  DBEdt_CodigoProduto->SetDataSource(ds);
  DBEdt_CodigoProduto->SetDataField("CODIGO_PRODUTO");
  Btn_Produto = NewControl<TSpeedButton>(this, "Btn_Produto", this);
  DBEdt_DescricaoProduto = NewControl<TDBEdit>(this, "DBEdt_DescricaoProduto", this);
  DBEdt_DescricaoProduto->SetDataSource(ds);
  DBEdt_DescricaoProduto->SetDataField("DESCRICAO_PRODUTO");
  // Filled by the product look-up, so it is not typed by hand.
  DBEdt_DescricaoProduto->SetReadOnly(true);
  chkIgnorarPesoPadrao = NewControl<TDBCheckBox>(this, "chkIgnorarPesoPadrao", this);
  chkIgnorarPesoPadrao->SetCaption("Ignorar Peso Padrão do Produto");
  chkIgnorarPesoPadrao->SetDataSource(ds);
  chkIgnorarPesoPadrao->SetDataField("IGNORAR_PESO_PADRAO");
  // The values the box writes to the field; they match the 0 that the product code sets when the
  // option does not apply.
  chkIgnorarPesoPadrao->ValueChecked = "1";
  chkIgnorarPesoPadrao->ValueUnchecked = "0";

  rgFormaEntrada->OnClick = [this](TComponent* s) { rgFormaEntradaClick(s); };
  Btn_Produto->OnClick = [this](TComponent* s) { Btn_ProdutoClick(s); };
  DBEdt_CodigoProduto->OnExit = [this](TComponent* s) { DBEdt_CodigoProdutoExit(s); };
  DBEdt_CodigoProduto->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { DBEdt_CodigoProdutoKeyDown(s, k, sh); };
  DBCkBImprimeEtiqueta->OnClick = [this](TComponent* s) { DBCkBImprimeEtiquetaClick(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnActivate = [this](TComponent* s) { FormActivate(s); };
  // Must follow the creation of the code edit and its button, because the search definition copies
  // both pointers.
  CriaPesquisas();
  F_OrdemRecebimentoDetalheItemProgramado = this;
}

TF_OrdemRecebimentoDetalheItemProgramado::~TF_OrdemRecebimentoDetalheItemProgramado() {
  // The test matters if a second window was created meanwhile: destroying the older one must not
  // clear the pointer to the newer.
  if (F_OrdemRecebimentoDetalheItemProgramado == this) F_OrdemRecebimentoDetalheItemProgramado = nullptr;
}

// The static cast relies on the constructor, which raises for any other kind of owner.
TF_OrdemRecebimentoDetalhe* TF_OrdemRecebimentoDetalheItemProgramado::Detalhe() const {
  return static_cast<TF_OrdemRecebimentoDetalhe*>(Owner());
}
TDataSet* TF_OrdemRecebimentoDetalheItemProgramado::Ordem() const { return Detalhe()->MainTable; }
// The item row being edited; Ordem gives the receiving order it belongs to.
TDataSet* TF_OrdemRecebimentoDetalheItemProgramado::Linha() const { return Detalhe()->Q_RecepcaoItemProgramado; }

// Later blocks override earlier ones here, so their order is part of the behaviour. Field writes
// are made only while the line is being edited or inserted; in browse state only the controls
// change.
void TF_OrdemRecebimentoDetalheItemProgramado::FormShow(TComponent* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  TDataSet* l = Linha();
  TPainelItemRecepcao& p = *Painel;
  // Browse state means the window was opened just to look at the line.
  const bool consulta = l->State() == dsBrowse;
  // Orders of type "I" take form "M" and work without weighing category or hanger, so those
  // controls are greyed and the hanger flag is set to 0.
  if (Ordem()->FieldByName("TIPO_RECEPCAO")->AsString() == "I") {
    if (EmEdicao(l)) l->FieldByName("FORMA_ENTRADA")->SetAsString("M");
    rgFormaEntrada->SetEnabled(false);
    p.DBEdt_CategoriaPesagem->SetEnabled(false);
    p.Btn_CategoriaPesagem->SetEnabled(false);
    p.DBEdt_CategoriaPesagem->SetColor(clBtnFace);
    p.DBCkBGancheira->SetEnabled(false);
    if (EmEdicao(l)) l->FieldByName("GANCHEIRA")->SetAsInteger(0);
    p.DBEdt_QuantidadeGancheira->SetEnabled(false);
    p.DBEdt_QuantidadeGancheira->SetColor(clBtnFace);
  }
  // With the default warehouse parameter on, the warehouse cannot be chosen and its colour shows
  // this.
  const bool almoxPadrao = Parametro("UTILIZA_ALMOX_PADRAO_RECEPCAO") == 1;
  p.DBEdt_Almoxarifado->SetEnabled(!almoxPadrao);
  p.Btn_Almoxarifado->SetEnabled(!almoxPadrao);
  p.DBEdt_Almoxarifado->SetColor(almoxPadrao ? clBtnFace : clWindow);
  // Comes after the warehouse block, which may just have enabled its controls; a line that is only
  // viewed must end with them disabled.
  if (consulta) {
    DBEdt_CodigoProduto->SetEnabled(false);
    DBEdt_CodigoProduto->SetColor(clBtnFace);
    for (TControl* c : std::initializer_list<TControl*>{
             Btn_Produto, DBEdt_DataRecepcao, rgFormaEntrada, p.DBEdt_Almoxarifado, p.Btn_Almoxarifado,
             p.DBEdt_Destino, p.Btn_Destino, p.DBEdt_CategoriaPesagem, p.Btn_CategoriaPesagem, p.DBEdt_OrdemProducao,
             p.Btn_OrdemProducao, p.DBCkBQuantidadeProgramada, p.DBEdt_QuantidadeProgramada, p.DBCkBImprimeEtiqueta,
             p.DBCkBGancheira, p.DBEdt_QuantidadeGancheira, chkIgnorarPesoPadrao})
      c->SetEnabled(false);
  } else {
    // The production order is available only for stock type "P".
    p.HabilitaOrdemProducao(l->FieldByName("TIPO_ESTOQUE")->AsString() == "P");
    p.ConfiguraFormaEntrada(l->FieldByName("FORMA_ENTRADA")->AsString());
  }
  // Starting value for the comparison in DBEdt_CodigoProdutoExit: leaving the field with the code
  // it was opened with triggers no product look-up.
  vCodigoProdutoOLD = l->FieldByName("CODIGO_PRODUTO")->AsString();
  // Reads the enabled state of the code edit, so it has to stay below the block that disables that
  // edit for viewing.
  chkIgnorarPesoPadrao->SetEnabled(l->FieldByName("PERMITE_PESO_PADRAO")->AsInteger() == 1 &&
                                   DBEdt_CodigoProduto->Enabled());
  chkIgnorarPesoPadrao->SetVisible(Parametro("PERMITE_REC_PROD_PESO_PADRAO") == 1);
  // The supplier's rule comes last and replaces an "M" set above with "L".
  if (Detalhe()->VerificaFormaRecepcaoFornecedor()) {
    if (EmEdicao(l)) l->FieldByName("FORMA_ENTRADA")->SetAsString("L");
    rgFormaEntrada->SetEnabled(false);
  } else {
    rgFormaEntrada->SetEnabled(!consulta);
  }
}

// Repeats the product's rules each time the window becomes active. On a line being edited this
// sets the label flag again, and also the entry form when the product prescribes one.
void TF_OrdemRecebimentoDetalheItemProgramado::FormActivate(TComponent* Sender) {
  TF_DetailGrid5::FormActivate(Sender);
  ValidaFormaRecebimentoProduto(Linha()->FieldByName("CODIGO_PRODUTO")->AsString());
}

// Applies the choice to the panel and to the field. A line in browse state is put into edit mode
// first, since the assignment would raise otherwise.
void TF_OrdemRecebimentoDetalheItemProgramado::rgFormaEntradaClick(TComponent*) {
  const std::string v = rgFormaEntrada->Value();
  Painel->ConfiguraFormaEntrada(v);
  if (Linha()->State() == dsBrowse) Linha()->Edit();
  Linha()->FieldByName("FORMA_ENTRADA")->SetAsString(v);
}

// The guard is needed because the click can arrive while the line is only being viewed.
void TF_OrdemRecebimentoDetalheItemProgramado::DBCkBImprimeEtiquetaClick(TComponent*) {
  if (EmEdicao(Linha())) Linha()->FieldByName("IMPRIMIR_ETIQUETA")->SetAsInteger(DBCkBImprimeEtiqueta->Checked() ? 1 : 0);
}

// The keyboard and the button lead to the same search set up by CriaPesquisas.
void TF_OrdemRecebimentoDetalheItemProgramado::DBEdt_CodigoProdutoKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}

void TF_OrdemRecebimentoDetalheItemProgramado::Btn_ProdutoClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }

// The product search by the order's type; the purchase order and the invoice are bound values.
void TF_OrdemRecebimentoDetalheItemProgramado::CriaPesquisas() {
  // Read when a search runs and not when the window is built, so a change of order type takes
  // effect at the next search.
  auto tipo = [this] { return Ordem()->FieldByName("TIPO_RECEPCAO")->AsString(); };
  TPesquisaCampo produto;
  produto.Edit = DBEdt_CodigoProduto;
  produto.Botao = Btn_Produto;
  produto.Sql = [tipo] {
    // Type "I": only products whose material is on the purchase order.
    if (tipo() == "I")
      return std::string(
          "SELECT P.DESCRICAO_FATURAMENTO \"Produto\", P.CODIGO_PRODUTO \"Código\"\n  FROM ORVAN_VEN.PRODUTO P\n"
          " WHERE P.MOVIMENTACAO_PRODUCAO = 'A'\n   AND P.CODIGO_MATERIAL IN (SELECT I.CODIGO_MATERIAL\n"
          "                               FROM ORVAN_MAT.ITEM_COMPRA I\n"
          "                              WHERE I.ANO_ORDEM_COMPRA = :ANO\n"
          "                                AND I.NUMERO_ORDEM_COMPRA = :NUMERO)");
    // Type "N": only products of the outgoing invoice's sales order. The join with the lots
    // repeats a product once per lot, which DISTINCT removes.
    if (tipo() == "N")
      return std::string(
          "SELECT DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Produto\"\n"
          "  FROM ORVAN_MAT.NOTA_SAIDA NS, ORVAN_VEN.PEDIDO PE, ORVAN_VEN.ITEM_PEDIDO IP,\n"
          "       ORVAN_VEN.ITEM_PEDIDO_LOTE L, ORVAN_VEN.PRODUTO P\n"
          " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :NOTA\n   AND PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
          "   AND IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n   AND L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
          "   AND P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n   AND P.MOVIMENTACAO_PRODUCAO = 'A'");
    return std::string(
        "SELECT P.DESCRICAO_FATURAMENTO \"Produto\", P.CODIGO_PRODUTO \"Código\"\n  FROM ORVAN_VEN.PRODUTO P\n"
        " WHERE P.MOVIMENTACAO_PRODUCAO = 'A'");
  };
  // Must follow the same type cases as the SQL above, because each name has to match a parameter
  // of the statement chosen there.
  produto.Valores = [this, tipo] {
    if (tipo() == "I")
      return TValoresPesquisa{{"ANO", Ordem()->FieldByName("ANO_ORDEM_COMPRA")->Value()},
                              {"NUMERO", Ordem()->FieldByName("NUMERO_ORDEM_COMPRA")->Value()}};
    if (tipo() == "N") return TValoresPesquisa{{"NOTA", Ordem()->FieldByName("SEQUENCIAL_NOTA_SAIDA")->Value()}};
    return TValoresPesquisa{};
  };
  produto.Linha = [this] { return Linha(); };
  produto.Campo = "CODIGO_PRODUTO";
  // Lets a code picked in the search pass through the same checks and look-up as a typed one.
  produto.Saida = [this] { DBEdt_CodigoProdutoExit(DBEdt_CodigoProduto); };
  produto.FocoSeDisponivel = false;
  pesquisas_ = TPesquisasCampo({produto});
}

// Drops everything derived from the product but leaves the typed code in place. Emptying the
// remembered code makes the next exit look the product up again even if the code is unchanged. The
// line must be in edit or insert state.
void TF_OrdemRecebimentoDetalheItemProgramado::ReiniciaProduto() {
  vCodigoProdutoOLD.clear();
  TDataSet* l = Linha();
  for (const char* f : {"SEQUENCIAL_PRODUTO", "DESCRICAO_PRODUTO", "PERMITE_PESO_PADRAO", "MOVIMENTACAO_PRODUCAO",
                        "FORMA_MOVIMENTACAO", "FORMA_RECEBIMENTO"})
    l->FieldByName(f)->Clear();
  l->FieldByName("IGNORAR_PESO_PADRAO")->SetAsInteger(0);
}

void TF_OrdemRecebimentoDetalheItemProgramado::DBEdt_CodigoProdutoExit(TComponent*) {
  TDataSet* l = Linha();
  // A line in browse state must not be changed by merely passing through the field.
  if (!EmEdicao(l)) return;
  // An emptied code takes the product's derived values with it, so the line cannot keep the
  // description of a product it no longer names.
  if (Trim(DBEdt_CodigoProduto->Text()).empty()) {
    for (const char* f : {"CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "DESCRICAO_PRODUTO", "PERMITE_PESO_PADRAO",
                          "MOVIMENTACAO_PRODUCAO", "FORMA_MOVIMENTACAO", "FORMA_RECEBIMENTO"})
      l->FieldByName(f)->Clear();
    l->FieldByName("IGNORAR_PESO_PADRAO")->SetAsInteger(0);
  }
  // Runs before the comparison with the old code, so the product's rules apply even when the code
  // did not change. It may leave by Abort, and then nothing below runs.
  ValidaFormaRecebimentoProduto(l->FieldByName("CODIGO_PRODUTO")->AsString());
  const std::string codigo = l->FieldByName("CODIGO_PRODUTO")->AsString();
  // From 100 to 100 stops here; from 100 to 200 goes on to the look-up.
  if (codigo == vCodigoProdutoOLD) return;
  // Stored before the checks; each rejection below empties it again so that the same code can be
  // retried.
  vCodigoProdutoOLD = codigo;
  // Stays off until copia has read whether the product permits standard weight.
  chkIgnorarPesoPadrao->SetEnabled(false);
  if (l->FieldByName("CODIGO_PRODUTO")->IsNull()) return;
  const std::string forma = l->FieldByName("FORMA_ENTRADA")->AsString();
  const std::string tipo = Ordem()->FieldByName("TIPO_RECEPCAO")->AsString();
  const Variant cod = l->FieldByName("CODIGO_PRODUTO")->Value();
  // On an order of type "C", an automatic-weight product with form "L" is refused, while "P" and
  // "M" pass.
  if (forma != "P" && forma != "M" && tipo == "C" && Detalhe()->ValidaProdutoPesoPadraoAutomatico(cod)) {
    Aviso(kMsgPesoAutomatico);
    DBEdt_CodigoProduto->SetFocus();
    return ReiniciaProduto();
  }
  // Shared by the look-ups of all order types, which is why each one delivers its result as named
  // parameters. If the product does not permit standard weight, the ignore flag goes back to 0 so
  // that no earlier choice remains.
  auto copia = [&](const TParams& r) {
    l->FieldByName("DESCRICAO_PRODUTO")->SetAsString(r.ParamByName("DESCRICAO").AsString());
    for (const char* f : {"SEQUENCIAL_PRODUTO", "PERMITE_PESO_PADRAO", "MOVIMENTACAO_PRODUCAO", "FORMA_MOVIMENTACAO",
                          "FORMA_RECEBIMENTO"})
      l->FieldByName(f)->SetAsString(r.ParamByName(f).AsString());
    chkIgnorarPesoPadrao->SetEnabled(l->FieldByName("PERMITE_PESO_PADRAO")->AsInteger() == 1 &&
                                     DBEdt_CodigoProduto->Enabled());
    if (!chkIgnorarPesoPadrao->Enabled()) l->FieldByName("IGNORAR_PESO_PADRAO")->SetAsInteger(0);
  };
  if (tipo != "N") {
    // Tested before the look-up so that a product that does not fit form "P" is rejected without
    // filling the line.
    if (forma == "P" && Detalhe()->VerificaFormaEntradaPesoPadrao(cod)) {
      Aviso(kMsgSemPesoAutomatico);
      DBEdt_CodigoProduto->SetFocus();
      return ReiniciaProduto();
    }
    // The purchase order's year and number are bound as the look-up's second value.
    std::unique_ptr<TParams> r;
    // Needs three bound values, the code and the two parts of the purchase order, and also rejects
    // a product whose material is not on that order.
    if (tipo == "I") {
      TQuery q(nullptr);
      q.SetDatabaseName("Data_Base");
      q.SQL().SetText(
          "SELECT DESCRICAO, SEQUENCIAL_PRODUTO, PERMITE_PESO_PADRAO, MOVIMENTACAO_PRODUCAO, FORMA_MOVIMENTACAO,\n"
          "       FORMA_RECEBIMENTO\n  FROM ORVAN_VEN.PRODUTO\n WHERE CODIGO_PRODUTO = :CODIGO\n"
          "   AND MOVIMENTACAO_PRODUCAO = 'A'\n   AND CODIGO_MATERIAL IN (SELECT I.CODIGO_MATERIAL\n"
          "                             FROM ORVAN_MAT.ITEM_COMPRA I\n"
          "                            WHERE I.ANO_ORDEM_COMPRA = :ANO AND I.NUMERO_ORDEM_COMPRA = :NUMERO)");
      q.ParamByName("CODIGO").SetValue(cod);
      q.ParamByName("ANO").SetValue(Ordem()->FieldByName("ANO_ORDEM_COMPRA")->Value());
      q.ParamByName("NUMERO").SetValue(Ordem()->FieldByName("NUMERO_ORDEM_COMPRA")->Value());
      q.Open();
      // Without a row r stays null, the same sign for not found that the other branch uses.
      if (!q.IsEmpty()) {
        r = std::make_unique<TParams>();
        // Copies the row into parameters named after the columns, because the query is gone when
        // the block ends.
        for (int i = 0; i < q.FieldCount(); ++i)
          r->CreateParam(ftString, q.Fields(i)->FieldName()).SetAsString(q.Fields(i)->AsString());
      }
    } else {
      r = BuscaRegistro("ORVAN_VEN.PRODUTO",
                        "DESCRICAO, SEQUENCIAL_PRODUTO, PERMITE_PESO_PADRAO, MOVIMENTACAO_PRODUCAO, "
                        "FORMA_MOVIMENTACAO, FORMA_RECEBIMENTO",
                        "CODIGO_PRODUTO", "MOVIMENTACAO_PRODUCAO = 'A'", cod);
    }
    // Success ends here; everything down to the return handles a product not found, where the code
    // itself is cleared too and must be entered again.
    if (r) return copia(*r);
    Aviso("Produto Não Localizado ou não Cadastrado. Por favor, verifique!");
    vCodigoProdutoOLD.clear();
    for (const char* f : {"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "PERMITE_PESO_PADRAO", "MOVIMENTACAO_PRODUCAO",
                          "FORMA_MOVIMENTACAO", "FORMA_RECEBIMENTO"})
      l->FieldByName(f)->Clear();
    l->FieldByName("IGNORAR_PESO_PADRAO")->SetAsInteger(0);
    DBEdt_CodigoProduto->SetFocus();
    return;
  }
  // Only type "N" gets this far; without a document there is nothing to check the product against.
  const std::string nota = Ordem()->FieldByName("NOTA_SAIDA")->AsString();
  if (nota.empty()) {
    Aviso("ATENÇÃO! É necessário informar o Número do Documento. Por favor, verifique!");
    return ReiniciaProduto();
  }
  // The same joins as the search, narrowed to one code. Several lots give several rows, but they
  // repeat the same product, so reading the first is enough.
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(
      "SELECT P.DESCRICAO, P.SEQUENCIAL_PRODUTO, P.PERMITE_PESO_PADRAO, P.MOVIMENTACAO_PRODUCAO,\n"
      "       P.FORMA_MOVIMENTACAO, P.FORMA_RECEBIMENTO\n"
      "  FROM ORVAN_MAT.NOTA_SAIDA NS, ORVAN_VEN.PEDIDO PE, ORVAN_VEN.ITEM_PEDIDO IP,\n"
      "       ORVAN_VEN.ITEM_PEDIDO_LOTE L, ORVAN_VEN.PRODUTO P\n"
      " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :NOTA\n   AND PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
      "   AND IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n   AND L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
      "   AND P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n   AND P.MOVIMENTACAO_PRODUCAO = 'A'\n"
      "   AND P.CODIGO_PRODUTO = :CODIGO");
  q.ParamByName("NOTA").SetValue(Ordem()->FieldByName("SEQUENCIAL_NOTA_SAIDA")->Value());
  q.ParamByName("CODIGO").SetValue(cod);
  q.Open();
  // The product may exist and still be refused, because it has to be on this document.
  if (q.IsEmpty()) {
    Aviso("O Produto informado não foi expedido no documento " + nota + ". Por favor, verifique!");
    return ReiniciaProduto();
  }
  TParams r;
  for (int i = 0; i < q.FieldCount(); ++i) r.CreateParam(ftString, q.Fields(i)->FieldName()).SetAsString(q.Fields(i)->AsString());
  copia(r);
}

// Sets the entry form on the line, the panel and the order together, so the three agree. item is
// an index into the table below and must be 0 to 2: 1 gives "B". Either dataset is put into edit
// mode when needed.
void TF_OrdemRecebimentoDetalheItemProgramado::EscolheFormaEntrada(int item) {
  static const char* const kValores[] = {"L", "B", "M"};
  TDataSet* l = Linha();
  if (!EmEdicao(l)) l->Edit();
  l->FieldByName("FORMA_ENTRADA")->SetAsString(kValores[item]);
  Painel->ConfiguraFormaEntrada(kValores[item]);
  TDataSet* o = Ordem();
  if (!EmEdicao(o)) o->Edit();
  o->FieldByName("FORMA_ENTRADA")->SetAsString(kValores[item]);
}

// Applies the product's own settings for palletizing, label and entry form. It writes to the order
// as well as to the line, and ends with Abort when a required palletizing is not selected.
void TF_OrdemRecebimentoDetalheItemProgramado::ValidaFormaRecebimentoProduto(const std::string& codigo) {
  if (Trim(codigo).empty()) return;
  auto r = BuscaRegistro("ORVAN_VEN.PRODUTO", "IMPRIMIR_ETIQUETA_PRODUTO, PALETIZACAO_OBRIGATORIA, FORMA_RECEBIMENTO",
                         "CODIGO_PRODUTO", "", Variant(codigo));
  // An unknown code is passed over silently here; the look-up in the exit handler is what reports
  // it.
  if (!r) return;
  TDataSet* l = Linha();
  TDataSet* o = Ordem();
  // Checked before anything is written. The code is cleared while the line is editable, and Abort
  // then stops the caller without a second message.
  if (r->ParamByName("PALETIZACAO_OBRIGATORIA").AsString() == "1" && !Detalhe()->DBChk_Paletizar->Checked()) {
    Erro("Atenção! O produto selecionado está marcado como \"Paletização Obrigatória\" no cadastro. Por Favor "
         "Verifique!");
    if (EmEdicao(l)) l->FieldByName("CODIGO_PRODUTO")->Clear();
    DBEdt_CodigoProduto->SetFocus();
    Abort();
  }
  // Sets the product's default for the label before the entry form is handled, because form "SE"
  // below overrides it.
  if (EmEdicao(l)) {
    const bool imprime = r->ParamByName("IMPRIMIR_ETIQUETA_PRODUTO").AsString() == "1";
    DBCkBImprimeEtiqueta->SetEnabled(true);
    l->FieldByName("IMPRIMIR_ETIQUETA")->SetAsInteger(imprime ? 1 : 0);
  }
  const std::string forma = r->ParamByName("FORMA_RECEBIMENTO").AsString();
  if (!EmEdicao(l)) return;
  // Translates the product's code into an entry form: "EI" gives "L", "BA" gives "B", and "SE",
  // "EL" and "EP" give "M". Any other value leaves the chosen form as it is.
  if (forma == "EI") {
    EscolheFormaEntrada(0);
  } else if (forma == "BA") {
    EscolheFormaEntrada(1);
  } else if (forma == "SE") {
    // Must come first: it puts the order into edit mode, which the change to PALETIZAR below
    // needs. Label and palletizing are both switched off for this form.
    EscolheFormaEntrada(2);
    l->FieldByName("IMPRIMIR_ETIQUETA")->SetAsInteger(0);
    DBCkBImprimeEtiqueta->SetEnabled(false);
    o->FieldByName("PALETIZAR")->SetAsInteger(0);
  } else if (forma == "EL") {
    EscolheFormaEntrada(2);
  } else if (forma == "EP") {
    // Here a missing palletizing only produces a message; the form stays chosen and the method
    // continues.
    EscolheFormaEntrada(2);
    if (!Detalhe()->DBChk_Paletizar->Checked())
      Erro("O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório selecionar \"Paletizar\" "
           "na Ordem de Recebimento!");
  }
  // An index of -1 means that no option is selected, and the description then keeps its value.
  const int i = rgFormaEntrada->ItemIndex();
  if (i >= 0) l->FieldByName("DESCRICAO_FORMA_ENTRADA")->SetAsString(rgFormaEntrada->Items()[i]);
}
