// Two workstations on one order: two refhost processes on one database, each with the order's
// detail screen open, press their buttons at once (their scripts meet first). Each race runs 20
// times on the embedded engine and 10 on PostgreSQL; after every run the order's rows agree with
// its situation and a workstation that lost exits 1 with the message that says why.
// Also the close's exactness: it receives the boxes of the order's own import, of the order's
// invoice, each with its destination, or nothing.
#include <algorithm>

#include "host/refhost_fixture.h"

namespace {

class Corridas : public RefhostTest {
 protected:
  int Vezes() const { return NoServidor() ? 10 : 20; }

  // The detail screen of demo order `ordem` (its row in the list), driven by `corpo`.
  static std::string Tela(int linha, int ordem, const std::string& corpo) {
    return "open modal\n"
           "  row View_OrdemRecebimento " + std::to_string(linha) + "\n"
           "  when F_OrdemRecebimentoDetalhe\n"
           "    expect value DBEdt_OrdemRecebimento " + std::to_string(ordem) + "\n" + corpo +
           "    click B_Sair\n"
           "  end\n"
           "  click B_Altera\n"
           "  click B_Sair\n"
           "end\n";
  }
  static std::string Encontro(const fs::path& marca) { return "    meet " + marca.string() + " 2\n"; }
  // A few milliseconds more or less each run, so that the runs press at varied offsets.
  static std::string Pausa(int vez) { return "    pause " + std::to_string(vez % 5 * 40) + "\n"; }
  static std::string Encerra() { return "    answer yes\n    click B_EncerrarRecepcao\n"; }

  // The workstations' scripts ("a", "b", "c"...) started together on the database; their exit codes.
  std::vector<int> Juntos(const std::string& banco, const std::vector<std::string>& roteiros) {
    std::vector<Processo> processos;
    for (size_t i = 0; i < roteiros.size(); ++i) {
      const std::string nome(1, static_cast<char>('a' + i));
      Escreve(dir_ / (nome + ".script"), roteiros[i]);
      processos.push_back(Lanca(nome, "run " + banco + " " + (dir_ / (nome + ".script")).string()));
    }
    std::vector<int> codigos;
    for (const Processo& p : processos) codigos.push_back(Espera(p));
    return codigos;
  }
  std::string Erro(const char* quem) { return Le(dir_ / (std::string(quem) + ".err")); }

  // Order 1002 as stored: received boxes, their entry lots, expected boxes taken up by them, label
  // log rows, released, closed.
  std::string Estado1002(const std::string& banco) {
    return Sql(banco,
               "SELECT (SELECT COUNT(*) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1002) || ' ' ||\n"
               "       (SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA L, ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I\n"
               "         WHERE L.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO AND I.ID_RECEPCAO_PRODUTO = 1002) || ' ' ||\n"
               "       (SELECT COUNT(*) FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C, ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I\n"
               "         WHERE C.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO AND I.ID_RECEPCAO_PRODUTO = 1002) || ' ' ||\n"
               "       (SELECT COUNT(*) FROM ORVAN.LOG_LEITURA_ETIQUETA WHERE CHAVE = '1002') || ' ' ||\n"
               "       NVL(LIBERADA_RECEPCAO, 0) || ' ' || DECODE(DATA_ENCERRAMENTO, NULL, 0, 1) ESTADO\n"
               "  FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1002;\n");
  }
  // Closed with its six boxes, or open with none; `fechamentos` closes wrote the label log.
  static std::string Fechada(int fechamentos) { return "ESTADO\n6 6 6 " + std::to_string(6 * fechamentos) + " 1 1\n"; }
  static std::string Aberta(int fechamentos) { return "ESTADO\n0 0 0 " + std::to_string(6 * fechamentos) + " 0 0\n"; }

