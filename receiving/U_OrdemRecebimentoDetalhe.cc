/*
 * Drives the detail screen of one receiving order, from its document and items to its release,
 * closing and the undoing of both. The constructor builds the whole window in code and binds most
 * of it to data sources of the list form, so this screen and the list work on the same header row
 * and devolution lot. FormShow then loads the child datasets, reads the supplier's reception mode
 * and settles which controls are enabled. The release and close handlers check the screen first,
 * then decide again on the stored order under its lock, inside the transaction that writes. On a
 * refusal there they roll back before showing the order as stored.
 */
#include "receiving/U_OrdemRecebimentoDetalhe.h"

#include <memory>
#include <utility>
#include <vector>

#include "framework/pesquisa_global5.h"
#include "framework/sql_routines.h"
#include "framework/sql_routines_db.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/vcl/dialogs.h"
#include "framework/preview.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalheConsistenciaItem.h"
#include "receiving/U_OrdemRecebimentoDetalheFechamentoItem.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcao.h"
#include "receiving_import/U_OrdemRecebimentoImportarProduto.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

// Null until a screen is registered here; the destructor clears it only when it still points at
// the instance being destroyed.
TF_OrdemRecebimentoDetalhe* F_OrdemRecebimentoDetalhe = nullptr;

// The import window is obtained through this replaceable function, so another creator can be
// assigned without touching btn_importarClick. That method passes itself as owner, but also frees
// the window explicitly when it finishes, so a replacement has to return an object that may be
// released with Free.
std::function<TF_OrdemRecebimentoImportarProduto*(TComponent*)> TF_OrdemRecebimentoDetalhe::CriaImportacao =
    [](TComponent* owner) { return TForm::Create<TF_OrdemRecebimentoImportarProduto>(owner); };

namespace {

using Valores = std::vector<std::pair<std::string, Variant>>;

// These captions are also state. B_LiberarRecepcaoClick and B_EncerrarRecepcaoClick compare the
// button's current caption with them to choose between doing and undoing, accelerator mark
// included. Setting either caption from any text other than these constants would send the click
// down the wrong branch.
const char* const kCaptionLiberar = "&Liberar Recepção";
const char* const kCaptionDesativar = "&Desativar Recepção";
const char* const kCaptionEncerrar = "&Encerrar Recepção";
const char* const kCaptionDesfazer = "&Desfazer Encerramento";
const char* const kMsgEntidadeInativa =
    "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";
const char* const kMsgTransportadoraInativa =
    "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de "
    "Entidades! ";
const char* const kMsgSemLayout = "É Necessário configurar um layout de arquivo no cadastro do fornecedor!";

// Builds a query that the owner frees, with its statement added line by line, and leaves it
// closed. Parameters are filled later, either by a BeforeOpen handler or by the method that opens
// it. Without the last argument the query starts with no statement.
TQuery* NovaConsulta(TComponent* owner, const std::string& name, std::initializer_list<const char*> linhas = {}) {
  auto* q = new TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName("Data_Base");
  for (const char* l : linhas) q->SQL().Add(l);
  return q;
}

TDataSource* NovaFonte(TComponent* owner, const std::string& name, TDataSet* ds) {
  auto* s = new TDataSource(owner);
  s->SetName(name);
  s->SetDataSet(ds);
  return s;
}

// A statement of its own, run with its values bound and freed on return.
std::unique_ptr<TQuery> Consulta(const std::string& sql, const Valores& valores) {
  // With no owner component, the returned unique_ptr is the only thing that frees the query, so
  // the caller must keep it for as long as it reads fields from it. An exception while binding or
  // opening releases it too.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText(sql);
  // Values are bound by name, so a parameter that occurs several times in the text is passed once.
  // The invoice look-up of PreencheDocumentoPelaChaveNFe, for example, uses :CODIGO_ENTIDADE in
  // both halves of a UNION and gives a single pair.
  for (const auto& [nome, valor] : valores) q->ParamByName(nome).SetValue(valor);
  q->Open();
  return q;
}

// Runs a statement that returns no rows. Nothing is committed here: during a close or its undo the
// inserts and deletes sent through this function belong to the transaction opened by the button
// handler, and they disappear with its rollback.
void Executa(const std::string& sql, const Valores& valores) {
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(sql);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

// The hint is switched on only when a text was given, so a button without one does not show an
// empty hint. The form owns the button, while the parent only decides where it appears.
TSpeedButton* Botao(TComponent* owner, TWinControl* parent, const std::string& name,
                    const std::string& caption, const std::string& hint = "") {
  auto* b = NewControl<TSpeedButton>(owner, name, parent);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetShowHint(!hint.empty());
  return b;
}

// The data source may be null when the screen is built without a list form; the control is then
// created unbound. The field name is resolved against whatever dataset the source carries, so it
// has to exist in the list's header query or in the devolution lot's query.
TDBEdit* Edita(TComponent* owner, TWinControl* parent, const std::string& name, TDataSource* ds,
               const std::string& campo) {
  auto* e = NewControl<TDBEdit>(owner, name, parent);
  e->SetDataSource(ds);
  e->SetDataField(campo);
  return e;
}

// A sheet is created without a parent, because assigning its page control is what places it. The
// order of the calls is therefore the order of the tabs.
TTabSheet* Folha(TComponent* owner, TPageControl* pc, const std::string& name, const std::string& caption) {
  auto* t = NewControl<TTabSheet>(owner, name);
  t->SetCaption(caption);
  t->SetPageControl(pc);
  return t;
}

// Accepts a null dataset and answers false, so callers may ask before a dataset has been assigned.
// Insert counts as editing as well as edit, which matters for an order not yet saved.
bool EmEdicao(const TDataSet* ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// Null, empty and blank-only values count as empty, but a zero does not, since its text is "0".
// Callers for which a zero code is also missing test that separately, as the release and the
// qualification field do.
bool Vazio(const Variant& v) { return v.IsNull() || Trim(v.AsString()).empty(); }

// Shows the message and then raises the silent abort, so whatever called the handler stops without
// a second dialog. GravaCabecalho relies on this when it catches EAbort apart from other
// exceptions. Being noreturn, it also lets EntidadeDaChave end on a refusal without returning a
// value.
[[noreturn]] void Recusa(const std::string& msg, TMsgDlgType tipo = TMsgDlgType::mtError) {
  MessageDlg(msg, tipo, mbOK);
  Abort();
}

// Focus is asked for only when the control can take it, because focusing a hidden or disabled
// control raises an error of its own, which would replace the refusal being reported.
void Foca(TWinControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}

// Characters of an NF-e key, 1-based as the standard counts them.
std::string Trecho(const std::string& chave, size_t de, size_t ate) {
  // Both ends are inclusive. Trecho(chave, 26, 34) becomes substr(25, 9), the nine digits of the
  // invoice number. A text that ends before the first position gives an empty string instead of
  // the exception substr would raise, and one that ends inside the range gives the part that is
  // there.
  if (chave.size() < de) return "";
  return chave.substr(de - 1, ate - de + 1);
}

}  // namespace

// The owner is preferred, so a screen created by a particular list works with that list's datasets
// and filters. The global list serves when the owner is something else. The result can be null,
// which the constructor and FormCreate allow for.
TF_OrdemRecebimento* TF_OrdemRecebimentoDetalhe::Lista() const {
  if (auto* l = dynamic_cast<TF_OrdemRecebimento*>(Owner())) return l;
  return F_OrdemRecebimento;
}

// The devolution lot's dataset lives on the list form, not here. This screen only positions it,
// edits it and closes it, and the handlers declared for it on the list form are the ones that run.
TQuery* TF_OrdemRecebimentoDetalhe::Devolucao() const { return Lista()->Q_DevolucaoFisica; }

bool TF_OrdemRecebimentoDetalhe::HeaderEmEdicao() const { return EmEdicao(MainTable); }

// An order can be changed only while it is neither released nor closed. Both conditions are
// needed, since a close stamps its date in a field of its own. Callers usually pass the result to
// HabilitaEdicao, so a change of this rule reaches nearly all controls of the screen.
bool TF_OrdemRecebimentoDetalhe::Editavel() const {
  return MainTable && MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() == 0 &&
         MainTable->FieldByName("DATA_ENCERRAMENTO")->IsNull();
}

// Creates the controls first, then the datasets, reports and look-ups that refer to them. No query
// is opened here: FormCreate and FormShow do the work that needs data. Controls bound to `cab`
// edit the order's header, and those bound to `dev` edit the devolution lot.
TF_OrdemRecebimentoDetalhe::TF_OrdemRecebimentoDetalhe(TComponent* owner) : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoDetalhe");
  SetCaption("Detalhe Ordem de Recebimento");
  TF_OrdemRecebimento* lista = Lista();
  // Both sources stay null when there is no list form, which lets the window be constructed on its
  // own; the controls are then simply unbound.
  TDataSource* cab = lista ? lista->DS_MainTable : nullptr;
  dsCabecalho_ = cab;
  TDataSource* dev = lista ? lista->DS_DevolucaoFisica : nullptr;

  B_PreRecebimento = Botao(this, ToolBar1, "B_PreRecebimento", "&Pré-Recebimento",
                           "Imprimir Relatório de Pré-Recebimento");
  B_LiberarRecepcao = Botao(this, ToolBar1, "B_LiberarRecepcao", kCaptionLiberar);
  B_EncerrarRecepcao = Botao(this, ToolBar1, "B_EncerrarRecepcao", kCaptionEncerrar);
  B_LiberarRecepcao->OnClick = [this](TComponent* s) { B_LiberarRecepcaoClick(s); };
  B_EncerrarRecepcao->OnClick = [this](TComponent* s) { B_EncerrarRecepcaoClick(s); };
  B_Grava->OnClick = [this](TComponent* s) { B_GravaClick(s); };

  // Header strip.
  auto* pnlCabecalho = NewControl<TPanel>(this, "pnlCabecalho", this);
  DBEdt_OrdemRecebimento = Edita(this, pnlCabecalho, "DBEdt_OrdemRecebimento", cab, "ID_RECEPCAO_PRODUTO");
  DBEdt_OrdemRecebimento->SetReadOnly(true);
  DBEdt_OrdemRecebimento->SetTabStop(false);
  DBText_SituacaoRecebimento = NewControl<TDBText>(this, "DBText_SituacaoRecebimento", pnlCabecalho);
  DBText_SituacaoRecebimento->SetDataSource(cab);
  DBText_SituacaoRecebimento->SetDataField("SITUACAO");
  // The combo's rows are not read here; FormShow closes and opens this query every time the screen
  // is shown, so types added meanwhile appear.
  Q_Tipo_Ordem_Recebimento = NovaConsulta(this, "Q_Tipo_Ordem_Recebimento",
                                          {"SELECT CODIGO, DESCRICAO",
                                           "  FROM ORVAN_VEN.V_TIPO_ORDEM_RECEBIMENTO",
                                           " ORDER BY DESCRICAO"});
  DS_Tipo_Ordem_Recebimento = NovaFonte(this, "DS_Tipo_Ordem_Recebimento", Q_Tipo_Ordem_Recebimento);
  DBLookupComboBox1 = NewControl<TDBLookupComboBox>(this, "DBLookupComboBox1", pnlCabecalho);
  DBLookupComboBox1->SetDataSource(cab);
  DBLookupComboBox1->SetDataField("TIPO_RECEPCAO");
  DBLookupComboBox1->SetListSource(DS_Tipo_Ordem_Recebimento);
  DBLookupComboBox1->KeyField = "CODIGO";
  DBLookupComboBox1->ListField = "DESCRICAO";
  // The handler runs when the drop-down closes and takes the type from the combo's own key, since
  // the whole layout of the screen depends on it.
  DBLookupComboBox1->OnCloseUp = [this](TComponent* s) { DBLookupComboBox1CloseUp(s); };

  // The kind area and the hidden sheets that keep the panel not shown.
  pnlArea = NewControl<TPanel>(this, "pnlArea", this);
  PageControlComponentes = NewControl<TPageControl>(this, "PageControlComponentes", this);
  PageControlComponentes->SetVisible(false);
  tsComponentesRecepcao = Folha(this, PageControlComponentes, "tsComponentesRecepcao", "Componentes Recepção");
  tsComponentesDevolucao = Folha(this, PageControlComponentes, "tsComponentesDevolucao", "Componentes Devolução");
  // The starting arrangement is the one used for all types but "D": the reception panel in the
  // visible area and the devolution panel parked in a hidden sheet. ConfiguraPainelDevolucao swaps
  // the two parents when the type requires it.
  pnlRecepcao = NewControl<TPanel>(this, "pnlRecepcao", pnlArea);
  pnlDevolucao = NewControl<TPanel>(this, "pnlDevolucao", tsComponentesDevolucao);

  // Reception panel: document fields.
  DBEdt_Entidade = Edita(this, pnlRecepcao, "DBEdt_Entidade", cab, "CODIGO_ENTIDADE");
  Btn_Entidade = Botao(this, pnlRecepcao, "Btn_Entidade", "");
  DBEdt_NomeEntidade = Edita(this, pnlRecepcao, "DBEdt_NomeEntidade", cab, "NOME_ENTIDADE");
  DBEdt_NomeEntidade->SetReadOnly(true);
  DBEdt_NomeEntidade->SetTabStop(false);
  DBEdt_OrdemCompraAno = Edita(this, pnlRecepcao, "DBEdt_OrdemCompraAno", cab, "ANO_ORDEM_COMPRA");
  DBEdt_OrdemCompra = Edita(this, pnlRecepcao, "DBEdt_OrdemCompra", cab, "NUMERO_ORDEM_COMPRA");
  Btn_OrdemCompra = Botao(this, pnlRecepcao, "Btn_OrdemCompra", "");
  DBEdt_ChaveAcessoNFe = Edita(this, pnlRecepcao, "DBEdt_ChaveAcessoNFe", cab, "CHAVE_ACESSO_NFE");
  DBEdt_Documento = Edita(this, pnlRecepcao, "DBEdt_Documento", cab, "NUMERO_NOTA_ENTRADA");
  // The document number and series are not typed. They come from the NF-e access key when its
  // field is left, which is why these two edits are disabled instead of merely skipped by the tab
  // order.
  DBEdt_Documento->SetEnabled(false);
  DBEdt_Serie = Edita(this, pnlRecepcao, "DBEdt_Serie", cab, "SERIE");
  DBEdt_Serie->SetEnabled(false);
  DBEdt_DataRecepcao = Edita(this, pnlRecepcao, "DBEdt_DataRecepcao", cab, "DATA_RECEPCAO");
  Btn_Entidade->OnClick = [this](TComponent* s) { Btn_EntidadeClick(s); };
  DBEdt_Entidade->OnExit = [this](TComponent* s) { DBEdt_EntidadeExit(s); };
  DBEdt_Entidade->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { DBEdt_EntidadeKeyDown(s, k, sh); };
  Btn_OrdemCompra->OnClick = [this](TComponent* s) { Btn_OrdemCompraClick(s); };
  DBEdt_OrdemCompra->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { DBEdt_OrdemCompraKeyDown(s, k, sh); };
  DBEdt_OrdemCompraAno->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    DBEdt_OrdemCompraAnoKeyDown(s, k, sh);
  };
  DBEdt_ChaveAcessoNFe->OnExit = [this](TComponent* s) { DBEdt_ChaveAcessoNFeExit(s); };

  PageControl1 = NewControl<TPageControl>(this, "PageControl1", pnlRecepcao);
  tsItensReceber = Folha(this, PageControl1, "tsItensReceber", "Itens a Receber");
  tsOutrasInformacoes = Folha(this, PageControl1, "tsOutrasInformacoes", "Outras Informações");
  tsConsistenciaLeitura = Folha(this, PageControl1, "tsConsistenciaLeitura", "Consistência Leitura");
  tsRastreabilidade = Folha(this, PageControl1, "tsRastreabilidade", "Rastreabilidade");
  tsFechamento = Folha(this, PageControl1, "tsFechamento", "Fechamento");
  PageControl1->OnChange = [this](TComponent* s) { PageControl1Change(s); };

