/*
 * Raises database errors inside the UI driver and checks the three places where the response
 * shows: the dialog, the clipboard and the SQL sent to the accounting package. The fixture routes
 * the application's exception hook to F_Erro->Translate, so a thrown message takes the same path
 * as a failure in a running form. Text carrying CTB_ONLINE leads to the accounting handling, while
 * the ORA-00001 text leads to the translated dialog. Modal handlers have to be registered before
 * the error is raised, because they act while the dialog is open.
 */
#include "shell/error_dialog.h"

#include <gtest/gtest.h>

#include "framework/base_forms_fixture.h"
#include "platform/report/printer.h"

namespace {

class ErrorDialogTest : public BaseFormsTest {
 protected:
  ErrorDialogTest() {
    app().CreateForm(F_Erro);
    app().OnException = [](TComponent* s, Exception& e) { F_Erro->Translate(s, e); };
    conn().SetTraceHook([this](const std::string& sql, const std::vector<db::BoundParam>&) {
      if (sql.find("PKG_INCONSISTENCIA_CONTABIL") != std::string::npos) blocos.push_back(sql);
    });
  }
  ~ErrorDialogTest() override {
    // The hook captures this and writes to blocos, which is destroyed before the base fixture's
    // destructor runs, so it has to be detached here.
    conn().SetTraceHook(nullptr);
    F_Erro = nullptr;  // freed with the application
  }
  // Throwing inside Run lets the application's exception hook receive the error; control then
  // returns to the test, which can inspect the result.
  void Falha(const std::string& mensagem) {
    ui().Run([&] { throw EDatabaseError(mensagem); });
  }
  void RegistraInconsistencia(const std::string& descricao) {
    Exec("BEGIN ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, 'NFE', '1234', "
         "'K1', :D); END;",
         {{"D", Variant(descricao)}});
  }
  int Inconsistencias() {
    return static_cast<int>(
        Scalar("SELECT COUNT(*) FROM ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInteger());
  }
  std::vector<std::string> blocos;
};

TEST_F(ErrorDialogTest, ShowsTheServerTranslationAndCopiesBothTexts) {
  // TRECHO holds only the error code, yet the raised text continues after it, so the lookup has to
  // match a fragment of the message.
  Exec("INSERT INTO ORVAN.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TRECHO, MENSAGEM) "
       "VALUES (900, 'ORA-00001', 'Registro já cadastrado.')");
  ui().OnModal("F_Erro", [&](TForm&) {
    EXPECT_EQ(F_Erro->Memo1->Text(), "Registro já cadastrado.");
    ui().Click("Copiarinformaestcnicas1");
    ui().Click("SpeedButton1");
  });
  Falha("ORA-00001: unique constraint (ORVAN_VEN.PK_X) violated");
  ASSERT_EQ(ui().ModalLog().size(), 1u);
  EXPECT_EQ(ui().ModalLog()[0].Result, mrOk);
  TStrings linhas;
  linhas.SetText(app().Clipboard().AsText());
  ASSERT_EQ(linhas.Count(), 5);
  EXPECT_EQ(linhas[0], "****** Mensagem Exibida ******");
  EXPECT_EQ(linhas[1], "Registro já cadastrado.");
  EXPECT_EQ(linhas[2], "");
  EXPECT_EQ(linhas[3], "****** Mensagem Técnica ******");
  EXPECT_EQ(linhas[4], "ORA-00001: unique constraint (ORVAN_VEN.PK_X) violated");
  EXPECT_TRUE(blocos.empty());
}

TEST_F(ErrorDialogTest, AccountingFailureWithoutInconsistenciesShowsNothingAndCleansUp) {
  Falha("ORA-20000: CTB_ONLINE - lancamento sem conta");
  EXPECT_TRUE(ui().ModalLog().empty());
  EXPECT_TRUE(ui().Messages().empty());
  // Both blocks are sent even though nothing was registered: first the save, then the reset with
  // its delete. The strings are compared exactly, double spaces included.
  ASSERT_EQ(blocos.size(), 2u);
  EXPECT_EQ(blocos[0], "BEGIN  ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  EXPECT_EQ(blocos[1],
            "BEGIN  ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
            "  DELETE ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
}

TEST_F(ErrorDialogTest, AccountingInconsistenciesAreListedPrintedAndCleared) {
  Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorifico Modelo')");
  RegistraInconsistencia("Conta contabil nao encontrada");
  // Jobs collect in the shared default printer, so it is emptied before and after; the single job
  // counted below is then this test's own.
  TReportPrinter::Default().ClearJobs();
  ui().OnModal("F_ProcessarContabilizacaoInconsistencia", [&](TForm& f) {
    auto& lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
    EXPECT_EQ(lista.Q_Inconsistencia->RecordCount(), 1);
    EXPECT_EQ(lista.Q_Inconsistencia->FieldByName("DESCRICAO")->AsString(),
              "Conta contabil nao encontrada");
    EXPECT_EQ(lista.sEmpresaContabil, "FRIGORIFICO MODELO");
    // The start date takes ten characters (indexes 0 to 9), so the separator is found at index 10,
    // as in "01/02/2030 a ...".
    EXPECT_EQ(lista.sPeriodoContabil.find(" a "), 10u);
    auto* tv = lista.cxGrid1DBTableView1;
    EXPECT_TRUE(tv->OptionsView.Footer);
    ASSERT_EQ(tv->DataController().Summary().FooterSummaryItems.size(), 1u);
    EXPECT_EQ(tv->DataController().Summary().FooterSummaryItems[0].Column->DataBinding.FieldName,
              "CODIGO_EMPRESA");
    EXPECT_EQ(tv->DataController().Summary().FooterSummaryTexts(0), "Total:1");
    ui().Click("B_Imprime");
    ui().PressShortCut("Esc");
  });
  // The bare marker is enough to choose the accounting path; no ORA prefix is needed.
  Falha("CTB_ONLINE");
  ASSERT_EQ(ui().ModalLog().size(), 1u);
  ASSERT_EQ(TReportPrinter::Default().Jobs().size(), 1u);
  std::string pagina;
  for (const auto& l : TReportPrinter::Default().Jobs()[0].Pages.at(0)) pagina += l + "\n";
  EXPECT_NE(pagina.find("Relação Inconsistências Contabilização"), std::string::npos);
  EXPECT_NE(pagina.find("FRIGORIFICO MODELO"), std::string::npos);
  EXPECT_NE(pagina.find("Conta contabil nao encontrada"), std::string::npos);
  EXPECT_EQ(Inconsistencias(), 0);
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
  TReportPrinter::Default().ClearJobs();
}

}  // namespace
