// The receiving-order detail form on a real in-memory host database, driven as a user would:
// the header validation before saving, release and close per supplier reception mode, the
// supplier file hand-over's refusals and the devolution page.
#include "receiving/U_OrdemRecebimentoDetalhe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/base_forms_fixture.h"
#include "framework/pesquisa_global5.h"
#include "framework/string_routines.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalheConsistenciaItem.h"
#include "receiving/U_OrdemRecebimentoDetalheFechamentoItem.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

namespace {

// Base fixture for the whole suite. Its constructor seeds the smallest set of master rows with
// which a save of order 1 passes the header validation, so a test needs to state just what it
// changes. The ids are fixed and the tests' expectations quote them: company 1, warehouse 5,
// entity 10 with code 110, carrier 7, product 50, destination 3.
class OrdemRecebimentoDetalheTest : public BaseFormsTest {
 public:
  // Public because the case tables call it through an OrdemRecebimentoDetalheTest reference from
  // inside a test class derived from this one, where protected access would not compile. The
  // UPDATE has no WHERE, so it reaches whatever parameter rows exist; the fixture inserts a single
  // one, for company 1.
  void Parametro(const std::string& set) { Exec("UPDATE ORVAN_VEN.PARAMETROS SET " + set); }

 protected:
  OrdemRecebimentoDetalheTest() {
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Planta Um')");
    Exec("INSERT INTO ORVAN.CONFIG_ORVAN (ID_CONFIG, CODIGO_PAIS_EMPRESA, TIPO_DOCUMENTO_RECEPCAO) "
         "VALUES (1, 1058, 'NFE')");
    Exec("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (5, 1, 'Padrão')");
    // Saving without an NFe access key is allowed by default here, since the orders built by Ordem
    // carry none. Tests about the key turn PERMIT_LIBERAR_OR_SEM_CHAVE_NF back to 0.
    Exec("INSERT INTO ORVAN_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF, "
         "UTILIZA_ALMOX_PADRAO_RECEPCAO, ALMOXARIFADO_PADRAO_RECEPCAO) VALUES (1, 1, 0, 5)");
    // The two numbers are different keys: 10 is ID_ENTIDADE, which orders, carriers and customers
    // refer to, while 110 is the code the user types and the header shows. Mixing them up in a new
    // test gives an entity that is not found.
    Entidade(10, 110, "Fornecedor A", 1);
    // The inactive entity is there to be refused: directly by its code 111, and through carrier 9,
    // which one of the lookup tests attaches to id 11.
    Entidade(11, 111, "Fornecedor Inativo", 0);
    // FORMA_RECEPCAO_PROD_MAT stays null, so the supplier has no reception mode until a test sets
    // one. That mode decides whether the form offers the release or the close. SIF 2543 is read
    // back by the entity search and matches the number expected on closed boxes.
    Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE, SIF) "
         "VALUES (110, 'Fornecedor A', '12.345.678/0001-90', 10, 2543)");
    Exec("INSERT INTO ORVAN_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
         "VALUES (7, 'Transportes', 10)");
    Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO) "
         "VALUES (50, 'P50', 'Picanha', 'Picanha')");
    // This destination has no chamber, so the text shown for it is its own description, "Câmara
    // 3".
    Exec("INSERT INTO ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO) "
         "VALUES (3, 3, 'Câmara 3')");
    // A question for which no answer was queued gets No, so a test that wants to go through with a
    // release, a close or their undo must queue mrYes before the click.
    ui().SetDefaultAnswer(mrNo);
  }
  ~OrdemRecebimentoDetalheTest() override {
    // Frees the list form a test left open. The looping tests free it themselves at the end of a
    // round, so this check relies on the global being null after such a Free; otherwise the form
    // would be freed twice.
    if (F_OrdemRecebimento) F_OrdemRecebimento->Free();
  }
  void Entidade(int id, int codigo, const std::string& nome, int ativa) {
    Exec("INSERT INTO ORVAN_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (:I, :C, :N, :A)",
         {{"I", Variant(id)}, {"C", Variant(codigo)}, {"N", Variant(nome)}, {"A", Variant(ativa)}});
  }
  // An open order 1 of supplier 110, document 900 series 1, warehouse 5, one programmed item.
  void Ordem(const std::string& extra = "") {
    // Writes the header alone; the programmed item comes from ItemProgramado, which a test calls
    // when it needs one. The id is fixed at 1, so a loop must delete the previous order before
    // calling this again. DATA_ENCERRAMENTO is left null and LIBERADA_RECEPCAO is 0, which makes
    // the order open and not released.
    Exec("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, "
         "DATA_RECEPCAO, TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, CODIGO_ALMOXARIFADO, LIBERADA_RECEPCAO, "
         "UTILIZA_RASTREABILIDADE_ABATE, PALETIZAR) VALUES (1, 1, 10, '1', TO_DATE('14/03/2025', 'DD/MM/YYYY'), "
         "'C', 'L', 900, 5, 0, 0, 0)");
    // The text goes unchanged into a SET clause after the insert, so it can override or blank a
    // default, as in "CODIGO_ALMOXARIFADO = NULL", and can set several columns separated by
    // commas.
    if (!extra.empty()) Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET " + extra + " WHERE ID_RECEPCAO_PRODUTO = 1");
  }
  // The entry form decides how the product is received: 'B' is by scale and 'L' by the label
  // reader. The item id is fixed at 1, so tests needing a second programmed item insert it
  // themselves with id 2.
  void ItemProgramado(const char* forma = "B") {
    Exec("INSERT INTO ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
         "SEQUENCIAL_PRODUTO, FORMA_ENTRADA, ID_DESTINO_RECEPCAO_PRODUTO) VALUES (1, 1, 50, :F, 3)",
         {{"F", Variant(std::string(forma))}});
  }
  // The list form is the way into the detail form: its MainTable positions on the order and its
  // buttons open it. It also holds Q_DevolucaoFisica, the devolution lot that the devolution tests
  // read while the detail form is open.
  TF_OrdemRecebimento& Lista() {
    app().CreateForm(F_OrdemRecebimento);
    F_OrdemRecebimento->Show();
    return *F_OrdemRecebimento;
  }
  // Opens the detail form on a new order (id 0) or the listed order, runs `acao` in it, then leaves
  // (changes not saved are dropped).
  void Detalhe(int id, const std::function<void(TF_OrdemRecebimentoDetalhe&)>& acao) {
    TF_OrdemRecebimento& l = Lista();
    // The handler has to be registered before the button is clicked, because the click opens the
    // detail form modally and runs the action before it returns. That is also why the action and
    // the tests' locals can be captured by reference.
    ui().OnModal<TF_OrdemRecebimentoDetalhe>("F_OrdemRecebimentoDetalhe",
                                             std::function<void(TF_OrdemRecebimentoDetalhe&)>(
                                                 [&](TF_OrdemRecebimentoDetalhe& f) {
                                                   // A failed ASSERT inside the action returns from the
                                                   // action alone, so the clean-up below still runs and
                                                   // the modal form does not stay open.
                                                   acao(f);
                                                   // The order matters: a record still in edit or
                                                   // insert is cancelled first, then the updates
                                                   // already posted to the cache are dropped. What the
                                                   // action saved through the form's own buttons is in
                                                   // the database by then and is not undone.
                                                   if (f.MainTable->State() == dsEdit ||
                                                       f.MainTable->State() == dsInsert)
                                                     f.MainTable->Cancel();
                                                   f.MainTable->CancelUpdates();
                                                   // An action may have closed the form by itself, so
                                                   // it is closed here just when it is still showing.
                                                   if (f.Visible()) ui().CloseModal(mrCancel);
                                                 }));
    if (id == 0) {
      ui().Click("B_Novo");
    } else {
      // The order must already be in the database when Lista opens the list. If it is not found,
      // the ASSERT leaves this helper without opening the detail form, and the calling test goes
      // on to its own checks.
      ASSERT_TRUE(l.MainTable->Locate("ID_RECEPCAO_PRODUTO", Variant(int64_t{id})));
      ui().Click("B_Altera");
    }
  }
  // Reads one value, by default from order 1. The column may be an SQL expression, which the date
  // checks use: TO_CHAR(DATA_RECEPCAO, 'DD/MM/YYYY') compares a date as text. Being a fresh
  // SELECT, it shows what was written and not what the form holds.
  Variant Coluna(const std::string& col, const std::string& tabela = "ORVAN_VEN.RECEPCAO_PRODUTO",
                 const std::string& chave = "ID_RECEPCAO_PRODUTO = 1") {
    return Scalar("SELECT " + col + " FROM " + tabela + " WHERE " + chave);
  }
  int Conta(const std::string& tabela, const std::string& cond = "1 = 1") {
    return Scalar("SELECT COUNT(*) FROM " + tabela + " WHERE " + cond).AsInteger();
  }
};

