/*
 * Checks how a record screen built on TF_DetailGrid5 saves, deletes, closes and moves the focus,
 * using a small descendant over a two-row table. A test hands a script to ui().OnModal and then
 * calls NovoRegistro, AlteraRegistro or ConsultaRegistro; the script runs while that call has the
 * window open, so expectations after the call see the finished outcome. Because the query caches
 * its updates, the tests look at the dataset, the table and the transaction separately. The form
 * and its data objects are owned by the application and go with it at teardown.
 */
#include "framework/detail_grid5.h"

#include <gtest/gtest.h>

#include <optional>

#include "base_forms_fixture.h"
#include "framework/lang.h"
#include "platform/vcl/dbctrls.h"

namespace {

// A record screen as the system's own are built on the base.
class TF_Registro : public TF_DetailGrid5 {
 public:
  TF_Registro(TComponent* owner, TDataSource* ds) : TF_DetailGrid5(owner) {
    SetName("F_Registro");
    E_Nome = NewControl<TDBEdit>(this, "E_Nome", this);
    E_Nome->SetTabStop(true);
    E_Nome->SetDataSource(ds);
    E_Nome->SetDataField("NOME");
    // Counts the exits, so a test can tell that saving from the focused edit runs this handler
    // exactly once.
    E_Nome->OnExit = [this](TComponent*) { ++saidasNome; };
    // Bound to no field, so text typed here does not reach the record.
    M_Obs = NewControl<TMemo>(this, "M_Obs", this);
    M_Obs->SetTabStop(true);
    G_Itens = NewControl<TDBGrid>(this, "G_Itens", this);
    G_Itens->SetTabStop(true);
    G_Itens->SetDataSource(ds);
    SetActiveControl(E_Nome);  // the control chosen at design
  }
  TDBEdit* E_Nome;
  TMemo* M_Obs;
  TDBGrid* G_Itens;
  int saidasNome = 0;
};

class DetailGrid5Test : public BaseFormsTest {
 protected:
  // The base constructor has already attached the database, so the table can be created here. Rows
  // 1 and 2 are the starting point for the row counts in the tests.
  DetailGrid5Test() {
    Exec("CREATE TABLE ORVAN.TESTE_REGISTRO (ID NUMBER NOT NULL PRIMARY KEY, "
         "NOME VARCHAR2(40) NOT NULL)");
    Exec("INSERT INTO ORVAN.TESTE_REGISTRO (ID, NOME) VALUES (1, 'Frigorífico Sul')");
    Exec("INSERT INTO ORVAN.TESTE_REGISTRO (ID, NOME) VALUES (2, 'Curtume Leste')");
    upd = new TUpdateSQL(&app());
    upd->InsertSQL().Add("INSERT INTO ORVAN.TESTE_REGISTRO (ID, NOME) VALUES (:ID, :NOME)");
    // OLD_ID is the key as it was before the edit, so the right row is found even if ID itself
    // changes.
    upd->ModifySQL().Add("UPDATE ORVAN.TESTE_REGISTRO SET NOME = :NOME WHERE ID = :OLD_ID");
    upd->DeleteSQL().Add("DELETE FROM ORVAN.TESTE_REGISTRO WHERE ID = :OLD_ID");
    tabela = new TQuery(&app());
    tabela->SetDatabaseName("Data_Base");
    tabela->SQL().Add("SELECT ID, NOME FROM ORVAN.TESTE_REGISTRO ORDER BY ID");
    // A post stays in the dataset until the updates are applied through upd, which lets the tests
    // tell posting from writing.
    tabela->SetCachedUpdates(true);
    tabela->SetUpdateObject(upd);
    // New records get ID 3, the first one free after the seeded rows; the tests look the saved row
    // up under it.
    tabela->OnNewRecord = [](TDataSet* d) { d->FieldByName("ID")->SetAsInteger(3); };
    tabela->Open();
    ds = new TDataSource(&app());
    ds->SetDataSet(tabela);
    form = TForm::Create<TF_Registro>(&app(), ds);
  }
  // Asks the table over the connection and not the dataset, so it shows what was applied, not what
  // is merely cached.
  std::string NomeNoBanco(int id) {
    return Scalar("SELECT NOME FROM ORVAN.TESTE_REGISTRO WHERE ID = :ID", {{"ID", Variant(id)}})
        .AsString();
  }
  int Linhas() { return static_cast<int>(Scalar("SELECT COUNT(*) FROM ORVAN.TESTE_REGISTRO").AsInteger()); }

