// The receiving-order list on a real in-memory host database: which orders it lists, the
// situation it computes, its filters and period checks, and the defaults of a new order.
#include "receiving/U_OrdemRecebimento.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/base_forms_fixture.h"

namespace {

// Each test inserts its orders and then opens the form, because Lista and Ids read the form's own
// MainTable. The table is thus compared as the screen would show it, while Exec and Scalar look at
// the database behind it.
class OrdemRecebimentoTest : public BaseFormsTest {
 protected:
  OrdemRecebimentoTest() {
    // Two companies are needed so that the list can be seen to leave out the orders of the one not
    // picked.
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Planta Um')");
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Planta Dois')");
    Exec("INSERT INTO ORVAN.CONFIG_ORVAN (ID_CONFIG, CODIGO_PAIS_EMPRESA, TIPO_DOCUMENTO_RECEPCAO) "
         "VALUES (1, 1058, 'NFE')");
    // The entity's id (10) and its code (110) differ on purpose: a save that stored the code where
    // the id belongs would show up in the header row test.
    Exec("INSERT INTO ORVAN_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (10, 110, 'Fornecedor A')");
    Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE, SIF) "
         "VALUES (10, 'Fornecedor A', '12.345.678/0001-90', 10, 2543)");
    // Orders may be saved without an NF-e key.
    Exec("INSERT INTO ORVAN_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF) VALUES (1, 1)");
  }
  ~OrdemRecebimentoTest() override {
    // A test may end without a form, hence the null check. NewOrderDefaultsAndWarehouse frees its
    // forms itself, so this also relies on the global being null again after Free.
    if (F_OrdemRecebimento) F_OrdemRecebimento->Free();
  }

  // An order of company 1 received on 10/03/2025 by the label reader, type C, unless changed.
  void Ordem(int id, const std::string& extra = "", const std::string& valores = "") {
    Exec("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, "
         "SERIE, DATA_RECEPCAO, TIPO_RECEPCAO, FORMA_ENTRADA" + extra + ") VALUES (" +
         std::to_string(id) + ", 1, 10, '1', TO_DATE('10/03/2025', 'DD/MM/YYYY'), 'C', 'L'" +
         valores + ")");
  }
  // The text goes into the UPDATE as it is, so it must be ready SQL, quotes and TO_DATE included.
  // It overrides what Ordem inserted: "CODIGO_EMPRESA = 2", for example, moves an order to the
  // second company.
  void Ajusta(int id, const std::string& set) {
    Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET " + set + " WHERE ID_RECEPCAO_PRODUTO = " +
         std::to_string(id));
  }

  // CreateForm fills the global F_OrdemRecebimento, which Lista, Ids and the destructor use too.
  // Call this after the rows and parameters of the test are in place. The reference is good until
  // the form is freed.
  TF_OrdemRecebimento& Abre() {
    app().CreateForm(F_OrdemRecebimento);
    F_OrdemRecebimento->Show();
    return *F_OrdemRecebimento;
  }
  // Order id -> situation, in list order.
  std::vector<std::pair<int, std::string>> Lista() {
    // The walk moves the table's own cursor and leaves it at the end, so a test must Locate a row
    // again before reading its fields.
    std::vector<std::pair<int, std::string>> r;
    TQuery* q = F_OrdemRecebimento->MainTable;
    q->First();
    while (!q->Eof()) {
      r.emplace_back(q->FieldByName("ID_RECEPCAO_PRODUTO")->AsInteger(),
                     q->FieldByName("SITUACAO")->AsString());
      q->Next();
    }
    return r;
  }
  // The set drops the order of the rows and would hide a row listed twice; compare Lista itself
  // where either matters.
  std::set<int> Ids() {
    std::set<int> r;
    for (auto& [id, s] : Lista()) r.insert(id);
    return r;
  }
};

