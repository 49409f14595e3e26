/*
 * Exercises three search dialogs and the function that sorts a grid by its title, on five rows of
 * the label reading log. A dialog test gives OnModal the steps to play, then calls Open, which
 * runs them and returns the chosen field, or null after Esc. Two of the dialogs work on a query
 * and one on an in-memory copy of the rows. The title sort is tested on a plain grid and query,
 * without a dialog.
 */
#include "framework/pesquisa_global.h"

#include "base_forms_fixture.h"
#include "framework/pesquisa_global2.h"
#include "framework/pesquisa_global_xe.h"

namespace {

const char* const kSql = "SELECT ROWID, ID_LOG_LEITURA_ETIQUETA ID, USUARIO FROM ORVAN.LOG_LEITURA_ETIQUETA";

class PesquisaTest : public BaseFormsTest {
 protected:
  PesquisaTest() {
    int id = 0;
    // The ids run from 1 (ANA) to 5 (100% ANA) in this order, and later results rest on them. The
    // quote and the percent sign test text that has a meaning of its own in SQL.
    for (const char* nome : {"ANA", "ANABELA", "D'AVILA", "BRUNO", "100% ANA"})
      Exec("INSERT INTO ORVAN.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, USUARIO) VALUES (:I, :U)",
           {{"I", Variant(++id)}, {"U", Variant(nome)}});
  }
  std::vector<std::string> Sql(const TQuery* q) const { return q->SQL().Lines(); }
  static int Contagem(const std::vector<std::string>& linhas, const std::string& parte) {
    int n = 0;
    for (const auto& l : linhas)
      if (l.find(parte) != std::string::npos) ++n;
    return n;
  }
  TComponent owner;
};

TEST_F(PesquisaTest, Global2SearchesWithBoundTextAndNeverConfirmsByItself) {
  auto* f = TForm::Create<TF_PesquisaGlobal2>(&owner);
  ui().OnModal("F_PesquisaGlobal2", [&](TForm&) {
    EXPECT_EQ(f->Caption(), "Pesquisa ");
    EXPECT_EQ(f->ActiveControl(), f->Word_Search);
    EXPECT_TRUE(f->Panel1->Visible());
    EXPECT_TRUE(f->B_Pesquisa->Enabled());  // even with no text
    // ROWID stays among the columns; its own operator order.
    EXPECT_EQ(f->ComboBox1->Items().Lines(), (std::vector<std::string>{"ROWID", "ID", "USUARIO"}));
    EXPECT_EQ(f->ComboBox1->Text(), "USUARIO");
    EXPECT_EQ(f->ComboBox2->Text(), "Contendo");
    // The caller's statement is wrapped as a subquery, so a condition can name a result column
    // such as ID, which is an alias inside it. Searching inserts its WHERE line after the marker
    // at index 3, hence index 4 below.
    EXPECT_EQ(Sql(f->Query), (std::vector<std::string>{"SELECT * FROM (", kSql, ")", "/* Clausula WHERE */",
                                                        "/* Clausula ORDER BY */"}));

    ui().Type("Word_Search", "d'avila", false);
    ui().PressKey(VK_RETURN);  // searches, the text keeps the focus
    EXPECT_EQ(f->Query->RecordCount(), 1);
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ(Sql(f->Query)[4], "WHERE Upper(\"USUARIO\") LIKE :VALOR_PESQUISA");
    EXPECT_EQ(f->Query->ParamByName("VALOR_PESQUISA").AsString(), "%D'AVILA%");

    f->DBGrid1->TitleClick(1);
    ui().SelectItem("ComboBox2", "Iniciado");
    // "Iniciado" matches from the start of the text: ANA and ANABELA qualify, 100% ANA does not.
    // Sorted by ID, the second row is ANABELA.
    ui().Type("Word_Search", "ana", false);
    ui().Click("B_Pesquisa");
    // One marker and one line each.
    EXPECT_EQ(Contagem(Sql(f->Query), "WHERE "), 2);
    EXPECT_EQ(Contagem(Sql(f->Query), "ORDER BY"), 2);
    EXPECT_EQ(f->Query->RecordCount(), 2);
    ui().Focus("DBGrid1");
    ui().PressKey(VK_DOWN);
    ui().PressKey(VK_RETURN);  // Enter in the grid confirms
  });
  // Operator 1 is "Contendo" here, while TF_PesquisaGlobalXE uses 3 for it.
  EXPECT_EQ(f->Open(kSql, 3, 3, 1, pgWordSearch), Variant("ANABELA"));
  EXPECT_FALSE(f->Query->Active());

  ui().OnModal("F_PesquisaGlobal2", [&](TForm&) {
    EXPECT_FALSE(f->Panel1->Visible());
    EXPECT_FALSE(f->B_Pesquisa->Visible());
    EXPECT_FALSE(f->Pesquisar1->Enabled());
    ui().PressShortCut("Esc");
  });
  EXPECT_TRUE(f->Open(kSql, 2, 1, 1, pgSingle).IsNull());
}

// A decimal or a date typed as the user writes it (the session's NLS) finds its rows: the
// wrapped statement's column is typed from the query inside it.
TEST_F(PesquisaTest, Global2FindsDecimalsAndDatesAsTyped) {
  Exec("UPDATE ORVAN.LOG_LEITURA_ETIQUETA SET DATA = TO_DATE('15/06/2026', 'DD/MM/YYYY') WHERE ID_LOG_LEITURA_ETIQUETA = 2");
  const char* sql = "SELECT ID_LOG_LEITURA_ETIQUETA ID, USUARIO, DATA, ID_LOG_LEITURA_ETIQUETA / 2 METADE"
                    " FROM ORVAN.LOG_LEITURA_ETIQUETA";
  auto* f = TForm::Create<TF_PesquisaGlobal2>(&owner);
  struct Busca {
    const char* coluna;
    const char* texto;
    const char* usuario;
  };
  // METADE is half the id, so 1,5 is id 3, D'AVILA. The date was set on id 2 alone, ANABELA.
  const Busca buscas[] = {{"METADE", "1,5", "D'AVILA"}, {"DATA", "15/06/2026", "ANABELA"}};
  for (const Busca& b : buscas) {
    SCOPED_TRACE(b.coluna);
    ui().OnModal("F_PesquisaGlobal2", [&](TForm&) {
      ui().Click("RadioIdentico");
      ui().SelectItem("ComboBox1", b.coluna);
      ui().SelectItem("ComboBox2", "=");
      ui().Type("Word_Search", b.texto, false);
      ui().Click("B_Pesquisa");
      EXPECT_EQ(f->Query->RecordCount(), 1);
      // One match does not close this dialog, so the row has to be confirmed from the grid.
      ui().Focus("DBGrid1");
      ui().PressKey(VK_RETURN);
    });
    EXPECT_EQ(f->Open(sql, 2, 2, 1, pgWordSearch), Variant(b.usuario));
  }
}

TEST_F(PesquisaTest, XeNeedsAConnectionAndShowsItsInMemoryCopy) {
  auto* f = TForm::Create<TF_PesquisaGlobalXE>(&owner);
  // No ConnectionName has been set yet, so Open raises instead of showing the dialog.
  EXPECT_THROW(f->Open(kSql, 2, 3, 3, pgWordSearch, "ID"), EDatabaseError);

  f->ConnectionName = "Data_Base";
  ui().OnModal("F_PesquisaGlobalXE", [&](TForm&) {
    EXPECT_EQ(f->cdsMain->RecordCount(), 5);
    EXPECT_EQ(f->cdsMain->FieldByName("USUARIO")->AsString(), "ANA");  // ordered by ID
    EXPECT_EQ(f->ComboBox1->Items().Lines(), (std::vector<std::string>{"ID", "USUARIO"}));
    EXPECT_EQ(f->ComboBox2->Text(), "Contendo");
    EXPECT_FALSE(f->DBGrid1->Columns().ByFieldName("ROWID")->Visible);
    EXPECT_FALSE(f->B_Localiza->Enabled());

    // The hidden ROWID is column 0, which makes USUARIO column 2. Digits sort before letters, so
    // 100% ANA comes first.
    f->DBGrid1->TitleClick(2);  // by USUARIO
    EXPECT_EQ(f->cdsMain->FieldByName("USUARIO")->AsString(), "100% ANA");
    ui().Click("RadioIdentico");
    ui().Type("Word_Search", "100%", false);
    ui().PressKey(VK_RETURN);  // one row: confirmed at once
  });
  EXPECT_EQ(f->Open(kSql, 2, 3, 3, pgWordSearch, "ID"), Variant(5.0));
  EXPECT_FALSE(f->cdsMain->Active());
}

TEST_F(PesquisaTest, GlobalBindsItsWordSearchAndCopiesTheRow) {
  auto* f = TForm::Create<TF_PesquisaGlobal>(&owner);
  // The caller writes the condition here, and the dialog fills its :WordSearch parameter.
  f->Query->SQL().Add("SELECT ID_LOG_LEITURA_ETIQUETA ID, USUARIO FROM ORVAN.LOG_LEITURA_ETIQUETA");
  f->Query->SQL().Add(" WHERE USUARIO LIKE :WordSearch");
  f->ResultField = 2;
  f->WordSearch = true;
  ui().OnModal("F_PesquisaGlobal", [&](TForm&) {
    EXPECT_EQ(f->Word_Search->Text(), "");
    EXPECT_EQ(f->ActiveControl(), f->Word_Search);
    // Empty text gives a pattern of two wildcards, which matches all five users.
    EXPECT_EQ(f->Query->ParamByName("WordSearch").AsString(), "%%");
    EXPECT_EQ(f->Query->RecordCount(), 5);
    ui().Click("RadioIniciado");
    // The text is trimmed and put in upper case before the wildcard is added: " ana " becomes
    // ANA%.
    ui().Type("Word_Search", " ana ", false);
    ui().PressKey(VK_RETURN);
    EXPECT_EQ(f->Query->ParamByName("WordSearch").AsString(), "ANA%");
    EXPECT_EQ(f->Query->RecordCount(), 2);
    EXPECT_EQ(f->ActiveControl(), f->DBGrid1);
    ui().Click("RadioFinalizado");
    ui().PressShortCut("F3");
    EXPECT_EQ(f->Query->ParamByName("WordSearch").AsString(), "%ANA");
    EXPECT_EQ(f->Query->RecordCount(), 2);  // ANA and 100% ANA
    ui().Focus("DBGrid1");
    ui().PressKey(VK_DOWN);
    ui().Click("B_OK");
  });
  EXPECT_EQ(f->Open(), Variant("100% ANA"));
  // GetResults counts the fields of the confirmed row from 1 and still answers after Open has
  // returned.
  EXPECT_EQ(f->GetResults(1), Variant(5.0));
  EXPECT_EQ(f->GetResults(2), Variant("100% ANA"));

  f->WordSearch = false;
  ui().OnModal("F_PesquisaGlobal", [&](TForm&) {
    EXPECT_FALSE(f->Panel1->Visible());
    EXPECT_FALSE(f->Pesquisar1->Enabled());
    ui().PressShortCut("Esc");
  });
  EXPECT_TRUE(f->Open().IsNull());
}

TEST_F(PesquisaTest, TitleSortTogglesAndAFailingSortComesBack) {
  auto* q = new TQuery(&owner);
  q->SetDatabaseName("Data_Base");
  q->SQL().Add("SELECT ID_LOG_LEITURA_ETIQUETA ID, USUARIO FROM ORVAN.LOG_LEITURA_ETIQUETA");
  q->SQL().Add(" where ID_LOG_LEITURA_ETIQUETA > :MINIMO");
  q->ParamByName("MINIMO").SetAsInteger(1);
  auto* ds = new TDataSource(&owner);
  ds->SetDataSet(q);
  auto* g = NewControl<TDBGrid>(&owner, "Grade");
  g->SetDataSource(ds);
  q->Open();
  // The grid rebuilds its columns when the query reopens: each click takes the current one.
  auto clica = [&](const char* campo) { OrdenaPorTitulo(g, g->Columns().ByFieldName(campo)); };
  const std::string base = "SELECT ID_LOG_LEITURA_ETIQUETA ID, USUARIO FROM ORVAN.LOG_LEITURA_ETIQUETA\r\n";
  const std::string condicao = "where ID_LOG_LEITURA_ETIQUETA > :MINIMO";
  // Gives what follows the caller's condition, which is the order clause the sort appended.
  auto ordem = [&] { return q->Text().substr(q->Text().find(condicao) + condicao.size()); };

  // A first click sorts ascending, a second on the same column turns it descending, and another
  // column starts ascending again.
  clica("USUARIO");
  EXPECT_EQ(q->Text().rfind(base, 0), 0u);
  EXPECT_EQ(ordem(), " order by \"USUARIO\" ASC /* ORDER ASC */");
  EXPECT_EQ(q->FieldByName("USUARIO")->AsString(), "100% ANA");
  EXPECT_EQ(q->RecordCount(), 4);  // the parameter kept its value
  clica("USUARIO");
  EXPECT_EQ(ordem(), " order by \"USUARIO\" DESC /* ORDER DESC */");
  // MINIMO = 1 leaves out ANA, so D'AVILA is the highest of the four names left.
  EXPECT_EQ(q->FieldByName("USUARIO")->AsString(), "D'AVILA");
  clica("USUARIO");
  EXPECT_EQ(ordem(), " order by \"USUARIO\" ASC /* ORDER ASC */");
  clica("ID");
  EXPECT_EQ(ordem(), " order by \"ID\" ASC /* ORDER ASC */");
  EXPECT_EQ(q->RecordCount(), 4);

  const std::string antes = q->Text();
  // The query has no such field, so sorting by it fails. The user gets the message, the old text
  // comes back with the query open, and EAbort stops the caller.
  TColumn& inexistente = g->Columns().Add("NAO_EXISTE");
  EXPECT_THROW(OrdenaPorTitulo(g, &inexistente), EAbort);
  EXPECT_EQ(ui().LastMessage().Text, "Erro no filtro!");
  EXPECT_EQ(ui().LastMessage().Kind, TMsgDlgType::mtError);
  EXPECT_EQ(q->Text(), antes);
  EXPECT_TRUE(q->Active());
}

}  // namespace
