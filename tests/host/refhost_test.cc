// refhost end to end: each command run as a process on a temporary folder, checked by its exit
// code, its output and the files it leaves.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "host/refhost_fixture.h"

namespace {

TEST_F(RefhostTest, UsageErrorsExitWithTwoAndHelpWithZero) {
  for (const char* args : {"", "frobnicate", "init", "sql x.db", "print x.db exp", "demo a b",
                           "print x.db exp --orders abc", "init x.db --nope"}) {
    Saida s = Executa(args);
    EXPECT_EQ(s.codigo, 2) << args << "\n" << s.err;
    EXPECT_NE(s.err.find("usage"), std::string::npos) << args;
  }
  for (const char* cmd : {"init", "sql", "run", "print", "demo"}) {
    Saida s = Executa(std::string(cmd) + " --help");
    EXPECT_EQ(s.codigo, 0) << cmd;
    EXPECT_EQ(s.out.rfind(std::string("usage: refhost ") + cmd, 0), 0u) << s.out;
  }
  EXPECT_NE(Executa("run --help").out.find("expect message TEXT"), std::string::npos);
}

TEST_F(RefhostTest, InitRefusesAnExistingDatabase) {
  const std::string db = (dir_ / "novo.db").string();
  EXPECT_EQ(Executa("init " + db).codigo, 0);
  Saida s = Executa("init " + db);
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err.find("already exists"), std::string::npos) << s.err;
  Escreve(dir_ / "conta.sql", "SELECT COUNT(*) N FROM ORVAN_VEN.RECEPCAO_PRODUTO;\n");
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "conta.sql").string()).out, "N\n0\n");
}

TEST_F(RefhostTest, SqlPrintsQueriesAndStopsAtTheFailingStatement) {
  const std::string db = Demo();
  Escreve(dir_ / "s.sql",
          "-- a comment\n"
          "INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 1);\n"
          "BEGIN\n"
          "  INSERT INTO ORVAN_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO)\n"
          "  VALUES (77, 'Teste; com ponto e vírgula');\n"
          "END;\n"
          "/\n"
          "SELECT CODIGO_MOTIVO_DEVOLUCAO_VENDA C, DESCRICAO, NULL VAZIO\n"
          "  FROM ORVAN_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = 77;\n"
          "SELECT * FROM ORVAN_VEN.NAO_EXISTE;\n"
          "DELETE FROM ORVAN_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = 77;\n");
  Saida s = Executa("sql " + db + " " + (dir_ / "s.sql").string());
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.out, "C|DESCRICAO|VAZIO\n77|Teste; com ponto e vírgula|\n");
  EXPECT_NE(s.err.find("s.sql:10: "), std::string::npos) << s.err;
  // The statements before the failing one stay; the one after it never ran.
  Escreve(dir_ / "c.sql", "SELECT COUNT(*) N FROM ORVAN_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = 77;\n");
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "c.sql").string()).out, "N\n1\n");
  // Repeated statements do not confuse the line count.
  Escreve(dir_ / "r.sql", "SELECT 1 A FROM DUAL;\nSELECT 1 A FROM DUAL;\n\nSELECT X FROM DUAL;\n");
  Saida r = Executa("sql " + db + " " + (dir_ / "r.sql").string());
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.out, "A\n1\nA\n1\n");
  EXPECT_NE(r.err.find("r.sql:4: "), std::string::npos) << r.err;
}

// A host script's block as Oracle runs it, on either engine: texts under the session's NLS in
// the session's key list, a variable and a record field in arithmetic, a failed statement that
// goes to the handler without undoing the work before it, and a day's name in Portuguese.
TEST_F(RefhostTest, SqlRunsAHostBlockAsOracleDoes) {
  const std::string db = Demo();
  Escreve(dir_ / "b.sql",
          "INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO, DATA) VALUES (1, '1,5', '15/06/2026');\n"
          "DECLARE\n"
          "  V NUMBER;\n"
          "BEGIN\n"
          "  SELECT NUMERO INTO V FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 1;\n"
          "  INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, V * 3);\n"
          "  FOR R IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 2) LOOP\n"
          "    INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, R.NUMERO / 2);\n"
          "  END LOOP;\n"
          "  INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (4, TO_NUMBER('x'));\n"
          "EXCEPTION WHEN OTHERS THEN\n"
          "  INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, CARACTER) VALUES (5, TO_CHAR(TO_DATE('15/06/2026', 'DD/MM/YYYY'), 'FMDAY'));\n"
          "END;\n"
          "/\n"
          "SELECT CHAVE, NUMERO, DATA, CARACTER FROM ORVAN.CLAUSULA_IN ORDER BY CHAVE;\n");
  Saida s = Executa("sql " + db + " " + (dir_ / "b.sql").string());
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out,
            "CHAVE|NUMERO|DATA|CARACTER\n"
            "1|1.5|2026-06-15 00:00:00|\n"
            "2|4.5||\n"
            "3|2.25||\n"
            "5|||SEGUNDA-FEIRA\n");
}

