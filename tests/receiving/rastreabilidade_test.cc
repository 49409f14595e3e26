// Traceability rows of a receiving order: the record window with its sequence and copies, the
// rules of a saved row, deleting a selection through key list 99, and the spreadsheet import
// of the thirteen fixed columns through both spreadsheet servers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "framework/base_forms_fixture.h"
#include "framework/pesquisa_global5.h"
#include "platform/ole/ole.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/keys.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"

namespace {

using Janela = TF_OrdemRecebimentoDetalheRastreabilidadeAbate;

// Tests share one seeded order, number 1, and drive the real forms. Linha adds traceability rows
// in SQL, Detalhe opens the order and runs a test's steps inside it, and Conta reads the table
// afterwards. NaJanela, Answer and ChooseFile must be set up before the click that needs them,
// because that click opens the window or asks the question.
class RastreabilidadeTest : public BaseFormsTest {
 protected:
  // The rows are inserted parents first: company, warehouse, entity, supplier and lookup tables,
  // then the order that refers to company 1, entity 10 and warehouse 5.
  RastreabilidadeTest() {
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Planta Um')");
    Exec("INSERT INTO ORVAN.CONFIG_ORVAN (ID_CONFIG, CODIGO_PAIS_EMPRESA, TIPO_DOCUMENTO_RECEPCAO) "
         "VALUES (1, 1058, 'NFE')");
    Exec("INSERT INTO ORVAN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (5, 1, 'Padrão')");
    Exec("INSERT INTO ORVAN_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF, "
         "UTILIZA_ALMOX_PADRAO_RECEPCAO, ALMOXARIFADO_PADRAO_RECEPCAO) VALUES (1, 1, 0, 5)");
    Exec("INSERT INTO ORVAN_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (10, 110, 'Frigo', 1)");
    // SIF 2543 is what the tests expect wherever a row gives none: the record window proposes it,
    // and an import with an empty SIF cell stores it.
    Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE, SIF) "
         "VALUES (110, 'Frigo', '12.345.678/0001-90', 10, 2543)");
    // The two products differ in TIPO_CLASSIFICACAO. The record window accepts DIANT ('CCO') and
    // answers "not found" for CAIXA ('OUT'), although both exist.
    Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO, "
         "CODIGO_UNIDADE_MEDIDA) VALUES (50, 'DIANT', 'Dianteiro', 'CCO', 'KG')");
    Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO) "
         "VALUES (51, 'CAIXA', 'Caixa', 'OUT')");
    Exec("INSERT INTO ORVAN_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (3, 'Vaca', 'F')");
    Exec("INSERT INTO ORVAN_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (4, 'Boi', 'M')");
    // Id and code differ on purpose of the checks: the window is given code 70 and the row must
    // store id 7, so mixing the two up shows. Breed works alike, with code 80 and id 8.
    Exec("INSERT INTO ORVAN_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO) VALUES (7, 70, 'Até 24 meses')");
    Exec("INSERT INTO ORVAN_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (8, 80, 'Nelore')");
    Exec("INSERT INTO ORVAN_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO, ATIVO) VALUES ('HEM', 'Hematoma', 1)");
    // These header flags are the starting point of the row rules: type 'A', with the band sequence
    // in use and a destination set. Tests that need another combination change them through Ordem
    // before opening the form.
    Exec("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, "
         "DATA_RECEPCAO, TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, CODIGO_ALMOXARIFADO, LIBERADA_RECEPCAO, "
         "UTILIZA_RASTREABILIDADE_ABATE, UTILIZA_SEQUENCIA_PECA_BANDA, TIPO_RASTREABILIDADE, ID_DESTINO_ABATE, "
         "PALETIZAR) VALUES (1, 1, 10, '1', TO_DATE('14/03/2025', 'DD/MM/YYYY'), 'C', 'L', 900, 5, 0, 1, 1, 'A', "
         "2, 0)");
    // The server list is assigned through this call and so outlives the test. The destructor puts
    // the saved copy back, or a later test would run with the servers chosen here.
    salvos_ = ServidoresOleInstalados();
    // A question with no queued answer gets "no". The import test relies on this to decline the
    // overwrite question without answering it.
    ui().SetDefaultAnswer(mrNo);
  }
  ~RastreabilidadeTest() override {
    ServidoresOleInstalados() = salvos_;
    for (auto& a : arquivos_) std::remove(a.c_str());
    if (F_OrdemRecebimento) F_OrdemRecebimento->Free();
  }
  // The text goes straight after SET, so it must hold at least one assignment. There is no WHERE
  // because the fixture creates a single order.
  void Ordem(const std::string& set) { Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET " + set); }
  // Adds a row to order 1 that already has product, species, sex and slaughter date. `origem` is
  // "M" for a row entered by hand or "I" for an imported one, which decides how it may be edited
  // and deleted.
  void Linha(int id, int seq, const std::string& origem, int banda = 1) {
    Exec("INSERT INTO ORVAN_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
         "SEQUENCIA_ABATE, BANDA, SEQUENCIAL_PRODUTO, DATA_ABATE, ID_ESPECIE, SEXO, ORIGEM) VALUES (:I, 1, :S, :B, "
         "50, TO_DATE('10/03/2025', 'DD/MM/YYYY'), 3, 'F', :O)",
         {{"I", Variant(id)}, {"S", Variant(seq)}, {"B", Variant(banda)}, {"O", Variant(origem)}});
  }
  // Opens order 1 in the detail form and runs `acao` in it.
  void Detalhe(const std::function<void(TF_OrdemRecebimentoDetalhe&)>& acao) {
    app().CreateForm(F_OrdemRecebimento);
    F_OrdemRecebimento->Show();
    // Registered before the click on B_Altera, since that click opens the modal form and the
    // handler runs while it is open. This is also why capturing `acao` by reference works: Detalhe
    // has not returned yet.
    ui().OnModal<TF_OrdemRecebimentoDetalhe>(
        "F_OrdemRecebimentoDetalhe", std::function<void(TF_OrdemRecebimentoDetalhe&)>([&](TF_OrdemRecebimentoDetalhe& f) {
          ui().SelectItem("PageControl1", 3);
          acao(f);
          // Pending header changes are dropped before closing, first the record in edit and then
          // the cached updates. What a test finds in the database afterwards was therefore written
          // by the step it ran, not by this cleanup.
          if (f.MainTable->State() == dsEdit || f.MainTable->State() == dsInsert) f.MainTable->Cancel();
          f.MainTable->CancelUpdates();
          // The steps may have closed the form themselves, so it is closed here when it is still
          // visible.
          if (f.Visible()) ui().CloseModal(mrCancel);
        }));
    // A failed ASSERT returns from Detalhe alone, and the calling test goes on. Stopping here
    // keeps the click below from opening whatever order the list stands on.
    ASSERT_TRUE(F_OrdemRecebimento->MainTable->Locate("ID_RECEPCAO_PRODUTO", Variant(int64_t{1})));
    ui().Click("B_Altera");
  }
  void NaJanela(const std::function<void(Janela&)>& acao) {
    // `acao` is captured by value because NaJanela returns before the window opens; a reference to
    // the caller's temporary function would be dangling by then.
    ui().OnModal<Janela>("F_OrdemRecebimentoDetalheRastreabilidadeAbate",
                         std::function<void(Janela&)>([acao](Janela& j) { acao(j); }));
  }
  // The condition is pasted after WHERE, and the default "1 = 1" counts the whole table.
  int Conta(const std::string& cond = "1 = 1") {
    return Scalar("SELECT COUNT(*) FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO WHERE " + cond).AsInteger();
  }
  std::string Planilha(const std::string& nome, const std::string& conteudo) {
    // Named by the process: other runs of this test on the machine share the temporary folder.
    std::string p = ::testing::TempDir() + std::to_string(getpid()) + "-" + nome;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the import opens it. The three leading bytes are the UTF-8 byte order mark, for
    // the accented titles. Reusing a name replaces the earlier content.
    std::ofstream(p, std::ios::binary) << "\xEF\xBB\xBF" << conteudo;
    arquivos_.push_back(p);
    return p;
  }
  // Clicks the import button answering yes to its question and choosing the file.
  void Importa(const std::string& arquivo, bool sobrepor = false) {
    // Answers are queued in the order the questions come: first the import itself, then the
    // overwrite, which is asked when the order already holds imported rows.
    ui().Answer(mrYes);
    ui().ChooseFile(arquivo);
    if (sobrepor) ui().Answer(mrYes);
    ui().Click("Btn_ImportarPlanilha");
  }

  // The titles are compared with case and spaces: the refusal test changes "Raça" to "RAÇA", or
  // adds a space after "SEQUENCIA", and the file is rejected. Thirteen columns mean twelve
  // semicolons in a full data line.
  static constexpr const char* kCabecalho =
      "SEQUENCIA;BANDA;PRODUTO;SIF;DATA ABATE;Espécie;IDADE;PH;Raça;SEXO;DIA;Maturação;Desclassificação Manual\n";
  std::vector<std::string> salvos_, arquivos_;
};