// An open order turns "Liberada" by its flag and "Encerrada" by its closing date. A closed one
// becomes "Finalizada" when it is printed, when its own supplier's entry note is closed, or when
// it has an end-of-process date. Each row below takes one of these paths.
TEST_F(OrdemRecebimentoTest, ListsTheCompanysOrdersWithTheirSituation) {
  // The closing columns shared by orders 4 to 9, so that what sets those orders apart is just the
  // text added after it.
  const std::string fecha = "DATA_ENCERRAMENTO = TO_DATE('12/03/2025', 'DD/MM/YYYY'), USUARIO_ENCERRAMENTO = 'ANA'";
  Ordem(1);                                                   // open, released flag null
  Ordem(2), Ajusta(2, "LIBERADA_RECEPCAO = 0");              // open
  Ordem(3), Ajusta(3, "LIBERADA_RECEPCAO = 1");              // released
  Ordem(4), Ajusta(4, fecha + ", IMPRESSO = 0");              // closed
  Ordem(5), Ajusta(5, fecha + ", IMPRESSO = 1");              // printed: finished
  // Orders 6, 7 and 9 carry just a note number here; the notes they point to are inserted further
  // down, and their state decides the situation.
  Ordem(6), Ajusta(6, fecha + ", NUMERO_NOTA_ENTRADA = 600"); // its NF-e entry note is closed
  Ordem(7), Ajusta(7, fecha + ", NUMERO_NOTA_ENTRADA = 700"); // its entry note is still open
  Ordem(8), Ajusta(8, fecha + ", DATA_FIM_PROCESSO = TO_DATE('13/03/2025', 'DD/MM/YYYY'), "
                              "USUARIO_FIM_PROCESSO = 'BETO'");
  Ordem(9), Ajusta(9, fecha + ", NUMERO_NOTA_ENTRADA = 900"); // closed note of another supplier
  // This order has both the latest date and the highest id of the listed ones, so it must come
  // first. It has a NUMERO_ROMANEIO and no note number.
  Ordem(10), Ajusta(10, "NUMERO_ROMANEIO = 55, DATA_RECEPCAO = TO_DATE('11/03/2025', 'DD/MM/YYYY')");
  // Orders 20 to 23 each differ from a listed order in a single column, so if one of them appears
  // in the list, its id tells which condition failed.
  Ordem(20), Ajusta(20, "FORMA_ENTRADA = 'X'");               // not a listed entry form
  Ordem(21), Ajusta(21, "TIPO_RECEPCAO = 'Z'");               // type outside the type view
  Ordem(22), Ajusta(22, "CODIGO_EMPRESA = 2");                // another company
  Ordem(23), Ajusta(23, "DATA_RECEPCAO = TO_DATE('01/01/2025', 'DD/MM/YYYY')");  // before the period
  const char* nota =
      "INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
      "SERIE, ESPECIE, CODIGO_FORNECEDOR, SITUACAO, DATA_FECHAMENTO, USUARIO_FECHAMENTO) VALUES ";
  // ESPECIE is in lower case here and in upper case in the other notes. Order 6 must still come
  // out as "Finalizada", so the case of this column may not matter when the note is matched.
  Exec(std::string(nota) + "(1, 1, 600, '1', 'nfe', 10, 'F', TO_DATE('14/03/2025', 'DD/MM/YYYY'), 'CAIO')");
  Exec(std::string(nota) + "(2, 1, 700, '1', 'NFE', 10, 'A', NULL, NULL)");
  // Note 900 has the number, series and company of order 9 but belongs to supplier 99, while the
  // order's entity is 10. Matching by number alone would wrongly finish order 9.
  Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (99, 'Fornecedor B')");
  Exec(std::string(nota) + "(3, 1, 900, '1', 'NFE', 99, 'F', TO_DATE('14/03/2025', 'DD/MM/YYYY'), 'CAIO')");

  Abre();
  // A vector of pairs checks the sequence as well as the situations: the list runs from order 10
  // down to order 1, and the ids from 20 up must be missing.
  const std::vector<std::pair<int, std::string>> esperado = {
      {10, "Aberta"},    {9, "Encerrada"}, {8, "Finalizada"}, {7, "Encerrada"}, {6, "Finalizada"},
      {5, "Finalizada"}, {4, "Encerrada"}, {3, "Liberada"},   {2, "Aberta"},    {1, "Aberta"}};
  EXPECT_EQ(Lista(), esperado);

  TQuery* q = F_OrdemRecebimento->MainTable;
  // Order 6 takes its closing data from the entry note: state F, the date 14/03 and the user CAIO.
  // Its own closing date, 12/03, stays in a separate column.
  ASSERT_TRUE(q->Locate("ID_RECEPCAO_PRODUTO", Variant(int64_t{6})));
  EXPECT_EQ(q->FieldByName("DATA_ENCERRAMENTO")->AsString(), "12/03/2025");
  EXPECT_EQ(q->FieldByName("SITUACAO_NFE")->AsString(), "F");
  EXPECT_EQ(q->FieldByName("DATA_FECHAMENTO_NFE")->AsString(), "14/03/2025");
  EXPECT_EQ(q->FieldByName("USUARIO_FECHAMENTO_NFE")->AsString(), "CAIO");
  EXPECT_EQ(q->FieldByName("DOCUMENTO")->AsInteger(), 600);
  // The supplier was inserted with 12.345.678/0001-90; the list shows the digits without the
  // punctuation.
  EXPECT_EQ(q->FieldByName("CNPJ")->AsString(), "12345678000190");
  EXPECT_EQ(q->FieldByName("ORGAO_SANITARIO")->AsString(), "SIF");
  EXPECT_EQ(q->FieldByName("DESCRICAO_TIPO_RECEPCAO")->AsString(), "Compra de Produtos");
  EXPECT_EQ(q->FieldByName("DESCRICAO_FORMA_ENTRADA")->AsString(), "Leitor");
  ASSERT_TRUE(q->Locate("ID_RECEPCAO_PRODUTO", Variant(int64_t{8})));
  // Order 8 has no entry note, so the same three columns are filled from its end of process
  // instead: F, 13/03/2025 and BETO.
  EXPECT_EQ(q->FieldByName("SITUACAO_NFE")->AsString(), "F");
  EXPECT_EQ(q->FieldByName("DATA_FECHAMENTO_NFE")->AsString(), "13/03/2025");
  EXPECT_EQ(q->FieldByName("USUARIO_FECHAMENTO_NFE")->AsString(), "BETO");
  ASSERT_TRUE(q->Locate("ID_RECEPCAO_PRODUTO", Variant(int64_t{10})));
  // Without a note number the document shown is the NUMERO_ROMANEIO, 55; order 6 above showed its
  // note number, 600.
  EXPECT_EQ(q->FieldByName("DOCUMENTO")->AsInteger(), 55);
}

