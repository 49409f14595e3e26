/*
 * Exercises the list-screen base through a small subclass that shows a two-column table in one
 * grid. The fixture creates the table, a test opens the screen, drives it by clicks, shortcuts or
 * direct handler calls, and reads the outcome from button states, the lines of the main query's
 * SQL or a log. The filter and the listing are reached through two global factories, which tests
 * fill with scripted implementations and the fixture empties again. Those implementations write
 * into variables of the running test, so they must not outlive it.
 */
#include "framework/entry_grid5.h"

#include <gtest/gtest.h>

#include "base_forms_fixture.h"
#include "framework/lang.h"

namespace {

// A list screen as the system's own are built on the base.
class TF_Lista : public TF_EntryGrid5 {
 public:
  explicit TF_Lista(TComponent* owner) : TF_EntryGrid5(owner) {
    SetName("F_Lista");
    SetCaption("Ordens");
    MainTable->SQL().Add("SELECT ID, NOME FROM ORVAN.TESTE_LISTA");
    UPD_MainTable->InsertSQL().Add("INSERT INTO ORVAN.TESTE_LISTA (ID, NOME) VALUES (:ID, :NOME)");
    G_Lista = NewControl<TDBGrid>(this, "G_Lista", this);
    G_Lista->SetTabStop(true);
    G_Lista->SetDataSource(DS_MainTable);
    G_Lista->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
    // Printing works from this reference rather than from the grid control itself: the print test
    // sets it to null and expects no report at all.
    Grid = G_Lista;
  }
  TDBGrid* G_Lista;
};

class EntryGrid5Test : public BaseFormsTest {
 protected:
  EntryGrid5Test() {
    Exec("CREATE TABLE ORVAN.TESTE_LISTA (ID NUMBER NOT NULL PRIMARY KEY, NOME VARCHAR2(40))");
  }
  // The factories are global and hold lambdas that capture a test's locals by reference. Left in
  // place, they would be called by a later test with references to variables that are gone.
  ~EntryGrid5Test() override {
    CriaFiltroGlobal2() = nullptr;
    CriaListagem5() = nullptr;
  }
  // The names run against the ids (1 is Zeta, 2 is Alfa), so the first record alone tells whether
  // the list is sorted by ID or by NOME.
  void Linhas() {
    Exec("INSERT INTO ORVAN.TESTE_LISTA (ID, NOME) VALUES (1, 'Zeta')");
    Exec("INSERT INTO ORVAN.TESTE_LISTA (ID, NOME) VALUES (2, 'Alfa')");
  }
  // Rows and rights that the initial button states depend on must be set before this call, because
  // the screen evaluates them while it is being shown.
  TF_Lista* Abre() {
    auto* f = TForm::Create<TF_Lista>(&app());
    ui().Run([&] { f->Show(); });
    return f;
  }
};

// Each button must agree with its menu item. The middle right stays 0 in all four cases, so Altera
// varies with the rows only: {1, 1, true} turns Novo and Exclui off but leaves Altera and Imprime
// on, and {0, 0, false} leaves nothing but Novo.
TEST_F(EntryGrid5Test, ButtonsFollowRightsAndRows) {
  struct Caso {
    int noInsert, noDelete;
    bool linhas;
    bool novo, altera, exclui, imprime;
  } casos[] = {
      {0, 0, true, true, true, true, true},    {0, 0, false, true, false, false, false},
      {1, 1, true, false, true, false, true},   {1, 1, false, false, false, false, false},
  };
  for (const auto& c : casos) {
    // Clears the rows of the previous case. Without this, a second call of Linhas would insert ids
    // 1 and 2 again and break the primary key.
    Exec("DELETE ORVAN.TESTE_LISTA");
    if (c.linhas) Linhas();
    Direitos(c.noInsert, 0, c.noDelete);
    TF_Lista* f = Abre();
    SCOPED_TRACE(testing::Message() << c.noInsert << c.noDelete << c.linhas);
    EXPECT_EQ(f->B_Novo->Enabled(), c.novo);
    EXPECT_EQ(f->B_Altera->Enabled(), c.altera);
    EXPECT_EQ(f->B_Exclui->Enabled(), c.exclui);
    EXPECT_EQ(f->B_Print->Enabled(), c.imprime);
    EXPECT_EQ(f->Novo1->Enabled(), c.novo);
    EXPECT_EQ(f->Altera1->Enabled(), c.altera);
    EXPECT_EQ(f->Exclui1->Enabled(), c.exclui);
    EXPECT_EQ(f->Imprime1->Enabled(), c.imprime);
    f->Free();
  }
}

// The table starts empty, so the buttons that need a row start disabled, and posting the first
// record has to enable them without reopening the screen.
TEST_F(EntryGrid5Test, FirstRecordEnablesTheButtonsAndHiddenOnesAreLeftAlone) {
  TF_Lista* f = Abre();
  EXPECT_FALSE(f->B_Altera->Enabled());
  // Hidden while it is still disabled. If the refresh after Post touched hidden buttons as well,
  // this one and its menu item would come out enabled below.
  f->B_Print->SetVisible(false);
  f->MainTable->Append();
  f->MainTable->FieldByName("ID")->SetAsInteger(1);
  f->MainTable->Post();
  EXPECT_TRUE(f->B_Altera->Enabled());
  EXPECT_TRUE(f->Altera1->Enabled());
  EXPECT_TRUE(f->B_Exclui->Enabled());
  EXPECT_FALSE(f->B_Print->Enabled());
  EXPECT_FALSE(f->Imprime1->Enabled());
}

// The statement starts as one line. The first click adds the WHERE marker, the ORDER BY marker and
// the ORDER BY line, which makes four; later clicks must replace the last line instead of adding
// to it.
TEST_F(EntryGrid5Test, TitleClicksKeepOneWhereMarkerAndOneOrderBy) {
  Linhas();
  TF_Lista* f = Abre();
  f->G_Lista->TitleClick(1);
  f->G_Lista->TitleClick(1);
  // A reference to the live list, not a copy, so the checks after the click on column 0 see the
  // new text.
  const TStrings& sql = f->MainTable->SQL();
  ASSERT_EQ(sql.Count(), 4);
  EXPECT_EQ(sql[1], "/* Clausula WHERE */");
  EXPECT_EQ(sql[2], "/* Clausula ORDER BY */");
  EXPECT_EQ(sql[3], "ORDER BY \"NOME\"");
  EXPECT_TRUE(f->MainTable->Active());
  EXPECT_EQ(f->MainTable->FieldByName("NOME")->AsString(), "Alfa");
  f->G_Lista->TitleClick(0);
  EXPECT_EQ(sql.Count(), 4);
  EXPECT_EQ(sql[3], "ORDER BY \"ID\"");
}

// The new direction is the opposite of the column's current SortOrder: soAscending gives DESC and
// soDescending gives ASC. The test sets SortOrder by hand before each call, so the result does not
// depend on the view updating it.
TEST_F(EntryGrid5Test, TitleClickOnADevExpressViewTogglesTheDirection) {
  Linhas();
  TF_Lista* f = Abre();
  auto* view = new TcxGridDBTableView(f);
  view->SetName("View_Lista");
  view->DataController().SetDataSource(f->DS_MainTable);
  TcxGridColumn* nome = view->CreateColumn("View_ListaNome");
  nome->DataBinding.FieldName = "NOME";
  // The handler receives only the view and a null here, so the focused column is what names the
  // field to sort by.
  view->Controller().SetFocusedColumn(nome);
  nome->SortOrder = soAscending;
  f->CliqueTituloCxGrid(view, nullptr);
  EXPECT_EQ(f->MainTable->SQL()[f->MainTable->SQL().Count() - 1], "ORDER BY \"NOME\" DESC");
  EXPECT_EQ(f->MainTable->FieldByName("NOME")->AsString(), "Zeta");
  nome->SortOrder = soDescending;
  f->CliqueTituloCxGrid(view, nullptr);
  EXPECT_EQ(f->MainTable->SQL().Count(), 4);
  EXPECT_EQ(f->MainTable->SQL()[3], "ORDER BY \"NOME\" ASC");
}

// A filter form that records the criteria it was given and adds one row, accepting or not.
class FiltroRoteirizado final : public IFiltroGlobal2 {
 public:
  // The two references belong to the test and outlive the object, which is how the test can still
  // read them after Libera has deleted it.
  FiltroRoteirizado(TComponent* owner, std::string valor, bool aceita, std::vector<std::string>& vistos,
                    int& liberados)
      : valor_(std::move(valor)), aceita_(aceita), vistos_(vistos), liberados_(liberados) {
    q_ = new TQuery(owner);
    q_->SetDatabaseName("Data_Base");
    // The SELECT from dual yields the five criteria columns and no row, and there is no table to
    // write to. Cached updates let Append and Post keep the new rows in memory.
    q_->SetCachedUpdates(true);
    q_->SQL().Add("select rpad(' ',2) conector, rpad(' ',30) campo, rpad(' ',15) operador, "
                  "rpad(' ',40) valor1, rpad(' ',40) valor2 from dual where 1 = 0");
  }
  TDataSet* CriteriosFiltro() override { return q_; }
  // Records the criteria before adding its own row, so vistos_ holds exactly what was handed in.
  // Nothing in this class opens q_; the caller must have done that through CriteriosFiltro.
  void Filtro(TQuery*) override {
    vistos_.clear();
    for (q_->First(); !q_->Eof(); q_->Next()) vistos_.push_back(q_->FieldByName("VALOR1")->AsString());
    q_->Append();
    q_->FieldByName("VALOR1")->SetAsString(valor_);
    q_->Post();
  }
  bool FiltroOK() const override { return aceita_; }
  // Ends the object's life, so it must have been created with new and no member may be used
  // afterwards. The counter is raised first because it is reached through a member.
  void Libera() override {
    ++liberados_;
    delete q_;
    delete this;
  }

