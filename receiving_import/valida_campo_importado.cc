// Checks of one converted value of a layout-driven file against the rules of its item column.
#include "platform/core/text.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

namespace {

struct Regra {
  const char* coluna;
  const char* zeros;
  const char* posicao;
  const char* erro;
};

// Columns absent from this table are accepted unchecked. The zeros are compared as text with the
// trimmed value, so their length matters.
const Regra kRegras[] = {
    {"NUMERO_CAIXA", "0000000000", "Número Caixa", "Número da Caixa não informado"},
    {"CODIGO_PRODUTO_ARQUIVO", "000000000000", "Cód. Produto", "Código do Produto não informado"},
    {"DATA_PRODUCAO", "00000000", "Data Produção", "Data Produção não informado"},
    {"DATA_VALIDADE", "00000000", "Data Validade", "Data Validade não informada"},
    {"PESO_LIQUIDO", "000000", "Peso Líquido", "Peso Líquido não informado"},
    {"PESO_BRUTO", "000000", "Peso Bruto", "Peso Bruto não informado"},
    {"QUANTIDADE", "000000", "Quantidade Peças", "Quantidade não informada ou deve ser maior do que ZERO"},
};

}  // namespace

// The first rule whose column matches decides, and one call records at most one inconsistency: a
// missing value returns before the look-ups, which run for the box number and the product code
// alone. Failures are recorded here, not raised, so checking can go on with the next value.
void TF_OrdemRecebimentoImportarProdutoDetalhe::validaCampoImportado(int linha, const std::string& arquivo,
                                                                    const std::string& campoTabela,
                                                                    const std::string& valor) {
  const std::string v = Trim(valor);
  for (const Regra& r : kRegras) {
    if (campoTabela != r.coluna) continue;
    if (v.empty() || v == r.zeros) {
      registraInconsistencia(0, linha, arquivo, r.posicao, v, r.erro);
      return;
    }
    if (campoTabela == "NUMERO_CAIXA") {
      // The supplier comes from the current record of MainTable, which must therefore be the
      // import being checked. An empty file name means that the box was not found in an earlier
      // import.
      std::string nomeArquivo =
          arquivoDaCaixa(v, MainTable->FieldByName("CODIGO_FORNECEDOR")->AsFloat());
      if (!nomeArquivo.empty())
        registraInconsistencia(0, linha, arquivo, r.posicao, v,
                               "A Caixa número (" + v + ") já foi importada no arquivo (" + Trim(nomeArquivo) + ")");
    } else if (campoTabela == "CODIGO_PRODUTO_ARQUIVO") {
      if (produtoDoFornecedor(v, true).IsNull())
        registraInconsistencia(0, linha, arquivo, r.posicao, v, importacao::MensagemProdutoNaoConfigurado(v, linha));
    }
    return;
  }
}
