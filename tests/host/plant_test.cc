// A plant of its own, as a new user puts it in following the README: the template of
// host/templates run on an empty database, a supplier's file imported and the order closed
// through the screens, and the certificate of the sale printed.
#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "host/refhost_fixture.h"

namespace {

class PlantaPropria : public RefhostTest {
 protected:
  // The templates copied into the test's folder, where the commands run.
  void CopiaModelos() {
    for (const auto& e : fs::directory_iterator(fs::path(SOURCE_DIR) / "host" / "templates"))
      fs::copy_file(e.path(), dir_ / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  Saida Aqui(const std::string& args) { return Executa(args, dir_); }
  // A new, empty database of the engine the suite runs on, created with 'refhost init'.
  std::string NovoBanco(const std::string& arquivo = "plant.db") {
    const std::string banco = NoServidor() ? BancoVazio() : arquivo;
    Saida s = Aqui("init " + banco);
    EXPECT_EQ(s.codigo, 0) << s.err;
    return banco;
  }
  std::string Consulta(const std::string& sql, const std::string& banco = "plant.db") {
    Escreve(dir_ / "consulta.sql", sql);
    Saida s = Aqui("sql " + banco + " consulta.sql");
    return s.out + s.err;
  }
};

std::vector<std::string> Linhas(const fs::path& arquivo) {
  std::vector<std::string> linhas;
  std::istringstream texto(Le(arquivo));
  for (std::string l; std::getline(texto, l);) linhas.push_back(l);
  return linhas;
}

TEST_F(PlantaPropria, TheTemplateReceivesAFileClosesTheOrderAndPrintsTheCertificate) {
  CopiaModelos();
  const std::string db = NovoBanco();
  Saida sql = Aqui("sql " + db + " plant.sql");
  ASSERT_EQ(sql.codigo, 0) << sql.err;
  Saida run = Aqui("run " + db + " receive.script");
  ASSERT_EQ(run.codigo, 0) << run.err;
  EXPECT_EQ(Consulta("SELECT NUMERO_CAIXA, PESO, QUANTIDADE, CODIGO_ALMOXARIFADO FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO\n"
                     " WHERE ID_RECEPCAO_PRODUTO = 500 ORDER BY NUMERO_CAIXA;\n", db),
            "NUMERO_CAIXA|PESO|QUANTIDADE|CODIGO_ALMOXARIFADO\n"
            "FX00000001|20.05|4|1\n"
            "FX00000002|19.8|4|1\n");
  Saida venda = Aqui("sql " + db + " sale.sql");
  ASSERT_EQ(venda.codigo, 0) << venda.err;
  Saida print = Aqui("print " + db + " ex_impressao_certificado_sanitario_marvek --orders 600 --out out");
  ASSERT_EQ(print.codigo, 0) << print.err;
  // The received boxes' entry lots went into the order; they are the supplier's establishment's.
  EXPECT_EQ(print.out, "ex_impressao_certificado_sanitario_marvek: 1 page(s), 0 refused position(s), 0 lot(s) "
                       "marked (2 lot(s) of establishment 4321 not marked: the company's SIF is 1234)\n");
  const std::vector<std::string> linhas = Linhas(dir_ / "out" / "ex_impressao_certificado_sanitario_marvek.txt");
  ASSERT_GE(linhas.size(), 29u);
  // The body line and the footer's totals of the page.
  EXPECT_NE(linhas[12 - 1].find("CARNE BOVINA RESFRIADA - PICANHA"), std::string::npos) << linhas[11];
  EXPECT_EQ(linhas[23 - 1].substr(76, 30), "         39,850           8,00");
  // The consignee and the destination of the order's customer.
  EXPECT_EQ(linhas[27 - 1].substr(102), "Mercado Cliente Ltda");
  EXPECT_NE(linhas[29 - 1].find("Porto Alegre - RS"), std::string::npos) << linhas[28];
}

// A wrong id in the plant's rows fails at its own statement, naming what is missing; nothing of
// the statement stays and the script stops there.
TEST_F(PlantaPropria, AWrongIdInThePlantsRowsFailsAtOnceNamingWhatIsMissing) {
  CopiaModelos();
  const std::string db = NovoBanco();
  std::string sql = Le(dir_ / "plant.sql");
  const std::string fornecedor = "VALUES (500, 'Fornecedor Exemplo S.A.', '44555666000170', 500, 4321, 'SIF', 4, 500,";
  const size_t i = sql.find(fornecedor);
  ASSERT_NE(i, std::string::npos);
  sql.replace(i, fornecedor.size(), "VALUES (500, 'Fornecedor Exemplo S.A.', '44555666000170', 500, 4321, 'SIF', 4, 501,");
  Escreve(dir_ / "errado.sql", sql);
  const int linha = 1 + static_cast<int>(std::count(sql.begin(), sql.begin() + static_cast<long>(sql.rfind("INSERT", i)), '\n'));
  Saida s = Aqui("sql " + db + " errado.sql");
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err.find("errado.sql:" + std::to_string(linha) + ": "), std::string::npos) << s.err;
  const std::string motivo = NoServidor() ? "(ORVAN_MAT.FK_FORNECEDOR_LAYOUT_ARQUIVO) violated - parent key not found"
                                          : "ORVAN_MAT.FORNECEDOR (ID_LAYOUT_ARQUIVO_EXP_REC) = (501): no such row in "
                                            "ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC)";
  EXPECT_NE(s.err.find(motivo), std::string::npos) << s.err;
  EXPECT_EQ(Consulta("SELECT (SELECT COUNT(*) FROM ORVAN_MAT.FORNECEDOR) F, (SELECT COUNT(*) FROM ORVAN_VEN.PRODUTO) P "
                     "FROM DUAL;\n", db),
            "F|P\n0|0\n");
}

// The file's extension is not the one its layout takes: the failing line says which it takes.
TEST_F(PlantaPropria, AFileOfTheWrongExtensionIsReportedWithTheOneItsLayoutTakes) {
  CopiaModelos();
  const std::string db = NovoBanco();
  ASSERT_EQ(Aqui("sql " + db + " plant.sql").codigo, 0);
  fs::copy_file(dir_ / "supplier-file.csv", dir_ / "supplier-file.txt");
  std::string roteiro = Le(dir_ / "receive.script");
  const size_t arquivo = roteiro.find("edtCaminhoArquivo supplier-file.csv");
  ASSERT_NE(arquivo, std::string::npos);
  roteiro.replace(arquivo, 35, "edtCaminhoArquivo supplier-file.txt");
  Escreve(dir_ / "txt.script", roteiro);
  Saida s = Aqui("run " + db + " txt.script");
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err.find("line 14: expected 'Deseja importar o arquivo?', got 'Operation aborted'"),
            std::string::npos)
      << s.err;
  EXPECT_NE(s.err.find("message shown: Extensão de arquivo inválida!\n"
                       "    (the layout 500 - Fornecedor Exemplo - CSV (format E) takes files ending .CSV)"),
            std::string::npos)
      << s.err;
  EXPECT_NE(s.err.find("message shown: Operation aborted"), std::string::npos) << s.err;
  // Nothing of the file stayed; the import is divergent.
  EXPECT_EQ(Consulta("SELECT STATUS, (SELECT COUNT(*) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO) N\n"
                     "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO;\n", db),
            "STATUS|N\nD|0\n");
}

// 'controls' prints the form's names; --language switches the base forms' captions.
TEST_F(PlantaPropria, ControlsListsTheFormAndLanguageSwitchesItsCaptions) {
  CopiaModelos();
  std::string roteiro = Le(dir_ / "receive.script");
  const std::string pagina = "    select PageControl1 tsConsistenciaLeitura\n";
  ASSERT_NE(roteiro.find(pagina), std::string::npos);
  roteiro.insert(roteiro.find(pagina) + pagina.size(), "    controls\n");
  Escreve(dir_ / "c.script", roteiro);
  struct Caso {
    const char* idioma;
    const char* sair;
  };
  for (const Caso& c : {Caso{"1", "\"&Sair\""}, Caso{"2", "\"&Salir\""}, Caso{"3", "\"E&xit\""}}) {
    const std::string db = NovoBanco(std::string("plant") + c.idioma + ".db");
    ASSERT_EQ(Aqui("sql " + db + " plant.sql").codigo, 0);
    Saida s = Aqui("run " + db + " c.script --language " + c.idioma);
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out.rfind("form F_OrdemRecebimentoDetalhe: TF_OrdemRecebimentoDetalhe", 0), 0u) << s.out;
    EXPECT_NE(s.out.find(std::string("B_Sair: TSpeedButton ") + c.sair), std::string::npos) << c.idioma;
    // The page just chosen, a grid's view with its columns, the datasets.
    for (const char* nome : {"tsConsistenciaLeitura: TTabSheet page \"", ", active\n", "      column ",
                             "  Q_ConsistenciaLeitura: TQuery ("})
      EXPECT_NE(s.out.find(nome), std::string::npos) << nome << "\n" << s.out;
  }
  Saida errado = Aqui("run plantx.db c.script --language 4");
  EXPECT_EQ(errado.codigo, 2);
  EXPECT_NE(errado.err.find("--language 1|2|3"), std::string::npos) << errado.err;
}

