// Programmed items and non-programmed entry rows: the defaults of a new row, the rules every
// saved row meets, and adding an item through its window with the item panel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/base_forms_fixture.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheFormaEntrada.h"
#include "receiving/U_OrdemRecebimentoDetalheGerarItens.h"
#include "receiving/U_OrdemRecebimentoDetalheItemProgramado.h"

namespace {

using Janela = TF_OrdemRecebimentoDetalheItemProgramado;

// The tests seed one receiving order with its master data, open its detail window from the order
// list and work on its item rows, either by writing dataset fields or by typing into the item
// windows. Window handlers are registered before the click that opens the window, because the
// click does not return until the window closes. Most results are read back with SQL, so they show
// what was stored and not only what the form displayed. Tests that need another kind of order
// update the seeded row before opening the window.
class ItemProgramadoTest : public BaseFormsTest {
 protected:
  ItemProgramadoTest() {
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Planta Um')");
    Exec("INSERT INTO ORVAN.CONFIG_ORVAN (ID_CONFIG, CODIGO_PAIS_EMPRESA, TIPO_DOCUMENTO_RECEPCAO) "
         "VALUES (1, 1058, 'NFE')");
    Exec("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (5, 1, 'Padrão')");
    // Warehouse 5 is both the parameter's default and the order's own, so a 5 on an item does not
    // tell which of the two it came from.
    Exec("INSERT INTO ORVAN_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF, "
         "UTILIZA_ALMOX_PADRAO_RECEPCAO, ALMOXARIFADO_PADRAO_RECEPCAO) VALUES (1, 1, 0, 5)");
    Exec("INSERT INTO ORVAN_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (10, 110, 'Frigo', 1)");
    Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE, SIF) "
         "VALUES (110, 'Frigo', '12.345.678/0001-90', 10, 2543)");
    // code, receiving form, mandatory palletisation
    Produto(50, "P50", "", 0);
    Produto(51, "SE1", "SE", 0);
    Produto(52, "EP1", "EP", 0);
    Produto(53, "EL1", "EL", 1);
    Produto(54, "BA1", "BA", 0);
    Exec("INSERT INTO ORVAN_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (9, 'Câmara Fria')");
    Exec("INSERT INTO ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
         "ID_CAMARA, TIPO_ESTOQUE, ATIVO) VALUES (3, 3, 'Estoque 3', 9, 'C', 1)");
    // Destination 4 has stock type 'P' and no chamber; choosing it makes the production order
    // mandatory, while destination 3 does not.
    Exec("INSERT INTO ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
         "TIPO_ESTOQUE, ATIVO) VALUES (4, 4, 'Produção 4', 'P', 1)");
    // The code typed in the windows is 60, but rows store the id 6; the different values show that
    // the lookup took place.
    Exec("INSERT INTO ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO (ID_CATEGORIA_RECEPCAO_PRODUTO, CODIGO_CATEGORIA, "
         "DESCRICAO_CATEGORIA) VALUES (6, 60, 'Traseiro')");
    Exec("INSERT INTO ORVAN_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, DESCRICAO) VALUES (77, 1, 'OP 77')");
    // The order starts with entry form 'B', no palletising and pallet type 'M'. New items inherit
    // these values and the date of 14/03/2025, so changing them here changes what several tests
    // expect.
    Exec("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, "
         "DATA_RECEPCAO, TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, CODIGO_ALMOXARIFADO, LIBERADA_RECEPCAO, "
         "UTILIZA_RASTREABILIDADE_ABATE, PALETIZAR, TIPO_PALLET) VALUES (1, 1, 10, '1', "
         "TO_DATE('14/03/2025', 'DD/MM/YYYY'), 'E', 'B', 900, 5, 0, 0, 0, 'M')");
    // A question that a test does not answer gets "no"; the item generation test relies on this
    // for its first click.
    ui().SetDefaultAnswer(mrNo);
  }
  // The check covers a test that never opened the list form or whose pointer is null again after a
  // Free.
  ~ItemProgramadoTest() override {
    if (F_OrdemRecebimento) F_OrdemRecebimento->Free();
  }
  // forma is the receiving form that the item rules look at; an empty one, as on product 50,
  // brings in none of the label rules.
  void Produto(int seq, const std::string& cod, const std::string& forma, int paletizacao) {
    Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, MOVIMENTACAO_PRODUCAO, "
         "FORMA_RECEBIMENTO, PALETIZACAO_OBRIGATORIA) VALUES (:S, :C, :D, 'A', :F, :P)",
         {{"S", Variant(seq)}, {"C", Variant(cod)}, {"D", Variant("Produto " + cod)}, {"F", Variant(forma)},
          {"P", Variant(paletizacao)}});
  }
  // Opens order 1 in its detail window, runs acao on it and discards what is still pending. When
  // it returns the window is closed, so a test can then query the tables or change the order and
  // call it again.
  void Detalhe(const std::function<void(TF_OrdemRecebimentoDetalhe&)>& acao) {
    app().CreateForm(F_OrdemRecebimento);
    F_OrdemRecebimento->Show();
    ui().OnModal<TF_OrdemRecebimentoDetalhe>(
        "F_OrdemRecebimentoDetalhe", std::function<void(TF_OrdemRecebimentoDetalhe&)>([&](TF_OrdemRecebimentoDetalhe& f) {
          acao(f);
          // An open edit is cancelled before the cached updates are dropped, so changes the action
          // left unsaved on the order do not reach the next call.
          if (f.MainTable->State() == dsEdit || f.MainTable->State() == dsInsert) f.MainTable->Cancel();
          f.MainTable->CancelUpdates();
          // The action may have closed the window itself, so it is closed here only if still
          // visible.
          if (f.Visible()) ui().CloseModal(mrCancel);
        }));
    // The list must stand on the seeded order before the click, because B_Altera opens the current
    // row.
    ASSERT_TRUE(F_OrdemRecebimento->MainTable->Locate("ID_RECEPCAO_PRODUTO", Variant(int64_t{1})));
    ui().Click("B_Altera");
  }
  // cond is pasted into the SQL as it is; the default is true for every row and so counts the
  // whole table.
  int Itens(const std::string& cond = "1 = 1") {
    return Scalar("SELECT COUNT(*) FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO WHERE " + cond).AsInteger();
  }
};

