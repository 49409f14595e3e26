// The shell's session and lifetime entry points on a real in-memory host database: DBSync's
// hand-over of the session rows, the clock check of the receiving list, LibExit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/lang.h"
#include "framework/pesquisa_global.h"
#include "framework/pesquisa_global2.h"
#include "framework/pesquisa_global5.h"
#include "framework/pesquisa_global_xe.h"
#include "framework/sql_routines_db.h"
#include "hostdb/hostdb.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/db/sqlite/connection.h"
#include "platform/vcl/ui_driver.h"
#include "receiving/U_OrdemRecebimento.h"
#include "shell/data_module.h"
#include "shell/error_dialog.h"
#include "shell/library.h"

namespace {

// The server's clock, as SYSDATE reads it on the test's connection.
TDateTime g_servidor = 0;

// Returns g_servidor as ISO text, so a test moves the server clock just by assigning that
// variable. SQLITE_TRANSIENT makes SQLite copy the text before iso goes out of scope.
void RelogioServidor(sqlite3_context* ctx, int, sqlite3_value**) {
  const std::string iso = DateTimeToIso(g_servidor);
  sqlite3_result_text(ctx, iso.c_str(), -1, SQLITE_TRANSIENT);
}

const TDateTime kAgora = 46000 + 10.0 / 24;  // a workstation clock at 10:00

// Each test gets its own in-memory host database, a freshly initialized library and a UI driver.
// Both clocks start at kAgora, so they agree until a test shifts g_servidor.
class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    FormatSettings() = TFormatSettings::Brazilian();
    Clock::Pin(kAgora);
    g_servidor = kAgora;
    conn_ = hostdb::OpenMemory();
    sqlite3_create_function_v2(db::sqlite::RawHandle(*conn_), "ORACLE_SYSDATE", 0, SQLITE_UTF8,
                               nullptr, RelogioServidor, nullptr, nullptr, nullptr);
    IniciaBiblioteca();
    ui_ = std::make_unique<TUiDriver>(Application());
  }
  ~ShellTest() override {
    // Teardown reverses construction: the driver goes before the library it drives, and the clock
    // stays pinned until both are gone. conn_ is a member, so it outlives this whole body.
    ui_.reset();
    FinalizaBiblioteca();
    Clock::Unpin();
  }

  // ordem is stored in n_value, the column that decides the order in which DBSync reads the rows.
  void Sessao(const std::string& nome, const std::string& valor, int ordem) {
    conn_->Execute("INSERT INTO orvan.orvan_session (name, c_value, n_value) VALUES (:n, :c, :o)",
                   {{"n", Variant(nome)}, {"c", Variant(valor)}, {"o", Variant(int64_t{ordem})}});
  }
  int64_t Contagem(const std::string& sql) { return conn_->Execute(sql).rows[0][0].AsInteger(); }
  // The handle is passed as a raw pointer while conn_ keeps ownership, so the connection has to
  // outlive the library's use of it.
  void Sincroniza() { DBSync(nullptr, conn_.get(), nullptr); }

  std::shared_ptr<db::Connection> conn_;
  std::unique_ptr<TUiDriver> ui_;
};