// The README's backup while a workstation works: commits still in the log beside the file are in
// the backup, and its sequences go on after the values already drawn. The file copied alone
// lacks them.
TEST_F(PlantaPropria, TheBackupCommandTakesWhatTheLogHoldsAndTheSequences) {
  if (NoServidor()) GTEST_SKIP() << "the embedded engine's files";
  CopiaModelos();
  ASSERT_EQ(Aqui("init plant.db").codigo, 0);
  ASSERT_EQ(Aqui("sql plant.db plant.sql").codigo, 0);
  // Another workstation's session stays open with a commit of its own in the log.
  sqlite3* outra = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "plant.db").c_str(), &outra), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(outra, "INSERT INTO ORVAN_MAT__ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) "
                                "VALUES (2, 1, 'Camara de Congelados')", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(outra);
  EXPECT_GT(fs::file_size(dir_ / "plant.db-wal"), 0u);
  const std::string seq = "SELECT ORVAN_VEN.SQ_ROMANEIO.NEXTVAL N FROM DUAL;\n";
  const std::string antes = Consulta(seq);
  fs::copy_file(dir_ / "plant.db", dir_ / "copied.db");
  const std::string comando = "cd '" + dir_.string() + "' && sqlite3 plant.db \".backup 'backup.db'\"";
  ASSERT_EQ(std::system(comando.c_str()), 0) << comando;
  sqlite3_close(outra);

  auto em = [&](const std::string& banco, const std::string& sql) {
    Escreve(dir_ / "q.sql", sql);
    Saida s = Aqui("sql " + banco + " q.sql");
    return s.out + s.err;
  };
  const std::string conta = "SELECT COUNT(*) N FROM ORVAN_MAT.ALMOXARIFADO;\n";
  EXPECT_EQ(em("backup.db", conta), "N\n2\n");
  EXPECT_EQ(em("copied.db", conta), "N\n1\n");
  const std::string depois = em("backup.db", seq);
  ASSERT_EQ(antes.rfind("N\n", 0), 0u) << antes;
  ASSERT_EQ(depois.rfind("N\n", 0), 0u) << depois;
  EXPECT_GT(std::stoll(depois.substr(2)), std::stoll(antes.substr(2)));
}

}  // namespace
