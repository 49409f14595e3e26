// Processing an import into the receiving order and undoing it, through the Importar button of
// the import detail form: the manifest, one consistency row per item, the links, the statuses,
// and failures that leave nothing of the processing behind.
#include <vector>

#include "receiving_import/importacao_fixture.h"

namespace {

// Processes an import and undoes it through the same button of the detail form, then compares the
// tables. Each test starts from pending import 900 with file 901 and no items, adds the items it
// needs and calls ClicaImportar, whose effect follows the status: a "P" import is processed and an
// "I" import is undone. Each call builds its own list and detail form, so a second click works
// from what the first one stored. The constructor installs a hook that counts how often the
// receiving form would be refreshed.
class ProcessamentoTest : public ImportacaoTest {
 protected:
  ProcessamentoTest() {
    Importacao(900, 1, "P");
    Arquivo(901, 900);
    AtualizaConsistenciaRecepcao = [this] { ++atualizacoes_; };
  }
  // Clicks Importar (or Desfaz) once on the import's detail form, then leaves it.
  void ClicaImportar() {
    // Selecting import 900 alone leaves one import to open, so no positioning is needed.
    Lista(Dados(1, 900));
    NoDetalhe([&](TF_OrdemRecebimentoImportarProdutoDetalhe&) {
      ui().Click("B_Importar");
      ui().Click("B_Sair");
    });
    lista_->Free();
    // Nulled so that the destructor does not free the list a second time, and so that the next
    // call can build another.
    lista_ = nullptr;
  }
  std::vector<std::string> Erros() {
    std::vector<std::string> r;
    for (const TShownMessage& m : ui().Messages())
      if (m.Caption == "Erro") r.push_back(m.Text);
    return r;
  }
  Variant Romaneio() {
    return Scalar("SELECT SEQUENCIAL_ROMANEIO FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 900");
  }
  // Nothing of a processing is in the database.
  void NadaGravado() {
    // Counts whole tables, so any row a test planted there has to be removed before this is
    // called.
    EXPECT_EQ(Conta("ORVAN_VEN.ROMANEIO"), 0);
    EXPECT_EQ(Conta("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO"), 0);
    EXPECT_EQ(Conta("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_CONSISTENCIA_ITEM_RECEPCAO IS NOT NULL"), 0);
    EXPECT_TRUE(Romaneio().IsNull());
  }

