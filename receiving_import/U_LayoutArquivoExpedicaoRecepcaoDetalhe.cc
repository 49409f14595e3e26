/*
 * Edits one layout and chooses its fields, moving them between a list of available fields and the
 * layout's own ordered list. The layout row lives in the caller's dataset, reached through
 * layout(), while field changes are written at once and do not wait for the save button. Additions
 * and removals are direct SQL; masks and order go through Q_CamposSelecionados, whose AfterPost
 * applies them. After a transfer or a format change, carregaCampos reloads both lists from the
 * database. Internal layouts and view-only shows are locked by disabled controls and by
 * layoutEditavel in the handlers that could still fire.
 */
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"

#include <tuple>
#include <vector>

#include "framework/sql_routines_db.h"

#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcao.h"

namespace {

TQuery* NovaConsulta(TComponent* owner, const std::string& name) {
  auto* q = new TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName("Data_Base");
  return q;
}

TSpeedButton* Botao(TComponent* owner, TWinControl* parent, const std::string& name,
                    const std::string& caption, const std::string& hint) {
  auto* b = NewControl<TSpeedButton>(owner, name, parent);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetShowHint(true);
  return b;
}

// The columns hold numbers, so the ticked and unticked values are given as the texts "1" and "0"
// to match them.
TDBCheckBox* Marca(TComponent* owner, TWinControl* parent, const std::string& name,
                   const std::string& caption, const std::string& field) {
  auto* c = NewControl<TDBCheckBox>(owner, name, parent);
  c->SetCaption(caption);
  c->SetDataField(field);
  c->ValueChecked = "1";
  c->ValueUnchecked = "0";
  c->SetTabStop(true);
  return c;
}

// Runs one statement at once on the session (in whatever transaction is open there).
void Executa(const std::string& sql, const std::vector<std::pair<std::string, Variant>>& valores) {
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(sql);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

// Returns the first column of the first row, or Null when the query finds no row. The query is
// local, so it is released as soon as the value has been read.
Variant Valor(const std::string& sql, const std::vector<std::pair<std::string, Variant>>& valores) {
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(sql);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.Open();
  return q.IsEmpty() ? Variant::Null() : q.Fields(0)->Value();
}

// Posts a cached change and writes it at once.
void AplicaJa(TQuery* q) {
  // ApplyUpdates sends the pending rows through the update object, and CommitUpdates then clears
  // them from the cache. If the first throws, the second is skipped and the changes stay pending.
  q->ApplyUpdates();
  q->CommitUpdates();
}

// Every character of `texto` is `c`.
bool SoCaractere(const std::string& texto, char c) {
  // An empty text passes, as it has no character that differs.
  for (char x : texto)
    if (x != c) return false;
  return true;
}

}  // namespace

// Builds the controls and connects the two field queries to their grids. DS_Layout gets no dataset
// here: the layout row belongs to the caller and is attached in FormShow.
TF_LayoutArquivoExpedicaoRecepcaoDetalhe::TF_LayoutArquivoExpedicaoRecepcaoDetalhe(
    TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_LayoutArquivoExpedicaoRecepcaoDetalhe");
  SetCaption("Detalhes Layout Arquivo Expedição/Recepção");
  B_Grava->OnClick = [this](TComponent* s) { B_GravaClick(s); };
  // The base's pop-up items are hidden here.
  for (TMenuItem* m : {Novo1, Grava1, Sair1}) m->SetVisible(false);

  DS_Layout = new TDataSource(this);
  DS_Layout->SetName("DS_Layout");

  DBE_ID = NewControl<TDBEdit>(this, "DBE_ID", this);
  DBE_ID->SetDataField("ID_LAYOUT_ARQUIVO_EXP_REC");
  // The id comes from a sequence when the list inserts the row, so it is not for typing.
  DBE_ID->SetReadOnly(true);
  DBE_ID->SetEnabled(false);
  DBE_DESCRICAO = NewControl<TDBEdit>(this, "DBE_DESCRICAO", this);
  DBE_DESCRICAO->SetDataField("DESCRICAO");
  DBE_DESCRICAO->SetTabStop(true);
  DBCK_EXPEDICAO = Marca(this, this, "DBCK_EXPEDICAO", "Expedição", "EXPEDICAO");
  DBCK_RECEPCAO = Marca(this, this, "DBCK_RECEPCAO", "Recepção", "RECEPCAO");
  DBCK_ATIVO = Marca(this, this, "DBCK_ATIVO", "Ativo", "ATIVO");
  DBCK_USO_INTERNO = Marca(this, this, "DBCK_USO_INTERNO", "Uso Interno", "USO_INTERNO");
  // For display: the list's insert and update statements do not take this flag from the row.
  DBCK_USO_INTERNO->SetEnabled(false);
  for (TDBEdit* e : {DBE_ID, DBE_DESCRICAO}) e->SetDataSource(DS_Layout);
  for (TDBCheckBox* c : {DBCK_EXPEDICAO, DBCK_RECEPCAO, DBCK_ATIVO, DBCK_USO_INTERNO})
    c->SetDataSource(DS_Layout);
  // A plain combo, not bound to FORMATO: FormShow sets its item from the row, and DBCBX_TIPOChange
  // writes the choice back.
  DBCBX_TIPO = NewControl<TComboBox>(this, "DBCBX_TIPO", this);
  DBCBX_TIPO->Style = TComboBoxStyle::csDropDownList;
  DBCBX_TIPO->SetTabStop(true);
  for (const char* d : kDescricoesFormatoLayout) DBCBX_TIPO->Items().Add(d);
  DBCBX_TIPO->OnChange = [this](TComponent* s) { DBCBX_TIPOChange(s); };
  DBCBX_TIPO->OnKeyPress = [this](TComponent* s, char& k) { DBCBX_TIPOKeyPress(s, k); };

  // Available fields.
  GB_Disponiveis = NewControl<TGroupBox>(this, "GB_Disponiveis", this);
  GB_Disponiveis->SetCaption("Campos Disponíveis");
  Q_CamposDisponiveis = NovaConsulta(this, "Q_CamposDisponiveis");
  Q_CamposDisponiveis->SQL().SetText(
      "SELECT CAMPO, DESCRICAO, FORMATO_PADRAO, PERMITE_EDICAO\n"
      "  FROM ORVAN_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP\n"
      " ORDER BY DESCRICAO");
  DS_CamposDisponiveis = new TDataSource(this);
  DS_CamposDisponiveis->SetName("DS_CamposDisponiveis");
  DS_CamposDisponiveis->SetDataSet(Q_CamposDisponiveis);
  cxGrid_Campo = NewControl<TcxGrid>(this, "cxGrid_Campo", GB_Disponiveis);
  cxGrid_CampoDBTableView = new TcxGridDBTableView(this);
  cxGrid_CampoDBTableView->SetName("cxGrid_CampoDBTableView");
  cxGrid_CampoDBTableView->OptionsSelection.MultiSelect = true;
  cxGrid_CampoDBTableView->OptionsData.Editing = false;
  cxGrid_CampoDBTableView->OptionsData.Inserting = false;
  cxGrid_CampoDBTableView->OptionsData.Deleting = false;
  cxGrid_CampoDBTableView->DataController().SetDataSource(DS_CamposDisponiveis);
  cxGrid_Campo->SetView(cxGrid_CampoDBTableView);
  // The dataset fields behind the two hidden columns, CAMPO and FORMATO_PADRAO, are the values
  // transfereCampos copies into the layout.
  for (auto [nome, legenda, campo, visivel] :
       {std::tuple{"cxGrid_CampoDBTableViewDESCRICAO", "Campo", "DESCRICAO", true},
        std::tuple{"cxGrid_CampoDBTableViewCAMPO", "CAMPO", "CAMPO", false},
        std::tuple{"cxGrid_CampoDBTableViewFORMATO_PADRAO", "FORMATO_PADRAO", "FORMATO_PADRAO",
                   false}}) {
    TcxGridColumn* c = cxGrid_CampoDBTableView->CreateColumn(nome);
    c->Caption = legenda;
    c->DataBinding.FieldName = campo;
    c->Visible = visivel;
  }
  cxGrid_CampoDBTableView->OnCellDblClick = [this](TcxCustomGridTableView* v, TcxGridColumn* c,
                                                   int r, bool& h) {
    cxGrid_CampoDBTableViewCellDblClick(v, c, r, h);
  };

  // Transfer buttons.
  PNL_Transferencia = NewControl<TPanel>(this, "PNL_Transferencia", this);
  // The four buttons share one panel, so habilitaEdicaoLayout can lock them together by disabling
  // it.
  BTN_MoverDireita = Botao(this, PNL_Transferencia, "BTN_MoverDireita", ">",
                           "Transfere para o Grid da direita somente as linhas selecionadas");
  BTN_TodosDireita = Botao(this, PNL_Transferencia, "BTN_TodosDireita", ">>",
                           "Transfere todas as linhas da esquerda para direita");
  BTN_MoverEsquerda = Botao(this, PNL_Transferencia, "BTN_MoverEsquerda", "<",
                            "Transfere para o Grid da esquerda somente as linhas selecionadas");
  BTN_TodosEsquerda = Botao(this, PNL_Transferencia, "BTN_TodosEsquerda", "<<",
                            "Transfere todas as linhas da direita para esquerda");
  BTN_MoverDireita->OnClick = [this](TComponent* s) { BTN_MoverDireitaClick(s); };
  BTN_TodosDireita->OnClick = [this](TComponent* s) { BTN_TodosDireitaClick(s); };
  BTN_MoverEsquerda->OnClick = [this](TComponent* s) { BTN_MoverEsquerdaClick(s); };
  BTN_TodosEsquerda->OnClick = [this](TComponent* s) { BTN_TodosEsquerdaClick(s); };

  // The layout's fields.
  GB_Selecionados = NewControl<TGroupBox>(this, "GB_Selecionados", this);
  GB_Selecionados->SetCaption("Campos Selecionados");
  Q_CamposSelecionados = NovaConsulta(this, "Q_CamposSelecionados");
  // The mask is returned when the field allows editing, the layout is fixed text or the layout is
  // internal; otherwise FORMATO comes back NULL and the cell is empty. The sort by ORDEM is what
  // the move buttons and renumeraOrdem rely on to find neighbouring rows.
  Q_CamposSelecionados->SQL().SetText(
      "SELECT C.ID_LAYOUT_EXP_REC_CAMPOS, C.CAMPO,\n"
      "       CASE WHEN V.PERMITE_EDICAO = 'S' OR L.FORMATO = 'F' OR L.USO_INTERNO = 1\n"
      "            THEN C.FORMATO END FORMATO,\n"
      "       C.ORDEM, V.DESCRICAO, V.PERMITE_EDICAO\n"
      "  FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS C\n"
      "  JOIN ORVAN_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP V ON V.CAMPO = C.CAMPO\n"
      "  JOIN ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
      "    ON L.ID_LAYOUT_ARQUIVO_EXP_REC = C.ID_LAYOUT_ARQUIVO_EXP_REC\n"
      " WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
      " ORDER BY C.ORDEM");
  UPD_CamposSelecionados = new TUpdateSQL(this);
  UPD_CamposSelecionados->SetName("UPD_CamposSelecionados");
  // A mask the list hides (shown empty) keeps its stored value: moving or renumbering such a
  // field must not wipe it.
  UPD_CamposSelecionados->ModifySQL().SetText(
      "UPDATE ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS\n"
      "   SET FORMATO = CASE WHEN :FORMATO IS NULL AND :OLD_FORMATO IS NULL THEN FORMATO\n"
      "                      ELSE :FORMATO END,\n"
      "       ORDEM = :ORDEM\n"
      " WHERE ID_LAYOUT_EXP_REC_CAMPOS = :OLD_ID_LAYOUT_EXP_REC_CAMPOS");
  // The query is a join, so its changes are cached and written by the update object. That object
  // is given an update statement alone, because this form inserts and deletes fields with direct
  // SQL.
  Q_CamposSelecionados->SetCachedUpdates(true);
  Q_CamposSelecionados->SetUpdateObject(UPD_CamposSelecionados);
  Q_CamposSelecionados->AfterPost = [this](TDataSet* d) { Q_CamposSelecionadosAfterPost(d); };
  DS_CamposSelecionados = new TDataSource(this);
  DS_CamposSelecionados->SetName("DS_CamposSelecionados");
  DS_CamposSelecionados->SetDataSet(Q_CamposSelecionados);
  cxGridSelecionado = NewControl<TcxGrid>(this, "cxGridSelecionado", GB_Selecionados);
  cxGridSelecionado->SetHint(kInformacaoMascara);
  cxGridDBTableViewSelecionado = new TcxGridDBTableView(this);
  cxGridDBTableViewSelecionado->SetName("cxGridDBTableViewSelecionado");
  cxGridDBTableViewSelecionado->OptionsSelection.MultiSelect = true;
  cxGridDBTableViewSelecionado->OptionsData.Inserting = false;
  cxGridDBTableViewSelecionado->OptionsData.Deleting = false;
  cxGridDBTableViewSelecionado->OptionsBehavior.GoToNextCellOnEnter = true;
  cxGridDBTableViewSelecionado->DataController().SetDataSource(DS_CamposSelecionados);
  cxGridSelecionado->SetView(cxGridDBTableViewSelecionado);
  TcxGridColumn* descricao = cxGridDBTableViewSelecionado->CreateColumn(
      "cxGridDBTableViewSelecionadoDESCRICAO");
  descricao->Caption = "Campo";
  descricao->DataBinding.FieldName = "DESCRICAO";
  descricao->Options.Editing = false;
  cxGridDBTableViewSelecionadoFORMATO =
      cxGridDBTableViewSelecionado->CreateColumn("cxGridDBTableViewSelecionadoFORMATO");
  cxGridDBTableViewSelecionadoFORMATO->Caption = "Formato";
  cxGridDBTableViewSelecionadoFORMATO->DataBinding.FieldName = "FORMATO";
  cxGridDBTableViewSelecionadoFORMATO->Properties.ReadOnly = true;
  cxGridDBTableViewSelecionadoFORMATO->Properties.OnValidate =
      [this](TComponent* s, Variant& v, std::string& t, bool& e) {
        cxGridDBTableViewSelecionadoFORMATOPropertiesValidate(s, v, t, e);
      };
  cxGridDBTableViewSelecionadoFORMATO->Properties.OnEditValueChanged = [this](TComponent* s) {
    cxGridDBTableViewSelecionadoFORMATOPropertiesEditValueChanged(s);
  };
  for (const char* campo : {"ID_LAYOUT_EXP_REC_CAMPOS", "ORDEM"}) {
    TcxGridColumn* c =
        cxGridDBTableViewSelecionado->CreateColumn(std::string("cxGridDBTableViewSelecionado") + campo);
    c->Caption = campo;
    c->DataBinding.FieldName = campo;
    c->Visible = false;
    c->Options.Editing = false;
  }
  cxGridDBTableViewSelecionado->OnCellClick = [this](TcxCustomGridTableView* v, TcxGridColumn* c,
                                                     int r, bool& h) {
    cxGridDBTableViewSelecionadoCellClick(v, c, r, h);
  };

  // Move and information buttons.
  PNL_Mover = NewControl<TPanel>(this, "PNL_Mover", this);
  BTN_Acima = Botao(this, PNL_Mover, "BTN_Acima", "", "Mover Acima");
  BTN_Abaixo = Botao(this, PNL_Mover, "BTN_Abaixo", "", "Mover Abaixo");
  BTN_Informacao = Botao(this, this, "BTN_Informacao", "",
                         "Informações Preenchimento coluna \"Formato\"");
  BTN_Acima->OnClick = [this](TComponent* s) { BTN_AcimaClick(s); };
  BTN_Abaixo->OnClick = [this](TComponent* s) { BTN_AbaixoClick(s); };
  BTN_Informacao->OnClick = [this](TComponent* s) { BTN_InformacaoClick(s); };

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
}

// Reads the current row of the caller's dataset, so the result follows that dataset's cursor. For
// a new layout the id is there before the first save, since the list draws it at insert.
double TF_LayoutArquivoExpedicaoRecepcaoDetalhe::idLayout() const {
  return layout()->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsFloat();
}

// Guards the handlers that a disabled panel does not stop: the double click on an available field,
// the format combo and the click that unlocks a mask.
bool TF_LayoutArquivoExpedicaoRecepcaoDetalhe::layoutEditavel() const {
  return !somenteConsulta_ && layout()->FieldByName("USO_INTERNO")->AsInteger() != 1;
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::FormCreate(TComponent* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // The mask column sits on the tooltip colour; its balloon hint gives way to the grid's hint.
  cxGridDBTableViewSelecionadoFORMATO->HeaderColor = clInfoBk;
  cxGridDBTableViewSelecionado->Control()->SetShowHint(true);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::FormShow(TComponent* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // The base makes this show view-only at activation, which follows; the field grids, the
  // format combo and the double click are this form's own and would still write at once.
  somenteConsulta_ = SaveObjectsNow;
  // Masks become editable row by row, by a click on the row (a view-only show never).
  cxGridDBTableViewSelecionadoFORMATO->Properties.ReadOnly = true;
  // Attached before habilitaEdicaoLayout runs, because that method reads the internal flag from
  // its check box, which shows the row's value once the dataset is there.
  DS_Layout->SetDataSet(layout());
  DBCBX_TIPO->SetItemIndex(IndiceFormatoLayout(layout()->FieldByName("FORMATO")->AsString()));
  carregaCampos();
  habilitaEdicaoLayout();
  // The pause is in milliseconds and applies to the whole application: 300000 keeps a hint up for
  // five minutes, long enough to read the mask rules while typing a mask.
  App().SetHintHidePause(300000);
  // Needed again after habilitaEdicaoLayout, which enables the combo on editability alone. Without
  // this line, a layout that already has fields would open with its format unlocked.
  DBCBX_TIPO->SetEnabled(layoutEditavel() && layoutSemCampos());
}

// Reloads both lists for the current layout. The available list is not filtered by what the layout
// already has, so a transferred field stays in it. Controls are disabled while the queries reopen
// to avoid redrawing, and are enabled again on both paths, since a missed EnableControls would
// leave the grids frozen.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::carregaCampos() {
  Q_CamposDisponiveis->DisableControls();
  Q_CamposSelecionados->DisableControls();
  try {
    Q_CamposDisponiveis->Close();
    Q_CamposDisponiveis->Open();
    Q_CamposSelecionados->Close();
    Q_CamposSelecionados->ParamByName("ID_LAYOUT").SetAsFloat(idLayout());
    Q_CamposSelecionados->Open();
  } catch (...) {
    Q_CamposDisponiveis->EnableControls();
    Q_CamposSelecionados->EnableControls();
    throw;
  }
  Q_CamposDisponiveis->EnableControls();
  Q_CamposSelecionados->EnableControls();
  // An internal layout keeps its format even while it has no fields.
  DBCBX_TIPO->SetEnabled(layoutEditavel() && layoutSemCampos());
}

// Counts in the table and not in Q_CamposSelecionados, so direct inserts and deletes are seen at
// once. An aggregate returns a row even when nothing matches, so a layout not yet saved gives 0
// and counts as empty.
bool TF_LayoutArquivoExpedicaoRecepcaoDetalhe::layoutSemCampos() {
  return Valor("SELECT COUNT(*)\n"
               "  FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS C, ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
               " WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC = C.ID_LAYOUT_ARQUIVO_EXP_REC\n"
               "   AND L.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT",
               {{"ID_LAYOUT", Variant(idLayout())}})
             .AsInteger() == 0;
}

// One switch for the save button, the layout's own inputs and both button panels. It knows nothing
// about existing fields, so callers must apply the format combo's extra condition afterwards.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::habilitaEdicaoLayout() {
  const bool editavel = !DBCK_USO_INTERNO->Checked() && !somenteConsulta_;
  B_Grava->SetEnabled(editavel);
  DBE_DESCRICAO->SetEnabled(editavel);
  DBCK_EXPEDICAO->SetEnabled(editavel);
  DBCK_RECEPCAO->SetEnabled(editavel);
  DBCK_ATIVO->SetEnabled(editavel);
  DBCBX_TIPO->SetEnabled(editavel);
  PNL_Transferencia->SetEnabled(editavel);
  PNL_Mover->SetEnabled(editavel);
}

// Writes the chosen format to the table at once, because the fields query reads L.FORMATO from
// there to decide which masks to show. Choosing index 2 stores "F", applies the update and returns
// the row to edit state for further changes. A new layout in insert state just receives the value,
// and is saved later. The post passes through MainTableBeforePost, which can refuse it, and then
// the reload is skipped.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::DBCBX_TIPOChange(TComponent*) {
  if (!layoutEditavel()) return;
  const std::string codigo = CodigoFormatoLayout(DBCBX_TIPO->ItemIndex());
  if (!codigo.empty()) {
    if (layout()->State() == dsBrowse) layout()->Edit();
    layout()->FieldByName("FORMATO")->SetAsString(codigo);
  }
  if (layout()->State() == dsEdit) {
    layout()->Post();
    AplicaJa(layout());
    layout()->Edit();
  }
  carregaCampos();
}