  // "Itens a Receber".
  pnlAlmoxarifado = NewControl<TPanel>(this, "pnlAlmoxarifado", tsItensReceber);
  DBEdt_AlmoxarifadoPadrao = Edita(this, pnlAlmoxarifado, "DBEdt_AlmoxarifadoPadrao", cab, "CODIGO_ALMOXARIFADO");
  Btn_AlmoxarifadoPadrao = Botao(this, pnlAlmoxarifado, "Btn_AlmoxarifadoPadrao", "");
  DBEdt_NomeAlmoxarifado = Edita(this, pnlAlmoxarifado, "DBEdt_NomeAlmoxarifado", cab, "NOME_ALMOXARIFADO");
  DBEdt_NomeAlmoxarifado->SetReadOnly(true);
  DBEdt_NomeAlmoxarifado->SetTabStop(false);
  Btn_AlmoxarifadoPadrao->OnClick = [this](TComponent* s) { Btn_AlmoxarifadoPadraoClick(s); };
  DBEdt_AlmoxarifadoPadrao->OnExit = [this](TComponent* s) { DBEdt_AlmoxarifadoPadraoExit(s); };
  DBEdt_AlmoxarifadoPadrao->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    DBEdt_AlmoxarifadoPadraoKeyDown(s, k, sh);
  };
  gbItensProgramados = NewControl<TGroupBox>(this, "gbItensProgramados", tsItensReceber);
  gbItensProgramados->SetCaption("Itens Programados");
  B_AdicionaItemProgramado = Botao(this, gbItensProgramados, "B_AdicionaItemProgramado", "Adiciona");
  B_AlteraItemProgramado = Botao(this, gbItensProgramados, "B_AlteraItemProgramado", "Modifica");
  B_ExcluiItemProgramado = Botao(this, gbItensProgramados, "B_ExcluiItemProgramado", "Exclui");
  Grid_ItensProgramados = NewControl<TDBGrid>(this, "Grid_ItensProgramados", gbItensProgramados);
  gbItensNaoProgramados = NewControl<TGroupBox>(this, "gbItensNaoProgramados", tsItensReceber);
  DBChk_NaoProgramados = NewControl<TDBCheckBox>(this, "DBChk_NaoProgramados", tsItensReceber);
  DBChk_NaoProgramados->SetCaption("Permitir receber produtos não programados");
  DBChk_NaoProgramados->SetDataSource(cab);
  DBChk_NaoProgramados->SetDataField("UTILIZA_RECEPCAO_FORMA_ENTRADA");
  // The stored values are the texts "1" and "0", in step with the code that tests this field
  // through AsInteger() == 1. The other check boxes of this screen use the same pair.
  DBChk_NaoProgramados->ValueChecked = "1";
  DBChk_NaoProgramados->ValueUnchecked = "0";
  B_AdicionaFormaEntrada = Botao(this, gbItensNaoProgramados, "B_AdicionaFormaEntrada", "Adiciona");
  B_ExcluiFormaEntrada = Botao(this, gbItensNaoProgramados, "B_ExcluiFormaEntrada", "Exclui");
  Grid_FormaEntrada = NewControl<TDBGrid>(this, "Grid_FormaEntrada", gbItensNaoProgramados);
  rgFormaEntrada = NewControl<TDBRadioGroup>(this, "rgFormaEntrada", tsItensReceber);
  rgFormaEntrada->SetCaption("Forma Entrada");
  rgFormaEntrada->SetDataSource(cab);
  rgFormaEntrada->SetDataField("FORMA_ENTRADA");
  // Items and Values are parallel lists: the caption at a position stores the letter at the same
  // position, so "Leitor" writes "L", "Balança" writes "B" and "Manual" writes "M". Adding or
  // reordering one list without the other would store the wrong entry form.
  for (const char* i : {"Leitor", "Balança", "Manual"}) rgFormaEntrada->Items().Add(i);
  for (const char* v : {"L", "B", "M"}) rgFormaEntrada->Values().Add(v);
  DBChk_Paletizar = NewControl<TDBCheckBox>(this, "DBChk_Paletizar", tsItensReceber);
  DBChk_Paletizar->SetCaption("Paletizar");
  DBChk_Paletizar->SetDataSource(cab);
  DBChk_Paletizar->SetDataField("PALETIZAR");
  DBChk_Paletizar->ValueChecked = "1";
  DBChk_Paletizar->ValueUnchecked = "0";
  // A fixed two-row list selected from DUAL, so the pallet type can use the same look-up combo as
  // choices that come from a table. The codes M and E are what TIPO_PALLET stores, and FormShow
  // positions this query on the order's code.
  Q_TipoPallet = NovaConsulta(this, "Q_TipoPallet",
                              {"SELECT 'M' CODIGO, 'Gerar Pallet conforme Modelo' DESCRICAO FROM DUAL",
                               "UNION ALL",
                               "SELECT 'E' CODIGO, 'Exigir Leitura de Etiqueta Pallet' DESCRICAO FROM DUAL"});
  DS_TipoPallet = NovaFonte(this, "DS_TipoPallet", Q_TipoPallet);
  cbTipoPallet = NewControl<TDBLookupComboBox>(this, "cbTipoPallet", tsItensReceber);
  cbTipoPallet->SetDataSource(cab);
  cbTipoPallet->SetDataField("TIPO_PALLET");
  cbTipoPallet->SetListSource(DS_TipoPallet);
  cbTipoPallet->KeyField = "CODIGO";
  cbTipoPallet->ListField = "DESCRICAO";
  Q_ModeloPallet = NovaConsulta(this, "Q_ModeloPallet",
                                {"SELECT ID_MODELO_PALLET, DESCRICAO", "  FROM ORVAN_PCP.MODELO_PALLET",
                                 " ORDER BY DESCRICAO"});
  DS_ModeloPallet = NovaFonte(this, "DS_ModeloPallet", Q_ModeloPallet);
  cbModeloPallet = NewControl<TDBLookupComboBox>(this, "cbModeloPallet", tsItensReceber);
  cbModeloPallet->SetDataSource(cab);
  cbModeloPallet->SetDataField("ID_MODELO_PALLET");
  cbModeloPallet->SetListSource(DS_ModeloPallet);
  cbModeloPallet->KeyField = "ID_MODELO_PALLET";
  cbModeloPallet->ListField = "DESCRICAO";
  btnImportarItens = NewControl<TBitBtn>(this, "btnImportarItens", tsItensReceber);
  btnImportarItens->SetCaption("&Importar Itens");
  btnGerarPallets = NewControl<TBitBtn>(this, "btnGerarPallets", tsItensReceber);
  btnGerarPallets->SetCaption("G&erar Pallets");

  // "Outras Informações".
  DBEdt_Transportadora = Edita(this, tsOutrasInformacoes, "DBEdt_Transportadora", cab, "SEQUENCIAL_TRANSPORTADORA");
  Btn_Transportadora = Botao(this, tsOutrasInformacoes, "Btn_Transportadora", "");
  DBEdt_RazaoTransportadora =
      Edita(this, tsOutrasInformacoes, "DBEdt_RazaoTransportadora", cab, "RAZAO_SOCIAL_TRANSPORTADORA");
  DBEdt_RazaoTransportadora->SetReadOnly(true);
  DBEdt_RazaoTransportadora->SetTabStop(false);
  DBEdt_Placa = Edita(this, tsOutrasInformacoes, "DBEdt_Placa", cab, "PLACA_VEICULO");
  DBMemo_Observacao = NewControl<TDBMemo>(this, "DBMemo_Observacao", tsOutrasInformacoes);
  DBMemo_Observacao->SetDataSource(cab);
  DBMemo_Observacao->SetDataField("OBSERVACAO");
  Btn_Transportadora->OnClick = [this](TComponent* s) { Btn_TransportadoraClick(s); };
  DBEdt_Transportadora->OnExit = [this](TComponent* s) { DBEdt_TransportadoraExit(s); };
  DBEdt_Transportadora->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    DBEdt_TransportadoraKeyDown(s, k, sh);
  };

  // "Consistência Leitura".
  btn_importar = Botao(this, tsConsistenciaLeitura, "btn_importar", "Importar", "Importar dados do arquivo");
  btn_layoutExp = Botao(this, tsConsistenciaLeitura, "btn_layoutExp", "Layout",
                        "Imprime Modelo Padrão de Layout Arquivo Utilizado no Fornecedor");
  b_modifica = Botao(this, tsConsistenciaLeitura, "b_modifica", "", "Atualizar Consistência Leitura ");
  btnDetalhesConsistenciaLeitura = Botao(this, tsConsistenciaLeitura, "btnDetalhesConsistenciaLeitura", "",
                                         "Exibe detalhes da Consistência x Recepção");
  btn_importar->OnClick = [this](TComponent* s) { btn_importarClick(s); };
  btn_layoutExp->OnClick = [this](TComponent* s) { btn_layoutExpClick(s); };
  b_modifica->OnClick = [this](TComponent* s) { b_modificaClick(s); };

  // "Rastreabilidade".
  DBEdt_OrgaoSanitario = Edita(this, tsRastreabilidade, "DBEdt_OrgaoSanitario", cab, "ORGAO_SANITARIO");
  DBEdt_OrgaoSanitario->SetReadOnly(true);
  DBEdt_SIF = Edita(this, tsRastreabilidade, "DBEdt_SIF", cab, "SIF");
  DBEdt_SIF->SetReadOnly(true);
  DBEdt_CertificadoSanitario =
      Edita(this, tsRastreabilidade, "DBEdt_CertificadoSanitario", cab, "CERTIFICADO_SANITARIO");
  DBCmb_TipoCertificado = NewControl<TDBComboBox>(this, "DBCmb_TipoCertificado", tsRastreabilidade);
  DBCmb_TipoCertificado->SetDataSource(cab);
  DBCmb_TipoCertificado->SetDataField("TIPO_CERTIFICADO");
  for (const char* i : {"NF", "CSN", "GT", "DCPOA"}) DBCmb_TipoCertificado->Items().Add(i);
  ChkUtilizaRastreabilidade = NewControl<TDBCheckBox>(this, "ChkUtilizaRastreabilidade", tsRastreabilidade);
  ChkUtilizaRastreabilidade->SetCaption("Utilizar Rastreabilidade");
  ChkUtilizaRastreabilidade->SetDataSource(cab);
  ChkUtilizaRastreabilidade->SetDataField("UTILIZA_RASTREABILIDADE_ABATE");
  ChkUtilizaRastreabilidade->ValueChecked = "1";
  ChkUtilizaRastreabilidade->ValueUnchecked = "0";
  DBEdt_Habilitacao = Edita(this, tsRastreabilidade, "DBEdt_Habilitacao", cab, "ID_DESTINO_ABATE");
  Btn_Habilitacao = Botao(this, tsRastreabilidade, "Btn_Habilitacao", "");
  DBEdt_Procedencia = Edita(this, tsRastreabilidade, "DBEdt_Procedencia", cab, "PROCEDENCIA");
  DBEdt_Procedencia->SetReadOnly(true);
  DBEdt_Procedencia->SetTabStop(false);
  Btn_Habilitacao->OnClick = [this](TComponent* s) { Btn_HabilitacaoClick(s); };
  DBEdt_Habilitacao->OnExit = [this](TComponent* s) { DBEdt_HabilitacaoExit(s); };
  DBEdt_Habilitacao->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    DBEdt_HabilitacaoKeyDown(s, k, sh);
  };
  DBCkBIdentificaSeqBanda = NewControl<TDBCheckBox>(this, "DBCkBIdentificaSeqBanda", tsRastreabilidade);
  DBCkBIdentificaSeqBanda->SetCaption("Identificar peça por Seq/Banda");
  DBCkBIdentificaSeqBanda->SetDataSource(cab);
  DBCkBIdentificaSeqBanda->SetDataField("UTILIZA_SEQUENCIA_PECA_BANDA");
  DBCkBIdentificaSeqBanda->ValueChecked = "1";
  DBCkBIdentificaSeqBanda->ValueUnchecked = "0";
  // Another constant list. The code "P" chosen here has a consequence at release:
  // B_LiberarRecepcaoClick then demands that each traced product also be among the programmed
  // items.
  Q_TipoRastreabilidade = NovaConsulta(this, "Q_TipoRastreabilidade",
                                       {"SELECT 'A' CODIGO, 'Abate' DESCRICAO FROM DUAL", "UNION ALL",
                                        "SELECT 'P' CODIGO, 'Produto Acabado' DESCRICAO FROM DUAL"});
  DS_TipoRastreabilidade = NovaFonte(this, "DS_TipoRastreabilidade", Q_TipoRastreabilidade);
  cmbTipoRastreabilidade = NewControl<TDBLookupComboBox>(this, "cmbTipoRastreabilidade", tsRastreabilidade);
  cmbTipoRastreabilidade->SetDataSource(cab);
  cmbTipoRastreabilidade->SetDataField("TIPO_RASTREABILIDADE");
  cmbTipoRastreabilidade->SetListSource(DS_TipoRastreabilidade);
  cmbTipoRastreabilidade->KeyField = "CODIGO";
  cmbTipoRastreabilidade->ListField = "DESCRICAO";
  B_AdicionaRastreabilidade = Botao(this, tsRastreabilidade, "B_AdicionaRastreabilidade", "Adiciona");
  B_AlteraRastreabilidade = Botao(this, tsRastreabilidade, "B_AlteraRastreabilidade", "Modifica");
  B_ExcluiRastreabilidade = Botao(this, tsRastreabilidade, "B_ExcluiRastreabilidade", "Exclui");
  Btn_ImportarPlanilha = Botao(this, tsRastreabilidade, "Btn_ImportarPlanilha", "");
  Btn_Layout = Botao(this, tsRastreabilidade, "Btn_Layout", "", "Visualizar Layout de Importação dos Itens Rastreados");
  btnRefresh = Botao(this, tsRastreabilidade, "btnRefresh", "Atualizar");
  btnRefresh->OnClick = [this](TComponent* s) { btnRefreshClick(s); };
  Grid_Rastreabilidade = NewControl<TDBGrid>(this, "Grid_Rastreabilidade", tsRastreabilidade);

  // "Fechamento".
  Btn_DetalheRecepcao = Botao(this, tsFechamento, "Btn_DetalheRecepcao", "", "Exibe detalhes da Recepção");

  // Devolution panel.
  edtDevolucaoData = Edita(this, pnlDevolucao, "edtDevolucaoData", dev, "DATA");
  edtDevolucaoBO = Edita(this, pnlDevolucao, "edtDevolucaoBO", dev, "ID_BOLETIM_OCORRENCIA_DEV");
  btnDevolucaoBO = Botao(this, pnlDevolucao, "btnDevolucaoBO", "");
  edtDevolucaoBODescricao = Edita(this, pnlDevolucao, "edtDevolucaoBODescricao", dev, "DESC_BOLETIM_OCORRENCIA");
  edtDevolucaoBODescricao->SetReadOnly(true);
  edtDevolucaoBODescricao->SetTabStop(false);
  edtDevolucaoCliente = Edita(this, pnlDevolucao, "edtDevolucaoCliente", dev, "CODIGO_CLIENTE");
  btnDevolucaoCliente = Botao(this, pnlDevolucao, "btnDevolucaoCliente", "");
  edtDevolucaoClienteNome = Edita(this, pnlDevolucao, "edtDevolucaoClienteNome", dev, "NOME_FANTASIA_CLIENTE");
  edtDevolucaoClienteNome->SetReadOnly(true);
  edtDevolucaoClienteNome->SetTabStop(false);
  edtDevolucaoNota = Edita(this, pnlDevolucao, "edtDevolucaoNota", dev, "NOTA_ENTRADA");
  edtDevolucaoEspecie = Edita(this, pnlDevolucao, "edtDevolucaoEspecie", dev, "ESPECIE");
  edtDevolucaoSerie = Edita(this, pnlDevolucao, "edtDevolucaoSerie", dev, "SERIE");
  // The invoice fields are display only, because edtDevolucaoBOExit fills them from the entry
  // invoice linked to the occurrence bulletin.
  for (TDBEdit* e : {edtDevolucaoNota, edtDevolucaoEspecie, edtDevolucaoSerie}) {
    e->SetReadOnly(true);
    e->SetTabStop(false);
  }
  edtDevolucaoBO->OnExit = [this](TComponent* s) { edtDevolucaoBOExit(s); };
  edtDevolucaoBO->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { edtDevolucaoBOKeyDown(s, k, sh); };
  btnDevolucaoBO->OnClick = [this](TComponent* s) { btnDevolucaoBOClick(s); };
  edtDevolucaoCliente->OnExit = [this](TComponent* s) { edtDevolucaoClienteExit(s); };
  edtDevolucaoCliente->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    edtDevolucaoClienteKeyDown(s, k, sh);
  };
  btnDevolucaoCliente->OnClick = [this](TComponent* s) { btnDevolucaoClienteClick(s); };
  // The customer comes from the bulletin.
  edtDevolucaoCliente->SetEnabled(false);
  btnDevolucaoCliente->SetEnabled(false);

  pgDevolucao = NewControl<TPageControl>(this, "pgDevolucao", pnlDevolucao);
  tsDevolucaoItens = Folha(this, pgDevolucao, "tsDevolucaoItens", "Itens Devolução");
  tsDevolucaoOutras = Folha(this, pgDevolucao, "tsDevolucaoOutras", "Outras Informações");
  tsDevolucaoFechamento = Folha(this, pgDevolucao, "tsDevolucaoFechamento", "Fechamento");
  pgDevolucao->OnChange = [this](TComponent* s) { pgDevolucaoChange(s); };
  // This edit and DBEdt_AlmoxarifadoPadrao are bound to the same header field, one for each page.
  // They can therefore share the exit, key and click handlers; the look-up table tells them apart
  // by the control passed as sender.
  edtDevolucaoAlmoxarifado = Edita(this, tsDevolucaoItens, "edtDevolucaoAlmoxarifado", cab, "CODIGO_ALMOXARIFADO");
  btnDevolucaoAlmoxarifado = Botao(this, tsDevolucaoItens, "btnDevolucaoAlmoxarifado", "");
  edtDevolucaoAlmoxarifadoNome =
      Edita(this, tsDevolucaoItens, "edtDevolucaoAlmoxarifadoNome", cab, "NOME_ALMOXARIFADO");
  edtDevolucaoAlmoxarifadoNome->SetReadOnly(true);
  edtDevolucaoAlmoxarifadoNome->SetTabStop(false);
  edtDevolucaoAlmoxarifado->OnExit = [this](TComponent* s) { DBEdt_AlmoxarifadoPadraoExit(s); };
  edtDevolucaoAlmoxarifado->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    DBEdt_AlmoxarifadoPadraoKeyDown(s, k, sh);
  };
  btnDevolucaoAlmoxarifado->OnClick = [this](TComponent* s) { Btn_AlmoxarifadoPadraoClick(s); };
  B_AdicionaItemProgramadoDev = Botao(this, tsDevolucaoItens, "B_AdicionaItemProgramadoDev", "Adiciona");
  B_AlteraItemProgramadoDev = Botao(this, tsDevolucaoItens, "B_AlteraItemProgramadoDev", "Modifica");
  B_ExcluiItemProgramadoDev = Botao(this, tsDevolucaoItens, "B_ExcluiItemProgramadoDev", "Exclui");
  DBChk_NaoProgramadosDev = NewControl<TDBCheckBox>(this, "DBChk_NaoProgramadosDev", tsDevolucaoItens);
  DBChk_NaoProgramadosDev->SetCaption("Permitir receber produtos não programados");
  DBChk_NaoProgramadosDev->SetDataSource(cab);
  DBChk_NaoProgramadosDev->SetDataField("UTILIZA_RECEPCAO_FORMA_ENTRADA");
  DBChk_NaoProgramadosDev->ValueChecked = "1";
  DBChk_NaoProgramadosDev->ValueUnchecked = "0";
  B_AdicionaFormaEntradaDev = Botao(this, tsDevolucaoItens, "B_AdicionaFormaEntradaDev", "Adiciona");
  B_ExcluiFormaEntradaDev = Botao(this, tsDevolucaoItens, "B_ExcluiFormaEntradaDev", "Exclui");
  rgFormaEntradaDev = NewControl<TDBRadioGroup>(this, "rgFormaEntradaDev", tsDevolucaoItens);
  rgFormaEntradaDev->SetCaption("Forma Entrada");
  rgFormaEntradaDev->SetDataSource(cab);
  rgFormaEntradaDev->SetDataField("FORMA_ENTRADA");
  // This page offers reader and scale only, while the reception page also has the manual form.
  // Both groups write the same FORMA_ENTRADA field.
  rgFormaEntradaDev->Items().Add("Leitor");
  rgFormaEntradaDev->Items().Add("Balança");
  rgFormaEntradaDev->Values().Add("L");
  rgFormaEntradaDev->Values().Add("B");
  btnImportarItensDev = NewControl<TBitBtn>(this, "btnImportarItensDev", tsDevolucaoItens);
  btnImportarItensDev->SetCaption("&Importar Itens");
  edtDevolucaoMotorista = Edita(this, tsDevolucaoOutras, "edtDevolucaoMotorista", dev, "CODIGO_MOTORISTA");
  btnDevolucaoMotorista = Botao(this, tsDevolucaoOutras, "btnDevolucaoMotorista", "");
  edtDevolucaoMotoristaNome = Edita(this, tsDevolucaoOutras, "edtDevolucaoMotoristaNome", dev, "NOME_MOTORISTA");
  edtDevolucaoTranspontadora =
      Edita(this, tsDevolucaoOutras, "edtDevolucaoTranspontadora", dev, "SEQUENCIAL_TRANSPORTADORA");
  btnDevolucaoTransportadora = Botao(this, tsDevolucaoOutras, "btnDevolucaoTransportadora", "");
  edtDevolucaoTransportadoraNome =
      Edita(this, tsDevolucaoOutras, "edtDevolucaoTransportadoraNome", dev, "RAZAO_TRANSPORTADORA");
  edtDevolucaoVeiculo = Edita(this, tsDevolucaoOutras, "edtDevolucaoVeiculo", dev, "CODIGO_VEICULO");
  btnDevolucaoVeiculo = Botao(this, tsDevolucaoOutras, "btnDevolucaoVeiculo", "");
  edtDevolucaoVeiculoDescricao =
      Edita(this, tsDevolucaoOutras, "edtDevolucaoVeiculoDescricao", dev, "DESCRICAO_EQUIPAMENTO");
  edtDevolucaoPlaca = Edita(this, tsDevolucaoOutras, "edtDevolucaoPlaca", dev, "PLACA_VEICULO");
  for (TDBEdit* e : {edtDevolucaoMotoristaNome, edtDevolucaoTransportadoraNome, edtDevolucaoVeiculoDescricao}) {
    e->SetReadOnly(true);
    e->SetTabStop(false);
  }
  edtDevolucaoMotorista->OnExit = [this](TComponent* s) { edtDevolucaoMotoristaExit(s); };
  edtDevolucaoMotorista->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    edtDevolucaoMotoristaKeyDown(s, k, sh);
  };
  btnDevolucaoMotorista->OnClick = [this](TComponent* s) { btnDevolucaoMotoristaClick(s); };
  edtDevolucaoTranspontadora->OnExit = [this](TComponent* s) { edtDevolucaoTranspontadoraExit(s); };
  edtDevolucaoTranspontadora->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    edtDevolucaoTranspontadoraKeyDown(s, k, sh);
  };
  btnDevolucaoTransportadora->OnClick = [this](TComponent* s) { btnDevolucaoTransportadoraClick(s); };
  edtDevolucaoVeiculo->OnExit = [this](TComponent* s) { edtDevolucaoVeiculoExit(s); };
  edtDevolucaoVeiculo->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) {
    edtDevolucaoVeiculoKeyDown(s, k, sh);
  };
  btnDevolucaoVeiculo->OnClick = [this](TComponent* s) { btnDevolucaoVeiculoClick(s); };
  Btn_DetalheRecepcaoDev = Botao(this, tsDevolucaoFechamento, "Btn_DetalheRecepcaoDev", "", "Exibe detalhes da Recepção");

  // The order of these calls matters. CriaDatasets attaches its sources to grids created above,
  // CriaRelatorios hands Q_Relatorio to the report, and CriaPesquisas stores pointers to the edits
  // and buttons. Moving one of them earlier would pass pointers that are not set yet.
  CriaDatasets();
  CriaRelatorios();
  CriaPesquisas();
  B_PreRecebimento->OnClick = [this](TComponent* s) { B_PreRecebimentoClick(s); };
  Btn_Layout->OnClick = [this](TComponent* s) { Btn_LayoutClick(s); };
  btnDetalhesConsistenciaLeitura->OnClick = [this](TComponent* s) { btnDetalhesConsistenciaLeituraClick(s); };
  Btn_DetalheRecepcao->OnClick = [this](TComponent* s) { Btn_DetalheRecepcaoClick(s); };
  Btn_DetalheRecepcaoDev->OnClick = [this](TComponent* s) { Btn_DetalheRecepcaoClick(s); };
  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  LigaFilhos();
}

TF_OrdemRecebimentoDetalhe::~TF_OrdemRecebimentoDetalhe() {
  // Only the registered instance clears the global, so destroying a second screen does not
  // unregister the one still in use.
  if (F_OrdemRecebimentoDetalhe == this) F_OrdemRecebimentoDetalhe = nullptr;
}