// Each row breaks one header rule, clicks save and looks at the first message shown. Together the
// rows fix the text, the box type, the focused control and the page for that rule, and after a
// refusal the record must still be open for editing.
TEST_F(OrdemRecebimentoDetalheTest, HeaderValidationRefusesWithMessageFocusAndPage) {
  struct Caso {
    const char* nome;
    // Runs before the form is opened, so a parameter that the form reads while opening is already
    // in place.
    std::function<void(OrdemRecebimentoDetalheTest&)> prepara;  // database before opening
    // When this is null the header is saved as it was opened. The state is still expected to be
    // dsEdit afterwards, although the test itself never called Edit in those rows.
    std::function<void(TQuery*)> altera;                         // the header before saving
    const char* mensagem;
    TMsgDlgType tipo;
    const char* foco;    // "" when the focus is not moved
    const char* pagina;  // "" when the page is not changed
  };
  // Some rows need two conditions at once. The access key is asked for when the parameter is 0 and
  // the document number was cleared; with number 900 kept, DocumentChecksOfTheSave shows the same
  // parameter accepting an order without a key. Likewise carrier 99 is used because no such
  // carrier is seeded, and the BRC row is refused because PARAMETRO_MATERIAIS has no row for the
  // company.
  const Caso casos[] = {
      {"sem data", nullptr, [](TQuery* q) { q->FieldByName("DATA_RECEPCAO")->Clear(); },
       "O campo Data Recepção é obrigatório. Por favor, verifique!", TMsgDlgType::mtError, "DBEdt_DataRecepcao", ""},
      {"sem entidade", nullptr, [](TQuery* q) { q->FieldByName("CODIGO_ENTIDADE")->Clear(); },
       "O campo entidade é obrigatório. Por favor, verifique!", TMsgDlgType::mtError, "", ""},
      {"sem chave", [](OrdemRecebimentoDetalheTest& t) { t.Parametro("PERMIT_LIBERAR_OR_SEM_CHAVE_NF = 0"); },
       [](TQuery* q) { q->FieldByName("NUMERO_NOTA_ENTRADA")->Clear(); },
       "É necessário informar o número da Chave de Acesso NFe. Por favor, verifique!", TMsgDlgType::mtError,
       "DBEdt_ChaveAcessoNFe", ""},
      {"ordem de compra", [](OrdemRecebimentoDetalheTest& t) { t.Parametro("OBRIGATORIO_ORDEM_COMPRA = 1"); },
       nullptr, "A ordem de compra é campo obrigatório. Por favor, verifique!", TMsgDlgType::mtError,
       "DBEdt_OrdemCompra", ""},
      {"sem almoxarifado", nullptr,
       [](TQuery* q) {
         // The warehouse edit sits on tsItensReceber, so this refusal has to bring that page
         // forward before it can put the focus there.
         q->FieldByName("CODIGO_ALMOXARIFADO")->Clear();
       },
       "O campo Almoxarifado é obrigatório. Por favor, verifique!", TMsgDlgType::mtError, "DBEdt_AlmoxarifadoPadrao",
       "tsItensReceber"},
      {"transportadora obrigatória", [](OrdemRecebimentoDetalheTest& t) { t.Parametro("OBRIG_INF_TRANSP_RECEPCAO = 1"); },
       nullptr, "ATENÇÃO. É Obrigatório informar a Transportadora. Por favor, verifique!", TMsgDlgType::mtWarning,
       "DBEdt_Transportadora", "tsOutrasInformacoes"},
      {"transportadora inválida", [](OrdemRecebimentoDetalheTest& t) { t.Parametro("OBRIG_INF_TRANSP_RECEPCAO = 1"); },
       [](TQuery* q) { q->FieldByName("SEQUENCIAL_TRANSPORTADORA")->SetAsInteger(99); },
       "ATENÇÃO! Transportadora inválida. Por favor, verifique!", TMsgDlgType::mtWarning, "DBEdt_Transportadora",
       "tsOutrasInformacoes"},
      {"placa", [](OrdemRecebimentoDetalheTest& t) { t.Parametro("SOLICITA_PLACA_RECEPCAO = 1"); }, nullptr,
       "É necessário informar a Placa Veículo. Por favor, verifique!", TMsgDlgType::mtError, "",
       "tsOutrasInformacoes"},
      {"entidade inativa", nullptr, [](TQuery* q) { q->FieldByName("CODIGO_ENTIDADE")->SetAsInteger(111); },
       "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
       TMsgDlgType::mtError, "", ""},
      {"modelo do pallet", nullptr,
       [](TQuery* q) {
         // Pallet type 'M' with no ID_MODELO_PALLET is what gets refused. Type 'E' is the
         // counterpart: SavingCompletesTheHeader shows the save dropping the model for it.
         q->FieldByName("PALETIZAR")->SetAsInteger(1);
         q->FieldByName("TIPO_PALLET")->SetAsString("M");
       },
       "É necessário informar o Modelo do Pallet!", TMsgDlgType::mtError, "", ""},
      {"BRC sem parâmetro", nullptr, [](TQuery* q) { q->FieldByName("TIPO_RECEPCAO")->SetAsString("I"); },
       "Atenção! É necessário informar o campo nos Parâmetros Materiais / Normativa BRC campo Utiliza Normativa "
       "BRC!",
       TMsgDlgType::mtError, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Ordem inserts id 1 again in each round, so the previous round's row has to go first.
    Exec("DELETE ORVAN_VEN.RECEPCAO_PRODUTO");
    // Puts back the four parameters that the rows change, so that one case does not leak into the
    // next. A new row that changes another parameter must have it reset here too.
    Exec("UPDATE ORVAN_VEN.PARAMETROS SET PERMIT_LIBERAR_OR_SEM_CHAVE_NF = 1, OBRIGATORIO_ORDEM_COMPRA = 0, "
         "OBRIG_INF_TRANSP_RECEPCAO = 0, SOLICITA_PLACA_RECEPCAO = 0");
    Ordem();
    if (c.prepara) c.prepara(*this);
    ui().ClearMessages();
    Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
      // Starts on a page that none of the rows expects, so the later page check can pass just when
      // the save itself changed the page.
      if (c.pagina[0]) f.PageControl1->SetActivePage(f.tsConsistenciaLeitura);
      if (c.altera) {
        // A field can be assigned only while the dataset is in an edit state, hence Edit before
        // the change.
        f.MainTable->Edit();
        c.altera(f.MainTable);
      }
      ui().Click("B_Grava");
      // An ASSERT and not an EXPECT, because the next lines index the first message and an empty
      // list would make that an invalid access.
      ASSERT_FALSE(ui().Messages().empty());
      EXPECT_EQ(ui().Messages()[0].Text, c.mensagem);
      EXPECT_EQ(ui().Messages()[0].Kind, c.tipo);
      EXPECT_EQ(f.MainTable->State(), dsEdit);  // the record is left in edit
      EXPECT_TRUE(f.Visible());
      if (c.foco[0]) {
        ASSERT_NE(f.ActiveControl(), nullptr);
        EXPECT_EQ(f.ActiveControl()->Name(), c.foco);
      }
      if (c.pagina[0]) {
        EXPECT_EQ(f.PageControl1->ActivePage()->Name(), c.pagina);
      }
    });
    // The row "sem data" cleared the date in the form, so a date still present in the database
    // shows that the refused save did not reach the table.
    EXPECT_EQ(Coluna("DATA_RECEPCAO").IsNull(), false);  // nothing was written
    // The list form must go before the next round, which deletes and reinserts the order and then
    // opens a new list on it.
    F_OrdemRecebimento->Free();
  }
}

// A save with no change by the user still normalises the header. The order starts with entry form
// 'L' and pallet model 4, and must come out with 'M' and no model, while the pallet type 'E'
// stays.
TEST_F(OrdemRecebimentoDetalheTest, SavingCompletesTheHeader) {
  // Without this row a reception of type 'I' is refused, as the last row of the header validation
  // table shows.
  Exec("INSERT INTO ORVAN_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 1)");
  // The supplier's approval runs from 01/01/2025 to 31/12/2025 and so covers the order's reception
  // date, 14/03/2025.
  Exec("INSERT INTO ORVAN_MAT.BRC_HOMOLOG_FORNECEDOR (ID_BRC_HOMOLOG_FORNECEDOR, CODIGO_FORNECEDOR, DATA_INICIAL, "
       "DATA_FINAL) VALUES (1, 110, TO_DATE('01/01/2025', 'DD/MM/YYYY'), TO_DATE('31/12/2025', 'DD/MM/YYYY'))");
  Ordem("PALETIZAR = 1, TIPO_PALLET = 'E', ID_MODELO_PALLET = 4, TIPO_RECEPCAO = 'I', NUMERO_ORDEM_COMPRA = 12, "
        "FORMA_ENTRADA = 'L'");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe&) { ui().Click("B_Grava"); });
  EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
  EXPECT_EQ(Coluna("FORMA_ENTRADA").AsString(), "M");  // a BRC purchase is always manual
  EXPECT_TRUE(Coluna("ID_MODELO_PALLET").IsNull());    // label-read pallets keep no model
  EXPECT_EQ(Coluna("TIPO_PALLET").AsString(), "E");
}

// One button serves both directions and its caption tells which comes next. The test releases the
// order, reopens the form so that the state is read from the database again, and then undoes the
// release.
TEST_F(OrdemRecebimentoDetalheTest, ReleaseAndItsUndo) {
  Ordem();
  ItemProgramado("B");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_EQ(f.B_LiberarRecepcao->Caption(), "&Liberar Recepção");
    // The supplier has no reception mode here, so the close is not offered. In mode 4 the picture
    // is reversed: the close is visible and the release disabled.
    EXPECT_FALSE(f.B_EncerrarRecepcao->Visible());
    // The answer must be queued before the click, because the confirmation is shown while the
    // click is still running.
    ui().Answer(mrYes);
    ui().Click("B_LiberarRecepcao");
    EXPECT_EQ(f.B_LiberarRecepcao->Caption(), "&Desativar Recepção");
    EXPECT_FALSE(f.B_Grava->Enabled());  // no longer editable
    // After the release a programmed item may still be changed but no longer removed, and the
    // header cannot be saved.
    EXPECT_TRUE(f.B_AlteraItemProgramado->Enabled());
    EXPECT_FALSE(f.B_ExcluiItemProgramado->Enabled());
  });
  EXPECT_EQ(Coluna("LIBERADA_RECEPCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna("USUARIO_LIBERACAO_RECEPCAO").AsString(), conn().User());
  // The expected minute is a literal, so the release stamp has to come from a clock held at
  // 14/03/2025 10:00. PreReceivingSheet relies on the same moment for its issue time.
  EXPECT_EQ(Coluna("TO_CHAR(DATA_LIBERACAO_RECEPCAO, 'DD/MM/YYYY HH24:MI')").AsString(), "14/03/2025 10:00");

  ui().ClearMessages();
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_EQ(f.B_LiberarRecepcao->Caption(), "&Desativar Recepção");
    ui().Answer(mrYes);
    ui().Click("B_LiberarRecepcao");
    EXPECT_EQ(f.B_LiberarRecepcao->Caption(), "&Liberar Recepção");
    EXPECT_TRUE(f.B_Grava->Enabled());
  });
  EXPECT_EQ(Coluna("LIBERADA_RECEPCAO").AsInteger(), 0);
  // Undoing the release clears the date as well as the flag, so the order looks as if it had never
  // been released.
  EXPECT_TRUE(Coluna("DATA_LIBERACAO_RECEPCAO").IsNull());
}

