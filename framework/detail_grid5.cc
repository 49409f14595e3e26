/*
 * Runs one record of a caller's query through a modal form, from insert or edit to a transactional
 * save or an undo. The entry methods set MainTable, put the row in the needed state and show the
 * form; the buttons and FormClose then lead to Grava or Cancela. Saves and deletes share
 * AplicaNaTransacao, which keeps the database and the cached updates in step. The view-only state
 * travels through SaveObjectsNow and SavedObjects: AlteraRegistro requests it, FormActivate
 * applies it and NovoRegistro undoes it.
 */
#include "framework/detail_grid5.h"

#include "framework/barra_ferramentas.h"
#include "framework/form_keys.h"
#include "framework/lang.h"
#include "framework/sql_markers.h"
#include "framework/sql_routines_db.h"
#include "framework/user_rights.h"
#include "platform/vcl/dbctrls.h"

namespace {

// A null data set counts as not being edited, so callers need no check of their own.
bool EmEdicao(const TDataSet* ds) {
  return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// Turns a query without a database into an exception, raised before AplicaNaTransacao has changed
// anything.
TDatabase& BancoDe(TQuery* q) {
  TDatabase* db = q->Database();
  if (!db) throw EDatabaseError("Database '" + q->DatabaseName() + "' not found");
  return *db;
}

// Shows the form modally and runs `depois` however the dialog ends.
template <class F>
void MostraEDepois(TForm& form, const F& depois) {
  // The normal call of `depois` stays outside the try block; inside it, an error thrown by
  // `depois` would make it run a second time.
  try {
    form.ShowModal();
  } catch (...) {
    depois();
    throw;
  }
  depois();
}

// A save or a delete: `muda` changes the main table, whose updates are applied and the OnCommit
// hook run inside the session's transaction (started when none is open). On failure the
// transaction rolls back, `desfaz` puts the table back (its own error dropped: the change's
// error is the one to report) and the error goes on.
void AplicaNaTransacao(TQuery* tabela, const std::function<void(bool)>& onCommit, bool excluindo,
                       const std::function<void()>& muda, const std::function<void()>& desfaz) {
  TDatabase& db = BancoDe(tabela);
  if (!db.InTransaction()) db.StartTransaction();
  try {
    // The order matters: the change must be in the cache before ApplyUpdates sends it, and the
    // hook runs before the commit so that an error in it also undoes the main row.
    muda();
    tabela->ApplyUpdates();
    if (onCommit) onCommit(excluindo);
    // Checked again because the hook may have ended the transaction itself.
    if (db.InTransaction()) db.Commit();
  } catch (...) {
    if (db.InTransaction()) db.Rollback();
    try {
      desfaz();
    } catch (...) {
    }
    throw;
  }
  // Reached only after the transaction part succeeded. Clearing the cached updates earlier would
  // lose the pending change when the commit fails.
  tabela->CommitUpdates();
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(TComponent* owner) : TForm(owner) {
  SetName("F_DetailGrid5");
  SetCaption("F_DetailGrid5");
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetPosition(TPosition::poScreenCenter);
  SetKeyPreview(true);

  CriaBarraFerramentas(this, this, Panel_ToolBar, Bevel_Panel, Panel_TopToolBar, ToolBar1);
  Panel_ToolBar->SetAlign(TAlign::alTop);

  B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro");
  B_Novo->OnClick = [this](TComponent* s) { B_NovoClick(s); };
  B_Grava = BotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela");
  B_Grava->OnClick = [this](TComponent* s) { B_GravaClick(s); };
  B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = [this](TComponent* s) { B_SairClick(s); };

  // The menu items call Click on the matching button, so a descendant that replaces a button's
  // OnClick changes the menu entry and its shortcut too.
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Novo1 = PopupMenu1->AddItem("Novo1", "&Novo", "Ins", [this](TComponent* s) { Novo1Click(s); });
  Grava1 = PopupMenu1->AddItem("Grava1", "&Grava", "Ctrl+S",
                               [this](TComponent* s) { Grava1Click(s); });
  Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", "Esc", [this](TComponent* s) { Sair1Click(s); });
  SetPopupMenu(PopupMenu1);

  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  Adiciona1 = PopupMenu2->AddItem("Adiciona1", "&Adiciona", "Ins");
  Modifica1 = PopupMenu2->AddItem("Modifica1", "&Modifica", "Enter");
  Exclui1 = PopupMenu2->AddItem("Exclui1", "&Exclui", "Ctrl+Del");

  siLang_F_DetailGrid5 = new TsiLang(this);
  siLang_F_DetailGrid5->SetName("siLang_F_DetailGrid5");
  TsiLang* t = siLang_F_DetailGrid5;
  t->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?",
                         "Do you delete record?"});
  t->AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?",
                         "Desea gravar el registro?", "Do you save record?"});
  // The button and its menu item get the same texts, so they read alike in each language.
  for (const char* c : {"B_Novo", "Novo1"}) t->AddCaption(c, {"&Novo", "&Nuevo", "&New"});
  for (const char* c : {"B_Sair", "Sair1"}) t->AddCaption(c, {"&Sair", "&Salir", "E&xit"});
  for (const char* c : {"B_Grava", "Grava1"}) t->AddCaption(c, {"&Grava", "", ""});
  t->AddCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
  t->AddCaption("Modifica1", {"&Modifica", "", ""});
  t->AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
  // Its box buttons were left in English in every language.
  t->AddDialogButton(mbYes, {"&Yes"});
  t->AddDialogButton(mbNo, {"&No"});
  t->AddDialogButton(mbCancel, {"Cancel"});
  t->SetLangDispatcher(siLangDispatcher_Main);

  // These are plain handler slots: assigning one of them again replaces the base behaviour.
  // FormActivate relies on this when it takes OnShow out for a view-only display.
  OnActivate = [this](TComponent* s) { FormActivate(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnKeyPress = [this](TComponent* s, char& k) { FormKeyPress(s, k); };
  OnShow = [this](TComponent* s) { FormShow(s); };
}

void TF_DetailGrid5::LeDireitos() {
  TDireitosUsuario d = LeDireitosUsuario(this);
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

// Runs after the dialog of NovoRegistro and AlteraRegistro, so a row still in edit or insert does
// not stay open in the caller's query.
void TF_DetailGrid5::CancelaEdicaoPendente() {
  if (EmEdicao(MainTable)) MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(TQuery* MTable) {
  MainTable = MTable;
  LeDireitos();
  // Undo a previous view-only display of this form.
  for (int i = 0; i < SavedObjectsCount; ++i) {
    TSavedObject& s = SavedObjects[static_cast<size_t>(i)];
    // Entry 0 is the form itself and has no SavedClass; it only carries the show handler. The
    // later entries are cast by the class name FormActivate stored, so both methods must treat the
    // same classes.
    if (i == 0) {
      OnShow = s.OnShow;
    } else if (s.SavedClass == "TSpeedButton") {
      static_cast<TControl*>(s.SavedObject)->SetEnabled(s.Enabled);
    } else if (s.SavedClass == "TMenuItem") {
      static_cast<TMenuItem*>(s.SavedObject)->SetEnabled(s.Enabled);
    } else if (s.SavedClass == "TDBGrid") {
      static_cast<TDBGrid*>(s.SavedObject)->SetReadOnly(s.ReadOnly);
    }
  }
  // The count and the vector are reset together, because AlteraRegistro takes a count above zero
  // as proof that entry 0 exists.
  SavedObjectsCount = 0;
  SavedObjects.clear();
  SaveObjectsNow = false;
  // The row is inserted before the form appears, so the show handlers already find the new record.
  Novo();
  MostraEDepois(*this, [this] { CancelaEdicaoPendente(); });
}

void TF_DetailGrid5::AlteraRegistro(TQuery* MTable) {
  MainTable = MTable;
  LeDireitos();
  // An earlier view-only display moved the show handler into entry 0, leaving OnShow empty; it is
  // put back for this display.
  if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
  // Only a request: the controls are locked in FormActivate. LeDireitos must have run before, or
  // the flag would follow the rights of the previous call.
  SaveObjectsNow = NO_Update;
  Altera();
  MostraEDepois(*this, [this] { CancelaEdicaoPendente(); });
}

void TF_DetailGrid5::FormActivate(TComponent*) {
  if (!SaveObjectsNow) return;
  SavedObjects.assign(1, TSavedObject{});
  SavedObjects[0].SavedObject = this;
  // The handler is moved away, so while the form is view-only B_NovoClick finds OnShow empty and
  // skips it.
  SavedObjects[0].OnShow = std::move(OnShow);
  OnShow = nullptr;
  SavedObjectsCount = 1;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    const std::string cls = c->ClassName();
    TSavedObject s;
    s.SavedObject = c;
    s.SavedClass = cls;
    // B_Sair and Sair1 stay enabled so that the user can still leave the form.
    if (cls == "TSpeedButton" && c != B_Sair) {
      auto* b = static_cast<TControl*>(c);
      s.Enabled = b->Enabled();
      b->SetEnabled(false);
    } else if (cls == "TMenuItem" && c != Sair1) {
      auto* m = static_cast<TMenuItem*>(c);
      s.Enabled = m->Enabled();
      m->SetEnabled(false);
    } else if (cls == "TDBGrid") {
      auto* g = static_cast<TDBGrid*>(c);
      s.ReadOnly = g->ReadOnly();
      g->SetReadOnly(true);
    } else {
      // Components of other classes are not recorded. A form with three speed buttons, one of them
      // B_Sair, and one grid yields entries for two buttons and the grid, besides entry 0 and the
      // menu items.
      continue;
    }
    SavedObjects.push_back(std::move(s));
    ++SavedObjectsCount;
  }
  // Cleared so that activating the form again during the same display does not record the already
  // disabled states as the ones to restore.
  SaveObjectsNow = false;
}

void TF_DetailGrid5::ConsultaRegistro(TQuery* MTable) {
  MainTable = MTable;
  // The states are remembered rather than assumed true, since a button may already have been
  // disabled. `devolve` refers to these locals, which is valid because the dialog ends before the
  // method returns.
  const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
  const bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
  auto devolve = [&] {
    B_Grava->SetEnabled(grava);
    B_Novo->SetEnabled(novo);
    Grava1->SetEnabled(grava1);
    Novo1->SetEnabled(novo1);
  };
  B_Grava->SetEnabled(false);
  B_Novo->SetEnabled(false);
  Grava1->SetEnabled(false);
  Novo1->SetEnabled(false);
  MostraEDepois(*this, devolve);
}

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Altera() { MainTable->Edit(); }

// Drops the cached changes; also the undo step for a failed delete.
void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid5::Grava() {
  // Post moves the row into the cached updates. If anything fails, Altera puts the row back in
  // edit so that the user can correct it and save again.
  AplicaNaTransacao(MainTable, OnCommit, false, [this] { MainTable->Post(); }, [this] { Altera(); });
}

void TF_DetailGrid5::ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno) {
  // The answer overwrites Retorno, so the caller's value counts only when no question is asked.
  // With Pergunta false and Retorno 6 (mrYes) the row is deleted at once; with another value
  // nothing happens.
  if (Pergunta)
    Retorno = MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault("IDS_0"),
                         TMsgDlgType::mtConfirmation, mbYesNo);
  if (Retorno != mrYes) return;
  MainTable = MTable;
  AplicaNaTransacao(MainTable, OnCommit, true, [this] { MainTable->Delete(); }, [this] { Cancela(); });
}