// Each case starts from a row that would save, with product 50 and destination 3, then changes
// only what its rule needs. One message is therefore expected per case, and the single empty
// message marks the combination that must save.
TEST_F(ItemProgramadoTest, SavedItemRules) {
  struct Caso {
    const char* nome;
    std::function<void(TDataSet*, TDataSet*)> prepara;  // item row, order
    const char* mensagem;                              // "" when the item saves
  };
  // Returns a setter for one item field. The inner lambda captures by copy, because it runs long
  // after v has returned.
  auto v = [](const char* f, Variant x) { return [=](TDataSet* d, TDataSet*) { d->FieldByName(f)->SetValue(x); }; };
  // Sets the product together with its entry and receiving forms. The receiving form is written by
  // hand because these cases set fields directly instead of typing a code in the window.
  auto produto = [](int seq, const char* forma, const char* receb) {
    return [=](TDataSet* d, TDataSet*) {
      d->FieldByName("SEQUENCIAL_PRODUTO")->SetAsInteger(seq);
      d->FieldByName("FORMA_ENTRADA")->SetAsString(forma);
      d->FieldByName("FORMA_RECEBIMENTO")->SetAsString(receb);
    };
  };
  // The label cases show how product and order depend on each other: "SE" wants manual entry and
  // no palletising, "EP" wants palletising, "EL" wants it when the mandatory flag is set, and "BA"
  // wants the scale.
  const Caso casos[] = {
      {"sem produto", v("SEQUENCIAL_PRODUTO", Variant::Null()), "O campo Produto é obrigatório. Por favor, verifique!"},
      {"sem almoxarifado", v("CODIGO_ALMOXARIFADO", Variant::Null()),
       "O campo Almoxarifado é obrigatório. Por favor, verifique!"},
      {"sem destino", v("CODIGO_DESTINO", Variant::Null()), "O campo Destino é obrigatório. Por favor, verifique!"},
      {"produção sem OP", v("TIPO_ESTOQUE", Variant("P")),
       "O campo Ordem Produção deve ser informado. Por favor, verifique!"},
      {"quantidade zero",
       [](TDataSet* d, TDataSet*) {
         // The quantity is put to the test with PROGRAMA_QUANTIDADE at 1; the case that saves sets
         // neither field, so an item may go without a quantity.
         d->FieldByName("PROGRAMA_QUANTIDADE")->SetAsInteger(1);
         d->FieldByName("QUANTIDADE_PROGRAMADA")->SetAsFloat(0);
       },
       "O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!"},
      {"gancheira sem quantidade", v("GANCHEIRA", Variant(1)),
       "O campo Quantidade Gancheira deve ser informado. Por favor, verifique!"},
      {"SE balança", produto(51, "B", "SE"),
       "O produto está marcado como Forma Entrada \"Sem Etiqueta\". É obrigatório marcar a Forma de Entrada como "
       "\"Manual\"!"},
      {"SE paletizado",
       [&](TDataSet* d, TDataSet* o) {
         // Manual entry is the right choice for "SE", so the order's palletising flag is the only
         // thing left to refuse.
         produto(51, "M", "SE")(d, o);
         o->FieldByName("PALETIZAR")->SetAsInteger(1);
       },
       "O produto está marcado como Forma Entrada \"Sem Etiqueta\". A Ordem de Recebimento não pode estar marcado "
       "\"Paletizar\"!"},
      {"SE manual", produto(51, "M", "SE"), ""},
      {"EP sem paletizar", produto(52, "M", "EP"),
       "O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório marcar \"Paletizar\" na Ordem "
       "de Recebimento!"},
      {"EL obrigatório",
       [&](TDataSet* d, TDataSet* o) {
         // The order is not palletised, so the mandatory flag set next is enough to have the item
         // refused.
         produto(53, "M", "EL")(d, o);
         d->FieldByName("PALETIZACAO_OBRIGATORIA")->SetAsInteger(1);
       },
       "O produto está marcado como Forma Entrada \"Paletização Obrigatória\". É obrigatório marcar \"Paletizar\" "
       "na Ordem de Recebimento!"},
      {"BA leitor", produto(54, "L", "BA"),
       "O produto está marcado como Forma Entrada \"Balança\". É obrigatório marcar a Forma de Entrada como "
       "\"Balança\"!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The case that saves leaves a row behind, and the count of 1 below holds only if the table
    // starts empty.
    Exec("DELETE FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO");
    ui().ClearMessages();
    Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
      TQuery* q = f.Q_RecepcaoItemProgramado;
      // The order is put in edit because some cases change its PALETIZAR field through the second
      // argument.
      f.MainTable->Edit();
      q->Append();
      EXPECT_EQ(q->FieldByName("FORMA_ENTRADA")->AsString(), "B");  // the order's
      EXPECT_EQ(q->FieldByName("CODIGO_ALMOXARIFADO")->AsInteger(), 5);
      EXPECT_EQ(q->FieldByName("TIPO_PALLET")->AsString(), "M");
      // These values replace the empty defaults before the case runs, so a case that sets NULL
      // really removes something.
      q->FieldByName("SEQUENCIAL_PRODUTO")->SetAsInteger(50);
      q->FieldByName("CODIGO_DESTINO")->SetAsInteger(3);
      q->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->SetAsInteger(3);
      c.prepara(q, f.MainTable);
      // The post runs through the UI helper so that a refusal ends as a message the test can read
      // instead of an exception that ends the test.
      ui().Run([&] { q->Post(); });
      if (*c.mensagem) {
        EXPECT_EQ(ui().LastMessage().Text, c.mensagem);
        // A refused row stays in insert state with its values, so it has to be cancelled before
        // the window closes.
        EXPECT_EQ(q->State(), dsInsert);
        q->Cancel();
      } else {
        EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
        EXPECT_EQ(Itens(), 1);
      }
    });
  }
}

