/*
 * Lists the file layouts, filtered by active or inactive, and sends new, changed and deleted rows
 * through a record form that works on the same MainTable. After a record action or a copy the
 * query is closed and reopened, so the rows shown come from the database and not from the cache.
 * MainTable's events fill in new rows, refuse incomplete ones and remove a layout's fields before
 * the layout itself. The layout sheet has its own query and report, so it can be opened for a
 * given id without loading the list. FormCreate must run before a record action, because it builds
 * the record form.
 */
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcao.h"

#include <memory>

#include "framework/preview.h"
#include "framework/sql_routines_db.h"
#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"

// The position is the format's combo index, so this array, kDescricoesFormatoLayout and the combos
// filled from it must keep the same order: index 3 is "J" and shows "JSON". The FORMATO column
// stores the code. The DECODE lists in the SQL texts repeat codes and descriptions, so a new
// format has to be added there too.
const char* const kCodigosFormatoLayout[kQtdeFormatosLayout] = {"T", "P", "F", "J", "E", "I"};
const char* const kDescricoesFormatoLayout[kQtdeFormatosLayout] = {
    "Texto delimitado por vírgula", "Texto delimitado por ponto e vírgula", "Texto Fixo", "JSON",
    "Excel", "Texto delimitado por Pipe (|)"};

// Both bounds are checked because a combo with nothing selected has index -1. That index, or 6 and
// above, gives an empty string, while 2 gives "F".
std::string CodigoFormatoLayout(int indice) {
  return indice >= 0 && indice < kQtdeFormatosLayout ? kCodigosFormatoLayout[indice] : "";
}

// The comparison is case-sensitive: "P" gives 1, while "p" or an empty FORMATO gives -1, which
// leaves a combo with no item selected.
int IndiceFormatoLayout(const std::string& codigo) {
  for (int i = 0; i < kQtdeFormatosLayout; ++i)
    if (codigo == kCodigosFormatoLayout[i]) return i;
  return -1;
}

const char* const kInformacaoMascara =
    "Os campos Numéricos deverão ser preenchidos com Zero (quando se deseja completar com Zeros)\r\n"
    "ou com Nove (quando se deseja completar com espaços em branco a esquerda).\r\n"
    "Utilizar vírgula para separador de milhar, e ponto para decimal. (Ex: FM999,999.999 ou "
    "FM000,000.000)\r\n"
    "\r\n"
    "Os campos Alfanuméricos deverão ser preenchidos com 'X' simbolizando o tamanho máximo da "
    "string.\r\n"
    "\r\n"
    "Para os campos de data utilizar 'DD' para dia, 'MM' para o mês e 'YYYY' para o Ano,\r\n"
    "podendo ou não fazer uso da barra. (Ex: DDMMYYYY, DD/MM/YYYY)\r\n"
    "\r\n"
    "E para os campos de hora, utilizar 'HH24' para formato 24 horas (padrão do Sistema)  ou "
    "'HH' \r\n"
    "para formato 12 horas. Utilizar 'MI' para Minutos e 'SS' para segundos, podendo ou não "
    "fazer\r\n"
    "uso de dois pontos. (Ex: HHMISS, HH:MI:SS, HH24MISS, HH24:MI:SS)";

// Column expression shared by the list and the sheet, so that both describe a format in the same
// words. The argument is joined to the neighbouring string literals, which is why it must be a
// quoted column name. A code outside the six gives NULL, as this DECODE has no default.
#define DESC_FORMATO(col)                                                             \
  "DECODE(" col ", 'T', 'Texto delimitado por vírgula',\n"                            \
  "                  'P', 'Texto delimitado por ponto e vírgula',\n"                  \
  "                  'F', 'Texto Fixo', 'J', 'JSON', 'E', 'Excel',\n"                 \
  "                  'I', 'Texto delimitado por Pipe (|)') DESC_FORMATO"

