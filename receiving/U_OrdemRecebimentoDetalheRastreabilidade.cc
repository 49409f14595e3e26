// Traceability rows of the receiving-order detail form: the dataset and its rules, the sheet's
// buttons, the spreadsheet import and the detail form's side of the pallet dialog.
#include <memory>

#include "framework/pesquisa_campo.h"
#include "framework/sql_routines_db.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/ole/ole.h"
#include "platform/vcl/dialogs.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalhePallet.h"
#include "receiving/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"

namespace {

// Liberada() compares the button's caption with this text, so it serves as state as well as a
// label. It has to stay equal to the caption the button shows before release.
const char* const kCaptionLiberar = "&Liberar Recepção";

void Erro(const std::string& msg) { MessageDlg(msg, TMsgDlgType::mtError, mbOK); }
// Shows the message and then raises the silent abort exception, so execution never returns to the
// caller. In a dataset event this stops the post or insert under way without a second message.
[[noreturn]] void Recusa(const std::string& msg) {
  Erro(msg);
  Abort();
}

bool EmEdicao(TDataSet* d) { return d->State() == dsEdit || d->State() == dsInsert; }

// Field name and title of one grid column. It holds bare pointers, so the texts must outlive it;
// string literals do.
struct Grid_Rastreabilidade_t {
  const char* campo;
  const char* titulo;
};

// A statement of its own on "Data_Base", freed on return.
std::unique_ptr<TQuery> Consulta(const std::string& sql) {
  // Created without an owner, since an owner would free the query a second time after the
  // unique_ptr.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText(sql);
  return q;
}

// One row per tracked item of the order. SELECIONA is a constant 0 that exists only as a tick box.
// The left joins keep items without species, age, breed or disqualification reason, while a
// product is required. VOLUME_RECEBIDO depends on the product's unit: three receipts with
// quantities 10, 12 and 8 count as 30 for a KG product and as 3 for any other unit. PESO_RECEBIDO
// is null while nothing has been received.
const char* const kSqlRastreabilidade[] = {
    "SELECT X.*",
    "  FROM (SELECT 0 SELECIONA,",
    "               ITEM.ID_RECEPCAO_ITEM_RASTREADO, ITEM.ID_RECEPCAO_PRODUTO, ITEM.SEQUENCIA_ABATE, ITEM.BANDA,",
    "               ITEM.DIA, ITEM.SEQUENCIAL_PRODUTO, ITEM.SIF, ITEM.DATA_ABATE, ITEM.ID_ESPECIE, ITEM.SEXO,",
    "               ITEM.ID_IDADE, ITEM.VALOR_PH, ITEM.ID_RACA, ITEM.MATURACAO_SANITARIA,",
    "               ITEM.RESULTADO_CLASSIFICACAO, ITEM.MOTIVO_DESCLASSIFICACAO, ITEM.ORIGEM, ITEM.TIPO,",
    "               ITEM.DOCUMENTO, ITEM.LOTE, ITEM.DATA_PRODUCAO, ITEM.DATA_VALIDADE, ITEM.QUANTIDADE,",
    "               ITEM.PESO, ITEM.ID_CONSISTENCIA_ITEM_RECEPCAO,",
    "               P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,",
    "               E.DESCRICAO ESPECIE_GADO_DESCRICAO, E.SEXO ESPECIE_GADO_SEXO,",
    "               DECODE(E.SEXO, 'F', 'FEMEA', 'MACHO') SEXO_DESCRICAO,",
    "               I.CODIGO_IDADE, I.DESCRICAO IDADE_DESCRICAO,",
    "               R.CODIGO_RACA, R.DESCRICAO DESCRICAO_RACA,",
    "               M.DESCRICAO DESCLASSIFICACAO_DESCRICAO,",
    "               (SELECT COUNT(*) FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO O",
    "                 WHERE O.ID_RECEPCAO_PRODUTO = ITEM.ID_RECEPCAO_PRODUTO AND O.ORIGEM = 'I') QTD_IMPORTADO,",
    "               (SELECT SUM(C.PESO) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO C",
    "                 WHERE C.ID_RECEPCAO_PRODUTO = ITEM.ID_RECEPCAO_PRODUTO",
    "                   AND C.ID_RECEPCAO_ITEM_RASTREADO = ITEM.ID_RECEPCAO_ITEM_RASTREADO) PESO_RECEBIDO,",
    "               DECODE(P.CODIGO_UNIDADE_MEDIDA, 'KG',",
    "                      (SELECT SUM(C.QUANTIDADE) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO C",
    "                        WHERE C.ID_RECEPCAO_PRODUTO = ITEM.ID_RECEPCAO_PRODUTO",
    "                          AND C.ID_RECEPCAO_ITEM_RASTREADO = ITEM.ID_RECEPCAO_ITEM_RASTREADO),",
    "                      NVL((SELECT COUNT(*) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO C",
    "                            WHERE C.ID_RECEPCAO_PRODUTO = ITEM.ID_RECEPCAO_PRODUTO",
    "                              AND C.ID_RECEPCAO_ITEM_RASTREADO = ITEM.ID_RECEPCAO_ITEM_RASTREADO), 1))",
    "                      VOLUME_RECEBIDO,",
    "               P.PESO_LIQUIDO, P.CODIGO_UNIDADE_MEDIDA UNIDADE",
    "          FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO ITEM",
    "          JOIN ORVAN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = ITEM.ID_RECEPCAO_PRODUTO",
    "          JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO",
    "          LEFT JOIN ORVAN_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = ITEM.ID_ESPECIE",
    "          LEFT JOIN ORVAN_PEC.IDADE I ON I.ID_IDADE = ITEM.ID_IDADE",
    "          LEFT JOIN ORVAN_PEC.RACA R ON R.ID_RACA = ITEM.ID_RACA",
    "          LEFT JOIN ORVAN_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = ITEM.MOTIVO_DESCLASSIFICACAO",
    "         WHERE ITEM.ID_RECEPCAO_PRODUTO = :id_recepcao_produto) X",
    " ORDER BY X.SEQUENCIA_ABATE, X.BANDA, X.CODIGO_PRODUTO"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Wiring

void TF_OrdemRecebimentoDetalhe::LigaFilhos() {
  // Connects the traceability sheet: SQL, write-back statements, events, grids and buttons. The
  // query object already exists here, so its old text is cleared before the lines are added.
  // Nothing is opened in this routine.
  TQuery* q = Q_RastreabilidadeAbate;
  q->SQL().Clear();
  for (const char* l : kSqlRastreabilidade) q->SQL().Add(l);
  q->ParamByName("id_recepcao_produto").SetDataType(ftFloat);
  Upd_RastreabilidadeAbate = new TUpdateSQL(this);
  Upd_RastreabilidadeAbate->SetName("Upd_RastreabilidadeAbate");
  // Only columns of the item table are written. Descriptions from the joined tables and the
  // SELECIONA flag have no place in these statements, so they live in the dataset alone.
  Upd_RastreabilidadeAbate->InsertSQL().SetText(
      "INSERT INTO ORVAN_PCP.RECEPCAO_ITEM_RASTREADO\n"
      "  (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIA_ABATE, BANDA, DIA, SEQUENCIAL_PRODUTO, SIF,\n"
      "   DATA_ABATE, ID_ESPECIE, SEXO, ID_IDADE, VALOR_PH, ID_RACA, MATURACAO_SANITARIA, RESULTADO_CLASSIFICACAO,\n"
      "   MOTIVO_DESCLASSIFICACAO, ORIGEM, TIPO, DOCUMENTO, LOTE, DATA_PRODUCAO, DATA_VALIDADE, QUANTIDADE, PESO)\n"
      "VALUES\n"
      "  (:ID_RECEPCAO_ITEM_RASTREADO, :ID_RECEPCAO_PRODUTO, :SEQUENCIA_ABATE, :BANDA, :DIA, :SEQUENCIAL_PRODUTO, :SIF,\n"
      "   :DATA_ABATE, :ID_ESPECIE, :SEXO, :ID_IDADE, :VALOR_PH, :ID_RACA, :MATURACAO_SANITARIA, :RESULTADO_CLASSIFICACAO,\n"
      "   :MOTIVO_DESCLASSIFICACAO, :ORIGEM, :TIPO, :DOCUMENTO, :LOTE, :DATA_PRODUCAO, :DATA_VALIDADE, :QUANTIDADE, :PESO)");
  // ORIGEM and ID_RECEPCAO_PRODUTO are left out, so a row keeps its origin and its order after
  // insertion. The OLD_ prefix takes the key as it was before the edit. A post that changed only
  // SELECIONA still runs this update, with unchanged values.
  Upd_RastreabilidadeAbate->ModifySQL().SetText(
      "UPDATE ORVAN_PCP.RECEPCAO_ITEM_RASTREADO\n"
      "   SET SEQUENCIA_ABATE = :SEQUENCIA_ABATE, BANDA = :BANDA, DIA = :DIA,\n"
      "       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, SIF = :SIF, DATA_ABATE = :DATA_ABATE,\n"
      "       ID_ESPECIE = :ID_ESPECIE, SEXO = :SEXO, ID_IDADE = :ID_IDADE, VALOR_PH = :VALOR_PH,\n"
      "       ID_RACA = :ID_RACA, MATURACAO_SANITARIA = :MATURACAO_SANITARIA,\n"
      "       RESULTADO_CLASSIFICACAO = :RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO = :MOTIVO_DESCLASSIFICACAO,\n"
      "       TIPO = :TIPO, DOCUMENTO = :DOCUMENTO, LOTE = :LOTE, DATA_PRODUCAO = :DATA_PRODUCAO,\n"
      "       DATA_VALIDADE = :DATA_VALIDADE, QUANTIDADE = :QUANTIDADE, PESO = :PESO\n"
      " WHERE ID_RECEPCAO_ITEM_RASTREADO = :OLD_ID_RECEPCAO_ITEM_RASTREADO");
  Upd_RastreabilidadeAbate->DeleteSQL().SetText(
      "DELETE FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO\n"
      " WHERE ID_RECEPCAO_ITEM_RASTREADO = :OLD_ID_RECEPCAO_ITEM_RASTREADO");
  // The cache is what lets the joined query be edited through the update object. Changes do not
  // wait in it: AfterPost applies them row by row.
  q->SetCachedUpdates(true);
  q->SetUpdateObject(Upd_RastreabilidadeAbate);
  q->BeforeOpen = [this](TDataSet* d) { Q_RastreabilidadeAbateBeforeOpen(d); };
  q->AfterOpen = [this](TDataSet* d) { Q_RastreabilidadeAbateAfterOpen(d); };
  q->AfterInsert = [this](TDataSet* d) { Q_RastreabilidadeAbateAfterInsert(d); };
  q->BeforePost = [this](TDataSet* d) { Q_RastreabilidadeAbateBeforePost(d); };
  q->AfterPost = [this](TDataSet* d) { Q_RastreabilidadeAbateAfterPost(d); };
  q->AfterDelete = [this](TDataSet* d) { Q_RastreabilidadeAbateAfterDelete(d); };
  q->AfterScroll = [this](TDataSet* d) { Q_RastreabilidadeAbateAfterScroll(d); };

  Q_ImportaItens = new TQuery(this);
  Q_ImportaItens->SetName("Q_ImportaItens");
  Q_ImportaItens->SetDatabaseName("Data_Base");
  Q_ImportaItens->SQL().SetText(
      "INSERT INTO ORVAN_PCP.RECEPCAO_ITEM_RASTREADO(ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SIF,\n"
      "  DATA_ABATE, SEQUENCIA_ABATE, ID_ESPECIE, SEXO, ID_IDADE, RESULTADO_CLASSIFICACAO, MATURACAO_SANITARIA,\n"
      "  SEQUENCIAL_PRODUTO, DIA, BANDA, ID_RACA, MOTIVO_DESCLASSIFICACAO, VALOR_PH, ORIGEM)\n"
      "VALUES (:ID_RECEPCAO_ITEM_RASTREADO, :ID_RECEPCAO_PRODUTO, :SIF,\n"
      "  :DATA_ABATE, :SEQUENCIA_ABATE, :ID_ESPECIE, :SEXO, :ID_IDADE, NULL, :MATURACAO_SANITARIA,\n"
      "  :SEQUENCIAL_PRODUTO, :DIA, :BANDA, :ID_RACA, :MOTIVO_DESCLASSIFICACAO, :VALOR_PH, :ORIGEM)");
  // All parameters are first typed as numbers, then the text and date ones are corrected, so the
  // order of these steps matters. Fixed types also let a parameter be cleared to null and still be
  // bound correctly.
  for (int i = 0; i < Q_ImportaItens->ParamCount(); ++i) Q_ImportaItens->Params()[i].SetDataType(ftFloat);
  for (const char* p : {"SEXO", "DIA", "MOTIVO_DESCLASSIFICACAO", "ORIGEM"})
    Q_ImportaItens->ParamByName(p).SetDataType(ftString);
  Q_ImportaItens->ParamByName("DATA_ABATE").SetDataType(ftDateTime);

  Dlg_ImportaExcel = new TOpenDialog(this);
  Dlg_ImportaExcel->SetName("Dlg_ImportaExcel");
  Dlg_ImportaExcel->Filter = "Arquivos do Excel 97-2003|*.xls|Arquivos do Excel|*.xlsm";

  Pnl_UtilizaRastreabilidade = NewControl<TPanel>(this, "Pnl_UtilizaRastreabilidade", tsRastreabilidade);
  // Finished-product grid. It shares its data source with the slaughter view below, and
  // ConfiguraRastreabilidade shows it only when TIPO_RASTREABILIDADE is "P".
  grdRastreabProdutoAcabado = NewControl<TDBGrid>(this, "grdRastreabProdutoAcabado", tsRastreabilidade);
  grdRastreabProdutoAcabado->SetDataSource(DS_RastreabilidadeAbate);
  {
    auto& c = grdRastreabProdutoAcabado->Columns();
    c.Add("SELECIONA", "..");
    // Titles and fields do not match by name here: PESO is shown as "Quantidade" and QUANTIDADE as
    // "Volumes", and the received values repeat the same two titles. Look columns up by field
    // name. All of these are read-only; SELECIONA is the one column left open.
    for (auto [f, t] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO_PRODUTO", "Descrição"},
             {"ID_RECEPCAO_ITEM_RASTREADO", "ID Rastr."}, {"SIF", "SIF"}, {"TIPO", "Tipo"}, {"DOCUMENTO", "Número"},
             {"DATA_PRODUCAO", "Data Produção"}, {"DATA_VALIDADE", "Data Validade"}, {"LOTE", "Lote"},
             {"PESO", "Quantidade"}, {"UNIDADE", "Und."}, {"QUANTIDADE", "Volumes"},
             {"PESO_RECEBIDO", "Quantidade"}, {"VOLUME_RECEBIDO", "Volumes"}, {"ORIGEM", "Origem"}})
      c.Add(f, t).ReadOnly = true;
  }
  grdRastreabProdutoAcabado->OnDblClick = [this](TComponent* s) { grdRastreabProdutoAcabadoDblClick(s); };
  {
    auto& c = Grid_Rastreabilidade->Columns();
    // The column set is rebuilt from nothing, so columns that existed before do not remain.
    c.Clear();
    c.Add("SELECIONA", "");
    for (auto [f, t] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SEQUENCIA_ABATE", "Seq"}, {"BANDA", "Banda"}, {"DIA", "DIA"}, {"CODIGO_PRODUTO", "Produto"},
             {"DESCRICAO_PRODUTO", "Decrição"}, {"SIF", "SIF"}, {"DATA_ABATE", "Data Abate"},
             {"ESPECIE_GADO_DESCRICAO", "Espécie"}, {"SEXO", "Sexo"}, {"IDADE_DESCRICAO", "Idade"},
             {"VALOR_PH", "pH"}, {"DESCRICAO_RACA", "Raça"}, {"MATURACAO_SANITARIA", "Maturação"},
             {"DESCLASSIFICACAO_DESCRICAO", "Desclassificação Manual"}, {"ORIGEM", "Origem"}})
      c.Add(f, t);
    c.ByFieldName("DESCRICAO_PRODUTO")->ReadOnly = true;
    c.ByFieldName("ORIGEM")->ReadOnly = true;
  }
  grdRastreabilidade = NewControl<TcxGrid>(this, "grdRastreabilidade", tsRastreabilidade);
  ViewRastreabilidade = new TcxGridDBTableView(this);
  ViewRastreabilidade->SetName("ViewRastreabilidade");
  ViewRastreabilidade->DataController().SetDataSource(DS_RastreabilidadeAbate);
  // Rows are added and removed through the sheet's buttons, which carry the checks, and not
  // directly in the view.
  ViewRastreabilidade->OptionsData.Inserting = false;
  ViewRastreabilidade->OptionsData.Deleting = false;
  grdRastreabilidade->SetView(ViewRastreabilidade);
  ViewRastreabilidade->OnCustomDrawCell = [this](TcxCustomGridTableView* v, TcxCanvas& c, const TcxCellDrawInfo& i,
                                                 bool& d) { ViewRastreabilidadeCustomDrawCell(v, c, i, d); };
  for (const Grid_Rastreabilidade_t& c : std::initializer_list<Grid_Rastreabilidade_t>{
           {"SELECIONA", ""}, {"SEQUENCIA_ABATE", "Seq"}, {"BANDA", "Banda"}, {"DIA", "DIA"},
           {"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO_PRODUTO", "Decrição"}, {"SIF", "SIF"},
           {"DATA_ABATE", "Data Abate"}, {"ESPECIE_GADO_DESCRICAO", "Espécie"}, {"SEXO", "Sexo"},
           {"IDADE_DESCRICAO", "Idade"}, {"VALOR_PH", "pH"}, {"DESCRICAO_RACA", "Raça"},
           {"MATURACAO_SANITARIA", "Maturação"}, {"DESCLASSIFICACAO_DESCRICAO", "Desclassificação Manual"},
           {"ORIGEM", "Origem"}}) {
    // The component name is the prefix plus the field name, for example ViewRastreabilidadeORIGEM.
    // Later code finds the columns by this name with FindComponent, so renaming a field or the
    // prefix has to be done in all those places.
    TcxGridColumn* col = ViewRastreabilidade->CreateColumn(std::string("ViewRastreabilidade") + c.campo);
    col->Caption = c.titulo;
    col->DataBinding.FieldName = c.campo;
  }
  {
    // The cast is unchecked and the result is used at once, so each name asked for below must be
    // in the list above.
    auto coluna = [this](const char* f) {
      return static_cast<TcxGridColumn*>(FindComponent(std::string("ViewRastreabilidade") + f));
    };
    coluna("DESCRICAO_PRODUTO")->Options.Editing = false;
    coluna("ORIGEM")->Options.Editing = false;
    coluna("ORIGEM")->Options.Focusing = false;
    // The cell buttons open a search and fill the code, the description and the internal id
    // together.
    coluna("CODIGO_PRODUTO")->Properties.OnButtonClick = [this](TComponent* s, int i) {
      ViewRastreabilidadeCODIGO_PRODUTOPropertiesButtonClick(s, i);
    };
    coluna("ESPECIE_GADO_DESCRICAO")->Properties.OnButtonClick = [this](TComponent* s, int i) {
      ViewRastreabilidadeESPECIE_GADO_DESCRICAOPropertiesButtonClick(s, i);
    };
    coluna("IDADE_DESCRICAO")->Properties.OnButtonClick = [this](TComponent* s, int i) {
      ViewRastreabilidadeIDADE_DESCRICAOPropertiesButtonClick(s, i);
    };
    coluna("DESCRICAO_RACA")->Properties.OnButtonClick = [this](TComponent* s, int i) {
      ViewRastreabilidadeDESCRICAO_RACAPropertiesButtonClick(s, i);
    };
    coluna("DESCLASSIFICACAO_DESCRICAO")->Properties.OnButtonClick = [this](TComponent* s, int i) {
      ViewRastreabilidadeDESCLASSIFICACAO_DESCRICAOPropertiesButtonClick(s, i);
    };
  }
  b_SelecionarTodos = NewControl<TButton>(this, "b_SelecionarTodos", tsRastreabilidade);
  b_SelecionarTodos->SetCaption("Selecionar Todos");
  b_DesmarcarTodos = NewControl<TButton>(this, "b_DesmarcarTodos", tsRastreabilidade);
  b_DesmarcarTodos->SetCaption("Desmarcar Todos");
  b_InverterSelecao = NewControl<TButton>(this, "b_InverterSelecao", tsRastreabilidade);
  b_InverterSelecao->SetCaption("Inverter Seleção");
  b_SelecionarTodos->OnClick = [this](TComponent* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](TComponent* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](TComponent* s) { b_InverterSelecaoClick(s); };