// The item grids of both pages show the listed columns, read-only.
TEST_F(ItemProgramadoTest, ItemGridsShowTheirColumns) {
  using Colunas = std::vector<std::pair<std::string, std::string>>;  // title, field
  // Reads a grid's columns from left to right, so the comparison below also checks their order.
  auto colunas = [](TDBGrid* g) {
    Colunas r;
    for (int i = 0; i < g->Columns().Count(); ++i)
      r.emplace_back(g->Columns()[i].Title().Caption, g->Columns()[i].FieldName());
    return r;
  };
  const Colunas programados = {{"Data Recepção", "DATA_RECEPCAO"},
                               {"Produto", "CODIGO_PRODUTO"},
                               {"Descrição", "DESCRICAO_PRODUTO"},
                               {"Forma", "DESCRICAO_FORMA_ENTRADA"},
                               {"Destino", "DESCRICAO_DESTINO"},
                               {"Endereço", "DESCRICAO_CAMARA_ENDERECO"},
                               {"Categoria Pesagem", "DESCRICAO_CATEGORIA"},
                               {"Qtde Programada", "QUANTIDADE_PROGRAMADA"}};
  const Colunas naoProgramados = {{"Forma Entrada", "DESCRICAO_FORMA_ENTRADA"},
                                  {"Almoxarifado", "NOME_ALMOXARIFADO"},
                                  {"Destino", "DESCRICAO_DESTINO"},
                                  {"Endereço", "DESCRICAO_CAMARA_ENDERECO"},
                                  {"Categoria Pesagem", "DESCRICAO_CATEGORIA"}};
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    // Each expected list is used twice, for the grid of the reception page and for its "Dev" twin,
    // so the two pages cannot drift apart.
    for (auto [grade, esperadas] : {std::pair{f.Grid_ItensProgramados, programados},
                                    std::pair{f.Grid_ItensProgramadosDev, programados},
                                    std::pair{f.Grid_FormaEntrada, naoProgramados},
                                    std::pair{f.Grid_FormaEntradaDev, naoProgramados}}) {
      ASSERT_NE(grade, nullptr);
      SCOPED_TRACE(grade->Name());
      EXPECT_EQ(colunas(grade), esperadas);
      // Editing is one bit of the grid's options; a zero result means that it is off, whatever the
      // other options are.
      EXPECT_EQ(grade->Options & dgEditing, 0u);
    }
  });
}