// One order per situation, with the id giving its place among the boxes: 1 open, 2 released, 3
// closed, 4 finished.
TEST_F(OrdemRecebimentoTest, SituationBoxesFilterTheList) {
  Ordem(1);
  Ordem(2), Ajusta(2, "LIBERADA_RECEPCAO = 1");
  Ordem(3), Ajusta(3, "DATA_ENCERRAMENTO = TO_DATE('12/03/2025', 'DD/MM/YYYY')");
  Ordem(4), Ajusta(4, "DATA_ENCERRAMENTO = TO_DATE('12/03/2025', 'DD/MM/YYYY'), IMPRESSO = 1");
  Abre();
  // Before a box is touched the four situations are all listed, so the form opens without hiding
  // any of them.
  EXPECT_EQ(Ids(), (std::set<int>{1, 2, 3, 4}));
  struct Caso {
    bool abertos, liberadas, encerradas, finalizadas;
    std::set<int> ids;
  };
  // Single boxes come first, then two together, which must give the union {1, 3}, then none, which
  // must give an empty list rather than an unfiltered one. Keep the empty case last: the button
  // checks after the loop depend on it.
  const Caso casos[] = {
      {true, false, false, false, {1}},  {false, true, false, false, {2}},
      {false, false, true, false, {3}},  {false, false, false, true, {4}},
      {true, false, true, false, {1, 3}}, {false, false, false, false, {}},
  };
  // All four boxes are set on each pass, since they keep their state from the case before. No
  // search button is clicked, so changing the boxes has to refresh the list by itself.
  for (const Caso& c : casos) {
    ui().Check("cbAbertos", c.abertos);
    ui().Check("cbLiberadas", c.liberadas);
    ui().Check("cbEncerradas", c.encerradas);
    ui().Check("cbFinalizadas", c.finalizadas);
    EXPECT_EQ(Ids(), c.ids) << c.abertos << c.liberadas << c.encerradas << c.finalizadas;
  }
  // An empty list leaves nothing to change or delete.
  EXPECT_FALSE(F_OrdemRecebimento->B_Altera->Enabled());
  EXPECT_FALSE(F_OrdemRecebimento->B_Exclui->Enabled());
  EXPECT_FALSE(F_OrdemRecebimento->B_Print->Visible());
}

