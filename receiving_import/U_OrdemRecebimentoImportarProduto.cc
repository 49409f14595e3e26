/*
 * Shows product imports in a grid and lets the user create, change, delete or cancel them, with
 * editing handed to one detail form. The search fills the query's parameters from the shared
 * DadosImportacao record, which also supplies the defaults of a new row and receives its id, so a
 * later search narrows to that import. Dataset events keep the row rules: defaults on insert,
 * layout fields before a post, and a status check before a delete. Cancelling posts the row with
 * status C, applies it, and only then deletes the linked ROMANEIO row.
 */
#include "receiving_import/U_OrdemRecebimentoImportarProduto.h"

#include "framework/sql_routines_db.h"
#include "platform/core/exceptions.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

// The list's own conditions stay inside the outer select, so the filter's "WHERE" block after
// the marker applies to the list as shown.
const char* const kSqlImportacaoProduto =
    "SELECT *\n"
    "  FROM (\n"
    "SELECT IP.ID_IMPORTACAO_PRODUTO, IP.DATA_CRIACAO, IP.DATA_IMPORTACAO, IP.USUARIO_CRIACAO,\n"
    "       IP.USUARIO_PROCESSAMENTO, IP.CODIGO_EMPRESA, IP.CODIGO_FORNECEDOR,\n"
    "       IP.SEQUENCIAL_ROMANEIO, IP.STATUS, IP.LAYOUT, IP.ID_LAYOUT_ARQUIVO_EXP_REC, IP.ORIGEM,\n"
    "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,\n"
    "       D.NUMERO_DOCUMENTO, D.SERIE\n"
    "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO IP\n"
    "  LEFT JOIN ORVAN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = IP.CODIGO_EMPRESA\n"
    "  LEFT JOIN ORVAN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = IP.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN (SELECT DISTINCT A.ID_IMPORTACAO_PRODUTO, I.NUMERO_DOCUMENTO, I.SERIE\n"
    "               FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO A\n"
    "               JOIN ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM I\n"
    "                 ON I.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO) D\n"
    "         ON D.ID_IMPORTACAO_PRODUTO = IP.ID_IMPORTACAO_PRODUTO\n"
    " WHERE (IP.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)\n"
    "   AND ORVAN.PERMISSAO_EMPRESA(IP.CODIGO_EMPRESA) = 1\n"
    "   AND ((IP.STATUS = 'P' AND :PENDENTES = 1)\n"
    "     OR (IP.STATUS = 'I' AND :IMPORTADOS = 1)\n"
    "     OR (IP.STATUS = 'D' AND :DIVERGENTES = 1)\n"
    "     OR (IP.STATUS = 'C' AND :CANCELADOS = 1))\n"
    "/*CRITERIO-IMPORTADO(I)*/\n"
    "   AND IP.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\n"
    "/*CRITERIO-IMPORTADO(F)*/\n"
    ")\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY ID_IMPORTACAO_PRODUTO";

// Holds no target until one is assigned, and calling an empty std::function throws
// std::bad_function_call, so a caller has to test it first.
std::function<void()> AtualizaConsistenciaRecepcao;

namespace {

// TColor keeps blue in the high byte and red in the low one; with 80 in both, this value reads the
// same in either byte order.
constexpr TColor clPurple = 0x800080;

// Start-up code: the receiving form drives this list unseen, so a host finds it by its class
// name to show it.
[[maybe_unused]] const bool kClasseRegistrada =
    (RegisterFormClass<TF_OrdemRecebimentoImportarProduto>("TF_OrdemRecebimentoImportarProduto"), true);

}  // namespace

