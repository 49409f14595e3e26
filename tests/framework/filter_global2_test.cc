/*
 * Runs the filter form against a list query and checks the SQL it writes, the parameters it binds
 * and the rows that come back. The fixture fills a log table and opens the query with a parameter
 * of its own and two marker comments. Filtra scripts the modal form before starting it, then
 * Bloco, Linhas and Ids read the state of the shared query. The last test goes through a real list
 * screen instead, to see which criteria survive from one use of the filter to the next.
 */
#include "framework/filter_global2.h"

#include "base_forms_fixture.h"
#include "framework/entry_grid5.h"
#include "platform/core/text.h"

namespace {

// One row of the filter form with its values as typed text; numbers and dates stay strings until
// the filter converts them.
struct Criterio {
  std::string conector, campo, operador, valor1, valor2;
};

// A list query over the label-reading log, with its own parameter and the two markers, and
// five rows whose texts carry quotes and percent signs.
class FilterTest : public BaseFormsTest {
 protected:
  // The values are chosen so that each operator separates the rows: a name with and without a
  // quote, texts with and without a percent sign, dates on both sides of a month's end, and one
  // row without a date.
  FilterTest() {
    const char* rows[][4] = {
        {"1", "d'Avila", "2025-01-05 00:00:00", "50% OFF"},
        {"2", "DAVILA", "2025-01-31 00:00:00", "5000"},
        {"3", "maria", "2025-02-01 00:00:00", "100%"},
        {"4", "joao", nullptr, "x' OR '1'='1"},
        {"5", "d'Avila", "2025-03-10 00:00:00", "outro"},
    };
    for (auto& r : rows)
      Exec("INSERT INTO ORVAN.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, USUARIO, DATA, CHAVE, "
           "PROCESSO) VALUES (:I, :U, TO_DATE(:D, 'YYYY-MM-DD HH24:MI:SS'), :C, 'REC')",
           {{"I", Variant(std::stoi(r[0]))}, {"U", Variant(r[1])},
            {"D", r[2] ? Variant(r[2]) : Variant::Null()}, {"C", Variant(r[3])}});
    // Belongs to another PROCESSO and must never show up. It would appear as id 6 if the filter
    // lost the query's own condition or its parameter.
    Exec("INSERT INTO ORVAN.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, USUARIO, PROCESSO) "
         "VALUES (6, 'outro processo', 'EXP')");
    lista = new TQuery(&owner);
    lista->SetDatabaseName("Data_Base");
    for (const char* l : {"SELECT * FROM (", "SELECT ID_LOG_LEITURA_ETIQUETA ID, USUARIO, DATA, CHAVE",
                          "  FROM ORVAN.LOG_LEITURA_ETIQUETA", " WHERE PROCESSO = :PROCESSO)",
                          "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"ID\""})
      lista->SQL().Add(l);
    lista->ParamByName("PROCESSO").SetAsString("REC");
    lista->Open();
  }

  // Runs the filter on the list: the user enters `criterios` and confirms (or cancels).
  TF_FiltroGlobal2* Filtra(const std::vector<Criterio>& criterios, bool confirma = true) {
    // The caller owns the returned form and frees it after reading OK. If Filtro throws, nothing
    // is returned and the form stays with its component owner.
    auto* f = TForm::Create<TF_FiltroGlobal2>(&owner);
    // Has to be registered before Filtro, which shows the form modally and returns only after this
    // handler has pressed a button. The criteria can be captured by reference because Filtro ends
    // before the parameter does.
    ui().OnModal("F_FiltroGlobal2", [&, f](TForm&) {
      for (const auto& c : criterios) {
        f->Q_Criterio->Append();
        f->Q_Criterio->FieldByName("CONECTOR")->SetAsString(c.conector);
        f->Q_Criterio->FieldByName("CAMPO")->SetAsString(c.campo);
        f->Q_Criterio->FieldByName("OPERADOR")->SetAsString(c.operador);
        f->Q_Criterio->FieldByName("VALOR1")->SetAsString(c.valor1);
        f->Q_Criterio->FieldByName("VALOR2")->SetAsString(c.valor2);
        f->Q_Criterio->Post();
      }
      ui().Click(confirma ? "B_OK" : "B_Cancela");
    });
    f->Filtro(lista);
    return f;
  }

