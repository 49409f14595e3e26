/*
 * Drives a list screen over MainTable: it opens the query, enables the buttons by rights and row
 * count, and lets the user filter, sort and print. FormShow reads the rights and opens the data;
 * the table's events then keep the buttons current through Ativa_Desativa_Botoes. The filter and
 * the report come from factories that must be registered before their buttons are used. Filter
 * criteria live in Q_Criterio_Filtro2 between uses of the dialog, and sorting rewrites the ORDER
 * BY tail of the query's own SQL.
 */
#include "framework/entry_grid5.h"

#include "framework/barra_ferramentas.h"
#include "framework/form_keys.h"
#include "framework/sql_markers.h"
#include "framework/user_rights.h"
#include "framework/lang.h"

// Returns a reference to one shared slot, so another module can assign the factory. The local
// static is created on first use, which makes registration from another file's static
// initialisation work whatever the order. It is empty until assigned, and B_FiltroClick tests for
// that.
std::function<IFiltroGlobal2*(TComponent* Owner)>& CriaFiltroGlobal2() {
  static std::function<IFiltroGlobal2*(TComponent* Owner)> fabrica;
  return fabrica;
}

// The same kind of slot for the report, tested in B_PrintClick.
std::function<IListagem5*(TComponent* Owner)>& CriaListagem5() {
  static std::function<IListagem5*(TComponent* Owner)> fabrica;
  return fabrica;
}

namespace {

// Copies every row of `origem` into `destino`, field by position; `destino` starts empty.
void CopiaCriterios(TDataSet* origem, TDataSet* destino) {
  // Reopening is what empties the target: the SQL of Q_Criterio_Filtro2 selects no rows, so
  // criteria from an earlier filter do not pile up.
  destino->Close();
  destino->Open();
  // `origem` must already be open, and its cursor ends after the last row.
  origem->First();
  while (!origem->Eof()) {
    destino->Append();
    // Stops at the shorter field list: with five fields in one set and four in the other, four are
    // copied. Matching by position means both sets must keep their columns in the same order.
    for (int i = 0; i < origem->FieldCount() && i < destino->FieldCount(); ++i)
      destino->Fields(i)->SetValue(origem->Fields(i)->Value());
    destino->Post();
    origem->Next();
  }
}

// The query behind a data set reached from a grid; nullptr when it is not a query.
TQuery* ConsultaDe(TDataSource* ds) { return ds ? dynamic_cast<TQuery*>(ds->DataSet()) : nullptr; }

// Replaces the ORDER BY tail of the query's text with "ORDER BY <ordem>" (adding the WHERE marker
// when the text has none) and reopens it.
void Ordena(TQuery* q, const std::string& ordem) {
  // The edits are made on a copy, so the query receives the finished text in one assignment.
  TStrings linhas;
  linhas.Assign(q->SQL());
  const bool temWhere = AlgumaLinhaCom(linhas, kClausulaWhere);
  int k = UltimaLinhaCom(linhas, kClausulaOrderBy);
  if (k >= 0)
    while (linhas.Count() > k) linhas.Delete(k);
  if (!temWhere) linhas.Add(std::string(kClausulaWhere));
  linhas.Add(std::string(kClausulaOrderBy));
  linhas.Add("ORDER BY " + ordem);
  q->SQL().Assign(linhas);
  q->Open();
}

}  // namespace