  // Calls of AtualizaConsistenciaRecepcao. The hook also runs after an undo and after a refusal
  // for lack of items, so processing, undoing and processing again give 3.
  int atualizacoes_ = 0;
};

TEST_F(ProcessamentoTest, WritesTheManifestAndOneConsistencyRowPerItem) {
  // Ids 1000 to 1039 with boxes CX0 to CX39. Items 1001 and 1002 are changed below to cover a box
  // without a pallet and one with it.
  for (int i = 0; i < 40; ++i) Item(1000 + i, 901, "CX" + std::to_string(i));
  // A pallet id of 0 must be treated like no pallet at all.
  Exec("UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM SET ID_PALLET = 0 WHERE ID_IMPORTACAO_PRODUTO_ITEM = 1001");
  Exec("UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM SET ID_PALLET = 88, TARA_PALLET = 20, TARA_RACK = 3, "
       "TARA_STRECH = 0.5, TARA_CANTONEIRA = 0.75, BANDA = 'A', SEQUENCIA_ABATE = 12 "
       "WHERE ID_IMPORTACAO_PRODUTO_ITEM = 1002");
  ClicaImportar();
  EXPECT_TRUE(Erros().empty());
  EXPECT_EQ(atualizacoes_, 1) << "the receiving form's consistency views are reopened";

  EXPECT_EQ(Status(900), "I");
  const Variant romaneio = Romaneio();
  ASSERT_FALSE(romaneio.IsNull());
  db::ResultSet m = Exec(
      "SELECT CODIGO_EMPRESA, DATA, DATA_SAIDA, FRETE, EXPEDIDO, LIBERADO, SOBRA FROM ORVAN_VEN.ROMANEIO "
      "WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", romaneio}});
  ASSERT_EQ(m.rows.size(), 1u);
  EXPECT_EQ(m.rows[0][0].AsInteger(), 1);
  EXPECT_EQ(m.rows[0][1].AsString(), "14/03/2025") << "the server's date without time";
  EXPECT_EQ(m.rows[0][2].AsString(), "14/03/2025");
  EXPECT_EQ(m.rows[0][3].AsString(), "D");
  EXPECT_EQ(m.rows[0][4].AsInteger(), 1);
  EXPECT_EQ(m.rows[0][5].AsInteger(), 1);
  EXPECT_EQ(m.rows[0][6].AsInteger(), 0);

  // All expected values sit in one filter, so a single wrong column on any row brings the count
  // below 40.
  EXPECT_EQ(Conta("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_DOCUMENTO = 1234 "
                  "AND NUMERO_NOTA_SAIDA = 1234 AND SERIE = '1' AND TIPO_MOVIMENTO = 50 "
                  "AND ESPECIE_MOVIMENTO = 'REC' AND CODIGO_EMPRESA_ORIGEM = 1 "
                  "AND CODIGO_EMPRESA_DESTINO = 1 AND SEQUENCIAL_ROMANEIO = " + romaneio.AsString()),
            40);
  // Joins on the link and on the box number together: two items linked to each other's rows would
  // drop out of the count.
  EXPECT_EQ(Conta("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM I JOIN ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C "
                  "ON C.ID_CONSISTENCIA_ITEM_RECEPCAO = I.ID_CONSISTENCIA_ITEM_RECEPCAO "
                  "AND C.NUMERO_CAIXA = I.NUMERO_CAIXA"),
            40) << "every item links its own row";

  // Reads an item's consistency row through its link. The indexes used below follow this column
  // order: 5 to 13 are the pallet, 14 and 15 the band and slaughter sequence, 16 the SIF code.
  // With no linked row, at(0) throws.
  auto linha = [&](int item) {
    return Exec(
               "SELECT C.PESO, C.TARA_EMBALAGEM, C.TARA_CAIXA, C.DATA_PRODUCAO, C.DATA_IMPRESSA, "
               "C.ID_PALLET, C.SEQUENCIAL_PRODUTO_PALLET, C.DESTINO_PALLET, "
               "C.DESMONTAR_AUTOMATICO_PALLET, C.TIPO_PALLET, C.TARA_PALLET, C.TARA_RACK_PALLET, "
               "C.TARA_STRECH_PALLET, C.TARA_CANTONEIRA_PALLET, C.BANDA, C.SEQUENCIA_ABATE, "
               "C.CODIGO_SIF FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C "
               "JOIN ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM I "
               "ON I.ID_CONSISTENCIA_ITEM_RECEPCAO = C.ID_CONSISTENCIA_ITEM_RECEPCAO "
               "WHERE I.ID_IMPORTACAO_PRODUTO_ITEM = :I",
               {{"I", Variant(item)}})
        .rows.at(0);
  };
  const auto sem = linha(1001);
  // The weight is the net 20.25 and not the gross 21.5. The packaging tare comes from the internal
  // tare and the box tare from the external one.
  EXPECT_DOUBLE_EQ(sem[0].AsFloat(), 20.25);
  EXPECT_DOUBLE_EQ(sem[1].AsFloat(), 0.25);
  EXPECT_DOUBLE_EQ(sem[2].AsFloat(), 1);
  EXPECT_EQ(sem[3].AsString(), "01/03/2025");
  // The printed date repeats the production date; the item's expiry date, 01/06/2025, must not
  // appear in either.
  EXPECT_EQ(sem[4].AsString(), "01/03/2025");
  // Columns 14 and 15 are null because item 1001 never had a band or a slaughter sequence, the
  // others because its pallet id is 0.
  for (int c = 5; c <= 15; ++c) EXPECT_TRUE(sem[c].IsNull()) << "column " << c << " of a box without pallet";
  EXPECT_EQ(sem[16].AsString(), "2543");
  const auto com = linha(1002);
  EXPECT_EQ(com[5].AsInteger(), 88);
  // The pallet's product is the item's own product, 700.
  EXPECT_EQ(com[6].AsInteger(), 700);
  EXPECT_EQ(com[7].AsString(), "PRD");
  EXPECT_EQ(com[8].AsInteger(), 1);
  EXPECT_EQ(com[9].AsString(), "N");
  EXPECT_DOUBLE_EQ(com[10].AsFloat(), 20);
  EXPECT_DOUBLE_EQ(com[11].AsFloat(), 3);
  EXPECT_DOUBLE_EQ(com[12].AsFloat(), 0.5);
  EXPECT_DOUBLE_EQ(com[13].AsFloat(), 0.75);
  EXPECT_EQ(com[14].AsString(), "A");
  EXPECT_EQ(com[15].AsInteger(), 12);

  db::ResultSet ip = Exec(
      "SELECT DATA_IMPORTACAO, USUARIO_PROCESSAMENTO, USUARIO_CRIACAO FROM ORVAN_VEN.IMPORTACAO_PRODUTO "
      "WHERE ID_IMPORTACAO_PRODUTO = 900");
  EXPECT_FALSE(ip.rows[0][0].IsNull());
  EXPECT_EQ(ip.rows[0][1].AsString(), conn().User());
  EXPECT_EQ(ip.rows[0][2].AsString(), conn().User()) << "closing a processed import stamps it";
}

