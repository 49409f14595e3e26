// A plant of its own, as a new user puts it in following the README: the template of
// host/templates run on an empty database, a supplier's file imported and the order closed
// through the screens, and the certificate of the sale printed.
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
  std::string Consulta(const std::string& sql) {
    Escreve(dir_ / "consulta.sql", sql);
    Saida s = Aqui("sql plant.db consulta.sql");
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
  ASSERT_EQ(Aqui("init plant.db").codigo, 0);
  Saida sql = Aqui("sql plant.db plant.sql");
  ASSERT_EQ(sql.codigo, 0) << sql.err;
  Saida run = Aqui("run plant.db receive.script");
  ASSERT_EQ(run.codigo, 0) << run.err;
  EXPECT_EQ(Consulta("SELECT NUMERO_CAIXA, PESO, QUANTIDADE, CODIGO_ALMOXARIFADO FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO\n"
                     " WHERE ID_RECEPCAO_PRODUTO = 500 ORDER BY NUMERO_CAIXA;\n"),
            "NUMERO_CAIXA|PESO|QUANTIDADE|CODIGO_ALMOXARIFADO\n"
            "FX00000001|20.05|4|1\n"
            "FX00000002|19.8|4|1\n");
  Saida venda = Aqui("sql plant.db sale.sql");
  ASSERT_EQ(venda.codigo, 0) << venda.err;
  Saida print = Aqui("print plant.db ex_impressao_certificado_sanitario_marvek --orders 600 --out out");
  ASSERT_EQ(print.codigo, 0) << print.err;
  const std::vector<std::string> linhas = Linhas(dir_ / "out" / "ex_impressao_certificado_sanitario_marvek.txt");
  ASSERT_GE(linhas.size(), 29u);
  // The body line and the footer's totals of the page.
  EXPECT_NE(linhas[12 - 1].find("CARNE BOVINA RESFRIADA - PICANHA"), std::string::npos) << linhas[11];
  EXPECT_EQ(linhas[23 - 1].substr(76, 30), "         39,850           8,00");
  EXPECT_NE(linhas[29 - 1].find("Porto Alegre - RS"), std::string::npos) << linhas[28];
}

// The file's extension is not the one its layout takes: the failing line says which it takes.
TEST_F(PlantaPropria, AFileOfTheWrongExtensionIsReportedWithTheOneItsLayoutTakes) {
  CopiaModelos();
  ASSERT_EQ(Aqui("init plant.db").codigo, 0);
  ASSERT_EQ(Aqui("sql plant.db plant.sql").codigo, 0);
  fs::copy_file(dir_ / "supplier-file.csv", dir_ / "supplier-file.txt");
  std::string roteiro = Le(dir_ / "receive.script");
  const size_t arquivo = roteiro.find("edtCaminhoArquivo supplier-file.csv");
  ASSERT_NE(arquivo, std::string::npos);
  roteiro.replace(arquivo, 35, "edtCaminhoArquivo supplier-file.txt");
  Escreve(dir_ / "txt.script", roteiro);
  Saida s = Aqui("run plant.db txt.script");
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
                     "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO;\n"),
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
    const std::string db = std::string("plant") + c.idioma + ".db";
    ASSERT_EQ(Aqui("init " + db).codigo, 0);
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
  Saida errado = Aqui("run plant1.db c.script --language 4");
  EXPECT_EQ(errado.codigo, 2);
  EXPECT_NE(errado.err.find("--language 1|2|3"), std::string::npos) << errado.err;
}

}  // namespace