TEST_F(ShellTest, DBSyncConsumesTheSessionRowsInOrderAndAttachesTheHostSession) {
  // Rows are inserted out of n_value order on purpose, so insertion order cannot pass for the
  // sort.
  Sessao("*BDE*USER NAME", "PLANTA", 3);
  Sessao("*BDE*PATH", "/srv/orvan.db", 1);
  Sessao("*BDE*LANGUAGE", "2", 2);
  Sessao("*BDE*LANGUAGE", "3", 5);  // the lower n_value wins
  Sessao("HOST ONLY", "kept", 4);
  std::vector<std::string> enviados;
  // Installed after the inserts, so enviados holds only what DBSync itself sends.
  conn_->SetTraceHook([&](const std::string& sql, const std::vector<db::BoundParam>&) {
    enviados.push_back(sql);
  });
  Sincroniza();
  conn_->SetTraceHook(nullptr);

  TDatabase* d = DataModule_Library->Database1;
  // The "*BDE*" prefix is stripped and the rows follow n_value 1, 2, 3, 5. Both LANGUAGE entries
  // stay in the list, but the first one, 2, sets the active language.
  EXPECT_EQ(d->Params().Text(),
            "PATH=/srv/orvan.db\r\nLANGUAGE=2\r\nUSER NAME=PLANTA\r\nLANGUAGE=3\r\n");
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2);
  EXPECT_EQ(siLangDispatcher_Main, DataModule_Library->siLangDispatcher_Main);
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM orvan.orvan_session WHERE name LIKE '*BDE*%'"), 0);
  // The row left is "HOST ONLY": without the prefix it belongs to the host and must not be
  // consumed.
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM orvan.orvan_session"), 1);
  // Attached to the host's own connection, without a logon of its own.
  EXPECT_EQ(d->Handle().get(), conn_.get());
  // Role and company are set by the connect handler, which must not run when the library merely
  // joins a session the host has already set up.
  for (const std::string& sql : enviados) {
    EXPECT_EQ(sql.find("SET ROLE"), std::string::npos) << sql;
    EXPECT_EQ(sql.find("SET_EMPRESA"), std::string::npos) << sql;
  }
  // The library's statements run in the host's session.
  EXPECT_EQ(UsuarioBanco(), conn_->User());
  // The list bases follow the language chosen by the host.
  Ex_F_OrdemRecebimento(nullptr, 0);
  EXPECT_EQ(F_OrdemRecebimento->B_Novo->Caption(), "&Nuevo");
  EXPECT_EQ(F_OrdemRecebimento->Sair1->Caption(), "&Salir");
}

TEST_F(ShellTest, LanguageFallsBackToPortuguese) {
  struct Caso {
    const char* valor;  // nullptr: no LANGUAGE row
    int idioma;
  };
  for (const Caso& c : {Caso{"3", 3}, Caso{nullptr, 1}, Caso{"abc", 1}, Caso{"", 1}}) {
    SCOPED_TRACE(c.valor ? c.valor : "(missing)");
    // Starting from 2, a value no case expects, proves that the fallback really assigns 1 and does
    // not just leave the previous language in place.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
    // Keeps the session non-empty in the case without a LANGUAGE row, so that case differs from
    // having no session rows at all.
    Sessao("*BDE*DEFAULT COMPANY", "1", 1);
    if (c.valor) Sessao("*BDE*LANGUAGE", c.valor, 2);
    // Also consumes the rows, so the next case does not inherit this one's LANGUAGE.
    Sincroniza();
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.idioma);
  }
}

TEST_F(ShellTest, DBSyncWithoutSessionRowsEmptiesTheParameters) {
  Sincroniza();
  EXPECT_EQ(DataModule_Library->Database1->Params().Count(), 0);
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
}

TEST_F(ShellTest, DBSyncWithoutAHandleFailsToTheHost) {
  EXPECT_THROW(DBSync(nullptr, nullptr, nullptr), EDatabaseError);
}

TEST_F(ShellTest, SetEmpresaSetsTheSessionCompany) {
  conn_->Execute(
      "INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Planta Sete')");
  Sincroniza();
  // 7 differs from the default company 1, so the value read back can only come from this call.
  DataModule_Library->SetEmpresa(7);
  EXPECT_EQ(EmpresaAtual(), 7);
}

// The clock check of the receiving list: more than 0.125 day apart refuses the modal list.
TEST_F(ShellTest, ClockCheckAtAndBeyondAnEighthOfADay) {
  const TDateTime segundo = 1.0 / 86400;
  struct Caso {
    const char* nome;
    TDateTime diferenca;  // server - workstation
    bool modal;
    bool mostrada;
  };
  // The limit is inclusive on both sides: against a workstation at 10:00, a server at 07:00 or
  // 13:00 is accepted, while 06:59:59 and 13:00:01 are refused. The last row shows that a modeless
  // list opens whatever the difference.
  const Caso casos[] = {
      {"same time", 0, true, true},
      {"exactly 3h ahead", 0.125, true, true},
      {"exactly 3h behind", -0.125, true, true},
      {"3h and 1s ahead", 0.125 + segundo, true, false},
      {"3h and 1s behind", -0.125 - segundo, true, false},
      {"a day ahead, modeless", 1, false, true},
  };
  Sincroniza();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    g_servidor = kAgora + c.diferenca;
    ui_->ClearMessages();
    bool exibida = false;
    // A modal call returns only once the form closes, so the handler has to click B_Sair. When the
    // list is refused the handler never runs and exibida stays false.
    ui_->OnModal("F_OrdemRecebimento", [&](TForm&) {
      exibida = true;
      ui_->Click("B_Sair");
    });
    Ex_F_OrdemRecebimento(nullptr, c.modal ? 1 : 0);
    // The handler refers to this iteration's exibida, so it must not survive into the next one.
    ui_->ClearModalHandlers();
    if (!c.modal) {
      ASSERT_NE(F_OrdemRecebimento, nullptr);
      exibida = F_OrdemRecebimento->Visible();
      // A modeless list outlives the call that opened it, so the test frees it before the next
      // case opens another.
      F_OrdemRecebimento->Free();
    }
    EXPECT_EQ(exibida, c.mostrada);
    if (c.mostrada) {
      EXPECT_TRUE(ui_->Messages().empty());
    } else {
      ASSERT_EQ(ui_->Messages().size(), 1u);
      EXPECT_EQ(ui_->LastMessage().Text, "Data/hora do servidor é muito diferente do computador local.");
      EXPECT_EQ(ui_->LastMessage().Buttons, mbOK);
    }
    // The modal list is freed whether it was shown or refused.
    if (c.modal) {
      EXPECT_EQ(F_OrdemRecebimento, nullptr);
    }
  }
}