TEST_F(OrdemRecebimentoTest, PeriodAndCompanyFilters) {
  Ordem(1);
  Ordem(2), Ajusta(2, "DATA_RECEPCAO = TO_DATE('20/02/2025', 'DD/MM/YYYY')");
  Ordem(3), Ajusta(3, "CODIGO_EMPRESA = 2");
  Abre();
  // The default period ends on the day of the test clock, 14/03/2025, and starts 30 days before:
  // 14 days back is 28/02, 16 more is 12/02. Order 2, dated 20/02, is therefore inside it at
  // first.
  EXPECT_EQ(F_OrdemRecebimento->EdtDataInicio->Text(), "12/02/2025");
  EXPECT_EQ(F_OrdemRecebimento->EdtDataFinal->Text(), "14/03/2025");
  EXPECT_EQ(Ids(), (std::set<int>{1, 2}));
  // Moving the start to 01/03 drops order 2 (20/02) and keeps order 1 (10/03).
  ui().Type("EdtDataInicio", "01/03/2025");
  ui().Click("B_Localiza");
  EXPECT_EQ(Ids(), (std::set<int>{1}));
  // The company combo lists "(NN) name" and reopens the list for the company picked.
  auto itens = F_OrdemRecebimento->cbEmpresas->ListItems();
  ASSERT_EQ(itens.size(), 2u);
  EXPECT_EQ(itens[1].second, "(02) Planta Dois");
  // Index 1 is company 2. Order 3 is dated 10/03, so it also lies within the period typed above,
  // which begins on 01/03.
  ui().SelectItem("cbEmpresas", 1);
  EXPECT_EQ(Ids(), (std::set<int>{3}));
}