// The list's own condition stays inside the outer select, so the filter's "WHERE" block after
// the marker applies to the list as shown.
const char* const kSqlLayoutArquivo =
    "SELECT *\n"
    "  FROM (\n"
    "SELECT L.ID_LAYOUT_ARQUIVO_EXP_REC, L.DESCRICAO, L.EXPEDICAO, L.RECEPCAO, L.FORMATO,\n"
    "       L.ATIVO, L.USO_INTERNO,\n"
    "       CASE WHEN L.EXPEDICAO = 1 AND L.RECEPCAO = 1 THEN 'Expedição/Recepção'\n"
    "            WHEN L.EXPEDICAO = 1 THEN 'Expedição'\n"
    "            WHEN L.RECEPCAO = 1 THEN 'Recepção'\n"
    "       END DESC_TIPO,\n"
    "       " DESC_FORMATO("L.FORMATO") ",\n"
    "       DECODE(L.USO_INTERNO, 1, 'Sim', 0, 'Não') DESC_USO_INTERNO\n"
    "  FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
    " WHERE L.ATIVO = :PARAMETRO)\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY ID_LAYOUT_ARQUIVO_EXP_REC";

// Gives one row per field in ORDEM, with the layout's own columns repeated on each row for the
// page header. The joins are inner, so a layout without fields gives no rows, and a field whose
// CAMPO is not in the view is left out. The alias TIPO_RECPCAO is read under this exact spelling
// in RelLayoutEtiqExpedRecpBeforePrint.
const char* const kSqlFichaLayout =
    "SELECT L.DESCRICAO DESCRICAO_LAYOUT, L.EXPEDICAO TIPO_EXPEDICAO, L.RECEPCAO TIPO_RECPCAO,\n"
    "       " DESC_FORMATO("L.FORMATO") ",\n"
    "       V.DESCRICAO DESCRICAO_CAMPO, C.FORMATO FORMATACAO_CAMPO, TRIM(USER) USUARIO\n"
    "  FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
    "  JOIN ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS C\n"
    "    ON C.ID_LAYOUT_ARQUIVO_EXP_REC = L.ID_LAYOUT_ARQUIVO_EXP_REC\n"
    "  JOIN ORVAN_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP V ON V.CAMPO = C.CAMPO\n"
    " WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
    " ORDER BY C.ORDEM";

#undef DESC_FORMATO

namespace {

// Start-up code: no entry point shows the layout list, so a host finds it by its class name.
[[maybe_unused]] const bool kClasseRegistrada =
    (RegisterFormClass<TF_LayoutArquivoExpedicaoRecepcao>("TF_LayoutArquivoExpedicaoRecepcao"), true);

// The owner frees the query, so the form can keep a plain pointer to it.
TQuery* NovaConsulta(TComponent* owner, const std::string& name) {
  auto* q = new TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName("Data_Base");
  return q;
}

// Editing is off because rows are changed through the record form, not in the grid.
TcxGridColumn* Coluna(TcxGridDBTableView* view, const std::string& name, const std::string& caption,
                      const std::string& field) {
  TcxGridColumn* c = view->CreateColumn(name);
  c->Caption = caption;
  c->DataBinding.FieldName = field;
  c->Options.Editing = false;
  return c;
}

// The height of 16 equals the detail band's, so one line of text fills one printed row. The logo
// sets its own height afterwards.
template <class P>
P* Imprimivel(TReportBand* band, const std::string& name, int left, int top, int width) {
  P* p = band->Add<P>(name);
  p->SetBounds(left, top, width, 16);
  return p;
}

TReportLabel* Rotulo(TReportBand* band, const std::string& name, const std::string& caption,
                     int left, int top, int width) {
  auto* l = Imprimivel<TReportLabel>(band, name, left, top, width);
  l->SetCaption(caption);
  return l;
}

// The component name is built from the field name, as in ppDBUSUARIO, so placing the same field
// twice on the report would produce the same name twice.
TReportDBText* Campo(TReportBand* band, TDataSet* ds, const std::string& field, int left, int top,
                     int width) {
  auto* t = Imprimivel<TReportDBText>(band, "ppDB" + field, left, top, width);
  t->SetDataSet(ds);
  t->SetDataField(field);
  return t;
}

// Draws a check box as text: true with "Recepção" gives "[X] Recepção", and false gives "[ ]
// Recepção".
std::string Caixa(bool marcada, const std::string& texto) {
  return std::string(marcada ? "[X] " : "[ ] ") + texto;
}

}  // namespace