TEST_F(ShellTest, ModelessListsStayOpenAndEachCallCreatesANewOne) {
  Sincroniza();
  g_servidor = kAgora + 1;  // a day apart: never compared in this mode, but still read
  int leituras = 0;
  conn_->SetTraceHook([&](const std::string& sql, const std::vector<db::BoundParam>&) {
    if (sql.find("SYSDATE") != std::string::npos) ++leituras;
  });
  Ex_F_OrdemRecebimento(nullptr, 0);
  conn_->SetTraceHook(nullptr);
  EXPECT_GE(leituras, 1);
  EXPECT_TRUE(ui_->Messages().empty());
  // The next call overwrites the global pointer, so each list is remembered separately here.
  TF_OrdemRecebimento* primeira = F_OrdemRecebimento;
  EXPECT_TRUE(primeira->Visible());
  Ex_F_OrdemRecebimento(nullptr, 0);
  TF_OrdemRecebimento* segunda = F_OrdemRecebimento;
  EXPECT_NE(segunda, primeira);
  EXPECT_TRUE(primeira->Visible());
  // Closed by the user, a modeless list is freed: the host could never show it again.
  ui_->Click(*primeira, "B_Sair");
  // primeira dangles from here on; only its address may be looked up, never its members.
  EXPECT_FALSE(Application().Screen().IsAlive(primeira));
  // Closing an older list leaves the global on the newer one; only closing the current list moves
  // it back.
  EXPECT_EQ(F_OrdemRecebimento, segunda);
  // The list the receiving screens read is always a live one: the one still open, then none.
  Ex_F_OrdemRecebimento(nullptr, 0);
  TF_OrdemRecebimento* terceira = F_OrdemRecebimento;
  ui_->Click(*terceira, "B_Sair");
  EXPECT_FALSE(Application().Screen().IsAlive(terceira));
  EXPECT_EQ(F_OrdemRecebimento, segunda);
  EXPECT_TRUE(segunda->Visible());
  ui_->Click(*segunda, "B_Sair");
  EXPECT_EQ(F_OrdemRecebimento, nullptr);
}

TEST_F(ShellTest, LibExitFreesWhatTheLoadCreatedAndLeavesLaterForms) {
  Sincroniza();
  ASSERT_NE(F_PesquisaGlobal, nullptr);
  ASSERT_NE(F_PesquisaGlobal2, nullptr);
  ASSERT_NE(F_PesquisaGlobal5, nullptr);
  ASSERT_NE(F_PesquisaGlobalXE, nullptr);
  ASSERT_NE(F_Erro, nullptr);
  // Taken with the five dialogs already present and before the list opens, which gives the formas
  // + 1 - 5 below.
  const int formas = Application().Screen().FormCount();
  Ex_F_OrdemRecebimento(nullptr, 0);
  TF_OrdemRecebimento* lista = F_OrdemRecebimento;
  // The fixture's destructor still calls FinalizaBiblioteca after this, so that function has to
  // cope with a library already shut down.
  LibExit();
  EXPECT_EQ(F_PesquisaGlobal, nullptr);
  EXPECT_EQ(F_PesquisaGlobal2, nullptr);
  EXPECT_EQ(F_PesquisaGlobal5, nullptr);
  EXPECT_EQ(F_PesquisaGlobalXE, nullptr);
  EXPECT_EQ(F_Erro, nullptr);
  EXPECT_EQ(Application().Screen().FormCount(), formas + 1 - 5);  // the five dialogs go, the list stays
  EXPECT_EQ(DataModule_Library, nullptr);
  EXPECT_EQ(siLangDispatcher_Main, nullptr);
  EXPECT_TRUE(Application().Screen().IsAlive(lista));
  // Only unloading may follow: a late call is refused instead of touching freed objects.
  EXPECT_THROW(Sincroniza(), Exception);
}