// Creates the queries of the screen with their fixed statements, all still closed, followed by the
// grid views. Queries with a BeforeOpen handler take their parameters from the current header row
// at each opening; the others are given theirs by the method that opens them.
void TF_OrdemRecebimentoDetalhe::CriaDatasets() {
  // The outer join keeps a programmed item in the grid even when its product row is not found.
  // Several rules depend on whether this query is empty: the import, pallet and change buttons,
  // and the check made before release.
  Q_RecepcaoItemProgramado = NovaConsulta(
      this, "Q_RecepcaoItemProgramado",
      {"SELECT RIP.*, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO",
       "  FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO RIP",
       "  LEFT JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO",
       " WHERE RIP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
       " ORDER BY RIP.ID_RECEPCAO_ITEM_PROGRAMADO"});
  DS_RecepcaoItemProgramado = NovaFonte(this, "DS_RecepcaoItemProgramado", Q_RecepcaoItemProgramado);
  Grid_ItensProgramados->SetDataSource(DS_RecepcaoItemProgramado);
  Q_RecepcaoFormaEntrada = NovaConsulta(
      this, "Q_RecepcaoFormaEntrada",
      {"SELECT RFE.*", "  FROM ORVAN_VEN.RECEPCAO_FORMA_ENTRADA RFE",
       " WHERE RFE.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO", " ORDER BY RFE.ID_RECEPCAO_FORMA_ENTRADA"});
  DS_RecepcaoFormaEntrada = NovaFonte(this, "DS_RecepcaoFormaEntrada", Q_RecepcaoFormaEntrada);
  Grid_FormaEntrada->SetDataSource(DS_RecepcaoFormaEntrada);
  Q_RastreabilidadeAbate = NovaConsulta(
      this, "Q_RastreabilidadeAbate",
      {"SELECT R.*, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO",
       "  FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO R",
       "  LEFT JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO",
       " WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO", " ORDER BY R.ID_RECEPCAO_ITEM_RASTREADO"});
  DS_RastreabilidadeAbate = NovaFonte(this, "DS_RastreabilidadeAbate", Q_RastreabilidadeAbate);
  Grid_Rastreabilidade->SetDataSource(DS_RastreabilidadeAbate);

  // Puts boxes expected from the supplier's file beside boxes received. Each half of the union
  // fills its own columns and puts zero in the other's, so one SUM per product lines them up:
  // three expected boxes of 20 and two received give 60 and 3 against 40 and 2. UNION ALL is
  // essential, because UNION would merge boxes with equal values. A box without a quantity counts
  // as one. Received boxes enter only for products programmed with the reader, and not for
  // devolutions.
  Q_ConsistenciaLeitura = NovaConsulta(
      this, "Q_ConsistenciaLeitura",
      {"SELECT X.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,",
       "       SUM(X.QUANTIDADE_CONS) QUANTIDADE_CONS, SUM(X.PESO_CONS) PESO_CONS,",
       "       SUM(X.QUANTIDADE_REC) QUANTIDADE_REC, SUM(X.PESO_REC) PESO_REC",
       "  FROM (SELECT C.SEQUENCIAL_PRODUTO, NVL(C.QUANTIDADE, 1) QUANTIDADE_CONS,",
       "               NVL(C.PESO, 0) PESO_CONS, 0 QUANTIDADE_REC, 0 PESO_REC",
       "          FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C",
       "         WHERE C.NUMERO_DOCUMENTO = :numero_documento",
       "           AND C.SERIE = :serie",
       "        UNION ALL",
       "        SELECT I.SEQUENCIAL_PRODUTO, 0, 0, NVL(I.QUANTIDADE, 1), NVL(I.PESO, 0)",
       "          FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I",
       "          JOIN ORVAN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO",
       "         WHERE I.ID_RECEPCAO_PRODUTO = :id_recepcao_produto",
       "           AND RP.TIPO_RECEPCAO <> 'D'",
       "           AND EXISTS (SELECT 1",
       "                         FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO RIP",
       "                        WHERE RIP.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO",
       "                          AND RIP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
       "                          AND RIP.FORMA_ENTRADA = 'L')) X",
       "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO",
       " GROUP BY X.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO",
       " ORDER BY P.DESCRICAO_FATURAMENTO"});
  Q_ConsistenciaLeitura->BeforeOpen = [this](TDataSet* d) { Q_ConsistenciaLeituraBeforeOpen(d); };
  Q_ConsistenciaLeitura->AfterOpen = [this](TDataSet* d) { Q_ConsistenciaLeituraAfterOpen(d); };
  DS_ConsistenciaLeitura = NovaFonte(this, "DS_ConsistenciaLeitura", Q_ConsistenciaLeitura);

  // Compares programmed with received amounts, from three sources. The first part gives the boxes
  // received, the second the supplier file's boxes as programmed, and the third gives each
  // programmed item the bulletin's amounts as programmed and the devolution lot's as received. A
  // row counts as one volume unless the product is set to count by quantity. PESO_ITEM divides
  // weight by quantity, 30 over 4 giving 7.5, and divides by 1 when the quantity is null or zero.
  // Without bulletin items, the item's own programmed quantity is used.
  Q_ConferenciaFechamento = NovaConsulta(
      this, "Q_ConferenciaFechamento",
      {"SELECT X.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO,",
       "       DECODE(X.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão') FORMA_ENTRADA,",
       "       X.ID_DESTINO_RECEPCAO_PRODUTO, D.CODIGO_DESTINO, D.DESCRICAO DESCRICAO_DESTINO,",
       "       X.DESCRICAO_CAMARA_ENDERECO, P.CODIGO_UNIDADE_MEDIDA UNIDADE,",
       "       SUM(X.PESO_PROGRAMADO) PESO_PROGRAMADO, SUM(X.QUANTIDADE_PROGRAMADA) QUANTIDADE_PROGRAMADA,",
       "       SUM(X.PESO) PESO, SUM(X.QUANTIDADE) QUANTIDADE, SUM(X.PESO_ITEM) PESO_ITEM",
       "  FROM (SELECT I.SEQUENCIAL_PRODUTO, I.FORMA_ENTRADA, I.ID_DESTINO_RECEPCAO_PRODUTO,",
       "               CA.DESCRICAO DESCRICAO_CAMARA_ENDERECO, 0 PESO_PROGRAMADO, 0 QUANTIDADE_PROGRAMADA,",
       "               NVL(I.PESO, 0) PESO,",
       "               DECODE(PR.APURACAO_QUANTIDADE_EXPEDIDA, 1, NVL(I.QUANTIDADE, 0), 1) QUANTIDADE,",
       "               NVL(I.PESO, 0) / DECODE(NVL(I.QUANTIDADE, 0), 0, 1, I.QUANTIDADE) PESO_ITEM",
       "          FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I",
       "          JOIN ORVAN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
       "          LEFT JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO DR",
       "                 ON DR.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO",
       "          LEFT JOIN ORVAN_MAT.CAMARA CA ON CA.ID_CAMARA = DR.ID_CAMARA",
       "         WHERE I.ID_RECEPCAO_PRODUTO = :id_recepcao_produto",
       "        UNION ALL",
       "        SELECT C.SEQUENCIAL_PRODUTO, RIP.FORMA_ENTRADA, RIP.ID_DESTINO_RECEPCAO_PRODUTO,",
       "               DECODE(RIP.ID_TABELA_PCP, NULL, CA.DESCRICAO, 'OP ' || RIP.ID_TABELA_PCP),",
       "               NVL(C.PESO, 0),",
       "               DECODE(PR.APURACAO_QUANTIDADE_EXPEDIDA, 1, NVL(C.QUANTIDADE, 0), 1), 0, 0, 0",
       "          FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C",
       "          JOIN ORVAN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO",
       "          LEFT JOIN ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO RIP",
       "                 ON RIP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto",
       "                AND RIP.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO",
       "          LEFT JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO DR",
       "                 ON DR.ID_DESTINO_RECEPCAO_PRODUTO = RIP.ID_DESTINO_RECEPCAO_PRODUTO",
       "          LEFT JOIN ORVAN_MAT.CAMARA CA ON CA.ID_CAMARA = DR.ID_CAMARA",
       "         WHERE C.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
       "           AND C.SERIE = :SERIE",
       "        UNION ALL",
       "        SELECT RIP.SEQUENCIAL_PRODUTO, RIP.FORMA_ENTRADA, RIP.ID_DESTINO_RECEPCAO_PRODUTO,",
       "               DECODE(RIP.ID_TABELA_PCP, NULL, CA.DESCRICAO, 'OP ' || RIP.ID_TABELA_PCP),",
       "               NVL((SELECT SUM(BI.PESO)",
       "                      FROM ORVAN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI",
       "                      JOIN ORVAN_VEN.LOTE_DEVOLUCAO LD",
       "                        ON LD.ID_BOLETIM_OCORRENCIA_DEV = BI.ID_BOLETIM_OCORRENCIA_DEV",
       "                     WHERE LD.ID_RECEPCAO_PRODUTO = RIP.ID_RECEPCAO_PRODUTO",
       "                       AND BI.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO), 0),",
       "               NVL((SELECT SUM(DECODE(PR.APURACAO_QUANTIDADE_EXPEDIDA, 1, NVL(BI.QUANTIDADE, 1), 1))",
       "                      FROM ORVAN_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI",
       "                      JOIN ORVAN_VEN.LOTE_DEVOLUCAO LD",
       "                        ON LD.ID_BOLETIM_OCORRENCIA_DEV = BI.ID_BOLETIM_OCORRENCIA_DEV",
       "                     WHERE LD.ID_RECEPCAO_PRODUTO = RIP.ID_RECEPCAO_PRODUTO",
       "                       AND BI.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO),",
       "                   NVL(RIP.QUANTIDADE_PROGRAMADA, 0)),",
       "               NVL((SELECT SUM(IL.PESO)",
       "                      FROM ORVAN_VEN.ITEM_LOTE_DEVOLUCAO IL",
       "                      JOIN ORVAN_VEN.LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = IL.ID_LOTE_DEVOLUCAO",
       "                     WHERE LD.ID_RECEPCAO_PRODUTO = RIP.ID_RECEPCAO_PRODUTO",
       "                       AND IL.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO), 0),",
       "               NVL((SELECT SUM(DECODE(PR.APURACAO_QUANTIDADE_EXPEDIDA, 1, NVL(IL.QUANTIDADE, 1), 1))",
       "                      FROM ORVAN_VEN.ITEM_LOTE_DEVOLUCAO IL",
       "                      JOIN ORVAN_VEN.LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = IL.ID_LOTE_DEVOLUCAO",
       "                     WHERE LD.ID_RECEPCAO_PRODUTO = RIP.ID_RECEPCAO_PRODUTO",
       "                       AND IL.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO), 0),",
       "               0",
       "          FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO RIP",
       "          JOIN ORVAN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO",
       "          LEFT JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO DR",
       "                 ON DR.ID_DESTINO_RECEPCAO_PRODUTO = RIP.ID_DESTINO_RECEPCAO_PRODUTO",
       "          LEFT JOIN ORVAN_MAT.CAMARA CA ON CA.ID_CAMARA = DR.ID_CAMARA",
       "         WHERE RIP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto) X",
       "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO",
       "  LEFT JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO D",
       "         ON D.ID_DESTINO_RECEPCAO_PRODUTO = X.ID_DESTINO_RECEPCAO_PRODUTO",
       " GROUP BY X.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO, X.FORMA_ENTRADA,",
       "          X.ID_DESTINO_RECEPCAO_PRODUTO, D.CODIGO_DESTINO, D.DESCRICAO, X.DESCRICAO_CAMARA_ENDERECO,",
       "          P.CODIGO_UNIDADE_MEDIDA",
       " ORDER BY P.DESCRICAO_FATURAMENTO"});
  Q_ConferenciaFechamento->BeforeOpen = [this](TDataSet* d) { Q_ConferenciaFechamentoBeforeOpen(d); };
  Q_ConferenciaFechamento->AfterOpen = [this](TDataSet* d) { Q_ConferenciaFechamentoAfterOpen(d); };
  // Both closing grids, reception and devolution, show this one source, so reopening the query
  // refreshes whichever page is visible.
  DS_ConferenciaFechamento = NovaFonte(this, "DS_ConferenciaFechamento", Q_ConferenciaFechamento);

  // The outer join returns the order's row even when it has no import; the import's columns are
  // then null instead of the result being empty.
  Q_DadosImportacao = NovaConsulta(
      this, "Q_DadosImportacao",
      {"SELECT RP.ID_IMPORTACAO_PRODUTO, IP.STATUS, IP.USUARIO_CRIACAO, IP.DATA_CRIACAO, IP.DATA_IMPORTACAO",
       "  FROM ORVAN_VEN.RECEPCAO_PRODUTO RP",
       "  LEFT JOIN ORVAN_VEN.IMPORTACAO_PRODUTO IP ON IP.ID_IMPORTACAO_PRODUTO = RP.ID_IMPORTACAO_PRODUTO",
       " WHERE RP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto"});
  Q_DadosImportacao->BeforeOpen = [this](TDataSet* d) { Q_DadosImportacaoBeforeOpen(d); };

  // One row per programmed item, with the order's data repeated on each for the page header. The
  // document is the entry invoice number or, when that is null, the manifest number, followed by
  // the series if there is one: invoice 123 with series 1 prints as "123 - 1". An order without
  // programmed items yields no rows.
  Q_Relatorio = NovaConsulta(
      this, "Q_Relatorio",
      {"SELECT RP.ID_RECEPCAO_PRODUTO, E.CODIGO_ENTIDADE || ' - ' || E.NOME REMETENTE,",
       "       NVL(TO_CHAR(RP.NUMERO_NOTA_ENTRADA), TO_CHAR(RP.NUMERO_ROMANEIO)) ||",
       "       DECODE(RP.SERIE, NULL, NULL, ' - ' || RP.SERIE) DOCUMENTO,",
       "       T.SEQUENCIAL_TRANSPORTADORA || ' - ' || T.RAZAO_SOCIAL TRANSPORTADORA,",
       "       RP.PLACA_VEICULO, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO",
       "  FROM ORVAN_VEN.RECEPCAO_PRODUTO RP",
       "  JOIN ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO RIP ON RIP.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO",
       "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO",
       "  LEFT JOIN ORVAN_VEN.ENTIDADE E ON E.ID_ENTIDADE = RP.ID_ENTIDADE",
       "  LEFT JOIN ORVAN_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = RP.SEQUENCIAL_TRANSPORTADORA",
       " WHERE RP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto",
       " ORDER BY RIP.ID_RECEPCAO_ITEM_PROGRAMADO"});

  // Lists the expected boxes of a document and series, each with the box this order received under
  // the same number, if any. ID_CAIXA_RECEBIDA is null for a box not yet received, which is how
  // the close recognises one. The alias keeps it apart from the ID_ITEM_RECEPCAO_PRODUTO that C.*
  // brings from the expected box, the one the undo reads.
  Q_Item_Recepcao = NovaConsulta(
      this, "Q_Item_Recepcao",
      {"SELECT C.*, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,",
       "       I.QUANTIDADE QUANTIDADE_RECEPCAO, I.PESO PESO_RECEPCAO, I.IDIOMA, I.NUMERO_LOTE,",
       "       I.INCOMPLETO, I.ID_RECEPCAO_ITEM_RASTREADO, I.ID_ITEM_RECEPCAO_PRODUTO ID_CAIXA_RECEBIDA",
       "  FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C",
       "  LEFT JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO",
       "  LEFT JOIN ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I",
       "         ON I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
       "        AND I.NUMERO_CAIXA = C.NUMERO_CAIXA",
       "  LEFT JOIN ORVAN_VEN.IMPORTACAO_PRODUTO IP ON IP.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO",
       " WHERE C.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
       "   AND C.SERIE = :SERIE",
       // Invoice numbers are the issuer's: another supplier's file may carry the same number and
       // series, so an order with an import takes the boxes of its import's manifest only.
       "   AND (IP.ID_IMPORTACAO_PRODUTO IS NULL OR C.SEQUENCIAL_ROMANEIO = IP.SEQUENCIAL_ROMANEIO)",
       " ORDER BY P.CODIGO_PRODUTO, C.NUMERO_CAIXA"});

  // Finds where a box may go, from the programmed items and from the entry forms allowed for
  // non-programmed products. An item's own date applies when it has one, otherwise the order's.
  // Passing 0 as the product accepts all programmed products, while the entry forms ignore the
  // product altogether. UNION removes repeated combinations, the window count tells how many
  // destinations are left, and the sort by description decides which row comes first, the one the
  // close takes.
  Q_DestinoRecepcao = NovaConsulta(
      this, "Q_DestinoRecepcao",
      {"SELECT X.ID_DESTINO_RECEPCAO_PRODUTO,",
       "       DECODE(D.TIPO_ESTOQUE, 'P', 'OP ' || X.ID_TABELA_PCP, NVL(CA.DESCRICAO, D.DESCRICAO)) DESCRICAO,",
       "       D.TIPO_ESTOQUE, X.ID_TABELA_PCP, X.GANCHEIRA, X.QUANTIDADE_GANCHEIRA,",
       "       X.IMPRIMIR_ETIQUETA, D.ID_ENDERECO_ALMOXARIFADO, D.ID_CAMARA, D.ATUALIZA_ESTOQUE,",
       "       COUNT(*) OVER () QUANTIDADE_DESTINOS",
       "  FROM (SELECT DISTINCT RIP.ID_DESTINO_RECEPCAO_PRODUTO, RIP.ID_TABELA_PCP, RIP.GANCHEIRA,",
       "               DECODE(NVL(RIP.GANCHEIRA, 0), 0, 1, RIP.QUANTIDADE_GANCHEIRA) QUANTIDADE_GANCHEIRA,",
       "               RIP.IMPRIMIR_ETIQUETA",
       "          FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO RIP",
       "          JOIN ORVAN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = RIP.ID_RECEPCAO_PRODUTO",
       "         WHERE RIP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
       "           AND RIP.FORMA_ENTRADA = :FORMA_ENTRADA",
       "           AND NVL(RIP.DATA_RECEPCAO, RP.DATA_RECEPCAO) = :DATA_RECEPCAO",
       "           AND (:SEQUENCIAL_PRODUTO = 0 OR RIP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)",
       "        UNION",
       "        SELECT RFE.ID_DESTINO_RECEPCAO_PRODUTO, RFE.ID_TABELA_PCP, RFE.GANCHEIRA,",
       "               DECODE(NVL(RFE.GANCHEIRA, 0), 0, 1, RFE.QUANTIDADE_GANCHEIRA),",
       "               RFE.IMPRIMIR_ETIQUETA",
       "          FROM ORVAN_VEN.RECEPCAO_FORMA_ENTRADA RFE",
       "          JOIN ORVAN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = RFE.ID_RECEPCAO_PRODUTO",
       "         WHERE RFE.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
       "           AND RFE.FORMA_ENTRADA = :FORMA_ENTRADA",
       "           AND RP.DATA_RECEPCAO = :DATA_RECEPCAO) X",
       "  JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO D",
       "    ON D.ID_DESTINO_RECEPCAO_PRODUTO = X.ID_DESTINO_RECEPCAO_PRODUTO",
       "  LEFT JOIN ORVAN_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA",
       " ORDER BY 2"});

  Q_Exclui_Item = NovaConsulta(this, "Q_Exclui_Item");
  Q_Transacao = NovaConsulta(this, "Q_Transacao");
  // Only bulletins of the order's company that are marked for physical reception are found, so an
  // empty result means either condition failed. ID_LOTE_DEVOLUCAO is null while no lot uses the
  // bulletin; edtDevolucaoBOExit needs it to detect one already taken. The description reads like
  // "Pedido: 55 - Integral", with any operation other than "I" shown as "Parcial".
  Q_Boletim = NovaConsulta(
      this, "Q_Boletim",
      {"SELECT 'Pedido: ' || P.NUMERO_PEDIDO || ' - ' ||",
       "       DECODE(B.OPERACAO, 'I', 'Integral', 'Parcial') DESC_BOLETIM_OCORRENCIA,",
       "       B.CODIGO_CLIENTE, B.SEQUENCIAL_PEDIDO, B.SEQUENCIAL_NOTA_ENTRADA,",
       "       LD.ID_LOTE_DEVOLUCAO, NVL(CP.REFATURAMENTO, 0) REFATURAMENTO",
       "  FROM ORVAN_VEN.BOLETIM_OCORRENCIA_DEV B",
       "  LEFT JOIN ORVAN_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO",
       "  LEFT JOIN ORVAN_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO",
       "  LEFT JOIN ORVAN_VEN.LOTE_DEVOLUCAO LD",
       "         ON LD.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
       " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV",
       "   AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA",
       "   AND B.GERA_RECEPCAO_FISICA = 1"});

  // The views of the supplier file and of the closing.
  auto vista = [this](const std::string& grade, const std::string& nome, TWinControl* pai, TDataSource* ds,
                      TcxGrid*& g, TcxGridDBBandedTableView*& v) {
    // The grid and its view are handed back through reference parameters, so each call fills two
    // members of the form. The three editing options are turned off because these queries are
    // aggregates meant for reading, and an edit would have no row to go to.
    g = NewControl<TcxGrid>(this, grade, pai);
    v = new TcxGridDBBandedTableView(this);
    v->SetName(nome);
    v->DataController().SetDataSource(ds);
    v->OptionsData.Editing = false;
    v->OptionsData.Inserting = false;
    v->OptionsData.Deleting = false;
    g->SetView(v);
  };
  vista("Grid_ConsistenciaLeitura", "View_ConsistenciaLeitura", tsConsistenciaLeitura, DS_ConsistenciaLeitura,
        Grid_ConsistenciaLeitura, View_ConsistenciaLeitura);
  vista("Grid_Fechamento", "View_Fechamento", tsFechamento, DS_ConferenciaFechamento, Grid_Fechamento,
        View_Fechamento);
  vista("Grid_FechamentoDevolucao", "View_FechamentoDevolucao", tsDevolucaoFechamento, DS_ConferenciaFechamento,
        Grid_FechamentoDevolucao, View_FechamentoDevolucao);
  // One column of a banded view. `banda` is an index into the view's Bands list, so the bands and
  // these numbers have to be changed together.
  struct Coluna {
    const char* campo;
    const char* titulo;
    int banda;
  };
  // Columns appear in the order given. Editing is refused on each column as well as on the view.
  auto colunas = [](TcxGridDBBandedTableView* v, std::initializer_list<Coluna> cs) {
    for (const Coluna& c : cs) {
      TcxGridColumn* col = v->CreateColumn();
      col->Caption = c.titulo;
      col->DataBinding.FieldName = c.campo;
      col->Position.BandIndex = c.banda;
      col->Options.Editing = false;
    }
  };
  const TColor corEncerramento = static_cast<TColor>(14573611), corFinalizacao = static_cast<TColor>(4488248);
  // Band 0 has no title and holds the product; band 1 holds what the supplier's file announces and
  // band 2 what was read. The column list that follows refers to these positions.
  View_ConsistenciaLeitura->Bands() = {{"", true, 0, clBtnFace, clWindowText},
                                       {"Etiquetas Esperadas", true, 0, corEncerramento, clWhite},
                                       {"Leituras", true, 0, corFinalizacao, clWhite}};
  colunas(View_ConsistenciaLeitura, {{"CODIGO_PRODUTO", "Produto", 0},
                                     {"DESCRICAO_FATURAMENTO", "Descriçao", 0},
                                     {"PESO_CONS", "Peso", 1},
                                     {"QUANTIDADE_CONS", "Volumes", 1},
                                     {"PESO_REC", "Peso", 2},
                                     {"QUANTIDADE_REC", "Volumes", 2}});
  // The two closing views are given identical bands and columns, since they show the same query on
  // different pages. A column added here appears on both.
  for (TcxGridDBBandedTableView* v : {View_Fechamento, View_FechamentoDevolucao}) {
    v->Bands() = {{"", true, 0, clBtnFace, clWindowText},
                  {"Programado", true, 0, clBtnFace, clWindowText},
                  {"Recebido", true, 0, clBtnFace, clWindowText}};
    // The weight columns are titled "Quantidade" because the amount is in the product's own unit,
    // which is why the unit is repeated in both bands. Box counts appear as "Volumes".
    colunas(v, {{"CODIGO_PRODUTO", "Produto", 0},
                {"DESCRICAO_PRODUTO", "Descrição", 0},
                {"FORMA_ENTRADA", "Forma", 0},
                {"DESCRICAO_DESTINO", "Destino", 0},
                {"DESCRICAO_CAMARA_ENDERECO", "Endereço", 0},
                {"PESO_PROGRAMADO", "Quantidade", 1},
                {"UNIDADE", "Und.", 1},
                {"QUANTIDADE_PROGRAMADA", "Volumes", 1},
                {"PESO", "Quantidade", 2},
                {"UNIDADE", "Und.", 2},
                {"QUANTIDADE", "Volumes", 2}});
  }
}

// ---------------------------------------------------------------------------------------------
// Life cycle and editable state
// ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::FormCreate(TComponent* Sender) {
  // The inherited creation runs first, and the settings below are applied on top of whatever it
  // prepared.
  TF_DetailGrid5::FormCreate(Sender);
  PageControl1->SetActivePage(tsItensReceber);
  TQuery* par = Lista() ? Lista()->Q_Parametros : nullptr;
  // When the company works with a default warehouse, the field is not the user's to choose. The
  // parameters may be missing at this point (no list form, dataset closed or empty), and then the
  // warehouse stays open for editing. FormShow evaluates the same parameter again.
  const bool almoxPadrao = par && par->Active() && !par->IsEmpty() &&
                           par->FieldByName("UTILIZA_ALMOX_PADRAO_RECEPCAO")->AsInteger() == 1;
  pnlAlmoxarifado->SetEnabled(!almoxPadrao);
  Btn_AlmoxarifadoPadrao->SetEnabled(!almoxPadrao);
  gbItensNaoProgramados->SetVisible(false);
}

// Reloads the datasets that hang from the current order. It is called when the screen is shown and
// again just before a release, so items changed meanwhile are counted.
void TF_OrdemRecebimentoDetalhe::AbreFilhos() {
  const Variant id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value();
  // A parameter is read when the query opens, so each one is closed, given the order's key and
  // opened again; setting the key on an open query would leave the previous order's rows in place.
  for (TQuery* q : {Q_RecepcaoItemProgramado, Q_RecepcaoFormaEntrada}) {
    q->Close();
    q->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id);
    q->Open();
  }
  // Orders of type "N" have no consistency or traceability sheets, so those two queries are left
  // alone for them. HabilitaEdicao allows for this by treating a traceability query that is not
  // open as having no rows.
  if (MainTable->FieldByName("TIPO_RECEPCAO")->AsString() != "N") {
    ReabreConsistenciaLeitura();
    Q_RastreabilidadeAbate->Close();
    Q_RastreabilidadeAbate->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id);
    Q_RastreabilidadeAbate->Open();
  }
}

namespace {

// Marks a set-up that shows the order (the form, a sheet) for as long as it runs.
class TExibicao {
 public:
  // Remembers the value found on entry and restores that one, not false. A set-up nested in
  // another therefore leaves the flag raised until the outer one ends, and an exception on the way
  // out restores it as well.
  explicit TExibicao(bool& exibindo) : exibindo_(exibindo), antes_(exibindo) { exibindo_ = true; }
  ~TExibicao() { exibindo_ = antes_; }
  // Copying is forbidden because two objects would each restore the flag, the second one possibly
  // after another set-up had changed it.
  TExibicao(const TExibicao&) = delete;
  TExibicao& operator=(const TExibicao&) = delete;

 private:
  bool& exibindo_;
  bool antes_;
};

}  // namespace