namespace {

// Columns of IMPORTACAO_PRODUTO that the generated insert and update write. The key is left out
// because MontaAtualizacoes adds it itself, and joined columns such as NUMERO_DOCUMENTO or
// RAZAO_SOCIAL_EMPRESA must stay out because they belong to other tables. Each name must also be a
// field of the main query, since the parameters are matched to fields by name.
const char* const kColunas[] = {"CODIGO_EMPRESA",        "CODIGO_FORNECEDOR",
                                "ID_LAYOUT_ARQUIVO_EXP_REC", "STATUS",
                                "ORIGEM",                "LAYOUT",
                                "DATA_CRIACAO",          "USUARIO_CRIACAO",
                                "DATA_IMPORTACAO",       "USUARIO_PROCESSAMENTO",
                                "SEQUENCIAL_ROMANEIO"};

// Builds the three statements from kColunas, so a column added there reaches both insert and
// update. For CODIGO_EMPRESA, the first entry, cols gains ", CODIGO_EMPRESA", vals gains ",
// :CODIGO_EMPRESA" and sets gains "CODIGO_EMPRESA = :CODIGO_EMPRESA".
void MontaAtualizacoes(TUpdateSQL* u) {
  std::string cols = "ID_IMPORTACAO_PRODUTO", vals = ":ID_IMPORTACAO_PRODUTO", sets;
  for (const char* c : kColunas) {
    cols += std::string(", ") + c;
    vals += std::string(", :") + c;
    // The key is not in the SET list, so the first entry must go in without a comma; cols and vals
    // already start with the key and can always put one in front.
    sets += std::string(sets.empty() ? "" : ",\n       ") + c + " = :" + c;
  }
  u->InsertSQL().SetText("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO\n  (" + cols + ")\nVALUES\n  (" +
                         vals + ")");
  // The OLD_ prefix binds the value the field had before the edit, so the statement finds the
  // stored row.
  u->ModifySQL().SetText("UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO\n   SET " + sets +
                         "\n WHERE ID_IMPORTACAO_PRODUTO = :OLD_ID_IMPORTACAO_PRODUTO");
  u->DeleteSQL().SetText(
      "DELETE FROM ORVAN_VEN.IMPORTACAO_PRODUTO\n"
      " WHERE ID_IMPORTACAO_PRODUTO = :OLD_ID_IMPORTACAO_PRODUTO");
}

// The one status test shared by cancelling and deleting. Any other status, an empty one included,
// is refused by both.
bool PendenteOuDivergente(const std::string& status) { return status == "D" || status == "P"; }

}  // namespace