// The steps build on each other: the destination opens the production order field, and the product
// then changes the entry form, which in turn clears the category typed at the start.
TEST_F(ItemProgramadoTest, AddsAnItemThroughItsWindow) {
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    // Importing is offered only while the order has no items, which is why the same button is
    // checked again after the save.
    EXPECT_TRUE(f.btnImportarItens->Enabled());
    ui().OnModal<Janela>("F_OrdemRecebimentoDetalheItemProgramado", std::function<void(Janela&)>([&](Janela& j) {
                           TQuery* q = f.Q_RecepcaoItemProgramado;
                           ui().Type("DBEdt_CategoriaPesagem", "60");  // entry form "Balança": category on
                           EXPECT_EQ(q->FieldByName("DESCRICAO_CATEGORIA")->AsString(), "Traseiro");
                           // An unknown code gives a message and leaves the window open, so the
                           // next line can simply type a valid one.
                           ui().Type("DBEdt_Destino", "99");
                           EXPECT_EQ(ui().LastMessage().Text, "Destino Inválido !");
                           ui().Type("DBEdt_Destino", "4");
                           // Destination 4 is a production one, so the production order field
                           // becomes available.
                           EXPECT_TRUE(j.Painel->DBEdt_OrdemProducao->Enabled());
                           ui().Type("DBEdt_OrdemProducao", "77");
                           // For a production destination the address column shows the description
                           // of the production order, since there is no chamber to name.
                           EXPECT_EQ(q->FieldByName("DESCRICAO_CAMARA_ENDERECO")->AsString(), "OP 77");
                           ui().Type("DBEdt_CodigoProduto", "SE1");  // no label: moves to "Manual"
                           EXPECT_EQ(q->FieldByName("FORMA_ENTRADA")->AsString(), "M");
                           // The product changes the entry form of the order too, not just that of
                           // the item.
                           EXPECT_EQ(f.MainTable->FieldByName("FORMA_ENTRADA")->AsString(), "M");
                           EXPECT_TRUE(q->FieldByName("CODIGO_CATEGORIA")->IsNull());  // cleared off "Balança"
                           ui().Click("B_Grava");
                         }));
    ui().Click("B_AdicionaItemProgramado");
    EXPECT_FALSE(f.btnImportarItens->Enabled());
    EXPECT_TRUE(f.btnGerarPallets->Enabled());
  });
  // The category must be NULL although 60 was typed, because the move to "Manual" cleared it
  // before the save.
  EXPECT_EQ(Itens("SEQUENCIAL_PRODUTO = 51 AND FORMA_ENTRADA = 'M' AND ID_DESTINO_RECEPCAO_PRODUTO = 4 AND "
                  "ID_TABELA_PCP = 77 AND CODIGO_ALMOXARIFADO = 5 AND ID_CATEGORIA_RECEPCAO_PRODUTO IS NULL"),
            1);
  EXPECT_EQ(Scalar("SELECT DATA_RECEPCAO FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO").AsDateTime(), EncodeDate(2025, 3, 14));
  // Stored as a date (the window's dataset opened empty), so look-ups by the order's date find it.
  EXPECT_EQ(Itens("DATA_RECEPCAO = TO_DATE('14/03/2025', 'DD/MM/YYYY')"), 1);
  // The order's first item gave it its destination.
  EXPECT_EQ(Scalar("SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM ORVAN_VEN.RECEPCAO_PRODUTO").AsInteger(), 4);
}