// Brings the screen into line with the current order. The data comes first, then the parts that
// depend on the type and the supplier, and the general enabling after those, because it reads
// their results.
void TF_OrdemRecebimentoDetalhe::FormShow(TComponent* Sender) {
  // Declared first so that the flag covers the whole method, including the inherited part, and is
  // restored whichever way the method ends.
  TExibicao exibicao(exibindo_);
  TF_DetailGrid5::FormShow(Sender);
  // Keeps the key as stored. When the key field is later left empty, this value tells whether a
  // key was erased, and then the document goes with it, or whether there never was one.
  chaveAnterior_ = Trim(MainTable->FieldByName("CHAVE_ACESSO_NFE")->AsString());
  DBText_SituacaoRecebimento->Font().Color = clWhite;
  Q_Tipo_Ordem_Recebimento->Close();
  Q_Tipo_Ordem_Recebimento->Open();
  AtualizaCorSituacao();
  // Has to precede the enabling code below, which asks whether there are programmed items and
  // traced rows.
  AbreFilhos();
  TQuery* par = Lista()->Q_Parametros;
  const bool almoxPadrao = par->Active() && !par->IsEmpty() &&
                           par->FieldByName("UTILIZA_ALMOX_PADRAO_RECEPCAO")->AsInteger() == 1;
  DBEdt_AlmoxarifadoPadrao->SetEnabled(!almoxPadrao);
  Btn_AlmoxarifadoPadrao->SetEnabled(!almoxPadrao);
  DBEdt_AlmoxarifadoPadrao->SetColor(almoxPadrao ? clBtnFace : clWindow);
  // The type's own layout is applied here, but HabilitaEdicao further down sets the purchase order
  // controls again by a broader rule, so its setting is the one that remains.
  ConfiguraTipoRecepcao(MainTable->FieldByName("TIPO_RECEPCAO")->AsString());
  ConfiguraRastreabilidade(MainTable->FieldByName("UTILIZA_RASTREABILIDADE_ABATE")->AsInteger() == 1);
  ConfiguraColunasSeqBanda(MainTable->FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA")->AsInteger() == 1);
  // The reception page keeps its non-programmed group hidden; the flag only drives the buttons.
  HabilitaItensNaoProgramados(MainTable->FieldByName("UTILIZA_RECEPCAO_FORMA_ENTRADA")->AsInteger() == 1);
  const bool liberada = MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() != 0;
  B_LiberarRecepcao->SetCaption(liberada ? kCaptionDesativar : kCaptionLiberar);
  DBChk_Paletizar->SetEnabled(!liberada);
  // The supplier's mode has to be known before HabilitaEdicao runs, since mode 4 replaces the
  // release button by the close button. Without an entity there is no supplier to ask about and
  // the import data is not read.
  if (!MainTable->FieldByName("CODIGO_ENTIDADE")->IsNull()) {
    VerificaFormaRecepcaoFornecedor();
    Q_DadosImportacao->Close();
    Q_DadosImportacao->Open();
  }
  // Settles the remaining controls from the order's state. The import and pallet buttons are set
  // after it, as they depend on whether items exist and not on the state alone.
  HabilitaEdicao(Editavel());
  // Both pages' buttons: generating again over existing items would program them twice.
  btnImportarItens->SetEnabled(Q_RecepcaoItemProgramado->IsEmpty());
  btnImportarItensDev->SetEnabled(btnImportarItens->Enabled());
  // The reverse of the import buttons: pallets are generated from programmed items, so at least
  // one has to exist.
  btnGerarPallets->SetEnabled(!Q_RecepcaoItemProgramado->IsEmpty());
  Q_TipoRastreabilidade->Close();
  Q_TipoRastreabilidade->Open();
  Q_TipoPallet->Close();
  Q_TipoPallet->Open();
  Q_ModeloPallet->Close();
  Q_ModeloPallet->Open();
  // Done once the order's data is loaded, because for a devolution it opens the lot and the
  // closing figures with the header's key, document and series.
  ConfiguraPainelDevolucao(MainTable->FieldByName("TIPO_RECEPCAO")->AsString());
  // The type list follows the order's type, as its combo shows it, so the click keeps the type.
  const Variant tipoPallet = MainTable->FieldByName("TIPO_PALLET")->Value();
  if (!Vazio(tipoPallet)) Q_TipoPallet->Locate("CODIGO", tipoPallet);
  // Called directly, as if the box had been clicked, so that the pallet controls follow the stored
  // value when the screen opens and not only after the user touches the box.
  DBCkBPaletizarClick(DBChk_Paletizar);
}

void TF_OrdemRecebimentoDetalhe::FormClose(TComponent* Sender, TCloseAction& Action) {
  // Only a row still being edited is saved; in any other state there is nothing pending to post.
  // The inherited close runs below whatever the outcome, so a rejected row does not keep the
  // window open.
  if (EmEdicao(Q_RastreabilidadeAbate)) {
    try {
      Q_RastreabilidadeAbate->Post();
      Q_RastreabilidadeAbate->ApplyUpdates();
    } catch (...) {
      // Closing goes on; the rows are the traceability window's to keep.
    }
  }
  TF_DetailGrid5::FormClose(Sender, Action);
}

void TF_OrdemRecebimentoDetalhe::B_GravaClick(TComponent* Sender) {
  // The header is put in edit first, so the inherited save runs against a row in edit or insert
  // state even when the user changed no header field.
  if (!HeaderEmEdicao()) MainTable->Edit();
  TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_OrdemRecebimentoDetalhe::DBLookupComboBox1CloseUp(TComponent*) {
  // A cleared combo has a null key, taken here as an empty type. That matches none of the letters
  // tested below, so the order is laid out as a plain reception without purchase order fields.
  const std::string tipo = DBLookupComboBox1->KeyValue().IsNull() ? "" : DBLookupComboBox1->KeyValue().AsString();
  ConfiguraPainelDevolucao(tipo);
  ConfiguraTipoRecepcao(tipo);
  // Called last because it sets some of the same controls; its outcome is the one the user sees.
  HabilitaEdicao(Editavel());
}

void TF_OrdemRecebimentoDetalhe::PageControl1Change(TComponent*) {
  TExibicao exibicao(exibindo_);
  // The first traced row's origin decides how more rows may be added: "I" blocks adding by hand,
  // "M" blocks the spreadsheet, and an empty grid allows both. The two ways are thus not mixed in
  // one order. Nothing is refined when the order is not editable, because HabilitaEdicao has
  // already disabled these buttons.
  if (PageControl1->ActivePage() == tsRastreabilidade && Editavel()) {
    const bool rastreia = MainTable->FieldByName("UTILIZA_RASTREABILIDADE_ABATE")->AsInteger() == 1;
    ConfiguraRastreabilidade(rastreia);
    const std::string origem = Q_RastreabilidadeAbate->Active() && !Q_RastreabilidadeAbate->IsEmpty()
                                   ? Q_RastreabilidadeAbate->FieldByName("ORIGEM")->AsString()
                                   : "";
    B_AdicionaRastreabilidade->SetEnabled(origem != "I" && rastreia);
    Btn_ImportarPlanilha->SetEnabled(origem != "M" && rastreia);
  } else if (PageControl1->ActivePage() == tsFechamento) {
    // The figures are read again each time the sheet is opened, since boxes may have been received
    // after the screen was shown.
    ReabreConferenciaFechamento();
  }
}

// Applies what depends on the type alone. Purchase order fields belong to type "C", and the
// consistency and traceability tabs are hidden for "N" and "I". It receives the type as an
// argument, so the combo's handler can pass the key just chosen.
void TF_OrdemRecebimentoDetalhe::ConfiguraTipoRecepcao(const std::string& tipo) {
  const bool compra = tipo == "C";
  for (TControl* c : std::initializer_list<TControl*>{DBEdt_OrdemCompraAno, DBEdt_OrdemCompra, Btn_OrdemCompra}) {
    c->SetEnabled(compra);
    c->SetColor(compra ? clWindow : clBtnFace);
  }
  const bool folhas = tipo != "N" && tipo != "I";
  tsConsistenciaLeitura->SetTabVisible(folhas);
  tsRastreabilidade->SetTabVisible(folhas);
}

// The central place where controls are enabled. It combines the editable state given by the caller
// with the order's type, its items and traced rows, the NF-e closing date and the supplier's mode.
// Call it again after any of these changes, and after VerificaFormaRecepcaoFornecedor, whose
// result it reads.
void TF_OrdemRecebimentoDetalhe::HabilitaEdicao(bool editavel) {
  const std::string tipo = MainTable->FieldByName("TIPO_RECEPCAO")->AsString();
  auto cor = [](TControl* c, bool e) { c->SetColor(e ? clWindow : clBtnFace); };
  DBLookupComboBox1->SetEnabled(editavel);
  DBEdt_DataRecepcao->SetEnabled(editavel);
  // Purchase order fields are open in an editable order of any type but "N", and for type "I"
  // whatever the order's state. A locked order of type "C" therefore shows them disabled, and a
  // locked one of type "I" does not.
  const bool oc = (editavel && tipo != "N") || tipo == "I";
  for (TControl* c : std::initializer_list<TControl*>{DBEdt_OrdemCompraAno, DBEdt_OrdemCompra, Btn_OrdemCompra}) {
    c->SetEnabled(oc);
    cor(c, oc);
  }
  ConfiguraEntidadeChaveNFe();
  // Activity is tested before emptiness, because the method can run before the items have been
  // opened; a closed query counts as having none.
  const bool temItens = Q_RecepcaoItemProgramado->Active() && !Q_RecepcaoItemProgramado->IsEmpty();
  rgFormaEntrada->SetEnabled(editavel);
  rgFormaEntradaDev->SetEnabled(editavel);
  B_AdicionaItemProgramado->SetEnabled(editavel);
  B_AdicionaItemProgramadoDev->SetEnabled(editavel);
  B_ExcluiItemProgramado->SetEnabled(editavel && temItens);
  B_ExcluiItemProgramadoDev->SetEnabled(editavel && temItens);
  // Unlike adding and deleting, the change button depends only on items being there, so a released
  // order's items can still be opened.
  B_AlteraItemProgramado->SetEnabled(temItens);
  B_AlteraItemProgramadoDev->SetEnabled(temItens);
  // The caption comes from the database and not from the screen's fields, because
  // B_EncerrarRecepcaoClick takes its direction from it. "D" means that entry lots exist for the
  // order's boxes, so the action on offer is the undo.
  B_EncerrarRecepcao->SetCaption(
      SituacaoEncerramento(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value()) == "D" ? kCaptionDesfazer
                                                                                          : kCaptionEncerrar);
  DBChk_NaoProgramados->SetEnabled(editavel);
  DBChk_NaoProgramadosDev->SetEnabled(editavel);
  // Adding or removing an entry form needs both an editable order and the flag that allows
  // products outside the programme.
  const bool naoProgramados = editavel && MainTable->FieldByName("UTILIZA_RECEPCAO_FORMA_ENTRADA")->AsInteger() == 1;
  for (TControl* c : std::initializer_list<TControl*>{B_AdicionaFormaEntrada, B_ExcluiFormaEntrada,
                                                       B_AdicionaFormaEntradaDev, B_ExcluiFormaEntradaDev})
    c->SetEnabled(naoProgramados);
  for (TControl* c : std::initializer_list<TControl*>{DBEdt_Transportadora, DBEdt_Placa, DBMemo_Observacao,
                                                       DBEdt_CertificadoSanitario, DBEdt_Habilitacao}) {
    c->SetEnabled(editavel);
    cor(c, editavel);
  }
  for (TControl* c : std::initializer_list<TControl*>{Btn_Transportadora, ChkUtilizaRastreabilidade, Btn_Habilitacao,
                                                       cmbTipoRastreabilidade, DBCmb_TipoCertificado})
    c->SetEnabled(editavel);
  // Identifying pieces by sequence and band can be switched only while no traced row exists, since
  // rows already entered were entered under the present choice.
  const bool semRastreio = !Q_RastreabilidadeAbate->Active() || Q_RastreabilidadeAbate->IsEmpty();
  DBCkBIdentificaSeqBanda->SetEnabled(editavel && semRastreio);
  // These four follow the editable state here. PageControl1Change narrows two of them further, by
  // the rows' origin, when the traceability sheet is opened.
  for (TControl* c : std::initializer_list<TControl*>{B_AdicionaRastreabilidade, B_AlteraRastreabilidade,
                                                       B_ExcluiRastreabilidade, Btn_ImportarPlanilha})
    c->SetEnabled(editavel);
  Grid_Rastreabilidade->SetReadOnly(!editavel);
  B_Grava->SetEnabled(editavel);
  // Once the NF-e has been closed, neither releasing nor closing is available, so both buttons
  // depend on this date being empty.
  const bool semFechamentoNfe = MainTable->FieldByName("DATA_FECHAMENTO_NFE")->IsNull();
  B_LiberarRecepcao->SetEnabled(semFechamentoNfe && formaRecepcaoFornecedor() != 4);
  // The two buttons exclude each other: a supplier in mode 4 receives through the close, which
  // also releases the order, so the release button is disabled and the close button is the one
  // shown.
  B_EncerrarRecepcao->SetVisible(formaRecepcaoFornecedor() == 4);
  B_EncerrarRecepcao->SetEnabled(semFechamentoNfe);
  for (TControl* c : std::initializer_list<TControl*>{
           edtDevolucaoData, edtDevolucaoBO, edtDevolucaoMotorista, edtDevolucaoTranspontadora, edtDevolucaoVeiculo,
           edtDevolucaoPlaca, btnDevolucaoBO, btnDevolucaoMotorista, btnDevolucaoTransportadora, btnDevolucaoVeiculo})
    c->SetEnabled(editavel);
  for (TControl* c : std::initializer_list<TControl*>{DBChk_Paletizar, cbTipoPallet, cbModeloPallet, btn_importar,
                                                       btn_layoutExp})
    c->SetEnabled(editavel);
}

// Decides whether the key and the entity may be typed. Normally the entity comes from the key and
// its field is closed. It opens only while the company allows release without a key, the order is
// open or released, and the key is still empty, so that the key can be added later.
void TF_OrdemRecebimentoDetalhe::ConfiguraEntidadeChaveNFe() {
  const std::string situacao = MainTable->FieldByName("SITUACAO")->AsString();
  TQuery* par = Lista()->Q_Parametros;
  const bool semChave = par->Active() && !par->IsEmpty() &&
                        par->FieldByName("PERMIT_LIBERAR_OR_SEM_CHAVE_NF")->AsInteger() != 0;
  if (semChave && (situacao == "Aberta" || situacao == "Liberada") &&
      Vazio(MainTable->FieldByName("CHAVE_ACESSO_NFE")->Value())) {
    DBEdt_ChaveAcessoNFe->SetEnabled(true);
    DBEdt_Entidade->SetEnabled(true);
    DBEdt_Entidade->SetColor(clWindow);
    Btn_Entidade->SetEnabled(true);
  } else {
    // The key follows the type combo, which HabilitaEdicao has just set from the editable state.
    // That is why HabilitaEdicao calls this method after changing the combo.
    DBEdt_ChaveAcessoNFe->SetEnabled(DBLookupComboBox1->Enabled());
    DBEdt_Entidade->SetEnabled(false);
    DBEdt_Entidade->SetColor(clBtnFace);
    Btn_Entidade->SetEnabled(false);
  }
}

// Both panels exist from the start and only change parents: the one in use goes to the visible
// area, the other to a hidden sheet. Controls and bindings survive the swap, so nothing has to be
// created again when the user changes the type.
void TF_OrdemRecebimentoDetalhe::ConfiguraPainelDevolucao(const std::string& tipo) {
  if (tipo != "D") {
    pnlRecepcao->SetParent(pnlArea);
    pnlDevolucao->SetParent(tsComponentesDevolucao);
    // The lot is closed for the other types, so no lot of a previously shown order stays behind
    // the hidden panel.
    Devolucao()->Close();
  } else {
    pnlDevolucao->SetParent(pnlArea);
    pnlRecepcao->SetParent(tsComponentesRecepcao);
    Devolucao()->Close();
    // The lot is found by the order's key, so it has to be closed and opened again whenever the
    // current order changes.
    Devolucao()->ParamByName("id_recepcao_produto").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
    Devolucao()->Open();
    ReabreConferenciaFechamento();
  }
  Repaint();
}

void TF_OrdemRecebimentoDetalhe::AtualizaCorSituacao() {
  // The situation takes its colour from the list's band headers, so both screens agree.
  // "Encerrada" uses band 1 and "Finalizada" band 2, while "Aberta", "Liberada" and anything
  // unknown use band 0. The size test leaves the colour as it is when the view has fewer bands.
  const auto& bandas = Lista()->View_OrdemRecebimento->Bands();
  const std::string situacao = MainTable->FieldByName("SITUACAO")->AsString();
  size_t i = situacao == "Encerrada" ? 1 : situacao == "Finalizada" ? 2 : 0;
  if (i < bandas.size()) DBText_SituacaoRecebimento->SetColor(bandas[i].HeaderColor);
}

void TF_OrdemRecebimentoDetalhe::HabilitaIdentificacaoSeqBanda(bool Value) { DBCkBIdentificaSeqBanda->SetEnabled(Value); }

// True only when the product both accepts a standard weight and has the automatic type "A". An
// unknown code finds no row and answers false.
bool TF_OrdemRecebimentoDetalhe::ValidaProdutoPesoPadraoAutomatico(const Variant& P_CodigoProduto) {
  auto q = Consulta(
      "SELECT 1 FROM ORVAN_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO AND PERMITE_PESO_PADRAO = 1 "
      "AND TIPO_PESO_PADRAO = 'A'",
      {{"CODIGO_PRODUTO", P_CodigoProduto}});
  return !q->IsEmpty();
}

// The exact opposite of the test above: an entry form that needs the user is accepted only for
// products whose standard weight is not automatic.
bool TF_OrdemRecebimentoDetalhe::VerificaFormaEntradaPesoPadrao(const Variant& P_CodigoProduto) {
  return !ValidaProdutoPesoPadraoAutomatico(P_CodigoProduto);
}

// ---------------------------------------------------------------------------------------------
// Look-ups: the header's code fields and the devolution panel's, as one table
// ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::CriaPesquisas() {
  // Datasets and values are given as functions and not as pointers or copies, so they are looked
  // up when a search runs. At construction there may be no open dataset, and the current order
  // changes during the life of the screen.
  auto cabecalho = [this] { return static_cast<TDataSet*>(MainTable); };
  auto lote = [this] { return static_cast<TDataSet*>(Devolucao()); };
  // Two sources of the company are kept apart: the warehouse searches use the company chosen in
  // the list's filter, while the bulletin search uses the one recorded on the order.
  auto empresaDaLista = [this] { return TValoresPesquisa{{"CODIGO_EMPRESA", Lista()->cbEmpresas->KeyValue()}}; };
  auto empresaDaOrdem = [this] {
    return TValoresPesquisa{{"CODIGO_EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA")->Value()}};
  };
  // Captures only the pointer to the text, which is sound for string literals because they last as
  // long as the program. A temporary string must not be passed here.
  auto texto = [](const char* sql) { return [sql] { return std::string(sql); }; };
  const char* const almoxarifados =
      "SELECT A.NOME \"Nome\", A.CODIGO_ALMOXARIFADO \"Código\"\n"
      "  FROM ORVAN_MAT.V_ALMOXARIFADO A\n"
      " WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA";
  const char* const transportadoras =
      "SELECT /*PRG# 8352*/ T.RAZAO_SOCIAL \"Razão Social\", T.SEQUENCIAL_TRANSPORTADORA \"Código\"\n"
      "  FROM ORVAN_VEN.TRANSPORTADORA T";
  // Offers approved purchase orders not yet written off, of the supplier itself or of suppliers
  // whose head office number equals its CGC, so branches are included. Resultado counts columns
  // from 1: column 5 is the ID_ORDEM_COMPRA that Escolha receives.
  TPesquisaCampo oc{
      .Edit = DBEdt_OrdemCompra,
      .Botao = Btn_OrdemCompra,
      .Sql = texto(
          "SELECT OC.ANO_ORDEM_COMPRA || '/' || OC.NUMERO_ORDEM_COMPRA \"Ordem Compra\",\n"
          "       OC.ANO_ORDEM_COMPRA \"Ano\", OC.NUMERO_ORDEM_COMPRA \"Número\", OC.DATA_EMISSAO \"Data Emissão\",\n"
          "       OC.ID_ORDEM_COMPRA\n"
          "  FROM ORVAN_MAT.ORDEM_COMPRA OC\n"
          " WHERE OC.APROVADO = 'S'\n"
          "   AND OC.DATA_BAIXA IS NULL\n"
          "   AND (OC.CODIGO_FORNECEDOR = :CODIGO_ENTIDADE\n"
          "        OR OC.CODIGO_FORNECEDOR IN (SELECT F2.CODIGO_FORNECEDOR\n"
          "                                      FROM ORVAN_MAT.FORNECEDOR F1, ORVAN_MAT.FORNECEDOR F2\n"
          "                                     WHERE F1.CODIGO_FORNECEDOR = :CODIGO_ENTIDADE\n"
          "                                       AND F2.CGC_MATRIZ = F1.CGC))"),
      .Resultado = 5,
      .Valores =
          [this] {
            return TValoresPesquisa{{"CODIGO_ENTIDADE", MainTable->FieldByName("CODIGO_ENTIDADE")->Value()}};
          },
      // The choice is the purchase order's row: its year and number go into the order.
      .Escolha =
          [this](const Variant& id) {
            // The search returns one value, while the header needs two, so the order is read again
            // by its id to obtain year and number. If the row is gone by then, the header stays
            // untouched.
            auto ordem = Consulta("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM ORVAN_MAT.ORDEM_COMPRA "
                                  "WHERE ID_ORDEM_COMPRA = :ID",
                                  {{"ID", id}});
            if (ordem->IsEmpty()) return;
            MainTable->Edit();
            for (const char* c : {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA"})
              MainTable->FieldByName(c)->SetValue(ordem->FieldByName(c)->Value());
          }};
  // Copies the whole description and changes only the edit, so both fields keep the same statement
  // and result handling. The copy has to be taken after `oc` is complete.
  TPesquisaCampo ocAno = oc;
  ocAno.Edit = DBEdt_OrdemCompraAno;  // F3 in the year opens the same search

  // One row for each code field: its edit and button, the statement to search, the dataset and
  // field that receive the choice, and the exit handler to run. Naming the same handler that a
  // typed code passes through subjects a picked code to the same checks. Where Descricao is
  // present it tells table, text column, key column and the dataset field that shows the text.
  pesquisas_ = TPesquisasCampo({
      {.Edit = DBEdt_Entidade,
       .Botao = Btn_Entidade,
       .Sql = texto("SELECT REPLACE(REPLACE(REPLACE(VE.CPF_CNPJ, '.', ''), '/', ''), '-', '') \"CPF/CNPJ\",\n"
                    "       VE.CODIGO_ENTIDADE \"Código\", VE.RAZAO_SOCIAL \"Razão Social\", VE.NOME_FANTASIA \"Fantasia\"\n"
                    "  FROM ORVAN_VEN.V_ENTIDADE VE\n"
                    " WHERE EXISTS (SELECT 1\n"
                    "                 FROM ORVAN_VEN.RELACIONAMENTO_ENTIDADE RE\n"
                    "                 JOIN ORVAN_VEN.TIPO_ENTIDADE TE ON TE.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE\n"
                    "                WHERE RE.ID_ENTIDADE = VE.ID_ENTIDADE\n"
                    "                  AND TE.CODIGO_TIPO_ENTIDADE IN (1, 3))"),
       .Operador = opContendo,
       .Linha = cabecalho,
       .Campo = "CODIGO_ENTIDADE",
       .Saida = [this] { DBEdt_EntidadeExit(DBEdt_Entidade); }},
      {.Edit = DBEdt_Transportadora,
       .Botao = Btn_Transportadora,
       .Sql = texto("SELECT T.RAZAO_SOCIAL \"Razão Social\", T.SEQUENCIAL_TRANSPORTADORA \"Código\"\n"
                    "  FROM ORVAN_VEN.TRANSPORTADORA T\n"
                    " WHERE T.ID_ENTIDADE IN (SELECT VE.ID_ENTIDADE FROM ORVAN_VEN.V_ENTIDADE VE)"),
       .Linha = cabecalho,
       .Campo = "SEQUENCIAL_TRANSPORTADORA",
       .Saida = [this] { DBEdt_TransportadoraExit(DBEdt_Transportadora); },
       .Descricao = {"ORVAN_VEN.TRANSPORTADORA", "RAZAO_SOCIAL", "SEQUENCIAL_TRANSPORTADORA",
                     "RAZAO_SOCIAL_TRANSPORTADORA"}},
      {.Edit = DBEdt_AlmoxarifadoPadrao,
       .Botao = Btn_AlmoxarifadoPadrao,
       .Sql = texto(almoxarifados),
       .Valores = empresaDaLista,
       .Linha = cabecalho,
       .Campo = "CODIGO_ALMOXARIFADO",
       .Saida = [this] { DBEdt_AlmoxarifadoPadraoExit(DBEdt_AlmoxarifadoPadrao); }},
      {.Edit = edtDevolucaoAlmoxarifado,
       .Botao = btnDevolucaoAlmoxarifado,
       .Sql = texto(almoxarifados),
       .Valores = empresaDaLista,
       .Linha = cabecalho,
       .Campo = "CODIGO_ALMOXARIFADO",
       .Saida = [this] { DBEdt_AlmoxarifadoPadraoExit(edtDevolucaoAlmoxarifado); }},
      {.Edit = DBEdt_Habilitacao,
       .Botao = Btn_Habilitacao,
       .Sql = texto("SELECT DA.DESCRICAO \"Descrição\", DA.ID_DESTINO_ABATE \"Código\"\n"
                    "  FROM ORVAN_PEC.DESTINO_ABATE DA\n"
                    " WHERE DA.TIPO_DESTINO = 'P'\n"
                    "   AND NVL(DA.ATIVO, 1) = 1"),
       .Linha = cabecalho,
       .Campo = "ID_DESTINO_ABATE",
       .Saida = [this] { DBEdt_HabilitacaoExit(DBEdt_Habilitacao); }},
      oc,
      ocAno,
      // The devolution panel: every search text carries the program marker; F3 opens the search of
      // the bulletin, driver, carrier and vehicle whatever their buttons' state.
      {.Edit = edtDevolucaoBO,
       .Botao = btnDevolucaoBO,
       .Sql = texto(
           "SELECT /*PRG# 8352*/ B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\", P.NUMERO_PEDIDO \"Pedido\",\n"
           "       C.CODIGO_CLIENTE \"Cliente\", C.RAZAO_SOCIAL \"Razão Social\", C.NOME_FANTAZIA \"Fantasia\"\n"
           "  FROM ORVAN_VEN.BOLETIM_OCORRENCIA_DEV B\n"
           "  LEFT JOIN ORVAN_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
           "  LEFT JOIN ORVAN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE\n"
           " WHERE B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "   AND B.GERA_RECEPCAO_FISICA = 1\n"
           "   AND NOT EXISTS (SELECT 1 FROM ORVAN_VEN.LOTE_DEVOLUCAO LD\n"
           "                    WHERE LD.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV)"),
       .Resultado = 1,
       .Coluna = 2,
       .Operador = opContendo,
       .Valores = empresaDaOrdem,
       .Linha = lote,
       .Campo = "ID_BOLETIM_OCORRENCIA_DEV",
       .Saida = [this] { edtDevolucaoBOExit(edtDevolucaoBO); },
       .F3SempreClica = true},
      {.Edit = edtDevolucaoCliente,
       .Botao = btnDevolucaoCliente,
       .Sql = texto("SELECT /*PRG# 8352*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", "
                    "C.NOME_FANTAZIA \"Fantasia\"\n"
                    "  FROM ORVAN_FIN.CLIENTE C"),
       .Resultado = 1,
       .Coluna = 2,
       .Operador = opContendo,
       .Linha = lote,
       .Campo = "CODIGO_CLIENTE",
       .Saida = [this] { edtDevolucaoClienteExit(edtDevolucaoCliente); },
       .Descricao = {"ORVAN_FIN.CLIENTE", "NOME_FANTAZIA", "CODIGO_CLIENTE", "NOME_FANTASIA_CLIENTE"}},
      {.Edit = edtDevolucaoMotorista,
       .Botao = btnDevolucaoMotorista,
       .Sql = texto("SELECT /*PRG# 8352*/ F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\"\n"
                    "  FROM ORVAN_RH.FUNCIONARIO F"),
       .Linha = lote,
       .Campo = "CODIGO_MOTORISTA",
       .Saida = [this] { edtDevolucaoMotoristaExit(edtDevolucaoMotorista); },
       .F3SempreClica = true,
       .Descricao = {"ORVAN_RH.FUNCIONARIO", "NOME", "CODIGO_FUNCIONARIO", "NOME_MOTORISTA"}},
      {.Edit = edtDevolucaoTranspontadora,
       .Botao = btnDevolucaoTransportadora,
       .Sql = texto(transportadoras),
       .Linha = lote,
       .Campo = "SEQUENCIAL_TRANSPORTADORA",
       .Saida = [this] { edtDevolucaoTranspontadoraExit(edtDevolucaoTranspontadora); },
       .F3SempreClica = true,
       .Descricao = {"ORVAN_VEN.TRANSPORTADORA", "RAZAO_SOCIAL", "SEQUENCIAL_TRANSPORTADORA", "RAZAO_TRANSPORTADORA"}},
      {.Edit = edtDevolucaoVeiculo,
       .Botao = btnDevolucaoVeiculo,
       .Sql = texto("SELECT DISTINCT /*PRG# 8352*/ SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO), 1, 30) "
                    "\"Descrição\",\n"
                    "       E.CODIGO_EQUIPAMENTO \"Código\", E.NUMERO_PLACA \"Placa\", F.NOME \"Motorista\"\n"
                    "  FROM ORVAN_FRO.EQUIPAMENTO E\n"
                    "  LEFT JOIN ORVAN_VEN.PARAMETRO_EQUIPAMENTO PE ON PE.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO\n"
                    "  LEFT JOIN ORVAN_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA\n"
                    " WHERE E.ATIVO_INATIVO = 'A'"),
       .Linha = lote,
       .Campo = "CODIGO_VEICULO",
       .Saida = [this] { edtDevolucaoVeiculoExit(edtDevolucaoVeiculo); },
       .F3SempreClica = true},
  });
}

// These click and key handlers only forward to the look-up table, which finds the row by the
// control passed as Sender. The real behaviour of a field is therefore changed in CriaPesquisas,
// not here.
void TF_OrdemRecebimentoDetalhe::Btn_EntidadeClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TF_OrdemRecebimentoDetalhe::DBEdt_EntidadeKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}
void TF_OrdemRecebimentoDetalhe::Btn_TransportadoraClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TF_OrdemRecebimentoDetalhe::DBEdt_TransportadoraKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}
void TF_OrdemRecebimentoDetalhe::Btn_AlmoxarifadoPadraoClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}
void TF_OrdemRecebimentoDetalhe::Btn_HabilitacaoClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TF_OrdemRecebimentoDetalhe::DBEdt_HabilitacaoKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}
void TF_OrdemRecebimentoDetalhe::Btn_OrdemCompraClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TF_OrdemRecebimentoDetalhe::DBEdt_OrdemCompraKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}
void TF_OrdemRecebimentoDetalhe::DBEdt_OrdemCompraAnoKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}