TEST_F(ProcessamentoTest, UndoKeepsTheManifestThatTheNextProcessingReuses) {
  Item(1000, 901, "CX1");
  Item(1001, 901, "CX2");
  ClicaImportar();
  // Kept to compare with the number found after the third click.
  const Variant romaneio = Romaneio();
  ASSERT_FALSE(romaneio.IsNull());
  ClicaImportar();  // "&Desfaz Importação"
  EXPECT_TRUE(Erros().empty());
  EXPECT_EQ(Status(900), "P");
  EXPECT_EQ(Conta("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO"), 0);
  EXPECT_EQ(Conta("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_CONSISTENCIA_ITEM_RECEPCAO IS NOT NULL"), 0);
  // The undo deletes the consistency rows and clears the links, but the manifest row stays.
  EXPECT_EQ(Conta("ORVAN_VEN.ROMANEIO"), 1);
  EXPECT_TRUE(Scalar("SELECT USUARIO_PROCESSAMENTO FROM ORVAN_VEN.IMPORTACAO_PRODUTO").IsNull());
  EXPECT_TRUE(Scalar("SELECT USUARIO_CRIACAO FROM ORVAN_VEN.IMPORTACAO_PRODUTO").IsNull())
      << "closing an unprocessed import clears its stamp";
  ClicaImportar();
  EXPECT_EQ(Status(900), "I");
  // The same number and a count of 1 together show that processing again took the old manifest and
  // created none.
  EXPECT_EQ(Romaneio(), romaneio);
  EXPECT_EQ(Conta("ORVAN_VEN.ROMANEIO"), 1);
  EXPECT_EQ(Conta("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO"), 2);
  EXPECT_EQ(atualizacoes_, 3);
}

TEST_F(ProcessamentoTest, UndoIsRefusedWhileAReceptionUsesTheManifest) {
  Item(1000, 901, "CX1");
  ClicaImportar();
  const Variant romaneio = Romaneio();
  // A reception that names the manifest is what blocks the undo. Its id 555 and its date come back
  // in the message.
  Exec("INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, DATA_RECEPCAO, "
       "NUMERO_ROMANEIO) VALUES (555, 1, TO_DATE('12/03/2025', 'DD/MM/YYYY'), :R)", {{"R", romaneio}});
  ClicaImportar();
  // Compared as a whole list: the first click must have given no error and the second exactly this
  // one.
  EXPECT_EQ(Erros(), (std::vector<std::string>{
                         "Não será possivel desfazer a importação, pois o romaneio \"" +
                         romaneio.AsString() +
                         "\" já está sendo utilizado na recepção de produtos \"555\" - Data "
                         "\"12/03/2025\".\r\n Processo Cancelado!"}));
  EXPECT_EQ(Status(900), "I");
  EXPECT_EQ(Conta("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO"), 1);
  EXPECT_EQ(Conta("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_CONSISTENCIA_ITEM_RECEPCAO IS NOT NULL"), 1);
}

TEST_F(ProcessamentoTest, FailedUndoLeavesTheImportProcessed) {
  Item(1000, 901, "CX1");
  ClicaImportar();
  // Saving the import row fails after the undo block ran: the whole undo must roll back, and
  // the row must not keep a pending "P" that a second Importar would act on.
  Exec("CREATE OR REPLACE TRIGGER ORVAN_VEN.TRG_TESTE_FALHA\n"
       "BEFORE UPDATE ON ORVAN_VEN.IMPORTACAO_PRODUTO\n"
       "FOR EACH ROW\n"
       "BEGIN\n"
       "  INSERT INTO ORVAN_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (NULL, NULL);\n"
       "END;");
  // Does not use ClicaImportar, because the caption and the row have to be inspected while the
  // detail form is still open after the failure.
  Lista(Dados(1, 900));
  std::string legenda;
  NoDetalhe([&](TF_OrdemRecebimentoImportarProdutoDetalhe& d) {
    ui().Click("B_Importar");
    legenda = d.B_Importar->Caption();
    EXPECT_EQ(d.MainTable->FieldByName("STATUS")->AsString(), "I");
    // Leaving the form updates the import row too, as it stamps a processed import, so the trigger
    // must be gone before B_Sair.
    Exec("DROP TRIGGER ORVAN_VEN.TRG_TESTE_FALHA");
    ui().Click("B_Sair");
  });
  ASSERT_EQ(Erros().size(), 1u);
  // Only the start is compared, since the rest is the database's own text.
  EXPECT_EQ(Erros()[0].rfind("Falha ao desfazer importação dos produtos. Erro: ", 0), 0u) << Erros()[0];
  // The button must still offer the undo, in line with the status that was restored.
  EXPECT_EQ(legenda, "&Desfaz Importação");
  EXPECT_EQ(Status(900), "I");
  EXPECT_EQ(Conta("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO"), 1);
  EXPECT_EQ(Conta("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_CONSISTENCIA_ITEM_RECEPCAO IS NOT NULL"), 1);
}