// The host's kind of SQL through refhost: each name typed from its own query block, a text
// compared with a derived table's column read under the session's NLS, a broken key as ORA-00001.
TEST_F(RefhostTest, SqlTypesEachQueryBlockAndReportsKeysAsTheHostDatabase) {
  const std::string db = Demo();
  EXPECT_EQ(Sql(db,
                "CREATE TABLE ORVAN.TA (ID NUMBER(10), PESO NUMBER(12,3), CONSTRAINT PK_TA PRIMARY KEY (ID));\n"
                "CREATE TABLE ORVAN.TB (ID NUMBER(10), PESO NUMBER(5,0));\n"
                "INSERT INTO ORVAN.TA (ID) VALUES (1);\n"
                "INSERT INTO ORVAN.TB (ID) VALUES (1);\n"
                "UPDATE ORVAN.TA SET PESO = '1,2345' WHERE ID IN (SELECT ID FROM ORVAN.TB);\n"
                "SELECT ID, PESO FROM (SELECT ID, PESO FROM ORVAN.TA) WHERE \"PESO\" = '1,235';\n"),
            "ID|PESO\n1|1.235\n");
  const std::string out = Sql(db, "INSERT INTO ORVAN.TA (ID) VALUES (1);\n");
  EXPECT_THAT(out, ::testing::HasSubstr("ORA-00001: unique constraint (ORVAN.PK_TA) violated"));
}

TEST_F(RefhostTest, RunDrivesTheListAndStopsAtTheFailingLine) {
  const std::string db = Demo();
  Escreve(dir_ / "ok.script",
          "# modeless first\n"
          "open modeless\n"
          "expect rows View_OrdemRecebimento 8\n"
          "check cbFinalizadas 0\n"
          "expect rows View_OrdemRecebimento 7\n"
          "type EdtDataFinal\n"
          "click B_Localiza\n"
          "expect message Data Final do Período deve ser informada. Por favor, verifique!\n"
          "click B_Sair\n"
          "open modal\n"
          "  expect form F_OrdemRecebimento\n"
          "  click B_Sair\n"
          "end\n");
  Saida ok = Executa("run " + db + " " + (dir_ / "ok.script").string());
  EXPECT_EQ(ok.codigo, 0) << ok.err;

  Escreve(dir_ / "falha.script",
          "open modal\n"
          "  expect rows View_OrdemRecebimento 8\n"
          "  expect rows View_OrdemRecebimento 99\n"
          "  click B_Sair\n"
          "end\n");
  Saida f = Executa("run " + db + " " + (dir_ / "falha.script").string());
  EXPECT_EQ(f.codigo, 1);
  EXPECT_NE(f.err.find("line 3: expected '99', got '8'"), std::string::npos) << f.err;

  Escreve(dir_ / "nome.script", "open modeless\nclick B_Inexistente\n");
  Saida n = Executa("run " + db + " " + (dir_ / "nome.script").string());
  EXPECT_EQ(n.codigo, 1);
  EXPECT_NE(n.err.find("line 2:"), std::string::npos) << n.err;
}

// Another workstation in the middle of a long write (here: a transaction left open by a second
// process on the file, or a second session on the server): opening a session and the receiving
// list neither waits nor fails.
TEST_F(RefhostTest, ASessionOpensAndListsWhileAnotherWorkstationWrites) {
  const std::string db = Demo();
  Escreve(dir_ / "lista.script",
          "open modal\n"
          "  expect rows View_OrdemRecebimento 8\n"
          "  click B_Sair\n"
          "end\n");
  if (NoServidor()) {
    PGconn* outra = PQconnectdb(db.c_str());
    ASSERT_EQ(PQstatus(outra), CONNECTION_OK) << PQerrorMessage(outra);
    PQclear(PQexec(outra, "BEGIN"));
    PGresult* r = PQexec(outra, "UPDATE orvan_ven.recepcao_produto SET observacao = 'x' WHERE id_recepcao_produto = 1001");
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    const auto inicio = std::chrono::steady_clock::now();
    Saida s = Executa("run " + db + " " + (dir_ / "lista.script").string());
    const auto segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    PQfinish(outra);
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_LT(segundos, 5.0) << "waited for the other workstation";
    return;
  }
  sqlite3* outra = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &outra), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(outra, "BEGIN IMMEDIATE; UPDATE ORVAN_VEN__RECEPCAO_PRODUTO SET OBSERVACAO = 'x' "
                                "WHERE ID_RECEPCAO_PRODUTO = 1001", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(outra);
  const auto inicio = std::chrono::steady_clock::now();
  Saida s = Executa("run " + db + " " + (dir_ / "lista.script").string());
  const auto segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  sqlite3_exec(outra, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(outra);
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_LT(segundos, 5.0) << "waited for the other workstation";
}

TEST_F(RefhostTest, PrintWritesTheCertificateAndMarksTheLots) {
  const std::string db = Demo();
  const fs::path saida = dir_ / "out";
  Saida s = Executa("print " + db +
                    " ex_impressao_certificado_sanitario_bolvane --orders 5001,5002 --set NumeroDocumento=7"
                    " --set edObsGeral=TESTE --set CheckBox2=1 --set AdrockRadioGroup1=0"
                    " --set RDprint1.TamanhoQteColunas=136 --out " + saida.string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out,
            "ex_impressao_certificado_sanitario_bolvane: 1 page(s), 0 refused position(s), 4 lot(s) marked "
            "(4 lot(s) of establishment 1711 not marked: the company's SIF is 2543)\n");
  const std::string texto = Le(saida / "ex_impressao_certificado_sanitario_bolvane.txt");
  EXPECT_NE(texto.find("OBS: TESTE"), std::string::npos) << texto;
  EXPECT_EQ(Le(saida / "ex_impressao_certificado_sanitario_bolvane.pdf").rfind("%PDF", 0), 0u);
  // The lots went to document 7 as a transit guide ('G': first "Documentos" item).
  Escreve(dir_ / "l.sql",
          "SELECT COUNT(*) N FROM ORVAN_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = 7 AND TIPO_DOCUMENTO = 'G';\n");
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "l.sql").string()).out, "N\n4\n");
}