// Rows that must stop the release: nothing to receive, mode 0 without an imported file, a reader
// item without a label file, and mode 1 with a label layout lacking the box number. The order must
// stay unreleased although the user answers Yes.
TEST_F(OrdemRecebimentoDetalheTest, ReleaseRefusals) {
  struct Caso {
    const char* nome;
    const char* ordem;      // header changes
    const char* forma;      // programmed item entry form, "" for none
    const char* fornecedor; // supplier changes
    const char* mensagem;
  };
  const Caso casos[] = {
      {"sem itens", "", "", "", "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar ao menos um item programado ou um "
                                "item não programado."},
      {"modo 0 sem importação", "", "B", "FORMA_RECEPCAO_PROD_MAT = 0",
       "O fornecedor 110 está configurado para Recepcionar Materiais/Produtos pela Etiqueta  do Fornecedor usando "
       "dados do arquivo, e o arquivo não foi importado! Para prosseguir, realize a importação do arquivo"},
      {"leitor sem arquivo", "", "L", "",
       "OPERAÇÃO NÃO PERMITIDA! Para Ordem de Recebimento de Compra de Produtos e que possuem itens com forma de "
       "entrada leitor, é obrigatório a importação do arquivo de etiquetas. Por favor, verifique!"},
      {"modo 1 sem número da caixa", "", "L", "FORMA_RECEPCAO_PROD_MAT = 1",
       "O Fornecedor 110 está configurado para \"Recepcionar pela etiqueta do fornecedor usando dados do codbar\", "
       "e o Layout da etiqueta não possui o campo Número Caixa parametrizado. Por favor, verifique o Cadastro de "
       "Layout de Etiqueta de Terceiro!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Items go before their order, and the supplier's mode returns to null, so that a row leaving
    // the supplier column empty really runs without a mode.
    Exec("DELETE ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO");
    Exec("DELETE ORVAN_VEN.RECEPCAO_PRODUTO");
    Exec("UPDATE ORVAN_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = NULL");
    Ordem(c.ordem);
    if (c.forma[0]) ItemProgramado(c.forma);
    if (c.fornecedor[0]) Exec(std::string("UPDATE ORVAN_MAT.FORNECEDOR SET ") + c.fornecedor);
    ui().ClearMessages();
    Detalhe(1, [&](TF_OrdemRecebimentoDetalhe&) {
      ui().Answer(mrYes);
      ui().Click("B_LiberarRecepcao");
    });
    ASSERT_FALSE(ui().Messages().empty());
    // The last message is read because the confirmation question is recorded in the same list and
    // may come before the refusal.
    EXPECT_EQ(ui().Messages().back().Text, c.mensagem);
    EXPECT_EQ(Coluna("LIBERADA_RECEPCAO").AsInteger(), 0);
    F_OrdemRecebimento->Free();
  }
}

// In mode 4 the boxes listed by the supplier's file become the received boxes when the order is
// closed, with no reading in between. The test closes an order with three expected boxes, checks
// what was written, then undoes it and expects the order to be open and without boxes again.
TEST_F(OrdemRecebimentoDetalheTest, CloseFromTheSupplierFileAndItsUndo) {
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = 4");
  // Turns on the label log, which is why three rows are expected later in LOG_LEITURA_ETIQUETA,
  // one for each box.
  Parametro("ATIVA_CONTROLE_LOG_ETIQUETA = 1");
  Ordem();
  ItemProgramado("L");
  // Expected boxes do not carry the order's id. They belong to order 1 through document 900 and
  // series '1', the same pair Ordem writes in the header; with another number the close would find
  // nothing to receive.
  for (int i = 1; i <= 3; ++i)
    Exec("INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, "
         "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, NUMERO_DOCUMENTO, SERIE, CODIGO_SIF, DATA_PRODUCAO) "
         "VALUES (:I, :C, 50, 10.5, 1, 900, '1', '2543', TO_DATE('01/03/2025', 'DD/MM/YYYY'))",
         {{"I", Variant(i)}, {"C", Variant("CX" + std::to_string(i))}});
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    // In this mode the close takes the place of the release: the release button is disabled, and
    // closing sets LIBERADA_RECEPCAO to 1 together with the closing date.
    EXPECT_TRUE(f.B_EncerrarRecepcao->Visible());
    EXPECT_FALSE(f.B_LiberarRecepcao->Enabled());
    EXPECT_EQ(f.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
    ui().Answer(mrYes);
    ui().Click("B_EncerrarRecepcao");
    EXPECT_EQ(f.B_EncerrarRecepcao->Caption(), "&Desfazer Encerramento");
  });
  // A received box is put together from several rows: warehouse 5 and document 900 agree with the
  // header, destination 3 and form 'L' with the programmed item, and SIF 2543 with both the
  // expected box and the supplier. All three boxes must meet all the conditions, hence the count
  // of 3.
  EXPECT_EQ(Conta("ORVAN_VEN.ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO = 1 AND CODIGO_ALMOXARIFADO = 5 AND "
                                                     "FORMA_ENTRADA = 'L' AND NUMERO_NOTA_ENTRADA = 900 AND "
                                                     "ID_DESTINO_RECEPCAO_PRODUTO = 3 AND SIF = 2543"),
            3);
  EXPECT_EQ(Conta("ORVAN.LOG_LEITURA_ETIQUETA", "PROCESSO = 'RECEPCAO' AND CHAVE = '1'"), 3);
  EXPECT_EQ(Coluna("LIBERADA_RECEPCAO").AsInteger(), 1);
  EXPECT_FALSE(Coluna("DATA_ENCERRAMENTO").IsNull());
  // Closing also links each expected box to the received box made from it.
  EXPECT_EQ(Conta("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO", "ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"), 3);

  // A box taken into an entry lot turns the button into the undo.
  Exec("INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, ID_ITEM_RECEPCAO_PRODUTO) "
       "SELECT 1, 1, MIN(ID_ITEM_RECEPCAO_PRODUTO) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO");
  // Empties the message list so that the count after the undo covers that step alone.
  ui().ClearMessages();
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_EQ(f.B_EncerrarRecepcao->Caption(), "&Desfazer Encerramento");
    ui().Answer(mrYes);
    ui().Click("B_EncerrarRecepcao");
    EXPECT_EQ(f.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
  });
  // Exactly one message means that nothing but the confirmation was shown: a box already in an
  // entry lot does not stop the undo.
  EXPECT_TRUE(ui().Messages().size() == 1u) << ui().LastMessage().Text;
  EXPECT_EQ(Conta("ORVAN_VEN.ITEM_RECEPCAO_PRODUTO"), 0);
  EXPECT_EQ(Coluna("LIBERADA_RECEPCAO").AsInteger(), 0);
  EXPECT_TRUE(Coluna("DATA_ENCERRAMENTO").IsNull());
}

// The close writes each box on the first destination by its shown text: the chamber's
// description when the destination has a chamber, else the destination's own.
TEST_F(OrdemRecebimentoDetalheTest, CloseTakesTheFirstDestinationByItsChamberText) {
  // Both programmed items are for product 50, so the single box could go to either destination.
  // Ordered by the destinations' own descriptions "Alfa" (8) would come before "Câmara 3" (3), but
  // destination 8 is shown by its chamber, "Zeta", and so comes after. The box must therefore land
  // on destination 3.
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = 4");
  Exec("INSERT INTO ORVAN_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (9, 'Zeta')");
  Exec("INSERT INTO ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
       "ID_CAMARA) VALUES (8, 8, 'Alfa', 9)");
  Ordem();
  ItemProgramado("L");  // destination 3, "Câmara 3", no chamber
  Exec("INSERT INTO ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
       "SEQUENCIAL_PRODUTO, FORMA_ENTRADA, ID_DESTINO_RECEPCAO_PRODUTO) VALUES (2, 1, 50, 'L', 8)");
  Exec("INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, "
       "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, NUMERO_DOCUMENTO, SERIE) VALUES (1, 'CX1', 50, 10.5, 1, 900, '1')");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe&) {
    ui().Answer(mrYes);
    ui().Click("B_EncerrarRecepcao");
  });
  EXPECT_EQ(Scalar("SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO").AsInteger(), 3);
}

TEST_F(OrdemRecebimentoDetalheTest, CloseWithoutExpectedBoxesIsRefused) {
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = 4");
  Ordem();
  // No Yes is queued. If a confirmation came first it would get No and be the last message, so the
  // text below also shows that the empty file is reported without asking anything.
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe&) { ui().Click("B_EncerrarRecepcao"); });
  EXPECT_EQ(ui().LastMessage().Text, "Não foi importado um arquivo!");
  EXPECT_TRUE(Coluna("DATA_ENCERRAMENTO").IsNull());
}

// The hand-over to the import checks the order first and must not build an import form when it
// refuses. The form's factory is replaced by one that counts, and the count has to stay at 0.
TEST_F(OrdemRecebimentoDetalheTest, HandOverRefusesBeforeAnyImportForm) {
  struct Caso {
    const char* ordem;
    const char* mensagem;
  };
  // The second row supplies a key so that the first check passes and the missing warehouse is
  // reached. A key of '1' is enough, since the hand-over does not check its format at this point.
  const Caso casos[] = {
      {"CHAVE_ACESSO_NFE = NULL", "Para Prosseguir a importação é necessário informar a Chave de Acesso NFe"},
      {"CHAVE_ACESSO_NFE = '1', CODIGO_ALMOXARIFADO = NULL",
       "Não é permitido acessar a importação porque o Almoxarifado Padrão não foi informado! Por favor, verifique "
       "a aba \"Itens a Receber\"."},
  };
  int criadas = 0;
  // This is a copy of the factory, so the wrapper below calls the former one and not itself.
  auto cria = TF_OrdemRecebimentoDetalhe::CriaImportacao;
  TF_OrdemRecebimentoDetalhe::CriaImportacao = [&](TComponent* o) {
    ++criadas;
    return cria(o);
  };
  for (const Caso& c : casos) {
    Exec("DELETE ORVAN_VEN.RECEPCAO_PRODUTO");
    Ordem(c.ordem);
    ui().ClearMessages();
    Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
      // Index 2 selects the reading consistency page, where the import button is, in the way a
      // user would reach it.
      ui().SelectItem("PageControl1", 2);
      EXPECT_EQ(f.PageControl1->ActivePage(), f.tsConsistenciaLeitura);
      ui().Click("btn_importar");
    });
    ASSERT_FALSE(ui().Messages().empty());
    EXPECT_EQ(ui().Messages()[0].Text, c.mensagem);
    F_OrdemRecebimento->Free();
  }
  EXPECT_EQ(criadas, 0);
  // The wrapper holds references to locals of this test, so the former factory must be back in
  // place before they go out of scope.
  TF_OrdemRecebimentoDetalhe::CriaImportacao = cria;
}

