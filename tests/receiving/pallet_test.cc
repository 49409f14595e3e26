// Pallet generation: volumes and pallets computed from the order's NF-e, pallets written one by
// one, and each label filled from its layout's query and printed as a text document.
#include "receiving/U_OrdemRecebimentoDetalhePallet.h"

#include <gtest/gtest.h>

#include "framework/base_forms_fixture.h"
#include "framework/detail_grid5.h"
#include "platform/printers/printers.h"

namespace {

// The fixture builds one order, its note and five products, plus the detail form that owns the
// dialog. Tests work inside Dialogo while the dialog is open, and then check messages, pallets and
// printed documents, which outlive it.
class PalletTest : public BaseFormsTest {
 protected:
  PalletTest() {
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO TESTE')");
    // The order names model 20 and has PALETIZAR on; the dialog is expected to start with that
    // model. It carries no note number, so the access key is its link to the note below.
    Exec("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, CHAVE_ACESSO_NFE, "
         "PALETIZAR, ID_MODELO_PALLET) VALUES (1, 1, 'CHAVE1', 1, 20)");
    Exec("INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
         "CHAVE_ACESSO_NFE) VALUES (5, 1, 77, 'CHAVE1')");
    // code, material, net weight, note quantity and unit
    Produto(1, "A10", 101, 20, 1000, "KG");     // 50 volumes, 2 pallets
    // Volumes are the note quantity over the net weight, rounded up: 96.04 / 1 gives 97. Pallets
    // are volumes over the model's 48, rounded up too: 97 / 48 is a little over 2, so 3.
    Produto(2, "B20", 102, 1, 96.04, "KG");     // 97 volumes
    // The excess of 0.0004 must not count as one more volume; a plain round-up would give 49
    // volumes and 2 pallets.
    Produto(3, "C30", 103, 1, 48.0004, "KG");   // 48 volumes
    // With unit CX the quantity already counts volumes, so the net weight of 5 plays no part: 96
    // volumes, and 96 / 48 is 2 with no extra pallet.
    Produto(4, "D40", 104, 5, 96, "CX");        // 96 volumes, exactly 2 pallets
    Produto(5, "E50", 105, 1, -1, "");          // not on the note
    // The two models differ in id, description and label layout: 20 has layout 7, 10 has none (0).
    // The names carry their own SQL quotes because they are joined into the statement.
    for (auto [id, mod] : {std::pair{10, "'Modelo 48'"}, {20, "'Modelo 48 B'"}})
      Exec(std::string("INSERT INTO ORVAN_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO, TIPO, QUANTIDADE_PADRAO, "
                       "QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA, CODIGO_CLIENTE, TARA_PALLET, TARA_RACK, TARA_STRETCH, "
                       "TARA_CANTONEIRA, DESMONTAR_PALLET, ID_LAYOUT_PALLET, ID_LAYOUT_CAIXA) VALUES (") +
           std::to_string(id) + ", " + mod + ", 'P', 48, 10, 60, 0, 25, 0, 1.5, 0.5, 1, " +
           (id == 20 ? "7" : "0") + ", 0)");
    // The label text holds tags named after the columns of the layout's query, whose :id is the
    // pallet. CODIGO and codigo are both used, to check that the case of a tag does not matter.
    Exec("INSERT INTO ORVAN_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, NOVO_LAYOUT, SQL, LAYOUT_ETIQUETA_300DPI) "
         "VALUES (7, 'Pallet', 1, "
         "'select p.id_pallet, pr.codigo_produto Codigo from orvan_pcp.pallet p, orvan_ven.produto pr "
         "where pr.sequencial_produto = p.sequencial_produto and p.id_pallet = :id', "
         ":t)",
         {{"t", Variant(std::string("^XA\n^FD<<id_pallet>>^FS\n^FD<<CODIGO>> <<codigo>>^FS\n^XZ"))}});
    // The second argument is the index of the current printer, so 1 makes it "Laser".
    Printer()->Define({"Zebra", "Laser"}, 1);
    // The printed documents and the failure switches are shared between tests, so both are reset
    // before use.
    DocumentosImpressos().clear();
    FalhasImpressora() = {};
    detalhe_ = TForm::Create<TF_DetailGrid5>(nullptr);
    // The query is owned by detalhe_, so the destructor frees the form alone.
    ordem_ = new TQuery(detalhe_);
    ordem_->SetDatabaseName("Data_Base");
    ordem_->SQL().SetText("SELECT * FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1");
    ordem_->Open();
    // The dialog is given nothing but detalhe_ as its owner, so this is its way to the order.
    detalhe_->MainTable = ordem_;
  }
  ~PalletTest() override {
    FalhasImpressora() = {};
    detalhe_->Free();
  }
  void Produto(int seq, const std::string& cod, int material, double liquido, double qtd, const std::string& und) {
    Exec("INSERT INTO ORVAN_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (:1, 'Material')", {{"1", Variant(material)}});
    Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, "
         "PESO_LIQUIDO) VALUES (:1, :2, :3, :4, :5)",
         {{"1", Variant(seq)}, {"2", Variant(cod)}, {"3", Variant("Produto " + cod)}, {"4", Variant(material)},
          {"5", Variant(liquido)}});
    // Binds go by name: :1 appears twice and gives both the item's id and its product. Warehouse 3
    // is expected again on the generated pallets.
    Exec("INSERT INTO ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
         "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO) VALUES (:1, 1, :1, 3)",
         {{"1", Variant(seq)}});
    // A negative quantity means the product is not on the note, so no note item is written; zero
    // would still write one.
    if (qtd >= 0)
      Exec("INSERT INTO ORVAN_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
           "QUANTIDADE, CODIGO_UNIDADE_MEDIDA) VALUES (:1, 5, :2, :3, :4)",
           {{"1", Variant(seq)}, {"2", Variant(material)}, {"3", Variant(qtd)}, {"4", Variant(und)}});
  }
  // Shows the dialog and runs `acao` on it while it is open.
  void Dialogo(const std::function<void(TF_OrdemRecebimentoDetalhePallet&)>& acao) {
    // The action must be registered before ShowModal, which does not return until the dialog is
    // closed. CloseModal after the action is what ends it.
    ui().OnModal<TF_OrdemRecebimentoDetalhePallet>("TF_OrdemRecebimentoDetalhePallet",
                                                   [&](TF_OrdemRecebimentoDetalhePallet& f) {
                                                     acao(f);
                                                     ui().CloseModal();
                                                   });
    auto* f = TForm::Create<TF_OrdemRecebimentoDetalhePallet>(detalhe_);
    f->ShowModal();
    f->Free();
  }
  // Ticks a product and replaces its suggested quantity. The ASSERT leaves this helper but not the
  // calling test, which goes on with the product unticked.
  void Marca(TF_OrdemRecebimentoDetalhePallet& f, const std::string& codigo, const Variant& qtd) {
    TQuery* q = f.Q_ProdutosPallet;
    ASSERT_TRUE(q->Locate("CODIGO_PRODUTO", Variant(codigo)));
    q->Edit();
    q->FieldByName("GERAR")->SetAsInteger(1);
    q->FieldByName("QUANTIDADE_IMPRESSAO")->SetValue(qtd);
    q->Post();
  }
  int Pallets() { return Scalar("SELECT COUNT(*) FROM ORVAN_PCP.PALLET").AsInteger(); }