// The lines of a printed text file.
std::vector<std::string> Linhas(const fs::path& arquivo) {
  std::vector<std::string> linhas;
  std::istringstream texto(Le(arquivo));
  for (std::string l; std::getline(texto, l);) linhas.push_back(l);
  return linhas;
}

// Only the last printed order carries an observation: the Quintor Brisota guide once filled
// page after page with 'x' without end; it now reserves the observation's row on the page.
TEST_F(RefhostTest, QuintorBrisotaGuideEndsWhenOnlyTheLastOrderHasAnObservation) {
  const std::string db = Demo();
  Sql(db, "UPDATE ORVAN_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL WHERE SEQUENCIAL_PEDIDO = 5002;\n"
          "UPDATE ORVAN_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'Sebo destinado a uso industrial.' "
          "WHERE SEQUENCIAL_PEDIDO = 5004;\n");
  const fs::path saida = dir_ / "out";
  Saida s = Executa("print " + db + " ex_ImpressaoGuiaTransitoQuintorBrisota --orders 5002,5004 --out " +
                    saida.string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out.rfind("ex_ImpressaoGuiaTransitoQuintorBrisota: 1 page(s)", 0), 0u) << s.out;
  const std::vector<std::string> linhas = Linhas(saida / "ex_ImpressaoGuiaTransitoQuintorBrisota.txt");
  ASSERT_GE(linhas.size(), 33u);
  // The last body row of the page holds the observation, under the rows of 'x'.
  EXPECT_EQ(linhas[33 - 1].substr(7, 32), "Sebo destinado a uso industrial.");
  EXPECT_EQ(linhas[32 - 1].substr(7, 3), "xxx");
}

// Without the billing method "METODO_C" the Marvek footer printed 0,000 and 0,00 under the
// body's lines; it shows the page's totals.
TEST_F(RefhostTest, MarvekCertificateFooterShowsThePageTotals) {
  const std::string db = Demo();
  const fs::path saida = dir_ / "out";
  Saida s = Executa("print " + db + " ex_impressao_certificado_sanitario_marvek --orders 5001,5002 --out " +
                    saida.string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  const std::vector<std::string> linhas = Linhas(saida / "ex_impressao_certificado_sanitario_marvek.txt");
  ASSERT_GE(linhas.size(), 23u);
  // Body: 2.264,000 + 902,100 + 1.201,350 + 598,400 kg; 8 + 45 + 60 + 30 pieces.
  EXPECT_EQ(linhas[23 - 1].substr(76, 30), "      4.965,850         143,00");
}

TEST_F(RefhostTest, PrintsTheStandAloneFormFromTypedItems) {
  const std::string db = Demo();
  const fs::path saida = dir_ / "out";
  Saida s = Executa("print " + db +
                    " ex_impressao_certificado_sanitario_avulso_norvika"
                    " --item 'ACEM;1234,5;12;CAIXAS' --item 'PALETA;20;3.5;FARDOS'"
                    " --set Edit2=CONSIGNATARIO --set Edit8=4455 --out " + saida.string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out, "ex_impressao_certificado_sanitario_avulso_norvika: 1 page(s), 0 refused "
                   "position(s), 0 lot(s) marked (the edition marks no lots)\n");
  const std::string texto = Le(saida / "ex_impressao_certificado_sanitario_avulso_norvika.txt");
  for (const char* esperado : {"ACEM", "1.234,500", "PALETA", "3,50", "4455", "CONSIGNATARIO"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  // The typed items do not stay in the host's item table.
  Escreve(dir_ / "t.sql", "SELECT COUNT(*) N FROM ORVAN_VEN.TEMP_CERTIFICADO_AVULSA;\n");
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "t.sql").string()).out, "N\n0\n");
}

TEST_F(RefhostTest, PrintRefusalsAndBadRequestsExitWithOne) {
  const std::string db = Demo();
  Escreve(dir_ / "p.sql",
          "INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
          "SEQUENCIAL_ROMANEIO) VALUES (5999, 29999, 1, 1);\n");
  ASSERT_EQ(Executa("sql " + db + " " + (dir_ / "p.sql").string()).codigo, 0);
  const std::string base = "print " + db + " ";
  struct Caso {
    std::string args;
    std::string erro;
  };
  const Caso casos[] = {
      {"ex_impressao_certificado_sanitario_bolvane --orders 5999", "Não há produtos para imprimir!"},
      {"ex_nao_exportada --orders 5001", "does not export ex_nao_exportada"},
      {"ex_impressao_certificado_sanitario_bolvane --orders 424242", "order 424242 not found"},
      {"ex_impressao_certificado_sanitario_bolvane --orders 5001 --set Nada=1", "--set Nada"},
      {"ex_impressao_certificado_sanitario_bolvane --orders 5001 --set CheckBox2=talvez", "not 0 or 1"},
      {"ex_impressao_certificado_sanitario_avulso_norvika --orders 5001", "give --item"},
      {"ex_impressao_certificado_sanitario_bolvane --item 'A;1;1;CX'", "give --orders"},
  };
  for (const Caso& c : casos) {
    Saida s = Executa(base + c.args + " --out " + (dir_ / "out").string());
    EXPECT_EQ(s.codigo, 1) << c.args;
    EXPECT_NE(s.err.find(c.erro), std::string::npos) << c.args << "\n" << s.err;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "ex_impressao_certificado_sanitario_bolvane.txt"));
}

