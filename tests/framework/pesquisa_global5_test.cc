/*
 * Exercises the TF_PesquisaGlobal5 search dialog on a small table of four rows in two companies.
 * The fixture creates the table and the dialog, and Abre opens it with the company bound as a
 * parameter. Open runs the dialog modally, so a test first hands OnModal the steps to play inside
 * it and then calls Abre, which returns the chosen field. The checks cover what is preselected,
 * the SQL left after searching and sorting, and the two styles.
 */
#include "framework/pesquisa_global5.h"

#include <gtest/gtest.h>

#include "base_forms_fixture.h"

namespace {

class PesquisaGlobal5Test : public BaseFormsTest {
 protected:
  PesquisaGlobal5Test() {
    Exec("CREATE TABLE ORVAN.TESTE_PESQUISA (CODIGO NUMBER NOT NULL PRIMARY KEY, "
         "NOME VARCHAR2(40), EMPRESA NUMBER)");
    Exec("INSERT INTO ORVAN.TESTE_PESQUISA VALUES (1, 'ALFA SA', 1)");
    Exec("INSERT INTO ORVAN.TESTE_PESQUISA VALUES (2, 'BETA LTDA', 1)");
    Exec("INSERT INTO ORVAN.TESTE_PESQUISA VALUES (3, 'D''AVILA ME', 1)");
    Exec("INSERT INTO ORVAN.TESTE_PESQUISA VALUES (4, 'ALFAMA', 2)");
    dlg = TForm::Create<TF_PesquisaGlobal5>(&app());
  }
  // Field positions count from 1 in the SELECT list: resultado picks the value returned, campo the
  // column preselected for searching. Operator 3 shows as "Contendo" in this dialog.
  Variant Abre(int resultado, int campo, int operador, pgStyle estilo, int empresa = 1,
               const std::string& sql = kSql) {
    return dlg->Open(sql, resultado, campo, operador, estilo, "", {{"EMPRESA", Variant(empresa)}});
  }
  // Counts lines that begin with inicio. The WHERE inside the caller's own SELECT is not counted,
  // because that line starts with SELECT.
  static int Conta(const TStrings& sql, const std::string& inicio) {
    int n = 0;
    for (const auto& l : sql) n += l.rfind(inicio, 0) == 0;
    return n;
  }
  static inline const std::string kSql =
      "SELECT CODIGO, NOME FROM ORVAN.TESTE_PESQUISA WHERE EMPRESA = :EMPRESA";
  TF_PesquisaGlobal5* dlg;
};

TEST_F(PesquisaGlobal5Test, WordSearchPreselectsColumnAndOperatorAndCancelGivesNull) {
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    EXPECT_EQ(dlg->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(dlg->ComboBox1->Text(), "CODIGO");
    EXPECT_EQ(dlg->ComboBox2->Text(), "Contendo");
    EXPECT_TRUE(dlg->Word_Search->Focused());
    EXPECT_TRUE(dlg->Panel1->Visible());
    EXPECT_FALSE(dlg->B_Localiza->Enabled());
    ui().Type("Word_Search", "x", false);
    EXPECT_TRUE(dlg->B_Localiza->Enabled());
    EXPECT_EQ(dlg->Query->RecordCount(), 3);  // the caller's bound company
    ui().PressShortCut("Esc");
  });
  EXPECT_TRUE(Abre(1, 1, 3, pgWordSearch).IsNull());
  EXPECT_FALSE(dlg->Query->Active());
}

TEST_F(PesquisaGlobal5Test, SearchFindingOneRowConfirmsIt) {
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    ui().Type("Word_Search", "beta", false);
    ui().PressKey(VK_RETURN);
  });
  EXPECT_EQ(Abre(1, 2, 1, pgWordSearch).AsInteger(), 2);
  // The typed "beta" finds BETA LTDA because the column is compared in upper case.
  EXPECT_EQ(dlg->Query->SQL()[dlg->Query->SQL().Count() - 2],
            "WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA");
  // A quote in the search text is searched for, bound as a value.
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    ui().Type("Word_Search", "d'a", false);
    ui().Click("B_Localiza");
  });
  EXPECT_EQ(Abre(1, 2, 1, pgWordSearch).AsInteger(), 3);
}

TEST_F(PesquisaGlobal5Test, SearchSortSearchKeepsOneConditionAndOneOrder) {
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    ui().Type("Word_Search", "a", false);
    ui().Click("B_Localiza");
    EXPECT_EQ(dlg->Query->RecordCount(), 3);
    // Columns count from 0 here, so this sorts by NOME. The search that follows must replace the
    // old condition and keep this order.
    dlg->DBGrid1->TitleClick(1);
    ui().Type("Word_Search", "e", false);
    ui().Click("B_Localiza");
    const TStrings& sql = dlg->Query->SQL();
    EXPECT_EQ(Conta(sql, "WHERE "), 1);
    EXPECT_EQ(Conta(sql, "ORDER BY "), 1);
    EXPECT_EQ(Conta(sql, "/* Clausula WHERE */"), 1);
    EXPECT_EQ(Conta(sql, "/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"NOME\"");
    // "e" is found in BETA LTDA and D'AVILA ME but not in ALFA SA, and the kept order puts BETA
    // first.
    EXPECT_EQ(dlg->Query->RecordCount(), 2);
    EXPECT_EQ(dlg->Query->RecNo(), 1);
    EXPECT_EQ(dlg->Query->FieldByName("NOME")->AsString(), "BETA LTDA");
    ui().Click("B_OK");
  });
  EXPECT_EQ(Abre(2, 2, 3, pgWordSearch).AsString(), "BETA LTDA");
}

TEST_F(PesquisaGlobal5Test, RowidIsHiddenAndNotSearchableButCountsForTheResult) {
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    EXPECT_EQ(dlg->ComboBox1->Items().Count(), 2);
    EXPECT_EQ(dlg->ComboBox1->Items().IndexOf("ROWID"), -1);
    EXPECT_EQ(dlg->ComboBox1->Text(), "NOME");
    TColumn* rowid = dlg->DBGrid1->Columns().ByFieldName("ROWID");
    ASSERT_NE(rowid, nullptr);
    EXPECT_FALSE(rowid->Visible);
    ui().Type("Word_Search", "alfa", false);
    ui().PressKey(VK_RETURN);
  });
  // ROWID is field 1 of the list, so result 2 is CODIGO and search field 3 is NOME, although the
  // combo box offers just two names. ALFAMA belongs to company 2, which leaves one match and lets
  // the search confirm itself.
  Variant v = Abre(2, 3, 1, pgWordSearch, 1,
                   "SELECT ROWID, CODIGO, NOME FROM ORVAN.TESTE_PESQUISA WHERE EMPRESA = :EMPRESA");
  EXPECT_EQ(v.AsInteger(), 1);
}

TEST_F(PesquisaGlobal5Test, SingleStyleShowsOnlyTheGrid) {
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    EXPECT_FALSE(dlg->Panel1->Visible());
    EXPECT_FALSE(dlg->B_Localiza->Visible());
    EXPECT_FALSE(dlg->Pesquisar1->Enabled());
    EXPECT_TRUE(dlg->DBGrid1->Focused());
    EXPECT_EQ(dlg->Query->RecordCount(), 1);
    ui().PressKey(VK_RETURN);
  });
  // Company 2 owns a single row, and Enter in the grid returns its second field.
  EXPECT_EQ(Abre(2, 1, 1, pgSingle, 2).AsString(), "ALFAMA");
}

}  // namespace