// Follows the devolution page from the bulletin to the vehicle. Typing a bulletin looks up its
// sales order, customer, category and entry invoice and copies them into the lot; typing a vehicle
// does the same for the plate and description.
TEST_F(OrdemRecebimentoDetalheTest, DevolutionBulletinAndVehicle) {
  Exec("INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA) VALUES (300, 'Cliente SA', 'Cliente')");
  Exec("INSERT INTO ORVAN_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, REFATURAMENTO) VALUES (1, 'Refat', 1)");
  Exec("INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, ID_CATEGORIA_PEDIDO) "
       "VALUES (70, 7070, 1, 1)");
  Exec("INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE) "
       "VALUES (40, 1, 4040, '2', 'NFE')");
  const char* bo = "INSERT INTO ORVAN_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, "
                   "SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, OPERACAO, GERA_RECEPCAO_FISICA, SEQUENCIAL_NOTA_ENTRADA) ";
  // Bulletin 1 is the good one. It has operation 'I', shown as "Integral", sales order 70 with
  // number 7070, and entry invoice 40, whose number 4040 and series '2' must appear in the lot.
  Exec(std::string(bo) + "VALUES (1, 1, 70, 300, 'I', 1, 40)");
  Exec(std::string(bo) + "VALUES (2, 1, 70, 300, 'P', 0, NULL)");  // no physical reception
  Exec(std::string(bo) + "VALUES (3, 1, 70, 300, 'P', 1, NULL)");
  // Order 77 exists so that bulletin 3 can already be taken by the lot of an order other than the
  // one on screen.
  Exec("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA) VALUES (77, 1)");
  Exec("INSERT INTO ORVAN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, ID_RECEPCAO_PRODUTO) "
       "VALUES (900, 3, 77)");  // another order's lot
  Exec("INSERT INTO ORVAN_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, ATIVO_INATIVO) "
       "VALUES (8, 'Caminhão baú', 'ABC1234', 'A')");
  Exec("INSERT INTO ORVAN_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, ATIVO_INATIVO) "
       "VALUES (9, 'Caminhão velho', 'XYZ9999', 'I')");
  Ordem("TIPO_RECEPCAO = 'D'");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    // The two panels trade places by reception type. The one in use is a child of pnlArea and the
    // other is parked on tsComponentesRecepcao, so the parent tells which one the user sees.
    EXPECT_EQ(f.pnlDevolucao->Parent(), f.pnlArea);
    EXPECT_EQ(f.pnlRecepcao->Parent(), f.tsComponentesRecepcao);
    // The lot belongs to the list form's query and not to the detail form's MainTable, which is
    // why the test goes through the global.
    TQuery* lote = F_OrdemRecebimento->Q_DevolucaoFisica;
    ASSERT_EQ(lote->State(), dsInsert);  // the order had no lot
    // The customer is not typed: it comes from the bulletin, as the checks after bulletin 1 show.
    EXPECT_FALSE(f.edtDevolucaoCliente->Enabled());

    struct Recusa {
      const char* boletim;
      const char* mensagem;
    };
    for (const Recusa& r : {Recusa{"2", "Atenção! Boletim de Ocorrência não encontrado ou não esta marcado que "
                                         "possui Recepção Física. Por favor, verifique!"},
                            Recusa{"3", "Recepção Física já cadastrada para este Boletim de Ocorrência!"}}) {
      ui().ClearMessages();
      ui().Type("edtDevolucaoBO", r.boletim);
      ASSERT_FALSE(ui().Messages().empty());
      EXPECT_EQ(ui().Messages()[0].Text, r.mensagem);
      // After a refusal the focus must be back on the bulletin edit, so that the user can correct
      // the number at once.
      EXPECT_EQ(f.ActiveControl(), f.edtDevolucaoBO);
    }
    ui().ClearMessages();
    ui().Type("edtDevolucaoBO", "1");
    EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
    EXPECT_EQ(lote->FieldByName("DESC_BOLETIM_OCORRENCIA")->AsString(), "Pedido: 7070 - Integral");
    EXPECT_EQ(lote->FieldByName("CODIGO_CLIENTE")->AsInteger(), 300);
    EXPECT_EQ(lote->FieldByName("NOME_FANTASIA_CLIENTE")->AsString(), "Cliente");
    EXPECT_EQ(lote->FieldByName("REFATURAMENTO")->AsInteger(), 1);
    EXPECT_EQ(lote->FieldByName("NOTA_ENTRADA")->AsInteger(), 4040);
    EXPECT_EQ(lote->FieldByName("SERIE")->AsString(), "2");

    ui().SelectItem("pgDevolucao", 1);
    ui().ClearMessages();
    // Vehicle 9 has status 'I' and is reported as inactive, with an information box and not an
    // error box.
    ui().Type("edtDevolucaoVeiculo", "9");
    EXPECT_EQ(ui().LastMessage().Text, "Atenção! Veículo encontra-se Inativo no sistema. Verifique!");
    EXPECT_EQ(ui().LastMessage().Kind, TMsgDlgType::mtInformation);
    ui().Type("edtDevolucaoVeiculo", "8");
    EXPECT_EQ(lote->FieldByName("PLACA_VEICULO")->AsString(), "ABC1234");
    // Emptying the code must also empty the plate and the description copied from vehicle 8;
    // otherwise the lot would keep data of a vehicle it no longer names.
    ui().Type("edtDevolucaoVeiculo", "");
    EXPECT_TRUE(lote->FieldByName("PLACA_VEICULO")->IsNull());
    EXPECT_TRUE(lote->FieldByName("DESCRICAO_EQUIPAMENTO")->IsNull());
  });
}

}  // namespace

namespace {

// Adds the two kinds of box that the views compare: what the supplier announced and what was
// received.
class OrdemRecebimentoVisoesTest : public OrdemRecebimentoDetalheTest {
 protected:
  // Announced box, tied to the order by document 900 and series '1'. Its quantity is null on
  // purpose: the views must still count it as one, so that two such boxes give a quantity of 2.
  void Esperada(int id, const std::string& caixa, int produto, double peso) {
    Exec("INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, "
         "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, NUMERO_DOCUMENTO, SERIE) VALUES (:I, :C, :P, :W, NULL, 900, '1')",
         {{"I", Variant(id)}, {"C", Variant(caixa)}, {"P", Variant(produto)}, {"W", Variant(peso)}});
  }
  // Received box, tied directly to order 1 and placed on destination 3. It is written with form
  // 'L' and quantity 1 whatever the product's programmed form is.
  void Recebida(int id, const std::string& caixa, int produto, double peso) {
    Exec("INSERT INTO ORVAN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
         "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) "
         "VALUES (:I, 1, :P, :C, :W, 1, 3, 'L')",
         {{"I", Variant(id)}, {"C", Variant(caixa)}, {"P", Variant(produto)}, {"W", Variant(peso)}});
  }
};

TEST_F(OrdemRecebimentoVisoesTest, ReadingConsistencyAndItsDrillDown) {
  Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO) "
       "VALUES (51, 'P51', 'Alcatra', 'Alcatra')");
  Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO) "
       "VALUES (52, 'P52', 'Maminha', 'Maminha')");
  Ordem();
  ItemProgramado("L");  // product 50 read by the label reader
  Exec("INSERT INTO ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
       "SEQUENCIAL_PRODUTO, FORMA_ENTRADA) VALUES (2, 1, 52, 'B')");  // product 52 weighed on the scale
  Esperada(1, "A1", 50, 10.0);
  Esperada(2, "A2", 50, 12.5);
  Esperada(3, "B1", 51, 7.0);  // expected, never read
  Recebida(101, "A1", 50, 9.5);
  // The row carries form 'L' like box A1, so the view cannot be leaving it out on the box's own
  // entry form. What differs is the product: 52 is programmed by scale and has no announced box.
  Recebida(102, "C1", 52, 20.0);  // by scale: not a reading
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    TQuery* q = f.Q_ConsistenciaLeitura;
    ASSERT_TRUE(q->Active());
    struct Linha {
      const char* codigo;
      double pesoCons, qtdCons, pesoRec, qtdRec;
    };
    // Alcatra sorts before Picanha, so P51 comes first although its code is the higher one.
    const Linha esperado[] = {{"P51", 7.0, 1, 0, 0}, {"P50", 22.5, 2, 9.5, 1}};  // by description
    ASSERT_EQ(q->RecordCount(), 2);
    q->First();
    for (const Linha& l : esperado) {
      SCOPED_TRACE(l.codigo);
      EXPECT_EQ(q->FieldByName("CODIGO_PRODUTO")->AsString(), l.codigo);
      EXPECT_DOUBLE_EQ(q->FieldByName("PESO_CONS")->AsFloat(), l.pesoCons);
      EXPECT_DOUBLE_EQ(q->FieldByName("QUANTIDADE_CONS")->AsFloat(), l.qtdCons);
      EXPECT_DOUBLE_EQ(q->FieldByName("PESO_REC")->AsFloat(), l.pesoRec);
      EXPECT_DOUBLE_EQ(q->FieldByName("QUANTIDADE_REC")->AsFloat(), l.qtdRec);
      q->Next();
    }
    // The loop's last Next ran past the end, which leaves the cursor on the last record, P50. The
    // text shows the display format: decimal comma and three places.
    EXPECT_EQ(q->FieldByName("PESO_CONS")->DisplayText(), "22,500");

    // Drill-down of product 50: each expected box beside the box read with its number.
    q->Last();
    // A value the drill-down cannot give, so that a handler that never ran fails the check of 2
    // below.
    int caixas = -1;
    std::string leitura;
    ui().OnModal<TF_OrdemRecebimentoDetalheConsistenciaItem>(
        "F_OrdemRecebimentoDetalheConsistenciaItem",
        std::function<void(TF_OrdemRecebimentoDetalheConsistenciaItem&)>([&](auto& c) {
          caixas = c.Q_Item_Recepcao->RecordCount();
          // The first row is box A1, announced with 10.0 and read with 9.5. Box A2 was not read,
          // yet it counts in the 2 rows, so the drill-down starts from the announced boxes.
          leitura = c.Q_Item_Recepcao->FieldByName("PESO_RECEPCAO")->DisplayText();
          EXPECT_EQ(c.Q_Item_Recepcao->FieldByName("DESCRICAO_PRODUTO")->AsString(), "P50 - Picanha");
          ui().Click("B_Sair");
        }));
    ui().SelectItem("PageControl1", 2);
    ui().Click("btnDetalhesConsistenciaLeitura");
    EXPECT_EQ(caixas, 2);
    EXPECT_EQ(leitura, "9,500");
  });
}