TEST_F(RefhostTest, ANonDatabaseFileIsRefusedAndLeftAlone) {
  Escreve(dir_ / "q.sql", "SELECT 1 N FROM DUAL;\n");
  Escreve(dir_ / "o.script", "open modeless\n");
  Escreve(dir_ / "vazio.db", "");
  Escreve(dir_ / "texto.db", "not a database at all\n");
  const std::string usos[] = {"sql {} " + (dir_ / "q.sql").string(), "run {} " + (dir_ / "o.script").string(),
                              "print {} ex_impressao_certificado_sanitario_bolvane --orders 5001"};
  for (const char* nome : {"vazio.db", "texto.db"}) {
    const std::string banco = (dir_ / nome).string();
    for (std::string uso : usos) {
      uso.replace(uso.find("{}"), 2, banco);
      Saida s = Executa(uso);
      EXPECT_EQ(s.codigo, 1) << uso;
      EXPECT_NE(s.err.find(banco + " is not a host database (create one with 'refhost init')"), std::string::npos)
          << uso << "\n" << s.err;
    }
  }
  // The engine did not make an empty file its own.
  EXPECT_EQ(fs::file_size(dir_ / "vazio.db"), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "vazio.db-seq"));
}

// The receiving clerk's main job: a supplier's file imported into an order through the detail
// and import screens, each driven by its own 'when' block.
TEST_F(RefhostTest, RunImportsASupplierFileThroughTheNestedScreens) {
  const std::string db = Demo();
  // Rio Pardo's layout: box;product;production;validity;weight;gross;pieces;document;series;SIF.
  Escreve(dir_ / "rio_pardo.txt",
          "0000000001;RP-PIC-01;10/12/2026;10/03/2027;20.050;21.000;4;45821;1;1711\n"
          "0000000002;RP-PIC-01;10/12/2026;10/03/2027;19.800;20.700;4;45821;1;1711\n"
          "0000000003;RP-CTF-02;11/12/2026;11/03/2027;15.250;16.000;3;45821;1;1711\n");
  Escreve(dir_ / "errado.txt", "0000000001;RP-PIC-01\n");
  Escreve(dir_ / "desconhecido.txt", "0000000009;XX-999;10/12/2026;10/03/2027;1.000;1.100;1;45821;1;1711\n");
  const std::string roteiro =
      "open modal\n"
      "  row View_OrdemRecebimento 5\n"
      "  when F_OrdemRecebimentoDetalhe\n"
      "    expect value DBEdt_OrdemRecebimento 1001\n"
      "    select PageControl1 tsConsistenciaLeitura\n"
      "    when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "      type edtCaminhoArquivo " + (dir_ / "errado.txt").string() + "\n"
      "      answer yes\n"
      "      click btnAdicionaArquivo\n"
      // The structure rejection's own dialog, then the run's error box with the abort text.
      "      expect message Operation aborted\n"
      "      type edtCaminhoArquivo " + (dir_ / "desconhecido.txt").string() + "\n"
      "      answer yes\n"
      // The file's inconsistencies, shown in the report's preview.
      "      when F_Preview\n"
      "        expect page ppViewer1 XX-999\n"
      "      end\n"
      "      click btnAdicionaArquivo\n"
      "      expect message Existem inconsistências no arquivo.\\nProcessamento Cancelado !\n"
      // Chosen in the file dialog this time.
      "      type edtCaminhoArquivo\n"
      "      file " + (dir_ / "rio_pardo.txt").string() + "\n"
      "      answer yes\n"
      "      click btnAdicionaArquivo\n"
      "      expect rows Q_ItensImportados 3\n"
      "      click B_Importar\n"
      "      click B_Sair\n"
      "    end\n"
      "    click btn_importar\n"
      "    expect rows Q_ConsistenciaLeitura 2\n"
      "    answer yes\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n";
  Escreve(dir_ / "importa.script", roteiro);
  Saida s = Executa("run " + db + " " + (dir_ / "importa.script").string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  Escreve(dir_ / "c.sql",
          "SELECT I.STATUS FROM ORVAN_VEN.RECEPCAO_PRODUTO R, ORVAN_VEN.IMPORTACAO_PRODUTO I\n"
          " WHERE R.ID_RECEPCAO_PRODUTO = 1001 AND I.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO;\n"
          "SELECT COUNT(*) N FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
          " WHERE NUMERO_DOCUMENTO = 45821 AND NUMERO_CAIXA IN ('0000000001', '0000000002', '0000000003');\n");
  Saida c = Executa("sql " + db + " " + (dir_ / "c.sql").string());
  EXPECT_EQ(c.out, "STATUS\nI\nN\n3\n") << c.err;
}

// Order 1002's supplier receives from its file: closing writes one received box per expected
// box and the list shows the order closed.
TEST_F(RefhostTest, RunClosesAnOrderFromItsSuppliersFile) {
  const std::string db = Demo();
  Escreve(dir_ / "encerra.script",
          "open modal\n"
          "  expect cell View_OrdemRecebimento 4 ID_RECEPCAO_PRODUTO 1002\n"
          "  row View_OrdemRecebimento 4\n"
          "  when F_OrdemRecebimentoDetalhe\n"
          "    expect value DBChk_Paletizar 1\n"
          "    expect value B_EncerrarRecepcao &Encerrar Recepção\n"
          "    answer yes\n"
          "    click B_EncerrarRecepcao\n"
          "    expect message Confirma o Encerramento para da Recepção?\n"
          "    expect value B_EncerrarRecepcao &Desfazer Encerramento\n"
          "    click B_Sair\n"
          "  end\n"
          "  click B_Altera\n"
          "  expect cell View_OrdemRecebimento 4 SITUACAO Encerrada\n"
          "  click B_Sair\n"
          "end\n");
  Saida s = Executa("run " + db + " " + (dir_ / "encerra.script").string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  Escreve(dir_ / "c.sql", "SELECT COUNT(*) N FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1002;\n");
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "c.sql").string()).out, "N\n6\n");
}