TEST_F(ProcessamentoTest, FailedProcessingLeavesNothingAndMarksTheImportDivergent) {
  struct Caso {
    const char* nome;
    std::string prepara;  // a statement that sets the fault up
    std::string erro;  // empty: the database's own message
  } casos[] = {
      {"no movement type",
       "UPDATE ORVAN_PCP.PARAMETROS SET RECEPCAO_IMPORTACAO_PRODUTO = NULL",
       "ATENÇÃO! Deverá ser parametrizado o Tipo de Movimentação para Recepção de Importação de "
       "Produtos\r\nParâmetros Produção, aba Estoque, sub aba Recepção. Por favor verifique."},
      // The second item's key is taken: the manifest and the first row were already written.
      {"second row fails",
       "INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO) VALUES (1001)",
       ""},
  };
  // The cases share one database, so each ends by resetting what it changed. The occupied key 1001
  // hits the second item only if the first one gets 1000, so the case before it must not use up a
  // consistency id.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Item(1000, 901, "CX1");
    Item(1001, 901, "CX2");
    Exec(c.prepara);
    ClicaImportar();
    ASSERT_EQ(Erros().size(), 1u);
    if (!c.erro.empty()) {
      EXPECT_EQ(Erros()[0], c.erro);
    }
    // The status has to survive although everything else of the processing is rolled back.
    EXPECT_EQ(Status(900), "D");
    // Removes the row planted by the second case, recognised by its null box number, so that
    // NadaGravado counts only what processing wrote. In the first case it matches nothing.
    Exec("DELETE ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE ID_CONSISTENCIA_ITEM_RECEPCAO = 1001 "
         "AND NUMERO_CAIXA IS NULL");
    NadaGravado();
    // Reset for the next case.
    Exec("DELETE ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM");
    Exec("UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'");
    Exec("UPDATE ORVAN_PCP.PARAMETROS SET RECEPCAO_IMPORTACAO_PRODUTO = 50");
    // Without this the next case would count two errors instead of one.
    ui().ClearMessages();
  }
}

TEST_F(ProcessamentoTest, AnImportWithoutItemsIsRefusedBeforeAnythingIsWritten) {
  ClicaImportar();
  EXPECT_EQ(ui().LastMessage().Text, "Não Existem itens a serem importados!");
  // A refusal leaves the import pending, while a processing that fails marks it "D".
  EXPECT_EQ(Status(900), "P");
  NadaGravado();
  // The hook runs even though nothing was processed.
  EXPECT_EQ(atualizacoes_, 1);
}

TEST_F(ProcessamentoTest, SupplierLayoutCheckReadsAMissingLayoutAsZero) {
  // The layout column is left out, so supplier 11 has a null layout.
  Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (11, 'Sem layout')");
  Lista(Dados(1, 900));
  // The detail form exists as soon as the list does, so the check can be called without opening
  // it.
  TF_OrdemRecebimentoImportarProdutoDetalhe& d = *lista_->F_Detalhe;
  struct Caso {
    double layout, fornecedor;
    bool esperado;
  } casos[] = {{30, 10, true}, {31, 10, false}, {0, 11, true}, {30, 11, false}, {0, 99, true}};
  // Supplier 10 has layout 30, so 31 is refused. Supplier 11 has none and reads as 0, so 0 matches
  // and 30 does not. Supplier 99 does not exist and must also read as 0.
  for (const Caso& c : casos)
    EXPECT_EQ(d.layoutDoFornecedor(c.layout, c.fornecedor), c.esperado) << c.layout << "/" << c.fornecedor;
}

}  // namespace
