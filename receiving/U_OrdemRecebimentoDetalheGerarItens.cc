/*
 * Generates programmed items from the lines of an invoice or occurrence bulletin. On the detail
 * form, btnImportarItensClick fills Q_BuscaItens, stops with a warning if it finds nothing, and
 * opens the window. FormShow inserts a new row in Q_RecepcaoItemProgramado for the user to fill as
 * the template. btnGerarClick then walks the lines: the first uses the template row itself, each
 * later one a new row with the remembered values, inside one transaction. The item list is
 * reloaded once the window closes.
 */
#include "receiving/U_OrdemRecebimentoDetalheGerarItens.h"

#include "framework/sql_routines_db.h"
#include "platform/vcl/dialogs.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"

TF_OrdemRecebimentoDetalheGerarItens* F_OrdemRecebimentoDetalheGerarItens = nullptr;

namespace {

bool EmEdicao(TDataSet* d) { return d->State() == dsEdit || d->State() == dsInsert; }

double Empresa() {
  TQuery* e = F_OrdemRecebimento ? F_OrdemRecebimento->Q_Empresa : nullptr;
  return e && e->Active() && !e->IsEmpty() ? e->FieldByName("CODIGO_EMPRESA")->AsFloat() : EmpresaAtual();
}

}  // namespace

TF_OrdemRecebimentoDetalheGerarItens::TF_OrdemRecebimentoDetalheGerarItens(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_OrdemRecebimentoDetalheGerarItens");
  SetCaption("Detalhe Ordem Recebimento - Gerar Itens");
  auto* det = dynamic_cast<TF_OrdemRecebimentoDetalhe*>(owner);
  if (!det) throw Exception("O gerador de itens pertence ao detalhe da ordem de recebimento.");
  btnGerar = NewControl<TSpeedButton>(this, "btnGerar", this);
  btnGerar->SetCaption("&Gerar");
  btnGerar->SetHint("Gerar");
  btnGerar->OnClick = [this](TComponent* s) { btnGerarClick(s); };
  Q_Transacao = new TQuery(this);
  Q_Transacao->SetName("Q_Transacao");
  Q_Transacao->SetDatabaseName("data_base");
  // The result is not used: btnGerarClick opens this query and takes from it the Database() that
  // carries the transaction.
  Q_Transacao->SQL().SetText("select 1 from dual");
  Painel = std::make_unique<TPainelItemRecepcao>(this, TJanelaItem::GerarItens, det->DS_RecepcaoItemProgramado,
                                                 det->MainTable, Empresa());
  Painel->rgFormaEntrada->OnClick = [this](TComponent* s) { rgFormaEntradaClick(s); };
  // Has to come after the panel is built, since it may remove a choice from the panel's radio
  // group.
  FormCreate(this);
  OnShow = [this](TComponent* s) { FormShow(s); };
  F_OrdemRecebimentoDetalheGerarItens = this;
}

TF_OrdemRecebimentoDetalheGerarItens::~TF_OrdemRecebimentoDetalheGerarItens() {
  if (F_OrdemRecebimentoDetalheGerarItens == this) F_OrdemRecebimentoDetalheGerarItens = nullptr;
}

TF_OrdemRecebimentoDetalhe* TF_OrdemRecebimentoDetalheGerarItens::Detalhe() const {
  return static_cast<TF_OrdemRecebimentoDetalhe*>(Owner());
}

void TF_OrdemRecebimentoDetalheGerarItens::FormCreate(TComponent*) {
  if (Detalhe()->MainTable->FieldByName("TIPO_RECEPCAO")->AsString() == "D") {
    // Index 2 is the third choice. Items holds the texts and Values the stored codes, paired by
    // index, so both must lose the same entry to stay aligned.
    Painel->rgFormaEntrada->Items().Delete(2);
    Painel->rgFormaEntrada->Values().Delete(2);
  }
}