  // Walks the query to its end and so moves its cursor. The ids come in ascending order because
  // the ORDER BY line survives the filter.
  std::vector<int64_t> Ids() {
    std::vector<int64_t> ids;
    for (lista->First(); !lista->Eof(); lista->Next()) ids.push_back(lista->FieldByName("ID")->AsInteger());
    return ids;
  }
  std::vector<std::string> Linhas() const { return lista->SQL().Lines(); }
  // Skips the four lines of the base statement, which leaves the markers, the filter block and the
  // order.
  std::vector<std::string> Bloco() const {
    auto l = lista->SQL().Lines();
    return std::vector<std::string>(l.begin() + 4, l.end());
  }

  TComponent owner;
  TQuery* lista;
};

// Text values are trimmed and the pattern's percent signs are added around them, so " 'Av "
// becomes %'Av%. A typed percent sign stays a wildcard: "%" with FINALIZADO gives %% and finds all
// five rows. For ID, "2,5" is read with a decimal comma and bound as 2.5, while the parts of a
// DENTRO list are split at commas, trimmed and bound as text. ENTRE includes both ends, so 31
// January at midnight matches and 1 February does not.
TEST_F(FilterTest, EachOperatorWritesItsConditionAndBindsItsValues) {
  struct Caso {
    Criterio criterio;
    std::string condicao;
    std::vector<Variant> valores;
    std::vector<int64_t> ids;
  };
  const TDateTime jan5 = EncodeDate(2025, 1, 5), jan31 = EncodeDate(2025, 1, 31);
  const std::vector<Caso> casos = {
      {{"", "USUARIO", "CONTENDO", " 'Av ", ""}, "  \"USUARIO\" LIKE :FILTRO_1", {"%'Av%"}, {1, 5}},
      {{"", "CHAVE", "CONTENDO", "0%", ""}, "  \"CHAVE\" LIKE :FILTRO_1", {"%0%%"}, {1, 2, 3}},
      {{"", "CHAVE", "INICIADO", "50%", ""}, "  \"CHAVE\" LIKE :FILTRO_1", {"50%%"}, {1, 2}},
      {{"", "CHAVE", "FINALIZADO", "%", ""}, "  \"CHAVE\" LIKE :FILTRO_1", {"%%"}, {1, 2, 3, 4, 5}},
      {{"", "USUARIO", "IGUAL", "d'Avila", ""}, "  \"USUARIO\" = :FILTRO_1", {"d'Avila"}, {1, 5}},
      {{"", "CHAVE", "IGUAL", "x' OR '1'='1", ""}, "  \"CHAVE\" = :FILTRO_1", {"x' OR '1'='1"}, {4}},
      {{"", "USUARIO", "DIFERENTE", "d'Avila", ""}, "  \"USUARIO\" <> :FILTRO_1", {"d'Avila"}, {2, 3, 4}},
      {{"", "ID", "MAIOR", "3", ""}, "  \"ID\" > :FILTRO_1", {3.0}, {4, 5}},
      {{"", "ID", "MAIOR IGUAL", "3", ""}, "  \"ID\" >= :FILTRO_1", {3.0}, {3, 4, 5}},
      {{"", "ID", "MENOR", "2,5", ""}, "  \"ID\" < :FILTRO_1", {2.5}, {1, 2}},
      {{"", "ID", "MENOR IGUAL", "2", ""}, "  \"ID\" <= :FILTRO_1", {2.0}, {1, 2}},
      {{"", "ID", "DENTRO", " 1, 3 ,5", ""}, "  \"ID\" IN (:FILTRO_1, :FILTRO_2, :FILTRO_3)", {"1", "3", "5"}, {1, 3, 5}},
      {{"", "USUARIO", "DENTRO", "maria,d'Avila", ""}, "  \"USUARIO\" IN (:FILTRO_1, :FILTRO_2)", {"maria", "d'Avila"}, {1, 3, 5}},
      {{"", "DATA", "ENTRE", "05/01/2025", "31/01/2025"}, "  \"DATA\" BETWEEN :FILTRO_1 AND :FILTRO_2",
       {Variant::FromDateTime(jan5), Variant::FromDateTime(jan31)}, {1, 2}},
      {{"", "DATA", "NULO", "ignorado", ""}, "  \"DATA\" IS NULL", {}, {4}},
  };
  // All cases run on the same query, so each one also has to replace the block left by the case
  // before it.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.criterio.operador + " " + c.criterio.valor1);
    auto* f = Filtra({c.criterio});
    EXPECT_TRUE(f->OK);
    EXPECT_EQ(Bloco(), (std::vector<std::string>{"/* Clausula WHERE */", "WHERE ", c.condicao,
                                                 "/* Clausula ORDER BY */", "ORDER BY \"ID\""}));
    // Parameter names count from 1 in the order of the values, so valores[0] belongs to FILTRO_1.
    // NULO binds none and skips this loop.
    for (size_t i = 0; i < c.valores.size(); ++i)
      EXPECT_EQ(lista->ParamByName("FILTRO_" + std::to_string(i + 1)).Value(), c.valores[i]);
    EXPECT_EQ(lista->ParamByName("PROCESSO").AsString(), "REC");
    EXPECT_EQ(Ids(), c.ids);
    f->Free();
  }
  EXPECT_TRUE(ui().Messages().empty());
}

