// Layout-driven fixed-width files: widths from the masks, "REAL" fields in either width with
// their scale, and the per-line failure.
#include "import_fixture.h"

namespace {

// Imports fixed-width lines, where each field's position follows from the widths of the fields
// before it, and checks the stored items, findings and messages. The fixture registers one layout
// whose masks cover text, scaled numbers and dates. The last test calls the mask functions
// directly, without a form or database, to pin the widths, types and scales that the imports
// depend on.
constexpr int kLayout = 920;

class TextoFixoTest : public ImportTest {
 protected:
  // The order fixes the positions: changing a mask moves the start of each field after it, and the
  // literal lines in the tests must follow.
  TextoFixoTest() {
    Layout(kLayout, "F",
           {{"CODIGO_PRODUTO", "XXX"},
            {"NUMERO_CAIXA", "9999999999"},
            {"PESO", "9999.99"},
            {"DATA_PRODUCAO", "DDMMYYYY"},
            {"HORA_GERACAO_VOLUME", "HH24:MI:SS"},
            {"QTDE_PC_CX", "999999"},
            {"DATA_VALIDADE", "DD.MM.YYYY"},
            {"SERIE_DOCUMENTO", "999"}});
  }
};

TEST_F(TextoFixoTest, RealFieldsInEitherWidthAndMasksThatGiveTheWidth) {
  // Same values, the weight written with and without its separator; the date with dots reads
  // 10 characters but advances 8, so the series starts inside it.
  Importa(Arquivo("fixo.txt", {"9410000001234" "0012.50" "01032025" "10:20:30" "000002" "01.06.2025",
                               "9410000001235" "001250" "01032025" "10:20:30" "000002" "01.06.2025" "XXXXXXXX"}),
          kLayout);
  EXPECT_EQ(ErroDaExecucao(), "");
  db::ResultSet rs = Exec("SELECT NUMERO_CAIXA, PESO_LIQUIDO, DATA_PRODUCAO, QUANTIDADE, DATA_VALIDADE, SERIE "
                          "FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY NUMERO_CAIXA");
  // The weight takes seven characters in the first line and six in the second, so the fields after
  // it start one position earlier there. Without a separator, 001250 is scaled by 0.01 to 12.5.
  ASSERT_EQ(rs.rows.size(), 2u);
  for (const auto& r : rs.rows) {
    EXPECT_DOUBLE_EQ(r[1].AsFloat(), 12.5);
    EXPECT_EQ(r[2].AsString(), "01/03/2025");
    EXPECT_EQ(r[3].AsInteger(), 2);  // "999999" is a text mask: stored as written
    EXPECT_EQ(r[4].AsString(), "01/06/2025");
  }
  // The series starts inside the date: its last two characters and what follows.
  EXPECT_EQ(rs.rows[0][5].AsString(), "25");
  // The validity date starts at offset 41 and advances to 49, so the three characters read there
  // are "25" and the first "X". The first line ends after "25".
  EXPECT_EQ(rs.rows[1][5].AsString(), "25X");
  EXPECT_EQ(rs.rows[0][0].AsString(), "0000001234");
  EXPECT_EQ(form().lblStatusImportacao->Caption(), "Importação do Arquivo Concluída!");
}

TEST_F(TextoFixoTest, AShortLineFailsWithThePerLineMessage) {
  // The second line stops after the box number, with nothing left for the weight. The complete
  // first line is not stored either.
  Importa(Arquivo("curto.txt", {"9410000001234" "0012.50" "01032025" "10:20:30" "000002" "01.06.2025",
                                "9410000001235"}),
          kLayout);
  EXPECT_EQ(ErroDaExecucao().rfind("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!\rErro: ", 0),
            0u)
      << ErroDaExecucao();
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
  EXPECT_EQ(Status(), "D");
}

TEST_F(TextoFixoTest, ChecksCarryTheLineIndexFromZero) {
  Importa(Arquivo("zeros.txt", {"9410000000000" "0012.50" "01032025" "10:20:30" "000000" "01.06.2025"}), kLayout);
  // Unlike a structure failure, a content finding does not end the checks: one line gives both
  // rows. The values are shown as written, zeros included.
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{
                {0, "Número Caixa", "0000000000", "Número da Caixa não informado"},
                {0, "Quantidade Peças", "000000", "Quantidade não informada ou deve ser maior do que ZERO"}}));
  EXPECT_EQ(ErroDaExecucao(), "Existem inconsistências no arquivo.\rProcessamento Cancelado !");
}

TEST(GeometriaDaMascara, WidthsTypesAndScale) {
  using importacao::GeometriaDaMascara;
  // qtdeFixo is how far the field advances the position and tamanho how many characters it may
  // read; they differ where a separator is optional or, for the dotted date, not counted.
  struct Caso {
    std::string mascara;
    int qtdeFixo, tamanho;
    std::string tipo;
    double fator;
  };
  // "9999.99" has six digits and one separator, hence 6 and 7, and two decimals give 0.01.
  // "HH24:MI:SS" is ten characters of mask but eight of data, as the "24" takes no space. "999999"
  // has no separator and stays text.
  const std::vector<Caso> casos = {
      {"9999.99", 6, 7, "REAL", 0.01},    {"99999.999", 8, 9, "REAL", 0.001}, {"9999,99", 6, 7, "REAL", 0.01},
      {"999999", 6, 6, "STRING", 0},      {"DD/MM/YYYY", 10, 10, "DATA", 0},  {"DD.MM.YYYY", 8, 10, "DATA", 0},
      {"HH24:MI:SS", 8, 8, "STRING", 0},  {"HH24MISS", 6, 6, "STRING", 0},    {"FM999,999.999", 11, 13, "STRING", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mascara);
    importacao::GeometriaCampo g = GeometriaDaMascara(c.mascara);
    EXPECT_EQ(g.qtdeFixo, c.qtdeFixo);
    EXPECT_EQ(g.tamanho, c.tamanho);
    EXPECT_EQ(g.tipo, c.tipo);
    // The scale is defined here for "REAL" masks; the 0 in the other cases is a filler and is not
    // compared.
    if (c.tipo == "REAL") {
      EXPECT_DOUBLE_EQ(importacao::FatorEscala(c.mascara), c.fator);
    }
  }
}

}  // namespace