  TF_DetailGrid5* detalhe_;
  TQuery* ordem_;
};

TEST_F(PalletTest, ComputesVolumesAndPalletsFromTheNote) {
  Dialogo([&](TF_OrdemRecebimentoDetalhePallet& f) {
    EXPECT_EQ(f.cmbImpressora->Text(), "Laser");
    EXPECT_EQ(f.cmbModeloPallet->KeyValue().AsInteger(), 20);  // the order's model
    TQuery* q = f.Q_ProdutosPallet;
    struct Caso { const char* codigo; const char* volumes; const char* pallets; };
    // A10 shows the full path: 1000 KG / 20 is 50 volumes, and 50 / 48 needs 2 pallets. E50 has no
    // note quantity, so its fields stay blank instead of showing 0. The quantity to print starts
    // out equal to the suggestion.
    for (const Caso& c : {Caso{"A10", "50", "2"}, {"B20", "97", "3"}, {"C30", "48", "1"}, {"D40", "96", "2"},
                          {"E50", "", ""}}) {
      SCOPED_TRACE(c.codigo);
      ASSERT_TRUE(q->Locate("CODIGO_PRODUTO", Variant(std::string(c.codigo))));
      EXPECT_EQ(q->FieldByName("VOLUMES_CALCULADOS")->AsString(), c.volumes);
      EXPECT_EQ(q->FieldByName("PALLETS_SUGERIDOS")->AsString(), c.pallets);
      EXPECT_EQ(q->FieldByName("QUANTIDADE_IMPRESSAO")->AsString(), c.pallets);
    }
  });
}