// The existing row has sequence 6, so the window must propose 7. Asking for 3 copies then adds 8,
// 9 and 10.
TEST_F(RastreabilidadeTest, RecordWindowProposesTheSequenceAndGeneratesCopies) {
  Linha(100, 6, "M");
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    // Only registers the steps; they run inside the click on B_AdicionaRastreabilidade below. The
    // fields are read from the detail form's query `f`, which the window edits.
    NaJanela([&](Janela& j) {
      EXPECT_TRUE(j.Pnl_GeraCopias->Visible());
      EXPECT_FALSE(j.pnlRastreabProduto->Visible());
      EXPECT_EQ(f.Q_RastreabilidadeAbate->FieldByName("SEQUENCIA_ABATE")->AsInteger(), 7);
      EXPECT_EQ(f.Q_RastreabilidadeAbate->FieldByName("ORIGEM")->AsString(), "M");
      EXPECT_EQ(f.Q_RastreabilidadeAbate->FieldByName("SIF")->AsInteger(), 2543);
      ui().Type("DBEdt_Banda", "2");
      ui().Type("DBEdt_CodigoProduto", "CAIXA");  // not a carcass product
      EXPECT_EQ(ui().LastMessage().Text, "Produto Não Localizado ou não Cadastrado!");
      ui().Type("DBEdt_CodigoProduto", "DIANT");
      // Species 3 is seeded with sex 'F', so choosing it must also fill the sex of the row;
      // nothing types the sex here.
      ui().Type("DBEdt_Especie", "3");
      EXPECT_EQ(f.Q_RastreabilidadeAbate->FieldByName("SEXO_DESCRICAO")->AsString(), "FEMEA");
      ui().Type("DBEdt_Idade", "70");
      ui().Type("DBEdt_Raca", "80");
      ui().Type("DBEdt_Dia", "Seg");
      ui().Type("DBEdt_GerarCopia", "3");
      ui().Click("B_Grava");
    });
    ui().Click("B_AdicionaRastreabilidade");
    // One row seeded, one typed and three copies make 5.
    EXPECT_EQ(f.Q_RastreabilidadeAbate->RecordCount(), 5);  // reopened with the copies
  });
  EXPECT_EQ(Conta("SEQUENCIA_ABATE = 7 AND BANDA = 2 AND DIA = 'Seg' AND SEXO = 'F' AND ID_IDADE = 7"), 1);
  // The copies take over band, product, species, age, breed, sex and origin, but not the day:
  // 'Seg' stays on row 7 alone. The downgrade reason is empty in them as well.
  EXPECT_EQ(Conta("SEQUENCIA_ABATE IN (8, 9, 10) AND BANDA = 2 AND SEQUENCIAL_PRODUTO = 50 AND ID_ESPECIE = 3 AND "
                  "ID_IDADE = 7 AND ID_RACA = 8 AND SEXO = 'F' AND ORIGEM = 'M' AND DIA IS NULL AND "
                  "MOTIVO_DESCLASSIFICACAO IS NULL AND DATA_ABATE = TO_DATE('14/03/2025', 'DD/MM/YYYY')"),
            3);
}