TEST_F(OrdemRecebimentoTest, PeriodChecksRefuseTheSearch) {
  Ordem(1);
  Abre();
  struct Caso {
    const char* inicio;
    const char* fim;
    const char* mensagem;
    const char* foco;
  };
  // Each case breaks one rule: no start, no end, and a start one day after the end. The focus must
  // land on the field to correct, which for reversed dates is the start.
  const Caso casos[] = {
      {"", "14/03/2025", "Data Início do Período deve ser informada. Por favor, verifique!",
       "EdtDataInicio"},
      {"01/03/2025", "", "Data Final do Período deve ser informada. Por favor, verifique!",
       "EdtDataFinal"},
      {"15/03/2025", "14/03/2025",
       "Data Início do Período deverá ser menor ou igual a Data Final. Por favor, verifique!",
       "EdtDataInicio"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    // Clearing first makes the count below speak of this case alone.
    ui().ClearMessages();
    // Both dates are typed every time, because the fields still hold the values of the previous
    // case.
    ui().Type("EdtDataInicio", c.inicio);
    ui().Type("EdtDataFinal", c.fim);
    ui().Click("B_Localiza");
    // Exactly one message means the first refusal ends the checks: with an empty final date, the
    // comparison of the two dates must not add a second complaint.
    ASSERT_EQ(ui().Messages().size(), 1u);
    EXPECT_EQ(ui().LastMessage().Text, c.mensagem);
    EXPECT_EQ(ui().LastMessage().Kind, TMsgDlgType::mtWarning);
    // This has to be an ASSERT, as the next line dereferences the control.
    ASSERT_NE(F_OrdemRecebimento->ActiveControl(), nullptr);
    EXPECT_EQ(F_OrdemRecebimento->ActiveControl()->Name(), c.foco);
    EXPECT_EQ(Ids(), (std::set<int>{1}));  // the list is left as it was
  }
  ui().ClearMessages();
  // Equal dates are a valid period of one day, so the search runs without a message. It finds
  // nothing because order 1 is dated 10/03, which also shows that the list really was reopened.
  ui().Type("EdtDataInicio", "14/03/2025");
  ui().Type("EdtDataFinal", "14/03/2025");
  ui().Click("B_Localiza");
  EXPECT_TRUE(ui().Messages().empty());
  EXPECT_TRUE(Ids().empty());
}

TEST_F(OrdemRecebimentoTest, NewOrderDefaultsAndWarehouse) {
  Exec("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (5, 1, 'Padrão')");
  Exec("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (8, 1, 'Materiais')");
  // Warehouse 8 exists in both companies under different names, so a name looked up by code alone
  // could come back as "Outra planta".
  Exec("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (8, 2, 'Outra planta')");
  struct Caso {
    int brc, recepMaterial, usaPadrao;
    int almoxarifado;  // 0: none set
    const char* nome;
  };
  // The cases fix an order of choice. With brc on and a material warehouse given, that one wins:
  // {1, 8, 1} gives 8, not 5. Otherwise the default, 5, is used if usaPadrao is on, as in {1, 0,
  // 1}, and if it is off no warehouse is set. With brc off the 8 is ignored.
  const Caso casos[] = {
      {0, 8, 1, 5, "Padrão"},    {0, 8, 0, 0, ""},          {1, 8, 1, 8, "Materiais"},
      {1, 0, 1, 5, "Padrão"},    {1, 0, 0, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.brc) + "/" + std::to_string(c.recepMaterial) + "/" +
                 std::to_string(c.usaPadrao));
    // The parameter rows are replaced on each pass, including the one the fixture inserted, so
    // that company 1 has a single row in either table. This is done before the form is created, so
    // the new values are there whenever it reads them.
    Exec("DELETE ORVAN_VEN.PARAMETROS");
    Exec("DELETE ORVAN_MAT.PARAMETRO_MATERIAIS");
    Exec("INSERT INTO ORVAN_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_ALMOX_PADRAO_RECEPCAO, "
         "ALMOXARIFADO_PADRAO_RECEPCAO) VALUES (1, :U, 5)",
         {{"U", Variant(c.usaPadrao)}});
    Exec("INSERT INTO ORVAN_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC, "
         "ALMOXARIFADO_RECEP_MATERIAL) VALUES (1, :B, :R)",
         {{"B", Variant(c.brc)}, {"R", Variant(c.recepMaterial)}});
    TF_OrdemRecebimento& f = Abre();
    f.MainTable->Append();
    auto campo = [&](const char* n) { return f.MainTable->FieldByName(n); };
    // The key is already there right after Append, before any Post. The check is a lower bound,
    // not an exact value.
    EXPECT_GE(campo("ID_RECEPCAO_PRODUTO")->AsInteger(), 1100);
    // The value equals the bare date, so the reception date carries no time of day.
    EXPECT_EQ(campo("DATA_RECEPCAO")->AsDateTime(), EncodeDate(2025, 3, 14));
    EXPECT_EQ(campo("CODIGO_EMPRESA")->AsInteger(), 1);
    EXPECT_EQ(campo("USUARIO_INICIO")->AsString(), conn().User());
    EXPECT_EQ(campo("TIPO_RECEPCAO")->AsString(), "C");
    EXPECT_EQ(campo("FORMA_ENTRADA")->AsString(), "L");
    // The same value the fixture stores as TIPO_DOCUMENTO_RECEPCAO in CONFIG_ORVAN.
    EXPECT_EQ(campo("TIPO_DOCUMENTO")->AsString(), "NFE");
    EXPECT_EQ(campo("UTILIZA_SEQUENCIA_PECA_BANDA")->AsInteger(), 1);
    EXPECT_EQ(campo("ORGAO_SANITARIO")->AsString(), "SIF");
    EXPECT_EQ(campo("LIBERADA_RECEPCAO")->AsInteger(), 0);
    EXPECT_EQ(campo("SITUACAO")->AsString(), "Aberta");
    EXPECT_EQ(campo("ORIGEM")->AsString(), "M");
    EXPECT_EQ(campo("TIPO_RASTREABILIDADE")->AsString(), "P");
    EXPECT_EQ(campo("PALETIZAR")->AsInteger(), 0);
    // With no warehouse set, the code reads as 0 and the name as an empty string, which is how the
    // table of cases writes "none".
    EXPECT_EQ(campo("CODIGO_ALMOXARIFADO")->AsInteger(), c.almoxarifado);
    EXPECT_EQ(campo("NOME_ALMOXARIFADO")->AsString(), c.nome);
    // The row was never posted; cancelling drops it before the form goes, and the next pass starts
    // from a new form.
    f.MainTable->Cancel();
    f.Free();
  }
}