// The conference sets the announced total beside the received one for a product and destination.
// Announced is 10.0 + 12.5 = 22.5 and received 9.5 + 10.5 = 20.0, two boxes each. Box A3 was never
// announced and still counts as received, so the match is not made box by box.
TEST_F(OrdemRecebimentoVisoesTest, ClosingConferenceAndItsDrillDown) {
  Exec("UPDATE ORVAN_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = 'KG'");
  Ordem();
  ItemProgramado("L");
  Esperada(1, "A1", 50, 10.0);
  Esperada(2, "A2", 50, 12.5);
  Recebida(101, "A1", 50, 9.5);
  Recebida(102, "A3", 50, 10.5);
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    // Index 4 is the closing conference page.
    ui().SelectItem("PageControl1", 4);
    TQuery* q = f.Q_ConferenciaFechamento;
    ASSERT_TRUE(q->Active());
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("FORMA_ENTRADA")->AsString(), "Leitor");
    EXPECT_EQ(q->FieldByName("DESCRICAO_DESTINO")->AsString(), "Câmara 3");
    EXPECT_EQ(q->FieldByName("UNIDADE")->AsString(), "KG");
    EXPECT_DOUBLE_EQ(q->FieldByName("PESO_PROGRAMADO")->AsFloat(), 22.5);
    EXPECT_DOUBLE_EQ(q->FieldByName("QUANTIDADE_PROGRAMADA")->AsFloat(), 2);
    EXPECT_DOUBLE_EQ(q->FieldByName("PESO")->AsFloat(), 20.0);
    EXPECT_DOUBLE_EQ(q->FieldByName("QUANTIDADE")->AsFloat(), 2);

    double total = -1, medio = -1;
    ui().OnModal<TF_OrdemRecebimentoDetalheFechamentoItem>(
        "F_OrdemRecebimentoDetalheFechamentoItem",
        std::function<void(TF_OrdemRecebimentoDetalheFechamentoItem&)>([&](auto& d) {
          total = d.Q_Item_Recepcao->FieldByName("PESO_TOTAL")->AsFloat();
          // The average is the received total over the number of boxes: 20.0 / 2 = 10.0.
          medio = d.Q_Item_Recepcao->FieldByName("PESO_MEDIO_CAIXA")->AsFloat();
          // Box A3 has id 102 and A1 has 101, so the later one must be the current row when the
          // window opens.
          EXPECT_EQ(d.Q_Item_Recepcao->FieldByName("NUMERO_CAIXA")->AsString(), "A3");  // newest first
          EXPECT_FALSE(d.View_Itens->GetColumnByFieldName("DATA_VALIDADE")->Visible);
        }));
    ui().Click("Btn_DetalheRecepcao");
    EXPECT_DOUBLE_EQ(total, 20.0);
    EXPECT_DOUBLE_EQ(medio, 10.0);
  });
}

// Prints the sheet from a click and reads the text back from the prepared report. Sender, document
// and carrier are each printed as two values joined by a dash.
TEST_F(OrdemRecebimentoVisoesTest, PreReceivingSheet) {
  // A second carrier with a name of its own, so that "8 - Rodovia Ltda" cannot come from the
  // seeded carrier 7, which shares entity 10.
  Exec("INSERT INTO ORVAN_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
       "VALUES (8, 'Rodovia Ltda', 10)");
  Ordem("SEQUENCIAL_TRANSPORTADORA = 8, PLACA_VEICULO = 'ABC1234'");
  ItemProgramado("L");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    ui().Click("B_PreRecebimento");
    EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
    ASSERT_FALSE(ui().ModalLog().empty());
    EXPECT_EQ(ui().ModalLog().back().FormClass, "TF_Preview");
    // The preview window has already been opened and closed by the click, so the report is
    // prepared again to have pages to read.
    f.Relatorio->Prepare();
    ASSERT_EQ(f.Relatorio->PageCount(), 1);
    const TReportPage& p = f.Relatorio->Pages()[0];
    EXPECT_EQ(p.TextOf("ppDBREMETENTE"), "110 - Fornecedor A");
    EXPECT_EQ(p.TextOf("ppDBDOCUMENTO"), "900 - 1");
    EXPECT_EQ(p.TextOf("ppDBTRANSPORTADORA"), "8 - Rodovia Ltda");
    EXPECT_EQ(p.TextOf("ppDBCodigoProduto"), "P50");
    EXPECT_EQ(p.TextOf("ppLabelUsuario"), "Usuário: " + conn().User());
    EXPECT_EQ(p.TextOf("ppSystemVariableEmissao"), "14/03/2025 10:00");
  });
}

// Typing a valid key must fill the document, the series and the entity. In the first key the
// digits 12345678000190 are the issuer's CNPJ, 001 the series and 000000900 the number, which give
// entity 110, series "1" and document 900.
TEST_F(OrdemRecebimentoVisoesTest, NfeKeyFillsDocumentSeriesAndEntity) {
  // The entity's number is stored with punctuation while the key holds bare digits, so the lookup
  // has to bridge the two forms.
  Exec("UPDATE ORVAN_VEN.ENTIDADE SET CPF_CNPJ = '12.345.678/0001-90' WHERE CODIGO_ENTIDADE = 110");
  std::string base = "3525031234567800019055001000000900112345678";
  // The base has 43 digits and the modulo 11 check digit is the 44th. It is computed here because
  // a wrong one would be refused before any entity lookup.
  const std::string chave = base + DigitoModulo11(base, 9, false);
  // A key in good form whose CNPJ, 99999999000199, belongs to none of the seeded entities. The
  // message must show it punctuated, as 99.999.999/0001-99.
  std::string semEntidade = "3525039999999900019955001000000900112345678";
  semEntidade += DigitoModulo11(semEntidade, 9, false);
  Detalhe(0, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_TRUE(f.DBEdt_Entidade->Enabled());  // no key yet: the entity may be typed
    ui().Type("DBEdt_ChaveAcessoNFe", semEntidade);
    ASSERT_FALSE(ui().Messages().empty());
    EXPECT_EQ(ui().Messages()[0].Text,
              "Atenção! Não localizado uma entidade para o CNPJ/CPF da Chave de Acesso NFe (99.999.999/0001-99). "
              "Por favor, verifique!");
    // A failed lookup must leave the entity empty, so that the order does not point to someone the
    // key does not name.
    EXPECT_TRUE(f.MainTable->FieldByName("CODIGO_ENTIDADE")->IsNull());
    ui().ClearMessages();
    ui().Type("DBEdt_ChaveAcessoNFe", chave);
    EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
    EXPECT_EQ(f.MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->AsInteger(), 900);
    EXPECT_EQ(f.MainTable->FieldByName("SERIE")->AsString(), "1");
    EXPECT_EQ(f.MainTable->FieldByName("CODIGO_ENTIDADE")->AsInteger(), 110);
    EXPECT_EQ(f.MainTable->FieldByName("NOME_ENTIDADE")->AsString(), "Fornecedor A");
    EXPECT_EQ(f.MainTable->FieldByName("ORGAO_SANITARIO")->AsString(), "SIF");
    // Once the key has supplied the entity its edit is locked; otherwise the entity and the key
    // could be made to disagree.
    EXPECT_FALSE(f.DBEdt_Entidade->Enabled());  // the entity now comes from the key
  });
}

// The checker's reason keeps its closing line break inside the message box text.
TEST_F(OrdemRecebimentoVisoesTest, NfeKeyRefusalCarriesTheCheckersTextAsGiven) {
  std::string base = "3525031234567800019055001000000900112345678";
  const std::string valida = base + DigitoModulo11(base, 9, false);
  std::string errada = valida;
  // Swaps the last digit for a different one, '1' if it was '0' and '0' otherwise. The length
  // stays 44, so the check digit is the one rule broken.
  errada.back() = errada.back() == '0' ? '1' : '0';
  struct Caso {
    std::string chave;
    const char* mensagem;  // "" accepted
  };
  const Caso casos[] = {
      {"   ", ""},
      {valida, ""},
      {"  " + valida + "  ", ""},
      {valida.substr(0, 43), "Atenção! Chave de Acesso deve possuir 44 dígitos\r\n. Por favor, verifique!"},
      {errada, "Atenção! Chave de Acesso Inválida!\r\n. Por favor, verifique!"},
  };
  // The checker is a method of the list form, so it is called directly here without opening the
  // detail form.
  TF_OrdemRecebimento& l = Lista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chave);
    ui().ClearMessages();
    // An empty message marks a key that must be accepted: one made of blanks counts as not given,
    // and spaces around a valid key are ignored.
    if (!c.mensagem[0]) {
      EXPECT_NO_THROW(l.ValidaChaveAcessoNFe(c.chave));
      EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
      continue;
    }
    // A refusal is a message box followed by EAbort, the silent VCL exception, which stops the
    // caller without showing a second box. The next check confirms that there was exactly one.
    EXPECT_THROW(l.ValidaChaveAcessoNFe(c.chave), EAbort);
    ASSERT_EQ(ui().Messages().size(), 1u);
    EXPECT_EQ(ui().Messages()[0].Text, c.mensagem);
    EXPECT_EQ(ui().Messages()[0].Kind, TMsgDlgType::mtError);
  }
}

// Opens an order that is already released and checks what is still open to the user: the purchase
// order of a type 'I' reception and the change of a programmed item. Date, carrier, save and
// adding items are closed.
TEST_F(OrdemRecebimentoVisoesTest, EditableStateFollowsTheSituation) {
  Ordem("LIBERADA_RECEPCAO = 1, TIPO_RECEPCAO = 'I'");
  ItemProgramado("B");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_TRUE(f.DBEdt_OrdemCompra->Enabled());  // a BRC purchase keeps its purchase order
    EXPECT_FALSE(f.DBEdt_DataRecepcao->Enabled());
    EXPECT_FALSE(f.DBEdt_Transportadora->Enabled());
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_TRUE(f.B_AlteraItemProgramado->Enabled());
    EXPECT_FALSE(f.B_AdicionaItemProgramado->Enabled());
    EXPECT_FALSE(f.tsRastreabilidade->TabVisible());
  });
}

// With a key and a warehouse present the hand-over gets past its first checks and does create the
// import form, then stops because the supplier has no file layout. The form created on the way
// must not be left behind.
TEST_F(OrdemRecebimentoVisoesTest, HandOverWithoutSupplierLayoutReleasesTheImportForms) {
  Ordem("CHAVE_ACESSO_NFE = '1'");
  int criadas = 0;
  auto cria = TF_OrdemRecebimentoDetalhe::CriaImportacao;
  TF_OrdemRecebimentoDetalhe::CriaImportacao = [&](TComponent* o) {
    ++criadas;
    return cria(o);
  };
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    ui().SelectItem("PageControl1", 2);
    ui().Click("btn_importar");
    EXPECT_EQ(ui().LastMessage().Text, "É Necessário configurar um layout de arquivo no cadastro do fornecedor!");
    // The detail form must no longer own an import form after the refusal. One left here would
    // live on until the detail form itself is freed.
    for (int i = 0; i < f.ComponentCount(); ++i)
      EXPECT_NE(f.Components(i)->ClassName(), "TF_OrdemRecebimentoImportarProduto");
    ui().ClearMessages();
    ui().Click("btn_layoutExp");
    EXPECT_EQ(ui().LastMessage().Text, "É Necessário configurar um layout de arquivo no cadastro do fornecedor!");
  });
  // One creation for two clicks: the import button went through the factory, and the layout button
  // refused without using it.
  EXPECT_EQ(criadas, 1);
  TF_OrdemRecebimentoDetalhe::CriaImportacao = cria;
}

}  // namespace