// Every case starts from the same complete row, changes one field and posts, so a refusal can be
// traced to that field or to the header flag set with it.
TEST_F(RastreabilidadeTest, SavedRowRules) {
  struct Caso {
    const char* ordem;  // header columns set before opening
    std::function<void(TDataSet*)> linha;
    const char* mensagem;  // "" when the row saves
  };
  // Builds the step that sets one field. The inner lambda copies name and value, since it is
  // called long after `campo` has returned.
  auto campo = [](const char* f, Variant v) { return [=](TDataSet* d) { d->FieldByName(f)->SetValue(v); }; };
  // The header decides which rules apply. Band 3 is refused while UTILIZA_SEQUENCIA_PECA_BANDA is
  // 1 and saves when it is 0. With type 'P' the validity date is checked: changing just LOTE is
  // refused because the stored 14/03/2025 00:00 lies before the clock's 10:00 that day, while
  // 15/03/2025 passes.
  const Caso casos[] = {
      {"", campo("BANDA", Variant(3)), "Valor inválido para campo Banda. Informar valor 1 ou 2. Por favor, verifique!"},
      {"", campo("SEQUENCIA_ABATE", Variant(0)), "A Sequencia deve ser maior que zero. Por favor, verifique!"},
      {"", campo("SEXO", Variant("X")), "Valor inválido para campo Sexo. Informar valor M ou F. Por favor, verifique!"},
      {"", campo("ID_ESPECIE", Variant::Null()), "O campo Espécie é obrigatório. Por favor, verifique!"},
      {"UTILIZA_SEQUENCIA_PECA_BANDA = 0", campo("BANDA", Variant(3)), ""},
      {"TIPO_RASTREABILIDADE = 'P'", campo("LOTE", Variant("L1")),
       "Data de Validade não pode ser menor que a atual!"},  // validity 14/03/2025 00:00, clock 10:00
      {"TIPO_RASTREABILIDADE = 'P'", campo("DATA_VALIDADE", Variant::Null()),
       "É Necessário informar a Data de Validade!"},
      {"TIPO_RASTREABILIDADE = 'P'",
       [](TDataSet* d) { d->FieldByName("DATA_VALIDADE")->SetAsDateTime(EncodeDate(2025, 3, 15)); }, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.mensagem) + " / " + c.ordem);
    Exec("DELETE FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO");
    // Puts back the flags that an earlier case may have changed. The case's own setting comes
    // after, and is skipped when empty because an UPDATE with nothing after SET is invalid SQL.
    Ordem("UTILIZA_SEQUENCIA_PECA_BANDA = 1, TIPO_RASTREABILIDADE = 'A'");
    if (*c.ordem) Ordem(c.ordem);
    Linha(100, 1, "M");
    // Fills the columns the type 'P' rules look at, so that those cases fail for the value they
    // test and not for a missing one.
    Exec("UPDATE ORVAN_PCP.RECEPCAO_ITEM_RASTREADO SET LOTE = 'L0', DATA_PRODUCAO = TO_DATE('01/03/2025', "
         "'DD/MM/YYYY'), DATA_VALIDADE = TO_DATE('14/03/2025', 'DD/MM/YYYY'), SIF = 9, PESO = 10, QUANTIDADE = 2");
    ui().ClearMessages();
    Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
      TQuery* q = f.Q_RastreabilidadeAbate;
      q->Edit();
      c.linha(q);
      ui().Run([&] { q->Post(); });
      if (*c.mensagem) {
        EXPECT_EQ(ui().LastMessage().Text, c.mensagem);
        // A refused row stays in edit with its bad value, so it has to be cancelled before Detalhe
        // closes the form.
        EXPECT_EQ(q->State(), dsEdit);
        q->Cancel();
      } else {
        EXPECT_TRUE(ui().Messages().empty()) << ui().LastMessage().Text;
      }
    });
  }
}

