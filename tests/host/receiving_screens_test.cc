// The receiving-order screens end to end: every command of the list and detail screens (and of
// the windows they open) driven through refhost and the shipped library on the demo plant,
// checked by what the user sees and what the database holds afterwards.
#include "host/refhost_fixture.h"

namespace {

// Drives the receiving-order list and detail windows with text scripts, then reads the database
// back with SQL. A test takes a db string from Demo(), builds a script, often by nesting Detalhe
// blocks inside Lista, runs it with Roteiro and checks the exit code, with s.err as the failure
// text. What the windows show is checked inside the script; what was stored is checked by
// comparing Sql output. Later runs in one test reuse the same db and depend on what earlier runs
// left there. Linha ties row numbers to order numbers, so Detalhe fits only company 1's full list
// of eight rows.
class TelasRecebimento : public RefhostTest {
 protected:
  // The modal list (company 1, every situation ticked) driven by `corpo`, then left.
  static std::string Lista(const std::string& corpo) { return "open modal\n" + corpo + "  click B_Sair\nend\n"; }

  // The row of a demo order in that list (by reception date, then number, both descending).
  static int Linha(int ordem) {
    // The position in this array is the grid row minus one: 1008 is row 1, 1002 is row 4 and 1001,
    // at index 4, is row 5. An order created by a script appears at row 1 and pushes these down by
    // one, so Detalhe must not be used while such an order is still in the list.
    const int ordens[] = {1008, 1007, 1006, 1002, 1001, 1003, 1004, 1005};
    // The bound repeats the array's length by hand, so an order added to the list above needs both
    // changed. With a larger bound the loop would read past the end of the array.
    for (int i = 0; i < 8; ++i)
      if (ordens[i] == ordem) return i + 1;
    // ADD_FAILURE records the failure without leaving the function, so an unknown order still gets
    // a return value. The script is then built with row 0 and the test goes on, but it is already
    // marked as failed with the order's number in the message.
    ADD_FAILURE() << "order " << ordem << " is not in the demo list";
    return 0;
  }