 private:
  TQuery* q_;
  std::string valor_;
  bool aceita_;
  std::vector<std::string>& vistos_;
  int& liberados_;
};

// Traces three uses: the first sees nothing and adds A, the second sees A and is cancelled after
// adding B, the third sees A alone and adds C. The kept criteria are then A and C, two rows.
TEST_F(EntryGrid5Test, CancelledFilterKeepsTheLastAcceptedCriteria) {
  TF_Lista* f = Abre();
  std::vector<std::string> vistos;
  int liberados = 0;
  std::vector<std::pair<std::string, bool>> roteiro = {{"A", true}, {"B", false}, {"C", true}};
  size_t passo = 0;
  CriaFiltroGlobal2() = [&](TComponent* owner) -> IFiltroGlobal2* {
    // One step of the script is used for each form created; at() throws if the screen creates a
    // fourth.
    auto [valor, aceita] = roteiro.at(passo++);
    return new FiltroRoteirizado(owner, valor, aceita, vistos, liberados);
  };
  ui().Click("B_Filtro");
  EXPECT_TRUE(vistos.empty());
  ui().PressShortCut("Ctrl+F");
  EXPECT_EQ(vistos, std::vector<std::string>{"A"});
  ui().Click("B_Filtro");
  EXPECT_EQ(vistos, std::vector<std::string>{"A"});  // not the cancelled "B"
  EXPECT_EQ(liberados, 3);
  EXPECT_EQ(f->Q_Criterio_Filtro2->RecordCount(), 2);
}

// A listing that records what the list base asked of it.
class ListagemGravada final : public IListagem5 {
 public:
  explicit ListagemGravada(std::vector<std::string>& log) : log_(log) {}
  void CriaRelatorio(TDBGrid* g) override { log_.push_back("grade " + g->Name()); }
  void CriaRelatorio(TcxGridDBTableView*) override { log_.push_back("tv"); }
  void CriaRelatorio(TcxGridDBBandedTableView*) override { log_.push_back("band"); }
  void DefineTitulo(const std::string& t) override { log_.push_back("titulo " + t); }
  // Fails on purpose after logging, so that a following "libera" in the log proves the report is
  // released on the error path too.
  void Visualiza() override {
    log_.push_back("visualiza");
    throw Exception("sem impressora");
  }
  void Libera() override {
    log_.push_back("libera");
    delete this;
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(EntryGrid5Test, PrintListsTheGridUnderTheTranslatedTitleAndAlwaysFreesTheReport) {
  Linhas();
  TsiLangDispatcher idiomas(nullptr);
  // The global points to a local object. It has to be reset before the test returns, and the form
  // is freed first while the dispatcher still exists.
  siLangDispatcher_Main = &idiomas;
  TF_Lista* f = Abre();
  std::vector<std::string> log;
  CriaListagem5() = [&](TComponent*) -> IListagem5* { return new ListagemGravada(log); };
  ui().Click("B_Print");
  EXPECT_EQ(log, (std::vector<std::string>{"grade G_Lista", "titulo Listagem Ordens", "visualiza",
                                           "libera"}));
  // rfind with position 0 matches only at the start, so the message may carry more text after the
  // exception's own.
  EXPECT_EQ(ui().LastMessage().Text.rfind("sem impressora", 0), 0u);
  idiomas.SetActiveLanguage(2);
  EXPECT_EQ(f->B_Novo->Caption(), "&Nuevo");
  log.clear();
  ui().Click("B_Print");
  EXPECT_EQ(log[1], "titulo ListadoOrdens");
  // Without any grid reference nothing is printed.
  f->Grid = nullptr;
  log.clear();
  ui().Click("B_Print");
  EXPECT_TRUE(log.empty());
  f->Free();
  siLangDispatcher_Main = nullptr;
}

// The captions of a screen that is already open must change with the language, and message boxes
// take theirs at the moment they are shown.
TEST_F(EntryGrid5Test, CaptionsAndMessageBoxCaptionsFollowTheDispatchersLanguage) {
  TsiLangDispatcher idiomas(nullptr);
  siLangDispatcher_Main = &idiomas;
  TF_Lista* f = Abre();
  struct Caso {
    int idioma;
    const char *localiza, *sair, *erro, *informacao, *sim, *nao;
  } casos[] = {{3, "&Find", "E&xit", "Error", "Information", "&Yes", "&No"},
               {2, "En&contra", "&Salir", "Error", "Informacíon", "&Si", "&No"},
               {1, "&Localiza", "&Sair", "Erro", "Informação", "&Sim", "&Não"}};
  for (const auto& c : casos) {
    idiomas.SetActiveLanguage(c.idioma);
    EXPECT_EQ(f->B_Localiza->Caption(), c.localiza);
    EXPECT_EQ(f->Sair1->Caption(), c.sair);
    ui().ClearMessages();
    MessageDlg("a", TMsgDlgType::mtError, mbOK);
    MessageDlg("b", TMsgDlgType::mtInformation, mbOK);
    // Scripts the reply to the Yes/No question that comes next; the other three boxes offer only
    // OK.
    ui().Answer(mrYes);
    MessageDlg("c", TMsgDlgType::mtConfirmation, mbYesNo);
    MessageDlg("d", TMsgDlgType::mtWarning, mbOK);
    ASSERT_EQ(ui().Messages().size(), 4u);
    EXPECT_EQ(ui().Messages()[0].Caption, c.erro) << c.idioma;
    EXPECT_EQ(ui().Messages()[1].Caption, c.informacao) << c.idioma;
    // Given in Portuguese only: every language shows it.
    EXPECT_EQ(ui().Messages()[2].Caption, "Confirmação") << c.idioma;
    EXPECT_EQ(ui().Messages()[2].ButtonCaptions, (std::vector<std::string>{c.sim, c.nao}));
    EXPECT_EQ(ui().Messages()[3].Caption, "Advertência") << c.idioma;
  }
  f->Free();
  siLangDispatcher_Main = nullptr;
}

}  // namespace