// Return of a cancelled invoice: only products shipped on the invoice's sales order are accepted.
TEST_F(ItemProgramadoTest, ReturnOrderTakesOnlyProductsOfTheInvoice) {
  // The invoice leads to the sales order, then to its item and that item's lot. Only product 50 is
  // on this chain, so P50 is accepted and BA1 is not.
  Exec("INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (70, 700, 1)");
  Exec("INSERT INTO ORVAN_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
       "VALUES (1, 70, 50)");
  Exec("INSERT INTO ORVAN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 1)");
  Exec("INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SEQUENCIAL_PEDIDO) "
       "VALUES (8, 1, 900, '1', 70)");
  // Type 'N' together with the invoice's key turns the seeded order into a return of invoice 8.
  Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET TIPO_RECEPCAO = 'N', SEQUENCIAL_NOTA_SAIDA = 8");
  struct Caso {
    const char* codigo;
    const char* mensagem;  // "" accepted
    int sequencial;        // 0: product reset
  };
  // The order of the cases matters, as both type into the same row: P50 leaves product 50 there,
  // and the refusal of BA1 must bring it back to 0 instead of keeping the earlier product.
  const Caso casos[] = {
      {"P50", "", 50},
      {"BA1", "O Produto informado não foi expedido no documento 900. Por favor, verifique!", 0},
  };
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    ui().OnModal<Janela>("F_OrdemRecebimentoDetalheItemProgramado", std::function<void(Janela&)>([&](Janela&) {
                           TQuery* q = f.Q_RecepcaoItemProgramado;
                           for (const Caso& c : casos) {
                             SCOPED_TRACE(c.codigo);
                             ui().ClearMessages();
                             ui().Type("DBEdt_CodigoProduto", c.codigo);
                             if (!c.mensagem[0]) {
                               EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
                             } else {
                               ASSERT_FALSE(ui().Messages().empty());
                               // The first message is compared, so one shown after it would not
                               // hide the reason for the refusal.
                               EXPECT_EQ(ui().Messages()[0].Text, c.mensagem);
                             }
                             EXPECT_EQ(q->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger(), c.sequencial);
                           }
                           // The window is left without saving, because only the reaction to the
                           // typed code matters here.
                           ui().CloseModal(mrCancel);
                         }));
    ui().Click("B_AdicionaItemProgramado");
  });
}