// ---- exits: what each code field reads back

void TF_OrdemRecebimentoDetalhe::DBEdt_EntidadeExit(TComponent*) {
  // Completes the header after the entity code changes: its name, the active check, the sanitary
  // data and the supplier's reception mode. The key handlers call it too, after setting the code
  // themselves, because a value assigned in code does not make the user leave the field.
  const Variant codigo = MainTable->FieldByName("CODIGO_ENTIDADE")->Value();
  if (HeaderEmEdicao()) {
    MainTable->FieldByName("NOME_ENTIDADE")
        ->SetValue(BuscaValor("ORVAN_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", codigo));
  }
  // An unknown code leaves the name empty, and the active check is then skipped. For a known one
  // the internal id has to be fetched first, as the check takes that and not the code. The refusal
  // raises, so the two calls below do not run for an inactive entity.
  if (!Vazio(MainTable->FieldByName("NOME_ENTIDADE")->Value())) {
    const Variant id = BuscaValor("ORVAN_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "", codigo);
    if (!id.IsNull() && EntidadeAtiva(id.AsFloat()) == 0) Recusa(kMsgEntidadeInativa);
  }
  AtualizaOrgaoSanitario(codigo);
  // The mode decides whether the entry form is locked and which of the release and close buttons
  // applies, so it has to follow the entity at once.
  VerificaFormaRecepcaoFornecedor();
}

void TF_OrdemRecebimentoDetalhe::DBEdt_TransportadoraExit(TComponent* Sender) {
  // Descreve fills the carrier's name and returns it. An empty answer means there is no carrier to
  // check, and leaving the field blank is accepted. The inactive test goes through the entity
  // linked to the carrier and is skipped when there is none.
  if (Vazio(pesquisas_.Descreve(Sender))) return;
  const Variant id = BuscaValor("ORVAN_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "",
                                MainTable->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value());
  if (!id.IsNull() && EntidadeAtiva(id.AsFloat()) == 0) Recusa(kMsgTransportadoraInativa);
}

void TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoExit(TComponent*) {
  // Serves the warehouse edits of both pages. Outside edit state there is no change to verify, so
  // merely passing through the field neither writes nor complains.
  if (!HeaderEmEdicao()) return;
  const Variant codigo = MainTable->FieldByName("CODIGO_ALMOXARIFADO")->Value();
  // An erased code also erases the name, otherwise the old name would stay beside an empty field.
  if (Vazio(codigo)) {
    MainTable->FieldByName("NOME_ALMOXARIFADO")->Clear();
    return;
  }
  // The warehouse must belong to the company selected in the list; the second placeholder receives
  // that company. A code that exists only in another company is thus treated as not registered.
  const Variant nome = BuscaValor("ORVAN_MAT.V_ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO",
                                  "CODIGO_EMPRESA = :2", codigo, Lista()->cbEmpresas->KeyValue());
  if (nome.IsNull()) {
    // Both fields are cleared before the refusal is raised, so the rejected code does not remain
    // in the row when the user closes the message.
    MainTable->FieldByName("CODIGO_ALMOXARIFADO")->Clear();
    MainTable->FieldByName("NOME_ALMOXARIFADO")->Clear();
    Recusa("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
  }
  MainTable->FieldByName("NOME_ALMOXARIFADO")->SetValue(nome);
}

void TF_OrdemRecebimentoDetalhe::DBEdt_HabilitacaoExit(TComponent*) {
  TField* id = MainTable->FieldByName("ID_DESTINO_ABATE");
  // A zero counts as no qualification, the same as a blank. The fields are cleared only while the
  // header is being edited, so a read-only order can be passed through.
  if (Vazio(id->Value()) || id->AsFloat() == 0) {
    if (HeaderEmEdicao()) {
      MainTable->FieldByName("PROCEDENCIA")->Clear();
      id->Clear();
    }
    return;
  }
  // A null ATIVO counts as active, so qualifications without a recorded state remain usable. An
  // inactive one gives the same null as an unknown one, which is why the message covers both
  // cases.
  const Variant descricao =
      BuscaValor("ORVAN_PEC.DESTINO_ABATE", "DESCRICAO", "ID_DESTINO_ABATE", "NVL(ATIVO, 1) = 1", id->Value());
  if (descricao.IsNull()) {
    MainTable->FieldByName("PROCEDENCIA")->Clear();
    id->Clear();
    MessageDlg("Habilitação não cadastrada ou inativa. Por favor, verifique!", TMsgDlgType::mtError, mbOK);
    // The focus goes back to the field before the abort, as the aborted exit would otherwise leave
    // the user elsewhere with an empty qualification.
    Foca(DBEdt_Habilitacao);
    Abort();
  }
  MainTable->FieldByName("PROCEDENCIA")->SetValue(descricao);
}

// ---------------------------------------------------------------------------------------------
// NF-e key
// ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::DBEdt_ChaveAcessoNFeExit(TComponent*) {
  // A typed key is validated first and then fills the document, type "N" treating it as one of the
  // company's outgoing invoices and the other types as an entry document. An empty key clears
  // number and series only if there was a key before.
  const std::string chave = Trim(DBEdt_ChaveAcessoNFe->Text());
  if (!chave.empty()) {
    Lista()->ValidaChaveAcessoNFe(chave);
    if (MainTable->FieldByName("TIPO_RECEPCAO")->AsString() == "N")
      PreencheNotaSaidaPelaChaveNFe(chave);
    else
      PreencheDocumentoPelaChaveNFe(chave);
  } else if (HeaderEmEdicao() && !chaveAnterior_.empty()) {
    // A document typed without a key (an entry order's) stays when the empty key is only passed.
    MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Clear();
    MainTable->FieldByName("SERIE")->Clear();
  }
  // Reached only when everything above succeeded: a refused key raises earlier and leaves the
  // previous value remembered. The entity field is then opened or closed according to the key now
  // in the row.
  chaveAnterior_ = chave;
  ConfiguraEntidadeChaveNFe();
}

Variant TF_OrdemRecebimentoDetalhe::BuscaEntidadePorDocumento(const std::string& documento) {
  // Only the digits are compared, so punctuation in the stored number makes no difference. When
  // several entities share a document, the one with the lowest id wins, which keeps the answer the
  // same on each call. Null means that none was found.
  auto q = Consulta(
      "SELECT CODIGO_ENTIDADE FROM ORVAN_VEN.ENTIDADE\n"
      " WHERE ORVAN.SO_NUMERO(CPF_CNPJ) = ORVAN.SO_NUMERO(:DOCUMENTO)\n"
      " ORDER BY ID_ENTIDADE",
      {{"DOCUMENTO", Variant(documento)}});
  return q->IsEmpty() ? Variant::Null() : q->FieldByName("CODIGO_ENTIDADE")->Value();
}

namespace {

// The entity of the key's issuer; refused (document, series and entity cleared) when none.
Variant EntidadeDaChave(TQuery* cab, const Variant& entidade, const std::string& cnpj) {
  // Passes a found entity straight through; all the rest is the refusal. Both key handlers use it,
  // so a key from an unknown issuer has the same effect for entry and outgoing invoices.
  if (!entidade.IsNull()) return entidade;
  std::string formatado = cnpj;
  try {
    // The formatted number serves only the message, so a conversion failure is ignored and the
    // refusal still goes out.
    FormataCNPJ(formatado);
  } catch (const EConvertError&) {
  }
  // Number, series and entity are emptied together. Leaving one of them would keep part of an
  // earlier document beside a key that was rejected.
  cab->FieldByName("NUMERO_NOTA_ENTRADA")->Clear();
  cab->FieldByName("SERIE")->Clear();
  cab->FieldByName("CODIGO_ENTIDADE")->Clear();
  Recusa("Atenção! Não localizado uma entidade para o CNPJ/CPF da Chave de Acesso NFe (" + formatado +
         "). Por favor, verifique!");
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::PreencheDocumentoPelaChaveNFe(const std::string& chave) {
  // The key also passes through here when the user merely tabs over it. Without an edit in
  // progress there is nothing to fill, and writing the fields would be refused.
  if (!HeaderEmEdicao()) return;
  // Positions 7 to 20 of an NF-e key are the issuer's CNPJ. Later in the method 23 to 25 give the
  // series and 26 to 34 the invoice number, all counted from 1.
  const std::string cnpj = Trecho(chave, 7, 20);
  const Variant entidade = EntidadeDaChave(MainTable, BuscaEntidadePorDocumento(cnpj), cnpj);
  const std::string numero = Trecho(chave, 26, 34);
  MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->SetAsString(numero);
  const std::string serie = Trecho(chave, 23, 25);
  // Turns a numeric series into its plain form: "001" runs through 0, 0 and 1 and is stored as
  // "1". A series with any other character is kept as it stands in the key, and an empty one stays
  // empty.
  int64_t n = 0;
  bool numerica = !serie.empty();
  for (char c : serie) {
    if (c < '0' || c > '9') numerica = false;
    else n = n * 10 + (c - '0');
  }
  MainTable->FieldByName("SERIE")->SetAsString(numerica ? std::to_string(n) : serie);
  MainTable->FieldByName("CODIGO_ENTIDADE")->SetValue(entidade);
  // Called by hand because the code was assigned and not typed; it brings the name, the sanitary
  // data and the supplier's mode for the new entity, and stops here if the entity is inactive.
  DBEdt_EntidadeExit(DBEdt_Entidade);
  // Looks for an entry invoice already registered under this number for the entity, which may be
  // recorded as supplier or as customer; the UNION gathers the codes of both. Of several invoices
  // only the first by situation is examined.
  auto notas = Consulta(
      "SELECT NE.SERIE, NE.SITUACAO, C.POSSUI_RECEPCAO_FISICA, NP.RECEPCAO_FISICA\n"
      "  FROM ORVAN_MAT.NOTA_ENTRADA NE\n"
      "  LEFT JOIN ORVAN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.CODIGO_CATEGORIA = NE.CODIGO_CATEGORIA\n"
      "  LEFT JOIN ORVAN_MAT.NOTA_ENTRADA_PARAMETROS NP ON NP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
      " WHERE NE.NOTA_ENTRADA = :NOTA_ENTRADA\n"
      "   AND NVL(NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE) IN\n"
      "       (SELECT F.CODIGO_FORNECEDOR FROM ORVAN_MAT.FORNECEDOR F, ORVAN_VEN.ENTIDADE E\n"
      "         WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE\n"
      "        UNION\n"
      "        SELECT CL.CODIGO_CLIENTE FROM ORVAN_FIN.CLIENTE CL, ORVAN_VEN.ENTIDADE E\n"
      "         WHERE CL.ID_ENTIDADE = E.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)\n"
      " ORDER BY NE.SITUACAO",
      {{"NOTA_ENTRADA", Variant(numero)}, {"CODIGO_ENTIDADE", entidade}});
  // Without a registered invoice, the values taken from the key stand. The edit state is tested
  // again because the entity's exit handler has run in between.
  if (notas->IsEmpty() || !HeaderEmEdicao()) return;
  // Refuses an invoice that is already closed when both the company's parameter and the invoice's
  // category call for physical reception. All three conditions are needed; if one fails, the
  // invoice is accepted and only its series is taken over.
  if (notas->FieldByName("SITUACAO")->AsString() == "F" && notas->FieldByName("RECEPCAO_FISICA")->AsString() == "O" &&
      notas->FieldByName("POSSUI_RECEPCAO_FISICA")->AsInteger() == 1) {
    MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Clear();
    MainTable->FieldByName("SERIE")->Clear();
    MainTable->FieldByName("CODIGO_ENTIDADE")->Clear();
    MessageDlg("Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!",
               TMsgDlgType::mtWarning, mbOK);
    // Run once more with the code now empty, so the name and the supplier's mode stop describing
    // the entity that was just removed.
    DBEdt_EntidadeExit(DBEdt_Entidade);
    Abort();
  }
  // The registered invoice's own spelling of the series replaces the one derived from the key.
  // Later queries compare the series with = and would miss rows written differently.
  MainTable->FieldByName("SERIE")->SetValue(notas->FieldByName("SERIE")->Value());
}

void TF_OrdemRecebimentoDetalhe::PreencheNotaSaidaPelaChaveNFe(const std::string& chave) {
  // The counterpart for type "N". It reads the same positions of the key, but the invoice must be
  // one that a company of the system issued.
  if (!HeaderEmEdicao()) return;
  const std::string cnpj = Trecho(chave, 7, 20);
  const Variant entidade = EntidadeDaChave(MainTable, BuscaEntidadePorDocumento(cnpj), cnpj);
  const std::string notaSaida = Trecho(chave, 26, 34);
  MainTable->FieldByName("NOTA_SAIDA")->SetAsString(notaSaida);
  // The series keeps its three digits for now. The query pads both sides to three, so "001" from
  // the key finds an invoice stored with "1", and the stored form replaces it at the end.
  MainTable->FieldByName("SERIE")->SetAsString(Trecho(chave, 23, 25));
  MainTable->FieldByName("CODIGO_ENTIDADE")->SetValue(entidade);
  DBEdt_EntidadeExit(DBEdt_Entidade);
  if (Vazio(MainTable->FieldByName("NOTA_SAIDA")->Value())) return;
  TQuery* par = Lista()->Q_Parametros;
  // The parameter chooses which situations are accepted: when it is set, the invoice must be in
  // "I" or "R", otherwise in "C". The refusal words its message by the same flag, so the two have
  // to be changed together.
  const bool exigeCancelamento = par->Active() && !par->IsEmpty() &&
                                 par->FieldByName("EXIGE_RECEPCAO_CANCELAMENTO")->AsInteger() == 1;
  // The entity's document must equal that of the company that issued the invoice, compared by
  // digits only. This prevents another issuer's invoice with the same number and series from being
  // taken for one of the company's own.
  auto ns = Consulta(
      "SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.SERIE\n"
      "  FROM ORVAN_MAT.NOTA_SAIDA NS\n"
      "  JOIN ORVAN_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
      " WHERE NS.NOTA_SAIDA = :NOTA_SAIDA\n"
      "   AND LPAD(NS.SERIE, 3, '0') = LPAD(:SERIE, 3, '0')\n"
      "   AND ORVAN.SO_NUMERO(EM.CGC) = (SELECT ORVAN.SO_NUMERO(E.CPF_CNPJ) FROM ORVAN_VEN.ENTIDADE E\n"
      "                                    WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)\n"
      "   AND ((:EXIGE = 0 AND NS.SITUACAO = 'C') OR (:EXIGE = 1 AND NS.SITUACAO IN ('I', 'R')))",
      {{"NOTA_SAIDA", MainTable->FieldByName("NOTA_SAIDA")->Value()},
       {"SERIE", MainTable->FieldByName("SERIE")->Value()},
       {"CODIGO_ENTIDADE", entidade},
       {"EXIGE", Variant(exigeCancelamento ? 1 : 0)}});
  if (ns->IsEmpty())
    Recusa("Documento Fiscal " + MainTable->FieldByName("NOTA_SAIDA")->AsString() +
           ", não localizado. O Documento deverá estar " +
           (exigeCancelamento ? "Autorizado ou Denegado." : "Cancelado."));
  if (!HeaderEmEdicao()) return;
  // The sequence number identifies the outgoing invoice from now on. Its visible number is copied
  // to the entry invoice and document fields as well, because the rest of the screen reads the
  // document from NUMERO_NOTA_ENTRADA whatever the order's type.
  MainTable->FieldByName("SERIE_NOTA_SAIDA")->SetValue(ns->FieldByName("SERIE")->Value());
  MainTable->FieldByName("SEQUENCIAL_NOTA_SAIDA")->SetValue(ns->FieldByName("SEQUENCIAL_NOTA_SAIDA")->Value());
  MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->SetValue(MainTable->FieldByName("NOTA_SAIDA")->Value());
  MainTable->FieldByName("DOCUMENTO")->SetValue(MainTable->FieldByName("NOTA_SAIDA")->Value());
  MainTable->FieldByName("SERIE")->SetValue(ns->FieldByName("SERIE")->Value());
}

void TF_OrdemRecebimentoDetalhe::AtualizaOrgaoSanitario(const Variant& entidade) {
  // The sanitary authority is the supplier's own; if it has none but does have a SIF number, "SIF"
  // is used, and if neither exists it stays null. The CNPJ comes from the supplier record first
  // and from the customer record second, reduced to digits.
  auto q = Consulta(
      "SELECT F.SIF,\n"
      "       DECODE(F.ORGAO_SANITARIO, NULL, DECODE(F.SIF, NULL, NULL, 'SIF'), F.ORGAO_SANITARIO) ORGAO_SANITARIO,\n"
      "       ORVAN.SO_NUMERO(NVL(F.CGC, CL.CGC)) CNPJ\n"
      "  FROM ORVAN_VEN.ENTIDADE E\n"
      "  LEFT JOIN ORVAN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
      "  LEFT JOIN ORVAN_FIN.CLIENTE CL ON CL.ID_ENTIDADE = E.ID_ENTIDADE\n"
      " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
      {{"CODIGO_ENTIDADE", entidade}});
  if (q->IsEmpty() || !HeaderEmEdicao()) return;
  for (const char* c : {"SIF", "ORGAO_SANITARIO", "CNPJ"}) {
    TField* f = MainTable->FieldByName(c);
    const Variant v = q->FieldByName(c)->Value();
    // A field is written only when it really differs. Null is compared separately because its text
    // looks the same as an empty one. This avoids marking the row as changed when the user only
    // passed through the entity field.
    if (f->AsString() != v.AsString() || f->IsNull() != v.IsNull()) f->SetValue(v);
  }
}

// ---------------------------------------------------------------------------------------------
// Release and close
// ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::TravaFormaEntrada(bool travada) {
  // Only an order the user can still change takes the forced entry form.
  if (travada && Editavel() && HeaderEmEdicao() && MainTable->FieldByName("FORMA_ENTRADA")->AsString() != "L")
    MainTable->FieldByName("FORMA_ENTRADA")->SetAsString("L");
  // Both groups edit the same field, so locking one alone would leave a way round the supplier's
  // fixed entry form on the other page.
  rgFormaEntrada->SetReadOnly(travada);
  rgFormaEntradaDev->SetReadOnly(travada);
}

// Reads how the current entity delivers goods and sets the members other methods rely on: the mode
// and the two layout ids. It returns true only for a mode that fixes the entry form to the reader.
// FormShow, the entity's exit, the release and the import call it before they use those members.
bool TF_OrdemRecebimentoDetalhe::VerificaFormaRecepcaoFornecedor() {
  // Everything is reset first, so an entity that is not a supplier, or has no mode, does not
  // inherit the values of the one shown before. The -1 stands for no mode and equals none of those
  // tested.
  SetformaRecepcaoFornecedor(-1);
  idLayoutArquivo = 0;
  idLayoutEtiqueta = 0;
  B_EncerrarRecepcao->SetVisible(false);
  bool resultado = false;
  auto f = Consulta(
      "SELECT F.FORMA_RECEPCAO_PROD_MAT, F.ID_LAYOUT_ARQUIVO_EXP_REC, F.ID_LAYOUT_ETIQUETA_TERCEIROS\n"
      "  FROM ORVAN_MAT.FORNECEDOR F\n"
      "  JOIN ORVAN_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
      " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
      {{"CODIGO_ENTIDADE", MainTable->FieldByName("CODIGO_ENTIDADE")->Value()}});
  Variant modo;
  if (!f->IsEmpty()) {
    idLayoutArquivo = f->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsFloat();
    idLayoutEtiqueta = f->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->AsFloat();
    modo = f->FieldByName("FORMA_RECEPCAO_PROD_MAT")->Value();
  }
  // Modes 0, 1 and 4 work from the supplier's labels and therefore lock the entry form to the
  // reader. Release demands the imported file in mode 0 and a box number in the label layout in
  // mode 1, while mode 4 replaces release by the close button. Any other value leaves the choice
  // to the user and the mode at -1.
  if (!modo.IsNull() && (modo.AsFloat() == 0 || modo.AsFloat() == 1 || modo.AsFloat() == 4)) {
    SetformaRecepcaoFornecedor(modo.AsFloat());
    TravaFormaEntrada(true);
    resultado = true;
  } else {
    TravaFormaEntrada(false);
  }
  // An import made of exactly one file was read with a known layout, recorded on the order, and
  // that one takes precedence over the supplier's present setting. With no file or several files,
  // the supplier's layout stays.
  const Variant importacao = MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->Value();
  if (!importacao.IsNull()) {
    auto n = Consulta("SELECT COUNT(*) QTDE FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
                      " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO",
                      {{"ID_IMPORTACAO_PRODUTO", importacao}});
    if (n->FieldByName("QTDE")->AsInteger() == 1)
      idLayoutArquivo = MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsFloat();
  }
  // The same button rules as in HabilitaEdicao are applied here, because this method also runs
  // alone when the entity is changed, and the buttons must follow the new mode at once.
  const bool semFechamentoNfe = MainTable->FieldByName("DATA_FECHAMENTO_NFE")->IsNull();
  B_LiberarRecepcao->SetEnabled(semFechamentoNfe && formaRecepcaoFornecedor() != 4);
  B_EncerrarRecepcao->SetVisible(formaRecepcaoFornecedor() == 4);
  B_EncerrarRecepcao->SetEnabled(semFechamentoNfe);
  B_EncerrarRecepcao->SetCaption(
      SituacaoEncerramento(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value()) == "D" ? kCaptionDesfazer
                                                                                          : kCaptionEncerrar);
  return resultado;
}

// Answers "D" (undo) as soon as one of the order's received boxes has an entry lot, otherwise "E"
// (close). The answer comes from the stored boxes, so it holds even when another workstation did
// the work.
std::string TF_OrdemRecebimentoDetalhe::SituacaoEncerramento(const Variant& idRecepcao) {
  auto q = Consulta(
      "SELECT 1 FROM ORVAN_PCP.LOTE_ENTRADA LE\n"
      "  JOIN ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO\n"
      " WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
      {{"ID_RECEPCAO_PRODUTO", idRecepcao}});
  return q->IsEmpty() ? "E" : "D";
}

// True only for an import whose status is "I". An order without an import finds no row, and a null
// status counts as pending; both answer false.
bool TF_OrdemRecebimentoDetalhe::ArquivoImportado(const Variant& idRecepcao) {
  auto q = Consulta(
      "SELECT NVL(IP.STATUS, 'P') STATUS\n"
      "  FROM ORVAN_VEN.RECEPCAO_PRODUTO RP\n"
      "  JOIN ORVAN_VEN.IMPORTACAO_PRODUTO IP ON IP.ID_IMPORTACAO_PRODUTO = RP.ID_IMPORTACAO_PRODUTO\n"
      " WHERE RP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
      {{"ID_RECEPCAO_PRODUTO", idRecepcao}});
  return !q->IsEmpty() && q->FieldByName("STATUS")->AsString() == "I";
}

// Returns quietly when the file is there and otherwise refuses with a message naming the supplier.
// As it shows a dialog, it is called outside the transaction that holds the order's lock.
void TF_OrdemRecebimentoDetalhe::VerificaArquivoImportado(const Variant& entidade, const Variant& idRecepcao) {
  if (ArquivoImportado(idRecepcao)) return;
  Recusa("O fornecedor " + entidade.AsString() +
         " está configurado para Recepcionar Materiais/Produtos pela Etiqueta " +
         " do Fornecedor usando dados do arquivo, e o arquivo não foi importado! Para prosseguir, realize a "
         "importação do arquivo");
}

void TF_OrdemRecebimentoDetalhe::ValidarConsistenciaEntradaCompra() {
  // Concerns purchase orders only, and among them only those with a programmed item or an entry
  // form that uses the reader. For the others the method ends without a check, since no label will
  // be read.
  if (MainTable->FieldByName("TIPO_RECEPCAO")->AsString() != "C") return;
  const Variant id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value();
  auto leitor = Consulta(
      "SELECT 1 FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO\n"
      " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND FORMA_ENTRADA = 'L'\n"
      "UNION ALL\n"
      "SELECT 1 FROM ORVAN_VEN.RECEPCAO_FORMA_ENTRADA\n"
      " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND FORMA_ENTRADA = 'L'",
      {{"ID_RECEPCAO_PRODUTO", id}});
  if (leitor->IsEmpty()) return;
  const Variant entidade = MainTable->FieldByName("CODIGO_ENTIDADE")->Value();
  // Unless the supplier works from the bar code, there must be at least one box announced by file
  // for this document and not yet received. The box has to come from this supplier, either through
  // its import or because its origin company has the supplier's CGC, so a file of another issuer
  // with the same invoice number does not satisfy the check.
  if (formaRecepcaoFornecedor() != 1) {
    auto c = Consulta(
        "SELECT 1\n"
        "  FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
        " WHERE C.ID_ITEM_RECEPCAO_PRODUTO IS NULL\n"
        "   AND C.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
        "   AND C.SERIE = :SERIE\n"
        "   AND (EXISTS (SELECT 1\n"
        "                  FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM II\n"
        "                  JOIN ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO IA\n"
        "                    ON IA.ID_IMPORTACAO_PRODUTO_ARQUIVO = II.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
        "                  JOIN ORVAN_VEN.IMPORTACAO_PRODUTO IP ON IP.ID_IMPORTACAO_PRODUTO = IA.ID_IMPORTACAO_PRODUTO\n"
        "                 WHERE II.ID_CONSISTENCIA_ITEM_RECEPCAO = C.ID_CONSISTENCIA_ITEM_RECEPCAO\n"
        "                   AND IP.CODIGO_FORNECEDOR = :CODIGO_ENTIDADE)\n"
        "        OR C.CODIGO_EMPRESA_ORIGEM IN (SELECT EM.CODIGO_EMPRESA\n"
        "                                         FROM ORVAN_FIS.EMPRESA EM, ORVAN_MAT.FORNECEDOR F\n"
        "                                        WHERE F.CODIGO_FORNECEDOR = :CODIGO_ENTIDADE\n"
        "                                          AND EM.CGC = F.CGC))",
        {{"NUMERO_DOCUMENTO", MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Value()},
         {"SERIE", MainTable->FieldByName("SERIE")->Value()},
         {"CODIGO_ENTIDADE", entidade}});
    if (c->IsEmpty())
      Recusa("OPERAÇÃO NÃO PERMITIDA! Para Ordem de Recebimento de Compra de Produtos e que possuem itens com "
             "forma de entrada leitor, é obrigatório a importação do arquivo de etiquetas. Por favor, verifique!",
             TMsgDlgType::mtWarning);
  } else {
    // In mode 1 the data comes from the label itself, so no file is needed, but the label's layout
    // must contain the box number. idLayoutEtiqueta was filled by VerificaFormaRecepcaoFornecedor,
    // which the release calls beforehand; with 0 the query finds nothing and the release is
    // refused.
    auto c = Consulta(
        "SELECT 1\n"
        "  FROM ORVAN_VEN.LAYOUT_ETIQUETA_TERC_CAMPOS LC\n"
        "  JOIN ORVAN_VEN.V_ETIQUETA_TERCEIROS_CAMPOS VC ON VC.ID_CAMPO = LC.ID_CAMPO\n"
        "  JOIN ORVAN_VEN.LAYOUT_ETIQUETA_TERCEIROS L\n"
        "    ON L.ID_LAYOUT_ETIQUETA_TERCEIROS = LC.ID_LAYOUT_ETIQUETA_TERCEIROS\n"
        " WHERE L.ID_LAYOUT_ETIQUETA_TERCEIROS = :ID_LAYOUT\n"
        "   AND VC.CAMPO = 'NUMERO_CAIXA'",
        {{"ID_LAYOUT", Variant(idLayoutEtiqueta)}});
    if (c->IsEmpty())
      Recusa("O Fornecedor " + entidade.AsString() +
                 " está configurado para \"Recepcionar pela etiqueta do fornecedor usando dados do codbar\", e o "
                 "Layout da etiqueta não possui o campo Número Caixa parametrizado. Por favor, verifique o Cadastro "
                 "de Layout de Etiqueta de Terceiro!",
             TMsgDlgType::mtWarning);
  }
}

// Replaces what the screen holds by what the database holds, after an action was refused because
// the order had moved. The callers roll back before calling it, so that no lock is held while the
// datasets are reopened.
void TF_OrdemRecebimentoDetalhe::MostraOrdemAtual() {
  // Two separate steps: Cancel drops the edit in progress, and CancelUpdates drops changes already
  // posted to the cache. Without the second, the stale values could still be applied later.
  if (EmEdicao(MainTable)) MainTable->Cancel();
  MainTable->CancelUpdates();
  AtualizaOrdemRecebimento();
  const bool liberada = MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() != 0;
  B_LiberarRecepcao->SetCaption(liberada ? kCaptionDesativar : kCaptionLiberar);
  DBChk_Paletizar->SetEnabled(!liberada);
  // The supplier's mode is read again before the general enabling, which depends on it. After this
  // the caption, the buttons and the colour all describe the stored order.
  if (!Vazio(MainTable->FieldByName("CODIGO_ENTIDADE")->Value())) VerificaFormaRecepcaoFornecedor();
  HabilitaEdicao(Editavel());
  AtualizaCorSituacao();
}

namespace {

// Posts the header (the validation runs), applies and commits its cached update; a failed
// apply cancels the cached update, shows the server's message and is raised again. `confere`
// runs first inside the transaction (it locks and checks the order).
void GravaCabecalho(TQuery* cab, const std::function<void()>& confere) {
  // The dataset caches its updates, so the write takes several steps: post to the cache, apply to
  // the database, commit, and finally clear the cache. A transaction already open is joined, not
  // nested.
  TDatabase* db = cab->Database();
  if (!db->InTransaction()) db->StartTransaction();
  try {
    confere();
  } catch (...) {
    // Refused before anything was written: the action's own changes go, the header stays in edit.
    if (db->InTransaction()) db->Rollback();
    // Cancelling discards the release fields that the caller had set, and Edit puts the row back
    // into the state the user had. Nothing was posted, so the cache needs no cleaning here.
    cab->Cancel();
    cab->Edit();
    throw;
  }
  try {
    // Posting runs the header's validation, which may abort. Only then is the update sent, still
    // inside the transaction in which `confere` locked the order.
    cab->Post();
    cab->ApplyUpdates();
    if (db->InTransaction()) db->Commit();
  } catch (const EAbort&) {
    // An abort has already shown its own message, so it is passed on after the rollback without
    // another dialog. This clause must stay ahead of the general one, which would otherwise report
    // it a second time.
    if (db->InTransaction()) db->Rollback();
    throw;
  } catch (const Exception& e) {
    if (db->InTransaction()) db->Rollback();
    cab->CancelUpdates();
    MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
    throw;
  }
  // The cache is cleared only after the commit succeeded; doing it earlier would lose the pending
  // change if the commit failed. The header then returns to edit, so callers find it editable and
  // can go on.
  cab->CommitUpdates();
  cab->Edit();
}

}  // namespace

// Releases the order or takes the release back, according to the button's caption. Pending edits
// are saved first. Checks that may show messages run before the transaction, and the stored state
// is examined once more under the lock inside it.
void TF_OrdemRecebimentoDetalhe::B_LiberarRecepcaoClick(TComponent*) {
  const Variant id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value();
  TDatabase* db = MainTable->Database();
  // A refusal decided under the order's lock: nothing written, the screen shows the order as
  // stored, and the message goes to the error dialog.
  auto recusada = [&](const EOrdemAlterada& e) {
    // The rollback comes first, because it frees the lock before the datasets are reopened. The
    // exception is raised again as a plain one carrying only its text, so the local handlers for a
    // moved order do not see it twice.
    if (db->InTransaction()) db->Rollback();
    MostraOrdemAtual();
    throw Exception(e.Message());
  };
  if (HeaderEmEdicao()) {
    // Saving writes the screen's row back whole, which the save itself refuses over another
    // workstation's release or close; a stale screen is shown the order as it is first. The
    // lock ends here: the save's checks may show messages.
    try {
      if (!db->InTransaction()) db->StartTransaction();
      const TF_OrdemRecebimento::EstadoOrdem e = Lista()->TravaOrdem();
      if (!Lista()->TelaAtual(e)) throw EOrdemAlterada(TF_OrdemRecebimento::MensagemOrdemAlterada(id, e.situacao));
      // Nothing has been written yet; the transaction served only to read the order under its
      // lock, so it is undone and not committed.
      db->Rollback();
    } catch (const EOrdemAlterada& e) {
      recusada(e);
    } catch (...) {
      if (db->InTransaction()) db->Rollback();
      throw;
    }
    Grava();
  }
  if (B_LiberarRecepcao->Caption() == kCaptionLiberar) {
    const Variant entidade = MainTable->FieldByName("CODIGO_ENTIDADE")->Value();
    // A zero entity is refused like a missing one, since Vazio accepts a zero as a value. The
    // supplier is needed below to find its reception mode.
    if (Vazio(entidade) || entidade.AsFloat() == 0)
      throw Exception("É Necessário preencher o fornecedor para poder liberar o recebimento");
    // The items are read from the database again before they are counted, so one added or removed
    // in another window is taken into account.
    AbreFilhos();
    if (Q_RecepcaoItemProgramado->IsEmpty() && Q_RecepcaoFormaEntrada->IsEmpty())
      throw Exception(
          "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar ao menos um item programado ou um item não "
          "programado.");
    if (MessageDlg("Confirma a Liberação para a Recepção?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
      // The order of the two operands matters: the call on the left refreshes the mode that the
      // comparison on the right reads. Only mode 0 demands the imported file.
      const bool exigeArquivo = VerificaFormaRecepcaoFornecedor() && formaRecepcaoFornecedor() == 0;
      if (exigeArquivo) VerificaArquivoImportado(entidade, id);
      ValidarConsistenciaEntradaCompra();
      // With finished-product traceability, each traced product must also be programmed for
      // receiving. The first one missing, in the order the rows were entered, is named in the
      // message and the release stops.
      if (MainTable->FieldByName("TIPO_RASTREABILIDADE")->AsString() == "P") {
        auto q = Consulta(
            "SELECT P.DESCRICAO\n"
            "  FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO R\n"
            "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO\n"
            " WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
            "   AND NOT EXISTS (SELECT 1 FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO RIP\n"
            "                    WHERE RIP.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO\n"
            "                      AND RIP.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO)\n"
            " ORDER BY R.ID_RECEPCAO_ITEM_RASTREADO",
            {{"ID_RECEPCAO_PRODUTO", MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value()}});
        if (!q->IsEmpty())
          throw Exception("OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o produto ( " +
                          q->FieldByName("DESCRICAO")->AsString() +
                          " ) nos itens programados.Pois o mesmo se encontra nos produtos rastreados!");
      }
      MainTable->Edit();
      // The time comes from the database server, so releases made on workstations with different
      // clocks remain comparable.
      MainTable->FieldByName("DATA_LIBERACAO_RECEPCAO")->SetAsDateTime(DataHoraServidor());
      MainTable->FieldByName("USUARIO_LIBERACAO_RECEPCAO")->SetAsString(UsuarioBanco());
      MainTable->FieldByName("LIBERADA_RECEPCAO")->SetAsInteger(1);
      // An empty marker type that carries the missing-file result out of the transaction. The
      // message cannot be shown at the point of detection, because a dialog there would hold the
      // order's lock until the user answers.
      struct SemArquivo {};
      try {
        GravaCabecalho(MainTable, [&] {
          const TF_OrdemRecebimento::EstadoOrdem e = Lista()->TravaOrdem();
          // The order must still be neither released nor closed, and the screen must match the
          // stored row. If two users release at the same moment, the second waits for the lock,
          // finds the order already released and is refused.
          if (e.liberada || e.encerrada || !Lista()->TelaAtual(e))
            throw EOrdemAlterada(TF_OrdemRecebimento::MensagemOrdemAlterada(id, e.situacao));
          // Again on what is stored now: the file's import may have been undone meanwhile.
          if (exigeArquivo && !ArquivoImportado(id)) throw SemArquivo{};
        });
      } catch (const EOrdemAlterada& e) {
        recusada(e);
      } catch (const SemArquivo&) {
        VerificaArquivoImportado(entidade, id);  // its message, shown with nothing locked
      }
      B_LiberarRecepcao->SetCaption(kCaptionDesativar);
      DBChk_Paletizar->SetEnabled(false);
    }
  } else if (MessageDlg("Confirma o cancelamento da Liberação para Recepção?", TMsgDlgType::mtConfirmation,
                        mbYesNo) == mrYes) {
    // A quick answer from the row on screen, before any field is changed. A close made elsewhere
    // is not visible here and is caught by the same test under the lock below.
    if (!Vazio(MainTable->FieldByName("DATA_ENCERRAMENTO")->Value()))
      Recusa("Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!");
    MainTable->Edit();
    MainTable->FieldByName("DATA_LIBERACAO_RECEPCAO")->Clear();
    MainTable->FieldByName("USUARIO_LIBERACAO_RECEPCAO")->Clear();
    MainTable->FieldByName("LIBERADA_RECEPCAO")->SetAsInteger(0);
    try {
      GravaCabecalho(MainTable, [&] {
        const TF_OrdemRecebimento::EstadoOrdem e = Lista()->TravaOrdem();
        // Tested ahead of the general comparison so that a closed order gets its own explanation
        // instead of the message about an order that has moved.
        if (e.encerrada)
          throw EOrdemAlterada(
              "Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!");
        if (!e.liberada || !Lista()->TelaAtual(e))
          throw EOrdemAlterada(TF_OrdemRecebimento::MensagemOrdemAlterada(id, e.situacao));
      });
    } catch (const EOrdemAlterada& e) {
      recusada(e);
    }
    B_LiberarRecepcao->SetCaption(kCaptionLiberar);
    DBChk_Paletizar->SetEnabled(true);
  }
  // GravaCabecalho left the row in edit, so this call and the next one settle the controls and the
  // colour for the state just saved. When the user declined the question, they simply confirm the
  // state already shown.
  HabilitaEdicao(MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() == 0);
  AtualizaCorSituacao();
  // For purchase orders the traced rows are reloaded and their buttons refined: the rows' origin,
  // the traceability flag and the order's not being released all have to agree. It follows
  // HabilitaEdicao, which enables these buttons by the editable state alone.
  if (MainTable->FieldByName("TIPO_RECEPCAO")->AsString() == "C") {
    Q_RastreabilidadeAbate->Close();
    Q_RastreabilidadeAbate->ParamByName("ID_RECEPCAO_PRODUTO")
        .SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
    Q_RastreabilidadeAbate->Open();
    const bool rastreia = MainTable->FieldByName("UTILIZA_RASTREABILIDADE_ABATE")->AsInteger() == 1;
    const bool liberar = B_LiberarRecepcao->Caption() == kCaptionLiberar;
    const std::string origem =
        Q_RastreabilidadeAbate->IsEmpty() ? "" : Q_RastreabilidadeAbate->FieldByName("ORIGEM")->AsString();
    B_AdicionaRastreabilidade->SetEnabled(origem != "I" && rastreia && liberar);
    Btn_ImportarPlanilha->SetEnabled(origem != "M" && rastreia && liberar);
  }
}

void TF_OrdemRecebimentoDetalhe::GravaLogLeituraEtiqueta(const std::string& chave, const std::string& codbar,
                                                         const std::string& processo, const std::string& terminal) {
  // Records one box read, stamped with the database's time and user. The close calls it inside its
  // own transaction, so the log rows of a close that fails are rolled back together with the
  // boxes.
  Executa(
      "INSERT INTO ORVAN.LOG_LEITURA_ETIQUETA\n"
      "  (id_log_leitura_etiqueta, USUARIO, DATA, TERMINAL, CODBAR, CHAVE, PROCESSO)\n"
      "VALUES\n"
      "  (ORVAN.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, :USUARIO, SYSDATE, :TERMINAL, :CODBAR, :CHAVE, :PROCESSO)",
      {{"USUARIO", Variant(std::string(Trim(UsuarioBanco())))},
       {"TERMINAL", Variant(terminal)},
       {"CODBAR", Variant(codbar)},
       {"CHAVE", Variant(chave)},
       {"PROCESSO", Variant(processo)}});
}

// The close wrote received boxes whatever the order's type, so the undo removes received boxes for
// a devolution too: the devolution lot's items are another key space and stay.
void TF_OrdemRecebimentoDetalhe::EstornaItemRecepcao(const std::string&, const Variant& idItem,
                                                     const Variant& empresa) {
  // The consumption is reversed while the box row still exists, as the procedure is given only the
  // box's id. Deleting first would leave it an id without a row.
  Executa("BEGIN ORVAN_PCP.PKG_LOTE_ENTRADA.ESTORNA_CONSUMO_OORDEM_CARGMTO(:ID_ITEM); END;", {{"ID_ITEM", idItem}});
  // The company is set and the row deleted in one block, so the delete runs with the company
  // context of the order, not with one left over from earlier work.
  Executa(
      "BEGIN\n"
      "  ORVAN.PKG_ORVAN.SET_EMPRESA(:CODIGO_EMPRESA);\n"
      "  DELETE FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM;\n"
      "END;",
      {{"CODIGO_EMPRESA", empresa}, {"ID_ITEM", idItem}});
}

void TF_OrdemRecebimentoDetalhe::AtualizaOrdemRecebimento() {
  TF_OrdemRecebimento* lista = Lista();
  // The key is taken before the dataset is closed, because reopening the list loses the position.
  // Locate then returns to the same order.
  const Variant id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value();
  lista->Q_NotaEntradaParametro->Close();
  lista->Q_NotaEntradaParametro->Open();
  // Controls are detached during the close and reopen, so the list and this screen do not flicker
  // through other rows. Calls to disable and enable have to balance, which is why the error path
  // enables them as well.
  MainTable->DisableControls();
  try {
    if (EmEdicao(MainTable)) MainTable->Cancel();
    MainTable->Close();
    MainTable->Open();
    MainTable->Locate("ID_RECEPCAO_PRODUTO", id);
    ReabreConsistenciaLeitura();
  } catch (...) {
    MainTable->EnableControls();
    throw;
  }
  MainTable->EnableControls();
}

// Opens the expected boxes of the order's document and series. The import is an argument because
// the close may have it from the database when the screen has none. A null import lifts the
// manifest condition and lists all boxes of that document and series.
void TF_OrdemRecebimentoDetalhe::AbreCaixasEsperadas(const Variant& importacao) {
  Q_Item_Recepcao->Close();
  Q_Item_Recepcao->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
  Q_Item_Recepcao->ParamByName("ID_IMPORTACAO_PRODUTO").SetValue(importacao);
  Q_Item_Recepcao->ParamByName("NUMERO_DOCUMENTO").SetValue(MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Value());
  Q_Item_Recepcao->ParamByName("SERIE").SetValue(MainTable->FieldByName("SERIE")->Value());
  Q_Item_Recepcao->Open();
}

void TF_OrdemRecebimentoDetalhe::B_EncerrarRecepcaoClick(TComponent*) {
  const Variant id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value();
  // A first opening with the import known to the screen, so the user is told about a missing file
  // before being asked to confirm. The list used for the work is read again under the lock.
  AbreCaixasEsperadas(MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->Value());
  if (Q_Item_Recepcao->IsEmpty()) Recusa("Não foi importado um arquivo!", TMsgDlgType::mtWarning);
  TDatabase* db = MainTable->Database();
  const std::string tipo = MainTable->FieldByName("TIPO_RECEPCAO")->AsString();
  // The direction is fixed once, from the caption, before any dialog; the same value selects the
  // test applied to the stored order and the work to be done.
  const bool encerrar = B_EncerrarRecepcao->Caption() == kCaptionEncerrar;
  Variant importacao;  // the order's import, as the screen or else the database holds it
  // Either direction writes the boxes and the header in one transaction; a failure rolls it all
  // back and leaves the button as it was.
  auto grava = [&](const std::function<void()>& corpo, const char* liberar, const char* antes, const char* depois) {
    // Common frame of the close and its undo: lock, check, run the given body, write the header,
    // commit. `liberar` is the release button's new caption, `antes` the close button's caption if
    // the work fails, and `depois` its caption if it succeeds. The body must leave the header in
    // edit, as it is posted right after.
    if (!db->InTransaction()) db->StartTransaction();
    try {
      // Decided on the order as stored, under its lock: another workstation may have closed it
      // or undone its close since this screen read it.
      const TF_OrdemRecebimento::EstadoOrdem estado = Lista()->TravaOrdem();
      // The screen's import wins when it has one; otherwise the stored order supplies it, since
      // the link may have been made elsewhere.
      importacao = Vazio(MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->Value())
                       ? estado.importacao
                       : MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->Value();
      AbreCaixasEsperadas(importacao);
      // Two signs show that boxes were received: an entry lot, or a received box matching an
      // expected one. Both are consulted, because a box may exist before its lot does.
      bool recebida = SituacaoEncerramento(id) == "D";
      for (Q_Item_Recepcao->First(); !Q_Item_Recepcao->Eof(); Q_Item_Recepcao->Next())
        if (!Q_Item_Recepcao->FieldByName("ID_CAIXA_RECEBIDA")->IsNull()) recebida = true;
      // A close is refused when the order is already closed or has boxes; an undo is refused when
      // nothing was received; either is refused on a stale screen. For an order with boxes that is
      // not closed, the message adds that boxes were already received.
      if ((encerrar ? estado.encerrada || recebida : !recebida) || !Lista()->TelaAtual(estado))
        throw EOrdemAlterada(TF_OrdemRecebimento::MensagemOrdemAlterada(
            id, estado.situacao + (recebida && !estado.encerrada ? " com caixas já recebidas" : "")));
      if (Q_Item_Recepcao->IsEmpty()) throw Exception("Não foi importado um arquivo!");
      corpo();
      MainTable->Post();
      MainTable->ApplyUpdates();
      B_LiberarRecepcao->SetCaption(liberar);
      if (db->InTransaction()) db->Commit();
      MainTable->CommitUpdates();
    } catch (const EOrdemAlterada& e) {
      if (db->InTransaction()) db->Rollback();
      MostraOrdemAtual();
      throw Exception(e.Message());
    } catch (const std::exception& e) {
      // All other failures arrive here. The transaction, the edit in progress and the cached
      // update are each undone, so a later save does not write the half-finished header.
      if (db->InTransaction()) db->Rollback();
      if (EmEdicao(MainTable)) MainTable->Cancel();
      MainTable->CancelUpdates();
      B_EncerrarRecepcao->SetCaption(antes);
      // An abort has already been explained to the user and goes on as it is. Anything else is
      // passed on as a plain exception with its text.
      if (dynamic_cast<const EAbort*>(&e)) throw;
      throw Exception(e.what());
    }
    B_EncerrarRecepcao->SetCaption(depois);
    // The list and the consistency figures are read again after the commit, so the screen shows
    // the stored row with its new situation.
    AtualizaOrdemRecebimento();
  };
  if (encerrar) {
    if (MessageDlg("Confirma o Encerramento para da Recepção?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
      return;
    grava([&] {
      TQuery* par = Lista()->Q_Parametros;
      const bool log = par->Active() && !par->IsEmpty() &&
                       par->FieldByName("ATIVA_CONTROLE_LOG_ETIQUETA")->AsInteger() == 1;
      const std::string estacao = NomeEstacao();
      const Variant documento = MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Value();
      if (!importacao.IsNull()) {
        // A file may hold boxes of several invoices, and the close receives for one only. If any
        // box carries another number, the whole close stops: an order for 1234 whose file also has
        // 1300 is refused, naming 1300. Boxes with no number or zero are tolerated. MIN guarantees
        // exactly one row, null when there is no other invoice.
        auto outro = Consulta(
            "SELECT MIN(II.NUMERO_DOCUMENTO) NUMERO_DOCUMENTO\n"
            "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM II\n"
            "  JOIN ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO IA\n"
            "    ON IA.ID_IMPORTACAO_PRODUTO_ARQUIVO = II.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
            " WHERE IA.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\n"
            "   AND NVL(II.NUMERO_DOCUMENTO, 0) <> 0\n"
            "   AND II.NUMERO_DOCUMENTO <> :NUMERO_DOCUMENTO",
            {{"ID_IMPORTACAO_PRODUTO", importacao}, {"NUMERO_DOCUMENTO", documento}});
        if (!outro->FieldByName("NUMERO_DOCUMENTO")->IsNull())
          throw Exception("ATENÇÃO! O arquivo importado traz caixas da nota fiscal " +
                          outro->FieldByName("NUMERO_DOCUMENTO")->AsString() +
                          " e a Ordem de Recebimento é da nota fiscal " + documento.AsString() +
                          ". Por favor, verifique!");
      }
      Q_Item_Recepcao->First();
      while (!Q_Item_Recepcao->Eof()) {
        auto caixa = [this](const char* c) { return Q_Item_Recepcao->FieldByName(c)->Value(); };
        if (log) GravaLogLeituraEtiqueta(id.AsString(), caixa("NUMERO_CAIXA").AsString(), "RECEPCAO", estacao);
        // The destination is looked up for each box, since it depends on the product. The order's
        // entry form and reception date complete the search, so an item programmed for another day
        // does not serve.
        Q_DestinoRecepcao->Close();
        Q_DestinoRecepcao->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id);
        Q_DestinoRecepcao->ParamByName("FORMA_ENTRADA").SetValue(MainTable->FieldByName("FORMA_ENTRADA")->Value());
        Q_DestinoRecepcao->ParamByName("DATA_RECEPCAO").SetValue(MainTable->FieldByName("DATA_RECEPCAO")->Value());
        Q_DestinoRecepcao->ParamByName("SEQUENCIAL_PRODUTO").SetValue(caixa("SEQUENCIAL_PRODUTO"));
        Q_DestinoRecepcao->Open();
        // A received box without its destination is stock nobody can find.
        if (Q_DestinoRecepcao->IsEmpty())
          throw Exception("Não foi encontrado destino para o produto " + caixa("CODIGO_PRODUTO").AsString() + " - " +
                          caixa("DESCRICAO_FATURAMENTO").AsString() + " na data de recepção " +
                          FormatDateTime("dd/mm/yyyy", MainTable->FieldByName("DATA_RECEPCAO")->AsDateTime()) +
                          ". Por favor, verifique os itens programados!");
        // When several destinations fit, the first row is used, which is the first by description.
        const Variant destino = Q_DestinoRecepcao->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->Value();
        // Converts a date to its text and keeps a null as null; turning a missing date into an
        // empty text would lose that difference.
        auto texto = [](const Variant& v) { return v.IsNull() ? Variant::Null() : Variant(v.AsString()); };
        // Creates the received box from the expected one, taking product, weights, tares and dates
        // from the file's row, and warehouse, entry form and reception date from the order. The
        // key comes from the sequence. An error on any box rolls back those inserted before it.
        Executa(
            "INSERT INTO ORVAN_VEN.ITEM_RECEPCAO_PRODUTO\n"
            "  (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA,\n"
            "   CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, DATA_PRODUCAO,\n"
            "   ID_DESTINO_RECEPCAO_PRODUTO, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, DATA_ABATE,\n"
            "   DATA_VALIDADE, SIF, NUMERO_NOTA_ENTRADA, NOME_TERMINAL, DATA_RECEPCIONADA)\n"
            "VALUES\n"
            "  (ORVAN_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL, :ID_RECEPCAO_PRODUTO, :SEQUENCIAL_PRODUTO,\n"
            "   :NUMERO_CAIXA, :CODIGO_ALMOXARIFADO, :QUANTIDADE, :PESO, :FORMA_ENTRADA, USER,\n"
            "   :DATA_PRODUCAO, :ID_DESTINO_RECEPCAO_PRODUTO, :TARA_TOTAL, :TARA_EMBALAGEM, :TARA_CAIXA,\n"
            "   :DATA_ABATE, :DATA_VALIDADE, :SIF, :NUMERO_NOTA_ENTRADA, :NOME_TERMINAL, :DATA_RECEPCIONADA)",
            {{"ID_RECEPCAO_PRODUTO", id},
             {"SEQUENCIAL_PRODUTO", caixa("SEQUENCIAL_PRODUTO")},
             {"NUMERO_CAIXA", caixa("NUMERO_CAIXA")},
             {"CODIGO_ALMOXARIFADO", MainTable->FieldByName("CODIGO_ALMOXARIFADO")->Value()},
             {"QUANTIDADE", caixa("QUANTIDADE")},
             {"PESO", caixa("PESO")},
             {"FORMA_ENTRADA", MainTable->FieldByName("FORMA_ENTRADA")->Value()},
             {"DATA_PRODUCAO", texto(caixa("DATA_PRODUCAO"))},
             {"ID_DESTINO_RECEPCAO_PRODUTO", destino},
             {"TARA_TOTAL", caixa("TARA_TOTAL")},
             {"TARA_EMBALAGEM", caixa("TARA_EMBALAGEM")},
             {"TARA_CAIXA", caixa("TARA_CAIXA")},
             {"DATA_ABATE", texto(caixa("DATA_ABATE"))},
             {"DATA_VALIDADE", texto(caixa("DATA_VALIDADE"))},
             {"SIF", caixa("CODIGO_SIF")},
             {"NUMERO_NOTA_ENTRADA", MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Value()},
             {"NOME_TERMINAL", Variant(estacao)},
             {"DATA_RECEPCIONADA", MainTable->FieldByName("DATA_RECEPCAO")->Value()}});
        Q_Item_Recepcao->Next();
      }
      // The header is changed only after the last box is in. One clock reading serves both stamps,
      // because this close is also the release: the two carry the same moment, and the order never
      // appears closed without being released.
      MainTable->Edit();
      const TDateTime agora = DataHoraServidor();
      MainTable->FieldByName("DATA_LIBERACAO_RECEPCAO")->SetAsDateTime(agora);
      MainTable->FieldByName("USUARIO_LIBERACAO_RECEPCAO")->SetAsString(UsuarioBanco());
      MainTable->FieldByName("LIBERADA_RECEPCAO")->SetAsInteger(1);
      MainTable->FieldByName("DATA_ENCERRAMENTO")->SetAsDateTime(agora);
      MainTable->FieldByName("USUARIO_ENCERRAMENTO")->SetAsString(UsuarioBanco());
    }, kCaptionDesativar, kCaptionEncerrar, kCaptionDesfazer);
  } else {
    if (MessageDlg("Deseja \"desfazer\" o Encerramento da Recepção?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
      return;
    grava([&] {
      const Variant empresa = MainTable->FieldByName("CODIGO_EMPRESA")->Value();
      Q_Item_Recepcao->First();
      while (!Q_Item_Recepcao->Eof()) {
        // Only this order's received boxes are reversed: an expected box without one (or taken up by
        // another order of the same document) has nothing of this order to undo.
        const Variant caixa = Q_Item_Recepcao->FieldByName("ID_ITEM_RECEPCAO_PRODUTO")->Value();
        // The expected box points to the received one, and the query confirms that this belongs to
        // the current order before it is reversed. Without that test, undoing this order could
        // delete a box received by another order for the same invoice.
        if (!caixa.IsNull() &&
            !Consulta("SELECT 1 FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO\n"
                      " WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM AND ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO",
                      {{"ID_ITEM", caixa}, {"ID_RECEPCAO_PRODUTO", id}})
                 ->IsEmpty())
          EstornaItemRecepcao(tipo, caixa, empresa);
        Q_Item_Recepcao->Next();
      }
      // The undo clears the stamps of both the close and the release, since the close set them
      // together. The order becomes editable again, not merely released.
      MainTable->Edit();
      for (const char* c : {"DATA_LIBERACAO_RECEPCAO", "USUARIO_LIBERACAO_RECEPCAO", "DATA_ENCERRAMENTO",
                            "USUARIO_ENCERRAMENTO"})
        MainTable->FieldByName(c)->Clear();
      MainTable->FieldByName("LIBERADA_RECEPCAO")->SetAsInteger(0);
    }, kCaptionLiberar, kCaptionDesfazer, kCaptionEncerrar);
  }
}

// ---------------------------------------------------------------------------------------------
// Supplier file hand-over and the consistency views
// ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::Q_ConsistenciaLeituraBeforeOpen(TDataSet*) {
  // Parameters are taken from the header at each opening, so ReabreConsistenciaLeitura only has to
  // close and open to follow a changed document or series.
  Q_ConsistenciaLeitura->ParamByName("numero_documento").SetValue(MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Value());
  Q_ConsistenciaLeitura->ParamByName("serie").SetValue(MainTable->FieldByName("SERIE")->Value());
  Q_ConsistenciaLeitura->ParamByName("id_recepcao_produto").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
}

void TF_OrdemRecebimentoDetalhe::Q_ConsistenciaLeituraAfterOpen(TDataSet*) {
  // Formats are set after opening, when the fields are available: three decimals for weights, none
  // for counts.
  for (const char* c : {"PESO_CONS", "PESO_REC"}) Q_ConsistenciaLeitura->FieldByName(c)->SetDisplayFormat("###,###,##0.000");
  for (const char* c : {"QUANTIDADE_CONS", "QUANTIDADE_REC"})
    Q_ConsistenciaLeitura->FieldByName(c)->SetDisplayFormat("###,###,##0");
}

void TF_OrdemRecebimentoDetalhe::Q_ConferenciaFechamentoBeforeOpen(TDataSet*) {
  // The document and series select the boxes announced by file, and the order's key selects those
  // received and programmed. For an order without a document, the file's part simply contributes
  // no rows.
  Q_ConferenciaFechamento->ParamByName("id_recepcao_produto").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
  Q_ConferenciaFechamento->ParamByName("SERIE").SetValue(MainTable->FieldByName("SERIE")->Value());
  Q_ConferenciaFechamento->ParamByName("NUMERO_DOCUMENTO").SetValue(MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Value());
}

void TF_OrdemRecebimentoDetalhe::Q_ConferenciaFechamentoAfterOpen(TDataSet*) {
  for (const char* c : {"PESO_PROGRAMADO", "PESO", "PESO_ITEM"})
    Q_ConferenciaFechamento->FieldByName(c)->SetDisplayFormat("###,###,##0.000");
  for (const char* c : {"QUANTIDADE_PROGRAMADA", "QUANTIDADE"})
    Q_ConferenciaFechamento->FieldByName(c)->SetDisplayFormat("###,###,##0");
}

void TF_OrdemRecebimentoDetalhe::Q_DadosImportacaoBeforeOpen(TDataSet*) {
  Q_DadosImportacao->ParamByName("id_recepcao_produto").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
}

void TF_OrdemRecebimentoDetalhe::ReabreConsistenciaLeitura() {
  Q_ConsistenciaLeitura->Close();
  Q_ConsistenciaLeitura->Open();
}

void TF_OrdemRecebimentoDetalhe::ReabreConferenciaFechamento() {
  Q_ConferenciaFechamento->Close();
  Q_ConferenciaFechamento->Open();
}

void TF_OrdemRecebimentoDetalhe::b_modificaClick(TComponent*) { ReabreConsistenciaLeitura(); }

void TF_OrdemRecebimentoDetalhe::btnRefreshClick(TComponent*) {
  Q_RastreabilidadeAbate->Close();
  Q_RastreabilidadeAbate->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
  Q_RastreabilidadeAbate->Open();
}

void TF_OrdemRecebimentoDetalhe::btn_importarClick(TComponent*) {
  // The key is demanded first because the document number, series and entity passed to the import
  // come from it. The focus is placed on the field before the abort, so the user can type it at
  // once.
  if (Vazio(MainTable->FieldByName("CHAVE_ACESSO_NFE")->Value())) {
    MessageDlg("Para Prosseguir a importação é necessário informar a Chave de Acesso NFe", TMsgDlgType::mtError, mbOK);
    Foca(DBEdt_ChaveAcessoNFe);
    Abort();
  }
  if (Vazio(MainTable->FieldByName("CODIGO_ALMOXARIFADO")->Value()))
    Recusa("Não é permitido acessar a importação porque o Almoxarifado Padrão não foi informado! Por favor, "
           "verifique a aba \"Itens a Receber\".");
  // Refreshes idLayoutArquivo for the present entity and import; it is copied into the import's
  // data and tested below.
  VerificaFormaRecepcaoFornecedor();
  TF_OrdemRecebimentoImportarProduto* importacao = CriaImportacao(this);
  // Lets the import refresh this screen's consistency figures while its window is still open. The
  // function captures this form, so it must be withdrawn when the import ends.
  AtualizaConsistenciaRecepcao = [this] { ReabreConsistenciaLeitura(); };
  // The clean-up shared by the normal end and the error path: withdraw the callback, reread the
  // import's data and free the window, in that order, so that nothing calls back for a window
  // already gone.
  auto libera = [&] {
    AtualizaConsistenciaRecepcao = nullptr;
    Q_DadosImportacao->Close();
    Q_DadosImportacao->Open();
    importacao->Free();
  };
  try {
    auto valor = [this](const char* c) { return MainTable->FieldByName(c)->AsFloat(); };
    TDadosImportacao& d = importacao->DadosImportacao;
    d.empresa = valor("CODIGO_EMPRESA");
    d.fornecedor = valor("CODIGO_ENTIDADE");
    d.id_entidade = valor("ID_ENTIDADE");
    d.documento = valor("NUMERO_NOTA_ENTRADA");
    d.serie = valor("SERIE");
    d.id_layout_arquivo_exp_rec = idLayoutArquivo;
    // The import's detail window keeps its own header, which is filled with the same values and
    // rebuilt. The window may have no detail yet, hence the test.
    if (importacao->F_Detalhe) {
      TDadosArquivoHeader& h = importacao->F_Detalhe->DadosArquivoHeader;
      h.empresa = d.empresa;
      h.fornecedor = d.fornecedor;
      h.documento = d.documento;
      h.serie = d.serie;
      h.id_layout_arquivo_exp_rec = d.id_layout_arquivo_exp_rec;
      importacao->F_Detalhe->montaCabecalhoArquivo();
    }
    // Checked after the data has been passed and before any import is opened. The refusal goes
    // through the catch below, so the window created above is still freed.
    if (!(idLayoutArquivo > 0)) Recusa(kMsgSemLayout);
    // An order without an import starts a new one, and the other branch reopens the existing one
    // for change. In both cases the layout used is recorded on the order, which
    // VerificaFormaRecepcaoFornecedor later prefers when the import has a single file.
    if (MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->IsNull()) {
      d.origem = "R";
      d.id_importacao_produto = 0;
      importacao->B_LocalizaClick(importacao);
      importacao->Novo1Click(importacao);
      if (!HeaderEmEdicao()) MainTable->Edit();
      MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->SetAsFloat(idLayoutArquivo);
      // An import the user left without saving has no row: the order must not point at it.
      if (d.id_importacao_produto > 0 &&
          !Consulta("SELECT 1 FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :ID",
                    {{"ID", Variant(d.id_importacao_produto)}})
               ->IsEmpty())
        MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->SetAsFloat(d.id_importacao_produto);
      // A new order is stored at once, so that it exists in the database together with its link to
      // the import. An order already stored stays in edit, and the link is saved with the rest of
      // the header.
      if (MainTable->State() == dsInsert) {
        MainTable->Post();
        MainTable->ApplyUpdates();
      }
    } else {
      d.id_importacao_produto = valor("ID_IMPORTACAO_PRODUTO");
      importacao->B_LocalizaClick(importacao);
      importacao->Altera1Click(importacao);
      if (!HeaderEmEdicao()) MainTable->Edit();
      // Here the link already exists, so only the layout changes, and it is posted and applied
      // immediately.
      MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->SetAsFloat(idLayoutArquivo);
      MainTable->Post();
      MainTable->ApplyUpdates();
    }
  } catch (...) {
    libera();
    throw;
  }
  libera();
}

void TF_OrdemRecebimentoDetalhe::btn_layoutExpClick(TComponent*) {
  // The layout depends on the entity and the import, so it is determined again before printing and
  // does not rely on an earlier call.
  VerificaFormaRecepcaoFornecedor();
  if (!(idLayoutArquivo > 0)) Recusa(kMsgSemLayout);
  ImprimeFichaLayout(idLayoutArquivo, this);
}

// ---------------------------------------------------------------------------------------------
// Devolution page
// ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::edtDevolucaoBOExit(TComponent*) {
  TQuery* lote = Devolucao();
  // An empty bulletin is allowed while the lot is being filled in; the fields it would bring are
  // then left alone.
  if (!lote->Active() || lote->FieldByName("ID_BOLETIM_OCORRENCIA_DEV")->IsNull()) return;
  if (!EmEdicao(lote)) lote->Edit();
  Q_Boletim->Close();
  Q_Boletim->ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(lote->FieldByName("ID_BOLETIM_OCORRENCIA_DEV")->Value());
  Q_Boletim->ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
  Q_Boletim->Open();
  // Differs from Recusa by returning the focus to the bulletin before the abort, so that both
  // refusals below leave the user at the field to be corrected.
  auto recusa = [this](const std::string& msg) {
    MessageDlg(msg, TMsgDlgType::mtWarning, mbOK);
    Foca(edtDevolucaoBO);
    Abort();
  };
  if (Q_Boletim->IsEmpty())
    recusa("Atenção! Boletim de Ocorrência não encontrado ou não esta marcado que possui Recepção Física. Por "
           "favor, verifique!");
  // A bulletin serves one lot only. If it already belongs to lot 9 and this one is lot 7, it is
  // refused; if it belongs to lot 7 itself, the user is merely passing through the field and it is
  // accepted.
  const Variant loteDoBoletim = Q_Boletim->FieldByName("ID_LOTE_DEVOLUCAO")->Value();
  if (!loteDoBoletim.IsNull() && loteDoBoletim.AsFloat() != lote->FieldByName("ID_LOTE_DEVOLUCAO")->AsFloat())
    recusa("Recepção Física já cadastrada para este Boletim de Ocorrência!");
  lote->FieldByName("DESC_BOLETIM_OCORRENCIA")->SetValue(Q_Boletim->FieldByName("DESC_BOLETIM_OCORRENCIA")->Value());
  // The customer, order and re-invoicing flag follow the bulletin each time, replacing earlier
  // values. This keeps them consistent, as the customer field cannot be typed.
  lote->FieldByName("CODIGO_CLIENTE")->SetValue(Q_Boletim->FieldByName("CODIGO_CLIENTE")->Value());
  if (!lote->FieldByName("CODIGO_CLIENTE")->IsNull())
    lote->FieldByName("NOME_FANTASIA_CLIENTE")
        ->SetValue(BuscaValor("ORVAN_FIN.CLIENTE", "NOME_FANTAZIA", "CODIGO_CLIENTE", "",
                              lote->FieldByName("CODIGO_CLIENTE")->Value()));
  lote->FieldByName("SEQUENCIAL_PEDIDO")->SetValue(Q_Boletim->FieldByName("SEQUENCIAL_PEDIDO")->Value());
  lote->FieldByName("REFATURAMENTO")->SetValue(Q_Boletim->FieldByName("REFATURAMENTO")->Value());
  const Variant nota = Q_Boletim->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->Value();
  // The invoice is taken from the bulletin only while the lot has none, so one already recorded is
  // not replaced. Its number, kind and series are read from the invoice itself by its sequence
  // number.
  if (EmEdicao(lote) && Vazio(lote->FieldByName("NOTA_ENTRADA")->Value()) && !nota.IsNull()) {
    lote->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetValue(nota);
    auto ne = Consulta(
        "SELECT /*PRG# 8352*/ NOTA_ENTRADA, ESPECIE, SERIE\n"
        "  FROM ORVAN_MAT.NOTA_ENTRADA\n"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
        {{"SEQUENCIAL_NOTA_ENTRADA", nota}});
    if (!ne->IsEmpty())
      for (const char* c : {"NOTA_ENTRADA", "ESPECIE", "SERIE"}) lote->FieldByName(c)->SetValue(ne->FieldByName(c)->Value());
  }
}

void TF_OrdemRecebimentoDetalhe::edtDevolucaoBOKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoBOClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }

// This exit, the driver's and the carrier's need only the description of the code, which the
// look-up table fills from the Descricao of the field's row. The vehicle has its own handler
// because more than a name is read.
void TF_OrdemRecebimentoDetalhe::edtDevolucaoClienteExit(TComponent* Sender) { pesquisas_.Descreve(Sender); }

void TF_OrdemRecebimentoDetalhe::edtDevolucaoClienteKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoClienteClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }

void TF_OrdemRecebimentoDetalhe::edtDevolucaoMotoristaExit(TComponent* Sender) { pesquisas_.Descreve(Sender); }

void TF_OrdemRecebimentoDetalhe::edtDevolucaoMotoristaKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoMotoristaClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }

void TF_OrdemRecebimentoDetalhe::edtDevolucaoTranspontadoraExit(TComponent* Sender) { pesquisas_.Descreve(Sender); }

void TF_OrdemRecebimentoDetalhe::edtDevolucaoTranspontadoraKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoTransportadoraClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }

