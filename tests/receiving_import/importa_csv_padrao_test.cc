// The internal semicolon format: ten fields, delimiter counts, checks and lines counted from 0.
#include "import_fixture.h"

namespace {

// Used both for the layout row and for the run, so the two cannot drift apart.
constexpr int kLayout = 903;

class CsvPadraoTest : public ImportTest {
 protected:
  CsvPadraoTest() { LayoutInterno(kLayout, "CSV"); }
  // Hides the base method of the same name, hence the qualified call inside; without it the call
  // would look for a match in this class alone.
  void Importa(const std::vector<std::string>& linhas) {
    ImportTest::Importa(Arquivo("produtos.csv", linhas), kLayout);
  }
};

// Ten fields, nine semicolons. The weights agree: 53,500 net plus tares 0,100 and 1,000 make
// 54,600 gross.
const std::string kLinha = "0000001234;941;01032025;01062025;53,500;0,100;1,000;54,600;2,000;1234";

TEST_F(CsvPadraoTest, FieldsAreStoredAsWritten) {
  Importa({kLinha, "0000001235;942;01032025;01062025;10;0,5;0,5;11;1;"});
  EXPECT_EQ(ErroDaExecucao(), "");
  // Sorting by box number makes rows[0] the line with box 1234 and rows[1] the one with 1235.
  db::ResultSet rs = Exec(
      "SELECT NUMERO_CAIXA, CODIGO_PRODUTO_ARQUIVO, SEQUENCIAL_PRODUTO, DATA_PRODUCAO, DATA_VALIDADE, "
      "PESO_LIQUIDO, TARA_INTERNA, TARA_EXTERNA, PESO_BRUTO, QUANTIDADE, CODIGO_SIF, TARA_TOTAL, SERIE, "
      "NUMERO_DOCUMENTO, SEQUENCIA_PESAGEM FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY NUMERO_CAIXA");
  ASSERT_EQ(rs.rows.size(), 2u);
  const auto& r = rs.rows[0];
  EXPECT_EQ(r[0].AsString(), "0000001234");
  EXPECT_EQ(r[2].AsInteger(), 70);
  EXPECT_EQ(r[3].AsString(), "01/03/2025");
  EXPECT_DOUBLE_EQ(r[5].AsFloat(), 53.5);
  EXPECT_DOUBLE_EQ(r[6].AsFloat(), 0.1);
  EXPECT_DOUBLE_EQ(r[7].AsFloat(), 1.0);
  EXPECT_DOUBLE_EQ(r[8].AsFloat(), 54.6);
  EXPECT_DOUBLE_EQ(r[9].AsFloat(), 2);
  EXPECT_EQ(r[10].AsString(), "1234");
  // The total tare is not in the file; it is the sum of the two tares, 0.1 + 1.0.
  EXPECT_DOUBLE_EQ(r[11].AsFloat(), 1.1);
  // Series, document and weighing sequence stay null even though the fixture's header carries
  // series 1 and document 123456.
  EXPECT_TRUE(r[12].IsNull());
  EXPECT_TRUE(r[13].IsNull());
  EXPECT_TRUE(r[14].IsNull());
  EXPECT_EQ(rs.rows[1][2].AsInteger(), 71);
  EXPECT_TRUE(rs.rows[1][10].IsNull());  // empty tenth field: no SIF
}

TEST_F(CsvPadraoTest, DelimiterCountsStopTheRun) {
  struct Caso {
    std::string linha;
    std::string erro;
    std::string caixa;
  };
  // Nine semicolons are required: the second line has 8 and the third 10. The text in the list and
  // the one in the box differ in their outer spaces, so each case gives both.
  const std::vector<Caso> casos = {
      {"sem delimitador", " Layout fora do Padrão. Náo encontrado Delimitador \";\" ",
       "Layout fora do Padrão. Náo encontrado Delimitador \";\" "},
      {"a;b;c;d;e;f;g;h;i", " Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9) ",
       "Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9)"},
      {kLinha + ";", " Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (9) ",
       "Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (9) "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    ui().ClearMessages();
    // Closes the list left by the case before, so that its entries are not compared again.
    form().Q_Inconsistencia->Close();
    Importa({kLinha, c.linha});
    // The good line comes first and is number 0, which makes the bad one 1.
    EXPECT_EQ(Inconsistencias(), (std::vector<Inconsistencia>{{1, "Padrão", "", c.erro}}));
    EXPECT_EQ(ui().MessageTexts().front(), c.caixa);
    EXPECT_EQ(ErroDaExecucao(), "Operation aborted");
    EXPECT_EQ(Status(), "D");
  }
}

TEST_F(CsvPadraoTest, ContentChecksCountLinesFromZero) {
  Importa({";941;01032025;01062025;53,500;0,100;1,000;54,600;2,000;",
           "0000001235;777;00000000;01062025;000000;0;0;53,5;000000;",
           "0000001236;941;01032025;;53,500;0;0;53,5;1;",
           "0000001237;941;01032025;01062025;53,5;0;0;53,5;1;"});
  const std::string produto =
      "Produto (777) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
      "Fornecedores)!  Linha (1)";
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{
                {0, "Número Caixa", "", "Número da Caixa não informado"},
                {1, "Cód. Produto", "777", produto},
                {1, "Data Produção", "00000000", "Data Produção não informado"},
                {1, "Peso Líquido", "000000", "Peso Líquido não informado"},
                {1, "Quantidade Peças", "000000", "Quantidade não informada ou deve ser maior do que ZERO"},
                {2, "Data Validade", "", "Data Validade não informada"},
                // Equal weights written differently leave the tares summing to zero.
                {2, "Emb. Primária e Emb. Secundária", "0e0", "Soma de Tara Embalagem com Tara Total ficando zerada"}}));
  EXPECT_EQ(ErroDaExecucao(), "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !");
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 0);
}

TEST_F(CsvPadraoTest, NumbersFollowTheDecimalSeparator) {
  FormatSettings().DecimalSeparator = '.';
  FormatSettings().ThousandSeparator = ',';
  Importa({kLinha});
  // With the point as decimal separator the comma values stop converting, and the message names
  // the inner tare 0,100, not the net weight before it.
  EXPECT_NE(ErroDaExecucao().find("'0,100' is not a valid floating point value"), std::string::npos)
      << ErroDaExecucao();
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
}

}  // namespace