// Builds the list and the sheet in code. The create, show and destroy handlers are attached at the
// end, when the controls they use exist.
TF_LayoutArquivoExpedicaoRecepcao::TF_LayoutArquivoExpedicaoRecepcao(TComponent* owner)
    : TF_EntryGrid5(owner) {
  SetName("F_LayoutArquivoExpedicaoRecepcao");
  SetCaption("Layout Arquivo Expedição/Recepção");

  B_Localiza->SetVisible(false);
  B_Pesquisa_Principal->SetVisible(true);
  B_Pesquisa_Principal->SetCaption("&Copiar");
  B_Pesquisa_Principal->SetHint("Botão para Copiar Layout Arquivo Origem/Destino");
  // These assignments decide what the buttons run. The change, delete and print handlers call the
  // base method of the same name themselves; the new and copy handlers do not.
  B_Novo->OnClick = [this](TComponent* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TComponent* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TComponent* s) { B_ExcluiClick(s); };
  B_Pesquisa_Principal->OnClick = [this](TComponent* s) { B_Pesquisa_PrincipalClick(s); };
  B_Print->OnClick = [this](TComponent* s) { B_PrintClick(s); };

  RDG_Controle = NewControl<TRadioGroup>(this, "RDG_Controle", this);
  RDG_Controle->SetCaption("");
  RDG_Controle->Items().Add("Ativos");
  RDG_Controle->Items().Add("Inativos");
  // Set before OnClick is attached, so this line does not trigger a load; FormShow makes the first
  // one. The item order matters to filtraLayouts, which takes 0 as active and 1 as inactive.
  RDG_Controle->SetItemIndex(0);
  RDG_Controle->OnClick = [this](TComponent* s) { RDG_ControleClick(s); };

  cxGrid1 = NewControl<TcxGrid>(this, "cxGrid1", this);
  cxGrid1DBTableView1 = new TcxGridDBTableView(this);
  cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
  cxGrid1DBTableView1->OptionsData.Editing = false;
  cxGrid1DBTableView1->OptionsData.Inserting = false;
  cxGrid1DBTableView1->OptionsData.Deleting = false;
  cxGrid1DBTableView1->DataController().SetDataSource(DS_MainTable);
  cxGrid1->SetView(cxGrid1DBTableView1);
  Coluna(cxGrid1DBTableView1, "cxGrid1DBTableView1ID", "ID", "ID_LAYOUT_ARQUIVO_EXP_REC");
  Coluna(cxGrid1DBTableView1, "cxGrid1DBTableView1DESCRICAO", "Descrição", "DESCRICAO");
  Coluna(cxGrid1DBTableView1, "cxGrid1DBTableView1DESC_TIPO", "Tipo", "DESC_TIPO");
  Coluna(cxGrid1DBTableView1, "cxGrid1DBTableView1DESC_FORMATO", "Formato", "DESC_FORMATO");
  Coluna(cxGrid1DBTableView1, "cxGrid1DBTableView1DESC_USO_INTERNO", "Uso Interno",
         "DESC_USO_INTERNO");
  cxGrid1DBTableView1->OnDblClick = [this](TComponent* s) { cxGrid1DBTableView1DblClick(s); };
  cxGridTV = cxGrid1DBTableView1;

  MainTable->SQL().SetText(kSqlLayoutArquivo);
  // PARAMETRO is compared with ATIVO, so 1 agrees with the radio group's starting item.
  MainTable->ParamByName("PARAMETRO").SetAsInteger(1);
  // USO_INTERNO is written as a literal 0 here and is absent from the update below, so saving
  // through this list neither makes a layout internal nor stops it being internal.
  UPD_MainTable->InsertSQL().SetText(
      "INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
      "  (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO)\n"
      "VALUES\n"
      "  (:ID_LAYOUT_ARQUIVO_EXP_REC, :DESCRICAO, :EXPEDICAO, :RECEPCAO, :FORMATO, :ATIVO, 0)");
  // The OLD_ parameter carries the key as it was read, so the row is found by its original id.
  UPD_MainTable->ModifySQL().SetText(
      "UPDATE ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
      "   SET DESCRICAO = :DESCRICAO, EXPEDICAO = :EXPEDICAO, RECEPCAO = :RECEPCAO,\n"
      "       FORMATO = :FORMATO, ATIVO = :ATIVO\n"
      " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :OLD_ID_LAYOUT_ARQUIVO_EXP_REC");
  UPD_MainTable->DeleteSQL().SetText(
      "DELETE FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
      " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :OLD_ID_LAYOUT_ARQUIVO_EXP_REC");
  // These events belong to the dataset and not to the buttons, so they also run when the record
  // form inserts, posts or deletes on MainTable.
  MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };
  MainTable->BeforePost = [this](TDataSet* d) { MainTableBeforePost(d); };
  MainTable->BeforeDelete = [this](TDataSet* d) { MainTableBeforeDelete(d); };
  MainTable->AfterCancel = [this](TDataSet* d) { MainTableAfterDelete(d); };

  // The layout sheet.
  Q_ReatorioLayoutEtiqExpedRecp = NovaConsulta(this, "Q_ReatorioLayoutEtiqExpedRecp");
  Q_ReatorioLayoutEtiqExpedRecp->SQL().SetText(kSqlFichaLayout);
  TReport* r = RelLayoutEtiqExpedRecp = new TReport(this);
  r->SetName("RelLayoutEtiqExpedRecp");
  r->SetDataSet(Q_ReatorioLayoutEtiqExpedRecp);
  r->SetFirstPageHeader(true);
  r->SetLastPageFooter(true);
  // The tick boxes and the logo are not bound to the query, so they are filled just before
  // printing.
  r->BeforePrint = [this](TReport* s, bool& p) { RelLayoutEtiqExpedRecpBeforePrint(s, p); };
  TDataSet* ds = Q_ReatorioLayoutEtiqExpedRecp;
  TReportBand* cab = r->AddBand(TReportBandType::rbPageHeader, "ppHeaderBand1");
  cab->SetHeight(120);
  ppImageLogo = Imprimivel<TReportImage>(cab, "ppImageLogo", 0, 0, 120);
  ppImageLogo->SetHeight(48);
  ppImageLogo->SetStretch(true);
  Campo(cab, ds, "DESCRICAO_LAYOUT", 150, 0, 450);
  Rotulo(cab, "ppLabelTipo", "Tipo", 150, 24, 40);
  ppLabelTipoExpedicao = Rotulo(cab, "ppLabelTipoExpedicao", Caixa(false, "Expedição"), 200, 24, 110);
  ppLabelTipoRecepcao = Rotulo(cab, "ppLabelTipoRecepcao", Caixa(false, "Recepção"), 320, 24, 110);
  Rotulo(cab, "ppLabelFormato", "Formato", 150, 48, 60);
  Campo(cab, ds, "DESC_FORMATO", 220, 48, 300);
  Rotulo(cab, "ppLabelCampo", "Campo", 0, 96, 300);
  Rotulo(cab, "ppLabelFormatoCampo", "Formato", 320, 96, 300);
  TReportBand* det = r->AddBand(TReportBandType::rbDetail, "ppDetailBand1");
  det->SetHeight(16);
  Campo(det, ds, "DESCRICAO_CAMPO", 0, 0, 300);
  Campo(det, ds, "FORMATACAO_CAMPO", 320, 0, 300);
  TReportBand* rod = r->AddBand(TReportBandType::rbPageFooter, "ppFooterBand1");
  rod->SetHeight(32);
  rod->SetFrameTop(true);
  Rotulo(rod, "ppLabelVestrano", "VESTRANO - Software", 0, 8, 150);
  auto* data = Imprimivel<TReportSysData>(rod, "ppSystemVariableData", 160, 8, 110);
  data->SetData(TReportSysDataType::rsDateTime);
  data->SetDisplayFormat("dd/mm/yyyy hh:nn");
  auto* pagina = Imprimivel<TReportSysData>(rod, "ppSystemVariablePagina", 290, 8, 60);
  pagina->SetData(TReportSysDataType::rsPageNumber);
  Rotulo(rod, "ppLabelUsuario", "Usuário:", 370, 8, 60);
  Campo(rod, ds, "USUARIO", 440, 8, 180);

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnDestroy = [this](TComponent* s) { FormDestroy(s); };
}