  static constexpr const char* kAlterada1002 =
      "Atenção! A Ordem de Recebimento 1002 foi alterada em outra estação e encontra-se Encerrada. A tela foi "
      "atualizada. Por favor, verifique!";
};

bool Contem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

// Both press "Encerrar Recepção" on the open order: one closes it, the other is told it is closed.
TEST_F(Corridas, AmbasEncerramAMesmaOrdem) {
  for (int vez = 1; vez <= Vezes(); ++vez) {
    SCOPED_TRACE("run " + std::to_string(vez));
    const std::string db = Demo();
    const fs::path marca = dir_ / ("encontro" + std::to_string(vez));
    const std::string roteiro = Tela(4, 1002, Encontro(marca) + Encerra());
    const std::vector<int> c = Juntos(db, {roteiro, roteiro});
    const int a = c[0], b = c[1];
    ASSERT_EQ(std::min(a, b), 0) << Erro("a") << Erro("b");
    ASSERT_EQ(std::max(a, b), 1) << "both closed the order";
    EXPECT_TRUE(Contem(Erro(a == 1 ? "a" : "b"), kAlterada1002)) << Erro(a == 1 ? "a" : "b");
    ASSERT_EQ(Estado1002(db), Fechada(1));
  }
}

// One workstation undoes the close of the order while another, whose screen was opened before a
// third closed it and still offers the close, presses it: the undo and the late close each act
// on the order as stored.
TEST_F(Corridas, UmaDesfazOEncerramentoEnquantoAOutraEncerra) {
  int desfeitaPrimeiro = 0;
  for (int vez = 1; vez <= Vezes(); ++vez) {
    SCOPED_TRACE("run " + std::to_string(vez));
    const std::string db = Demo();
    const std::string n = std::to_string(vez);
    const fs::path aberta = dir_ / ("aberta" + n), fechada = dir_ / ("fechada" + n), juntas = dir_ / ("juntas" + n);
    const std::string desfaz = "meet " + fechada.string() + " 2\n" +
                               Tela(4, 1002,
                                    "    expect value B_EncerrarRecepcao &Desfazer Encerramento\n" + Encontro(juntas) +
                                        Pausa(vez) + Encerra() +
                                        "    expect value B_EncerrarRecepcao &Encerrar Recepção\n");
    const std::string encerraAtrasada = Tela(4, 1002, Encontro(aberta) + Encontro(juntas) + Encerra());
    const std::string encerra = "meet " + aberta.string() + " 2\n" + Tela(4, 1002, Encerra()) + "meet " +
                                fechada.string() + " 2\n";
    const std::vector<int> c = Juntos(db, {desfaz, encerraAtrasada, encerra});
    ASSERT_EQ(c[0], 0) << Erro("a");
    ASSERT_EQ(c[2], 0) << Erro("c");
    if (c[1] == 0) {
      // The undo came first; the late close then closed the open order.
      ++desfeitaPrimeiro;
      ASSERT_EQ(Estado1002(db), Fechada(2));
    } else {
      ASSERT_EQ(c[1], 1) << Erro("b");
      EXPECT_TRUE(Contem(Erro("b"), kAlterada1002)) << Erro("b");
      ASSERT_EQ(Estado1002(db), Aberta(1));
    }
  }
  std::printf("the undo came first in %d of %d runs\n", desfeitaPrimeiro, Vezes());
}

// One workstation closes the order while the other saves an edit of it from a screen opened
// before: the save never writes the order back open over the close.
TEST_F(Corridas, UmaEncerraEnquantoAOutraGravaOCabecalho) {
  int gravadaPrimeiro = 0;
  for (int vez = 1; vez <= Vezes(); ++vez) {
    SCOPED_TRACE("run " + std::to_string(vez));
    const std::string db = Demo();
    const fs::path marca = dir_ / ("encontro" + std::to_string(vez));
    const std::string encerra = Tela(4, 1002, Encontro(marca) + Encerra());
    const std::string grava = "open modal\n"
                              "  row View_OrdemRecebimento 4\n"
                              "  when F_OrdemRecebimentoDetalhe\n"
                              "    select PageControl1 tsOutrasInformacoes\n"
                              "    type DBMemo_Observacao Doca 7\n" +
                              Encontro(marca) + Pausa(vez) +
                              "    click B_Grava\n"
                              "  end\n"
                              "  click B_Altera\n"
                              "  click B_Sair\n"
                              "end\n";
    const std::vector<int> c = Juntos(db, {encerra, grava});
    ASSERT_EQ(c[0], 0) << Erro("a");
    if (c[1] == 0) {
      ++gravadaPrimeiro;
    } else {
      ASSERT_EQ(c[1], 1) << Erro("b");
      EXPECT_TRUE(Contem(Erro("b"), "Atenção! A Ordem de Recebimento 1002 foi alterada em outra estação e encontra-se "
                                    "Encerrada. Abra a ordem novamente para alterá-la."))
          << Erro("b");
    }
    ASSERT_EQ(Estado1002(db), Fechada(1));
  }
  std::printf("the save came first in %d of %d runs\n", gravadaPrimeiro, Vezes());
}

// One workstation changes devolution order 1006 into a purchase and saves (its devolution lot
// goes) while the other, whose screen still shows the devolution, saves an edit of the lot: the
// order never ends a devolution without its lot, or a purchase with one.
TEST_F(Corridas, UmaMudaOTipoEnquantoAOutraGravaADevolucao) {
  int devolucaoPrimeiro = 0;
  for (int vez = 1; vez <= Vezes(); ++vez) {
    SCOPED_TRACE("run " + std::to_string(vez));
    const std::string db = Demo();
    const fs::path marca = dir_ / ("encontro" + std::to_string(vez));
    auto grava = [&](const std::string& corpo) {
      return "open modal\n"
             "  row View_OrdemRecebimento 3\n"
             "  when F_OrdemRecebimentoDetalhe\n"
             "    expect value DBEdt_OrdemRecebimento 1006\n" +
             Encontro(marca) + corpo +
             "    click B_Grava\n"
             "  end\n"
             "  click B_Altera\n"
             "  click B_Sair\n"
             "end\n";
    };
    const std::vector<int> c =
        Juntos(db, {grava(Pausa(vez) + "    select DBLookupComboBox1 Compra de Produtos\n"),
                    grava("    select pgDevolucao tsDevolucaoOutras\n    type edtDevolucaoPlaca ABC1D23\n")});
    ASSERT_EQ(c[0], 0) << Erro("a");
    if (c[1] == 0) {
      ++devolucaoPrimeiro;
    } else {
      ASSERT_EQ(c[1], 1) << Erro("b");
      EXPECT_TRUE(Contem(Erro("b"), "Atenção! A Ordem de Recebimento 1006 foi alterada em outra estação e encontra-se "
                                    "Aberta. Abra a ordem novamente para alterá-la."))
          << Erro("b");
    }
    ASSERT_EQ(Sql(db, "SELECT TIPO_RECEPCAO || ' ' || (SELECT COUNT(*) FROM ORVAN_VEN.LOTE_DEVOLUCAO L\n"
                      "                                 WHERE L.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO) ESTADO\n"
                      "  FROM ORVAN_VEN.RECEPCAO_PRODUTO R WHERE R.ID_RECEPCAO_PRODUTO = 1006;\n"),
              "ESTADO\nC 0\n");
  }
  std::printf("the devolution's save came first in %d of %d runs\n", devolucaoPrimeiro, Vezes());
}

// One workstation imports and processes order 1001's supplier file and saves the order while the
// other, whose screen was opened before, releases it (the supplier's mode needs the file). The
// release never succeeds from a screen that does not know the import, and never unlinks it.
TEST_F(Corridas, ImportacaoELiberacaoDaMesmaOrdem) {
  const int kCaixas = 5;
  const fs::path arquivo = dir_ / "rio_pardo.txt";
  EscreveCaixas1001(arquivo, kCaixas, 1);
  int depois = 0;  // runs where the release came after the order was saved with its import
  for (int vez = 1; vez <= Vezes(); ++vez) {
    SCOPED_TRACE("run " + std::to_string(vez));
    const std::string db = Demo();
    const fs::path marca = dir_ / ("encontro" + std::to_string(vez));
    // The release is pressed as the import's workstation saves the order (odd runs), or just
    // after it saved it (even runs).
    std::string importa = ImportaNa1001(arquivo.string(), kCaixas);
    const std::string salva = vez % 2 ? "    click btn_importar\n    answer yes\n" : "  click B_Altera\n";
    ASSERT_NE(importa.find(salva), std::string::npos);
    importa.insert(importa.find(salva) + (vez % 2 ? salva.find('\n') + 1 : salva.size()),
                   vez % 2 ? Encontro(marca) : Encontro(marca).substr(2));
    const std::string libera = Tela(5, 1001,
                                    Encontro(marca) +
                                        "    answer yes\n"
                                        "    click B_LiberarRecepcao\n"
                                        "    expect message Confirma a Liberação para a Recepção?\n");
    const std::vector<int> c = Juntos(db, {importa, libera});
    const int a = c[0], b = c[1];
    ASSERT_EQ(a, 0) << Erro("a");
    ASSERT_EQ(b, 1) << Erro("b");
    const bool alterada =
        Contem(Erro("b"), "Atenção! A Ordem de Recebimento 1001 foi alterada em outra estação e encontra-se Aberta.");
    depois += alterada;
    EXPECT_TRUE(alterada ||
                Contem(Erro("b"), "O fornecedor 101 está configurado para Recepcionar Materiais/Produtos pela Etiqueta"))
        << Erro("b");
    // Open, linked to the processed import with every box of the file.
    ASSERT_EQ(Sql(db,
                  "SELECT NVL(RP.LIBERADA_RECEPCAO, 0) || ' ' || IP.STATUS || ' ' ||\n"
                  "       (SELECT COUNT(*) FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
                  "         WHERE C.SEQUENCIAL_ROMANEIO = IP.SEQUENCIAL_ROMANEIO AND C.NUMERO_DOCUMENTO = 45821) ESTADO\n"
                  "  FROM ORVAN_VEN.RECEPCAO_PRODUTO RP\n"
                  "  LEFT JOIN ORVAN_VEN.IMPORTACAO_PRODUTO IP ON IP.ID_IMPORTACAO_PRODUTO = RP.ID_IMPORTACAO_PRODUTO\n"
                  " WHERE RP.ID_RECEPCAO_PRODUTO = 1001;\n"),
              "ESTADO\n0 I " + std::to_string(kCaixas) + "\n");
  }
  std::printf("the release came after the import was saved in %d of %d runs\n", depois, Vezes());
}

// Another supplier's file with the same invoice number and series, and the same box numbers, was
// processed too (manifest 90): closing order 1002 receives its own six boxes only, and leaves the
// other's expected boxes as they were.
TEST_F(Corridas, OEncerramentoRecebeSoAsCaixasDaPropriaImportacao) {
  const std::string db = Demo();
  ASSERT_EQ(Sql(db,
                "INSERT INTO ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_ORIGEM,\n"
                "       CODIGO_EMPRESA_DESTINO, SEQUENCIAL_ROMANEIO, NUMERO_CAIXA, DATA_PRODUCAO, SEQUENCIAL_PRODUTO, PESO,\n"
                "       QUANTIDADE, NUMERO_DOCUMENTO, NUMERO_NOTA_SAIDA, SERIE, CODIGO_SIF)\n"
                "SELECT ID_CONSISTENCIA_ITEM_RECEPCAO + 900, CODIGO_EMPRESA_ORIGEM, CODIGO_EMPRESA_DESTINO, 90, NUMERO_CAIXA,\n"
                "       DATA_PRODUCAO, SEQUENCIAL_PRODUTO, PESO + 100, QUANTIDADE, NUMERO_DOCUMENTO, NUMERO_NOTA_SAIDA, SERIE, '9999'\n"
                "  FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE SEQUENCIAL_ROMANEIO = 10;\n"),
            "");
  Saida s = Roteiro(db, Tela(4, 1002, Encerra()));
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(Estado1002(db), Fechada(1));
  // The received boxes are the manifest's own (weights and inspection codes), and the other
  // supplier's expected boxes are still to be received.
  EXPECT_EQ(Sql(db,
                "SELECT COUNT(*) N FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I, ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
                " WHERE I.ID_RECEPCAO_PRODUTO = 1002 AND C.SEQUENCIAL_ROMANEIO = 10 AND C.NUMERO_CAIXA = I.NUMERO_CAIXA\n"
                "   AND C.PESO = I.PESO AND TO_NUMBER(C.CODIGO_SIF) = I.SIF;\n"
                "SELECT COUNT(*) N FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
                " WHERE SEQUENCIAL_ROMANEIO = 90 AND ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL;\n"),
            "N\n6\nN\n0\n");
}

// Closes that must not happen: each refused with the message naming what is wrong (made by the
// query `mensagem` on the prepared database), nothing written.
TEST_F(Corridas, EncerramentoRecusadoNaoGravaNada) {
  struct Caso {
    const char* nome;
    const char* preparo;   // SQL run on the demo database first
    const char* mensagem;  // a query whose column M is the message
  };
  const Caso casos[] = {
      {"a file of another invoice",
       "UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM SET NUMERO_DOCUMENTO = 88121\n"
       " WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO IN (SELECT ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
       "   FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO = 1)\n"
       "   AND NUMERO_CAIXA = 'BE2612000104';\n",
       "SELECT 'ATENÇÃO! O arquivo importado traz caixas da nota fiscal 88121 e a Ordem de Recebimento é da nota "
       "fiscal 88120. Por favor, verifique!' M FROM DUAL;\n"},
      // The items were programmed before the order's reception date was corrected: no destination
      // on the order's date, for the first box's product.
      {"no destination on the order's date",
       "UPDATE ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO SET DATA_RECEPCAO = TRUNC(SYSDATE) - 30\n"
       " WHERE ID_RECEPCAO_PRODUTO = 1002;\n",
       "SELECT 'Não foi encontrado destino para o produto ' || P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO ||\n"
       "       ' na data de recepção ' || TO_CHAR(TRUNC(SYSDATE) - 1, 'DD/MM/YYYY') ||\n"
       "       '. Por favor, verifique os itens programados!' M\n"
       "  FROM ORVAN_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = 6;\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string db = Demo();
    ASSERT_EQ(Sql(db, c.preparo), "");
    const std::string m = Sql(db, c.mensagem);
    ASSERT_EQ(m.substr(0, 2), "M\n") << m;
    Saida s = Roteiro(db, Tela(4, 1002, Encerra()));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(Contem(s.err, m.substr(2, m.size() - 3))) << s.err << "\nexpected: " << m;
    EXPECT_EQ(Estado1002(db), Aberta(0));
  }
}

// A supplier file whose boxes carry another invoice than the order's is refused when processed,
// naming both numbers; nothing of it becomes expected boxes.
TEST_F(Corridas, ArquivoDeOutraNotaERecusadoAoProcessar) {
  const std::string db = Demo();
  const fs::path arquivo = dir_ / "rio_pardo.txt";
  EscreveCaixas1001(arquivo, 3, 1);
  std::string texto = Le(arquivo);
  for (size_t p = texto.find(";45821;"); p != std::string::npos; p = texto.find(";45821;", p)) texto.replace(p, 7, ";45690;");
  Escreve(arquivo, texto);
  Saida s = Roteiro(db,
                    "open modal\n"
                    "  row View_OrdemRecebimento 5\n"
                    "  when F_OrdemRecebimentoDetalhe\n"
                    "    expect value DBEdt_OrdemRecebimento 1001\n"
                    "    select PageControl1 tsConsistenciaLeitura\n"
                    "    when F_OrdemRecebimentoImportarProdutoDetalhe\n"
                    "      type edtCaminhoArquivo\n"
                    "      file " + arquivo.string() + "\n"
                    "      answer yes\n"
                    "      click btnAdicionaArquivo\n"
                    "      expect rows Q_ItensImportados 3\n"
                    "      click B_Importar\n"
                    "      expect message ATENÇÃO! O arquivo traz caixas da nota fiscal 45690 e a Ordem de Recebimento é da "
                    "nota fiscal 45821. Por favor verifique.\n"
                    "      click B_Sair\n"
                    "    end\n"
                    "    click btn_importar\n"
                    "    answer yes\n"
                    "    click B_Sair\n"
                    "  end\n"
                    "  click B_Altera\n"
                    "  click B_Sair\n"
                    "end\n");
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(Sql(db, "SELECT COUNT(*) N FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
                    " WHERE NUMERO_DOCUMENTO IN (45821, 45690);\n"),
            "N\n0\n");
}

}  // namespace