// Order 1008 (slaughter traceability) imports a workbook in the format its file dialog offers
// first, "Excel 97-2003", written by LibreOffice: rows with their dates, numbers and accented
// registers, and the file kept with the order. A workbook whose used range runs to the last row
// the format holds, past its data, fails on its first empty row and changes nothing.
TEST_F(RefhostTest, RunImportsATraceabilitySpreadsheetOfExcel97) {
  const std::string db = Demo();
  // The import is offered while the order holds no manual rows.
  Escreve(dir_ / "prep.sql", "DELETE FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 1008;\n");
  ASSERT_EQ(Executa("sql " + db + " " + (dir_ / "prep.sql").string()).codigo, 0);
  const std::string xls = std::string(SOURCE_DIR) + "/tests/fixtures/spreadsheets/rastreados.xls";
  // The same workbook with its sheet's DIMENSION record declaring 65536 rows by 256 columns.
  std::string grande = Le(std::string(SOURCE_DIR) + "/tests/fixtures/spreadsheets/rastreados-writeexcel.xls");
  const size_t d = grande.find(std::string("\x00\x02\x0e\x00", 4));
  ASSERT_NE(d, std::string::npos);
  grande.replace(d + 8, 6, std::string("\x00\x00\x01\x00\x00\x00", 6));
  grande.replace(d + 14, 2, std::string("\x00\x01", 2));
  Escreve(dir_ / "grande.xls", grande);
  auto roteiro = [&](const std::string& arquivo, const std::string& depois) {
    return "open modal\n"
           "  row View_OrdemRecebimento 1\n"
           "  when F_OrdemRecebimentoDetalhe\n"
           "    expect value DBEdt_OrdemRecebimento 1008\n"
           "    select PageControl1 tsRastreabilidade\n"
           "    answer yes\n"
           "    file " + arquivo + "\n" + depois +
           "    click B_Sair\n"
           "  end\n"
           "  click B_Altera\n"
           "  click B_Sair\n"
           "end\n";
  };
  Escreve(dir_ / "grande.script", roteiro((dir_ / "grande.xls").string(),
                                          "    when F_Erro\n"
                                          "      expect value Memo1 Falha ao realizar a Importação dos Itens "
                                          "Rastreados.\\nErro: Campo Obrigatório, informe a sequência, linha do "
                                          "arquivo número: 5\n"
                                          "    end\n"
                                          "    click Btn_ImportarPlanilha\n"));
  Saida g = Executa("run " + db + " " + (dir_ / "grande.script").string());
  ASSERT_EQ(g.codigo, 0) << g.err;
  Escreve(dir_ / "c.sql",
          "SELECT SEQUENCIA_ABATE, BANDA, SEQUENCIAL_PRODUTO, SIF, TO_CHAR(DATA_ABATE, 'DD/MM/YYYY HH24:MI:SS') D,\n"
          "       ID_ESPECIE, ID_IDADE, VALOR_PH, ID_RACA, SEXO, DIA, MATURACAO_SANITARIA, MOTIVO_DESCLASSIFICACAO, ORIGEM\n"
          "  FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 1008 ORDER BY SEQUENCIA_ABATE;\n");
  Escreve(dir_ / "arquivo.sql",
          "SELECT ARQUIVO_RASTREADOS FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1008;\n");
  const std::string cabecalho =
      "SEQUENCIA_ABATE|BANDA|SEQUENCIAL_PRODUTO|SIF|D|ID_ESPECIE|ID_IDADE|VALOR_PH|ID_RACA|SEXO|DIA|"
      "MATURACAO_SANITARIA|MOTIVO_DESCLASSIFICACAO|ORIGEM\n";
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "c.sql").string()).out, cabecalho);
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "arquivo.sql").string()).out, "ARQUIVO_RASTREADOS\n\n");

  Escreve(dir_ / "importa.script", roteiro(xls, "    click Btn_ImportarPlanilha\n"));
  Saida s = Executa("run " + db + " " + (dir_ / "importa.script").string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Empty cells: SIF from the order (4127), the rest null.
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "c.sql").string()).out,
            cabecalho +
                "21|1|1|1711|10/03/2026 00:00:00|2|1|5.8|1|F|SEG|24|CON|I\n"
                "22|2|2|4127|10/03/2026 14:30:00|1|3|6.125|4|M|TER|||I\n"
                "23|||4127||||||||||I\n");
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "arquivo.sql").string()).out, "ARQUIVO_RASTREADOS\n" + Le(xls) + "\n");
}