TEST_F(OrdemRecebimentoTest, HeaderRowIsWrittenThroughTheUpdateStatements) {
  Exec("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (5, 1, 'Camara 5')");
  TF_OrdemRecebimento& f = Abre();
  TQuery* q = f.MainTable;
  q->Append();
  // The id is kept in a variable because the row is still looked up by it after the record has
  // been deleted.
  const int64_t id = q->FieldByName("ID_RECEPCAO_PRODUTO")->AsInteger();
  // The user's side of the form gives the entity's code; the check on ID_ENTIDADE below expects id
  // 10 to be stored for code 110.
  q->FieldByName("CODIGO_ENTIDADE")->SetAsInteger(110);
  q->FieldByName("SERIE")->SetAsString("2");
  q->FieldByName("CODIGO_ALMOXARIFADO")->SetAsInteger(5);
  q->Post();  // the list applies its cached updates after each post
  q->CommitUpdates();  // as the record base does once the save is committed
  // Reads the saved row straight from the table, so the checks do not rest on what the dataset
  // still holds in memory. The values come back in the order of the columns asked for.
  auto linha = [&](const std::string& cols) {
    return Exec("SELECT " + cols + " FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID",
                {{"ID", Variant(id)}})
        .rows;
  };
  auto r = linha("ID_ENTIDADE, SERIE, TIPO_RECEPCAO, HORA_INICIO, USUARIO_INICIO, IMPRESSO, DATA_ENCERRAMENTO");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].AsInteger(), 10);  // the entity's id, from its code
  EXPECT_EQ(r[0][1].AsString(), "2");
  EXPECT_EQ(r[0][2].AsString(), "C");
  // The start time comes from the test clock, which stands at 10:00 on 14/03/2025.
  EXPECT_EQ(DateTimeToIso(r[0][3].AsDateTime()), "2025-03-14 10:00:00");
  EXPECT_EQ(r[0][4].AsString(), conn().User());
  // IMPRESSO was not set by the test, yet it must be stored as 0 and not as null, whereas the
  // closing date must stay null.
  EXPECT_EQ(r[0][5].AsInteger(), 0);
  EXPECT_TRUE(r[0][6].IsNull());

  // The update writes the closing date shown as text and never touches HORA_INICIO.
  Clock::Pin(EncodeDate(2025, 3, 15) + EncodeTime(8, 0, 0, 0));
  q->Edit();
  // The field takes day/month/year text, and the update has to turn it back into a date:
  // 12/03/2025 is stored as 12 March, at midnight.
  q->FieldByName("DATA_ENCERRAMENTO")->SetAsString("12/03/2025");
  q->FieldByName("OBSERVACAO")->SetAsString("conferida");
  q->FieldByName("IMPRESSO")->SetAsInteger(1);
  q->Post();
  q->CommitUpdates();
  r = linha("DATA_ENCERRAMENTO, OBSERVACAO, HORA_INICIO, IMPRESSO");
  EXPECT_EQ(DateTimeToIso(r[0][0].AsDateTime()), "2025-03-12 00:00:00");
  EXPECT_EQ(r[0][1].AsString(), "conferida");
  // The clock was moved to 15/03 at 08:00 before the edit, so a start time written again by the
  // update would show that moment instead of the original one.
  EXPECT_EQ(DateTimeToIso(r[0][2].AsDateTime()), "2025-03-14 10:00:00");
  EXPECT_EQ(r[0][3].AsInteger(), 1);

  // Unlike the posts above, the deletion is sent to the database here by an explicit ApplyUpdates.
  q->Delete();
  q->ApplyUpdates();
  EXPECT_TRUE(linha("ID_RECEPCAO_PRODUTO").empty());
}