TEST_F(ItemProgramadoTest, NonProgrammedRowDefaultsAndRules) {
  // The order is palletised so that the 1 expected on the new row can be told from a plain zero
  // default.
  Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET PALETIZAR = 1");
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    TQuery* q = f.Q_RecepcaoFormaEntrada;
    f.MainTable->Edit();
    q->Append();
    EXPECT_EQ(q->FieldByName("FORMA_ENTRADA")->AsString(), "B");
    EXPECT_EQ(q->FieldByName("PALETIZAR")->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("GANCHEIRA")->AsInteger(), 0);
    // The refused row stays open, so the destination is filled in on the same row and posted
    // again.
    ui().Run([&] { q->Post(); });
    EXPECT_EQ(ui().LastMessage().Text, "O campo Destino é obrigatório. Por favor, verifique!");
    q->FieldByName("CODIGO_DESTINO")->SetAsInteger(3);
    q->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->SetAsInteger(3);
    // This post is made directly: a rule that still refused the row would raise here and fail the
    // test.
    q->Post();
    // Saving the row also hands its destination to the order, which had none.
    EXPECT_EQ(f.MainTable->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->AsInteger(), 3);
  });
}

// The reception page's non-programmed group stays hidden; the order's flag drives the row buttons.
TEST_F(ItemProgramadoTest, NonProgrammedGroupStaysHiddenAndTheFlagDrivesItsButtons) {
  // The group must be hidden for both values; only the four buttons follow the flag, on both
  // pages.
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET UTILIZA_RECEPCAO_FORMA_ENTRADA = " + std::to_string(flag));
    Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
      EXPECT_FALSE(f.gbItensNaoProgramados->Visible());
      for (TControl* b : std::initializer_list<TControl*>{f.B_AdicionaFormaEntrada, f.B_AlteraFormaEntrada,
                                                           f.B_AdicionaFormaEntradaDev, f.B_AlteraFormaEntradaDev})
        EXPECT_EQ(b->Enabled(), flag == 1) << b->Name();
    });
    // The list form is freed so that the next round loads the order with the new flag.
    F_OrdemRecebimento->Free();
  }
}

// Showing the order places the pallet combos by its "Paletizar" box and keeps its pallet type.
TEST_F(ItemProgramadoTest, ShowPlacesThePalletCombos) {
  // The type combo follows PALETIZAR alone; the model combo also needs pallet type 'M'.
  struct Caso {
    int paletizar;
    const char* tipo;
    bool tipoVisivel, modeloVisivel;
  };
  // The third case separates the two rules: palletised with type 'E' shows the type combo but not
  // the model combo.
  const Caso casos[] = {{0, "M", false, false}, {1, "M", true, true}, {1, "E", true, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.paletizar) + c.tipo);
    Exec(std::string("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET PALETIZAR = ") + std::to_string(c.paletizar) +
         ", TIPO_PALLET = '" + c.tipo + "'");
    Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
      EXPECT_EQ(f.cbTipoPallet->Visible(), c.tipoVisivel);
      EXPECT_EQ(f.cbModeloPallet->Visible(), c.modeloVisivel);
      // Filling and placing the combos must not write back to the order, so the stored type is
      // compared again.
      EXPECT_EQ(f.MainTable->FieldByName("TIPO_PALLET")->AsString(), c.tipo);
    });
    F_OrdemRecebimento->Free();
  }
}

