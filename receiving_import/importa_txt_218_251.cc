// The fixed product formats of 218 positions (at least) and 251 positions (exactly).
#include "framework/sql_routines_db.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "receiving_import/linha_fixa.h"

using namespace importacao;

namespace {

// Turns each line of a supplier's fixed-width text file into one product item. Both import methods
// take a set of stages from EtapasFormatoFixo, assign three of them and hand the set to
// executaImportacao. The estrutura stage tests line length, conteudo tests the slices and
// registers what is missing or inconsistent, and itens cuts the line again and inserts the row. No
// parsed value passes from one stage to the next, so a position changed in conteudo must be
// changed in itens as well.
const char* const kMinimo = "Não possui a quantidade mínima de caracteres necessários.";

}  // namespace

// Text made up only of zeros, and empty text, comes back unchanged, so a number of zeros does not
// turn into an empty one: "00120" gives "120", while "000" stays "000".
std::string TF_OrdemRecebimentoImportarProdutoDetalhe::removeZerosEsquerda(const std::string& texto) {
  size_t primeiro = texto.find_first_not_of('0');
  if (primeiro == std::string::npos) return texto;
  return texto.substr(primeiro);
}

// Series and document number are not cut from the line in this layout. The itens stage takes them
// from DadosArquivoHeader, which must already hold the values of this import when the rows are
// inserted.
void TF_OrdemRecebimentoImportarProdutoDetalhe::importaTxt218(const std::string& caminho) {
  const std::string nome = NomeArquivo(caminho);
  TEtapasImportacao e = EtapasFormatoFixo(*this, caminho);

  e.estrutura = [this, nome](ArquivoFornecedor& arquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      // There is only a lower limit: longer lines pass, and the later stages read nothing past
      // position 188. The index i starts at zero, hence i + 1 for the line number reported.
      if (CharLength(linha) < 218) RecusaLinha(*this, nome, i + 1, "1 a 218", kMinimo);
      avancaProgresso();
    });
  };

  e.conteudo = [this, nome](ArquivoFornecedor& arquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      const VerificaLinha v(*this, nome, linha, i + 1);
      v.Caixa({5, 10, "0000000000", "5 a 14", "Código de Barras (Número da Caixa) não informado"});
      v.Exige({173, 8, "00000000", "173 a 180", "Data de Fabricação (Produção) não informada"});
      v.Produto({48, 5, "00000", "48 a 52", "Código do Produto não informado"});
      // The result is kept because the StrToInt on this slice below must not run when the net
      // weight was not informed.
      bool liquidoInformado = v.Exige({158, 5, "00000", "158 a 162", "Peso Líquido não informado"});
      v.Exige({168, 5, "00000", "168 a 172", "Peso Bruto não informado"});
      // Whole numbers here: a slice that is not one fails the run.
      std::string brutoTexto = FatiaLimpa(linha, 168, 5);
      // The digits are whole thousandths, so "01250" becomes 1.25. A net weight that was not
      // informed counts as 0.
      double liquido = liquidoInformado ? StrToInt(FatiaLimpa(linha, 158, 5)) / 1000.0 : 0;
      double bruto = brutoTexto.empty() ? 0 : StrToInt(brutoTexto) / 1000.0;
      // Equal weights pass, and so does a net weight of 0. An empty gross weight counts as 0, so
      // with a net weight of 1.25 the line is registered here too.
      if ((liquido > 0 || bruto > 0) && liquido > bruto)
        v.Registra("158 a 162 e 168 a 172", brutoTexto, "Peso Liquido maior que o Peso Bruto");
      v.Exige({181, 8, "00000000", "181 a 188", "Data Validade não informada"});
      avancaProgresso();
    });
  };

  e.itens = [this](ArquivoFornecedor& arquivo, double idArquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      const std::string codigo = FatiaLimpa(linha, 48, 5);
      const Variant produto = ProdutoDoItem(*this, codigo, i + 1);
      double liquido = Milesimos(FatiaLimpa(linha, 158, 5));
      double bruto = Milesimos(FatiaLimpa(linha, 168, 5));
      // Subtracting the whole numbers before dividing avoids the rounding residue of subtracting
      // two fractions: 1300 - 1250 gives 50, stored as 0.05.
      double tara = (Numero(FatiaLimpa(linha, 168, 5)) - Numero(FatiaLimpa(linha, 158, 5))) / 1000.0;
      // Each line counts as one unit, and its weighing sequence is its line number from 1. The
      // whole difference between gross and net goes to the external tare, so the total equals it
      // and the internal tare is 0.
      insereItem({
          {"ID_IMPORTACAO_PRODUTO_ITEM", NumeroVar(ProximaSequencia("ORVAN_VEN.SQ_IMPORTACAO_PRODUTO_ITEM"))},
          {"ID_IMPORTACAO_PRODUTO_ARQUIVO", NumeroVar(idArquivo)},
          {"NUMERO_CAIXA", Variant(FatiaLimpa(linha, 5, 10))},
          {"CODIGO_PRODUTO_ARQUIVO", Variant(codigo)},
          {"SEQUENCIAL_PRODUTO", produto},
          {"PESO_LIQUIDO", Variant(liquido)},
          {"PESO_BRUTO", Variant(bruto)},
          {"DATA_PRODUCAO", Variant::FromDateTime(DataDDMMYYYY(FatiaLimpa(linha, 173, 8)))},
          {"DATA_VALIDADE", Variant::FromDateTime(DataDDMMYYYY(FatiaLimpa(linha, 181, 8)))},
          {"SEQUENCIA_PESAGEM", Variant(static_cast<int64_t>(i) + 1)},
          {"QUANTIDADE", Variant(1)},
          {"TARA_INTERNA", Variant(0)},
          {"TARA_EXTERNA", Variant(tara)},
          {"TARA_TOTAL", Variant(tara)},
          {"SERIE", Variant(FloatToStr(DadosArquivoHeader.serie))},
          {"NUMERO_DOCUMENTO", Variant(FloatToStr(DadosArquivoHeader.documento))},
      });
      avancaProgresso();
    });
  };
  // The stages must be assigned before this call, because e is moved from here and must not be
  // used afterwards.
  executaImportacao(std::move(e));
}