// Clearing Key drops the typed character, so letters do not jump between formats.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::DBCBX_TIPOKeyPress(TComponent*, char& Key) {
  Key = 0;
}

// Inserts directly, outside the dataset, so the new row shows in the grid after a reload. The key
// comes from the sequence, and the caller supplies the position.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::insereCampoLayout(const std::string& campo,
                                                                 const std::string& formato,
                                                                 int ordem, double idLayout) {
  const double id = ProximaSequencia("ORVAN_VEN.SQ_LAYOUT_EXP_REC_CAMPOS");
  Executa("INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS\n"
          "  (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)\n"
          "VALUES\n"
          "  (:ID_LAYOUT_EXP_REC_CAMPOS, :ID_LAYOUT_ARQUIVO_EXP_REC, :CAMPO, :FORMATO, :ORDEM)",
          {{"ID_LAYOUT_EXP_REC_CAMPOS", Variant(id)},
           {"ID_LAYOUT_ARQUIVO_EXP_REC", Variant(idLayout)},
           {"CAMPO", Variant(campo)},
           {"FORMATO", Variant(formato)},
           {"ORDEM", Variant(ordem)}});
}

// Gives the highest ORDEM plus one, or 0 when the layout has no fields: a highest of 4 gives 5.
// The caller turns that 0 into 1, so that numbering starts at 1.
int TF_LayoutArquivoExpedicaoRecepcaoDetalhe::proximaOrdem(double idLayout) {
  return static_cast<int>(
      Valor("SELECT NVL(MAX(ORDEM) + 1, 0)\n"
            "  FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS\n"
            " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT",
            {{"ID_LAYOUT", Variant(idLayout)}})
          .AsInteger());
}