// Follows a row from the order's "Leitor" default to "Manual", through one refused save, to the
// stored record.
TEST_F(ItemProgramadoTest, NonProgrammedRowThroughItsWindow) {
  Exec("INSERT INTO ORVAN_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO, TIPO) VALUES (10, 'Modelo', 'P')");
  // The order is palletised and uses the reader, so the switch to "Manual" has a visible effect on
  // both the category field and the pallet flag.
  Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET UTILIZA_RECEPCAO_FORMA_ENTRADA = 1, PALETIZAR = 1, FORMA_ENTRADA = 'L', "
       "ID_MODELO_PALLET = 10");
  // The checks in the handler run only if the window opens; without this flag the test could pass
  // without making them.
  bool abriu = false;
  using Janela = TF_OrdemRecebimentoDetalheFormaEntrada;
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    ui().OnModal<Janela>("F_OrdemRecebimentoDetalheFormaEntrada", std::function<void(Janela&)>([&](Janela& j) {
                           abriu = true;
                           TDataSet* q = f.Q_RecepcaoFormaEntrada;
                           EXPECT_FALSE(j.Painel->DBEdt_CategoriaPesagem->Enabled());  // "Leitor"
                           EXPECT_EQ(q->FieldByName("PALETIZAR")->AsInteger(), 1);
                           // Index 2 is "Manual" in the radio group, as the description checked
                           // below confirms.
                           ui().SelectItem("rgFormaEntrada", 2);  // "Manual": category on, "Paletizar" off
                           EXPECT_TRUE(j.Painel->DBEdt_CategoriaPesagem->Enabled());
                           EXPECT_FALSE(j.Painel->DBCkBGancheira->Enabled());
                           EXPECT_EQ(q->FieldByName("PALETIZAR")->AsInteger(), 0);
                           EXPECT_EQ(q->FieldByName("DESCRICAO_FORMA_ENTRADA")->AsString(), "Manual");
                           ui().Type("DBEdt_Destino", "4");  // production: needs an order
                           // This save is refused because destination 4 needs a production order;
                           // the window stays open and the same row is completed.
                           ui().Click("B_Grava");
                           EXPECT_EQ(ui().LastMessage().Text,
                                     "O campo Ordem Produção deve ser informado. Por favor, verifique!");
                           ui().Type("DBEdt_OrdemProducao", "77");
                           ui().Click("B_Grava");
                         }));
    // The reception page's group is hidden; its handler is the devolution page's twin's.
    f.Btn_AdicionaItensNaoProgramadosClick(f.B_AdicionaFormaEntradaDev);
    EXPECT_TRUE(abriu) << ui().LastMessage().Text;
    EXPECT_TRUE(f.B_AlteraFormaEntrada->Enabled());
  });
  // PALETIZAR is stored as 0 although the order has 1, so the value cleared by the switch to
  // "Manual" is the one that was saved.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVAN_VEN.RECEPCAO_FORMA_ENTRADA WHERE FORMA_ENTRADA = 'M' AND PALETIZAR = 0 "
                   "AND GANCHEIRA = 0 AND ID_DESTINO_RECEPCAO_PRODUTO = 4 AND ID_TABELA_PCP = 77 AND "
                   "CODIGO_ALMOXARIFADO = 5")
                .AsInteger(),
            1);
}