void TF_LayoutArquivoExpedicaoRecepcao::FormCreate(TComponent* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // MainTableBeforeDelete uses this form as well as the buttons do, so it must exist before a row
  // is deleted.
  F_Detalhe = TForm::Create<TF_LayoutArquivoExpedicaoRecepcaoDetalhe>(this);
}

void TF_LayoutArquivoExpedicaoRecepcao::FormDestroy(TComponent* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  // The pointer is cleared after the free, so a second pass finds nothing to free.
  if (F_Detalhe) {
    F_Detalhe->Free();
    F_Detalhe = nullptr;
  }
}

void TF_LayoutArquivoExpedicaoRecepcao::FormShow(TComponent* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  // Goes through the click handler, so the first load follows the same filter as a later choice.
  RDG_ControleClick(RDG_Controle);
}

void TF_LayoutArquivoExpedicaoRecepcao::RDG_ControleClick(TComponent*) {
  filtraLayouts(RDG_Controle->ItemIndex());
}

// The radio index and the ATIVO value are opposites: 0 sets PARAMETRO to 1, and 1 sets it to 0.
// Another index, such as -1, leaves the last value in place. The query is closed first because a
// new parameter value takes effect at the next Open. Reopening also drops a row whose ATIVO no
// longer matches the filter.
void TF_LayoutArquivoExpedicaoRecepcao::filtraLayouts(int indice) {
  MainTable->Close();
  if (indice == 0)
    MainTable->ParamByName("PARAMETRO").SetAsInteger(1);
  else if (indice == 1)
    MainTable->ParamByName("PARAMETRO").SetAsInteger(0);
  MainTable->Open();
}