// Creates the controls and hooks up the events but opens no query itself: the company list is
// opened in FormShow and the main query in B_LocalizaClick.
TF_OrdemRecebimentoImportarProduto::TF_OrdemRecebimentoImportarProduto(TComponent* owner)
    : TF_EntryGrid5(owner) {
  SetName("F_OrdemRecebimentoImportarProduto");
  SetCaption("Importação de Produtos");

  // The inherited filter button is reused as the cancel button, which is why B_FiltroClick changes
  // a row's status instead of filtering.
  B_Filtro->SetCaption("&Cancelar");
  B_Filtro->SetHint("Cancelar o Registro Selecionado");
  B_Print->SetVisible(false);
  B_Novo->OnClick = [this](TComponent* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TComponent* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TComponent* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](TComponent* s) { B_LocalizaClick(s); };
  B_Filtro->OnClick = [this](TComponent* s) { B_FiltroClick(s); };

  Panel_Filtro = NewControl<TPanel>(this, "Panel_Filtro", this);
  Q_Empresas = new TQuery(this);
  Q_Empresas->SetName("Q_Empresas");
  Q_Empresas->SetDatabaseName("Data_Base");
  // The extra row with code 0 fits the main query's test ":CODIGO_EMPRESA = 0", which lets every
  // permitted company through.
  Q_Empresas->SQL().SetText(
      "SELECT 0 CODIGO_EMPRESA, '< Todas >' NOME FROM DUAL\n"
      "UNION ALL\n"
      "SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL NOME\n"
      "  FROM ORVAN_FIS.EMPRESA\n"
      " WHERE ORVAN.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
      " ORDER BY 2");
  DS_Empresas = new TDataSource(this);
  DS_Empresas->SetName("DS_Empresas");
  DS_Empresas->SetDataSet(Q_Empresas);
  cbEmpresas = NewControl<TDBLookupComboBox>(this, "cbEmpresas", Panel_Filtro);
  cbEmpresas->SetListSource(DS_Empresas);
  cbEmpresas->KeyField = "CODIGO_EMPRESA";
  cbEmpresas->ListField = "NOME";
  auto caixa = [this](const std::string& nome, const std::string& legenda, TColor cor, bool marcada) {
    auto* c = NewControl<TCheckBox>(this, nome, Panel_Filtro);
    c->SetCaption(legenda);
    c->Font().Color = cor;
    c->SetChecked(marcada);
    return c;
  };
  // The blue, purple and red captions double as a legend, since the cell drawing uses the same
  // colours for statuses I, D and C.
  cbPendentes = caixa("cbPendentes", "Pendentes", clWindowText, true);
  cbImportado = caixa("cbImportado", "Importado", clBlue, false);
  cbDivergente = caixa("cbDivergente", "Divergente", clPurple, true);
  cbCancelados = caixa("cbCancelados", "Cancelados", clRed, false);
  cbCampo = NewControl<TComboBox>(this, "cbCampo", Panel_Filtro);
  cbCampo->Style = TComboBoxStyle::csDropDownList;
  cbOperador = NewControl<TComboBox>(this, "cbOperador", Panel_Filtro);
  cbOperador->Style = TComboBoxStyle::csDropDownList;
  // FormShow preselects by position, so "Contendo" has to stay first to remain the default
  // operator.
  for (const char* o : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
    cbOperador->Items().Add(o);
  edtConteudo = NewControl<TEdit>(this, "edtConteudo", Panel_Filtro);
  edtConteudo->SetCharCase(TEditCharCase::ecUpperCase);

  cxGrid1 = NewControl<TcxGrid>(this, "cxGrid1", this);
  cxGrid1DBTableView1 = new TcxGridDBTableView(this);
  cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
  cxGrid1DBTableView1->OptionsData.Editing = false;
  cxGrid1DBTableView1->OptionsData.Inserting = false;
  cxGrid1DBTableView1->OptionsData.Deleting = false;
  cxGrid1DBTableView1->DataController().SetDataSource(DS_MainTable);
  cxGrid1->SetView(cxGrid1DBTableView1);
  // Order matters here: FormShow copies the visible captions into cbCampo and selects one by
  // index. "Descrição" appears twice, so a caption alone does not identify a field.
  const std::pair<const char*, const char*> colunas[] = {
      {"Código", "ID_IMPORTACAO_PRODUTO"},
      {"Documento", "NUMERO_DOCUMENTO"},
      {"Série", "SERIE"},
      {"Empresa", "CODIGO_EMPRESA"},
      {"Descrição", "RAZAO_SOCIAL_EMPRESA"},
      {"Fornecedor", "CODIGO_FORNECEDOR"},
      {"Descrição", "RAZAO_SOCIAL_FORNECEDOR"},
      {"Data Criação", "DATA_CRIACAO"},
      {"Usuário Criação", "USUARIO_CRIACAO"},
      {"Data Importação", "DATA_IMPORTACAO"},
      {"Usuário Processamento", "USUARIO_PROCESSAMENTO"},
      {"STATUS", "STATUS"}};
  for (const auto& [legenda, campo] : colunas) {
    TcxGridColumn* c = cxGrid1DBTableView1->CreateColumn(std::string("cxGrid1DBTableView1") + campo);
    c->Caption = legenda;
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
    // STATUS is hidden but must remain a column, because the cell drawing reads the row's status
    // through it.
    c->Visible = std::string(campo) != "STATUS";
  }
  cxGrid1DBTableView1->OnDblClick = [this](TComponent* s) { B_AlteraClick(s); };
  cxGrid1DBTableView1->OnCustomDrawCell = [this](TcxCustomGridTableView* v, TcxCanvas& c,
                                                 const TcxCellDrawInfo& i, bool& d) {
    cxGrid1DBTableView1CustomDrawCell(v, c, i, d);
  };
  cxGridTV = cxGrid1DBTableView1;

  MainTable->SQL().SetText(kSqlImportacaoProduto);
  MontaAtualizacoes(UPD_MainTable);
  MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };
  MainTable->BeforePost = [this](TDataSet* d) { MainTableBeforePost(d); };
  MainTable->BeforeDelete = [this](TDataSet* d) { MainTableBeforeDelete(d); };

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnDestroy = [this](TComponent* s) { FormDestroy(s); };
}