void TF_OrdemRecebimentoDetalhe::edtDevolucaoVeiculoExit(TComponent*) {
  TQuery* lote = Devolucao();
  // The description and plate are written into the lot, so nothing is done unless the lot is being
  // edited.
  if (!EmEdicao(lote)) return;
  // Removing the vehicle also removes its description and plate, so the lot does not keep the
  // plate of a vehicle no longer chosen.
  if (Trim(edtDevolucaoVeiculo->Text()).empty()) {
    lote->FieldByName("DESCRICAO_EQUIPAMENTO")->Clear();
    lote->FieldByName("PLACA_VEICULO")->Clear();
    return;
  }
  auto eq = Consulta(
      "SELECT /*PRG# 8352*/ SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO), 1, 30) DESCRICAO,\n"
      "       E.NUMERO_PLACA, E.ATIVO_INATIVO\n"
      "  FROM ORVAN_FRO.EQUIPAMENTO E\n"
      " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_VEICULO",
      {{"CODIGO_VEICULO", lote->FieldByName("CODIGO_VEICULO")->Value()}});
  // Unknown and inactive vehicles are told apart in the messages, which is why the state is
  // selected as a column and not used as a filter. Either refusal leaves description and plate as
  // they were.
  if (eq->IsEmpty()) Recusa("Atenção! Veículo não localizado. Verifique!", TMsgDlgType::mtWarning);
  if (eq->FieldByName("ATIVO_INATIVO")->AsString() != "A")
    Recusa("Atenção! Veículo encontra-se Inativo no sistema. Verifique!", TMsgDlgType::mtInformation);
  lote->FieldByName("DESCRICAO_EQUIPAMENTO")->SetValue(eq->FieldByName("DESCRICAO")->Value());
  lote->FieldByName("PLACA_VEICULO")->SetValue(eq->FieldByName("NUMERO_PLACA")->Value());
}