// Series and document number come from the line itself here, at 4 to 6 and 7 to 12, so each row
// carries its own pair instead of the header's.
void TF_OrdemRecebimentoImportarProdutoDetalhe::importaTxt251(const std::string& caminho) {
  const std::string nome = NomeArquivo(caminho);
  TEtapasImportacao e = EtapasFormatoFixo(*this, caminho);

  e.estrutura = [this, nome](ArquivoFornecedor& arquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      int64_t n = CharLength(linha);
      // Only 251 leaves erro null: 250 picks the minimum message and 252 the maximum one.
      const char* erro = n < 251   ? kMinimo
                         : n > 251 ? "Excedeu a quantidade máxima de caracteres permitidos."
                                   : nullptr;
      if (erro) RecusaLinha(*this, nome, i + 1, "1 a 251", erro);
      avancaProgresso();
    });
  };

  e.conteudo = [this, nome](ArquivoFornecedor& arquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      const VerificaLinha v(*this, nome, linha, i + 1);
      // The box number is checked through removeZerosEsquerda, and itens strips the zeros the same
      // way before storing it. Keep the two in step, or the number checked will differ from the
      // number stored.
      v.Caixa({179, 25, "000000000000", "179 a 203", "Número da Caixa não informado"}, removeZerosEsquerda);
      v.Exige({50, 8, "00000000", "50 a 57", "Data Produção não informado"});
      v.Produto({34, 12, "000000000000", "34 a 45", "Código do Produto não informado"});
      bool liquidoInformado = v.Exige({82, 6, "000000", "82 a 87", "Peso Líquido não informado"});
      v.Exige({138, 3, "000", "138 a 140", "Quantidade não informada ou deve ser maior do que ZERO"});
      v.Exige({58, 8, "00000000", "58 a 65", "Data Validade não informada"});
      v.Exige({7, 6, "000000", "7 a 12", "Número Documento não informado"});
      std::string serie = FatiaLimpa(linha, 4, 3);
      // Only an empty series is registered; "000" passes this test.
      if (serie.empty()) v.Registra("4 a 6", serie, "Série Nota não informado");

      std::string embalagem = FatiaLimpa(linha, 88, 6), caixaTara = FatiaLimpa(linha, 94, 6);
      double tara = 0;
      // One informed tare is enough for the sum. "000120" and "000030" add up to 150, which gives
      // 0.15.
      if (Informado(embalagem, "000000") || Informado(caixaTara, "000000"))
        tara = (Numero(embalagem) + Numero(caixaTara)) / 1000.0;
      // This value serves the check alone: an informed net weight stands in for a zero tare, while
      // itens still stores the tares cut from the line.
      if (tara == 0 && liquidoInformado) tara = Milesimos(FatiaLimpa(linha, 82, 6));
      if (tara == 0)
        v.Registra("88 a 93 e 94 a 99", embalagem + "e" + caixaTara,
                 "Soma de Tara Embalagem com Tara Total ficando zerada");
      avancaProgresso();
    });
  };

  e.itens = [this](ArquivoFornecedor& arquivo, double idArquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      const std::string codigo = FatiaLimpa(linha, 34, 12);
      const Variant produto = ProdutoDoItem(*this, codigo, i + 1);
      // The total tare is summed from the whole numbers and divided once, not added up from the
      // two fractions stored beside it.
      insereItem({
          {"ID_IMPORTACAO_PRODUTO_ITEM", NumeroVar(ProximaSequencia("ORVAN_VEN.SQ_IMPORTACAO_PRODUTO_ITEM"))},
          {"ID_IMPORTACAO_PRODUTO_ARQUIVO", NumeroVar(idArquivo)},
          {"SERIE", NumeroVar(Numero(FatiaLimpa(linha, 4, 3)))},
          {"NUMERO_DOCUMENTO", NumeroVar(Numero(FatiaLimpa(linha, 7, 6)))},
          {"CODIGO_PRODUTO_ARQUIVO", Variant(codigo)},
          {"SEQUENCIAL_PRODUTO", produto},
          {"DATA_PRODUCAO", Variant::FromDateTime(DataDDMMYYYY(FatiaLimpa(linha, 50, 8)))},
          {"DATA_VALIDADE", Variant::FromDateTime(DataDDMMYYYY(FatiaLimpa(linha, 58, 8)))},
          {"PESO_LIQUIDO", Variant(Milesimos(FatiaLimpa(linha, 82, 6)))},
          {"TARA_INTERNA", Variant(Milesimos(FatiaLimpa(linha, 88, 6)))},
          {"TARA_EXTERNA", Variant(Milesimos(FatiaLimpa(linha, 94, 6)))},
          {"TARA_TOTAL", Variant((Numero(FatiaLimpa(linha, 88, 6)) + Numero(FatiaLimpa(linha, 94, 6))) / 1000.0)},
          {"QUANTIDADE", Variant(Milesimos(FatiaLimpa(linha, 138, 3)))},
          {"NUMERO_CAIXA", Variant(removeZerosEsquerda(FatiaLimpa(linha, 179, 25)))},
      });
      avancaProgresso();
    });
  };
  executaImportacao(std::move(e));
}
