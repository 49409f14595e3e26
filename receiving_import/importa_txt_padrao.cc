// The system's own fixed-width product file: a base line of 191 to 446 characters, or a full
// line of exactly 447 with the slaughter block.
#include <optional>

#include "framework/sql_routines_db.h"
#include "platform/core/text.h"
#include "receiving_import/linha_fixa.h"

using namespace importacao;

namespace {

// Checks and stores product lines that may also carry pallet data and slaughter data. The import
// method assigns three stages and passes them to executaImportacao: estrutura tests length,
// conteudo tests the slices, and itens builds and inserts one row per line. For full lines,
// conteudo also asks the database, through ExisteLinha, whether the supplier, species and age
// codes are mapped. The itens stage cuts the line again instead of reusing checked values, so
// positions and the full-length test must agree between the two.
const char* const kFornecedorIntegracao = " em Fornecedor Integração - Ex_F_FornecedorIntegracao - Brevoldi.Dll";

// At this length a line holds just the first ten of the 25 box number positions, 182 to 191.
constexpr int kMinimo = 191;
// This is both the upper limit and the exact length that switches on the slaughter block, whose
// last field, 14 positions from 434, ends here. A line of 446 characters is handled as a base
// line.
constexpr int kCompleta = 447;

// Tells whether the query returns at least one row; the selected columns are not read. The names
// in valores must match the parameters in the SQL. Each call opens a query of its own, which is
// why the caller avoids repeating lookups.
bool ExisteLinha(const std::string& sql, const std::vector<std::pair<std::string, Variant>>& valores) {
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(sql);
  for (const auto& [nome, valor] : valores) {
    TParam& p = q.ParamByName(nome);
    // A value that is not a string is bound as a float, so the numeric ids from Numero take the
    // second branch.
    if (valor.IsString())
      p.SetAsString(valor.AsString());
    else
      p.SetAsFloat(valor.AsFloat());
  }
  q.Open();
  return !q.IsEmpty();
}

// The supplier must be in both tables, joined by its registration number; being in only one of
// them gives no row.
const char* const kSqlFornecedorIntegracao =
    "select f.codigo_fornecedor, f.razao_social\r\n"
    "  from orvan_ven.fornecedor_integracao fi, orvan_mat.fornecedor f\r\n"
    " where fi.cnpj = f.cgc\r\n"
    "   and f.cgc = :cnpj";
// Translates the supplier's own species code, so it depends on the supplier mapping too. A
// supplier without one finds no species here, whatever the code.
const char* const kSqlEspecieIntegracao =
    "select eg.id_especie_gado\r\n"
    "  from orvan_ven.fornecedor_integracao fi, orvan_mat.fornecedor f, orvan_pec.especie_gado_integra eg\r\n"
    " where fi.cnpj = f.cgc\r\n"
    "   and f.cgc = :cnpj\r\n"
    "   and eg.id_fornecedor_integracao = fi.id_fornecedor_integracao\r\n"
    "   and eg.id_especie_gado_origem = :id_especie";
// The age code follows the same path as the species code: it is matched within the mappings of one
// supplier, not across all of them.
const char* const kSqlIdadeIntegracao =
    "select ii.id_idade\r\n"
    "  from orvan_ven.fornecedor_integracao fi, orvan_mat.fornecedor f, orvan_pec.idade_integra ii\r\n"
    " where fi.cnpj = f.cgc\r\n"
    "   and f.cgc = :cnpj\r\n"
    "   and ii.id_fornecedor_integracao = fi.id_fornecedor_integracao\r\n"
    "   and ii.id_idade_origem = :id_idade";

}  // namespace