void TF_OrdemRecebimentoDetalhe::edtDevolucaoVeiculoKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoVeiculoClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }

void TF_OrdemRecebimentoDetalhe::pgDevolucaoChange(TComponent*) {
  // The same reason as on the reception page: the received amounts may have changed since the last
  // time, so they are read whenever the closing sheet is opened.
  if (pgDevolucao->ActivePage() == tsDevolucaoFechamento) ReabreConferenciaFechamento();
}

// ---------------------------------------------------------------------------------------------
// Drill-downs and reports
// ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::btnDetalhesConsistenciaLeituraClick(TComponent*) {
  // Opens the box-by-box view for the product on the grid's current row. The window is freed on
  // both ways out, since its owner would otherwise keep it until this screen closes.
  auto* f = TForm::Create<TF_OrdemRecebimentoDetalheConsistenciaItem>(this);
  try {
    TQuery* q = f->Q_Item_Recepcao;
    q->Close();
    q->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
    q->ParamByName("SERIE").SetValue(MainTable->FieldByName("SERIE")->Value());
    q->ParamByName("NUMERO_DOCUMENTO").SetValue(MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->Value());
    // With no row to stand on, the product is passed as null instead of reading a field from an
    // empty query.
    q->ParamByName("SEQUENCIAL_PRODUTO")
        .SetValue(Q_ConsistenciaLeitura->Active() && !Q_ConsistenciaLeitura->IsEmpty()
                      ? Q_ConsistenciaLeitura->FieldByName("SEQUENCIAL_PRODUTO")->Value()
                      : Variant::Null());
    q->Open();
    f->ShowModal();
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
}