  TUpdateSQL* upd;
  TQuery* tabela;
  TDataSource* ds;
  TF_Registro* form;
};

TEST_F(DetailGrid5Test, NewRecordIsPostedAppliedAndCommitted) {
  ui().OnModal("F_Registro", [&](TForm&) {
    // NovoRegistro has put the dataset into insert before the window opens.
    EXPECT_EQ(tabela->State(), dsInsert);
    EXPECT_TRUE(form->E_Nome->Focused());
    // Ctrl+S saves with the text still in the focused edit; its exit handler runs once.
    ui().Type("E_Nome", "Charqueada Norte", false);
    ui().PressShortCut("Ctrl+S");
  });
  form->NovoRegistro(tabela);
  EXPECT_EQ(NomeNoBanco(3), "Charqueada Norte");
  EXPECT_EQ(form->saidasNome, 1);
  // Browse state, nothing pending and no open transaction together show that the post, the apply
  // and the commit all went through.
  EXPECT_EQ(tabela->State(), dsBrowse);
  EXPECT_FALSE(tabela->UpdatesPending());
  EXPECT_FALSE(database().InTransaction());
  EXPECT_TRUE(ui().Messages().empty());
}

TEST_F(DetailGrid5Test, FailedSaveIsRolledBackAndTheRecordStaysInEdit) {
  int tentativas = 0;
  // Fails only the first save, so the same open form can be saved again with the second click.
  form->OnCommit = [&](bool) {
    if (++tentativas == 1) throw EDatabaseError("ORA-20001: Lote bloqueado pelo fiscal");
  };
  ui().OnModal("F_Registro", [&](TForm& f) {
    ui().Type("E_Nome", "Charqueada Norte");
    ui().Click("B_Grava");
    // The row written by the apply went with the rollback; the form is still open in edit.
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(Linhas(), 2);
    // The new record had already been posted to the cache, so it comes back in edit state and not
    // as a second insert.
    EXPECT_EQ(tabela->State(), dsEdit);
    EXPECT_FALSE(database().InTransaction());
    // A fatal check, because the next line reads the last message and needs one to exist.
    ASSERT_EQ(ui().Messages().size(), 1u);
    EXPECT_NE(ui().LastMessage().Text.find("Lote bloqueado"), std::string::npos);
    ui().Click("B_Grava");
  });
  form->NovoRegistro(tabela);
  EXPECT_EQ(tentativas, 2);
  EXPECT_EQ(NomeNoBanco(3), "Charqueada Norte");
  EXPECT_EQ(Linhas(), 3);
  EXPECT_FALSE(tabela->UpdatesPending());
}

TEST_F(DetailGrid5Test, SavingCommitsATransactionTheCallerOpened) {
  // Row 9 is written inside the caller's transaction before the form opens. Saving the form ends
  // that transaction, so rows 9 and 3 are committed together.
  database().StartTransaction();
  Exec("INSERT INTO ORVAN.TESTE_REGISTRO (ID, NOME) VALUES (9, 'Aberto pelo chamador')");
  ui().OnModal("F_Registro", [&](TForm&) {
    ui().Type("E_Nome", "Novo");
    ui().Click("B_Grava");
  });
  form->NovoRegistro(tabela);
  EXPECT_FALSE(database().InTransaction());
  EXPECT_EQ(NomeNoBanco(9), "Aberto pelo chamador");
  EXPECT_EQ(NomeNoBanco(3), "Novo");
}

TEST_F(DetailGrid5Test, DeleteAsksOrFollowsTheReturnCode) {
  // With pergunta set, the user's answer decides and retorno is passed as 0. Without it nothing is
  // asked and retorno decides: 6 deletes, 7 keeps the row.
  struct Caso {
    bool pergunta;
    std::optional<TModalResult> resposta;
    int retorno;
    bool exclui;
  } casos[] = {{true, mrYes, 0, true}, {true, mrNo, 0, false}, {false, {}, 6, true},
               {false, {}, 7, false}};
  for (const auto& c : casos) {
    // An earlier case may have deleted row 2 or left it. Deleting first keeps the insert from
    // hitting the primary key, and reopening shows the dataset the restored row.
    Exec("DELETE ORVAN.TESTE_REGISTRO WHERE ID = 2");
    Exec("INSERT INTO ORVAN.TESTE_REGISTRO (ID, NOME) VALUES (2, 'Curtume Leste')");
    tabela->Close();
    tabela->Open();
    ASSERT_TRUE(tabela->Locate("ID", Variant(2)));
    ui().ClearMessages();
    if (c.resposta) ui().Answer(*c.resposta);
    form->ExcluiRegistro(tabela, c.pergunta, c.retorno);
    // One row is left after a deletion, two otherwise; the case is printed on failure.
    EXPECT_EQ(Linhas(), c.exclui ? 1 : 2) << c.pergunta << " " << c.retorno;
    EXPECT_EQ(ui().Messages().size(), c.pergunta ? 1u : 0u);
    if (c.pergunta) {
      EXPECT_EQ(ui().LastMessage().Text, "Deseja excluir registro?");
    }
    EXPECT_FALSE(tabela->UpdatesPending());
    EXPECT_FALSE(database().InTransaction());
  }
}

TEST_F(DetailGrid5Test, MessagesAndCaptionsFollowTheDispatchersLanguage) {
  TsiLangDispatcher idiomas(nullptr);
  form->siLang_F_DetailGrid5->SetLangDispatcher(&idiomas);
  struct Caso {
    int idioma;
    const char *pergunta, *novo, *grava, *adiciona;
  } casos[] = {{1, "Deseja excluir registro?", "&Novo", "&Grava", "&Adiciona"},
               {2, "Desea borrar el registro?", "&Nuevo", "&Grava", "&Añade"},
               {3, "Do you delete record?", "&New", "&Grava", "&Adds"}};
  for (const auto& c : casos) {
    idiomas.SetActiveLanguage(c.idioma);
    EXPECT_EQ(form->B_Novo->Caption(), c.novo);
    EXPECT_EQ(form->Grava1->Caption(), c.grava);
    EXPECT_EQ(form->Adiciona1->Caption(), c.adiciona);
    // Answering no keeps the rows, so the same record serves all three languages and the final
    // count is still 2.
    ui().Answer(mrNo);
    form->ExcluiRegistro(tabela, true, 0);
    EXPECT_EQ(ui().LastMessage().Text, c.pergunta) << c.idioma;
    // The button captions are the same in all three languages; only the question changes.
    EXPECT_EQ(ui().LastMessage().ButtonCaptions, (std::vector<std::string>{"&Yes", "&No"}));
  }
  // Language 3 is still active after the loop, hence the English text.
  EXPECT_EQ(form->siLang_F_DetailGrid5->GetTextOrDefault("IDS_1"), "Do you save record?");
  EXPECT_EQ(Linhas(), 2);
  // The dispatcher is local to the test while the form lives until teardown, so it must be
  // detached before it is destroyed.
  form->siLang_F_DetailGrid5->SetLangDispatcher(nullptr);
}

TEST_F(DetailGrid5Test, FailedDeleteIsRolledBackAndItsChangesCancelled) {
  // The flag tells a deletion from a save, and the exception strikes after the user would have
  // confirmed.
  form->OnCommit = [](bool excluindo) {
    if (excluindo) throw EDatabaseError("ORA-02292: registro filho encontrado");
  };
  ASSERT_TRUE(tabela->Locate("ID", Variant(2)));
  // No window is open here, so the error reaches the caller instead of being shown as a message.
  EXPECT_THROW(form->ExcluiRegistro(tabela, false, mrYes), EDatabaseError);
  EXPECT_EQ(Linhas(), 2);
  // The table's count shows the rollback; the dataset's count shows that the cached deletion was
  // cancelled too.
  EXPECT_EQ(tabela->RecordCount(), 2);
  EXPECT_FALSE(tabela->UpdatesPending());
  EXPECT_FALSE(database().InTransaction());
}

TEST_F(DetailGrid5Test, ViewOnlyWhenUpdatingIsDeniedAndUndoneByTheNextInsert) {
  // Only updating is denied, yet the buttons and menu items for inserting and deleting are
  // expected to be disabled as well.
  Direitos(0, 1, 0);
  ASSERT_TRUE(tabela->Locate("ID", Variant(1)));
  ui().OnModal("F_Registro", [&](TForm&) {
    for (TControl* b : {static_cast<TControl*>(form->B_Novo), static_cast<TControl*>(form->B_Grava)})
      EXPECT_FALSE(b->Enabled()) << b->Name();
    EXPECT_TRUE(form->B_Sair->Enabled());
    for (TMenuItem* m : {form->Novo1, form->Grava1, form->Adiciona1, form->Modifica1, form->Exclui1})
      EXPECT_FALSE(m->Enabled()) << m->Name();
    EXPECT_TRUE(form->Sair1->Enabled());
    EXPECT_TRUE(form->G_Itens->ReadOnly());
    // Whatever is typed is dropped: closing asks nothing.
    ui().Type("E_Nome", "Alterado");
    ui().PressShortCut("Esc");
  });
  form->AlteraRegistro(tabela);
  EXPECT_TRUE(ui().Messages().empty());
  EXPECT_EQ(NomeNoBanco(1), "Frigorífico Sul");
  EXPECT_EQ(tabela->State(), dsBrowse);

  // The same form instance is used again, so the controls disabled by the view-only opening have
  // to be enabled by the next one.
  Direitos(0, 0, 0);
  ui().OnModal("F_Registro", [&](TForm&) {
    EXPECT_TRUE(form->B_Novo->Enabled());
    EXPECT_TRUE(form->B_Grava->Enabled());
    EXPECT_TRUE(form->Grava1->Enabled());
    EXPECT_TRUE(form->Adiciona1->Enabled());
    EXPECT_FALSE(form->G_Itens->ReadOnly());
    EXPECT_TRUE(form->E_Nome->Focused());  // the show handler is back
    ui().Type("E_Nome", "Novo");
    ui().Click("B_Grava");
  });
  form->NovoRegistro(tabela);
  EXPECT_EQ(NomeNoBanco(3), "Novo");
}

TEST_F(DetailGrid5Test, ClosingWithChangesAsks) {
  // Yes saves, no discards, and cancel keeps the window open. The last case therefore presses Esc
  // twice and expects two questions, the second answered with no.
  struct Caso {
    std::vector<TModalResult> respostas;
    const char* nomeFinal;
  } casos[] = {{{mrYes}, "Alterado"}, {{mrNo}, "Frigorífico Sul"}, {{mrCancel, mrNo}, "Frigorífico Sul"}};
  for (const auto& c : casos) {
    // The first case commits "Alterado", so each round puts the name back and reopens the query
    // before starting.
    Exec("UPDATE ORVAN.TESTE_REGISTRO SET NOME = 'Frigorífico Sul' WHERE ID = 1");
    tabela->Close();
    tabela->Open();
    ASSERT_TRUE(tabela->Locate("ID", Variant(1)));
    ui().ClearMessages();
    ui().OnModal("F_Registro", [&](TForm& f) {
      ui().Type("E_Nome", "Alterado");
      for (TModalResult r : c.respostas) {
        ui().Answer(r);
        ui().PressShortCut("Esc");
        EXPECT_EQ(f.Visible(), r == mrCancel);
      }
    });
    form->AlteraRegistro(tabela);
    EXPECT_EQ(ui().Messages().size(), c.respostas.size());
    EXPECT_EQ(ui().LastMessage().Text, "Dados alterados. Deseja gravar o registro?");
    EXPECT_EQ(NomeNoBanco(1), c.nomeFinal);
    // The dataset must agree with the table: after a discard it shows the old name again, not the
    // typed one.
    EXPECT_EQ(tabela->FieldByName("NOME")->AsString(), c.nomeFinal);
    EXPECT_FALSE(tabela->UpdatesPending());
  }
  // An unchanged record closes without a question.
  ui().ClearMessages();
  ui().OnModal("F_Registro", [&](TForm&) { ui().PressShortCut("Esc"); });
  form->AlteraRegistro(tabela);
  EXPECT_TRUE(ui().Messages().empty());
}

TEST_F(DetailGrid5Test, QueryModeDisablesSavingAndGivesEachItsOwnStateBack) {
  // Disabled beforehand to tell restoring from plain enabling: afterwards B_Grava is enabled again
  // while B_Novo stays disabled.
  form->B_Novo->SetEnabled(false);
  ui().OnModal("F_Registro", [&](TForm&) {
    EXPECT_FALSE(form->B_Grava->Enabled());
    EXPECT_FALSE(form->B_Novo->Enabled());
    EXPECT_FALSE(form->Grava1->Enabled());
    EXPECT_FALSE(form->Novo1->Enabled());
    ui().PressShortCut("Esc");
  });
  form->ConsultaRegistro(tabela);
  EXPECT_TRUE(form->B_Grava->Enabled());
  EXPECT_FALSE(form->B_Novo->Enabled());
  EXPECT_TRUE(form->Grava1->Enabled());
  EXPECT_TRUE(form->Novo1->Enabled());
}

TEST_F(DetailGrid5Test, EnterMovesOnButNotInAMemoAndWrapsInAGrid) {
  ui().OnModal("F_Registro", [&](TForm&) {
    // The last argument leaves the text in the edit with the focus still there, so the Enter that
    // follows is what moves on to the memo.
    ui().Type("E_Nome", "Novo", false);
    ui().PressKey(VK_RETURN);
    EXPECT_TRUE(form->M_Obs->Focused());
    ui().PressKey(VK_RETURN);
    EXPECT_TRUE(form->M_Obs->Focused());
    // The second Enter stays in the memo as a line break, which is its whole text.
    EXPECT_EQ(form->M_Obs->Text(), "\r\n");
    ui().Focus("G_Itens");
    // Starts on the last column, so Enter has to wrap to column 0.
    form->G_Itens->SetSelectedIndex(form->G_Itens->Columns().Count() - 1);
    ui().PressKey(VK_RETURN);
    EXPECT_EQ(form->G_Itens->SelectedIndex(), 0);
    // The name typed earlier counts as a change, so Esc asks; no discards the record and the table
    // keeps its two rows.
    ui().Answer(mrNo);
    ui().PressShortCut("Esc");
  });
  form->NovoRegistro(tabela);
  EXPECT_EQ(Linhas(), 2);
}

}  // namespace