void TF_LayoutArquivoExpedicaoRecepcao::B_NovoClick(TComponent*) {
  F_Detalhe->NovoRegistro(MainTable);
  // DESC_TIPO and DESC_FORMATO are worked out by the query, so the list has to read the row again
  // to show them for a new layout.
  filtraLayouts(RDG_Controle->ItemIndex());
}

void TF_LayoutArquivoExpedicaoRecepcao::B_AlteraClick(TComponent* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_Detalhe->AlteraRegistro(MainTable);
  filtraLayouts(RDG_Controle->ItemIndex());
}

void TF_LayoutArquivoExpedicaoRecepcao::cxGrid1DBTableView1DblClick(TComponent* Sender) {
  B_AlteraClick(Sender);
}

void TF_LayoutArquivoExpedicaoRecepcao::B_ExcluiClick(TComponent* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_Detalhe->ExcluiRegistro(MainTable, true, 0);
  filtraLayouts(RDG_Controle->ItemIndex());
}

// The id is drawn at insert time, before the row is saved, so the record form can show it and the
// fields can refer to it; a cancelled insert leaves a gap in the numbers. Both direction flags
// start at 0, so the user has to tick one before MainTableBeforePost lets the row through. "T" is
// the combo's index 0.
void TF_LayoutArquivoExpedicaoRecepcao::MainTableAfterInsert(TDataSet*) {
  MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")
      ->SetAsFloat(ProximaSequencia("ORVAN_VEN.SQ_LAYOUT_ARQUIVO_EXP_REC"));
  MainTable->FieldByName("EXPEDICAO")->SetAsInteger(0);
  MainTable->FieldByName("RECEPCAO")->SetAsInteger(0);
  MainTable->FieldByName("FORMATO")->SetAsString("T");
  MainTable->FieldByName("ATIVO")->SetAsInteger(1);
  MainTable->FieldByName("USO_INTERNO")->SetAsInteger(0);
}

// Checks a layout row whichever path posts it: the save button, a format change or the first field
// transfer to a new layout. Abort raises a silent exception, so after the message the post stops
// and the row stays in edit or insert state. One direction is enough: 1 and 0 passes, 0 and 0 does
// not. A description made of spaces is trimmed to empty and refused.
void TF_LayoutArquivoExpedicaoRecepcao::MainTableBeforePost(TDataSet*) {
  if (MainTable->FieldByName("EXPEDICAO")->AsInteger() == 0 &&
      MainTable->FieldByName("RECEPCAO")->AsInteger() == 0) {
    MessageDlg("Por Favor Informe a Expedição, Recepção ou Ambas Informações",
               TMsgDlgType::mtInformation, mbOK);
    Abort();
  }
  if (Trim(MainTable->FieldByName("DESCRICAO")->AsString()).empty()) {
    MessageDlg("Por Favor Informe a Descrição", TMsgDlgType::mtInformation, mbOK);
    Abort();
  }
}

// An exception raised while the fields are being removed stops the delete of the layout row too.
void TF_LayoutArquivoExpedicaoRecepcao::MainTableBeforeDelete(TDataSet*) {
  // The fields go first, inside the delete's transaction, so that the layout row can go.
  F_Detalhe->acaoExcluirCamposSelecionados();
}