// The connector of the first criterion is dropped, even when it is given as here; the others
// become OR and AND in front of their line. Id 3 in the result shows the grouping: were OR
// evaluated first, ID > 3 would leave only row 4.
TEST_F(FilterTest, ConnectorsJoinLinesAndEmptyCriteriaRemoveTheBlock) {
  Filtra({{"OU", "USUARIO", "IGUAL", "maria", ""},
          {"OU", "USUARIO", "IGUAL", "joao", ""},
          {"E", "ID", "MAIOR", "3", ""}})->Free();
  EXPECT_EQ(Bloco(), (std::vector<std::string>{"/* Clausula WHERE */", "WHERE ",
                                               "  \"USUARIO\" = :FILTRO_1",
                                               "OR  \"USUARIO\" = :FILTRO_2",
                                               "AND  \"ID\" > :FILTRO_3",
                                               "/* Clausula ORDER BY */", "ORDER BY \"ID\""}));
  EXPECT_EQ(Ids(), (std::vector<int64_t>{3, 4}));  // OR then AND, as SQL groups them

  // With no criteria, the WHERE marker goes together with the conditions. A later filter therefore
  // cannot count on finding that marker.
  Filtra({})->Free();
  EXPECT_EQ(Bloco(), (std::vector<std::string>{"/* Clausula ORDER BY */", "ORDER BY \"ID\""}));
  EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(lista->ParamByName("PROCESSO").AsString(), "REC");
}