// One detail form is created here and reused by the new, change and delete buttons, which use
// F_Detalhe without a null test, so this has to run before any of them.
void TF_OrdemRecebimentoImportarProduto::FormCreate(TComponent* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  F_Detalhe = TForm::Create<TF_OrdemRecebimentoImportarProdutoDetalhe>(this);
}

void TF_OrdemRecebimentoImportarProduto::FormDestroy(TComponent* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_Detalhe) {
    // Clearing the pointer after the release makes a second call skip this block instead of
    // freeing the form twice.
    F_Detalhe->Free();
    F_Detalhe = nullptr;
  }
}

void TF_OrdemRecebimentoImportarProduto::FormShow(TComponent* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  SetWindowState(TWindowState::wsMaximized);
  // Closing first forces a fresh read, so each showing lists the companies permitted at that
  // moment.
  Q_Empresas->Close();
  Q_Empresas->Open();
  cbEmpresas->SetKeyValue(Variant(EmpresaAtual()));
  cbCampo->Items().Clear();
  for (int i = 0; i < cxGrid1DBTableView1->ColumnCount(); ++i)
    if (cxGrid1DBTableView1->Columns(i)->Visible)
      cbCampo->Items().Add(cxGrid1DBTableView1->Columns(i)->Caption);
  // With the columns as built, index 0 is "Código" and index 1 is "Documento", so the document
  // number is the default search field.
  cbCampo->SetItemIndex(1);
  cbOperador->SetItemIndex(0);
}

void TF_OrdemRecebimentoImportarProduto::B_LocalizaClick(TComponent* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  // The id condition is switched off first, so one left on by an earlier search does not linger.
  // It comes back only for a non-zero id, and its parameter is set after that, once the condition
  // is active again.
  AlternaBlocosSQL(MainTable, {"CRITERIO-IMPORTADO"}, false);
  MainTable->Close();
  MainTable->ParamByName("CODIGO_EMPRESA").SetAsFloat(DadosImportacao.empresa);
  if (DadosImportacao.id_importacao_produto != 0) {
    AlternaBlocosSQL(MainTable, {"CRITERIO-IMPORTADO"}, true);
    MainTable->ParamByName("ID_IMPORTACAO_PRODUTO").SetAsFloat(DadosImportacao.id_importacao_produto);
  }
  // With all four switches at 1, rows in status P, I, D or C pass; a row with any other status, or
  // none, matches no branch and stays out.
  for (const char* p : {"PENDENTES", "IMPORTADOS", "DIVERGENTES", "CANCELADOS"})
    MainTable->ParamByName(p).SetAsInteger(1);
  MainTable->Open();
}

void TF_OrdemRecebimentoImportarProduto::B_NovoClick(TComponent*) {
  F_Detalhe->NovoRegistro(MainTable);
}

void TF_OrdemRecebimentoImportarProduto::B_AlteraClick(TComponent* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_Detalhe->AlteraRegistro(MainTable);
}

void TF_OrdemRecebimentoImportarProduto::B_ExcluiClick(TComponent* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_Detalhe->ExcluiRegistro(MainTable, true, 0);
}

// Fills a new row from the handed-over import data plus server time and database user. The id is
// drawn from the sequence at insert time, so an insert that is later abandoned leaves a gap in the
// numbering.
void TF_OrdemRecebimentoImportarProduto::MainTableAfterInsert(TDataSet*) {
  const double id = ProximaSequencia("ORVAN_VEN.SQ_IMPORTACAO_PRODUTO");
  MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->SetAsFloat(id);
  MainTable->FieldByName("CODIGO_EMPRESA")->SetAsFloat(DadosImportacao.empresa);
  MainTable->FieldByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
  MainTable->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioBanco());
  MainTable->FieldByName("STATUS")->SetAsString("P");
  MainTable->FieldByName("CODIGO_FORNECEDOR")->SetAsFloat(DadosImportacao.fornecedor);
  MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")
      ->SetAsFloat(DadosImportacao.id_layout_arquivo_exp_rec);
  MainTable->FieldByName("ORIGEM")->SetAsString(DadosImportacao.origem);
  // Publishing the id makes the next B_LocalizaClick return just this import.
  DadosImportacao.id_importacao_produto = id;
  F_Detalhe->habilitaControles("P");
}

