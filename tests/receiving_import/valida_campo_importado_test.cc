// The checks of layout-driven values, as a table of (column, value) -> findings.
#include "import_fixture.h"

namespace {

class ValidaCampoTest : public ImportTest {
 protected:
  ValidaCampoTest() {
    // Box 0000000042 imported by this supplier (not cancelled), 0000000043 in a cancelled import,
    // 0000000044 by another supplier.
    Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_FORNECEDOR, STATUS) "
         "VALUES (4001, 104, 'I'), (4002, 104, 'C'), (4003, 105, 'P')");
    // The file row links a box to its import: box 0000000042 sits in file 41, which belongs to
    // import 4001 of supplier 104. The name um.txt has to match the one quoted in the expected
    // duplicate message.
    Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, "
         "NOME_ARQUIVO) VALUES (41, 4001, 'um.txt'), (42, 4002, 'dois.txt'), (43, 4003, 'tres.txt')");
    Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO, "
         "NUMERO_CAIXA) VALUES (1, 41, '0000000042'), (2, 42, '0000000043'), (3, 43, '0000000044')");
  }
};

TEST_F(ValidaCampoTest, RulesByTargetColumn) {
  const std::string produto777 =
      "Produto (777) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
      "Fornecedores)!  Linha (5)";
  struct Caso {
    std::string coluna, valor;
    std::vector<Inconsistencia> esperadas;
  };
  // Padded input is reported trimmed: " 0000000042 " comes back as 0000000042. In these rows a run
  // of zeros counts as not informed where a single "0" passes, and an empty SEXO or a CODIGO_SIF
  // of 0000 yields no finding.
  const std::vector<Caso> casos = {
      {"NUMERO_CAIXA", "  ", {{5, "Número Caixa", "", "Número da Caixa não informado"}}},
      {"NUMERO_CAIXA", "0000000000", {{5, "Número Caixa", "0000000000", "Número da Caixa não informado"}}},
      {"NUMERO_CAIXA", " 0000000042 ",
       {{5, "Número Caixa", "0000000042", "A Caixa número (0000000042) já foi importada no arquivo (um.txt)"}}},
      {"NUMERO_CAIXA", "0000000043", {}},  // cancelled import
      {"NUMERO_CAIXA", "0000000044", {}},  // another supplier
      {"NUMERO_CAIXA", "0", {}},
      {"CODIGO_PRODUTO_ARQUIVO", "000000000000", {{5, "Cód. Produto", "000000000000", "Código do Produto não informado"}}},
      {"CODIGO_PRODUTO_ARQUIVO", "777", {{5, "Cód. Produto", "777", produto777}}},
      {"CODIGO_PRODUTO_ARQUIVO", "941", {}},
      {"DATA_PRODUCAO", "00000000", {{5, "Data Produção", "00000000", "Data Produção não informado"}}},
      {"DATA_PRODUCAO", "01/03/2025", {}},
      {"DATA_VALIDADE", "", {{5, "Data Validade", "", "Data Validade não informada"}}},
      {"PESO_LIQUIDO", "000000", {{5, "Peso Líquido", "000000", "Peso Líquido não informado"}}},
      {"PESO_LIQUIDO", "0", {}},  // a converted zero is no run of zeros
      {"PESO_BRUTO", "", {{5, "Peso Bruto", "", "Peso Bruto não informado"}}},
      {"PESO_BRUTO", "0.000", {}},
      {"QUANTIDADE", "000000", {{5, "Quantidade Peças", "000000", "Quantidade não informada ou deve ser maior do que ZERO"}}},
      {"SEXO", "", {}},
      {"CODIGO_SIF", "0000", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.coluna + " = '" + c.valor + "'");
    // Each expected list is the outcome of one call alone, so findings of the preceding row must
    // not linger in the dataset.
    form().Q_Inconsistencia->Close();
    form().validaCampoImportado(5, "arquivo.txt", c.coluna, c.valor);
    EXPECT_EQ(Inconsistencias(), c.esperadas);
  }
}

}  // namespace