TEST_F(PalletTest, GeneratesEachPalletAndPrintsItsLabel) {
  Dialogo([&](TF_OrdemRecebimentoDetalhePallet& f) {
    // Three is asked for where the dialog suggests 2, so the typed quantity is what must count.
    Marca(f, "A10", Variant(3));
    // The answer is queued before the click, because the question comes up while the click is
    // still running.
    ui().Answer(mrYes);
    ui().Click("btnGerar");
  });
  EXPECT_EQ(ui().LastMessage().Text, "Pallets gerado com Sucesso!");
  ASSERT_EQ(Pallets(), 3);
  // The pallet copies the model's values, but its zeros for client and box layout must be stored
  // as null. DISTINCT makes sure the three rows have three different ids.
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT ID_PALLET) FROM ORVAN_PCP.PALLET WHERE SEQUENCIAL_PRODUTO = 1 AND "
                   "SITUACAO = 'I' AND ORIGEM = 'E' AND TIPO = 'N' AND CODIGO_CLIENTE IS NULL AND "
                   "ID_DESTINO_ABATE IS NULL AND ID_LAYOUT_EXP_PALLET = 7 AND ID_LAYOUT_EXP_CAIXA IS NULL AND "
                   "TARA_STRECH = 1.5 AND DESMONTAR_AUTOMATICO = 1 AND CODIGO_ALMOXARIFADO = 3")
                .AsInteger(),
            3);
  ASSERT_EQ(DocumentosImpressos().size(), 3u);
  // The first document must belong to the lowest id, so the labels come out in the order the
  // pallets were numbered.
  const std::string id = Scalar("SELECT MIN(ID_PALLET) FROM ORVAN_PCP.PALLET").AsString();
  EXPECT_EQ(DocumentosImpressos()[0].impressora, "Laser");
  // The tags are replaced by the pallet's id and the product code, and a line end is added after
  // the last line.
  EXPECT_EQ(DocumentosImpressos()[0].texto, "^XA\n^FD" + id + "^FS\n^FDA10 A10^FS\n^XZ\r\n");
  EXPECT_NE(DocumentosImpressos()[0].texto, DocumentosImpressos()[1].texto);
}

// The steps share one database, so the pallet counts add up: 0, then 1, then still 1.
TEST_F(PalletTest, RefusalsAndFailures) {
  // Nothing ticked.
  Dialogo([&](TF_OrdemRecebimentoDetalhePallet&) {
    // The suggested quantities are already filled in here; without a tick they do not count.
    ui().Answer(mrYes);
    ui().Click("btnGerar");
  });
  EXPECT_EQ(ui().LastMessage().Text, "Atenção! Selecione um produto e informe a quantidade de Pallet para impressão!");
  EXPECT_EQ(Pallets(), 0);

  // A printer that is gone prints on the current one; a failing printer stops the run after the
  // pallet whose label failed, which stays.
  Dialogo([&](TF_OrdemRecebimentoDetalhePallet& f) {
    Marca(f, "D40", Variant(2));
    // "Antiga" is in the combo but not among the defined printers. It comes third, after Zebra and
    // Laser, hence index 2.
    f.cmbImpressora->Items().Add("Antiga");
    f.cmbImpressora->SetItemIndex(2);
    // Two pallets are asked for and the first label fails, so the count below is 1: the pallet is
    // written before its label is sent, and the second is never begun.
    FalhasImpressora().escrever = true;
    ui().Answer(mrYes);
    ui().Click("btnGerar");
    // The grid must be released even when printing fails, or it would stay frozen for the user.
    EXPECT_FALSE(f.Q_ProdutosPallet->ControlsDisabled());
  });
  EXPECT_EQ(ui().LastMessage().Text, "Erro Problemas ao enviar dados para a impressora !");
  EXPECT_EQ(Pallets(), 1);

  // A model without a label layout creates nothing.
  Exec("UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET PALETIZAR = 0");
  // The open query still holds the old row, so it is reopened to read PALETIZAR as 0.
  ordem_->Close();
  ordem_->Open();
  Dialogo([&](TF_OrdemRecebimentoDetalhePallet& f) {
    // The order still names model 20, but with PALETIZAR off the dialog starts on model 10, the
    // one without a layout.
    EXPECT_EQ(f.cmbModeloPallet->KeyValue().AsInteger(), 10);
    Marca(f, "A10", Variant(1));
    ui().Answer(mrYes);
    ui().Click("btnGerar");
  });
  EXPECT_EQ(ui().LastMessage().Text,
            "Atenção! Layout Etiqueta não informado para o Modelo de Pallet selecionado, verifique o cadastro!");
  EXPECT_EQ(Pallets(), 1);
}

TEST_F(PalletTest, SelectAllTicksTheFirstRowOfEachProduct) {
  // A second note item for material 101 makes product A10 appear on two rows.
  Exec("INSERT INTO ORVAN_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
       "QUANTIDADE, CODIGO_UNIDADE_MEDIDA) VALUES (99, 5, 101, 40, 'KG')");
  Dialogo([&](TF_OrdemRecebimentoDetalhePallet& f) {
    ui().Click("b_SelecionarTodos");
    TQuery* q = f.Q_ProdutosPallet;
    std::vector<std::string> marcas;
    for (q->First(); !q->Eof(); q->Next())
      marcas.push_back(q->FieldByName("CODIGO_PRODUTO")->AsString() + q->FieldByName("GERAR")->AsString());
    // Each entry is the product code followed by its tick: "A101" is A10 ticked and "A100" is its
    // second row, left unticked so that the product is not generated twice. E50 is ticked too,
    // though it has no note quantity.
    EXPECT_EQ(marcas, (std::vector<std::string>{"A101", "A100", "B201", "C301", "D401", "E501"}));
  });
}

}  // namespace