TF_EntryGrid5::TF_EntryGrid5(TComponent* owner) : TForm(owner) {
  SetName("F_EntryGrid5");
  SetCaption("EntryGrid5");
  SetPosition(TPosition::poScreenCenter);
  SetKeyPreview(false);

  Template_Panel1 = NewControl<TPanel>(this, "Template_Panel1", this);
  Template_Panel1->SetAlign(TAlign::alTop);
  CriaBarraFerramentas(this, Template_Panel1, Panel_ToolBar, Bevel_Panel, Panel_TopToolBar, ToolBar1);

  // No OnClick is set here, unlike on the other visible buttons; a form that supports new records
  // assigns its own, and Novo1 then runs it too.
  B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
  B_Altera = BotaoBarra(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
  B_Altera->OnClick = [this](TComponent* s) { B_AlteraClick(s); };
  B_Exclui = BotaoBarra(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
  B_Exclui->OnClick = [this](TComponent* s) { B_ExcluiClick(s); };
  B_Localiza = BotaoBarra(this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro");
  B_Localiza->OnClick = [this](TComponent* s) { B_LocalizaClick(s); };
  B_Pesquisa_Principal = BotaoBarra(this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa", "");
  // Starts hidden and without a handler; a form that needs it has to supply both.
  B_Pesquisa_Principal->SetVisible(false);
  B_Filtro = BotaoBarra(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
  B_Filtro->OnClick = [this](TComponent* s) { B_FiltroClick(s); };
  B_Print = BotaoBarra(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
  B_Print->OnClick = [this](TComponent* s) { B_PrintClick(s); };
  B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = [this](TComponent* s) { B_SairClick(s); };

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Novo1 = PopupMenu1->AddItem("Novo1", "&Novo", "Ins", [this](TComponent* s) { Novo1Click(s); });
  Altera1 = PopupMenu1->AddItem("Altera1", "&Altera", "Alt+Enter",
                                [this](TComponent* s) { Altera1Click(s); });
  Exclui1 = PopupMenu1->AddItem("Exclui1", "&Exclui", "Ctrl+Del",
                                [this](TComponent* s) { Exclui1Click(s); });
  PopupMenu1->AddItem("N1", "-");
  Filtro1 = PopupMenu1->AddItem("Filtro1", "&Filtro", "Ctrl+F",
                                [this](TComponent* s) { Filtro1Click(s); });
  Imprime1 = PopupMenu1->AddItem("Imprime1", "&Imprime", "Ctrl+P",
                                 [this](TComponent* s) { Imprime1Click(s); });
  PopupMenu1->AddItem("N2", "-");
  Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", "Alt+F4", [this](TComponent* s) { Sair1Click(s); });
  SetPopupMenu(PopupMenu1);

  UPD_MainTable = new TUpdateSQL(this);
  UPD_MainTable->SetName("UPD_MainTable");
  MainTable = new TQuery(this);
  MainTable->SetName("MainTable");
  MainTable->SetDatabaseName("Data_Base");
  // Changes stay in the cache until they are applied, which is the mode TF_DetailGrid5 works with
  // when it saves or deletes a row of a list.
  MainTable->SetCachedUpdates(true);
  MainTable->SetUpdateObject(UPD_MainTable);
  // Opening, posting and deleting can each change whether the table has rows, so all three refresh
  // the buttons.
  MainTable->AfterOpen = [this](TDataSet* d) { MainTableAfterOpen(d); };
  MainTable->AfterPost = [this](TDataSet* d) { MainTableAfterPost(d); };
  MainTable->AfterDelete = [this](TDataSet* d) { MainTableAfterDelete(d); };
  DS_MainTable = new TDataSource(this);
  DS_MainTable->SetName("DS_MainTable");
  DS_MainTable->SetDataSet(MainTable);

  Upd_Criterio = new TUpdateSQL(this);
  Upd_Criterio->SetName("Upd_Criterio");
  // The three statements are only SQL comments: the criteria are working rows that this form never
  // applies to the database. They give the data set a text for each kind of change, so that it can
  // be edited.
  Upd_Criterio->ModifySQL().Add("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL().Add("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL().Add("/* inserido para permitir excluir */");
  Q_Criterio_Filtro2 = new TQuery(this);
  Q_Criterio_Filtro2->SetName("Q_Criterio_Filtro2");
  Q_Criterio_Filtro2->SetDatabaseName("Data_Base");
  Q_Criterio_Filtro2->SetCachedUpdates(true);
  Q_Criterio_Filtro2->SetUpdateObject(Upd_Criterio);
  // The query exists for its columns alone: rpad fixes text widths of 2, 30, 15, 40 and 40, and
  // the false condition returns no rows. CopiaCriterios fills it by position, so the column order
  // has to match the filter's criteria set.
  for (const char* linha : {"select  rpad(' ',2) conector, ", "           rpad(' ',30) campo,",
                            "           rpad(' ',15) operador,", "           rpad(' ',40) valor1,",
                            "           rpad(' ',40) valor2", "    from dual", "where 1 = 0"})
    Q_Criterio_Filtro2->SQL().Add(linha);

  siLang_F_EntryGrid5 = new TsiLang(this);
  siLang_F_EntryGrid5->SetName("siLang_F_EntryGrid5");
  TsiLang* t = siLang_F_EntryGrid5;
  // Gives a button and its menu item the same texts. The copy must come before the move, or the
  // first caption could receive emptied texts.
  auto legenda = [t](const std::string& a, const std::string& b, TLangTexts textos) {
    t->AddCaption(a, textos);
    t->AddCaption(b, std::move(textos));
  };
  legenda("B_Novo", "Novo1", {"&Novo", "&Nuevo", "&New"});
  legenda("B_Altera", "Altera1", {"&Altera", "&Edita", "&Edit"});
  legenda("B_Exclui", "Exclui1", {"&Exclui", "&Borra", "&Delete"});
  t->AddCaption("B_Localiza", {"&Localiza", "En&contra", "&Find"});
  legenda("B_Filtro", "Filtro1", {"&Filtro", "&Filtro", "&Filter"});
  legenda("B_Print", "Imprime1", {"&Imprime", "&Imprime", "&Print"});
  legenda("B_Sair", "Sair1", {"&Sair", "&Salir", "E&xit"});
  t->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  t->AddDialogCaption(TMsgDlgType::mtConfirmation, {"Confirmação"});
  t->AddDialogCaption(TMsgDlgType::mtError, {"Erro", "Error", "Error"});
  t->AddDialogCaption(TMsgDlgType::mtInformation, {"Informação", "Informacíon", "Information"});
  t->AddDialogCaption(TMsgDlgType::mtWarning, {"Advertência"});
  t->AddDialogButton(mbYes, {"&Sim", "&Si", "&Yes"});
  t->AddDialogButton(mbNo, {"&Não", "&No", "&No"});
  t->AddDialogButton(mbCancel, {"Cancela", "Cancela", "Cancel"});
  t->AddDialogButton(mbAbort, {"&Aborta"});
  t->SetLangDispatcher(siLangDispatcher_Main);

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TComponent* s) { FormDestroy(s); };
  OnKeyPress = [this](TComponent* s, char& k) { FormKeyPress(s, k); };
}

void TF_EntryGrid5::FormCreate(TComponent*) {}

void TF_EntryGrid5::FormShow(TComponent*) {
  // Opened before the user can reach the filter, because B_FiltroClick reads the criteria from
  // this set.
  Q_Criterio_Filtro2->Open();
  // Handles waiting messages, such as painting, before the main query is opened, which may take a
  // while.
  App().ProcessMessages();
  // The rights must be read before MainTable is opened: its AfterOpen event already uses them to
  // set the buttons.
  TDireitosUsuario d = LeDireitosUsuario(this);
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
  MainTable->Open();
  // Needed when the table was already open, since opening it again raises no AfterOpen.
  Ativa_Desativa_Botoes();
}

// The criteria last for one display of the form, while MainTable stays open until the form is
// destroyed.
void TF_EntryGrid5::FormClose(TComponent*, TCloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormDestroy(TComponent*) { MainTable->Close(); }

void TF_EntryGrid5::B_SairClick(TComponent*) { Close(); }

void TF_EntryGrid5::B_AlteraClick(TComponent*) {}

void TF_EntryGrid5::B_ExcluiClick(TComponent*) {}

// Clearing the active control makes it lose the focus, so its pending exit work runs.
void TF_EntryGrid5::B_LocalizaClick(TComponent*) { SetActiveControl(nullptr); }

// The menu entries go through the buttons, so each action has a single handler to replace.
void TF_EntryGrid5::Novo1Click(TComponent*) { B_Novo->Click(); }
void TF_EntryGrid5::Altera1Click(TComponent*) { B_Altera->Click(); }
void TF_EntryGrid5::Exclui1Click(TComponent*) { B_Exclui->Click(); }
void TF_EntryGrid5::Filtro1Click(TComponent*) { B_Filtro->Click(); }
void TF_EntryGrid5::Imprime1Click(TComponent*) { B_Print->Click(); }
void TF_EntryGrid5::Sair1Click(TComponent*) { B_Sair->Click(); }

void TF_EntryGrid5::MainTableAfterOpen(TDataSet*) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost(TDataSet*) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete(TDataSet*) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  // Inserting depends on the right alone, as it is possible on an empty table. With no rows and no
  // denials, B_Novo is enabled while the visible Altera, Print and Exclui buttons are disabled.
  B_Novo->SetEnabled(!NO_Insert);
  const bool comRegistros = !MainTable->IsEmpty();
  // NO_Update is not consulted here: a denied user can still open the row, and
  // TF_DetailGrid5::AlteraRegistro shows it view-only. A hidden button keeps whatever enabled
  // state it had.
  if (B_Altera->Visible()) B_Altera->SetEnabled(comRegistros);
  if (B_Print->Visible()) B_Print->SetEnabled(comRegistros);
  if (B_Exclui->Visible()) B_Exclui->SetEnabled(comRegistros && !NO_Delete);
  // Copied last, once the buttons have their final state, so that a shortcut is not available when
  // its button is disabled.
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::B_FiltroClick(TComponent*) {
  // An empty std::function would throw bad_function_call; this gives the user a readable message
  // instead.
  if (!CriaFiltroGlobal2()) throw Exception("Filtro indisponível: módulo do filtro não carregado.");
  F_FiltroGlobal2 = CriaFiltroGlobal2()(this);
  try {
    // The stored criteria are handed over first, so the dialog starts from the last accepted
    // filter.
    CopiaCriterios(Q_Criterio_Filtro2, F_FiltroGlobal2->CriteriosFiltro());
    F_FiltroGlobal2->Filtro(MainTable);
    // Copied back only on acceptance; a dismissed dialog leaves the earlier criteria as they were.
    if (F_FiltroGlobal2->FiltroOK())
      CopiaCriterios(F_FiltroGlobal2->CriteriosFiltro(), Q_Criterio_Filtro2);
  } catch (...) {
    // The filter object is released on both paths and the member cleared, so no pointer to a freed
    // object remains in the form.
    F_FiltroGlobal2->Libera();
    F_FiltroGlobal2 = nullptr;
    throw;
  }
  F_FiltroGlobal2->Libera();
  F_FiltroGlobal2 = nullptr;
}

void TF_EntryGrid5::B_PrintClick(TComponent*) {
  // Without any of the three grids there is nothing to list, so the click has no effect.
  if (!Grid && !cxGridTV && !cxGridBandTV) return;
  if (!CriaListagem5()) throw Exception("Listagem indisponível: módulo da listagem não carregado.");
  IListagem5* listagem = CriaListagem5()(&App());
  try {
    // The first grid present wins, in the order Grid, cxGridTV, cxGridBandTV; one report is made
    // even if a form has several.
    if (Grid)
      listagem->CriaRelatorio(Grid);
    else if (cxGridTV)
      listagem->CriaRelatorio(cxGridTV);
    else
      listagem->CriaRelatorio(cxGridBandTV);
    // The title is set after the report is built and before it is shown. In Portuguese, the
    // default caption gives "Listagem EntryGrid5".
    listagem->DefineTitulo(siLang_F_EntryGrid5->GetTextOrDefault("IDS_0") + Caption());
    listagem->Visualiza();
  } catch (...) {
    // The report is owned by the application, not by this form, so it would outlive a failure here
    // if it were not released.
    listagem->Libera();
    throw;
  }
  listagem->Libera();
}

void TF_EntryGrid5::CliqueTitulo(TColumn* Column) {
  TCursorGuard ampulheta(crHourGlass);
  TQuery* q = ConsultaDe(Column->Grid().DataSource());
  // A grid that shows something other than a TQuery has no SQL to rewrite, so the click is
  // ignored.
  if (!q) return;
  Ordena(q, NomeEntreAspas(Column->FieldName()));
}

void TF_EntryGrid5::CliqueTituloCxGrid(TcxCustomGridTableView* View, TcxGridColumn*) {
  TCursorGuard ampulheta(crHourGlass);
  // The view is the one of this form with that name.
  auto* view = dynamic_cast<TcxCustomGridTableView*>(FindComponent(View->Name()));
  if (!view) view = View;
  // The sort follows the focused column of the view; the column passed as an argument is not used.
  TcxGridColumn* focada = view->Controller().FocusedColumn();
  TQuery* q = ConsultaDe(view->DataController().DataSource());
  if (!focada || !q) return;
  // The new direction is the reverse of an ascending column. A column sorted ascending gives DESC,
  // while one sorted descending or not sorted gives ASC.
  const bool crescente = focada->SortOrder == soAscending;
  Ordena(q, NomeEntreAspas(focada->DataBinding.FieldName) + (crescente ? " DESC" : " ASC"));
}

void TF_EntryGrid5::FormKeyPress(TComponent*, char& Key) {
  if (Key != '\r') return;
  TWinControl* active = ActiveControl();
  // In a grid, Enter advances the column and the key is passed on unchanged. Elsewhere it is
  // swallowed and the focus moves to the next control; memos get no exception here, unlike in
  // TF_DetailGrid5.
  if (TDBGrid* grid = AsDataGrid(active)) {
    AvancaColunaGrade(grid);
    return;
  }
  Key = 0;
  SelectNext(active, true, true);
}