void TF_OrdemRecebimentoDetalheGerarItens::FormShow(TComponent* Sender) {
  TF_Single_Form5::FormShow(Sender);
  TQuery* q = Detalhe()->Q_RecepcaoItemProgramado;
  // A row left in edit or insert is dropped first, so the template starts as a new row; the panel
  // setup below reads that row's stock type and entry form.
  if (EmEdicao(q)) q->Cancel();
  q->Insert();
  TQuery* par = F_OrdemRecebimento ? F_OrdemRecebimento->Q_Parametros : nullptr;
  const bool padrao = par && par->Active() && !par->IsEmpty() &&
                      par->FieldByName("UTILIZA_ALMOX_PADRAO_RECEPCAO")->AsInteger() == 1;
  Painel->DBEdt_Almoxarifado->SetEnabled(!padrao);
  Painel->Btn_Almoxarifado->SetEnabled(!padrao);
  Painel->DBEdt_Almoxarifado->SetColor(padrao ? clBtnFace : clWindow);
  Painel->HabilitaOrdemProducao(q->FieldByName("TIPO_ESTOQUE")->AsString() == "P");
  Painel->ConfiguraFormaEntrada(q->FieldByName("FORMA_ENTRADA")->AsString());
}

void TF_OrdemRecebimentoDetalheGerarItens::rgFormaEntradaClick(TComponent*) {
  TDBRadioGroup* rg = Painel->rgFormaEntrada;
  Painel->ConfiguraFormaEntrada(rg->Value());
  const int i = rg->ItemIndex();
  TDataSet* l = Painel->Linha();
  if (i >= 0 && EmEdicao(l)) l->FieldByName("DESCRICAO_FORMA_ENTRADA")->SetAsString(rg->Items()[i]);
}