// The order's first programmed items added through the item window (its dataset opened empty)
// keep their reception date as a date, so the close finds each box's destination by it.
TEST_F(RefhostTest, ItemsAddedThroughTheWindowGiveTheCloseItsDestinations) {
  const std::string db = Demo();
  Escreve(dir_ / "limpa.sql", "DELETE FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO WHERE ID_RECEPCAO_PRODUTO = 1002;\n");
  ASSERT_EQ(Executa("sql " + db + " " + (dir_ / "limpa.sql").string()).codigo, 0);
  std::string item;
  for (const char* produto : {"2020", "2021"})
    item += std::string("    when F_OrdemRecebimentoDetalheItemProgramado\n"
                        "      type DBEdt_Destino 20\n"
                        "      type DBEdt_CodigoProduto ") + produto + "\n"
            "      click B_Grava\n"
            "    end\n"
            "    click B_AdicionaItemProgramado\n";
  Escreve(dir_ / "itens.script",
          "open modal\n"
          "  row View_OrdemRecebimento 4\n"
          "  when F_OrdemRecebimentoDetalhe\n"
          "    expect value DBEdt_OrdemRecebimento 1002\n" + item +
          "    answer yes\n"
          "    click B_EncerrarRecepcao\n"
          "    expect message Confirma o Encerramento para da Recepção?\n"
          "    click B_Sair\n"
          "  end\n"
          "  click B_Altera\n"
          "  click B_Sair\n"
          "end\n");
  Saida s = Executa("run " + db + " " + (dir_ / "itens.script").string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  Escreve(dir_ / "c.sql",
          "SELECT COUNT(*) N FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO R, ORVAN_VEN.RECEPCAO_PRODUTO P\n"
          " WHERE R.ID_RECEPCAO_PRODUTO = 1002 AND P.ID_RECEPCAO_PRODUTO = 1002 AND R.DATA_RECEPCAO = P.DATA_RECEPCAO;\n"
          "SELECT COUNT(*) N, COUNT(ID_DESTINO_RECEPCAO_PRODUTO) D FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO\n"
          " WHERE ID_RECEPCAO_PRODUTO = 1002;\n");
  EXPECT_EQ(Executa("sql " + db + " " + (dir_ / "c.sql").string()).out, "N\n2\nN|D\n6|6\n");
  // The expected boxes' dates, passed by the close as texts, are stored as dates.
  Escreve(dir_ / "d.sql",
          "SELECT DISTINCT DATA_PRODUCAO, DATA_VALIDADE FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO\n"
          " WHERE ID_RECEPCAO_PRODUTO = 1002;\n");
  const std::string datas = Executa("sql " + db + " " + (dir_ / "d.sql").string()).out;
  EXPECT_THAT(datas, ::testing::MatchesRegex("DATA_PRODUCAO\\|DATA_VALIDADE\n"
                                             "([0-9]{4}-[0-9]{2}-[0-9]{2} 00:00:00\\|[0-9]{4}-[0-9]{2}-[0-9]{2} 00:00:00\n)+"))
      << datas;
}

TEST_F(RefhostTest, RunReportsFailuresInsideNestedScreensByTheirLine) {
  const std::string db = Demo();
  struct Caso {
    std::string roteiro, erro;
  };
  const Caso casos[] = {
      // A failing line inside the block is the one reported, not the close that follows it.
      {"open modal\n  when F_OrdemRecebimentoDetalhe\n    expect value DBEdt_OrdemRecebimento 1\n  end\n"
       "  click B_Novo\n  click B_Sair\nend\n",
       "line 3: expected '1', got '"},
      {"open modal\n  when F_OrdemRecebimentoDetalhe\n    click B_Sair\n  end\n  check cbAbertos 0\n"
       "  click B_Sair\nend\n",
       "line 5: the action did not open F_OrdemRecebimentoDetalhe"},
      {"open modeless\nwhen F_OrdemRecebimentoDetalhe\n  click B_Sair\n",
       "line 2: 'when F_OrdemRecebimentoDetalhe' without 'end'"},
  };
  for (const Caso& c : casos) {
    Escreve(dir_ / "f.script", c.roteiro);
    Saida s = Executa("run " + db + " " + (dir_ / "f.script").string());
    EXPECT_EQ(s.codigo, 1) << c.roteiro;
    EXPECT_NE(s.err.find(c.erro), std::string::npos) << c.roteiro << "\n" << s.err;
  }
}

TEST_F(RefhostTest, DemoRunsEveryStep) {
  if (NoServidor()) {
    // On the plant's server: the same steps and the same pages as on the embedded database.
    Saida s = Executa("demo " + (dir_ / "demo").string() + " --db " + BancoVazio());
    EXPECT_EQ(s.codigo, 0) << s.out << s.err;
    EXPECT_NE(s.out.find("demo: all steps passed"), std::string::npos) << s.out;
    Saida l = Executa("demo " + (dir_ / "local").string());
    ASSERT_EQ(l.codigo, 0) << l.out << l.err;
    for (const auto& f : fs::directory_iterator(dir_ / "local" / "out"))
      if (f.path().extension() == ".txt")
        EXPECT_EQ(Le(dir_ / "demo" / "out" / f.path().filename()), Le(f.path())) << f.path().filename();
    return;
  }
  Saida s = Executa("demo " + (dir_ / "demo").string());
  EXPECT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_NE(s.out.find("demo: all steps passed"), std::string::npos) << s.out;
  EXPECT_TRUE(fs::exists(dir_ / "demo" / "out" / "ex_impressao_certificado_sanitario_bolvane.pdf"));
  // A second run starts from a fresh database.
  EXPECT_EQ(Executa("demo " + (dir_ / "demo").string()).codigo, 0);
}

// The Ferdal certificate prints on RDprint1: the host opens its job there. A job that receives
// nothing fails, with the refusals of the printer component that caused it.
TEST_F(RefhostTest, PrintOpensTheJobOnThePrinterTheEditionUses) {
  const std::string db = Demo();
  const fs::path saida = dir_ / "out";
  Saida s = Executa("print " + db + " ex_impressao_certificado_sanitario_ferdal --orders 5001,5002"
                    " --set Memo1=Transporte --set edGrau1=7 --out " + saida.string());
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out, "ex_impressao_certificado_sanitario_ferdal: 1 page(s), 0 refused position(s), 0 lot(s) marked "
                   "(the edition marks no lots)\n");
  EXPECT_EQ(s.err, "");
  std::vector<std::string> linhas;
  std::stringstream texto(Le(saida / "ex_impressao_certificado_sanitario_ferdal.txt"));
  for (std::string l; std::getline(texto, l);) linhas.push_back(l);
  ASSERT_GE(linhas.size(), 35u);
  EXPECT_EQ(linhas[14].rfind("     CARNE BOVINA", 0), 0u) << linhas[14];  // first product at row 15, column 6
  EXPECT_NE(linhas[20].find("Temp.: 7 GRAUS"), std::string::npos);  // after 4 products, asterisks, memo
  EXPECT_NE(linhas[34].find("Dezembro"), std::string::npos);

  Saida vazia = Executa("print " + db + " ex_impressao_certificado_sanitario_ferdal --orders 5001,5002"
                        " --set RDprint1.TamanhoQteColunas=5 --out " + (dir_ / "vazia").string());
  EXPECT_EQ(vazia.codigo, 1);
  EXPECT_NE(vazia.err.find("ex_impressao_certificado_sanitario_ferdal: RDprint1: Erro #09 - (POSIÇÃO INVÁLIDA) "
                           "Linha 15, Coluna 6\n"), std::string::npos) << vazia.err;
  EXPECT_NE(vazia.err.find("the job on RDprint1 printed nothing"), std::string::npos) << vazia.err;
  EXPECT_FALSE(fs::exists(dir_ / "vazia" / "ex_impressao_certificado_sanitario_ferdal.txt"));
}