TEST_F(OrdemRecebimentoTest, DevolutionLotFollowsTheOrderType) {
  Exec("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (5, 1, 'Camara 5')");
  // Both orders are devolutions (type D). They differ in their lots: 501, of order 1, has no
  // closing date, while 502, of order 2, is closed.
  Ordem(1), Ajusta(1, "TIPO_RECEPCAO = 'D'");
  Ordem(2), Ajusta(2, "TIPO_RECEPCAO = 'D'");
  Exec("INSERT INTO ORVAN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_RECEPCAO_PRODUTO) VALUES (501, 1)");
  Exec("INSERT INTO ORVAN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_RECEPCAO_PRODUTO, DATA_ENCERRAMENTO) "
       "VALUES (502, 2, TO_DATE('12/03/2025', 'DD/MM/YYYY'))");
  TF_OrdemRecebimento& f = Abre();
  TQuery* q = f.MainTable;
  auto lotes = [&](int id) {
    return Scalar("SELECT COUNT(*) FROM ORVAN_VEN.LOTE_DEVOLUCAO WHERE ID_RECEPCAO_PRODUTO = :I",
                  {{"I", Variant(id)}})
        .AsInteger();
  };

  // An order that stops being a devolution loses the lot left from it.
  ASSERT_TRUE(q->Locate("ID_RECEPCAO_PRODUTO", Variant(int64_t{1})));
  // Changing the type from D to C and posting is enough to remove lot 501; the test makes no
  // further call.
  q->Edit();
  q->FieldByName("TIPO_RECEPCAO")->SetAsString("C");
  q->FieldByName("CODIGO_ALMOXARIFADO")->SetAsInteger(5);
  q->Post();
  EXPECT_EQ(lotes(1), 0);

  // Deleting an order whose lot is closed is refused, and the order stays.
  ASSERT_TRUE(q->Locate("ID_RECEPCAO_PRODUTO", Variant(int64_t{2})));
  // The deletion goes through ui().Run so that the refusal can be read afterwards as the last
  // message.
  ui().Run([&] { q->Delete(); });
  EXPECT_EQ(ui().LastMessage().Text,
            "Não é permitido excluir uma Entrada Física de Devolução já encerrada!");
  EXPECT_EQ(ui().LastMessage().Kind, TMsgDlgType::mtError);
  // Three things must survive the refusal: the current record of the list, the closed lot and the
  // order's row in the database.
  EXPECT_EQ(q->FieldByName("ID_RECEPCAO_PRODUTO")->AsInteger(), 2);
  EXPECT_EQ(lotes(2), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2").AsInteger(), 1);
}

}  // namespace