void TF_OrdemRecebimentoDetalheGerarItens::btnGerarClick(TComponent*) {
  TF_OrdemRecebimentoDetalhe* d = Detalhe();
  Q_Transacao->Close();
  Q_Transacao->Open();
  const bool devolucao = d->MainTable->FieldByName("TIPO_RECEPCAO")->AsString() == "D";
  if (MessageDlg(devolucao ? "Deseja gerar os itens programados conforme o Boletim de Ocorrência?"
                           : "Deseja gerar os itens programados conforme a Nota?",
                 TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  TDatabase* db = Q_Transacao->Database();
  TQuery* itens = d->Q_BuscaItens;
  TQuery* q = d->Q_RecepcaoItemProgramado;
  TPainelItemRecepcao& p = *Painel;
  // Template values, kept because the loop posts the template row and then moves on to new ones.
  // Most are held as numbers, where a null field reads as 0; the entry form and the two pallet
  // fields stay Variants and keep null.
  struct {
    Variant forma;
    double almox = 0, destino = 0, categoria = 0, op = 0, qtd = 0, programa = 0, etiqueta = 0, gancheira = 0,
           qtdGancheira = 0, paletizar = 0;
    Variant tipoPallet, modeloPallet;
  } m;
  try {
    bool primeira = true;
    // With lines for products A, B and C, the first pass reads the template into m, sets A on that
    // same row and posts it; the second and third insert rows, copy m into them and set B and C.
    for (itens->First(); !itens->Eof(); itens->Next()) {
      // Started by the first line, so no transaction is left open when there are no lines; later
      // passes find it running.
      if (!db->InTransaction()) db->StartTransaction();
      if (!EmEdicao(q)) q->Insert();
      auto f = [&](const char* n) { return q->FieldByName(n); };
      if (primeira) {
        m.forma = f("FORMA_ENTRADA")->Value();
        m.almox = f("CODIGO_ALMOXARIFADO")->AsFloat();
        m.destino = f("CODIGO_DESTINO")->AsFloat();
        m.categoria = f("CODIGO_CATEGORIA")->AsFloat();
        m.op = f("ID_TABELA_PCP")->AsFloat();
        m.qtd = f("QUANTIDADE_PROGRAMADA")->AsFloat();
        m.programa = f("PROGRAMA_QUANTIDADE")->AsFloat();
        m.etiqueta = f("IMPRIMIR_ETIQUETA")->AsFloat();
        m.gancheira = f("GANCHEIRA")->AsFloat();
        m.qtdGancheira = f("QUANTIDADE_GANCHEIRA")->AsFloat();
        m.paletizar = d->MainTable->FieldByName("PALETIZAR")->AsFloat();
        m.tipoPallet = d->MainTable->FieldByName("TIPO_PALLET")->Value();
        m.modeloPallet = d->MainTable->FieldByName("ID_MODELO_PALLET")->Value();
        primeira = false;
      } else {
        f("FORMA_ENTRADA")->SetValue(m.forma);
        f("CODIGO_ALMOXARIFADO")->SetAsFloat(m.almox);
        // Assigning a field in code does not fire the control's exit event, so the exit handlers
        // are called by hand, each after its field is set.
        p.DBEdt_AlmoxarifadoExit(p.DBEdt_Almoxarifado);
        // Zero stands for an empty template field here, and skipping it keeps a 0 from being
        // written as a code.
        if (m.destino != 0) {
          f("CODIGO_DESTINO")->SetAsFloat(m.destino);
          p.DBEdt_DestinoExit(p.DBEdt_Destino);
        }
        if (m.categoria != 0) {
          f("CODIGO_CATEGORIA")->SetAsFloat(m.categoria);
          p.DBEdt_CategoriaPesagemExit(p.DBEdt_CategoriaPesagem);
        }
        if (m.op != 0) {
          f("ID_TABELA_PCP")->SetAsFloat(m.op);
          p.DBEdt_OrdemProducaoExit(p.DBEdt_OrdemProducao);
        }
        if (m.qtd != 0) f("QUANTIDADE_PROGRAMADA")->SetAsFloat(m.qtd);
        if (m.programa != 0) f("PROGRAMA_QUANTIDADE")->SetAsFloat(m.programa);
        f("PALETIZAR")->SetAsFloat(m.paletizar);
        f("TIPO_PALLET")->SetValue(m.tipoPallet);
        f("ID_MODELO_PALLET")->SetValue(m.modeloPallet);
        f("IMPRIMIR_ETIQUETA")->SetAsFloat(m.etiqueta);
        f("GANCHEIRA")->SetAsFloat(m.gancheira);
        if (m.qtdGancheira != 0) f("QUANTIDADE_GANCHEIRA")->SetAsFloat(m.qtdGancheira);
      }
      f("SEQUENCIAL_PRODUTO")->SetValue(itens->FieldByName("SEQUENCIAL_PRODUTO")->Value());
      q->Post();
      // Sends the row to the database now, inside the transaction, so a failure on the third line
      // also undoes the first two.
      q->ApplyUpdates();
    }
  } catch (const Exception& e) {
    MessageDlg("Erro: " + e.Message(), TMsgDlgType::mtError, mbOK);
    if (db->InTransaction()) db->Rollback();
    // Rollback undoes what reached the database; Cancel then drops the row still being filled and
    // CancelUpdates the pending cached changes.
    if (EmEdicao(q)) q->Cancel();
    q->CancelUpdates();
    Close();
    return;
  }
  if (db->InTransaction()) db->Commit();
  Close();
}

// ---- detail form's button

namespace {
// Three sources with the same five columns, chosen by :tipo. 'N' looks for an entry note with the
// access key and falls back to an outgoing note only when no entry note has it. 'D' compares the
// bulletin id as text and gives one line per product and unit: two 'KG' rows with PESO 10.5 and
// 4.5 become one line of 15, while other units add up QUANTIDADE.
const char* const kSqlBuscaItens[] = {
    "SELECT IE.QUANTIDADE, IE.CODIGO_UNIDADE_MEDIDA, P.CODIGO_MATERIAL, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO",
    "  FROM ORVAN_MAT.NOTA_ENTRADA N, ORVAN_MAT.ITEM_ENTRADA IE, ORVAN_VEN.PRODUTO P",
    " WHERE :tipo = 'N'",
    "   AND N.CHAVE_ACESSO_NFE = :chave",
    "   AND IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
    "   AND P.CODIGO_MATERIAL = IE.CODIGO_MATERIAL",
    "UNION ALL",
    "SELECT SUM(DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.PESO, I.QUANTIDADE)), I.CODIGO_UNIDADE_MEDIDA,",
    "       P.CODIGO_MATERIAL, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO",
    "  FROM ORVAN_VEN.BOLETIM_OCORRENCIA_DEV B, ORVAN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I, ORVAN_VEN.PRODUTO P",
    " WHERE :tipo = 'D'",
    "   AND TO_CHAR(B.ID_BOLETIM_OCORRENCIA_DEV) = :chave",
    "   AND I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
    "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
    " GROUP BY I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_MATERIAL, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO",
    "UNION ALL",
    "SELECT S.QUANTIDADE, S.CODIGO_UNIDADE_MEDIDA, P.CODIGO_MATERIAL, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO",
    "  FROM ORVAN_MAT.NOTA_SAIDA NS, ORVAN_VEN.ITEM_SAIDA_PRODUTO S, ORVAN_VEN.PRODUTO P",
    " WHERE :tipo = 'N'",
    "   AND NS.CHAVE_ACESSO_NFE = :chave",
    "   AND NOT EXISTS (SELECT 1 FROM ORVAN_MAT.NOTA_ENTRADA N2 WHERE N2.CHAVE_ACESSO_NFE = :chave)",
    "   AND S.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
    "   AND P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO"};
}  // namespace

void TF_OrdemRecebimentoDetalhe::btnImportarItensClick(TComponent*) {
  if (!Q_BuscaItens) {
    Q_BuscaItens = new TQuery(this);
    Q_BuscaItens->SetName("Q_BuscaItens");
    Q_BuscaItens->SetDatabaseName("data_base");
    for (const char* l : kSqlBuscaItens) Q_BuscaItens->SQL().Add(l);
  }
  TQuery* b = Q_BuscaItens;
  // Abort() raises a silent exception, so nothing after a call to aviso runs in the click handler.
  auto aviso = [](const char* m) {
    MessageDlg(m, TMsgDlgType::mtWarning, mbOK);
    Abort();
  };
  b->Close();
  if (MainTable->FieldByName("TIPO_RECEPCAO")->AsString() != "D") {
    if (MainTable->FieldByName("CHAVE_ACESSO_NFE")->AsString().empty())
      aviso("Atenção! É Necessário informar a chave de acesso! ");
    b->ParamByName("chave").SetAsString(MainTable->FieldByName("CHAVE_ACESSO_NFE")->AsString());
    b->ParamByName("tipo").SetAsString("N");
    b->Open();
    if (b->IsEmpty()) aviso("Atenção! Não foi encontrado a NF para essa chave de Acesso! ");
  } else {
    TQuery* dev = F_OrdemRecebimento ? F_OrdemRecebimento->Q_DevolucaoFisica : nullptr;
    const std::string bo =
        dev && dev->Active() && !dev->IsEmpty() ? dev->FieldByName("ID_BOLETIM_OCORRENCIA_DEV")->AsString() : "";
    b->ParamByName("chave").SetAsString(bo);
    b->ParamByName("tipo").SetAsString("D");
    b->Open();
    if (b->IsEmpty()) aviso("Atenção! Não foi encontrado itens para o Boletim de Ocorrência informado! ");
  }
  // Pending changes to the order are saved before the window opens, then MainTable goes back to
  // edit mode; btnGerarClick reads the pallet settings from it.
  if (EmEdicao(MainTable)) Grava();
  MainTable->Edit();
  // Reloads the list on both ways out, which also drops a template row left in insert when the
  // window closes without generating.
  auto depois = [this] {
    Q_RecepcaoItemProgramado->Close();
    Q_RecepcaoItemProgramado->Open();
    AtualizaBotoesItensProgramados();
  };
  auto* w = TForm::Create<TF_OrdemRecebimentoDetalheGerarItens>(this);
  try {
    w->ShowModal();
  } catch (...) {
    w->Free();
    depois();
    throw;
  }
  w->Free();
  depois();
}