namespace {

class OrdemRecebimentoEncerramentoTest : public OrdemRecebimentoDetalheTest {
 protected:
  // Writes n announced boxes CX1 to CXn for document 900, series '1', product 50, so that a close
  // in mode 4 has something to take.
  void Esperadas(int n) {
    for (int i = 1; i <= n; ++i)
      Exec("INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, "
           "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, NUMERO_DOCUMENTO, SERIE) VALUES (:I, :C, 50, 10, 1, 900, '1')",
           {{"I", Variant(i)}, {"C", Variant("CX" + std::to_string(i))}});
  }
};

// The close writes the boxes before the header is validated, so it must work as one unit. With the
// warehouse missing, the header is refused at the end and none of the 12 boxes may remain; the
// button caption, the date and the release flag must also be as before.
TEST_F(OrdemRecebimentoEncerramentoTest, ARefusedHeaderUndoesTheWholeClose) {
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = 4");
  Ordem("CODIGO_ALMOXARIFADO = NULL");  // the header validation refuses after the boxes were written
  ItemProgramado("L");
  Esperadas(12);
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    ui().Answer(mrYes);
    ui().Click("B_EncerrarRecepcao");
    EXPECT_EQ(f.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
  });
  EXPECT_EQ(ui().Messages().back().Text, "O campo Almoxarifado é obrigatório. Por favor, verifique!");
  EXPECT_EQ(Conta("ORVAN_VEN.ITEM_RECEPCAO_PRODUTO"), 0);
  EXPECT_TRUE(Coluna("DATA_ENCERRAMENTO").IsNull());
  EXPECT_EQ(Coluna("LIBERADA_RECEPCAO").AsInteger(), 0);
}

// Undoing a release is refused once the order has a closing date, even when the user says Yes. The
// close has to be undone first, so LIBERADA_RECEPCAO must still be 1.
TEST_F(OrdemRecebimentoEncerramentoTest, UndoingAReleaseOfAClosedOrderIsRefused) {
  Ordem("LIBERADA_RECEPCAO = 1, DATA_ENCERRAMENTO = TO_DATE('13/03/2025', 'DD/MM/YYYY')");
  ItemProgramado("B");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_EQ(f.B_LiberarRecepcao->Caption(), "&Desativar Recepção");
    ui().Answer(mrYes);
    ui().Click("B_LiberarRecepcao");
  });
  EXPECT_EQ(ui().LastMessage().Text,
            "Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!");
  EXPECT_EQ(Coluna("LIBERADA_RECEPCAO").AsInteger(), 1);
}

TEST_F(OrdemRecebimentoEncerramentoTest, ReleaseWithEntityZeroIsRefusedBeforeAnyQuestion) {
  Ordem();
  ItemProgramado("B");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    f.MainTable->Edit();
    // Zero, and not null, is the value tested: it must count as no supplier. The handler is then
    // called directly, while the header is still in edit.
    f.MainTable->FieldByName("CODIGO_ENTIDADE")->SetAsInteger(0);
    ui().Run([&] { f.B_LiberarRecepcaoClick(&f); });
  });
  ASSERT_EQ(ui().Messages().size(), 1u);  // no confirmation was asked
  EXPECT_EQ(ui().Messages()[0].Text, "É Necessário preencher o fornecedor para poder liberar o recebimento");
}

// The counterpart of the mode 0 row in ReleaseRefusals: here the order is linked to import 20, so
// the release goes through. Opening the form also changes the entry form from 'B' to 'L' and locks
// its radio group, and the release stores that value.
TEST_F(OrdemRecebimentoEncerramentoTest, ModeZeroReleasesOnceTheFileIsImported) {
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = 0");
  Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, CODIGO_FORNECEDOR, STATUS) "
       "VALUES (20, 1, 110, 'I')");
  Ordem("ID_IMPORTACAO_PRODUTO = 20, FORMA_ENTRADA = 'B'");
  ItemProgramado("B");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_EQ(f.MainTable->FieldByName("FORMA_ENTRADA")->AsString(), "L");  // forced to the reader
    EXPECT_TRUE(f.rgFormaEntrada->ReadOnly());
    ui().Answer(mrYes);
    ui().Click("B_LiberarRecepcao");
  });
  EXPECT_EQ(Coluna("LIBERADA_RECEPCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna("FORMA_ENTRADA").AsString(), "L");
}

// The full path of the hand-over: the detail form opens the import with the order's data, the
// import is saved, and its id and layout return to the order. The links stay in the open edit
// until the user saves.
TEST_F(OrdemRecebimentoEncerramentoTest, HandOverOpensTheImportOfTheOrder) {
  Exec("INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, RECEPCAO, FORMATO) "
       "VALUES (4, 'Layout A', 1, 'P')");
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = 4");
  Ordem("CHAVE_ACESSO_NFE = '35250312345678000190550010000009001123456780'");
  double layoutDoCabecalho = -1, serie = -1;
  // Stands in for the user in the import window. It notes the header data handed over, to be
  // checked once the windows are closed.
  ui().OnModal("TF_OrdemRecebimentoImportarProdutoDetalhe", [&](TForm& imp) {
    auto& d = dynamic_cast<TF_OrdemRecebimentoImportarProdutoDetalhe&>(imp);
    layoutDoCabecalho = d.DadosArquivoHeader.id_layout_arquivo_exp_rec;
    serie = d.DadosArquivoHeader.serie;
    // Cached updates need all three steps in this order: Post puts the record in the cache,
    // ApplyUpdates writes it to the database, and CommitUpdates clears the cache so that it is not
    // written again.
    d.MainTable->Post();  // the user saves the new import
    d.MainTable->ApplyUpdates();
    d.MainTable->CommitUpdates();
    ui().CloseModal(mrOk);
  });
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    ui().SelectItem("PageControl1", 2);
    ui().Click("btn_importar");
    EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
    // An order already saved keeps the new links in its open edit.
    EXPECT_EQ(f.MainTable->State(), dsEdit);
    EXPECT_EQ(f.MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsInteger(), 4);
    EXPECT_FALSE(f.MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->IsNull());
    EXPECT_TRUE(f.Q_DadosImportacao->Active());
    ui().Click("B_Grava");
  });
  EXPECT_DOUBLE_EQ(layoutDoCabecalho, 4);
  EXPECT_DOUBLE_EQ(serie, 1);
  EXPECT_EQ(Coluna("ID_LAYOUT_ARQUIVO_EXP_REC").AsInteger(), 4);
  // Goes through the order's own link, so it proves two things at once: that the saved order
  // points to the new import, and that the import is marked with origin 'R'.
  EXPECT_EQ(Scalar("SELECT ORIGEM FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = "
                   "(SELECT ID_IMPORTACAO_PRODUTO FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1)")
                .AsString(),
            "R");
}

// The counterpart of the previous test: with no save in the import window there is no import row,
// and the order must not keep an id that leads nowhere.
TEST_F(OrdemRecebimentoEncerramentoTest, AnImportLeftUnsavedIsNotLinked) {
  Exec("INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, RECEPCAO, FORMATO) "
       "VALUES (4, 'Layout A', 1, 'P')");
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = 4");
  Ordem("CHAVE_ACESSO_NFE = '1'");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    ui().SelectItem("PageControl1", 2);
    ui().Click("btn_importar");  // the import detail form is closed without saving
    EXPECT_TRUE(f.MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->IsNull());
  });
  EXPECT_EQ(Conta("ORVAN_VEN.IMPORTACAO_PRODUTO"), 0);
}

// In a devolution the lot is the source and the header follows. The order was created with
// 14/03/2025 and no carrier or plate; after the save it has the lot's 10/03/2025, carrier 7 and
// plate DEF5678. The final count shows that the existing lot was reused and no second one added.
TEST_F(OrdemRecebimentoEncerramentoTest, DevolutionSaveTakesTheLotsData) {
  Exec("INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (110, 'Fornecedor A', 10)");
  Ordem("TIPO_RECEPCAO = 'D'");
  Exec("INSERT INTO ORVAN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_RECEPCAO_PRODUTO, DATA, CODIGO_CLIENTE, "
       "SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO) VALUES (5, 1, TO_DATE('10/03/2025', 'DD/MM/YYYY'), 110, 7, 'DEF5678')");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe&) { ui().Click("B_Grava"); });
  EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
  EXPECT_EQ(Coluna("TO_CHAR(DATA_RECEPCAO, 'DD/MM/YYYY')").AsString(), "10/03/2025");
  EXPECT_EQ(Coluna("SEQUENCIAL_TRANSPORTADORA").AsInteger(), 7);
  EXPECT_EQ(Coluna("PLACA_VEICULO").AsString(), "DEF5678");
  EXPECT_EQ(Conta("ORVAN_VEN.LOTE_DEVOLUCAO", "ID_RECEPCAO_PRODUTO = 1"), 1);
}

}  // namespace