// --printer prints the job as the printer model expects it; on a machine without CUPS the
// printers are the fixed list and the documents land in ORVAN_PRINT_DIR.
TEST_F(RefhostTest, PrintSendsTheJobToThePrinterInItsModelsLanguage) {
  const std::string db = Demo();
  const fs::path fila = dir_ / "fila";
  fs::create_directories(fila);
  const std::string ambiente = "ORVAN_PRINTERS='matricial;laser' ORVAN_PRINT_DIR='" + fila.string() + "'";
  Saida epson = Executa("print " + db + " ex_impressao_certificado_sanitario_ferdal --orders 5001,5002"
                        " --printer matricial --out " + (dir_ / "out").string(), fs::temp_directory_path(), ambiente);
  ASSERT_EQ(epson.codigo, 0) << epson.err;
  EXPECT_NE(epson.out.find("0 lot(s) marked (the edition marks no lots), sent to matricial\n"), std::string::npos)
      << epson.out;
  const std::string escp = Le(fila / "matricial-1.prn");
  const std::string E = "\x1b";
  // Reset, the PC850 table, 44 lines at 1/6".
  EXPECT_EQ(escp.rfind(E + "@" + E + "(t" +
                           std::string("\x03\x00\x01\x03\x00", 5) + E + "t\x01" + E + "2" + E + "C,", 0), 0u);
  // Body condensed at column 6 (5 x 3.5/60", rounded), the date line in pica, one page ended by a form feed.
  EXPECT_NE(escp.find(E + "$" + std::string("\x12\x00", 2) + E + "P\x0f" + E + "W" + std::string(1, '\0') + "CARNE BOVINA"),
            std::string::npos);
  EXPECT_NE(escp.find(E + "P\x12" + E + "W" + std::string(1, '\0') + "Lajeado"), std::string::npos);
  EXPECT_EQ(escp.substr(escp.size() - 2), "\r\f");
  EXPECT_EQ(std::count(escp.begin(), escp.end(), '\f'), 1);

  Saida hp = Executa("print " + db + " ex_impressao_certificado_sanitario_ferdal_para --orders 5001,5002"
                     " --printer laser --out " + (dir_ / "out").string(), fs::temp_directory_path(), ambiente);
  ASSERT_EQ(hp.codigo, 0) << hp.err;
  EXPECT_EQ(Le(fila / "laser-1.pdf").rfind("%PDF-", 0), 0u);

  Saida nenhuma = Executa("print " + db + " ex_impressao_certificado_sanitario_ferdal --orders 5001"
                          " --printer zebra --out " + (dir_ / "out").string(), fs::temp_directory_path(), ambiente);
  EXPECT_EQ(nenhuma.codigo, 1);
  EXPECT_NE(nenhuma.err.find("Printer \"zebra\" is not installed; installed printers: matricial, laser\n"),
            std::string::npos) << nenhuma.err;
}