// The dialog is modal and is freed here on success and on failure. Both paths reload the list,
// since the copy is made by a database procedure and MainTable does not learn of it otherwise.
void TF_LayoutArquivoExpedicaoRecepcao::B_Pesquisa_PrincipalClick(TComponent*) {
  auto* copia = TForm::Create<TF_LayoutArquivoExpedicaoRecepcaoCopiar>(this);
  try {
    // Without a current row the dialog opens unfilled and the user chooses the source there. With
    // one, its description serves both as the source's label and as a first proposal for the copy.
    if (MainTable->Active() && !MainTable->IsEmpty()) {
      const std::string descricao = MainTable->FieldByName("DESCRICAO")->AsString();
      copia->edtLayoutOrigem->SetValue(MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsFloat());
      copia->lblDescricaoOrigem->SetCaption(descricao);
      copia->edtDescricaoDestino->SetText(descricao);
      copia->DBCBX_Formato->SetItemIndex(
          IndiceFormatoLayout(MainTable->FieldByName("FORMATO")->AsString()));
    }
    copia->ShowModal();
  } catch (...) {
    copia->Free();
    filtraLayouts(RDG_Controle->ItemIndex());
    throw;
  }
  copia->Free();
  filtraLayouts(RDG_Controle->ItemIndex());
}

// Sender picks the output: the print button and the Imprime1 item open a preview, and another
// sender prints straight to the printer. The sheet is that of MainTable's current row.
void TF_LayoutArquivoExpedicaoRecepcao::B_PrintClick(TComponent* Sender) {
  TF_EntryGrid5::B_PrintClick(Sender);
  // The printer branch leaves the query open, so it is closed before the new id is set.
  Q_ReatorioLayoutEtiqExpedRecp->Close();
  Q_ReatorioLayoutEtiqExpedRecp->ParamByName("ID_LAYOUT")
      .SetAsFloat(MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsFloat());
  Q_ReatorioLayoutEtiqExpedRecp->Open();
  if (Sender == B_Print || Sender == Imprime1) {
    RelLayoutEtiqExpedRecp->SetDeviceType("Screen");
    RelLayoutEtiqExpedRecp->SetAllowPrintToFile(true);
    auto* preview = TForm::Create<TF_Preview>(this);
    try {
      preview->Execute(RelLayoutEtiqExpedRecp);
    } catch (...) {
      // The report reads this query while the preview runs, so it is closed once Execute has
      // ended, both here and on the normal path.
      Q_ReatorioLayoutEtiqExpedRecp->Close();
      preview->Free();
      throw;
    }
    Q_ReatorioLayoutEtiqExpedRecp->Close();
    preview->Free();
  } else {
    RelLayoutEtiqExpedRecp->SetDeviceType("Printer");
    RelLayoutEtiqExpedRecp->Print();
  }
}

// The header's tick boxes come from the first row, which is enough because the layout's columns
// are the same on each row. A missing logo gives an empty picture, which also clears one left from
// an earlier print.
void TF_LayoutArquivoExpedicaoRecepcao::RelLayoutEtiqExpedRecpBeforePrint(TReport*, bool&) {
  std::unique_ptr<TBitmap> logo = LogotipoEmpresa();
  ppImageLogo->SetPicture(logo ? logo->Data() : std::string());
  TQuery* q = Q_ReatorioLayoutEtiqExpedRecp;
  q->First();
  ppLabelTipoExpedicao->SetCaption(Caixa(q->FieldByName("TIPO_EXPEDICAO")->AsInteger() == 1, "Expedição"));
  ppLabelTipoRecepcao->SetCaption(Caixa(q->FieldByName("TIPO_RECPCAO")->AsInteger() == 1, "Recepção"));
}

// Borrows the list form for its query and report without showing it, so the id comes from the
// caller and not from MainTable. preview stays null until it is created, so the catch block can
// clean up after a failed query as well as after a failed preview.
void ImprimeFichaLayout(double idLayout, TComponent* owner) {
  auto* lista = TForm::Create<TF_LayoutArquivoExpedicaoRecepcao>(owner);
  TF_Preview* preview = nullptr;
  try {
    TQuery* q = lista->Q_ReatorioLayoutEtiqExpedRecp;
    q->Close();
    q->ParamByName("ID_LAYOUT").SetAsFloat(idLayout);
    q->Open();
    lista->RelLayoutEtiqExpedRecp->SetDeviceType("Screen");
    lista->RelLayoutEtiqExpedRecp->SetAllowPrintToFile(true);
    preview = TForm::Create<TF_Preview>(owner);
    preview->Execute(lista->RelLayoutEtiqExpedRecp);
  } catch (...) {
    lista->Q_ReatorioLayoutEtiqExpedRecp->Close();
    if (preview) preview->Free();
    lista->Free();
    throw;
  }
  // The preview goes before the list form, because it displays a report that the list form owns.
  lista->Q_ReatorioLayoutEtiqExpedRecp->Close();
  preview->Free();
  lista->Free();
}