namespace {

class OrdemRecebimentoDocumentoTest : public OrdemRecebimentoDetalheTest {};

// Checks the save against other documents with the same number and series. Each round edits
// OBSERVACAO and saves, so whether "alterada" reached the table tells acceptance from refusal.
TEST_F(OrdemRecebimentoDocumentoTest, DocumentChecksOfTheSave) {
  Exec("INSERT INTO ORVAN_MAT.CATEGORIA_NOTA_ENTRADA (CODIGO_CATEGORIA, DESCRICAO, POSSUI_RECEPCAO_FISICA) "
       "VALUES (1, 'Com recepção', 1)");
  Exec("INSERT INTO ORVAN_MAT.CATEGORIA_NOTA_ENTRADA (CODIGO_CATEGORIA, DESCRICAO, POSSUI_RECEPCAO_FISICA) "
       "VALUES (2, 'Sem recepção', 0)");
  Exec("INSERT INTO ORVAN_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, RECEPCAO_FISICA) VALUES (1, 'O')");
  // The customer of entity 10 shares its CGC with company 2, inserted in the loop. That links the
  // order's entity to an originating company, which the accepted type 'E' row needs: its announced
  // box comes from company 2.
  Exec("INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) "
       "VALUES (110, 'Fornecedor A', '11.111.111/0001-11', 10)");
  // A lot of sales order 70 still held by production order 33.
  Exec("INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (70, 700, 1)");
  Exec("INSERT INTO ORVAN_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (1, 70, 50)");
  Exec("INSERT INTO ORVAN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 1)");
  Exec("INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, ID_TABELA_PCP, LIBERADO) "
       "VALUES (1, 1, 33, 0)");
  // The stricter setting is safe for the accepted rows because the order keeps document number
  // 900.
  Parametro("PERMIT_LIBERAR_OR_SEM_CHAVE_NF = 0");
  struct Caso {
    const char* nome;
    const char* preparo;  // extra rows ("" none)
    const char* ordem;    // header columns
    const char* mensagem; // "" accepted
    const char* legenda;  // caption of the box ("" any)
    const char* tipo = "";  // type chosen on the form before saving ("" unchanged)
  };
  // Rows come in contrasting groups. A closed invoice is refused in category 1, which has physical
  // reception, and accepted in category 2, which has none. A change to type 'E' requires an
  // announced box, but not if the order was already 'E' or is received by scale. The return is
  // traced from invoice 900 to sales order 70, its item, its lot and production order 33.
  const Caso casos[] = {
      {"nota fechada",
       "INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
       "CODIGO_FORNECEDOR, CODIGO_CATEGORIA, SITUACAO, DATA_ENTRADA) VALUES (1, 1, 900, '1', 110, 1, 'F', "
       "TO_DATE('14/03/2025', 'DD/MM/YYYY'))",
       "", "Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!", ""},
      {"nota fechada sem recepção física",
       "INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
       "CODIGO_FORNECEDOR, CODIGO_CATEGORIA, SITUACAO, DATA_ENTRADA) VALUES (1, 1, 900, '1', 110, 2, 'F', NULL)",
       "", "", ""},
      {"data de entrada diferente",
       "INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
       "CODIGO_FORNECEDOR, CODIGO_CATEGORIA, SITUACAO, DATA_ENTRADA) VALUES (1, 1, 900, '1', 110, 1, 'A', "
       "TO_DATE('13/03/2025', 'DD/MM/YYYY'))",
       "",
       "Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota Entrada "
       "no. 900 com data de entrada: 13/03/2025! A data de entrada da nota e a data da recepção física precisam "
       "ser as mesmas. Por favor, verifique!",
       ""},
      {"entrada sem consistência", "", "",
       "Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade Informada. "
       "Por favor, verifique!",
       "", "E"},
      {"entrada inalterada não reconfere", "", "TIPO_RECEPCAO = 'E'", "", ""},
      {"entrada por balança sem consistência", "", "FORMA_ENTRADA = 'B'", "", "", "E"},
      {"entrada com consistência",
       "INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_ORIGEM, "
       "NUMERO_DOCUMENTO, SERIE) VALUES (1, 2, 900, '1')",
       "", "", "", "E"},
      {"retorno com lote não liberado",
       "INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, CODIGO_CLIENTE, "
       "SEQUENCIAL_PEDIDO) VALUES (1, 1, 900, '1', 110, 70)",
       "TIPO_RECEPCAO = 'N'",
       "Operação não permitida! É necessário primeiro encerrar a OP 33. Por favor, verifique!", ".:: Advertência ::."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The last entry carries its own WHERE, so company 2 alone is removed and company 1 stays. It
    // is inserted again just below, as each round starts from the same rows.
    for (const char* t : {"ORVAN_VEN.RECEPCAO_PRODUTO", "ORVAN_MAT.NOTA_ENTRADA", "ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO",
                          "ORVAN_MAT.NOTA_SAIDA", "ORVAN_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"})
      Exec(std::string("DELETE ") + t);
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'Origem', '11.111.111/0001-11')");
    Ordem(c.ordem);
    if (c.preparo[0]) Exec(c.preparo);
    ui().ClearMessages();
    Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
      f.MainTable->Edit();
      f.MainTable->FieldByName("OBSERVACAO")->SetAsString("alterada");  // an edit of the saved order
      // The type is changed on the form and not in the database, because the check for type 'E'
      // depends on the value having changed since the order was loaded.
      if (c.tipo[0]) f.MainTable->FieldByName("TIPO_RECEPCAO")->SetAsString(c.tipo);
      ui().Click("B_Grava");
    });
    if (!c.mensagem[0]) {
      EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
      EXPECT_EQ(Coluna("OBSERVACAO").AsString(), "alterada");
    } else {
      ASSERT_FALSE(ui().Messages().empty());
      EXPECT_EQ(ui().Messages()[0].Text, c.mensagem);
      if (c.legenda[0]) {
        EXPECT_EQ(ui().Messages()[0].Caption, c.legenda);
      }
      EXPECT_TRUE(Coluna("OBSERVACAO").IsNull());
    }
    F_OrdemRecebimento->Free();
  }
}

// Three ways for a typed code to fail: warehouse 77 does not exist, carrier 9 belongs to the
// inactive entity 11, and qualification 3 is itself inactive. Valid codes typed afterwards must
// bring in their names.
TEST_F(OrdemRecebimentoDocumentoTest, HeaderLookupsRefuseUnknownCodes) {
  Exec("INSERT INTO ORVAN_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
       "VALUES (9, 'Transportes Inativos', 11)");
  Exec("INSERT INTO ORVAN_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, ATIVO) VALUES (2, 'SIF 2', 'P', 1)");
  Exec("INSERT INTO ORVAN_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, ATIVO) VALUES (3, 'Velha', 'P', 0)");
  Ordem();
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    struct Caso {
      const char* pagina;
      const char* edit;
      const char* texto;
      const char* mensagem;
    };
    const Caso casos[] = {
        {"tsItensReceber", "DBEdt_AlmoxarifadoPadrao", "77", "Atenção! Almoxarifado não cadastrado ou inativo no sistema! "},
        {"tsOutrasInformacoes", "DBEdt_Transportadora", "9",
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
        {"tsRastreabilidade", "DBEdt_Habilitacao", "3", "Habilitação não cadastrada ou inativa. Por favor, verifique!"},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.edit);
      // The edit's page has to be active first, because a control on a hidden page cannot take the
      // focus to be typed in.
      f.PageControl1->SetActivePage(dynamic_cast<TTabSheet*>(f.FindComponent(c.pagina)));
      ui().ClearMessages();
      ui().Type(c.edit, c.texto);
      ASSERT_FALSE(ui().Messages().empty());
      EXPECT_EQ(ui().Messages()[0].Text, c.mensagem);
    }
    // The order came with warehouse 5, so a null here shows that a refused code clears the field
    // and does not restore the earlier value.
    EXPECT_TRUE(f.MainTable->FieldByName("CODIGO_ALMOXARIFADO")->IsNull());  // cleared with its name
    EXPECT_TRUE(f.MainTable->FieldByName("ID_DESTINO_ABATE")->IsNull());
    ui().ClearMessages();
    ui().Type("DBEdt_Habilitacao", "2");
    EXPECT_EQ(f.MainTable->FieldByName("PROCEDENCIA")->AsString(), "SIF 2");
    f.PageControl1->SetActivePage(f.tsItensReceber);
    ui().Type("DBEdt_AlmoxarifadoPadrao", "5");
    EXPECT_EQ(f.MainTable->FieldByName("NOME_ALMOXARIFADO")->AsString(), "Padrão");
  });
}

TEST_F(OrdemRecebimentoDocumentoTest, TypeComboPlacesTheDevolutionPanelAndSituationColour) {
  Ordem("LIBERADA_RECEPCAO = 1, DATA_ENCERRAMENTO = TO_DATE('13/03/2025', 'DD/MM/YYYY')");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_EQ(f.DBText_SituacaoRecebimento->Color(), static_cast<TColor>(14573611));  // "Encerrada"
  });
  Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 0, DATA_ENCERRAMENTO = NULL");
  // The rows were changed behind the form's back, so the list is freed and the next Detalhe opens
  // it again on the new data.
  F_OrdemRecebimento->Free();
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    EXPECT_EQ(f.pnlRecepcao->Parent(), f.pnlArea);
    // The position of 'D' in the combo is looked up by its key, so the test does not depend on the
    // order of the types. The -1 makes a missing type fail before anything is selected.
    int devolucao = -1;
    const auto itens = f.DBLookupComboBox1->ListItems();
    for (size_t i = 0; i < itens.size(); ++i)
      if (itens[i].first.AsString() == "D") devolucao = static_cast<int>(i);
    ASSERT_GE(devolucao, 0);
    ui().SelectItem("DBLookupComboBox1", devolucao);
    EXPECT_EQ(f.pnlDevolucao->Parent(), f.pnlArea);
    EXPECT_EQ(f.pnlRecepcao->Parent(), f.tsComponentesRecepcao);
    // Choosing the type is enough to start a new devolution lot; the order does not have to be
    // saved or reopened for that.
    EXPECT_EQ(F_OrdemRecebimento->Q_DevolucaoFisica->State(), dsInsert);
  });
}

}  // namespace

namespace {

class OrdemRecebimentoRetornoTest : public OrdemRecebimentoDetalheTest {};

// For a return of type 'N' the key must match a cancelled outgoing invoice. The two keys differ in
// the number, 900 and 901, and in their check digit; invoice 900 is cancelled ('C') and 901 is not
// ('I'), so the second is refused.
TEST_F(OrdemRecebimentoRetornoTest, CancelledInvoiceKeyTakesTheInvoiceSeries) {
  Exec("UPDATE ORVAN_VEN.ENTIDADE SET CPF_CNPJ = '12.345.678/0001-90' WHERE CODIGO_ENTIDADE = 110");
  // Company 3 has the CNPJ contained in the keys, so it is the issuer under which the outgoing
  // invoices are found. Entity 110 has the same number in punctuated form.
  Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (3, 'Emitente', '12345678000190')");
  std::string chave = "3525031234567800019055001000000900112345678";
  chave += DigitoModulo11(chave, 9, false);
  std::string outra = "3525031234567800019055001000000901112345678";
  outra += DigitoModulo11(outra, 9, false);
  Exec("INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SITUACAO) "
       "VALUES (60, 3, 900, '1', 'C')");
  Exec("INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SITUACAO) "
       "VALUES (61, 3, 901, '1', 'I')");  // authorised, not cancelled
  Detalhe(0, [&](TF_OrdemRecebimentoDetalhe& f) {
    // The type is set before the key is typed because it decides how the key is looked up. No Edit
    // is needed: a new order is already in insert.
    f.MainTable->FieldByName("TIPO_RECEPCAO")->SetAsString("N");
    ui().Type("DBEdt_ChaveAcessoNFe", outra);
    ASSERT_FALSE(ui().Messages().empty());
    EXPECT_EQ(ui().Messages()[0].Text,
              "Documento Fiscal 901, não localizado. O Documento deverá estar Cancelado.");
    EXPECT_EQ(f.MainTable->FieldByName("SERIE")->AsString(), "001");  // as the key has it
    ui().ClearMessages();
    ui().Type("DBEdt_ChaveAcessoNFe", chave);
    EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
    // The key gives "001" and the invoice has "1". On success the invoice's own text wins, while
    // the refused key above left the series as it was written in the key.
    EXPECT_EQ(f.MainTable->FieldByName("SERIE")->AsString(), "1");  // the invoice's own series
    EXPECT_EQ(f.MainTable->FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsInteger(), 60);
    EXPECT_EQ(f.MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->AsInteger(), 900);
    EXPECT_EQ(f.MainTable->FieldByName("CODIGO_ENTIDADE")->AsInteger(), 110);
  });
}

// The close of a devolution wrote received boxes: the undo removes them and leaves the devolution
// lot's items, whose ids are another key space, alone.
TEST_F(OrdemRecebimentoRetornoTest, UndoingTheCloseOfADevolutionRemovesItsReceivedBoxesOnly) {
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = 4");
  Ordem("TIPO_RECEPCAO = 'D', LIBERADA_RECEPCAO = 1, DATA_ENCERRAMENTO = TO_DATE('13/03/2025', 'DD/MM/YYYY')");
  Exec("INSERT INTO ORVAN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_RECEPCAO_PRODUTO, DATA, CODIGO_CLIENTE) "
       "VALUES (5, 1, TO_DATE('14/03/2025', 'DD/MM/YYYY'), 110)");
  Exec("INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (110, 'Fornecedor A', 10)");
  // The lot item gets id 700 on purpose, the same as the received box below. An undo that deleted
  // by id in the wrong table would remove this row and fail the count of 1.
  Exec("INSERT INTO ORVAN_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO, SEQUENCIAL_PRODUTO, "
       "NUMERO_CAIXA) VALUES (700, 5, 50, 'CX1')");
  Exec("INSERT INTO ORVAN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
       "SEQUENCIAL_PRODUTO, NUMERO_CAIXA) VALUES (700, 1, 50, 'CX1')");
  Exec("INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, "
       "SEQUENCIAL_PRODUTO, NUMERO_DOCUMENTO, SERIE, ID_ITEM_RECEPCAO_PRODUTO) VALUES (1, 'CX1', 50, 900, '1', 700)");
  Exec("INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_RECEPCAO_PRODUTO) VALUES (1, 700)");
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    ASSERT_EQ(f.B_EncerrarRecepcao->Caption(), "&Desfazer Encerramento");
    ui().Answer(mrYes);
    ui().Click("B_EncerrarRecepcao");
    EXPECT_EQ(f.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
  });
  EXPECT_EQ(Conta("ORVAN_VEN.ITEM_LOTE_DEVOLUCAO"), 1);
  EXPECT_EQ(Conta("ORVAN_VEN.ITEM_RECEPCAO_PRODUTO"), 0);
  // The announced box survives the undo with its link emptied, so the order can be closed again
  // from the same file. The entry lot made from the received box goes away with it.
  EXPECT_EQ(Conta("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO", "ID_ITEM_RECEPCAO_PRODUTO IS NULL"), 1);
  EXPECT_EQ(Conta("ORVAN_PCP.LOTE_ENTRADA"), 0);
  EXPECT_TRUE(Coluna("DATA_ENCERRAMENTO").IsNull());
}

}  // namespace