// The workstation's printers through CUPS: a private daemon (scripts/cupsd-private, started by
// CI, named by ORVAN_TEST_CUPS) with raw queues that write what reaches the device into files.
// A certificate goes to the dot-matrix queue as ESC/P, a pallet label to the label queue as raw
// text, and a report to the default (office) printer as PDF; the bytes that arrive are checked.
class RefhostCupsTest : public RefhostTest {
 protected:
  void SetUp() override {
    const char* d = std::getenv("ORVAN_TEST_CUPS");
    if (!d || !*d) GTEST_SKIP() << "no private CUPS daemon: ORVAN_TEST_CUPS is not set (see scripts/cupsd-private)";
    cups_ = d;
    ambiente_ = "ORVAN_PRINTERS= CUPS_SERVER='" + (cups_ / "cups.sock").string() + "'";
  }

  std::string Fila(const std::string& fila) const { return Le(cups_ / "out" / fila); }

  // The bytes that reach the queue's device after `antes` of them, once the job is done.
  std::string Chegou(const std::string& fila, size_t antes) const {
    std::string agora;
    for (int i = 0; i < 100; ++i) {
      agora = Fila(fila);
      if (agora.size() > antes) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (Fila(fila) == agora) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return agora.size() > antes ? agora.substr(antes) : "";
  }

  fs::path cups_;
  std::string ambiente_;
};

TEST_F(RefhostCupsTest, CertificateLabelAndReportReachTheirQueues) {
  const std::string db = Demo();
  const fs::path local = dir_ / "local";
  fs::create_directories(local);

  // The certificate on the Epson: what arrives is the ESC/P stream the same job gives offline.
  const size_t antes = Fila("matricial").size();
  Saida s = Executa("print " + db + " ex_impressao_certificado_sanitario_ferdal --orders 5001,5002 --printer matricial"
                    " --out " + (dir_ / "out").string(), fs::temp_directory_path(), ambiente_);
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_NE(s.out.find(", sent to matricial (job "), std::string::npos) << s.out;
  const std::string chegou = Chegou("matricial", antes);
  Saida offline = Executa("print " + db + " ex_impressao_certificado_sanitario_ferdal --orders 5001,5002"
                          " --printer matricial --out " + (dir_ / "out").string(), fs::temp_directory_path(),
                          "ORVAN_PRINTERS=matricial ORVAN_PRINT_DIR='" + local.string() + "'");
  ASSERT_EQ(offline.codigo, 0) << offline.err;
  EXPECT_EQ(chegou, Le(local / "matricial-1.prn"));
  EXPECT_EQ(chegou.rfind("\x1b@\x1b(t", 0), 0u);
  EXPECT_NE(chegou.find("\x1bP\x0f\x1bW" + std::string(1, '\0') + "CARNE BOVINA"), std::string::npos);

  // The HP's job goes as a PDF.
  const size_t pdfAntes = Fila("escritorio").size();
  Saida hp = Executa("print " + db + " ex_impressao_certificado_sanitario_ferdal_para --orders 5001,5002"
                     " --printer escritorio --out " + (dir_ / "out").string(), fs::temp_directory_path(), ambiente_);
  ASSERT_EQ(hp.codigo, 0) << hp.err;
  const std::string pdf = Chegou("escritorio", pdfAntes);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);

  // A pallet of order 1003 and its label on the label printer chosen in the dialog, then the
  // order's pre-reception report printed from its preview on the default printer.
  const size_t etiquetaAntes = Fila("etiquetas").size();
  const size_t relatorioAntes = Fila("escritorio").size();
  Escreve(dir_ / "pallet.script",
          "open modal\n"
          "  expect cell View_OrdemRecebimento 6 ID_RECEPCAO_PRODUTO 1003\n"
          "  row View_OrdemRecebimento 6\n"
          "  when F_OrdemRecebimentoDetalhe\n"
          "    when F_OrdemRecebimentoDetalhePallet\n"
          "      expect value cmbImpressora escritorio\n"
          "      select cmbImpressora etiquetas\n"
          "      click b_SelecionarTodos\n"
          "      answer yes\n"
          "      click btnGerar\n"
          "      expect message Pallets gerado com Sucesso!\n"
          "      click B_Sair\n"
          "    end\n"
          "    click btnGerarPallets\n"
          "    when F_Preview\n"
          "      click B_Imprime\n"
          "      click B_Sair\n"
          "    end\n"
          "    click B_PreRecebimento\n"
          "    expect no-message\n"
          "    click B_Sair\n"
          "  end\n"
          "  click B_Altera\n"
          "  click B_Sair\n"
          "end\n");
  Saida run = Executa("run " + db + " " + (dir_ / "pallet.script").string(), fs::temp_directory_path(), ambiente_);
  ASSERT_EQ(run.codigo, 0) << run.err;
  Escreve(dir_ / "p.sql", "SELECT MAX(ID_PALLET) ID FROM ORVAN_PCP.PALLET;\n");
  const std::string id = Executa("sql " + db + " " + (dir_ / "p.sql").string()).out.substr(3);
  const std::string etiqueta = Chegou("etiquetas", etiquetaAntes);
  EXPECT_EQ(etiqueta.rfind("^XA\n", 0), 0u) << etiqueta;
  EXPECT_NE(etiqueta.find("^FDPALLET " + id.substr(0, id.size() - 1) + "^FS"), std::string::npos) << etiqueta;
  EXPECT_EQ(etiqueta.substr(etiqueta.size() - 5), "^XZ\r\n");
  const std::string relatorio = Chegou("escritorio", relatorioAntes);
  EXPECT_EQ(relatorio.rfind("%PDF-", 0), 0u) << relatorio.substr(0, 40);
}

}  // namespace