// Runs on every post of the main table. Except while cancelling, it overwrites the row's layout id
// with the handed-over one, so DadosImportacao must match the row being edited.
void TF_OrdemRecebimentoImportarProduto::MainTableBeforePost(TDataSet*) {
  // The handed-over layout belongs to the import being edited from a receiving order; a
  // cancelled row may be any import of the list.
  if (cancelando_) return;
  MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")
      ->SetAsFloat(DadosImportacao.id_layout_arquivo_exp_rec);
  // LAYOUT follows ORIGEM: "R" leaves it null, while any other value, a null origin included,
  // gives "206".
  if (MainTable->FieldByName("ORIGEM")->AsString() != "R")
    MainTable->FieldByName("LAYOUT")->SetAsString("206");
  else
    MainTable->FieldByName("LAYOUT")->Clear();
}

void TF_OrdemRecebimentoImportarProduto::MainTableBeforeDelete(TDataSet*) {
  if (!PendenteOuDivergente(MainTable->FieldByName("STATUS")->AsString())) {
    MessageDlg(
        "ATENÇÃO! A Exclusão poderá ser feita somente para registros \"Pendentes\" e "
        "\"Divergentes\". Por favor verifique.",
        TMsgDlgType::mtWarning, mbOK);
    // Abort raises a silent exception, which stops the delete before the row is touched and shows
    // no second message.
    Abort();
  }
}

// Cancels the selected import after a confirmation, keeping the row with status C. The status is
// tested after the question, so a refused row still asks first.
void TF_OrdemRecebimentoImportarProduto::B_FiltroClick(TComponent*) {
  if (!B_Filtro->Enabled()) return;
  if (MessageDlg("Deseja cancelar o registro selecionado?", TMsgDlgType::mtConfirmation,
                 mbYesNo) != mrYes)
    return;
  if (!PendenteOuDivergente(MainTable->FieldByName("STATUS")->AsString())) {
    MessageDlg(
        "ATENÇÃO! O Cancelamento poderá ser feita somente para registros \"Pendentes\" e "
        "\"Divergentes\". Por favor verifique.",
        TMsgDlgType::mtWarning, mbOK);
    return;
  }
  MainTable->Edit();
  MainTable->FieldByName("STATUS")->SetAsString("C");
  // Read before the field is cleared, because the value is needed further down to delete the
  // ROMANEIO row.
  const Variant romaneio = MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->Value();
  MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->Clear();
  // Set only around the post, so MainTableBeforePost leaves the layout fields alone. It is reset
  // on failure too; if it stayed true, later ordinary posts would skip their layout values.
  cancelando_ = true;
  try {
    MainTable->Post();
  } catch (...) {
    cancelando_ = false;
    throw;
  }
  cancelando_ = false;
  // ApplyUpdates sends the cached change and CommitUpdates then clears the cache. Both come before
  // the ROMANEIO delete, so the import no longer points to that row when it goes, and an exception
  // here leaves it in place.
  MainTable->ApplyUpdates();
  MainTable->CommitUpdates();
  if (!romaneio.IsNull()) {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("DELETE FROM ORVAN_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(romaneio);
    q.ExecSQL();
  }
  B_LocalizaClick(B_Localiza);
}

void TF_OrdemRecebimentoImportarProduto::cxGrid1DBTableView1CustomDrawCell(
    TcxCustomGridTableView*, TcxCanvas& Canvas, const TcxCellDrawInfo& ViewInfo, bool&) {
  // The focused cell returns early, so its white text is not replaced by a status colour.
  if (ViewInfo.Focused) {
    Canvas.Brush.Color = 6956042;
    Canvas.Font.Color = clWhite;
    return;
  }
  TcxGridColumn* status = cxGrid1DBTableView1->GetColumnByFieldName("STATUS");
  const std::string s = ViewInfo.GridRecord.Values(status->Index()).AsString();
  if (s == "P")
    Canvas.Font.Color = clBlack;
  else if (s == "C")
    Canvas.Font.Color = clRed;
  else if (s == "I")
    Canvas.Font.Color = clBlue;
  else if (s == "D")
    Canvas.Font.Color = clPurple;
}