void TF_OrdemRecebimentoImportarProdutoDetalhe::importaTxtPadrao(const std::string& caminho) {
  const std::string nome = NomeArquivo(caminho);
  TEtapasImportacao e = EtapasFormatoFixo(*this, caminho);

  e.estrutura = [this, nome](ArquivoFornecedor& arquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      int64_t n = CharLength(linha);
      const int numero = i + 1;
      if (n < kMinimo)
        RecusaLinha(*this, nome, numero, "1 a 206", "Não possui a quantidade mínima de caracteres necessários.");
      // Excess length is registered as an inconsistency rather than passed to RecusaLinha as a
      // short line is.
      if (n > kCompleta)
        registraInconsistencia(0, numero, nome, "1 a 447", "",
                               "Não possui a quantidade máxima de caracteres permitidos.");
      avancaProgresso();
    });
  };

  e.conteudo = [this, nome](ArquivoFornecedor& arquivo) {
    // These persist from line to line within one run of the stage. An empty optional differs from
    // every string, so the first full line is looked up even if its slice is empty.
    std::optional<std::string> ultimoCnpj, ultimaEspecie, ultimaIdade;
    arquivo.Linhas([&](const std::string& linha, int i) {
      const VerificaLinha v(*this, nome, linha, i + 1);

      v.Caixa({182, 25, "0000000000", "182 a 206", "Número da Caixa não informado"});
      v.Exige({53, 8, "00000000", "53 a 60", "Data Produção não informado"});
      v.Produto({37, 12, "000000000000", "37 a 48", "Código do Produto não informado"});
      v.Exige({85, 6, "000000", "85 a 90", "Peso Líquido não informado"});
      v.Exige({175, 6, "000000", "175 a 180", "Quantidade não informada ou deve ser maior do que ZERO"});
      v.Exige({61, 8, "00000000", "61 a 68", "Data Validade não informada"});
      v.Exige({7, 9, "000000000", "7 a 15", "Número Documento não informado"});
      std::string serie = FatiaLimpa(linha, 4, 3);
      if (serie.empty()) v.Registra("4 a 6", serie, "Série Nota não informado");

      std::string interna = FatiaLimpa(linha, 91, 6), externa = FatiaLimpa(linha, 97, 6);
      double tara = (Numero(interna) + Numero(externa)) / 1000.0;
      // With both tares at zero, the tare is derived from gross minus net: "001300" and "001250"
      // give about 0.05, and nothing is registered.
      if (tara == 0) {
        std::string bruto = FatiaLimpa(linha, 150, 6), liquido = FatiaLimpa(linha, 85, 6);
        tara = Milesimos(bruto) - Milesimos(liquido);
        // Gross and net written identically are accepted as a real zero tare. Only weights equal
        // in value but different in text reach the message.
        if (tara == 0 && bruto != liquido)
          v.Registra("91 a 96 e 97 a 102", interna + "e" + externa,
                   "Soma de Tara Embalagem com Tara Total ficando zerada");
      }

      // A base line ends its checks here. Progress is advanced before returning because the call
      // at the end is skipped, and each line must count once.
      if (CharLength(linha) != kCompleta) {
        avancaProgresso();
        return;
      }
      v.Exige({377, 1, "0", "377", "Banda não informada"});
      v.Exige({378, 4, "0000", "378 a 381", "Sequência de Abate não informada"});
      v.Exige({382, 8, "00000000", "382 a 389", "Data de Abate não informada"});
      v.Exige({390, 9, "000000000", "390 a 398", "Id Espécie Animal não informado"});
      v.Exige({399, 1, "0", "399 a 399", "Sexo não informado"});
      v.Exige({400, 9, "000000000", "400 a 408", "Idade do Animal não informada"});
      v.Exige({409, 16, "0000000000000000", "409 a 424", "D.I.A. do Animal não informado"});
      v.Exige({425, 9, "000000000", "425 a 433", "ID Registro Abate não informado"});
      v.Exige({434, 14, "000000000", "434 a 447", "CNPJ do Fornecedor não informado"});

      // Consecutive lines of one supplier and animal class look the mappings up once.
      const std::string cnpj = Fatia(linha, 434, 14);
      // The keys are cut with Fatia and compared as they stand; Trim is applied only to the text
      // shown in the messages.
      const std::string especie = Fatia(linha, 390, 9);
      const std::string idade = Fatia(linha, 400, 9);
      // Only the previous line is remembered. An unmapped supplier on ten lines in a row is
      // registered once, at the first, while the order A, B, A causes three lookups.
      if (ultimoCnpj != cnpj) {
        ultimoCnpj = cnpj;
        if (!ExisteLinha(kSqlFornecedorIntegracao, {{"cnpj", Variant(cnpj)}}))
          v.Registra("434 a 447", Trim(cnpj), std::string("Fornecedor não localizado") + kFornecedorIntegracao);
      }
      if (ultimaEspecie != especie) {
        ultimaEspecie = especie;
        // The code is bound as a number, so "000000012" is searched as 12 and leading zeros do not
        // matter.
        if (!ExisteLinha(kSqlEspecieIntegracao, {{"cnpj", Variant(cnpj)}, {"id_especie", Variant(Numero(especie))}}))
          v.Registra("390 a 398", Trim(especie), std::string("Espécie não parametrizada") + kFornecedorIntegracao);
      }
      if (ultimaIdade != idade) {
        ultimaIdade = idade;
        if (!ExisteLinha(kSqlIdadeIntegracao, {{"cnpj", Variant(cnpj)}, {"id_idade", Variant(Numero(idade))}}))
          v.Registra("400 a 408", Trim(idade), std::string("Idade  não parametrizada") + kFornecedorIntegracao);
      }
      avancaProgresso();
    });
  };

  e.itens = [this](ArquivoFornecedor& arquivo, double idArquivo) {
    arquivo.Linhas([&](const std::string& linha, int i) {
      const std::string codigo = FatiaLimpa(linha, 37, 12);
      const Variant produto = ProdutoDoItem(*this, codigo, i + 1);
      double interna = Milesimos(FatiaLimpa(linha, 91, 6));
      double externa = Milesimos(FatiaLimpa(linha, 97, 6));
      // The row is built in a vector because the pallet and slaughter columns are appended only
      // when present; otherwise they are left out of the insert. The weighing sequence is read
      // from positions 19 to 24, not taken from the line number.
      std::vector<std::pair<const char*, Variant>> v = {
          {"ID_IMPORTACAO_PRODUTO_ITEM", NumeroVar(ProximaSequencia("ORVAN_VEN.SQ_IMPORTACAO_PRODUTO_ITEM"))},
          {"ID_IMPORTACAO_PRODUTO_ARQUIVO", NumeroVar(idArquivo)},
          {"SERIE", NumeroVar(Numero(FatiaLimpa(linha, 4, 3)))},
          {"NUMERO_DOCUMENTO", NumeroVar(Numero(FatiaLimpa(linha, 7, 9)))},
          {"SEQUENCIA_PESAGEM", NumeroVar(Numero(FatiaLimpa(linha, 19, 6)))},
          {"CODIGO_PRODUTO_ARQUIVO", Variant(codigo)},
          {"SEQUENCIAL_PRODUTO", produto},
          {"DATA_PRODUCAO", Variant::FromDateTime(DataDDMMYYYY(FatiaLimpa(linha, 53, 8)))},
          {"DATA_VALIDADE", Variant::FromDateTime(DataDDMMYYYY(FatiaLimpa(linha, 61, 8)))},
          {"PESO_LIQUIDO", Variant(Milesimos(FatiaLimpa(linha, 85, 6)))},
          {"TARA_INTERNA", Variant(interna)},
          {"TARA_EXTERNA", Variant(externa)},
          {"TARA_TOTAL", Variant((Numero(FatiaLimpa(linha, 91, 6)) + Numero(FatiaLimpa(linha, 97, 6))) / 1000.0)},
          {"PESO_BRUTO", Variant(Milesimos(FatiaLimpa(linha, 150, 6)))},
          {"QUANTIDADE", Variant(Milesimos(FatiaLimpa(linha, 175, 6)))},
          {"NUMERO_CAIXA", Variant(FatiaLimpa(linha, 182, 25))},
          {"CODIGO_SIF", Variant(FatiaLimpa(linha, 329, 4))},
      };
      // The pallet number opens this block whatever the line length. Without it, the four tares
      // below are not stored even if they are filled in.
      if (campoInformado(linha, 333, 20, "00000000000000000000")) {
        // Twenty digits exceed an int64 and the exact range of a double, which matters before
        // replacing NumeroDeFatia with the Numero used for shorter fields.
        v.emplace_back("ID_PALLET", NumeroDeFatia(Fatia(linha, 333, 20)));
        // Four slices of six positions follow one another from 353 to 376, directly before the
        // slaughter block at 377.
        const struct { int inicio; const char* coluna; } taras[] = {
            {353, "TARA_PALLET"}, {359, "TARA_RACK"}, {365, "TARA_STRECH"}, {371, "TARA_CANTONEIRA"}};
        // Each tare is tested by itself, so one left blank or at zero adds no column. The values
        // are not divided by 1000: "000250" is stored as 250, whereas the internal and external
        // tares are scaled.
        for (const auto& t : taras)
          if (campoInformado(linha, t.inicio, 6, "000000"))
            v.emplace_back(t.coluna, NumeroVar(Numero(Fatia(linha, t.inicio, 6))));
      }
      // This is the same length test as in conteudo, so slaughter columns are filled only from
      // lines whose block went through those checks.
      if (CharLength(linha) == kCompleta) {
        v.emplace_back("BANDA", NumeroVar(Numero(Fatia(linha, 377, 1))));
        v.emplace_back("SEQUENCIA_ABATE", NumeroVar(Numero(Fatia(linha, 378, 4))));
        v.emplace_back("DATA_ABATE", Variant::FromDateTime(DataDDMMYYYY(FatiaLimpa(linha, 382, 8))));
        v.emplace_back("ID_ESPECIE", NumeroVar(Numero(Fatia(linha, 390, 9))));
        v.emplace_back("SEXO", Variant(FatiaLimpa(linha, 399, 1)));
        v.emplace_back("ID_IDADE", NumeroVar(Numero(Fatia(linha, 400, 9))));
        // Kept as text, like the supplier registration number below, so leading zeros survive.
        v.emplace_back("DIA", Variant(FatiaLimpa(linha, 409, 16)));
        v.emplace_back("ID_REGISTRO_ABATE", NumeroVar(Numero(Fatia(linha, 425, 9))));
        v.emplace_back("CNPJ_FORNECEDOR", Variant(FatiaLimpa(linha, 434, 14)));
      }
      insereItem(v);
      avancaProgresso();
    });
  };
  // Ownership of the stages passes on here, so they must be complete by now and e must not be used
  // again.
  executaImportacao(std::move(e));
}