  B_AdicionaRastreabilidade->OnClick = [this](TComponent* s) { Btn_AdicionaRastreabilidadeClick(s); };
  B_AlteraRastreabilidade->OnClick = [this](TComponent* s) { Btn_ModificaRasteabilidadeClick(s); };
  B_ExcluiRastreabilidade->OnClick = [this](TComponent* s) { Btn_ExcluirRastreabilidadeClick(s); };
  Btn_ImportarPlanilha->SetHint("Importação dos Itens Rastreados");
  Btn_ImportarPlanilha->OnClick = [this](TComponent* s) { Btn_ImportaExcelClick(s); };
  ChkUtilizaRastreabilidade->OnClick = [this](TComponent* s) { ChkUtilizaRastreabilidadeClick(s); };
  cmbTipoRastreabilidade->OnCloseUp = [this](TComponent* s) { cmbTipoRastreabilidadeCloseUp(s); };
  cmbTipoRastreabilidade->OnExit = [this](TComponent* s) { cmbTipoRastreabilidadeExit(s); };
  DBCkBIdentificaSeqBanda->OnClick = [this](TComponent* s) { DBCkBIdentificaSeqBandaClick(s); };

  btnGerarPallets->SetHint("Gerar Pallets");
  btnGerarPallets->OnClick = [this](TComponent* s) { btnGerarPalletsClick(s); };
  Q_TipoPallet->AfterScroll = [this](TDataSet* d) { Q_TipoPalletAfterScroll(d); };
  LigaItens();
}