// Makes the active control finish its exit work before a save. Clicking a speed button does not
// move the focus, so without this the text just typed might not have reached the field.
void TF_DetailGrid5::ExecutaOnExit() {
  TWinControl* ativo = ActiveControl();
  if (!ativo) return;
  auto* dbEdit = dynamic_cast<TDBEdit*>(ativo);
  if (!dbEdit) {
    SetActiveControl(nullptr);
    if (ativo->CanFocus()) SetActiveControl(ativo);
    return;
  }
  // The field gets the text without the exit handler; the handler then runs exactly once.
  TNotifyEvent saida = std::move(dbEdit->OnExit);
  dbEdit->OnExit = nullptr;
  // The handler goes back before the focus does, so an error while focusing cannot leave the
  // control without it. CanFocus is checked because the exit handler may have disabled or hidden
  // the control.
  auto devolve = [&] {
    dbEdit->OnExit = saida;
    if (dbEdit->CanFocus()) SetActiveControl(dbEdit);
  };
  try {
    SetActiveControl(nullptr);
    if (saida) saida(dbEdit);
  } catch (...) {
    // An error while restoring is dropped so that the one from the exit step is reported.
    try {
      devolve();
    } catch (...) {
    }
    throw;
  }
  devolve();
}

void TF_DetailGrid5::B_NovoClick(TComponent* Sender) {
  ExecutaOnExit();
  Grava();
  Novo();
  // Shows the new row with the same preparation as a first display. A failed Grava throws before
  // Novo, so the unsaved row is not replaced.
  if (OnShow) OnShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(TComponent*) {
  ExecutaOnExit();
  Grava();
  // Skipped when Grava throws, which keeps the form open on the row.
  Close();
}

void TF_DetailGrid5::B_SairClick(TComponent*) { Close(); }

void TF_DetailGrid5::Sair1Click(TComponent*) { B_Sair->Click(); }
void TF_DetailGrid5::Grava1Click(TComponent*) { B_Grava->Click(); }
void TF_DetailGrid5::Novo1Click(TComponent*) { B_Novo->Click(); }

void TF_DetailGrid5::FormCreate(TComponent*) {
  // Hooks set before this handler runs are overwritten here.
  OnCommit = [](bool) {};
  OnCancel = [] {};
  FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TComponent*) {
  if (FirstTabField && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormClose(TComponent*, TCloseAction& Action) {
  if (!MainTable || NO_Update) return;
  // Brings the typed text into the row first; otherwise the last edited field would be missed by
  // the test for changes below.
  if (EmEdicao(MainTable)) ExecutaOnExit();
  if (MainTable->CachedUpdates() &&
      (MainTable->UpdatesPending() || RegistroAlterado(MainTable))) {
    TModalResult r = MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault("IDS_1"),
                                TMsgDlgType::mtConfirmation, mbYesNoCancel);
    // Cancel keeps the form open, Yes saves and No drops the changes. If the save throws, the
    // error leaves this handler.
    if (r == mrCancel)
      Action = TCloseAction::caNone;
    else if (r == mrYes)
      Grava();
    else if (r == mrNo)
      Cancela();
  }
}

void TF_DetailGrid5::FormKeyPress(TComponent*, char& Key) {
  if (Key != '\r') return;
  TWinControl* active = ActiveControl();
  // Enter moves to the next column in a grid, stays a line break in a memo and goes to the next
  // control elsewhere. Zeroing Key in the last case keeps the control from handling Enter as well.
  if (TDBGrid* grid = AsDataGrid(active)) {
    AvancaColunaGrade(grid);
    return;
  }
  if (IsMemo(active)) return;
  Key = 0;
  SelectNext(active, true, true);
}

void TF_DetailGrid5::CliqueTitulo(TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  TDataSource* ds = Column->Grid().DataSource();
  // A column whose grid has no data source, or whose data set is not a TQuery, is left unsorted.
  auto* q = ds ? dynamic_cast<TQuery*>(ds->DataSet()) : nullptr;
  if (!q) return;
  TStrings linhas;
  linhas.Assign(q->SQL());
  int k = UltimaLinhaCom(linhas, kClausulaOrderBy);
  if (k >= 0) {
    while (linhas.Count() > k) linhas.Delete(k);
  } else {
    linhas.Add(std::string(kClausulaWhere));
  }
  linhas.Add(std::string(kClausulaOrderBy));
  linhas.Add("ORDER BY " + NomeEntreAspas(Column->FieldName()));
  q->SQL().Assign(linhas);
  q->Open();
}