// Numbers the rows from 1 in their present order, closing the gaps left by a removal: 1, 3, 4
// becomes 1, 2, 3. The AfterPost event writes each row as it is posted, so there is no apply step
// here. The caller reopens the query first, so that deleted rows are not in the walk.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::renumeraOrdem() {
  TQuery* q = Q_CamposSelecionados;
  q->DisableControls();
  try {
    int ordem = 0;
    q->First();
    while (!q->Eof()) {
      q->Edit();
      q->FieldByName("ORDEM")->SetAsInteger(++ordem);
      q->Post();
      q->Next();
    }
  } catch (...) {
    q->EnableControls();
    throw;
  }
  q->EnableControls();
}

// Carries out the four transfers. escopo is "U" for the selected rows or "T" for all of them; acao
// is "A" to add to the layout or "D" to remove from it. Case does not matter, and another
// combination just reloads the lists. view is the grid the rows are taken from, so it must be the
// available fields for "A" and the layout's fields for "D".
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::transfereCampos(TcxGridDBTableView* view,
                                                               const std::string& escopo,
                                                               const std::string& acao) {
  const std::string e = UpperCase(escopo), a = UpperCase(acao);
  // The fields need the layout row.
  if (layout()->State() == dsInsert) {
    // If MainTableBeforePost refuses the new layout, its Abort leaves this method here, before a
    // field is inserted.
    layout()->Post();
    AplicaJa(layout());
  }
  const double id = idLayout();
  TDataSet* origem = view->DataController().DataSet();
  auto insere = [&] {
    // The position is asked of the table for each field, so fields added in one go follow each
    // other: three fields added to an empty layout get 1, 2 and 3.
    int ordem = proximaOrdem(id);
    if (ordem == 0) ordem = 1;
    insereCampoLayout(origem->FieldByName("CAMPO")->AsString(),
                      origem->FieldByName("FORMATO_PADRAO")->AsString(), ordem, id);
  };
  if (a == "A" && e == "U") {
    std::vector<int> marcados;
    for (int i = 0; i < view->DataController().GetSelectedCount(); ++i)
      marcados.push_back(view->DataController().GetSelectedRowIndex(i));
    for (int r : marcados) {
      // Row indexes count from 0 and record numbers from 1, so row 0 is record 1.
      origem->SetRecNo(r + 1);
      insere();
    }
  } else if (a == "A" && e == "T") {
    origem->First();
    while (!origem->Eof()) {
      insere();
      origem->Next();
    }
  } else if (a == "D" && e == "U") {
    // The keys are collected before the first delete, so the deletes work by key and do not depend
    // on row positions.
    std::vector<Variant> ids;
    for (int i = 0; i < view->DataController().GetSelectedCount(); ++i) {
      origem->SetRecNo(view->DataController().GetSelectedRowIndex(i) + 1);
      ids.push_back(origem->FieldByName("ID_LAYOUT_EXP_REC_CAMPOS")->Value());
    }
    for (const Variant& campo : ids)
      Executa("DELETE FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS\n"
              " WHERE ID_LAYOUT_EXP_REC_CAMPOS = :ID_LAYOUT_EXP_REC_CAMPOS",
              {{"ID_LAYOUT_EXP_REC_CAMPOS", campo}});
    // The deletes bypassed the dataset, so it is reopened before renumbering. It still uses the
    // layout id set by the last carregaCampos.
    Q_CamposSelecionados->Close();
    Q_CamposSelecionados->Open();
    renumeraOrdem();
  } else if (a == "D" && e == "T") {
    // One statement removes the layout's fields, and as none remain there is nothing to renumber.
    Executa("DELETE FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS\n"
            " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT_ARQUIVO_EXP_REC",
            {{"ID_LAYOUT_ARQUIVO_EXP_REC", Variant(id)}});
  }
  // carregaCampos reopens the available list at its first row, so the position is kept to let the
  // user go on from the same place. It stays -1 when the rows came from the other grid or the list
  // is empty, and then no position is restored.
  int lembrada = -1;
  if (view == cxGrid_CampoDBTableView && !Q_CamposDisponiveis->IsEmpty())
    lembrada = Q_CamposDisponiveis->RecNo();
  carregaCampos();
  if (lembrada > 0 && Q_CamposDisponiveis->RecordCount() > 1) Q_CamposDisponiveis->SetRecNo(lembrada);
}