// ---------------------------------------------------------------------------------------------
// Dataset

namespace {
// Any caption other than the release text counts as released. AfterScroll decides the same
// question from the LIBERADA_RECEPCAO field instead.
bool Liberada(TSpeedButton* b) { return b->Caption() != kCaptionLiberar; }
}  // namespace

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateBeforeOpen(TDataSet*) {
  // The key is taken from the order at each opening, so callers can close and reopen the query
  // without setting anything themselves.
  Q_RastreabilidadeAbate->ParamByName("id_recepcao_produto")
      .SetAsFloat(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->AsFloat());
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterOpen(TDataSet* DataSet) {
  const bool vazio = DataSet->IsEmpty();
  const bool liberada = Liberada(B_LiberarRecepcao);
  const bool usa = MainTable->FieldByName("UTILIZA_RASTREABILIDADE_ABATE")->AsInteger() == 1;
  // The origin of the current row, the first one after opening, speaks for the whole order,
  // because manual and imported rows are not meant to mix. "I" blocks adding by hand, "M" blocks
  // importing, and an empty list allows both.
  const std::string origem = vazio ? "" : DataSet->FieldByName("ORIGEM")->AsString();
  HabilitaIdentificacaoSeqBanda(vazio);
  // Adding also requires that the order uses traceability and has not been released.
  B_AdicionaRastreabilidade->SetEnabled(origem != "I" && usa && !liberada);
  // Altering and excluding need at least one row, whatever its origin; the finer limits for
  // imported rows are applied in AfterScroll and in the exclusion itself.
  B_AlteraRastreabilidade->SetEnabled(!vazio && !liberada);
  B_ExcluiRastreabilidade->SetEnabled(B_AlteraRastreabilidade->Enabled());
  Btn_ImportarPlanilha->SetEnabled(origem != "M" && Pnl_UtilizaRastreabilidade->Enabled() && usa && !liberada);
  DataSet->FieldByName("peso_recebido")->SetDisplayFormat(",0.000");
  DataSet->FieldByName("peso")->SetDisplayFormat(",0.000");
  DataSet->FieldByName("quantidade")->SetDisplayFormat("###,###,##0");
  DataSet->FieldByName("VOLUME_RECEBIDO")->SetDisplayFormat("###,###,##0");
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterInsert(TDataSet* DataSet) {
  // Slaughter traceability needs the destination on the order before the first row exists. The new
  // row is cancelled before the refusal, otherwise the dataset would remain in insert state with a
  // blank record.
  if (MainTable->FieldByName("ID_DESTINO_ABATE")->IsNull() &&
      MainTable->FieldByName("TIPO_RASTREABILIDADE")->AsString() == "A") {
    DataSet->Cancel();
    Recusa("O campo Habilitação é obrigatório. Por favor, verifique!");
  }
  // The key is drawn now because the insert statement expects it in the row.
  DataSet->FieldByName("ID_RECEPCAO_ITEM_RASTREADO")->SetAsFloat(ProximaSequencia("ORVAN_PCP.SQ_RECEPCAO_ITEM_RASTREADO"));
  DataSet->FieldByName("ID_RECEPCAO_PRODUTO")->SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
  // The server time is a count of days with the time as the fraction. Cutting it to an integer
  // keeps the date alone: 45000.75 becomes 45000.
  DataSet->FieldByName("DATA_ABATE")->SetAsDateTime(static_cast<double>(static_cast<long long>(DataHoraServidor())));
  // Rows that start here are manual. Because the update statement does not write ORIGEM, this mark
  // is permanent.
  DataSet->FieldByName("ORIGEM")->SetAsString("M");
  const double sif = MainTable->FieldByName("SIF")->AsFloat();
  // The order's SIF is only a starting value. Zero or null on the order leaves the field null
  // instead of storing 0.
  if (sif > 0) DataSet->FieldByName("SIF")->SetAsFloat(sif);
  else DataSet->FieldByName("SIF")->Clear();
  DataSet->FieldByName("SELECIONA")->SetAsInteger(0);
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateBeforePost(TDataSet* DataSet) {
  // Runs on each post, including those of MarcaSelecao that change nothing but the tick. The first
  // broken rule stops the post through Recusa, and the row stays in edit for correction. Product
  // and date are required for any type; the other rules depend on whether the type is "A" or "P".
  auto f = [&](const char* n) { return DataSet->FieldByName(n); };
  const std::string tipo = MainTable->FieldByName("TIPO_RASTREABILIDADE")->AsString();
  if (f("SEQUENCIAL_PRODUTO")->IsNull()) Recusa("O campo Produto é obrigatório. Por favor, verifique!");
  if (f("DATA_ABATE")->IsNull()) Recusa("O campo Data Abate é obrigatório. Por favor, verifique!");
  if (f("ID_ESPECIE")->IsNull() && tipo == "A") Recusa("O campo Espécie é obrigatório. Por favor, verifique!");
  if (MainTable->FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA")->AsInteger() == 1 && tipo == "A") {
    // A null band reads as 0 and is therefore refused together with the other values outside 1 and
    // 2.
    const int banda = f("BANDA")->AsInteger();
    if (banda != 1 && banda != 2)
      Recusa("Valor inválido para campo Banda. Informar valor 1 ou 2. Por favor, verifique!");
    // Null is tested apart from the value so that a missing number and a number of zero or less
    // get different messages.
    if (f("SEQUENCIA_ABATE")->IsNull()) Recusa("A Sequencia deve ser informada. Por favor, verifique!");
    if (f("SEQUENCIA_ABATE")->AsFloat() <= 0) Recusa("A Sequencia deve ser maior que zero. Por favor, verifique!");
  }
  const std::string sexo = f("SEXO")->AsString();
  if (sexo != "M" && sexo != "F" && tipo == "A")
    Recusa("Valor inválido para campo Sexo. Informar valor M ou F. Por favor, verifique!");
  // The rules from here on apply to finished products only; for the other types validation ends at
  // this point.
  if (tipo != "P") return;
  if (f("LOTE")->AsString().empty()) Recusa("É Necessário informar o Lote!");
  if (f("DATA_PRODUCAO")->IsNull()) Recusa("É Necessário informar a Data de Produção!");
  if (f("DATA_VALIDADE")->IsNull()) Recusa("É Necessário informar a Data de Validade!");
  // Equal dates pass; only a production date later than the validity date is refused.
  if (f("DATA_PRODUCAO")->AsDateTime() > f("DATA_VALIDADE")->AsDateTime())
    Recusa("Data de Validade não pode ser menor que a Data de Produção!");
  if (DataHoraServidor() > f("DATA_VALIDADE")->AsDateTime()) Recusa("Data de Validade não pode ser menor que a atual!");
  if (f("SIF")->AsString().empty()) Recusa("É Necessário informar o SIF!");
  // A null weight or quantity reads as 0, so this also catches fields left empty.
  if (f("PESO")->AsFloat() <= 0) Recusa("É Necessário informar o Peso!");
  if (f("QUANTIDADE")->AsFloat() <= 0) Recusa("É Necessário informar a Quantidade!");
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterPost(TDataSet* DataSet) {
  // Repeats the origin rule of AfterOpen for the row just posted: after the first manual row,
  // importing is switched off without the query being reopened.
  const bool vazio = DataSet->IsEmpty();
  const bool usa = MainTable->FieldByName("UTILIZA_RASTREABILIDADE_ABATE")->AsInteger() == 1;
  const std::string origem = vazio ? "" : DataSet->FieldByName("ORIGEM")->AsString();
  HabilitaIdentificacaoSeqBanda(vazio);
  B_AdicionaRastreabilidade->SetEnabled(origem != "I" && usa);
  B_AlteraRastreabilidade->SetEnabled(!vazio);
  B_ExcluiRastreabilidade->SetEnabled(!vazio);
  Btn_ImportarPlanilha->SetEnabled(origem != "M" && usa);
  // No traceability change stays in the cache: the row is written now.
  Q_RastreabilidadeAbate->ApplyUpdates();
  // Empties the cache after a successful write; otherwise the next ApplyUpdates would send the
  // same change again. If the write raises, this line is not reached and the change remains
  // pending.
  Q_RastreabilidadeAbate->CommitUpdates();
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterDelete(TDataSet* DataSet) {
  HabilitaIdentificacaoSeqBanda(DataSet->IsEmpty());
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterScroll(TDataSet* DataSet) {
  // Once the order is released, moving between rows no longer changes which columns can be edited.
  if (MainTable->FieldByName("LIBERADA_RECEPCAO")->AsInteger() != 0) return;
  // Editing is decided row by row. A manual row opens its data columns, while an imported row or
  // an empty list closes them.
  const bool manual = !DataSet->IsEmpty() && DataSet->FieldByName("ORIGEM")->AsString() == "M";
  auto& c = Grid_Rastreabilidade->Columns();
  for (int i = 0; i < c.Count(); ++i) {
    const std::string f = c[i].FieldName();
    // These two columns keep their setting, so an imported row can still be ticked and given a
    // disqualification reason.
    if (f == "SELECIONA" || f == "DESCLASSIFICACAO_DESCRICAO") continue;
    c[i].ReadOnly = f == "ORIGEM" || !manual;
  }
  // Same rule for the other grid view. The dynamic_cast gives null for a column that is not found,
  // and that column is skipped.
  for (const char* f : {"SEQUENCIA_ABATE", "BANDA", "DIA", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "SIF", "DATA_ABATE",
                        "ESPECIE_GADO_DESCRICAO", "SEXO", "IDADE_DESCRICAO", "VALOR_PH", "DESCRICAO_RACA",
                        "MATURACAO_SANITARIA"})
    if (auto* col = dynamic_cast<TcxGridColumn*>(FindComponent(std::string("ViewRastreabilidade") + f)))
      col->Options.Editing = manual;
}

// ---------------------------------------------------------------------------------------------
// Sheet controls

double TF_OrdemRecebimentoDetalhe::RetornaUltimoSequenciaRastreabilidade(double P_Id_Recepcao_Produto) {
  // Despite the name, it returns the next sequence and not the last one used: a highest value of
  // 12 gives 13, and an order without rows gives 0 + 1 = 1. The number is not reserved, so two
  // calls before a save return the same value.
  auto q = Consulta(
      "SELECT NVL(MAX(SEQUENCIA_ABATE),0)+1 SEQUENCIA_ABATE \n"
      "  FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO \n"
      " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO ");
  q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(P_Id_Recepcao_Produto);
  q->Open();
  return q->IsEmpty() ? 1 : q->FieldByName("SEQUENCIA_ABATE")->AsFloat();
}

void TF_OrdemRecebimentoDetalhe::ConfiguraColunasSeqBanda(bool Value) {
  auto& c = Grid_Rastreabilidade->Columns();
  // All three columns must exist in the grid, because the result of ByFieldName is used without a
  // test.
  for (const char* f : {"SEQUENCIA_ABATE", "BANDA", "DIA"}) c.ByFieldName(f)->Visible = Value;
  // The product columns take over the space of the hidden ones: 131 - 83 = 48 for the code and 236
  // - 88 = 148 for the description, 196 in total.
  c.ByFieldName("CODIGO_PRODUTO")->Width = Value ? 83 : 131;
  c.ByFieldName("DESCRICAO_PRODUTO")->Width = Value ? 88 : 236;
}

void TF_OrdemRecebimentoDetalhe::ConfiguraRastreabilidade(bool Value) {
  // Central refresh of the sheet, called after each change of the check box or type and after the
  // windows that alter rows. `Value` says whether traceability is in use: the first half enables
  // controls from it, and the second half picks the grid from the order's type. A closed query
  // counts as empty.
  const bool vazio = !Q_RastreabilidadeAbate->Active() || Q_RastreabilidadeAbate->IsEmpty();
  Pnl_UtilizaRastreabilidade->SetEnabled(Value);
  btnRefresh->SetEnabled(Value);
  Grid_Rastreabilidade->SetReadOnly(!Value);
  ViewRastreabilidade->OptionsData.Editing = Value;
  B_AdicionaRastreabilidade->SetEnabled(Value);
  const bool painel = Pnl_UtilizaRastreabilidade->Enabled();
  B_AlteraRastreabilidade->SetEnabled(painel && !vazio);
  B_ExcluiRastreabilidade->SetEnabled(painel && !vazio);
  Btn_ImportarPlanilha->SetEnabled(painel);
  DBEdt_Habilitacao->SetEnabled(painel);
  Btn_Habilitacao->SetEnabled(painel);
  DBEdt_Habilitacao->SetColor(Value ? clWindow : clBtnFace);
  // The type and the sequence/band choice can change only while there are no rows, because
  // existing rows were validated under the current choice.
  cmbTipoRastreabilidade->SetEnabled(painel && vazio);
  DBCkBIdentificaSeqBanda->SetEnabled(painel && vazio);
  const std::string tipo = MainTable->FieldByName("TIPO_RASTREABILIDADE")->AsString();
  const bool abate = tipo == "A";
  // The slaughter controls appear for type "A" and the finished-product grid for "P". Any other
  // value, including an empty one, hides both groups.
  for (TControl* c : std::initializer_list<TControl*>{Pnl_UtilizaRastreabilidade, Btn_ImportarPlanilha, Btn_Layout,
                                                      Grid_Rastreabilidade})
    c->SetVisible(abate);
  grdRastreabProdutoAcabado->SetVisible(tipo == "P");
  if (tipo == "P") {
    // Only an order the user can still change takes the finished-product settings here, and only
    // where they differ; the header's save completes a stored order that lacks them.
    TField* destino = MainTable->FieldByName("ID_DESTINO_ABATE");
    TField* procedencia = MainTable->FieldByName("PROCEDENCIA");
    TField* seqBanda = MainTable->FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA");
    // The comparison comes before Edit so that just looking at an order that already has these
    // values does not put it into edit.
    if (!exibindo_ && Editavel() && (!destino->IsNull() || !procedencia->IsNull() || seqBanda->AsInteger() != 0)) {
      if (!EmEdicao(MainTable)) MainTable->Edit();
      destino->Clear();
      procedencia->Clear();
      seqBanda->SetAsInteger(0);
    }
    // Finished products have no sequence or band, so the columns are hidden whatever the check box
    // says.
    ConfiguraColunasSeqBanda(false);
  }
}

void TF_OrdemRecebimentoDetalhe::ChkUtilizaRastreabilidadeClick(TComponent*) {
  ConfiguraRastreabilidade(ChkUtilizaRastreabilidade->Checked());
}
void TF_OrdemRecebimentoDetalhe::cmbTipoRastreabilidadeCloseUp(TComponent*) {
  ConfiguraRastreabilidade(ChkUtilizaRastreabilidade->Checked());
}
void TF_OrdemRecebimentoDetalhe::cmbTipoRastreabilidadeExit(TComponent*) {
  ConfiguraRastreabilidade(ChkUtilizaRastreabilidade->Checked());
}
void TF_OrdemRecebimentoDetalhe::DBCkBIdentificaSeqBandaClick(TComponent*) {
  ConfiguraColunasSeqBanda(DBCkBIdentificaSeqBanda->Checked());
}

namespace {

void AbreJanelaRastreabilidade(TF_OrdemRecebimentoDetalhe* f, bool novo) {
  // An order still being edited is saved first, so the rows entered in the window refer to a
  // stored order. It then goes back into edit, so the user continues where they were.
  if (EmEdicao(f->MainTable)) {
    f->Grava();
    f->MainTable->Edit();
  }
  auto* w = TForm::Create<TF_OrdemRecebimentoDetalheRastreabilidadeAbate>(f);
  // Shared ending for success and failure. Everything needed from the window is read before Free,
  // as `w` is invalid afterwards.
  auto fim = [&] {
    const bool copias = w->Copias() > 0;
    f->UltimasCopiasRastreabilidade = w->Copias();
    if (copias) {
      // Copies are not in the open dataset, so it is reopened when the window reports them.
      // Without copies the current row and the ticks are left alone.
      f->Q_RastreabilidadeAbate->Close();
      f->Q_RastreabilidadeAbate->Open();
    }
    w->Free();
    // The global pointer is cleared only if it refers to this window; otherwise it would be left
    // pointing at freed memory.
    if (F_OrdemRecebimentoDetalheRastreabilidadeAbate == w) F_OrdemRecebimentoDetalheRastreabilidadeAbate = nullptr;
    // The first or last row may have come or gone in the window, which changes what may be
    // altered, excluded or switched.
    f->ConfiguraRastreabilidade(f->ChkUtilizaRastreabilidade->Checked());
  };
  try {
    if (novo) w->NovoRegistro(f->Q_RastreabilidadeAbate);
    else w->AlteraRegistro(f->Q_RastreabilidadeAbate);
  } catch (...) {
    // The ending runs before the exception continues, so an aborted window is also freed.
    fim();
    throw;
  }
  fim();
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::Btn_AdicionaRastreabilidadeClick(TComponent*) { AbreJanelaRastreabilidade(this, true); }
void TF_OrdemRecebimentoDetalhe::Btn_ModificaRasteabilidadeClick(TComponent*) { AbreJanelaRastreabilidade(this, false); }
void TF_OrdemRecebimentoDetalhe::grdRastreabProdutoAcabadoDblClick(TComponent*) {
  // Goes through the button, so a double click obeys the same enabling rules and opens the same
  // window.
  if (B_AlteraRastreabilidade->Enabled()) B_AlteraRastreabilidade->Click();
}

void TF_OrdemRecebimentoDetalhe::Btn_ExcluirRastreabilidadeClick(TComponent*) {
  // Collects the ids of the ticked rows in the helper table under key 99, checks the selection,
  // asks for confirmation and deletes them all with one statement. Each way out after the first
  // clearing gives the controls back and empties key 99 again.
  TQuery* q = Q_RastreabilidadeAbate;
  if (q->IsEmpty()) return;
  // Ids left over under key 99 would be deleted together with the current selection, so the key is
  // emptied before it is filled.
  LimpaClausulaIn(99);
  q->DisableControls();
  int selecionados = 0, importados = 0;
  try {
    for (q->First(); !q->Eof(); q->Next()) {
      if (q->FieldByName("SELECIONA")->AsInteger() != 1) continue;
      InsereClausulaIn(99, q->FieldByName("ID_RECEPCAO_ITEM_RASTREADO")->Value());
      ++selecionados;
      if (q->FieldByName("ORIGEM")->AsString() == "I") ++importados;
    }
  } catch (...) {
    q->EnableControls();
    LimpaClausulaIn(99);
    throw;
  }
  // Imported rows go all together or not at all. With 10 imported rows and 4 ticked, 4 differs
  // from 10 and the request is refused; with all 10 ticked it goes on. When no imported row is
  // ticked, manual rows can be removed one at a time.
  if (importados > 0 && importados != q->RecordCount()) {
    Erro("Atenção! Para os registros que foram importados, deve ser marcados todos para exclusão. Por Favor Verifique.!");
    LimpaClausulaIn(99);
    q->EnableControls();
    return;
  }
  if (selecionados == 0) {
    Erro("Por favor, selecione ao menos um registro para excluir!");
    q->EnableControls();
    LimpaClausulaIn(99);
    return;
  }
  try {
    // The statement deletes in the table directly, outside the dataset and its cache, so the
    // dataset still holds the removed rows until it is reopened.
    if (MessageDlg("Deseja remover o(s) registro(s) selecionado(s) ?", TMsgDlgType::mtConfirmation, mbYes | mbNo) ==
        mrYes) {
      auto d = Consulta(
          "DELETE FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO\n"
          " WHERE ID_RECEPCAO_ITEM_RASTREADO IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 99)");
      d->ExecSQL();
    }
  } catch (...) {
    q->EnableControls();
    LimpaClausulaIn(99);
    throw;
  }
  q->EnableControls();
  // Reopened after a refusal of the question too, so the ticks go back to 0 in both cases.
  q->Close();
  q->Open();
  // Only now can the ids go, since the delete reads them from the helper table.
  LimpaClausulaIn(99);
  ConfiguraRastreabilidade(ChkUtilizaRastreabilidade->Checked());
}

void TF_OrdemRecebimentoDetalhe::MarcaSelecao(int Modo, TDataSet* DataSet) {
  // Modo 1 ticks, 0 unticks and 2 inverts. Each row is really posted, so BeforePost validates it
  // and AfterPost writes it to the database. A row that breaks a rule ends the pass, and the rows
  // before it keep their new flag.
  auto marca = DataSet->GetBookmark();
  DataSet->DisableControls();
  auto volta = [&] {
    // After a refused post the row is still in edit. It is cancelled first, because leaving it for
    // the bookmark would try to post it again.
    if (EmEdicao(DataSet)) DataSet->Cancel();
    if (marca && DataSet->BookmarkValid(marca)) DataSet->GotoBookmark(marca);
    DataSet->EnableControls();
  };
  try {
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
      if (!EmEdicao(DataSet)) DataSet->Edit();
      TField* s = DataSet->FieldByName("SELECIONA");
      // When inverting, anything other than 1 becomes 1, a null included, and 1 becomes 0.
      s->SetAsInteger(Modo == 2 ? (s->AsInteger() != 1 ? 1 : 0) : Modo);
      DataSet->Post();
    }
  } catch (...) {
    volta();
    throw;
  }
  volta();
}

void TF_OrdemRecebimentoDetalhe::b_SelecionarTodosClick(TComponent*) {
  // ConfiguraRastreabilidade sets this option from the check box, so the three selection buttons
  // do nothing while traceability is off.
  if (ViewRastreabilidade->OptionsData.Editing) MarcaSelecao(1, Q_RastreabilidadeAbate);
}
void TF_OrdemRecebimentoDetalhe::b_DesmarcarTodosClick(TComponent*) {
  if (ViewRastreabilidade->OptionsData.Editing) MarcaSelecao(0, Q_RastreabilidadeAbate);
}
void TF_OrdemRecebimentoDetalhe::b_InverterSelecaoClick(TComponent*) {
  if (ViewRastreabilidade->OptionsData.Editing) MarcaSelecao(2, Q_RastreabilidadeAbate);
}

// ---------------------------------------------------------------------------------------------
// Pallets

void TF_OrdemRecebimentoDetalhe::btnGerarPalletsClick(TComponent*) {
  // Pending changes are saved first, so the pallets are generated from the stored order.
  if (EmEdicao(MainTable)) Grava();
  MainTable->Edit();
  // This form is passed as owner, and that is how the dialog reaches MainTable in its Ordem()
  // method.
  auto* d = TForm::Create<TF_OrdemRecebimentoDetalhePallet>(this);
  try {
    d->ShowModal();
  } catch (...) {
    // The dialog is freed on both paths; the exception continues to the caller after that.
    d->Free();
    throw;
  }
  d->Free();
}

void TF_OrdemRecebimentoDetalhe::Q_TipoPalletAfterScroll(TDataSet* DataSet) {
  // The model choice is offered only for the pallet type with code "M"; an empty list hides it
  // too.
  cbModeloPallet->SetVisible(!DataSet->IsEmpty() && DataSet->FieldByName("CODIGO")->AsString() == "M");
}

// ---------------------------------------------------------------------------------------------
// Cell buttons of the slaughter grid

namespace {

// Runs the search; on a choice the row goes into edit (unless already editing) and `grava`
// stores the chosen code.
void PesquisaCelula(TDataSet* d, const std::string& sql, const std::function<void(const Variant&)>& grava) {
  const Variant v = PesquisaPalavra(sql, 2, 1, opIniciado);
  // A null result leaves the row as it is, without even putting it into edit.
  if (v.IsNull()) return;
  if (!EmEdicao(d)) d->Edit();
  grava(v);
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::ViewRastreabilidadeCODIGO_PRODUTOPropertiesButtonClick(TComponent*, int) {
  TDataSet* d = Q_RastreabilidadeAbate;
  // The list of products depends on the type: slaughter orders use a different search from the
  // others.
  PesquisaCelula(d, SqlPesquisaProdutoRastreado(MainTable->FieldByName("TIPO_RASTREABILIDADE")->AsString() == "A"),
                 [d](const Variant& v) {
                   d->FieldByName("CODIGO_PRODUTO")->SetValue(v);
                   auto r = BuscaRegistro("ORVAN_VEN.PRODUTO", "DESCRICAO,SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", v);
                   // When the lookup finds nothing, the description and the internal id are
                   // emptied, so the old product's data never stays beside the new code.
                   // BeforePost then refuses the row for its missing product.
                   d->FieldByName("DESCRICAO_PRODUTO")->SetAsString(r ? r->ParamByName("DESCRICAO").AsString() : "");
                   d->FieldByName("SEQUENCIAL_PRODUTO")
                       ->SetAsString(r ? r->ParamByName("SEQUENCIAL_PRODUTO").AsString() : "");
                 });
}

void TF_OrdemRecebimentoDetalhe::ViewRastreabilidadeESPECIE_GADO_DESCRICAOPropertiesButtonClick(TComponent*, int) {
  TDataSet* d = Q_RastreabilidadeAbate;
  PesquisaCelula(d, kSqlPesquisaEspecie, [d](const Variant& v) {
    d->FieldByName("ID_ESPECIE")->SetValue(v);
    d->FieldByName("ESPECIE_GADO_DESCRICAO")->SetValue(BuscaValor("ORVAN_PEC.ESPECIE_GADO", "DESCRICAO", "ID_ESPECIE_GADO", "", v));
    // The sex follows from the species and replaces what was there before. This satisfies the M or
    // F rule of BeforePost, and the description uses the same rule as the main query: "F" gives
    // FEMEA, anything else MACHO.
    d->FieldByName("SEXO")->SetValue(BuscaValor("ORVAN_PEC.ESPECIE_GADO", "SEXO", "ID_ESPECIE_GADO", "", v));
    d->FieldByName("SEXO_DESCRICAO")
        ->SetValue(BuscaValor("ORVAN_PEC.ESPECIE_GADO", "DECODE(SEXO,'F','FEMEA','MACHO')SEXO", "ID_ESPECIE_GADO", "", v));
  });
}

void TF_OrdemRecebimentoDetalhe::ViewRastreabilidadeIDADE_DESCRICAOPropertiesButtonClick(TComponent*, int) {
  TDataSet* d = Q_RastreabilidadeAbate;
  PesquisaCelula(d, kSqlPesquisaIdade, [d](const Variant& v) {
    d->FieldByName("CODIGO_IDADE")->SetValue(v);
    d->FieldByName("IDADE_DESCRICAO")->SetValue(BuscaValor("ORVAN_PEC.IDADE", "DESCRICAO", "CODIGO_IDADE", "", v));
    // The search returns the age code, while the table stores the internal id. Without this second
    // lookup the screen would show the new age and the old one would be saved.
    d->FieldByName("ID_IDADE")->SetValue(BuscaValor("ORVAN_PEC.IDADE", "ID_IDADE", "CODIGO_IDADE", "", v));
  });
}

void TF_OrdemRecebimentoDetalhe::ViewRastreabilidadeDESCRICAO_RACAPropertiesButtonClick(TComponent* Sender, int) {
  // The button can be pressed even if the column is read-only, so that is tested here. A sender
  // that is not a column goes on to the search.
  if (auto* col = dynamic_cast<TcxGridColumn*>(Sender); col && col->Properties.ReadOnly) return;
  TDataSet* d = Q_RastreabilidadeAbate;
  PesquisaCelula(d, kSqlPesquisaRaca, [d](const Variant& v) {
    d->FieldByName("CODIGO_RACA")->SetValue(v);
    d->FieldByName("DESCRICAO_RACA")->SetValue(BuscaValor("ORVAN_PEC.RACA", "DESCRICAO", "CODIGO_RACA", "", v));
    // As with the age, only ID_RACA is written back; the code and the description are for display.
    d->FieldByName("ID_RACA")->SetValue(BuscaValor("ORVAN_PEC.RACA", "ID_RACA", "CODIGO_RACA", "", v));
  });
}

void TF_OrdemRecebimentoDetalhe::ViewRastreabilidadeDESCLASSIFICACAO_DESCRICAOPropertiesButtonClick(TComponent*, int) {
  TDataSet* d = Q_RastreabilidadeAbate;
  PesquisaCelula(d,
                 "select m.sigla || '-' || m.descricao \"Descrição\", m.sigla \"Código\"\n"
                 "  from orvan_pec.motivo_desclassificacao m\n where nvl(m.ativo, 1) = 1",
                 [d](const Variant& v) {
                   // Here the code found is itself the stored key, so no second id is needed. The
                   // search offers reasons whose active flag is 1 or null; a row that already
                   // holds an inactive reason still shows its description through the main query.
                   d->FieldByName("MOTIVO_DESCLASSIFICACAO")->SetValue(v);
                   d->FieldByName("DESCLASSIFICACAO_DESCRICAO")
                       ->SetValue(BuscaValor("ORVAN_PEC.MOTIVO_DESCLASSIFICACAO", "DESCRICAO", "SIGLA", "", v));
                 });
}

void TF_OrdemRecebimentoDetalhe::ViewRastreabilidadeCustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas& ACanvas,
                                                                   const TcxCellDrawInfo& AViewInfo, bool&) {
  const TColor amarelo = 0xCEFFFF;  // #FFFFCE as BGR
  auto* origem = dynamic_cast<TcxGridColumn*>(FindComponent("ViewRastreabilidadeORIGEM"));
  // Without the origin column, or for a drawing step that belongs to no column, the default
  // colours are kept.
  if (!origem || !AViewInfo.Item) return;
  const std::string campo = AViewInfo.Item->DataBinding.FieldName;
  // The origin is read from the row being drawn through that column's index, since the cell itself
  // usually belongs to another field.
  const bool importado = AViewInfo.GridRecord.Values(origem->Index()).AsString() == "I";
  // The tick box and the disqualification reason are absent, as those remain editable on imported
  // rows. The yellow background therefore marks the cells an import has locked.
  static const char* const kColunas[] = {"SEQUENCIA_ABATE", "BANDA", "DIA", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO",
                                         "SIF", "DATA_ABATE", "ESPECIE_GADO_DESCRICAO", "SEXO", "IDADE_DESCRICAO",
                                         "VALOR_PH", "DESCRICAO_RACA", "MATURACAO_SANITARIA", "ORIGEM"};
  bool marcada = false;
  for (const char* c : kColunas) marcada |= campo == c;
  (void)Sender;
  // Locked cells stay yellow with black text even when selected; the selection colours apply to
  // the other cells.
  if (importado && marcada) {
    ACanvas.Brush.Color = amarelo;
    ACanvas.Font.Color = clBlack;
  } else {
    ACanvas.Font.Color = clBlack;
    if (AViewInfo.Selected) {
      ACanvas.Font.Color = clWhite;
      ACanvas.Brush.Color = 0x6A240A;  // #0A246A as BGR
    }
  }
  // Comes last so that the origin column is yellow in every row, replacing the selection
  // background set above.
  if (campo == "ORIGEM") ACanvas.Brush.Color = amarelo;
}