namespace {

TEST_F(DetailGrid5Test, SubGridTitleClickSortsItsQuery) {
  TQuery itens(nullptr);
  itens.SetDatabaseName("Data_Base");
  itens.SQL().Add("SELECT ID, NOME FROM ORVAN.TESTE_REGISTRO");
  itens.Open();
  TDataSource dsItens(nullptr);
  dsItens.SetDataSet(&itens);
  form->G_Itens->SetDataSource(&dsItens);
  form->G_Itens->OnTitleClick = [this](TColumn* c) { form->CliqueTitulo(c); };
  form->G_Itens->TitleClick(1);
  // The second click must replace the ordering, not append another: the one-line select grows to
  // four lines and stays there.
  form->G_Itens->TitleClick(1);
  ASSERT_EQ(itens.SQL().Count(), 4);
  EXPECT_EQ(itens.SQL()[1], "/* Clausula WHERE */");
  EXPECT_EQ(itens.SQL()[2], "/* Clausula ORDER BY */");
  EXPECT_EQ(itens.SQL()[3], "ORDER BY \"NOME\"");
  // Ordered by name, row 2 comes before row 1, which shows the query was run again with the new
  // clause.
  EXPECT_EQ(itens.FieldByName("NOME")->AsString(), "Curtume Leste");
  // The query and its data source are locals that end before the form does, so the grid must let
  // go of them here.
  form->G_Itens->SetDataSource(nullptr);
}

}  // namespace