// Serves the detail buttons of both pages, which show the same closing query. The box list is
// limited to the product and destination of the current row.
void TF_OrdemRecebimentoDetalhe::Btn_DetalheRecepcaoClick(TComponent*) {
  auto* f = TForm::Create<TF_OrdemRecebimentoDetalheFechamentoItem>(this);
  try {
    // The window's own parameters are opened before its boxes, by the company of the list's filter
    // and the type of this order.
    f->Q_Parametros->Close();
    f->Q_Parametros->ParamByName("CODIGO_EMPRESA").SetValue(Lista()->cbEmpresas->KeyValue());
    f->Q_Parametros->ParamByName("TIPO_RECEPCAO").SetValue(MainTable->FieldByName("TIPO_RECEPCAO")->Value());
    f->Q_Parametros->Open();
    const bool linha = Q_ConferenciaFechamento->Active() && !Q_ConferenciaFechamento->IsEmpty();
    // Gives a value of the current closing row, or null when the query is closed or empty, so that
    // the button also works before any figures exist.
    auto conferencia = [&](const char* c) {
      return linha ? Q_ConferenciaFechamento->FieldByName(c)->Value() : Variant::Null();
    };
    TQuery* q = f->Q_Item_Recepcao;
    q->Close();
    q->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
    q->ParamByName("ID_DESTINO_RECEPCAO_PRODUTO").SetValue(conferencia("ID_DESTINO_RECEPCAO_PRODUTO"));
    q->ParamByName("SEQUENCIAL_PRODUTO").SetValue(conferencia("SEQUENCIAL_PRODUTO"));
    q->Open();
    f->ShowModal();
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
}

// Builds both reports once, in memory, for the life of the screen. The first reads Q_Relatorio,
// which CriaDatasets must have created; the second has no dataset and consists of labels only.
void TF_OrdemRecebimentoDetalhe::CriaRelatorios() {
  // Pre-receiving sheet: one ruled line per programmed item, quantity and temperature by hand.
  Relatorio = new TReport(this);
  Relatorio->SetName("Relatorio");
  Relatorio->SetReportTitle("Pré-Recebimento");
  Relatorio->SetDataSet(Q_Relatorio);
  Relatorio->BeforePrint = [this](TReport* r, bool& p) { RelatorioBeforePrint(r, p); };
  TReportBand* cabecalho = Relatorio->AddBand(TReportBandType::rbPageHeader, "ppHeaderBand1");
  cabecalho->SetHeight(170);
  ppImageLogo = cabecalho->Add<TReportImage>("ppImageLogo");
  ppImageLogo->SetBounds(0, 0, 120, 60);
  // Returns the label so that a caller can adjust it further, as is done for the bold title and
  // for the user's label, whose caption changes at printing.
  auto rotulo = [](TReportBand* b, const std::string& nome, const std::string& texto, int left, int top) {
    auto* l = b->Add<TReportLabel>(nome);
    l->SetCaption(texto);
    l->SetLeft(left);
    l->SetTop(top);
    return l;
  };
  // All data texts start with a width of 400; the detail columns narrow theirs afterwards, because
  // there the fields stand side by side and would overlap.
  auto campo = [this](TReportBand* b, const std::string& nome, const std::string& c, int left, int top) {
    auto* t = b->Add<TReportDBText>(nome);
    t->SetDataSet(Q_Relatorio);
    t->SetDataField(c);
    t->SetLeft(left);
    t->SetTop(top);
    t->SetWidth(400);
    return t;
  };
  rotulo(cabecalho, "ppLabelTitulo", "Pré-Recebimento", 300, 10)->Font().Bold = true;
  struct Linha {
    const char* rotulo;
    const char* campo;
  };
  // The five header lines stand 18 apart, at 70, 88, 106, 124 and 142, and so fit the band's
  // height of 170. A further line would need a taller band. The field name also forms the
  // component's name, so each field can appear only once here.
  int top = 70;
  for (const Linha& l : {Linha{"Ordem Recebimento:", "ID_RECEPCAO_PRODUTO"}, Linha{"Remetente:", "REMETENTE"},
                         Linha{"Documento:", "DOCUMENTO"}, Linha{"Transportadora:", "TRANSPORTADORA"},
                         Linha{"Placa:", "PLACA_VEICULO"}}) {
    rotulo(cabecalho, std::string("ppLabel") + l.campo, l.rotulo, 0, top);
    campo(cabecalho, std::string("ppDB") + l.campo, l.campo, 130, top);
    top += 18;
  }
  TReportBand* colunas = Relatorio->AddBand(TReportBandType::rbColumnHeader, "ppColumnHeaderBand1");
  colunas->SetFrameTop(true);
  rotulo(colunas, "ppLabelProduto", "Produto", 0, 4);
  rotulo(colunas, "ppLabelDescricao", "Descrição", 100, 4);
  rotulo(colunas, "ppLabelQuantidade", "Quantidade", 450, 4);
  rotulo(colunas, "ppLabelTemperatura", "Temperatura", 580, 4);
  TReportBand* detalhe = Relatorio->AddBand(TReportBandType::rbDetail, "ppDetailBand1");
  detalhe->SetHeight(24);
  campo(detalhe, "ppDBCodigoProduto", "CODIGO_PRODUTO", 0, 4)->SetWidth(90);
  campo(detalhe, "ppDBDescricaoProduto", "DESCRICAO_PRODUTO", 100, 4)->SetWidth(340);
  auto* regua = detalhe->Add<TReportShape>("ppLineDetalhe");
  // The rule lies just inside the band's height of 24, so each item ends with a line on which the
  // quantity and temperature are written by hand.
  regua->SetBounds(0, 22, 700, 1);
  TReportBand* rodape = Relatorio->AddBand(TReportBandType::rbPageFooter, "ppFooterBand1");
  rotulo(rodape, "ppLabelSistema", "Vestrano ERP", 0, 4);
  ppLabelUsuario = rotulo(rodape, "ppLabelUsuario", "Usuário: ", 150, 4);
  rotulo(rodape, "ppLabelEmissao", "Emissão:", 350, 4);
  auto* emissao = rodape->Add<TReportSysData>("ppSystemVariableEmissao");
  emissao->SetData(TReportSysDataType::rsDateTime);
  emissao->SetDisplayFormat("dd/mm/yyyy hh:nn");
  emissao->SetLeft(410);
  emissao->SetTop(4);
  auto* pagina = rodape->Add<TReportSysData>("ppSystemVariablePagina");
  pagina->SetData(TReportSysDataType::rsPageNumber);
  pagina->SetLeft(620);
  pagina->SetTop(4);

  // The traceability spreadsheet layout: one fixed page.
  ppLayout = new TReport(this);
  ppLayout->SetName("ppLayout");
  TReportBand* b = ppLayout->AddBand(TReportBandType::rbDetail, "ppDetailBandLayout");
  b->SetHeight(900);
  // `y` is the running vertical position and `n` the counter that makes each label's name unique.
  // The function below captures both by reference, so it always writes at the present height.
  int y = 0;
  int n = 0;
  auto texto = [&](const std::string& t, int left = 0) {
    rotulo(b, "ppLayoutTexto" + std::to_string(++n), t, left, y);
  };
  texto("Layout Importação Itens Rastreados");
  y += 30;
  texto("Informações gerais sobre o arquivo");
  y += 20;
  for (const char* l : {"O arquivo deverá ser uma Planinha Excel e possuir Dados dos Itens Rastreados",
                        "organizados conforme tabela abaixo.",
                        "Os campos Alfa-Numéricos deverão conter a mesma Descrição utilizadas nos Cadastros do",
                        "Vestrano ERP, pois eles serão utilizados como chave de busca para a importação.",
                        "O campo Produto deverá conter o mesmo código já Cadastrado no Vestrano ERP pois",
                        "também será utilizado como chave de busca."}) {
    texto(l);
    y += 16;
  }
  y += 10;
  texto("Estrutura");
  y += 20;
  struct Estrutura {
    const char* coluna;
    const char* tipo;
    const char* descricao;
    const char* restricao;
  };
  // The first entry is the table's own heading and is printed like any other row. A line break
  // inside a text marks where the cell is to be split, since labels are placed line by line.
  const Estrutura linhas[] = {
      {"Coluna", "Tipo", "Descrição", "Restrição"},
      {"Sequencia", "Numérico", "Deverá iniciar do 1, sequencial e não\npoderá ser repetido", "Obrigatório"},
      {"Banda", "Numérico", "Número da Banda", ""},
      {"Produto", "Numérico", "Código do Produto", ""},
      {"SIF", "Numérico", "Número do SIF", ""},
      {"Data Abate", "Data", "Data do Abate (dd/mm/yyyy)", ""},
      {"Espécie", "Alfa-Numérico", "Nome da Espécie (mesmo existente no\nCadastro de Espécie de Gado)", ""},
      {"Idade", "Alfa-Numérico", "Descrição da Faixa Idade (mesmo\nexistente no Cadastro de Faixa de Idade)", ""},
      {"PH", "Numérico", "PH", ""},
      {"Raça", "Alfa-Numérico", "Descrição da Raça (mesmo existente no Cadastro de Raça)", ""},
      {"Sexo", "Alfa-Numérico(1)", "F ou M", ""},
      {"DIA", "Alfa-Numérico", "Campo descritivo", ""},
      {"Maturação", "Numérico", "", ""},
      {"Desclassificação\nManual", "Numérico", "Descrição do Motivo Desclassificação\n(mesmo existente no Cadastro)", ""},
  };
  for (const Estrutura& e : linhas) {
    // A row is as high as its tallest cell. A description of two lines sets the height to 32 and
    // the next row begins 36 further down, while a row of single lines advances 20.
    int altura = 16;
    for (const auto& [txt, left] : {std::pair<std::string, int>{e.coluna, 0}, {e.tipo, 120}, {e.descricao, 230},
                                    {e.restricao, 600}}) {
      int yy = y;
      size_t ini = 0;
      // The comparison includes the end of the text, so an empty cell passes once, prints nothing
      // and still counts one line. Each pass prints the piece up to the next line break and stops
      // when there is none left.
      while (ini <= txt.size()) {
        size_t fim = txt.find('\n', ini);
        const std::string parte = txt.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
        if (!parte.empty()) rotulo(b, "ppLayoutTexto" + std::to_string(++n), parte, left, yy);
        yy += 16;
        if (fim == std::string::npos) break;
        ini = fim + 1;
      }
      altura = std::max(altura, yy - y);
    }
    y += altura + 4;
  }
}

void TF_OrdemRecebimentoDetalhe::RelatorioBeforePrint(TReport*, bool&) {
  // The flag is raised before the logo is fetched, so a company without one is asked for it only
  // once and not at each printing. Loading is put off until the first print, which keeps the
  // opening of the screen free of it.
  if (!logoCarregado_ && ppImageLogo->Enabled()) {
    logoCarregado_ = true;
    if (auto logo = LogotipoEmpresa()) ppImageLogo->SetPicture(logo->Data());
  }
  ppLabelUsuario->SetCaption("Usuário: " + UsuarioBanco());
}

void TF_OrdemRecebimentoDetalhe::B_PreRecebimentoClick(TComponent*) {
  // Declared outside the try block so that the handler can free the window if it was created, and
  // skip it when the failure came from the query.
  TF_Preview* preview = nullptr;
  try {
    // The report's rows are read at each click, so items programmed since the last printing are
    // included.
    Q_Relatorio->Close();
    Q_Relatorio->ParamByName("id_recepcao_produto").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
    Q_Relatorio->Open();
    Relatorio->SetDeviceType("Screen");
    preview = TForm::Create<TF_Preview>(this);
    preview->Execute(Relatorio);
  } catch (const std::exception& e) {
    // A failure ends here with a warning that carries its text; unlike in the layout preview
    // below, the exception does not go further.
    if (preview) preview->Free();
    MessageDlg(std::string("Falha na geração do Relatório. (") + e.what() + ").", TMsgDlgType::mtWarning, mbOK);
    return;
  }
  preview->Free();
}

void TF_OrdemRecebimentoDetalhe::Btn_LayoutClick(TComponent*) {
  // The page is fixed text, so no query is opened and nothing about the current order matters. The
  // window is created before the try block, as there is nothing to free if its creation fails.
  auto* preview = TForm::Create<TF_Preview>(this);
  try {
    preview->Execute(ppLayout);
  } catch (...) {
    preview->Free();
    throw;
  }
  preview->Free();
}
