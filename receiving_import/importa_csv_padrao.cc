// The system's own semicolon file: ten fields per line in a fixed order, no quoting.
#include "framework/sql_routines_db.h"
#include "platform/core/text.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

using namespace importacao;

namespace {

const char* const kMsgInconsistencia =
    "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !";
constexpr int kDelimitadores = 9;

// Nine delimiters separate ten fields, so the two constants must change together.
constexpr int kCampos = kDelimitadores + 1;

}  // namespace

// Fills in the steps and hands them to executaImportacao. Each step walks the file afresh and
// splits the lines again, so no parsed data passes from one to another; they hold nome by value.
void TF_OrdemRecebimentoImportarProdutoDetalhe::importaCsvPadrao(const std::string& caminho) {
  const std::string nome = NomeArquivo(caminho);
  TEtapasImportacao e;
  e.caminho = caminho;
  e.extensao = ".CSV";
  e.mensagemInconsistencia = kMsgInconsistencia;
  e.idLayoutArquivo = MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsFloat();

  e.estrutura = [this, nome](ArquivoFornecedor& arquivo) {
    const std::string n = std::to_string(kDelimitadores);
    arquivo.Linhas([&](const std::string& linha, int i) {
      // erro goes to the recorded inconsistency and caixa to the dialog; an empty erro means that
      // the line passed.
      std::string erro, caixa;
      if (linha.find(';') == std::string::npos) {
        erro = " Layout fora do Padrão. Náo encontrado Delimitador \";\" ";
        caixa = "Layout fora do Padrão. Náo encontrado Delimitador \";\" ";
      } else if (posicaoDelimitador(kDelimitadores, linha, ";") == 0) {
        erro = " Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (" + n + ") ";
        caixa = "Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (" + n + ")";
      } else if (posicaoDelimitador(kDelimitadores + 1, linha, ";") > 0) {
        erro = " Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (" + n + ") ";
        caixa = "Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (" + n + ") ";
      }
      if (!erro.empty()) {
        registraInconsistencia(0, i, nome, "Padrão", "", erro);
        MessageDlg(caixa, TMsgDlgType::mtError, mbOK);
        // Abort leaves by an exception, so the first line with a wrong delimiter count ends the
        // pass and later lines are not checked.
        Abort();
      }
      avancaProgresso();
    });
  };

  e.conteudo = [this, nome](ArquivoFornecedor& arquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      const int numero = i;  // this format counts lines from 0
      std::string f[kCampos];
      extraiCampos(linha, ';', f, kCampos);
      for (std::string& c : f) AparaNoLugar(c);
      auto registra = [&](const char* posicao, const std::string& conteudo, const std::string& erro) {
        registraInconsistencia(0, numero, nome, posicao, conteudo, erro);
      };
      // Records a missing field and returns the same verdict, so the caller can skip a lookup on a
      // value that is not there. Recording does not stop the pass: one line may gather several
      // inconsistencies.
      auto obrigatorio = [&](int k, const char* zeros, const char* posicao, const char* erro) {
        if (!Informado(f[k], zeros)) registra(posicao, f[k], erro);
        return Informado(f[k], zeros);
      };
      if (obrigatorio(0, "0000000000", "Número Caixa", "Número da Caixa não informado")) {
        // Inside this block the name means the earlier import that holds the box, not the file
        // being read; empty means the box is new.
        std::string arquivo = arquivoDaCaixa(f[0]);
        if (!arquivo.empty())
          registra("Número Caixa", f[0],
                   "A Caixa número (" + f[0] + ") já foi importada no arquivo (" + Trim(arquivo) + ")");
      }
      if (obrigatorio(1, "000000000000", "Cód. Produto", "Código do Produto não informado") &&
          produtoDoFornecedor(f[1], false).IsNull())
        registra("Cód. Produto", f[1], MensagemProdutoNaoConfigurado(f[1], numero));
      // From here the verdict is not needed, only the record. Fields 5, 6 and 9 are not mandatory:
      // the first two are judged by their sum below, the last is stored as it comes.
      obrigatorio(2, "00000000", "Data Produção", "Data Produção não informado");
      obrigatorio(3, "00000000", "Data Validade", "Data Validade não informada");
      obrigatorio(4, "000000", "Peso Líquido", "Peso Líquido não informado");
      obrigatorio(7, "000000", "Peso Bruto", "Peso Bruto não informado");
      obrigatorio(8, "000000", "Quantidade Peças", "Quantidade não informada ou deve ser maior do que ZERO");
      double tara = Numero(f[5]) + Numero(f[6]);
      // With both tares zero, the gross weight minus the net weight takes their place. Net 100 and
      // gross 105 give 5 and pass; two identical texts pass too. Texts that differ but give the
      // same number, such as 0100 and 100, are recorded.
      if (tara == 0) {
        tara = Numero(f[7]) - Numero(f[4]);
        if (tara == 0 && f[7] != f[4])
          registra("Emb. Primária e Emb. Secundária", f[5] + "e" + f[6],
                   "Soma de Tara Embalagem com Tara Total ficando zerada");
      }
      avancaProgresso();
    });
  };

  e.itens = [this](ArquivoFornecedor& arquivo, double idArquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      std::string f[kCampos];
      extraiCampos(linha, ';', f, kCampos);
      const std::string codigo = Trim(f[1]);
      Variant produto = produtoDoFornecedor(codigo, false);
      // The product is looked up again for the insert; throwing here keeps an item without a
      // product from being written.
      if (produto.IsNull()) throw Exception(MensagemProdutoNaoConfigurado(codigo, i));
      const double taraInterna = Numero(f[5]), taraExterna = Numero(f[6]);
      // TARA_TOTAL is the sum of the two tares in the file, not the weight difference that the
      // content pass falls back on. The last three columns are null because this format has no
      // field for them.
      insereItem({
          {"ID_IMPORTACAO_PRODUTO_ITEM", NumeroVar(ProximaSequencia("ORVAN_VEN.SQ_IMPORTACAO_PRODUTO_ITEM"))},
          {"ID_IMPORTACAO_PRODUTO_ARQUIVO", NumeroVar(idArquivo)},
          {"NUMERO_CAIXA", Variant(Trim(f[0]))},
          {"CODIGO_PRODUTO_ARQUIVO", Variant(codigo)},
          {"SEQUENCIAL_PRODUTO", produto},
          {"DATA_PRODUCAO", Variant::FromDateTime(DataDDMMYYYY(f[2]))},
          {"DATA_VALIDADE", Variant::FromDateTime(DataDDMMYYYY(f[3]))},
          {"PESO_LIQUIDO", Variant(Numero(f[4]))},
          {"TARA_INTERNA", Variant(taraInterna)},
          {"TARA_EXTERNA", Variant(taraExterna)},
          {"PESO_BRUTO", Variant(Numero(f[7]))},
          {"QUANTIDADE", Variant(Numero(f[8]))},
          {"CODIGO_SIF", Variant(Trim(f[9]))},
          {"TARA_TOTAL", Variant(taraInterna + taraExterna)},
          {"SEQUENCIA_PESAGEM", Variant::Null()},
          {"SERIE", Variant::Null()},
          {"NUMERO_DOCUMENTO", Variant::Null()},
      });
      // Each of the three passes advances the progress once per line.
      avancaProgresso();
    });
  };
  executaImportacao(std::move(e));
}