// Entry point for the list, which calls it before deleting a layout. It does the work of the "<<"
// button without clicking it.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::acaoExcluirCamposSelecionados() {
  transfereCampos(cxGridDBTableViewSelecionado, "T", "D");
}

// The four button handlers need no editable test of their own, because the panel they sit on is
// disabled when the layout is locked.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_MoverDireitaClick(TComponent*) {
  transfereCampos(cxGrid_CampoDBTableView, "U", "A");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_TodosDireitaClick(TComponent*) {
  transfereCampos(cxGrid_CampoDBTableView, "T", "A");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_MoverEsquerdaClick(TComponent*) {
  transfereCampos(cxGridDBTableViewSelecionado, "U", "D");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_TodosEsquerdaClick(TComponent*) {
  transfereCampos(cxGridDBTableViewSelecionado, "T", "D");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGrid_CampoDBTableViewCellDblClick(
    TcxCustomGridTableView*, TcxGridColumn*, int, bool&) {
  // The double click is the ">" button's: it transfers only where the button could.
  if (!layoutEditavel()) return;
  transfereCampos(cxGrid_CampoDBTableView, "U", "A");
}

// Swaps the current field with the one below by changing both numbers: on row 2, the row below
// goes from 3 to 2 and the current one from 2 to 3. This needs consecutive ORDEM values, which is
// why a partial removal renumbers. On the last row Next stays put, so the same row gets -1 and
// then +1 and nothing moves.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_AbaixoClick(TComponent*) {
  TQuery* q = Q_CamposSelecionados;
  if (q->IsEmpty()) return;
  q->DisableControls();
  try {
    const int atual = q->RecNo();
    q->Next();
    q->Edit();
    q->FieldByName("ORDEM")->SetAsInteger(q->FieldByName("ORDEM")->AsInteger() - 1);
    q->Post();
    // The rows keep their places in the open result even after ORDEM changes, so the saved record
    // number still leads back to the field being moved.
    q->SetRecNo(atual);
    q->Edit();
    q->FieldByName("ORDEM")->SetAsInteger(q->FieldByName("ORDEM")->AsInteger() + 1);
    q->Post();
    // Reopening sorts the rows again and loses the cursor, so the key is kept to find the moved
    // field. The user can then press the button several times in a row.
    const Variant id = q->FieldByName("ID_LAYOUT_EXP_REC_CAMPOS")->Value();
    AplicaJa(q);
    q->Close();
    q->Open();
    q->Locate("ID_LAYOUT_EXP_REC_CAMPOS", id);
  } catch (...) {
    q->EnableControls();
    throw;
  }
  q->EnableControls();
}

// The mirror of BTN_AbaixoClick: on row 3, the row above goes from 2 to 3 and the current one from
// 3 to 2. On the first row Prior stays put, so +1 and -1 cancel out.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_AcimaClick(TComponent*) {
  TQuery* q = Q_CamposSelecionados;
  if (q->IsEmpty()) return;
  q->DisableControls();
  try {
    const int atual = q->RecNo();
    q->Prior();
    q->Edit();
    q->FieldByName("ORDEM")->SetAsInteger(q->FieldByName("ORDEM")->AsInteger() + 1);
    q->Post();
    q->SetRecNo(atual);
    q->Edit();
    q->FieldByName("ORDEM")->SetAsInteger(q->FieldByName("ORDEM")->AsInteger() - 1);
    q->Post();
    const Variant id = q->FieldByName("ID_LAYOUT_EXP_REC_CAMPOS")->Value();
    AplicaJa(q);
    q->Close();
    q->Open();
    q->Locate("ID_LAYOUT_EXP_REC_CAMPOS", id);
  } catch (...) {
    q->EnableControls();
    throw;
  }
  q->EnableControls();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_InformacaoClick(TComponent*) {
  if (cxGridDBTableViewSelecionadoFORMATO->Visible)
    MessageDlg(kInformacaoMascara, TMsgDlgType::mtInformation, mbOK);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGridDBTableViewSelecionadoCellClick(
    TcxCustomGridTableView*, TcxGridColumn*, int, bool&) {
  if (Q_CamposSelecionados->IsEmpty()) return;
  // A mask can be edited if the field allows it or the layout is fixed text, where the masks of
  // the other fields open too. Internal layouts show their masks but fail the first condition, so
  // they stay read-only.
  const bool editavel =
      layoutEditavel() &&
      (Q_CamposSelecionados->FieldByName("PERMITE_EDICAO")->AsString() == "S" ||
       layout()->FieldByName("FORMATO")->AsString() == "F");
  cxGridDBTableViewSelecionadoFORMATO->Properties.ReadOnly = !editavel;
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGridDBTableViewSelecionadoFORMATOPropertiesValidate(
    TComponent*, Variant& DisplayValue, std::string&, bool&) {
  const std::string campo = Q_CamposSelecionados->FieldByName("CAMPO")->AsString();
  const std::string texto = DisplayValue.AsString();
  if (campo == "BRANCOS" && texto.find('0') != std::string::npos && !SoCaractere(texto, 'X')) {
    MessageDlg("Campo \"Brancos\" somente podem ser preenchidos com X.",
               TMsgDlgType::mtInformation, mbOK);
    Abort();
  }
  if (campo == "ZEROS" && texto.find('X') != std::string::npos && !SoCaractere(texto, '0')) {
    MessageDlg("Campo \"Zeros\" somente podem ser preenchidos com 0.",
               TMsgDlgType::mtInformation, mbOK);
    Abort();
  }
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::
    cxGridDBTableViewSelecionadoFORMATOPropertiesEditValueChanged(TComponent*) {
  // Posting as soon as the mask changes stores it without waiting for the user to leave the row.
  // The state test is there because a post outside edit or insert state raises an error.
  if (Q_CamposSelecionados->State() == dsEdit) Q_CamposSelecionados->Post();
}

// Runs after a mask edit, a move or a renumbering, so those callers have their change in the table
// once Post returns.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::Q_CamposSelecionadosAfterPost(TDataSet*) {
  AplicaJa(Q_CamposSelecionados);
}

// The row can arrive here in either state: adding fields to a new layout leaves it in browse,
// while a format change puts it back in edit. Entering edit first gives the base method a row open
// for saving in both cases.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::B_GravaClick(TComponent* Sender) {
  // A field transfer or a format change may already have posted the row.
  if (layout()->State() == dsBrowse) layout()->Edit();
  TF_DetailGrid5::B_GravaClick(Sender);
}