  // The detail form of a demo order opened by `acao` (Alt+Enter, a double click...), driven by
  // `corpo` and left with its Sair button (unless `corpo` closed it already).
  static std::string Detalhe(int ordem, const std::string& corpo, const std::string& acao = "click B_Altera") {
    // The text "click B_Grava" is 13 characters and its newline makes 14. The size test comes
    // first because a shorter body would wrap the unsigned subtraction to a huge position, and
    // compare throws on a position past the end. Only the very end of the body counts: one that
    // closes the form with Esc or Ctrl+S is not recognised and would still get the extra click on
    // B_Sair.
    const bool fechado = corpo.size() >= 14 && corpo.compare(corpo.size() - 14, 14, "click B_Grava\n") == 0;
    // The when block stands before the action because it says how to drive a window that the
    // following action opens. The row is selected first, since the action works on the current
    // row. The check of DBEdt_OrdemRecebimento stops the script if the row holds another order,
    // for example after the list's order changed. Each body must end with its own newline, or its
    // last command would run into the text that follows.
    return "  row View_OrdemRecebimento " + std::to_string(Linha(ordem)) +
           "\n"
           "  when F_OrdemRecebimentoDetalhe\n"
           "    expect value DBEdt_OrdemRecebimento " +
           std::to_string(ordem) + "\n" + corpo + (fechado ? "" : "    click B_Sair\n") +
           "  end\n"
           "  " + acao + "\n";
  }
};

// The list base's filter (Ctrl+F or the button) and its criteria on the receiving list, whose
// own conditions come before the filter's block.
TEST_F(TelasRecebimento, FiltroRestringeELimpaALista) {
  const std::string db = Demo();
  // The counts trace the OR. The first criterion alone keeps 1001 and 1004, so 2 rows. The second
  // asks for 1006, which is not among them, so joining with AND would give 0 rows, while OR gives
  // 1 + 2 = 3. The refused "abc" criterion is typed over the current one without an insert, so two
  // criteria remain and two deletes empty the filter. Row 8 being 1005 agrees with the order held
  // in Linha.
  Saida s = Roteiro(db,
                    "open modal\n"
                    "  expect rows View_OrdemRecebimento 8\n"
                    // The connector of the first criterion is not used.
                    "  when F_FiltroGlobal2\n"
                    "    click DBNavigator1Insert\n"
                    "    select DBComboBox3 OU\n"
                    "    select DBComboBox1 NOME_ENTIDADE\n"
                    "    select DBComboBox2 CONTENDO\n"
                    "    type DBEdit1 Rio Pardo\n"
                    "    click B_OK\n"
                    "  end\n"
                    "  key Ctrl+F\n"
                    "  expect no-message\n"
                    "  expect rows View_OrdemRecebimento 2\n"
                    "  expect cell View_OrdemRecebimento 1 ID_RECEPCAO_PRODUTO 1001\n"
                    "  expect cell View_OrdemRecebimento 2 ID_RECEPCAO_PRODUTO 1004\n"
                    // The accepted criteria come back; a new one goes before them, so the
                    // first one's OU now joins them.
                    "  when F_FiltroGlobal2\n"
                    "    expect value DBEdit1 Rio Pardo\n"
                    "    click DBNavigator1Insert\n"
                    "    select DBComboBox1 ID_RECEPCAO_PRODUTO\n"
                    "    select DBComboBox2 IGUAL\n"
                    "    type DBEdit1 1006\n"
                    "    click B_OK\n"
                    "  end\n"
                    "  click B_Filtro\n"
                    "  expect rows View_OrdemRecebimento 3\n"
                    // A criterion the server refuses leaves the list as it was.
                    "  when F_FiltroGlobal2\n"
                    "    select DBComboBox1 ID_RECEPCAO_PRODUTO\n"
                    "    select DBComboBox2 MAIOR\n"
                    "    type DBEdit1 abc\n"
                    "    click B_OK\n"
                    "  end\n"
                    "  click B_Filtro\n"
                    "  expect message Erro no Critério de Seleção!\n"
                    "  expect rows View_OrdemRecebimento 3\n"
                    // Removing every criterion shows the whole list again, in its order.
                    "  when F_FiltroGlobal2\n"
                    "    click DBNavigator1Delete\n"
                    "    click DBNavigator1Delete\n"
                    "    click B_OK\n"
                    "  end\n"
                    "  click B_Filtro\n"
                    "  expect no-message\n"
                    "  expect rows View_OrdemRecebimento 8\n"
                    "  expect cell View_OrdemRecebimento 8 ID_RECEPCAO_PRODUTO 1005\n"
                    "  click B_Sair\n"
                    "end\n");
  // A failed expect inside a script does not reach googletest by itself. It comes back as a
  // nonzero codigo, with the explanation in err, so this one comparison covers every expectation
  // in the script above.
  EXPECT_EQ(s.codigo, 0) << s.err;
}

// The server's clock is a setting of the host database: beyond 0.125 day from the workstation's
// the modal list is refused; the modeless list never compares the clocks.
TEST_F(TelasRecebimento, RelogioDoServidorDistanteRecusaAListaModal) {
  // One clock offset and the outcome it should have. The offset is kept as text because it is
  // pasted into the UPDATE as a number literal, which avoids any formatting of a double on the
  // way.
  struct Caso {
    const char* deslocamento;
    bool recusa;
  };
  // The limit of 0.125 day is 3 hours. The offset 0.2 is 4 h 48 min and lies clearly outside,
  // while 0.12 is 2 h 52 min 48 s and lies inside with 7 min 12 s to spare, enough for the time
  // the script itself takes. Both signs are tried so that a comparison without an absolute value
  // would fail. The exact limit is left out, as the running clock would make its result depend on
  // timing.
  const Caso casos[] = {{"0.2", true}, {"-0.2", true}, {"0.12", false}, {"-0.12", false}};
  // The modal block is empty because no window should open for it to drive, so the message and the
  // missing form are checked after its end. The modeless list is opened in the same script, under
  // the same offset, which shows that the refusal belongs to the modal way of opening. Its
  // commands follow directly, without a block and an end.
  const std::string recusada =
      "open modal\n"
      "end\n"
      "expect message Data/hora do servidor é muito diferente do computador local.\n"
      "expect form none\n"
      "open modeless\n"
      "expect rows View_OrdemRecebimento 8\n"
      "click B_Sair\n";
  // The form is checked inside the block, while the list is open, and the absence of a message
  // after the block, once it has closed. Checking only the second would also pass if nothing had
  // opened.
  const std::string aberta =
      "open modal\n"
      "  expect form F_OrdemRecebimento\n"
      "  click B_Sair\n"
      "end\n"
      "expect no-message\n";
  // The offsets run as separate scripts because the clock comparison is made when the list opens,
  // so the setting has to be in the database before Roteiro starts.
  for (const Caso& c : casos) {
    const std::string db = Demo();
    // ASSERT is used here and EXPECT for the script. If the offset could not be stored, the script
    // result would say nothing about the clock, so the test ends; a wrong result for one offset
    // still lets the others run.
    ASSERT_EQ(Sql(db, std::string("UPDATE ORVAN.CONFIG_SERVIDOR SET DESLOCAMENTO_RELOGIO = ") + c.deslocamento + ";\n"), "");
    Saida s = Roteiro(db, c.recusa ? recusada : aberta);
    // The offset goes into the failure text because the four passes share this line and would
    // otherwise look alike in the report.
    EXPECT_EQ(s.codigo, 0) << c.deslocamento << "\n" << s.err;
  }
  // The server's dates follow its clock.
  const std::string db = Demo();
  // Three whole days move the server's date by exactly three whatever the hour of the run, which a
  // fraction of a day would not.
  Sql(db, "UPDATE ORVAN.CONFIG_SERVIDOR SET DESLOCAMENTO_RELOGIO = 3;\n");
  // TRUNC drops the time of day on both sides, so the difference is a whole number. The result 4
  // is the 3 days of offset plus 1, which means the start of order 1001 lies one day before the
  // day of the run. If SYSDATE ignored the setting the answer would be 1.
  EXPECT_EQ(Sql(db, "SELECT TRUNC(SYSDATE) - TRUNC(HORA_INICIO) D FROM ORVAN_VEN.RECEPCAO_PRODUTO"
                    " WHERE ID_RECEPCAO_PRODUTO = 1001;\n"),
            "D\n4\n");
}

// Each item shows once, though the demo plant's three companies each have a warehouse 1.
TEST_F(TelasRecebimento, ItensMostramOAlmoxarifadoDaEmpresaDaOrdem) {
  const std::string db = Demo();
  // The row counts are the real check. A join on the warehouse code alone would match all three
  // companies and turn the 2 items of 1001 into 6 and the 1 row of 1003 into 3. The two orders
  // cover the two grids: programmed items on the first, entry rows on the second. The details run
  // one after the other in a single list session.
  Saida s = Roteiro(db, Lista(Detalhe(1001,
                                      "    expect rows Grid_ItensProgramados 2\n"
                                      "    expect cell Grid_ItensProgramados 1 NOME_ALMOXARIFADO Câmara de Resfriados\n") +
                              Detalhe(1003,
                                      "    expect rows Grid_FormaEntrada 1\n"
                                      "    expect cell Grid_FormaEntrada 1 NOME_ALMOXARIFADO Câmara de Resfriados\n")));
  EXPECT_EQ(s.codigo, 0) << s.err;
}

// Viewing a released, closed or finished order and leaving it asks nothing and writes nothing.
TEST_F(TelasRecebimento, VerUmaOrdemSemMexerNaoPerguntaNemGrava) {
  const std::string db = Demo();
  // The whole header table is kept as text and compared at the end, so a change in any column of
  // any order shows up. The ORDER BY makes the two texts comparable, since SQL promises no row
  // order without it.
  const std::string antes = Sql(db, "SELECT * FROM ORVAN_VEN.RECEPCAO_PRODUTO ORDER BY ID_RECEPCAO_PRODUTO;\n");
  std::string roteiro;
  // Switching to another sheet makes each form do more than open and close, so that merely showing
  // the sheet cannot mark the record as changed. The check for no message stands after the
  // detail's end, at list level, because the question about unsaved data would come up while the
  // form closes.
  for (int ordem : {1001, 1002, 1003, 1004, 1005, 1007, 1008})
    roteiro += Detalhe(ordem, "    select PageControl1 tsRastreabilidade\n") + "  expect no-message\n";
  // The devolution's panel has no traceability sheet.
  roteiro += Detalhe(1006, "    select pgDevolucao tsDevolucaoFechamento\n") + "  expect no-message\n";
  // All eight orders are opened within one list session, so a value carried over from one detail
  // form to the next would also show.
  Saida s = Roteiro(db, Lista(roteiro));
  EXPECT_EQ(s.codigo, 0) << s.err;
  // This covers the order headers only. Items, lots and consistency rows are outside the
  // comparison.
  EXPECT_EQ(Sql(db, "SELECT * FROM ORVAN_VEN.RECEPCAO_PRODUTO ORDER BY ID_RECEPCAO_PRODUTO;\n"), antes);
}

// The closing conference shows each received box's chamber under "Endereço".
TEST_F(TelasRecebimento, ConferenciaDeFechamentoMostraACamara) {
  const std::string db = Demo();
  // The sheet is selected before its grid is read. Destination and chamber are checked on the same
  // row with different texts, so a column bound to the wrong one of the two would be noticed.
  Saida s = Roteiro(db, Lista(Detalhe(1004,
                                      "    select PageControl1 tsFechamento\n"
                                      "    expect cell View_Fechamento 1 DESCRICAO_DESTINO Estoque Resfriados\n"
                                      "    expect cell View_Fechamento 1 DESCRICAO_CAMARA_ENDERECO Câmara 01 - Resfriados\n")));
  EXPECT_EQ(s.codigo, 0) << s.err;
}

// Order 1002 closed from its supplier's file: the host gives each received box its entry lot, so
// the reopened order offers the undo; the undo gives the boxes back and the order can be closed
// once more, each box received once. The closing time stays through a later save.
TEST_F(TelasRecebimento, EncerrarReabrirDesfazerEEncerrarDeNovo) {
  const std::string db = Demo();
  // The caption of B_EncerrarRecepcao tells which way the button works: it offers the close on an
  // open order and the undo on a closed one. The answer is given before the click because the
  // question appears during it. The close leaves the form open, so B_Grava then saves and closes
  // it, which is the later save that must keep the closing time. The second visit only reads the
  // caption and leaves with B_Sair.
  Saida s = Roteiro(db, Lista(Detalhe(1002,
                                      "    expect value B_EncerrarRecepcao &Encerrar Recepção\n"
                                      "    answer yes\n"
                                      "    click B_EncerrarRecepcao\n"
                                      "    click B_Grava\n") +
                              "  expect cell View_OrdemRecebimento 4 SITUACAO Encerrada\n" +
                              Detalhe(1002, "    expect value B_EncerrarRecepcao &Desfazer Encerramento\n")));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Three views of the same boxes: received rows of the order, entry lots tied to those rows, and
  // supplier-file rows of the document that point to a received row. Checking them together
  // catches a close or undo that updates one table and forgets another. The text is kept in a
  // variable because it runs after each of the three stages.
  const std::string contagem =
      "SELECT COUNT(*) N FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1002;\n"
      "SELECT COUNT(*) N FROM ORVAN_PCP.LOTE_ENTRADA L, ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I\n"
      " WHERE L.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO AND I.ID_RECEPCAO_PRODUTO = 1002;\n"
      "SELECT COUNT(*) N FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
      " WHERE NUMERO_DOCUMENTO = 88120 AND ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL;\n";
  // Each SELECT prints its column name and then its value, so three counts give three N lines.
  // Equal numbers mean that each of the 6 received boxes has its lot and its link back to the
  // file.
  EXPECT_EQ(Sql(db, contagem), "N\n6\nN\n6\nN\n6\n");
  // The close also writes the release time, hence the equality of the two columns. The second
  // comparison shows that the time of day was kept: a value cut to its date would equal its own
  // TRUNC and the count would be 0.
  EXPECT_EQ(Sql(db, "SELECT COUNT(*) N FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1002\n"
                    "   AND DATA_ENCERRAMENTO = DATA_LIBERACAO_RECEPCAO\n"
                    "   AND DATA_ENCERRAMENTO > TRUNC(DATA_ENCERRAMENTO);\n"),
            "N\n1\n");

  // This body does not end with B_Grava, so Detalhe leaves through B_Sair. The undo must therefore
  // write to the database by itself, and the list must show the order as open again without a
  // save.
  s = Roteiro(db, Lista(Detalhe(1002,
                                "    answer yes\n"
                                "    click B_EncerrarRecepcao\n"
                                "    expect message Deseja \"desfazer\" o Encerramento da Recepção?\n"
                                "    expect value B_EncerrarRecepcao &Encerrar Recepção\n") +
                        "  expect cell View_OrdemRecebimento 4 SITUACAO Aberta\n"));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // All three counts have to fall to 0. The third counts links and not rows: the file's rows stay,
  // with the pointer to the received box cleared, so that the order can be closed from them again.
  EXPECT_EQ(Sql(db, contagem), "N\n0\nN\n0\nN\n0\n");
  // The close had set both the closing time and the release, so the undo has to take back both. A
  // leftover release flag would show the order as released and not as open.
  EXPECT_EQ(Sql(db, "SELECT COUNT(*) N FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1002\n"
                    "   AND DATA_ENCERRAMENTO IS NULL AND LIBERADA_RECEPCAO = 0;\n"),
            "N\n1\n");

  // The second close is not followed by B_Grava, unlike the first one, so the counts below also
  // show that closing stores its result without a separate save.
  s = Roteiro(db, Lista(Detalhe(1002,
                                "    expect value B_EncerrarRecepcao &Encerrar Recepção\n"
                                "    answer yes\n"
                                "    click B_EncerrarRecepcao\n")));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Still 6 and not 12. Boxes left over from the first close, or file rows received twice, would
  // raise these numbers.
  EXPECT_EQ(Sql(db, contagem), "N\n6\nN\n6\nN\n6\n");
}
// Order 1092 (company 2) is a devolution closed from its file: the close wrote received boxes,
// so its undo removes them, whatever the order type, and leaves alone devolution-lot items whose
// ids happen to be the same numbers (another key space).
TEST_F(TelasRecebimento, DesfazerOEncerramentoDeUmaDevolucaoRemoveSoOQueOEncerramentoGravou) {
  const std::string db = Demo();
  // Linha knows only company 1, so this opening is written by hand: company chosen by index, where
  // 1 is the second entry, then row 1 checked to be 1092. The text stops inside the detail's when
  // block. Whoever appends to it must supply the end and the B_Altera click that opens the form,
  // as both scripts below do.
  const std::string empresa2 =
      "  select cbEmpresas 1\n"
      "  expect cell View_OrdemRecebimento 1 ID_RECEPCAO_PRODUTO 1092\n"
      "  row View_OrdemRecebimento 1\n"
      "  when F_OrdemRecebimentoDetalhe\n"
      "    expect value DBEdt_OrdemRecebimento 1092\n"
      "    expect visible pnlDevolucao 1\n";
  // The close is followed at once by a look at its result on the devolution's own closing sheet,
  // before the form is left. The block for the box window is nested inside the detail's block
  // because Btn_DetalheRecepcaoDev, the action that opens it, is clicked there. One box appears
  // for the selected line although the order receives two in total. The form is left with B_Sair
  // and the list still shows the order as closed.
  Saida s = Roteiro(db, Lista(empresa2 +
                              "    expect value B_EncerrarRecepcao &Encerrar Recepção\n"
                              "    answer yes\n"
                              "    click B_EncerrarRecepcao\n"
                              "    select pgDevolucao tsDevolucaoFechamento\n"
                              "    expect cell View_FechamentoDevolucao 1 DESCRICAO_CAMARA_ENDERECO Câmara Serra Azul 01\n"
                              "    when F_OrdemRecebimentoDetalheFechamentoItem\n"
                              "      expect rows Q_Item_Recepcao 1\n"
                              "      key Esc\n"
                              "    end\n"
                              "    click Btn_DetalheRecepcaoDev\n"
                              "    click B_Sair\n"
                              "  end\n"
                              "  click B_Altera\n"
                              "  expect cell View_OrdemRecebimento 1 SITUACAO Encerrada\n"));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Used on both sides of the undo: 2 boxes after the close and 0 after the undo. The first check
  // is an ASSERT because the INSERT that follows copies these very rows; with none to copy, the
  // test of the shared numbers would pass without testing anything.
  const std::string caixas = "SELECT COUNT(*) N FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1092;\n";
  ASSERT_EQ(Sql(db, caixas), "N\n2\n");
  // Items of order 1006's devolution lot that bear the received boxes' numbers.
  ASSERT_EQ(Sql(db,
                "INSERT INTO ORVAN_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO, SEQUENCIAL_PRODUTO,\n"
                "       NUMERO_CAIXA, QUANTIDADE, PESO)\n"
                "SELECT ID_ITEM_RECEPCAO_PRODUTO, 1, SEQUENCIAL_PRODUTO, 'DV' || NUMERO_CAIXA, 1, PESO\n"
                "  FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1092;\n"),
            "");

  // The caption offers the undo on entry and the close again right after it, in the same window,
  // so the form must refresh its state without being reopened.
  s = Roteiro(db, Lista(empresa2 +
                        "    expect value B_EncerrarRecepcao &Desfazer Encerramento\n"
                        "    answer yes\n"
                        "    click B_EncerrarRecepcao\n"
                        "    expect value B_EncerrarRecepcao &Encerrar Recepção\n"
                        "    click B_Sair\n"
                        "  end\n"
                        "  click B_Altera\n"
                        "  expect cell View_OrdemRecebimento 1 SITUACAO Aberta\n"));
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(Sql(db, caixas), "N\n0\n");
  // The devolution lot must still hold 5 items: the 2 inserted above plus 3 that were already
  // there. An undo that deleted by number in the wrong table would leave 3. The entry lots are
  // selected by an id range and not by a join to the boxes, because those rows are gone by now and
  // a join would count 0 even if lots had been left behind.
  EXPECT_EQ(Sql(db, "SELECT COUNT(*) N FROM ORVAN_VEN.ITEM_LOTE_DEVOLUCAO WHERE ID_LOTE_DEVOLUCAO = 1;\n"
                    "SELECT COUNT(*) N FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
                    " WHERE NUMERO_DOCUMENTO = 7001 AND ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL;\n"
                    "SELECT COUNT(*) N FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO >= 1000;\n"),
            "N\n5\nN\n0\nN\n0\n");
}

// The list's own commands: the period's checks, the situations, the company, new (button and
// Ins) with its look-ups, change (Alt+Enter, double click, Esc to leave), delete (Ctrl+Del) and
// leave (Alt+F4).
TEST_F(TelasRecebimento, ListaExecutaCadaComando) {
  const std::string db = Demo();
  // The dates take effect when B_Localiza is clicked, while the situation boxes and the company
  // filter at once. Unticking goes 8, 3, 2, 1, 0, so the eight orders are 5 open, 1 released, 1
  // closed and 1 finished. A type command without a value empties the field. Look-up blocks that
  // end on B_Localiza rely on the search handing back its match without B_OK. The second new order
  // is abandoned with answer no, so the list stays at 9 rows.
  Saida s = Roteiro(db, R"(open modal
  type EdtDataInicio
  click B_Localiza
  expect message Data Início do Período deve ser informada. Por favor, verifique!
  type EdtDataInicio 31/12/2099
  click B_Localiza
  expect message Data Início do Período deverá ser menor ou igual a Data Final. Por favor, verifique!
  type EdtDataInicio 01/01/2000
  type EdtDataFinal
  click B_Localiza
  expect message Data Final do Período deve ser informada. Por favor, verifique!
  type EdtDataFinal 31/12/2099
  click B_Localiza
  expect no-message
  expect rows View_OrdemRecebimento 8
  check cbAbertos 0
  expect rows View_OrdemRecebimento 3
  check cbLiberadas 0
  expect rows View_OrdemRecebimento 2
  check cbEncerradas 0
  expect rows View_OrdemRecebimento 1
  expect cell View_OrdemRecebimento 1 SITUACAO Finalizada
  check cbFinalizadas 0
  expect rows View_OrdemRecebimento 0
  expect enabled B_Altera 0
  expect enabled B_Exclui 0
  check cbAbertos 1
  check cbLiberadas 1
  check cbEncerradas 1
  check cbFinalizadas 1
  select cbEmpresas (02) Frigorífico Serra Azul S.A.
  expect rows View_OrdemRecebimento 3
  select cbEmpresas (01) Frigorífico Vale do Taquari Ltda
  expect rows View_OrdemRecebimento 8
  when F_OrdemRecebimentoDetalhe
    expect value DBText_SituacaoRecebimento Aberta
    expect value DBEdt_NomeAlmoxarifado Câmara de Resfriados
    when F_PesquisaGlobal5
      select ComboBox1 Razão Social
      type Word_Search Santa
      click B_Localiza
    end
    key DBEdt_Entidade F3
    expect value DBEdt_NomeEntidade Abatedouro Santa Luzia Ltda
    select PageControl1 tsOutrasInformacoes
    when F_PesquisaGlobal5
      expect rows DBGrid1 2
      row DBGrid1 1
      click B_OK
    end
    click Btn_Transportadora
    expect value DBEdt_RazaoTransportadora Transportes Frios do Sul Ltda
    type DBEdt_Placa ABC1D23
    key Ctrl+S
  end
  key Ins
  expect rows View_OrdemRecebimento 9
  expect cell View_OrdemRecebimento 1 NOME_ENTIDADE Abatedouro Santa Luzia Ltda
  when F_OrdemRecebimentoDetalhe
    select PageControl1 tsOutrasInformacoes
    type DBEdt_Placa XYZ9A87
    answer no
    key Esc
    expect message Dados alterados. Deseja gravar o registro?
  end
  click B_Novo
  expect rows View_OrdemRecebimento 9
  row View_OrdemRecebimento 1
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_Placa ABC1D23
    key Esc
  end
  key Alt+Enter
  expect no-message
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_Placa ABC1D23
    click B_Sair
  end
  dblclick View_OrdemRecebimento
  key Alt+F4
end
expect form none
)");
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The number of a new order is not known in advance, so it is found by range: the demo orders
  // used in these tests are numbered below 1100. The entity is joined to read its code, since the
  // order stores the internal id.
  const std::string nova =
      "SELECT E.CODIGO_ENTIDADE, R.SEQUENCIAL_TRANSPORTADORA, R.PLACA_VEICULO, R.CODIGO_ALMOXARIFADO, R.TIPO_RECEPCAO,\n"
      "       R.FORMA_ENTRADA, R.LIBERADA_RECEPCAO\n"
      "  FROM ORVAN_VEN.RECEPCAO_PRODUTO R, ORVAN_VEN.ENTIDADE E\n"
      " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND R.ID_RECEPCAO_PRODUTO >= 1100;\n";
  // A single row proves that the abandoned second order, with plate XYZ9A87, was not stored.
  // Entity, carrier and plate come from the script. Warehouse, type and entry form were not
  // touched in it, so those values show the defaults a new order receives.
  EXPECT_EQ(Sql(db, nova),
            "CODIGO_ENTIDADE|SEQUENCIAL_TRANSPORTADORA|PLACA_VEICULO|CODIGO_ALMOXARIFADO|TIPO_RECEPCAO|FORMA_ENTRADA|"
            "LIBERADA_RECEPCAO\n105|301|ABC1D23|1|C|L|0\n");

  // The plate in row 1 confirms that the new order is the one about to go, since no row command
  // selects it and the delete acts on the current row. The same deletion is tried by key and
  // declined, leaving 9 rows, then by button and accepted, leaving 8.
  s = Roteiro(db, Lista("  expect cell View_OrdemRecebimento 1 PLACA_VEICULO ABC1D23\n"
                        "  answer no\n"
                        "  key Ctrl+Del\n"
                        "  expect message Deseja excluir registro?\n"
                        "  expect rows View_OrdemRecebimento 9\n"
                        "  answer yes\n"
                        "  click B_Exclui\n"
                        "  expect rows View_OrdemRecebimento 8\n"));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Row counts alone would not tell which order was deleted. No order left at 1100 or above means
  // it was the new one.
  EXPECT_EQ(Sql(db, "SELECT COUNT(*) N FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO >= 1100;\n"), "N\n0\n");
}

// The header's commands: on a new order the required entity, the entity, key, purchase-order,
// warehouse and carrier look-ups with their refusals, save-and-new (menu) and leaving a new
// record; on an open order the type, the purchase order's searches, the key's check, the
// traceability set-up with its qualification look-ups and the save.
TEST_F(TelasRecebimento, CabecalhoExecutaCadaComando) {
  const std::string db = Demo();
  // The warehouse is typed when the company has no default one.
  ASSERT_EQ(Sql(db, "UPDATE ORVAN_VEN.PARAMETROS SET UTILIZA_ALMOX_PADRAO_RECEPCAO = 0 WHERE CODIGO_EMPRESA = 1;\n"), "");
  // The plate is typed on the devolution page and the type then set back to purchase, so it must
  // not end up on the order. The two access keys differ only in the last digit, the modulo 11
  // check digit of an NF-e key: the weighted sum of the first 43 digits is 630, 630 mod 11 is 3
  // and 11 - 3 gives 8, so the key ending in 9 is refused. In a raw string the \n within a message
  // stays a backslash and an n and does not break the script line.
  Saida s = Roteiro(db, Lista(Detalhe(1001, R"(    select DBLookupComboBox1 Devolução
    select pgDevolucao tsDevolucaoOutras
    type edtDevolucaoPlaca ABC1D23
    select DBLookupComboBox1 Compra de Produtos
    select PageControl1 tsOutrasInformacoes
    when F_PesquisaGlobal5
      expect rows DBGrid1 1
      click B_OK
    end
    click Btn_OrdemCompra
    expect value DBEdt_OrdemCompra 310
    when F_PesquisaGlobal5
      expect rows DBGrid1 1
      click B_OK
    end
    key DBEdt_OrdemCompra F3
    expect value DBEdt_OrdemCompraAno 2026
    type DBEdt_ChaveAcessoNFe 43261204137829000191550010000458211200458219
    expect message Atenção! Chave de Acesso Inválida!\n. Por favor, verifique!
    type DBEdt_ChaveAcessoNFe 43261204137829000191550010000458211200458218
    select PageControl1 tsRastreabilidade
    check ChkUtilizaRastreabilidade 1
    select cmbTipoRastreabilidade Abate
    type DBEdt_Habilitacao 4
    expect message Habilitação não cadastrada ou inativa. Por favor, verifique!
    when F_PesquisaGlobal5
      type Word_Search Mercosul
      click B_Localiza
    end
    key DBEdt_Habilitacao F3
    when F_PesquisaGlobal5
      type Word_Search União
      click B_Localiza
    end
    click Btn_Habilitacao
    expect value DBEdt_Procedencia União Europeia - Lista Trace
    type DBEdt_CertificadoSanitario GTA 123456
    select DBCmb_TipoCertificado GT
    click B_Grava
)") + "  expect no-message\n"));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The stored plate is IXR4B21 and not the ABC1D23 typed on the devolution page, so that entry
  // was dropped together with the type. The qualification is the one from the second look-up, by
  // button, which replaced the first one chosen with F3.
  EXPECT_EQ(Sql(db,
                "SELECT TIPO_RECEPCAO, PLACA_VEICULO, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, UTILIZA_RASTREABILIDADE_ABATE,\n"
                "       TIPO_RASTREABILIDADE, ID_DESTINO_ABATE, CERTIFICADO_SANITARIO, TIPO_CERTIFICADO\n"
                "  FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1001;\n"),
            "TIPO_RECEPCAO|PLACA_VEICULO|ANO_ORDEM_COMPRA|NUMERO_ORDEM_COMPRA|UTILIZA_RASTREABILIDADE_ABATE|"
            "TIPO_RASTREABILIDADE|ID_DESTINO_ABATE|CERTIFICADO_SANITARIO|TIPO_CERTIFICADO\n"
            "C|IXR4B21|2026|310|1|A|2|GTA 123456|GT\n");

  // The valid access key fills several fields at once: its digits carry the issuer's CNPJ, series
  // 001 and number 000045821, which become entity 101, series 1 and document 45821. The refused
  // key of the closed note must leave the document empty, and an expect value with nothing after
  // the field name checks just that. Several expected texts end in a blank, so an editor that
  // strips trailing blanks would change the script. Novo1 saves the order and starts an empty one,
  // which Esc with answer no discards.
  s = Roteiro(db, R"(open modal
  when F_OrdemRecebimentoDetalhe
    expect value DBText_SituacaoRecebimento Aberta
    expect value DBLookupComboBox1 Compra de Produtos
    click B_Grava
    expect message O campo entidade é obrigatório. Por favor, verifique!
    type DBEdt_Entidade 106
    expect message Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! 
    when F_PesquisaGlobal5
      select ComboBox1 Razão Social
      type Word_Search Rio Pardo
      click B_Localiza
    end
    click Btn_Entidade
    expect value DBEdt_NomeEntidade Frigorífico Rio Pardo Ltda
    type DBEdt_ChaveAcessoNFe 43261299999999000191550010000123451200012341
    expect message Atenção! Não localizado uma entidade para o CNPJ/CPF da Chave de Acesso NFe (99.999.999/0001-91). Por favor, verifique!
    type DBEdt_ChaveAcessoNFe 43261258274613000105550030000604321200604320
    expect message Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!
    expect value DBEdt_Documento 
    type DBEdt_ChaveAcessoNFe 43261204137829000191550010000458211200458219
    expect message Atenção! Chave de Acesso Inválida!\n. Por favor, verifique!
    type DBEdt_ChaveAcessoNFe 43261204137829000191550010000458211200458218
    expect value DBEdt_Documento 45821
    expect value DBEdt_Serie 1
    expect value DBEdt_Entidade 101
    expect value DBEdt_NomeEntidade Frigorífico Rio Pardo Ltda
    when F_PesquisaGlobal5
      expect rows DBGrid1 1
      click B_OK
    end
    key DBEdt_OrdemCompraAno F3
    expect value DBEdt_OrdemCompra 310
    type DBEdt_AlmoxarifadoPadrao 9
    expect message Atenção! Almoxarifado não cadastrado ou inativo no sistema! 
    expect value DBEdt_NomeAlmoxarifado 
    when F_PesquisaGlobal5
      expect rows DBGrid1 3
      row DBGrid1 2
      click B_OK
    end
    key DBEdt_AlmoxarifadoPadrao F3
    expect value DBEdt_NomeAlmoxarifado Câmara de Congelados
    when F_PesquisaGlobal5
      row DBGrid1 3
      click B_OK
    end
    click Btn_AlmoxarifadoPadrao
    expect value DBEdt_AlmoxarifadoPadrao 3
    type DBEdt_AlmoxarifadoPadrao 1
    expect value DBEdt_NomeAlmoxarifado Câmara de Resfriados
    select PageControl1 tsOutrasInformacoes
    type DBEdt_Transportadora 302
    expect message Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! 
    when F_PesquisaGlobal5
      row DBGrid1 1
      click B_OK
    end
    key DBEdt_Transportadora F3
    expect value DBEdt_RazaoTransportadora Transportes Frios do Sul Ltda
    type DBEdt_Placa IXR4B21
    type DBMemo_Observacao Doca 3
    click Novo1
    expect value DBEdt_NomeEntidade 
    answer no
    key Esc
    expect message Dados alterados. Deseja gravar o registro?
  end
  click B_Novo
  expect rows View_OrdemRecebimento 9
  expect cell View_OrdemRecebimento 1 PLACA_VEICULO IXR4B21
  click B_Sair
end
)");
  ASSERT_EQ(s.codigo, 0) << s.err;
  // One row again: the order saved by Novo1, without the empty one that followed it. Warehouse 1
  // is the last of several values put in that field, so the earlier picks of 2 and 3 must not have
  // stuck.
  EXPECT_EQ(Sql(db,
                "SELECT ID_ENTIDADE, NUMERO_NOTA_ENTRADA, SERIE, CHAVE_ACESSO_NFE, NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA,\n"
                "       CODIGO_ALMOXARIFADO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, OBSERVACAO, TIPO_RECEPCAO\n"
                "  FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO >= 1100;\n"),
            "ID_ENTIDADE|NUMERO_NOTA_ENTRADA|SERIE|CHAVE_ACESSO_NFE|NUMERO_ORDEM_COMPRA|ANO_ORDEM_COMPRA|CODIGO_ALMOXARIFADO|"
            "SEQUENCIAL_TRANSPORTADORA|PLACA_VEICULO|OBSERVACAO|TIPO_RECEPCAO\n"
            "101|45821|1|43261204137829000191550010000458211200458218|310|2026|1|301|IXR4B21|Doca 3|C\n");
}

// The programmed items: add (with the product's refusals, the warehouse, destination and
// production-order look-ups), save-and-new, change by double click and button with the save's
// refusals, delete answered no and yes, the scale's category and hook on a scale order, and
// the view-only window of a released order.
TEST_F(TelasRecebimento, ItensProgramadosExecutamCadaComando) {
  const std::string db = Demo();
  // The item's warehouse is typed when the company has no default one.
  ASSERT_EQ(Sql(db, "UPDATE ORVAN_VEN.PARAMETROS SET UTILIZA_ALMOX_PADRAO_RECEPCAO = 0 WHERE CODIGO_EMPRESA = 1;\n"), "");
  // The refused products leave the description empty, so nothing of them stays in the window. Rows
  // are not simply appended: the item added second lands in row 2 and 3001 ends up in row 4, so
  // the grid must be reread after each addition. The double click has no row command and opens the
  // item just added. Esc with answer yes means save and leave, and as the save is refused the
  // window has to remain open. The item deleted at the end is the second one added.
  Saida s = Roteiro(db, Lista(Detalhe(1001, R"(    expect rows Grid_ItensProgramados 2
    when F_OrdemRecebimentoDetalheItemProgramado
      expect value rgFormaEntrada 0
      expect enabled rgFormaEntrada 0
      type DBEdt_CodigoProduto 2010
      expect message Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma forma diferente de Peso Padrão! Verifique as Informações Complementares do Produto. Por favor, verifique!
      expect value DBEdt_DescricaoProduto 
      type DBEdt_CodigoProduto 2021
      expect message Atenção! O produto selecionado está marcado como "Paletização Obrigatória" no cadastro. Por Favor Verifique!
      expect value DBEdt_DescricaoProduto 
      when F_PesquisaGlobal5
        type Word_Search Sebo
        click B_Localiza
      end
      key DBEdt_CodigoProduto F3
      expect value DBEdt_DescricaoProduto Sebo bovino industrial
      expect value DBCkBImprimeEtiqueta 1
      type DBEdt_Almoxarifado 9
      expect message Atenção! Almoxarifado não cadastrado ou inativo no sistema! 
      when F_PesquisaGlobal5
        row DBGrid1 2
        click B_OK
      end
      key DBEdt_Almoxarifado F3
      expect value DBEdt_NomeAlmoxarifado Câmara de Congelados
      when F_PesquisaGlobal5
        row DBGrid1 1
        click B_OK
      end
      click Btn_Almoxarifado
      expect value DBEdt_NomeAlmoxarifado Câmara de Resfriados
      type DBEdt_Destino 30
      expect value DBEdt_DescricaoDestino Desossa - Produção
      expect enabled DBEdt_OrdemProducao 1
      when F_PesquisaGlobal5
        type Word_Search Desossa
        click B_Localiza
      end
      key DBEdt_OrdemProducao F3
      expect value DBEdt_OrdemProducao 501
      expect value DBEdt_DescricaoOrdemProducao Desossa Traseiro Bovino
      check DBCkBQuantidadeProgramada 1
      type DBEdt_QuantidadeProgramada 50
      click B_Grava
    end
    click B_AdicionaItemProgramado
    expect rows Grid_ItensProgramados 3
    when F_OrdemRecebimentoDetalheItemProgramado
      when F_PesquisaGlobal5
        type Word_Search Lombo
        click B_Localiza
      end
      click Btn_Produto
      expect value DBEdt_CodigoProduto 2030
      type DBEdt_Destino 99
      expect message Destino Inválido !
      when F_PesquisaGlobal5
        select ComboBox1 Código
        type Word_Search 20
        click B_Localiza
      end
      click Btn_Destino
      expect value DBEdt_Camara 
      key Ctrl+S
    end
    click B_AdicionaItemProgramado
    expect rows Grid_ItensProgramados 4
    expect cell Grid_ItensProgramados 4 CODIGO_PRODUTO 3001
    expect cell Grid_ItensProgramados 2 DESCRICAO_DESTINO Estoque Congelados
    when F_OrdemRecebimentoDetalheItemProgramado
      expect value DBEdt_Destino 20
      check DBCkBImprimeEtiqueta 0
      answer yes
      key Esc
      expect message O produto está marcado para "Imprimir a Etiqueta". É obrigatório marcar "Imprimir Etiqueta do Produto"!
      expect form F_OrdemRecebimentoDetalheItemProgramado
      check DBCkBImprimeEtiqueta 1
      type DBEdt_Destino 40
      expect value DBEdt_DescricaoDestino Almoxarifado Endereçado
      key Ctrl+S
      expect message Destino informado não confere com o Almoxarifado da Ordem de Recebimento!
      type DBEdt_Destino 10
      expect value DBEdt_DescricaoDestino Estoque Resfriados
      key Ctrl+S
    end
    dblclick Grid_ItensProgramados
    expect cell Grid_ItensProgramados 2 DESCRICAO_DESTINO Estoque Resfriados
    row Grid_ItensProgramados 4
    when F_OrdemRecebimentoDetalheItemProgramado
      expect value DBEdt_OrdemProducao 501
      expect value DBEdt_QuantidadeProgramada 50
      key Esc
    end
    click B_AlteraItemProgramado
    row Grid_ItensProgramados 2
    answer no
    click B_ExcluiItemProgramado
    expect message Deseja excluir registro?
    expect rows Grid_ItensProgramados 4
    answer yes
    click B_ExcluiItemProgramado
    expect rows Grid_ItensProgramados 3
    click B_Grava
)")));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Order 1008 enters goods by scale, so category and hook can be filled in; switching to the
  // reader must disable both and switching back must enable them. B_Novo saves the item and
  // empties the window, and the blank item is dropped by Esc with answer no. That is why one use
  // of the add button takes the grid from 1 row to 2.
  s = Roteiro(db, Lista(Detalhe(1008, R"(    expect rows Grid_ItensProgramados 1
    when F_OrdemRecebimentoDetalheItemProgramado
      expect value rgFormaEntrada 1
      select rgFormaEntrada Leitor
      expect enabled DBEdt_CategoriaPesagem 0
      expect enabled DBCkBGancheira 0
      select rgFormaEntrada Balança
      expect enabled DBEdt_CategoriaPesagem 1
      type DBEdt_CodigoProduto 2011
      expect value DBEdt_DescricaoProduto Contrafilé bovino resfriado
      expect enabled chkIgnorarPesoPadrao 1
      check chkIgnorarPesoPadrao 1
      type DBEdt_Destino 10
      type DBEdt_CategoriaPesagem 9
      expect message Categoria não localizada ou não Cadastrado. Por favor, verifique!
      when F_PesquisaGlobal5
        type Word_Search Cortes C
        click B_Localiza
        expect rows DBGrid1 1
      end
      key DBEdt_CategoriaPesagem F3
      expect value DBEdt_CategoriaPesagem 3
      expect value DBEdt_DescricaoCategoria Cortes Congelados
      when F_PesquisaGlobal5
        type Word_Search Cortes R
        click B_Localiza
      end
      click Btn_CategoriaPesagem
      expect value DBEdt_DescricaoCategoria Cortes Resfriados
      check DBCkBGancheira 1
      type DBEdt_QuantidadeGancheira 12
      click B_Novo
      expect value DBEdt_CodigoProduto 
      answer no
      key Esc
    end
    click B_AdicionaItemProgramado
    expect rows Grid_ItensProgramados 2
    click B_Grava
)")));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The window of a released order still opens but with its fields and save buttons disabled, so
  // Esc leaves it without a question. The double click is used because the grid has to stay usable
  // for viewing even while the add and delete buttons are off.
  s = Roteiro(db, Lista(Detalhe(1003, R"(    expect value DBText_SituacaoRecebimento Liberada
    expect enabled B_ExcluiItemProgramado 0
    when F_OrdemRecebimentoDetalheItemProgramado
      expect enabled B_Grava 0
      expect enabled B_Novo 0
      expect enabled DBEdt_CodigoProduto 0
      expect enabled DBEdt_Destino 0
      expect value DBEdt_DescricaoProduto Picanha bovina resfriada
      key Esc
    end
    dblclick Grid_ItensProgramados
    expect no-message
    expect enabled B_AdicionaItemProgramado 0
)")));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Run once, after all three scripts, over the three orders. The category needs a LEFT JOIN
  // because an item may have none, as 3001 shows, and an inner join would drop that row. Product
  // 2030 is absent because it was added and then deleted. Codes are read through joins so that the
  // expected text does not depend on internal ids.
  EXPECT_EQ(Sql(db,
                "SELECT I.ID_RECEPCAO_PRODUTO, P.CODIGO_PRODUTO, I.FORMA_ENTRADA, D.CODIGO_DESTINO, I.CODIGO_ALMOXARIFADO,\n"
                "       I.ID_TABELA_PCP, I.QUANTIDADE_PROGRAMADA, I.IMPRIMIR_ETIQUETA, C.CODIGO_CATEGORIA, I.GANCHEIRA,\n"
                "       I.QUANTIDADE_GANCHEIRA, I.IGNORAR_PESO_PADRAO\n"
                "  FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO I\n"
                "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                "  JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO\n"
                "  LEFT JOIN ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO C\n"
                "    ON C.ID_CATEGORIA_RECEPCAO_PRODUTO = I.ID_CATEGORIA_RECEPCAO_PRODUTO\n"
                " WHERE I.ID_RECEPCAO_PRODUTO IN (1001, 1003, 1008)\n"
                " ORDER BY I.ID_RECEPCAO_PRODUTO, P.CODIGO_PRODUTO, D.CODIGO_DESTINO;\n"),
            "ID_RECEPCAO_PRODUTO|CODIGO_PRODUTO|FORMA_ENTRADA|CODIGO_DESTINO|CODIGO_ALMOXARIFADO|ID_TABELA_PCP|"
            "QUANTIDADE_PROGRAMADA|IMPRIMIR_ETIQUETA|CODIGO_CATEGORIA|GANCHEIRA|QUANTIDADE_GANCHEIRA|IGNORAR_PESO_PADRAO\n"
            "1001|2010|L|10|1|||1|2|0||0\n"
            "1001|2011|L|10|1|||1|2|0||0\n"
            "1001|3001|L|30|1|501|50|1||0||0\n"
            "1003|2010|L|10|1|||1|2|0||0\n"
            "1008|1001|B|30|1|501||0|1|1|2|0\n"
            "1008|2011|B|10|1|||1|2|1|12|1\n");
}

// The non-programmed entry rows, kept from the devolution page: the box that enables their
// buttons, add with the save's refusals and save-and-new, change by double click and button,
// delete.
TEST_F(TelasRecebimento, ItensNaoProgramadosExecutamCadaComando) {
  const std::string db = Demo();
  // The refusals come one at a time: first the destination, then the production order that
  // destination 30 requires, then a quantity above 0 once its box is ticked. Each is cured before
  // the next save attempt, so a change in the order of the checks would break this script. The
  // first row is stored by B_Novo and the second by B_Grava within the same window. The box is
  // unticked and ticked again before the final save, which must still find the remaining row.
  Saida s = Roteiro(db, Lista(Detalhe(1006, R"(    expect enabled B_AdicionaFormaEntradaDev 0
    check DBChk_NaoProgramadosDev 1
    expect enabled B_AdicionaFormaEntradaDev 1
    expect enabled B_ExcluiFormaEntradaDev 1
    when F_OrdemRecebimentoDetalheFormaEntrada
      expect value rgFormaEntrada 1
      expect enabled DBEdt_CategoriaPesagem 1
      key Ctrl+S
      expect message O campo Destino é obrigatório. Por favor, verifique!
      type DBEdt_Destino 30
      expect enabled DBEdt_OrdemProducao 1
      key Ctrl+S
      expect message O campo Ordem Produção deve ser informado. Por favor, verifique!
      when F_PesquisaGlobal5
        type Word_Search Desossa
        click B_Localiza
      end
      click Btn_OrdemProducao
      expect value DBEdt_OrdemProducao 501
      check DBCkBQuantidadeProgramada 1
      type DBEdt_QuantidadeProgramada 0
      key Ctrl+S
      expect message O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!
      type DBEdt_QuantidadeProgramada 40
      type DBEdt_CategoriaPesagem 1
      expect value DBEdt_DescricaoCategoria Carcaça Inteira
      click B_Novo
      expect value DBEdt_Destino 
      select rgFormaEntrada Leitor
      expect enabled DBEdt_CategoriaPesagem 0
      check DBCkBPaletizar 1
      check DBCkBImprimeEtiqueta 1
      when F_PesquisaGlobal5
        select ComboBox1 Código
        type Word_Search 50
        click B_Localiza
      end
      click Btn_Destino
      expect value DBEdt_DescricaoDestino Reinspeção de Devoluções
      click B_Grava
    end
    click B_AdicionaFormaEntradaDev
    expect rows Grid_FormaEntradaDev 2
    expect cell Grid_FormaEntradaDev 2 DESCRICAO_DESTINO Desossa - Produção
    when F_OrdemRecebimentoDetalheFormaEntrada
      expect value DBEdt_OrdemProducao 501
      select rgFormaEntrada Manual
      key Ctrl+S
    end
    dblclick Grid_FormaEntradaDev
    row Grid_FormaEntradaDev 1
    when F_OrdemRecebimentoDetalheFormaEntrada
      expect value DBEdt_Destino 50
      expect value DBCkBPaletizar 1
      key Esc
    end
    click B_AlteraFormaEntradaDev
    expect no-message
    row Grid_FormaEntradaDev 1
    answer yes
    click B_ExcluiFormaEntradaDev
    expect message Deseja excluir registro?
    expect rows Grid_FormaEntradaDev 1
    check DBChk_NaoProgramadosDev 0
    expect enabled B_AdicionaFormaEntradaDev 0
    check DBChk_NaoProgramadosDev 1
    click B_Grava
)")));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The remaining row is the one with destination 30. It was created for the scale and changed to
  // manual by the double click, hence M, and it keeps category 1 from its first entry. The order's
  // own flag is read with it, so a lost tick would show as 0.
  EXPECT_EQ(Sql(db,
                "SELECT R.UTILIZA_RECEPCAO_FORMA_ENTRADA, F.FORMA_ENTRADA, D.CODIGO_DESTINO, F.CODIGO_ALMOXARIFADO,\n"
                "       F.ID_TABELA_PCP, F.PROGRAMA_QUANTIDADE, F.QUANTIDADE_PROGRAMADA, F.PALETIZAR, F.IMPRIMIR_ETIQUETA,\n"
                "       F.GANCHEIRA, C.CODIGO_CATEGORIA\n"
                "  FROM ORVAN_VEN.RECEPCAO_PRODUTO R\n"
                "  JOIN ORVAN_VEN.RECEPCAO_FORMA_ENTRADA F ON F.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO\n"
                "  JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = F.ID_DESTINO_RECEPCAO_PRODUTO\n"
                "  LEFT JOIN ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO C\n"
                "    ON C.ID_CATEGORIA_RECEPCAO_PRODUTO = F.ID_CATEGORIA_RECEPCAO_PRODUTO\n"
                " WHERE R.ID_RECEPCAO_PRODUTO = 1006;\n"),
            "UTILIZA_RECEPCAO_FORMA_ENTRADA|FORMA_ENTRADA|CODIGO_DESTINO|CODIGO_ALMOXARIFADO|ID_TABELA_PCP|"
            "PROGRAMA_QUANTIDADE|QUANTIDADE_PROGRAMADA|PALETIZAR|IMPRIMIR_ETIQUETA|GANCHEIRA|CODIGO_CATEGORIA\n"
            "1|M|30|1|501|1|40|0|0|0|1\n");
}

// Items generated from the document: a devolution's bulletin (after its item was viewed,
// changed and deleted from the devolution page; the dialog once left without generating) and
// an order's NF-e in company 2. "Importar Itens" stays off on both pages while items exist.
TEST_F(TelasRecebimento, GerarItensDoBoletimEDaNota) {
  const std::string db = Demo();
  // Order 1006 comes first because Detalhe finds its row in company 1's list; the switch to
  // company 2 has to follow it. From there the row is given by number and the order checked by its
  // value. The import button depends on the grid being empty: it is off with the demo item, on
  // after the delete, still on after the dialog is left without generating, and off again once an
  // item exists.
  Saida s = Roteiro(db, "open modal\n" + Detalhe(1006, R"(    when F_OrdemRecebimentoDetalheItemProgramado
      expect value DBEdt_CodigoProduto 2020
      key Esc
    end
    dblclick Grid_ItensProgramadosDev
    when F_OrdemRecebimentoDetalheItemProgramado
      expect value DBEdt_DescricaoDestino Reinspeção de Devoluções
      key Esc
    end
    click B_AlteraItemProgramadoDev
    expect no-message
    expect enabled btnImportarItensDev 0
    answer yes
    click B_ExcluiItemProgramadoDev
    expect message Deseja excluir registro?
    expect rows Grid_ItensProgramadosDev 0
    expect enabled btnImportarItensDev 1
    when F_OrdemRecebimentoDetalheGerarItens
      click B_Sair
    end
    click btnImportarItensDev
    expect rows Grid_ItensProgramadosDev 0
    when F_OrdemRecebimentoDetalheGerarItens
      type DBEdt_Destino 50
      expect value DBEdt_DescricaoDestino Reinspeção de Devoluções
      type DBEdt_CategoriaPesagem 3
      check DBCkBImprimeEtiqueta 1
      answer yes
      click btnGerar
      expect message Deseja gerar os itens programados conforme o Boletim de Ocorrência?
    end
    click btnImportarItensDev
    expect rows Grid_ItensProgramadosDev 1
    expect cell Grid_ItensProgramadosDev 1 CODIGO_PRODUTO 2020
    expect enabled btnImportarItensDev 0
    when F_OrdemRecebimentoDetalheItemProgramado
      type DBEdt_CodigoProduto 2030
      expect value DBCkBImprimeEtiqueta 1
      type DBEdt_Destino 50
      type DBEdt_CategoriaPesagem 2
      click B_Grava
    end
    click B_AdicionaItemProgramadoDev
    expect rows Grid_ItensProgramadosDev 2
    click B_Grava
)") + R"(  select cbEmpresas (02) Frigorífico Serra Azul S.A.
  row View_OrdemRecebimento 2
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1091
    expect rows Grid_ItensProgramados 0
    when F_OrdemRecebimentoDetalheGerarItens
      type DBEdt_Destino 70
      expect value DBEdt_DescricaoDestino Estoque Serra Azul
      check DBCkBImprimeEtiqueta 1
      answer yes
      click btnGerar
      expect message Deseja gerar os itens programados conforme a Nota?
    end
    click btnImportarItens
    expect rows Grid_ItensProgramados 2
    click B_Grava
  end
  click B_Altera
)" + "  click B_Sair\nend\n");
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The two items of 1006 carry the same form, pallet flag and pallet type although one was
  // generated and the other typed in, so both ways must take them from the order. Their categories
  // differ, 3 from the dialog and 2 from the item window. The items of 1091 have no category,
  // which is why that table is joined with LEFT JOIN.
  EXPECT_EQ(Sql(db,
                "SELECT I.ID_RECEPCAO_PRODUTO, P.CODIGO_PRODUTO, I.FORMA_ENTRADA, D.CODIGO_DESTINO, I.CODIGO_ALMOXARIFADO,\n"
                "       C.CODIGO_CATEGORIA, I.IMPRIMIR_ETIQUETA, I.PALETIZAR, I.TIPO_PALLET\n"
                "  FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO I\n"
                "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                "  JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO\n"
                "  LEFT JOIN ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO C\n"
                "    ON C.ID_CATEGORIA_RECEPCAO_PRODUTO = I.ID_CATEGORIA_RECEPCAO_PRODUTO\n"
                " WHERE I.ID_RECEPCAO_PRODUTO IN (1006, 1091)\n"
                " ORDER BY I.ID_RECEPCAO_PRODUTO, P.CODIGO_PRODUTO;\n"),
            "ID_RECEPCAO_PRODUTO|CODIGO_PRODUTO|FORMA_ENTRADA|CODIGO_DESTINO|CODIGO_ALMOXARIFADO|CODIGO_CATEGORIA|"
            "IMPRIMIR_ETIQUETA|PALETIZAR|TIPO_PALLET\n"
            "1006|2020|B|50|1|3|1|1|E\n"
            "1006|2030|B|50|1|2|1|1|E\n"
            "1091|2030|M|70|1||1|0|\n"
            "1091|3001|M|70|1||1|0|\n");
}

// Release and its undo: refused while the supplier's file is not imported, asked and declined,
// released (items locked), undone on a released order, refused on a closed one, and refused on
// an order without items through the error dialog, which a script must drive.
TEST_F(TelasRecebimento, LiberarEDesativarARecepcao) {
  const std::string db = Demo();
  // A deliberately incomplete script: the release opens an error window and no when block is given
  // for it. The order is chosen in company 2, where the row is written by hand.
  const std::string semItens =
      "  select cbEmpresas (02) Frigorífico Serra Azul S.A.\n"
      "  row View_OrdemRecebimento 2\n"
      "  when F_OrdemRecebimentoDetalhe\n"
      "    click B_LiberarRecepcao\n"
      "  end\n"
      "  click B_Altera\n";
  Saida s = Roteiro(db, Lista(semItens));
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err.find("line 5: the action opened F_Erro, which no 'when' block drives"), std::string::npos) << s.err;

  // Each situation meets its own answer: 1001 lacks the supplier's file, 1008 is declined and then
  // released, 1003 is undone, 1004 is closed and keeps its state, and 1091 repeats the failing
  // case above, now with a block that reads the error window and closes it. After each click the
  // caption shows whether the state changed, which the message alone would not tell. The rows are
  // fixed numbers, and releasing 1008 does not move it from row 1.
  s = Roteiro(db, R"(open modal
  row View_OrdemRecebimento 5
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1001
    answer yes
    click B_LiberarRecepcao
    expect message O fornecedor 101 está configurado para Recepcionar Materiais/Produtos pela Etiqueta  do Fornecedor usando dados do arquivo, e o arquivo não foi importado! Para prosseguir, realize a importação do arquivo
    expect value B_LiberarRecepcao &Liberar Recepção
    expect value DBText_SituacaoRecebimento Aberta
  end
  click B_Altera
  row View_OrdemRecebimento 1
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1008
    answer no
    click B_LiberarRecepcao
    expect message Confirma a Liberação para a Recepção?
    expect value B_LiberarRecepcao &Liberar Recepção
    answer yes
    click B_LiberarRecepcao
    expect message Confirma a Liberação para a Recepção?
    expect value B_LiberarRecepcao &Desativar Recepção
    expect enabled B_AdicionaItemProgramado 0
    expect enabled DBChk_Paletizar 0
    click B_Sair
  end
  click B_Altera
  expect no-message
  expect cell View_OrdemRecebimento 1 SITUACAO Liberada
  row View_OrdemRecebimento 6
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1003
    expect value B_LiberarRecepcao &Desativar Recepção
    answer yes
    click B_LiberarRecepcao
    expect message Confirma o cancelamento da Liberação para Recepção?
    expect value B_LiberarRecepcao &Liberar Recepção
    expect enabled B_AdicionaItemProgramado 1
  end
  click B_Altera
  expect no-message
  row View_OrdemRecebimento 7
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1004
    answer yes
    click B_LiberarRecepcao
    expect message Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!
    expect value B_LiberarRecepcao &Desativar Recepção
  end
  click B_Altera
  expect no-message
  select cbEmpresas (02) Frigorífico Serra Azul S.A.
  row View_OrdemRecebimento 2
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1091
    when F_Erro
      expect value Memo1 OPERAÇÃO NÃO PERMITIDA! É obrigatório informar ao menos um item programado ou um item não programado.
      click SpeedButton1
    end
    click B_LiberarRecepcao
    expect value B_LiberarRecepcao &Liberar Recepção
  end
  click B_Altera
  expect no-message
)" + std::string("  click B_Sair\nend\n"));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The release time depends on the moment of the run, so the CASE reduces it to set or not set.
  // The undone order 1003 must lose its user and time as well as its flag, and the refused orders
  // 1001 and 1091 must not have gained any of them.
  EXPECT_EQ(Sql(db,
                "SELECT ID_RECEPCAO_PRODUTO, LIBERADA_RECEPCAO, USUARIO_LIBERACAO_RECEPCAO,\n"
                "       CASE WHEN DATA_LIBERACAO_RECEPCAO IS NULL THEN 0 ELSE 1 END DATA_LIBERACAO\n"
                "  FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO IN (1001, 1003, 1004, 1008, 1091)\n"
                " ORDER BY ID_RECEPCAO_PRODUTO;\n"),
            "ID_RECEPCAO_PRODUTO|LIBERADA_RECEPCAO|USUARIO_LIBERACAO_RECEPCAO|DATA_LIBERACAO\n"
            "1001|0||0\n1003|0||0\n1004|1|ORVAN|1\n1008|1|ORVAN|1\n1091|0||0\n");
}

// The supplier-file and closing views and the reports: the reading consistency refreshed and
// detailed, the file layout's sheet, the pre-reception report, the traceability layout, the
// closing conference's received boxes; the refusals of an order whose supplier has no layout
// and of an import without a key, after which leaving the entry order asks nothing and keeps
// its document.
TEST_F(TelasRecebimento, ConsistenciaFechamentoERelatorios) {
  const std::string db = Demo();
  // The refresh with b_modifica must leave the same 2 rows, so it may not add to the earlier
  // result. The layout button is pressed for two orders: with a layout it opens a preview, without
  // one it gives a message, so only the first use has an F_Preview block. On 1007 the refused
  // import is followed by a change of the entry form and a save, which makes sure the record is
  // really written after the refusal.
  Saida s = Roteiro(db, R"(open modal
  row View_OrdemRecebimento 4
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1002
    select PageControl1 tsConsistenciaLeitura
    expect rows View_ConsistenciaLeitura 2
    click b_modifica
    expect rows View_ConsistenciaLeitura 2
    when F_OrdemRecebimentoDetalheConsistenciaItem
      expect value DBText_Produto 2020 - COXA E SOBRECOXA DE FRANGO CONGELADA
      expect rows View_Itens 4
      click B_Sair
    end
    click btnDetalhesConsistenciaLeitura
    when F_Preview
      expect page ppViewer1 Boa Esperança - JSON
      click B_Sair
    end
    click btn_layoutExp
    when F_Preview
      expect page ppViewer1 1002
      click B_Sair
    end
    click B_PreRecebimento
    click B_Sair
  end
  click B_Altera
  row View_OrdemRecebimento 7
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1004
    select PageControl1 tsFechamento
    when F_OrdemRecebimentoDetalheFechamentoItem
      expect rows View_Itens 2
      expect value DBText_PESO_TOTAL 40,39
      click B_Sair
    end
    click Btn_DetalheRecepcao
    click B_Sair
  end
  click B_Altera
  row View_OrdemRecebimento 1
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1008
    select PageControl1 tsRastreabilidade
    when F_Preview
      expect page ppViewer1 Layout Importação Itens Rastreados
      click B_Sair
    end
    click Btn_Layout
    select PageControl1 tsConsistenciaLeitura
    click btn_layoutExp
    expect message É Necessário configurar um layout de arquivo no cadastro do fornecedor!
    click B_Sair
  end
  click B_Altera
  row View_OrdemRecebimento 2
  when F_OrdemRecebimentoDetalhe
    expect value DBEdt_OrdemRecebimento 1007
    select PageControl1 tsConsistenciaLeitura
    click btn_importar
    expect message Para Prosseguir a importação é necessário informar a Chave de Acesso NFe
    select PageControl1 tsItensReceber
    select rgFormaEntrada Manual
    click B_Grava
  end
  click B_Altera
)" + std::string("  click B_Sair\nend\n"));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The value M shows that the save took place, so the unchanged number and series are not just
  // the result of a discarded edit.
  EXPECT_EQ(Sql(db, "SELECT NUMERO_NOTA_ENTRADA, SERIE, FORMA_ENTRADA FROM ORVAN_VEN.RECEPCAO_PRODUTO\n"
                    " WHERE ID_RECEPCAO_PRODUTO = 1007;\n"),
            "NUMERO_NOTA_ENTRADA|SERIE|FORMA_ENTRADA\n55410|2|M\n");
}

// Traceability: slaughter rows on 1008 (add with every look-up, its refusals and a copy; change;
// the selection buttons and grid ticks; delete declined, refused without a tick and done;
// refresh) and finished-product rows on 1001 (traceability switched on, the piece option
// switched off, a row added with its refusals and changed by double click).
TEST_F(TelasRecebimento, RastreabilidadeExecutaCadaComando) {
  const std::string db = Demo();
  // Wrong codes are refused as soon as they are typed, but the value 3 for Banda only at the save.
  // One copy makes two rows, sequences 4 and 5, so 6 becomes 8. After select all and invert no row
  // is ticked. Rows 7 and 8 are then ticked and the delete declined; the ticks are cleared and
  // only row 8 is ticked, so the accepted delete takes sequence 5 and leaves 7. The forms use a
  // decimal comma, so 6,1 is typed here and read back as 6.1 from the database.
  Saida s = Roteiro(db, Lista(Detalhe(1008, R"(    select PageControl1 tsRastreabilidade
    expect rows ViewRastreabilidade 6
    when F_OrdemRecebimentoDetalheRastreabilidadeAbate
      expect value DBEdt_Sequencia 4
      type DBEdt_Banda 3
      type DBEdt_CodigoProduto 9999
      expect message Produto Não Localizado ou não Cadastrado!
      when F_PesquisaGlobal5
        type Word_Search Carcaça
        click B_Localiza
      end
      click Btn_Produto
      expect value DBEdt_CodigoProduto 1001
      type DBEdt_Especie 9
      expect message Espécie Não Localizado ou não Cadastrado!
      when F_PesquisaGlobal5
        type Word_Search Bubal
        click B_Localiza
      end
      key DBEdt_Especie F3
      expect value DBEdt_DescricaoEspecie Bubalino
      expect value DBEdt_Sexo MACHO
      type DBEdt_Idade 7
      expect message Idade Não Localizado ou não Cadastrado!
      when F_PesquisaGlobal5
        type Word_Search Acima
        click B_Localiza
      end
      click Btn_Idade
      expect value DBEdt_Idade 3
      type DBEdt_Raca 99
      expect message Raça Não Localizado ou não Cadastrado!
      when F_PesquisaGlobal5
        type Word_Search Angus
        click B_Localiza
      end
      click Btn_Raca
      expect value DBEdt_DescricaoRaca Angus
      type DBEdt_PH 6,1
      type DBEdt_GerarCopia 1
      key Ctrl+S
      expect message Valor inválido para campo Banda. Informar valor 1 ou 2. Por favor, verifique!
      type DBEdt_Banda 1
      click B_Grava
    end
    click B_AdicionaRastreabilidade
    expect rows ViewRastreabilidade 8
    expect cell ViewRastreabilidade 7 SEQUENCIA_ABATE 4
    expect cell ViewRastreabilidade 8 SEQUENCIA_ABATE 5
    expect cell ViewRastreabilidade 8 DESCRICAO_RACA Angus
    row ViewRastreabilidade 1
    when F_OrdemRecebimentoDetalheRastreabilidadeAbate
      expect value DBEdt_Sequencia 1
      type DBEdt_PH 6,0
      key Ctrl+S
    end
    click B_AlteraRastreabilidade
    expect cell ViewRastreabilidade 1 VALOR_PH 6
    click B_ExcluiRastreabilidade
    expect message Por favor, selecione ao menos um registro para excluir!
    click b_SelecionarTodos
    expect cell ViewRastreabilidade 3 SELECIONA 1
    click b_InverterSelecao
    expect cell ViewRastreabilidade 3 SELECIONA 0
    edit ViewRastreabilidade 7 ViewRastreabilidadeSELECIONA 1
    edit ViewRastreabilidade 8 ViewRastreabilidadeSELECIONA 1
    answer no
    click B_ExcluiRastreabilidade
    expect message Deseja remover o(s) registro(s) selecionado(s) ?
    expect rows ViewRastreabilidade 8
    click b_DesmarcarTodos
    expect cell ViewRastreabilidade 7 SELECIONA 0
    edit ViewRastreabilidade 8 ViewRastreabilidadeSELECIONA 1
    answer yes
    click B_ExcluiRastreabilidade
    expect message Deseja remover o(s) registro(s) selecionado(s) ?
    expect rows ViewRastreabilidade 7
    click btnRefresh
    expect rows ViewRastreabilidade 7
    click B_Grava
)")));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The piece option belongs to the slaughter type, so the script switches to that type to reach
  // it, clears it and switches back, and the cleared value must survive. The lot is asked for
  // before the dates are compared. The validity 01/01/2020 lies before the production date
  // 10/12/2026 and is refused. Dates are typed day first.
  s = Roteiro(db, Lista(Detalhe(1001, R"(    select PageControl1 tsRastreabilidade
    check ChkUtilizaRastreabilidade 1
    expect value cmbTipoRastreabilidade Produto Acabado
    select cmbTipoRastreabilidade Abate
    expect enabled DBCkBIdentificaSeqBanda 1
    check DBCkBIdentificaSeqBanda 0
    select cmbTipoRastreabilidade Produto Acabado
    when F_OrdemRecebimentoDetalheRastreabilidadeAbate
      when F_PesquisaGlobal5
        type Word_Search Picanha
        click B_Localiza
      end
      key DBEdt_CodigoProduto F3
      expect value DBEdt_CodigoProduto 2010
      key Ctrl+S
      expect message É Necessário informar o Lote!
      type DBEdt_Lote L-4471
      type DBEdt_Documento 45821
      type DBEdt_DataProducao 10/12/2026
      type DBEdt_DataValidade 01/01/2020
      type DBEdt_Volumes 2
      type DBEdt_Quantidade 40
      key Ctrl+S
      expect message Data de Validade não pode ser menor que a Data de Produção!
      type DBEdt_DataValidade 10/03/2099
      click B_Grava
    end
    click B_AdicionaRastreabilidade
    expect rows grdRastreabProdutoAcabado 1
    when F_OrdemRecebimentoDetalheRastreabilidadeAbate
      expect value DBEdt_Lote L-4471
      type DBEdt_Lote L-4472
      key Ctrl+S
    end
    dblclick grdRastreabProdutoAcabado
    expect cell grdRastreabProdutoAcabado 1 LOTE L-4472
    click B_Grava
)")));
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The field names do not match the columns one to one: what is typed in DBEdt_Volumes, 2, is
  // stored in QUANTIDADE, and what is typed in DBEdt_Quantidade, 40, is stored in PESO. Sequence
  // and band stay empty on the finished-product row. Sequence 5 is missing because the copy was
  // deleted, and L-4472 is the lot after the change by double click.
  EXPECT_EQ(Sql(db,
                "SELECT I.ID_RECEPCAO_PRODUTO, I.SEQUENCIA_ABATE, I.BANDA, P.CODIGO_PRODUTO, I.ID_ESPECIE, I.SEXO,\n"
                "       I.ID_IDADE, I.ID_RACA, I.VALOR_PH, I.DOCUMENTO, I.LOTE, I.DATA_PRODUCAO, I.DATA_VALIDADE,\n"
                "       I.QUANTIDADE, I.PESO, I.SIF, I.ORIGEM\n"
                "  FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO I JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                " WHERE I.ID_RECEPCAO_PRODUTO IN (1001, 1008)\n"
                " ORDER BY I.ID_RECEPCAO_PRODUTO, I.SEQUENCIA_ABATE, I.BANDA;\n"
                "SELECT UTILIZA_RASTREABILIDADE_ABATE, UTILIZA_SEQUENCIA_PECA_BANDA, TIPO_RASTREABILIDADE\n"
                "  FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1001;\n"),
            "ID_RECEPCAO_PRODUTO|SEQUENCIA_ABATE|BANDA|CODIGO_PRODUTO|ID_ESPECIE|SEXO|ID_IDADE|ID_RACA|VALOR_PH|DOCUMENTO|"
            "LOTE|DATA_PRODUCAO|DATA_VALIDADE|QUANTIDADE|PESO|SIF|ORIGEM\n"
            "1001|||2010||||||45821|L-4472|2026-12-10 00:00:00|2099-03-10 00:00:00|2|40|1711|M\n"
            "1008|1|1|1001|1|M|2|1|6|||||||4127|M\n"
            "1008|1|2|1001|1|M|2|1|5.7|||||||4127|M\n"
            "1008|2|1|1001|2|F|3|1|5.8|||||||4127|M\n"
            "1008|2|2|1001|2|F|3|1|5.8|||||||4127|M\n"
            "1008|3|1|1001|1|M|1|2|5.9|||||||4127|M\n"
            "1008|3|2|1001|1|M|1|2|5.9|||||||4127|M\n"
            "1008|4|1|1001|3|M|3|2|6.1|||||||4127|M\n"
            "UTILIZA_RASTREABILIDADE_ABATE|UTILIZA_SEQUENCIA_PECA_BANDA|TIPO_RASTREABILIDADE\n1|0|P\n");
}

// The devolution page on a new devolution: the bulletin refused when it has no physical
// reception and when another reception holds it, chosen in its search with its customer; the
// driver, carrier and vehicle look-ups with the vehicle's refusals; the devolution warehouse's
// look-ups; the save writing the order and its devolution lot.
TEST_F(TelasRecebimento, PaginaDeDevolucaoExecutaCadaComando) {
  const std::string db = Demo();
  // Bulletin 3 is refused and so is 1, which leaves 2 as the only row of the search. An unknown
  // driver gives no message, just an empty name, unlike an unknown vehicle. Most look-ups are used
  // twice, by F3 and by button, with different rows where possible, so the second result shows
  // that the button really replaced the first: driver 7002 then 7001, vehicle 802 then 801. The
  // plate follows the chosen vehicle without being typed.
  Saida s = Roteiro(db, R"(open modal
  when F_OrdemRecebimentoDetalhe
    select DBLookupComboBox1 Devolução
    type edtDevolucaoBO 3
    expect message Atenção! Boletim de Ocorrência não encontrado ou não esta marcado que possui Recepção Física. Por favor, verifique!
    type edtDevolucaoBO 1
    expect message Recepção Física já cadastrada para este Boletim de Ocorrência!
    when F_PesquisaGlobal5
      expect rows DBGrid1 1
      click B_OK
    end
    click btnDevolucaoBO
    expect value edtDevolucaoBO 2
    expect value edtDevolucaoCliente 201
    select pgDevolucao tsDevolucaoOutras
    type edtDevolucaoMotorista 9999
    expect value edtDevolucaoMotoristaNome 
    when F_PesquisaGlobal5
      type Word_Search Marcos
      click B_Localiza
    end
    key edtDevolucaoMotorista F3
    expect value edtDevolucaoMotorista 7002
    when F_PesquisaGlobal5
      row DBGrid1 1
      click B_OK
    end
    click btnDevolucaoMotorista
    expect value edtDevolucaoMotoristaNome João Carlos Pereira
    type edtDevolucaoTranspontadora 301
    expect value edtDevolucaoTransportadoraNome Transportes Frios do Sul Ltda
    when F_PesquisaGlobal5
      row DBGrid1 1
      click B_OK
    end
    key edtDevolucaoTranspontadora F3
    when F_PesquisaGlobal5
      type Word_Search Frios
      click B_Localiza
    end
    click btnDevolucaoTransportadora
    expect value edtDevolucaoTranspontadora 301
    type edtDevolucaoVeiculo 999
    expect message Atenção! Veículo não localizado. Verifique!
    type edtDevolucaoVeiculo 803
    expect message Atenção! Veículo encontra-se Inativo no sistema. Verifique!
    when F_PesquisaGlobal5
      type Word_Search Carreta
      click B_Localiza
    end
    key edtDevolucaoVeiculo F3
    expect value edtDevolucaoVeiculo 802
    expect value edtDevolucaoPlaca QHT7C43
    when F_PesquisaGlobal5
      type Word_Search Caminhão Baú
      click B_Localiza
    end
    click btnDevolucaoVeiculo
    expect value edtDevolucaoPlaca IXR4B21
    select pgDevolucao tsDevolucaoItens
    type edtDevolucaoAlmoxarifado 9
    expect message Atenção! Almoxarifado não cadastrado ou inativo no sistema! 
    when F_PesquisaGlobal5
      row DBGrid1 2
      click B_OK
    end
    key edtDevolucaoAlmoxarifado F3
    when F_PesquisaGlobal5
      row DBGrid1 1
      click B_OK
    end
    click btnDevolucaoAlmoxarifado
    expect value edtDevolucaoAlmoxarifadoNome Câmara de Resfriados
    select rgFormaEntradaDev Balança
    click B_Grava
  end
  click B_Novo
  click B_Sair
end
)");
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The inner join to the devolution lot is itself a check: if the save wrote the order but not
  // its lot, no row would come back. The order's entity code and the lot's customer are both 201,
  // although only the bulletin was chosen, so the customer reached both tables from it.
  EXPECT_EQ(Sql(db,
                "SELECT R.TIPO_RECEPCAO, R.FORMA_ENTRADA, R.CODIGO_ALMOXARIFADO, E.CODIGO_ENTIDADE, L.ID_BOLETIM_OCORRENCIA_DEV,\n"
                "       L.CODIGO_CLIENTE, L.CODIGO_MOTORISTA, L.SEQUENCIAL_TRANSPORTADORA, L.CODIGO_VEICULO, L.PLACA_VEICULO\n"
                "  FROM ORVAN_VEN.RECEPCAO_PRODUTO R\n"
                "  JOIN ORVAN_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
                "  JOIN ORVAN_VEN.LOTE_DEVOLUCAO L ON L.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO\n"
                " WHERE R.ID_RECEPCAO_PRODUTO >= 1100;\n"),
            "TIPO_RECEPCAO|FORMA_ENTRADA|CODIGO_ALMOXARIFADO|CODIGO_ENTIDADE|ID_BOLETIM_OCORRENCIA_DEV|CODIGO_CLIENTE|CODIGO_MOTORISTA|"
            "SEQUENCIAL_TRANSPORTADORA|CODIGO_VEICULO|PLACA_VEICULO\n"
            "D|B|1|201|2|201|7001|301|801|IXR4B21\n");
}

// Pallets: ticking "Paletizar" on an open order, the model its type needs before the pallet
// dialog opens, then the dialog's selection buttons, its refusal without a quantity, and two
// pallets of one product whose labels reach the label printer.
TEST_F(TelasRecebimento, PaletizarEGerarPallets) {
  const std::string db = Demo();
  // The directory that receives the printed labels. It is created before the run and passed to the
  // program through the environment further down.
  const fs::path fila = dir_ / "fila";
  fs::create_directories(fila);
  // The script is written to a file here because the run needs environment variables, so it goes
  // through Executa. The refusal comes before any model is chosen. In the dialog the model is
  // changed from the 40-box one of the order to a 48-box one, so that the label can show which of
  // the two was used. Ticking a product is not enough: the quantity has to be entered too.
  Escreve(dir_ / "pallets.script", Lista(Detalhe(1001, R"(    check DBChk_Paletizar 1
    expect value cbTipoPallet Gerar Pallet conforme Modelo
    click btnGerarPallets
    expect message É necessário informar o Modelo do Pallet!
    select cbModeloPallet 0
    when F_OrdemRecebimentoDetalhePallet
      expect value cmbImpressora etiquetas
      expect value cmbModeloPallet Pallet Chep - 40 caixas - Bom Preço
      select cmbModeloPallet Pallet PBR 1,00 x 1,20 - 48 caixas
      expect rows grdProdutos 2
      click b_SelecionarTodos
      expect cell grdProdutos 1 GERAR 1
      click b_DesmarcarTodos
      expect cell grdProdutos 2 GERAR 0
      answer yes
      click btnGerar
      expect message Atenção! Selecione um produto e informe a quantidade de Pallet para impressão!
      edit grdProdutos 1 GERAR 1
      edit grdProdutos 1 QUANTIDADE_IMPRESSAO 2
      answer yes
      click btnGerar
      expect message Pallets gerado com Sucesso!
      click B_Sair
    end
    click btnGerarPallets
)")));
  // The printer list holds two names separated by a semicolon, and the single quotes keep it
  // together as one value. The dialog must offer "etiquetas" as its printer, and the file names
  // checked at the end start with that name.
  Saida s = Executa("run " + db + " " + (dir_ / "pallets.script").string(), fs::temp_directory_path(),
                    "ORVAN_PRINTERS='etiquetas;laser' ORVAN_PRINT_DIR='" + fila.string() + "'");
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The order keeps the 40-box model, so the choice of another one in the dialog applies to that
  // printing only. The pallet table is counted without an order filter, so a pallet made for the
  // second, unticked product would add a line to the result.
  EXPECT_EQ(Sql(db,
                "SELECT R.PALETIZAR, R.TIPO_PALLET, M.DESCRICAO FROM ORVAN_VEN.RECEPCAO_PRODUTO R\n"
                "  JOIN ORVAN_PCP.MODELO_PALLET M ON M.ID_MODELO_PALLET = R.ID_MODELO_PALLET\n"
                " WHERE R.ID_RECEPCAO_PRODUTO = 1001;\n"
                "SELECT P.CODIGO_PRODUTO, COUNT(*) N FROM ORVAN_PCP.PALLET L\n"
                "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO GROUP BY P.CODIGO_PRODUTO;\n"),
            "PALETIZAR|TIPO_PALLET|DESCRICAO\n1|M|Pallet Chep - 40 caixas - Bom Preço\nCODIGO_PRODUTO|N\n2010|2\n");
  // Two pallets were asked for, so two numbered files are expected, one label in each. If either
  // is missing, the checks below fail on its content.
  for (const char* etiqueta : {"etiquetas-1.prn", "etiquetas-2.prn"}) {
    const std::string zpl = Le(fila / etiqueta);
    // A search backwards from position 0 can match only at the very start, so this tests that the
    // label begins with ^XA, the command that opens a ZPL format. A plain find would also accept
    // it further in.
    EXPECT_EQ(zpl.rfind("^XA", 0), 0u) << zpl;
    // Only the beginning of the pallet number is compared, so the check holds for both labels
    // although their numbers differ.
    EXPECT_NE(zpl.find("^FDPALLET 10"), std::string::npos) << zpl;
    // 48 is the capacity of the model picked in the dialog. A label built from the order's own
    // model would say 40.
    EXPECT_NE(zpl.find("Caixas: 48^FS"), std::string::npos) << zpl;
  }
}

}  // namespace