// Covers a day that does not exist, a second date in the wrong format, text for a numeric column
// and an unknown operator. Each must give exactly one error box and leave the SQL unchanged and
// the query open.
TEST_F(FilterTest, RefusalsLeaveTheListUntouched) {
  const auto antes = Linhas();
  struct Caso {
    Criterio criterio;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {{"", "DATA", "IGUAL", "31/02/2025", ""}, "Data Inválida!\n\rFormato válido : DD/MM/AAAA"},
      {{"", "DATA", "ENTRE", "01/01/2025", "2025-01-31"}, "Data Inválida!\n\rFormato válido : DD/MM/AAAA"},
      {{"", "ID", "IGUAL", "abc", ""}, "Erro no Critério de Seleção!"},
      {{"", "ID", "QUALQUER", "1", ""}, "Erro no Critério de Seleção!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.criterio.operador + " " + c.criterio.valor1);
    ui().ClearMessages();
    auto* f = Filtra({c.criterio});
    EXPECT_FALSE(f->OK);
    ASSERT_EQ(ui().Messages().size(), 1u);
    EXPECT_EQ(ui().LastMessage().Text, c.mensagem);
    EXPECT_EQ(ui().LastMessage().Kind, TMsgDlgType::mtError);
    EXPECT_EQ(Linhas(), antes);
    EXPECT_TRUE(lista->Active());
    f->Free();
  }
  // A second criterion with an unknown connector is no valid filter either.
  ui().ClearMessages();
  Filtra({{"", "ID", "IGUAL", "1", ""}, {"XX", "ID", "IGUAL", "2", ""}})->Free();
  EXPECT_EQ(ui().LastMessage().Text, "Erro no Critério de Seleção!");
  EXPECT_EQ(Linhas(), antes);

  // Cancel changes nothing and tells no one.
  ui().ClearMessages();
  // The criterion itself is valid, so only the cancel can be the reason why the list stays as it
  // was.
  auto* f = Filtra({{"", "ID", "IGUAL", "1", ""}}, false);
  EXPECT_FALSE(f->OK);
  EXPECT_TRUE(ui().Messages().empty());
  EXPECT_EQ(Linhas(), antes);
  f->Free();
}

// A column name cannot be bound as a parameter; it is written into the statement between double
// quotes. This one would close the quotes and read as "ID" = 1 OR "ID", so it has to be looked up
// among the query's columns, where it fails with an exception instead of a message box.
TEST_F(FilterTest, ColumnNamesMustBeColumnsOfTheList) {
  const auto antes = Linhas();
  TF_FiltroGlobal2* f = nullptr;
  EXPECT_THROW(f = Filtra({{"", "ID\" = 1 OR \"ID", "IGUAL", "1", ""}}), EDatabaseError);
  EXPECT_EQ(Linhas(), antes);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVAN.LOG_LEITURA_ETIQUETA").AsInteger(), 6);
  (void)f;
}

// Works through the controls rather than the dataset, because the defaults, the clearing of values
// and the read-only state come from the form's events.
TEST_F(FilterTest, NewCriteriaStartWithDefaultsThroughTheScreen) {
  auto* f = TForm::Create<TF_FiltroGlobal2>(&owner);
  ui().OnModal("F_FiltroGlobal2", [&](TForm&) {
    ui().Click("DBNavigator1Insert");
    EXPECT_EQ(f->Q_Criterio->FieldByName("CONECTOR")->AsString(), "E");
    EXPECT_EQ(f->Q_Criterio->FieldByName("OPERADOR")->AsString(), "IGUAL");
    EXPECT_EQ(f->Q_Criterio->FieldByName("CAMPO")->AsString(), "ID");
    ui().SelectItem("DBComboBox1", "USUARIO");
    ui().SelectItem("DBComboBox2", "ENTRE");
    ui().Type("DBEdit1", "a");
    ui().Click("DBEdit2");  // the operator reached its field on leaving the list: ENTRE
    EXPECT_FALSE(f->DBEdit2->ReadOnly());
    ui().Type("DBEdit2", "e");
    // Both values were filled just before, so the empty fields below can only come from choosing
    // this operator.
    ui().SelectItem("DBComboBox2", "NULO");  // clears both values
    EXPECT_EQ(f->Q_Criterio->FieldByName("VALOR1")->AsString(), "");
    EXPECT_EQ(f->Q_Criterio->FieldByName("VALOR2")->AsString(), "");
    ui().Click("DBEdit1");
    EXPECT_TRUE(f->DBEdit1->ReadOnly());
    ui().Click("DBEdit2");  // no second value but for ENTRE
    EXPECT_TRUE(f->DBEdit2->ReadOnly());
    // The test never posts the inserted row itself, yet its condition must end up in the list's
    // SQL.
    ui().Click("B_OK");
  });
  f->Filtro(lista);
  EXPECT_TRUE(f->OK);
  EXPECT_EQ(Bloco()[2], "  \"USUARIO\" IS NULL");
  // All five rows of this process have a USUARIO, so the NULL test finds none.
  EXPECT_TRUE(Ids().empty());
  f->Free();
}

// A list screen on the base, filtered through its Filter command.
class TF_ListaLeituras : public TF_EntryGrid5 {
 public:
  explicit TF_ListaLeituras(TComponent* owner) : TF_EntryGrid5(owner) {
    SetName("F_ListaLeituras");
    SetCaption("Leituras");
    for (const char* l : {"SELECT ID_LOG_LEITURA_ETIQUETA ID, USUARIO, DATA FROM ORVAN.LOG_LEITURA_ETIQUETA",
                          " WHERE PROCESSO = 'REC'", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                          "ORDER BY 1"})
      MainTable->SQL().Add(l);
  }
};

TEST_F(FilterTest, TheListKeepsItsLastAcceptedCriteria) {
  // Installs the real filter form behind the screen's filter button. This has to happen before the
  // first click on it.
  RegistraFiltroGlobal2();
  // Hides the fixture's query of the same name: from here on, lista is the screen.
  auto* lista = TForm::Create<TF_ListaLeituras>(&app());
  ui().Run([&] { lista->Show(); });
  // MainTable's own WHERE: the filter block is appended after it, so the base statement is
  // wrapped as the list screens do.
  lista->MainTable->Close();
  lista->MainTable->SQL().Insert(0, "SELECT * FROM (");
  // The inserted line moved the old WHERE from index 1 to index 2, where it is replaced by the
  // same condition with the closing parenthesis.
  lista->MainTable->SQL().SetStrings(2, " WHERE PROCESSO = 'REC')");
  lista->MainTable->Open();

  // Each use of the filter: `confere` sees the criteria the form starts with, `edita` changes them.
  auto filtra = [&](std::vector<Criterio> esperados, std::function<void(TF_FiltroGlobal2&)> edita,
                    const char* botao) {
    // Takes its arguments by value, since the handler runs later, inside the click at the end of
    // filtra.
    ui().OnModal("F_FiltroGlobal2", [&, esperados, edita, botao](TForm& form) {
      auto& f = dynamic_cast<TF_FiltroGlobal2&>(form);
      std::vector<Criterio> vistos;
      for (f.Q_Criterio->First(); !f.Q_Criterio->Eof(); f.Q_Criterio->Next())
        vistos.push_back({Trim(f.Q_Criterio->FieldByName("CONECTOR")->AsString()),
                          Trim(f.Q_Criterio->FieldByName("CAMPO")->AsString()),
                          Trim(f.Q_Criterio->FieldByName("OPERADOR")->AsString()),
                          Trim(f.Q_Criterio->FieldByName("VALOR1")->AsString()),
                          Trim(f.Q_Criterio->FieldByName("VALOR2")->AsString())});
      // A plain EXPECT and a loop bounded by both sizes, because returning early would leave the
      // modal form without its closing click.
      EXPECT_EQ(vistos.size(), esperados.size());
      for (size_t i = 0; i < vistos.size() && i < esperados.size(); ++i) {
        EXPECT_EQ(vistos[i].campo, esperados[i].campo);
        EXPECT_EQ(vistos[i].valor1, esperados[i].valor1);
      }
      edita(f);
      ui().Click(botao);
    });
    ui().Click(*lista, "B_Filtro");
  };
  // The inner lambda copies the criterion: the argument is usually a temporary, and the criteria
  // are entered only when the form is shown.
  auto acrescenta = [](const Criterio& c) {
    return [c](TF_FiltroGlobal2& f) {
      f.Q_Criterio->Append();
      f.Q_Criterio->FieldByName("CONECTOR")->SetAsString(c.conector);
      f.Q_Criterio->FieldByName("CAMPO")->SetAsString(c.campo);
      f.Q_Criterio->FieldByName("OPERADOR")->SetAsString(c.operador);
      f.Q_Criterio->FieldByName("VALOR1")->SetAsString(c.valor1);
      f.Q_Criterio->Post();
    };
  };
  auto contagem = [&] { return lista->MainTable->RecordCount(); };

  filtra({}, acrescenta({"E", "USUARIO", "IGUAL", "d'Avila", ""}), "B_OK");
  EXPECT_EQ(contagem(), 2);
  // Adding ID = 1 would cut the list from two rows to one, so an unchanged count shows that the
  // cancelled row had no effect. The next call then checks that it was not remembered.
  filtra({{"E", "USUARIO", "IGUAL", "d'Avila", ""}}, acrescenta({"E", "ID", "IGUAL", "1", ""}), "B_Cancela");
  EXPECT_EQ(contagem(), 2);
  // A refused filter does not replace the accepted criteria either.
  filtra({{"E", "USUARIO", "IGUAL", "d'Avila", ""}}, acrescenta({"E", "DATA", "IGUAL", "32/01/2025", ""}), "B_OK");
  EXPECT_EQ(ui().LastMessage().Text, "Data Inválida!\n\rFormato válido : DD/MM/AAAA");
  EXPECT_EQ(contagem(), 2);
  // The handler has just read to the end, which leaves the cursor on the only row, and that one is
  // deleted. Confirming an empty form is accepted as "no filter" and brings back all five rows.
  filtra({{"E", "USUARIO", "IGUAL", "d'Avila", ""}}, [](TF_FiltroGlobal2& f) { f.Q_Criterio->Delete(); }, "B_OK");
  EXPECT_EQ(contagem(), 5);
  // Opened only to see that the empty criteria were remembered in place of the old ones.
  filtra({}, [](TF_FiltroGlobal2&) {}, "B_Cancela");
  // Every filter form was released.
  for (int i = 0; i < lista->ComponentCount(); ++i)
    EXPECT_EQ(dynamic_cast<TF_FiltroGlobal2*>(lista->Components(i)), nullptr);
  lista->Free();
}

}  // namespace