TEST_F(ItemProgramadoTest, GeneratesItemsFromTheNfeWithTheTemplate) {
  // The access key 'K1' is what ties the order to the incoming invoice inserted below.
  Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET CHAVE_ACESSO_NFE = 'K1'");
  // Material codes are the product keys plus 1000, so material 1050 stands for product 50 and 1054
  // for product 54.
  Exec("INSERT INTO ORVAN_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) "
       "SELECT SEQUENCIAL_PRODUTO + 1000, DESCRICAO FROM ORVAN_VEN.PRODUTO");
  Exec("UPDATE ORVAN_VEN.PRODUTO SET CODIGO_MATERIAL = SEQUENCIAL_PRODUTO + 1000");
  Exec("INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
       "CHAVE_ACESSO_NFE) VALUES (8, 1, 80, 'K1')");
  int n = 0;
  // Material 1050 appears on two invoice lines, to show that lines are not merged by product.
  for (int material : {1050, 1054, 1050})
    Exec("INSERT INTO ORVAN_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE, "
         "CODIGO_UNIDADE_MEDIDA) VALUES (:I, 8, :M, 500, 'KG')",
         {{"I", Variant(++n)}, {"M", Variant(material)}});
  using Gerar = TF_OrdemRecebimentoDetalheGerarItens;
  // A template without destination: the first line is refused and nothing is stored.
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    // The first click gets the default "no" and the dialog stays open; the second one is answered
    // "yes" and reaches the missing destination.
    ui().OnModal<Gerar>("F_OrdemRecebimentoDetalheGerarItens", std::function<void(Gerar&)>([&](Gerar&) {
                          ui().Click("btnGerar");  // "no": the dialog stays
                          ui().Answer(mrYes);
                          ui().Click("btnGerar");
                        }));
    ui().Click("btnImportarItens");
    // After the refusal the list is still empty, so importing remains available for another try.
    EXPECT_TRUE(f.Q_RecepcaoItemProgramado->IsEmpty());
    EXPECT_TRUE(f.btnImportarItens->Enabled());
  });
  auto textos = ui().MessageTexts();
  // Stops the test before the index below, since size() - 2 would wrap around on a shorter list.
  ASSERT_GE(textos.size(), 3u);
  EXPECT_EQ(textos[textos.size() - 2], "O campo Destino é obrigatório. Por favor, verifique!");
  // Searching backwards from position 0 is a prefix test: the last message must begin with "Erro:
  // ", whatever follows.
  EXPECT_EQ(textos.back().rfind("Erro: ", 0), 0u);
  EXPECT_EQ(Itens(), 0);

  // The second run uses the same invoice but fills in the template, so its destination and
  // category go to every generated item.
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    ui().OnModal<Gerar>("F_OrdemRecebimentoDetalheGerarItens", std::function<void(Gerar&)>([&](Gerar&) {
                          ui().Type("DBEdt_Destino", "3");
                          ui().Type("DBEdt_CategoriaPesagem", "60");
                          ui().Answer(mrYes);
                          ui().Click("btnGerar");
                        }));
    ui().Click("btnImportarItens");
    // Three invoice lines give three items, including both lines of material 1050.
    EXPECT_EQ(f.Q_RecepcaoItemProgramado->RecordCount(), 3);
    EXPECT_FALSE(f.btnImportarItens->Enabled());
    EXPECT_TRUE(f.btnGerarPallets->Enabled());
  });
  // The invoice lines carry a quantity of 500, but the generated items leave QUANTIDADE_PROGRAMADA
  // empty; the category typed as 60 is stored under its id 6.
  EXPECT_EQ(Itens("ID_DESTINO_RECEPCAO_PRODUTO = 3 AND ID_CATEGORIA_RECEPCAO_PRODUTO = 6 AND FORMA_ENTRADA = 'B' "
                  "AND CODIGO_ALMOXARIFADO = 5 AND QUANTIDADE_PROGRAMADA IS NULL"),
            3);
  EXPECT_EQ(Itens("SEQUENCIAL_PRODUTO = 50"), 2);
  EXPECT_EQ(Itens("SEQUENCIAL_PRODUTO = 54"), 1);
  EXPECT_EQ(Itens("DATA_RECEPCAO = TO_DATE('14/03/2025', 'DD/MM/YYYY')"), 3);
}

}  // namespace