// The missing destination is caught before a row is started: the query is still browsing after the
// click, and nothing reaches the table.
TEST_F(RastreabilidadeTest, NewRowNeedsTheHabilitation) {
  Ordem("ID_DESTINO_ABATE = NULL");
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    ui().Click("B_AdicionaRastreabilidade");
    EXPECT_EQ(ui().LastMessage().Text, "O campo Habilitação é obrigatório. Por favor, verifique!");
    EXPECT_EQ(f.Q_RastreabilidadeAbate->State(), dsBrowse);
  });
  EXPECT_EQ(Conta(), 0);
}

// Walks through three tries on two imported rows: nothing selected, one of two selected, and both
// selected. Imported rows can be removed just as a complete set, so the second try is refused.
TEST_F(RastreabilidadeTest, DeletesTheSelectionThroughKeyList99) {
  Linha(100, 1, "I");
  Linha(101, 2, "I");
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    TQuery* q = f.Q_RastreabilidadeAbate;
    ui().Click("B_ExcluiRastreabilidade");
    EXPECT_EQ(ui().LastMessage().Text, "Por favor, selecione ao menos um registro para excluir!");
    q->First();
    q->Edit();
    // The selection is an ordinary field of the row, and it must be posted for the delete button
    // to count it.
    q->FieldByName("SELECIONA")->SetAsInteger(1);
    q->Post();
    ui().Click("B_ExcluiRastreabilidade");
    EXPECT_EQ(ui().LastMessage().Text,
              "Atenção! Para os registros que foram importados, deve ser marcados todos para exclusão. Por Favor "
              "Verifique.!");
    EXPECT_EQ(Conta(), 2);
    // The key list is a database table, so the entries under 99 must be gone after a refusal too;
    // leftovers would join the next selection. The same check follows the successful delete.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 99").AsInteger(), 0);
    ui().Click("b_SelecionarTodos");
    ui().Answer(mrYes);
    ui().Click("B_ExcluiRastreabilidade");
    EXPECT_EQ(ui().LastMessage().Text, "Deseja remover o(s) registro(s) selecionado(s) ?");
    EXPECT_TRUE(q->IsEmpty());
  });
  EXPECT_EQ(Conta(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 99").AsInteger(), 0);
}

TEST_F(RastreabilidadeTest, CellButtonsOfTheSlaughterGridStoreTheChoice) {
  Linha(100, 1, "M");
  Linha(101, 2, "I");
  // The search form is a global pointer. The test puts its own instance there and restores the old
  // pointer at the end, once Detalhe has closed the forms that use it.
  TF_PesquisaGlobal5* antes = F_PesquisaGlobal5;
  F_PesquisaGlobal5 = TForm::Create<TF_PesquisaGlobal5>(&app());
  Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
    ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
      ui().Type("Word_Search", "hem-h", false);
      ui().PressKey(VK_RETURN);
    });
    // The button is on the first row, id 100. The search handler above picks the reason, after
    // which the row holds both the code 'HEM' and its description; the Post below is what stores
    // it.
    ui().ClickCellButton("ViewRastreabilidade", 0, "DESCLASSIFICACAO_DESCRICAO");
    TQuery* q = f.Q_RastreabilidadeAbate;
    EXPECT_EQ(q->FieldByName("MOTIVO_DESCLASSIFICACAO")->AsString(), "HEM");
    EXPECT_EQ(q->FieldByName("DESCLASSIFICACAO_DESCRICAO")->AsString(), "Hematoma");
    q->Post();
    // An imported row: its carcass columns cannot be edited in the grid.
    q->Last();
    auto* col = dynamic_cast<TcxGridColumn*>(f.FindComponent("ViewRastreabilidadeCODIGO_PRODUTO"));
    ASSERT_NE(col, nullptr);
    // Whether the column can be edited follows the current record, so the same column object is
    // checked twice: on the last row (imported) and again after moving to the first (entered by
    // hand).
    EXPECT_FALSE(col->Options.Editing);
    q->First();
    EXPECT_TRUE(col->Options.Editing);
    // Imported rows are drawn on light yellow; "Origem" always is.
    EXPECT_EQ(f.ViewRastreabilidade->DrawCell(1, col).Brush.Color, 0xCEFFFF);
    auto* origem = dynamic_cast<TcxGridColumn*>(f.FindComponent("ViewRastreabilidadeORIGEM"));
    EXPECT_EQ(f.ViewRastreabilidade->DrawCell(0, origem).Brush.Color, 0xCEFFFF);
  });
  EXPECT_EQ(Conta("MOTIVO_DESCLASSIFICACAO = 'HEM' AND ID_RECEPCAO_ITEM_RASTREADO = 100"), 1);
  F_PesquisaGlobal5->Free();
  F_PesquisaGlobal5 = antes;
}