// Only a logon of the library's own connection runs the connect handler.
TEST_F(ShellTest, SelfLogonSetsRoleNlsAndDefaultCompany) {
  struct Caso {
    const char* empresa;  // DEFAULT COMPANY; nullptr: none
    int esperada;
  };
  for (const Caso& c : {Caso{"3", 3}, Caso{nullptr, 1}, Caso{"x", 1}}) {
    SCOPED_TRACE(c.empresa ? c.empresa : "(missing)");
    // A separate database for each case, so no company set earlier, here or on the host's
    // connection, can satisfy the checks.
    std::shared_ptr<db::Connection> propria = hostdb::OpenMemory();
    std::vector<std::string> enviados;
    Variant empresa;
    propria->SetTraceHook([&](const std::string& sql, const std::vector<db::BoundParam>& p) {
      enviados.push_back(sql);
      // Keeps the value bound to :empresa, because the SQL text shows only the placeholder.
      if (sql.find("SET_EMPRESA") != std::string::npos && !p.empty()) empresa = p[0].Value();
    });
    // The factory is static and its lambda refers to the local propria, so it is reset below
    // before that variable goes out of scope.
    TDatabase::SetConnectionFactory([&](const TStrings&) { return propria; });
    DefineSenhaPapel("segredo");
    TDatabase* d = DataModule_Library->Database1;
    // Closing first makes SetConnected(true) a real logon, and clearing removes the previous
    // case's DEFAULT COMPANY. With no entry or with "x" the company falls back to 1.
    d->Close();
    d->Params().Clear();
    if (c.empresa) d->Params().Add(std::string("DEFAULT COMPANY=") + c.empresa);
    d->SetConnected(true);
    TDatabase::SetConnectionFactory(nullptr);
    propria->SetTraceHook(nullptr);
    // The count is asserted before indexing. The order is role, NLS settings, company, with
    // nothing else sent in between.
    ASSERT_EQ(enviados.size(), 3u);
    EXPECT_EQ(enviados[0], "SET ROLE ORVAN_USER IDENTIFIED BY ****");  // the trace never sees the password
    EXPECT_EQ(enviados[1], "BEGIN ORVAN.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(enviados[2], "BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;");
    EXPECT_EQ(empresa.AsFloat(), c.esperada);
    EXPECT_EQ(EmpresaAtual(), c.esperada);
    d->Close();
  }
}

TEST_F(ShellTest, TranslationsBesideTheHostExecutableActivateTheLocalizer) {
  const std::string ini = PastaExecutavelHost() + "traducaodevexpress.ini";
  {
    // The inner block closes the stream, so the text is on disk before the data module looks for
    // it.
    std::ofstream out(ini);
    out << "[Portuguese]\nsdxGridNoDataInfo=<Sem dados>\n[Spanish]\nsdxGridNoDataInfo=<Sin datos>\n";
  }
  // The file matters only while the module is being created: it is deleted straight afterwards,
  // yet the texts remain available.
  auto* dm = TDataModule::Create<TDataModule_Library>(nullptr);
  std::remove(ini.c_str());
  EXPECT_TRUE(dm->cxLocalizer->Active());
  // Index 1 selects the Spanish section here, whereas the language dispatcher uses 1 as the
  // Portuguese fallback and 2 for Spanish; the two numberings must not be mixed.
  EXPECT_EQ(dm->cxLocalizer->Language(), 1);
  EXPECT_EQ(dm->cxLocalizer->Text("sdxGridNoDataInfo"), "<Sin datos>");
  dm->Free();

  // With the file gone, a second module has nothing to load and leaves the localizer inactive.
  auto* sem = TDataModule::Create<TDataModule_Library>(nullptr);
  EXPECT_FALSE(sem->cxLocalizer->Active());
  sem->Free();
}

}  // namespace