namespace {

class OrdemRecebimentoPesquisaTest : public OrdemRecebimentoDetalheTest {
 protected:
  // The search buttons use the global search form, so it must exist before a test clicks one. It
  // is created with the application as owner, and the destructor just clears the global so that
  // later tests do not reach it through an old pointer.
  OrdemRecebimentoPesquisaTest() { F_PesquisaGlobal5 = TForm::Create<TF_PesquisaGlobal5>(&app()); }
  ~OrdemRecebimentoPesquisaTest() override { F_PesquisaGlobal5 = nullptr; }
};

// Entity 10 has relationship type 1 and entity 12 type 2 alone, so a single row must be offered.
// Accepting it has to act like typing the code: the name and SIF 2543 are filled in as well.
TEST_F(OrdemRecebimentoPesquisaTest, EntitySearchOffersSuppliersAndCustomersAndRunsTheExit) {
  Entidade(12, 112, "Só Transportadora", 1);
  Exec("INSERT INTO ORVAN_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
       "VALUES (1, 10, 1)");
  Exec("INSERT INTO ORVAN_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
       "VALUES (2, 12, 2)");
  int linhas = -1;
  std::string operador;
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    linhas = F_PesquisaGlobal5->Query->RecordCount();
    operador = F_PesquisaGlobal5->ComboBox2->Text();
    // Confirms the row on which the search is positioned; with one row in the result that is the
    // expected one.
    ui().Click("B_OK");
  });
  Detalhe(0, [&](TF_OrdemRecebimentoDetalhe& f) {
    ui().Click("Btn_Entidade");
    EXPECT_EQ(f.MainTable->FieldByName("CODIGO_ENTIDADE")->AsInteger(), 110);
    EXPECT_EQ(f.MainTable->FieldByName("NOME_ENTIDADE")->AsString(), "Fornecedor A");
    EXPECT_EQ(f.MainTable->FieldByName("SIF")->AsInteger(), 2543);
  });
  EXPECT_EQ(linhas, 1);
  EXPECT_EQ(operador, "Contendo");
}

// Of the four bulletins, three fail one condition each: another company, a lot already made, no
// physical reception. One row is left, and accepting it fills the lot just as typing the number
// does, with operation 'P' shown as "Parcial".
TEST_F(OrdemRecebimentoPesquisaTest, BulletinSearchOffersTheCompanysFreeBulletins) {
  Exec("INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA) VALUES (300, 'Cliente SA', 'Cliente')");
  Exec("INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (70, 7070, 1)");
  const char* bo = "INSERT INTO ORVAN_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, "
                   "SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, OPERACAO, GERA_RECEPCAO_FISICA) ";
  Exec(std::string(bo) + "VALUES (1, 1, 70, 300, 'P', 1)");
  Exec(std::string(bo) + "VALUES (2, 2, 70, 300, 'P', 1)");  // another company
  Exec(std::string(bo) + "VALUES (3, 1, 70, 300, 'P', 1)");  // already has a lot
  Exec(std::string(bo) + "VALUES (4, 1, 70, 300, 'P', 0)");  // no physical reception
  Exec("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA) VALUES (77, 1)");  // another order
  Exec("INSERT INTO ORVAN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, ID_RECEPCAO_PRODUTO) "
       "VALUES (900, 3, 77)");
  Ordem("TIPO_RECEPCAO = 'D'");
  int linhas = -1;
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    linhas = F_PesquisaGlobal5->Query->RecordCount();
    ui().Click("B_OK");
  });
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe&) {
    ui().Click("btnDevolucaoBO");
    TQuery* lote = F_OrdemRecebimento->Q_DevolucaoFisica;
    EXPECT_EQ(lote->FieldByName("ID_BOLETIM_OCORRENCIA_DEV")->AsInteger(), 1);
    EXPECT_EQ(lote->FieldByName("DESC_BOLETIM_OCORRENCIA")->AsString(), "Pedido: 7070 - Parcial");
    EXPECT_EQ(lote->FieldByName("CODIGO_CLIENTE")->AsInteger(), 300);
  });
  EXPECT_EQ(linhas, 1);
}

}  // namespace

namespace {

// Clicks through the remaining searches, with tables seeded so that each has exactly one row to
// offer. The chosen row must fill the field named in the table, in the header first and then in
// the devolution lot.
TEST_F(OrdemRecebimentoPesquisaTest, EverySearchRunsOnItsRows) {
  // ATIVO is null here and the row must still be offered, so the search treats null as active and
  // does not require a 1.
  Exec("INSERT INTO ORVAN_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, ATIVO) VALUES (2, 'SIF 2', 'P', NULL)");
  Exec("INSERT INTO ORVAN_MAT.ORDEM_COMPRA (ID_ORDEM_COMPRA, CODIGO_EMPRESA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
       "CODIGO_FORNECEDOR, APROVADO) VALUES (1, 1, 2025, 44, 110, 'S')");
  Exec("INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA) VALUES (300, 'Cliente SA', 'Cliente')");
  Exec("INSERT INTO ORVAN_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME) VALUES (4, 'Motorista Um')");
  Exec("INSERT INTO ORVAN_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, ATIVO_INATIVO) "
       "VALUES (8, 'Caminhão baú', 'ABC1234', 'A')");
  Exec("INSERT INTO ORVAN_VEN.PARAMETRO_EQUIPAMENTO (CODIGO_EQUIPAMENTO, CODIGO_MOTORISTA) VALUES (8, 4)");
  struct Caso {
    const char* pagina;  // sheet of PageControl1 ("" none)
    const char* botao;
    const char* campo;   // header field the chosen row fills
    int esperado;
  };
  const Caso recepcao[] = {
      {"tsOutrasInformacoes", "Btn_Transportadora", "SEQUENCIAL_TRANSPORTADORA", 7},
      {"tsItensReceber", "Btn_AlmoxarifadoPadrao", "CODIGO_ALMOXARIFADO", 5},
      {"tsRastreabilidade", "Btn_Habilitacao", "ID_DESTINO_ABATE", 2},
      {"", "Btn_OrdemCompra", "NUMERO_ORDEM_COMPRA", 44},
  };
  // This handler serves all the searches of both passes, the header's and the devolution's, so the
  // one-row check applies to each of them.
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    EXPECT_EQ(F_PesquisaGlobal5->Query->RecordCount(), 1);
    ui().Click("B_OK");
  });
  Ordem();
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    for (const Caso& c : recepcao) {
      SCOPED_TRACE(c.botao);
      if (c.pagina[0]) f.PageControl1->SetActivePage(dynamic_cast<TTabSheet*>(f.FindComponent(c.pagina)));
      ui().Click(c.botao);
      EXPECT_EQ(f.MainTable->FieldByName(c.campo)->AsInteger(), c.esperado);
    }
    // A purchase order is identified by year and number together, so the search has to fill both.
    EXPECT_EQ(f.MainTable->FieldByName("ANO_ORDEM_COMPRA")->AsInteger(), 2025);
    EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
  });
  // The type is changed in the database and the list freed, so the second pass opens the order as
  // a devolution. The choices of the first pass were dropped when its form was left.
  Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET TIPO_RECEPCAO = 'D'");
  F_OrdemRecebimento->Free();
  const Caso devolucao[] = {
      {"", "btnDevolucaoMotorista", "CODIGO_MOTORISTA", 4},
      {"", "btnDevolucaoTransportadora", "SEQUENCIAL_TRANSPORTADORA", 7},
      {"", "btnDevolucaoVeiculo", "CODIGO_VEICULO", 8},
  };
  Detalhe(1, [&](TF_OrdemRecebimentoDetalhe& f) {
    // The driver, carrier and vehicle buttons are on the second page of the devolution panel.
    ui().SelectItem("pgDevolucao", 1);
    TQuery* lote = F_OrdemRecebimento->Q_DevolucaoFisica;
    for (const Caso& c : devolucao) {
      SCOPED_TRACE(c.botao);
      ui().Click(c.botao);
      EXPECT_EQ(lote->FieldByName(c.campo)->AsInteger(), c.esperado);
    }
    EXPECT_EQ(lote->FieldByName("NOME_MOTORISTA")->AsString(), "Motorista Um");
    EXPECT_EQ(lote->FieldByName("RAZAO_TRANSPORTADORA")->AsString(), "Transportes");
    EXPECT_EQ(lote->FieldByName("PLACA_VEICULO")->AsString(), "ABC1234");
    EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
    (void)f;
  });
}

}  // namespace