TEST_F(RastreabilidadeTest, ImportsTheThirteenColumnsInOneTransaction) {
  // The first line mixes upper and lower case ("diant", "VACA", "f") to show that lookups ignore
  // it, and "5,8" must be stored as 5.8. The second leaves all but sequence, product and SIF
  // empty.
  const std::string ok = Planilha("ok.csv", std::string(kCabecalho) +
                                                "1;1;diant;;10/03/2025;VACA;até 24 meses;5,8;Nelore;f;Seg;3;hematoma\n"
                                                "2;;DIANT;77;;;;;;;;;\n");
  for (const char* servidor : {"Excel.Application", "com.sun.star.ServiceManager"}) {
    SCOPED_TRACE(servidor);
    // Emptying the table keeps the second server's run from meeting imported rows and asking the
    // overwrite question, which this call does not answer.
    Exec("DELETE FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO");
    ServidoresOleInstalados() = {servidor};
    Detalhe([&](TF_OrdemRecebimentoDetalhe& f) {
      Importa(ok);
      EXPECT_EQ(f.Q_RastreabilidadeAbate->RecordCount(), 2);
    });
    EXPECT_EQ(Conta("SEQUENCIA_ABATE = 1 AND BANDA = 1 AND SEQUENCIAL_PRODUTO = 50 AND SIF = 2543 AND "
                    "DATA_ABATE = TO_DATE('10/03/2025', 'DD/MM/YYYY') AND ID_ESPECIE = 3 AND ID_IDADE = 7 AND "
                    "VALOR_PH = 5.8 AND ID_RACA = 8 AND SEXO = 'F' AND DIA = 'Seg' AND MATURACAO_SANITARIA = 3 AND "
                    "MOTIVO_DESCLASSIFICACAO = 'HEM' AND ORIGEM = 'I' AND RESULTADO_CLASSIFICACAO IS NULL"),
              1);
    // Empty cells store null, whatever the row before held.
    EXPECT_EQ(Conta("SEQUENCIA_ABATE = 2 AND BANDA IS NULL AND SEQUENCIAL_PRODUTO = 50 AND SIF = 77 AND "
                    "DATA_ABATE IS NULL AND ID_ESPECIE IS NULL AND SEXO IS NULL AND DIA IS NULL AND "
                    "MOTIVO_DESCLASSIFICACAO IS NULL"),
              1);
  }
  EXPECT_FALSE(Scalar("SELECT ARQUIVO_RASTREADOS FROM ORVAN_VEN.RECEPCAO_PRODUTO").IsNull());

  // Re-importing asks first; "no" leaves everything; "yes" replaces the imported rows.
  const std::string outra = Planilha("outra.csv", std::string(kCabecalho) + "5;2;;;;;;;;;;;\n");
  // Only the import question is answered; the overwrite question falls back to the default "no",
  // and both earlier rows remain.
  Detalhe([&](TF_OrdemRecebimentoDetalhe&) { Importa(outra); });
  EXPECT_EQ(ui().LastMessage().Text, "Deseja sobrepor informações do Grid?");
  EXPECT_EQ(Conta(), 2);
  Detalhe([&](TF_OrdemRecebimentoDetalhe&) { Importa(outra, true); });
  EXPECT_EQ(Conta(), 1);
  EXPECT_EQ(Conta("SEQUENCIA_ABATE = 5"), 1);
}

// Each case runs against an order that already has imported row 40 and agrees to overwrite it. A
// refused file must still leave that row in place.
TEST_F(RastreabilidadeTest, ImportRefusalsWriteNothing) {
  Linha(100, 40, "I");
  struct Caso {
    const char* servidor;
    std::string dados;
    std::string mensagem;
  };
  const std::string falha = "Falha ao realizar a Importação dos Itens Rastreados.\rErro: ";
  const std::string cab = kCabecalho;
  const Caso casos[] = {
      {"Excel.Application", "SEQUENCIA ;BANDA\n1;1\n", "fora do padrão"},
      {"Excel.Application",
       "SEQUENCIA;BANDA;PRODUTO;SIF;DATA ABATE;Espécie;IDADE;PH;RAÇA;SEXO;DIA;Maturação;Desclassificação Manual\n1\n",
       "fora do padrão"},
      {"Excel.Application", cab + "1;1;;;;;;;;;;;\n1;2;;;;;;;;;;;\n",
       falha + "Campo sequencial 1 não pode ser repetido, linha do arquivo número: 3"},
      {"Excel.Application", cab + "1; 1;;;;;;;;;;;\n", falha + "Banda inválida, linha do arquivo número: 2"},
      {"com.sun.star.ServiceManager", cab + "1; 1;;;;;;;;;;;\n",
       falha + "Banda inválida para a linha do arquivo número: 2"},
      {"Excel.Application", cab + "1;1;;;;;;;;;;;Sujeira\n",
       falha + "Desclassificação Sujeira inválida ou não cadastrada no Vestrano"},
      {"Excel.Application", cab + "1;1;;;;;;;;;;;\n;;;;;;;;;;;;\n",
       falha + "Campo Obrigatório, informe a sequência, linha do arquivo número: 3"},
      {"Excel.Application", cab + "1;1;;;;;;;;X;;;\n", falha + "Sexo inválido, deve ser F ou M"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    ServidoresOleInstalados() = {c.servidor};
    const std::string arq = Planilha("ruim.csv", c.dados);
    ui().ClearMessages();
    Detalhe([&](TF_OrdemRecebimentoDetalhe&) { Importa(arq, true); });
    bool achou = false;
    // The expected text is searched for in all the messages, as a part of them, because the
    // refusal need not be the last one shown and some cases give just a fragment.
    for (const auto& m : ui().MessageTexts()) achou |= m.find(c.mensagem) != std::string::npos;
    EXPECT_TRUE(achou) << ui().LastMessage().Text;
    // In the repeated-sequence case the first data line is good, yet it is not kept: the deletion
    // of the old rows and the new inserts succeed or fail together.
    EXPECT_EQ(Conta(), 1);  // the earlier imported row stays, nothing new
    EXPECT_EQ(Conta("SEQUENCIA_ABATE = 40"), 1);
  }
  EXPECT_TRUE(Scalar("SELECT ARQUIVO_RASTREADOS FROM ORVAN_VEN.RECEPCAO_PRODUTO").IsNull());

  // OpenOffice ends the data at the first empty row.
  ServidoresOleInstalados() = {"com.sun.star.ServiceManager"};
  // The same kind of empty line that the Excel path refuses for lack of a sequence ends the data
  // here, so sequence 2 after it is not read. Row 40 is replaced by sequence 1, leaving one row.
  const std::string vazia = Planilha("vazia.csv", cab + "1;1;;;;;;;;;;;\n;;;;;;;;;;;;\n2;1;;;;;;;;;;;\n");
  Detalhe([&](TF_OrdemRecebimentoDetalhe&) { Importa(vazia, true); });
  EXPECT_EQ(Conta(), 1);
  EXPECT_EQ(Conta("SEQUENCIA_ABATE = 1"), 1);

  // No spreadsheet server at all.
  ServidoresOleInstalados() = {};
  Detalhe([&](TF_OrdemRecebimentoDetalhe&) { Importa(vazia); });
  EXPECT_EQ(ui().LastMessage().Caption, ".:: Advertência ::.");
  EXPECT_EQ(ui().LastMessage().Text,
            "Não existe nenhum Software necessário para importar a Planilha!\rVerifique a instalação do Microsoft "
            "Office ou OpenOffice");
}

}  // namespace
