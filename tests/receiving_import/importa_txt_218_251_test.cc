// The 218- and 251-position formats: item rows from their tables, their checks and limits.
#include "import_fixture.h"

namespace {

// Builds lines of the 218- and 251-position formats from tables of position and text, imports them
// and checks the stored items or the findings. A valid base line is overlaid with a case's
// changes, so the expected findings come from those changes. In these formats findings name the
// character positions and count lines from 1. Runs within a test share the database and the form,
// so dialogs and findings are cleared between cases.
constexpr int kLayout218 = 901;
constexpr int kLayout251 = 902;

// Positions count from 1, as in the findings' position ranges, and in characters rather than
// bytes, so an accented letter takes one place. Places not written stay blank.
std::string Linha(int tamanho, const std::vector<std::pair<int, std::string>>& campos) {
  std::u32string l(static_cast<size_t>(tamanho), U' ');
  // Entries are written in order, so a later one overwrites an earlier one at the same place. Text
  // running past the end is dropped, which keeps the length exactly as asked.
  for (const auto& [pos, texto] : campos) {
    std::u32string t = ToU32(texto);
    for (size_t i = 0; i < t.size() && static_cast<size_t>(pos - 1) + i < l.size(); ++i)
      l[static_cast<size_t>(pos - 1) + i] = t[i];
  }
  return FromU32(l);
}

using Campos = std::vector<std::pair<int, std::string>>;
// Appending is what makes a change win over the base, since Linha writes the list in order. A
// change shorter than the base value leaves the rest of that value standing.
Campos Com(Campos c, const Campos& mais) {
  c.insert(c.end(), mais.begin(), mais.end());
  return c;
}

// Weights have three implied decimals: net 21358 is 21.358 and gross 21858 is 21.858. Dates are
// day, month, year without separators.
Campos Base218(const std::string& caixa = "0000001234") {
  return {{5, caixa}, {48, "10010"}, {103, "PICANHA BOVINA"}, {158, "21358"}, {168, "21858"},
          {173, "01032025"}, {181, "01062025"}};
}

// The weight and the two tares are in thousandths: 053500 is 53.5, 000100 is 0.1 and 001000 is 1.
// The box slice runs from 179 to 203, so its 15 digits are followed by blanks.
Campos Base251(const std::string& caixa = "000000000000123") {
  return {{4, "002"},       {7, "654321"},    {34, "941"},    {50, "01032025"}, {58, "01062025"},
          {82, "053500"},   {88, "000100"},   {94, "001000"}, {138, "002"},     {179, caixa}};
}

class Txt218251Test : public ImportTest {
 protected:
  // These layouts are registered by code and name alone, with no field list, so the positions are
  // not taken from masks.
  Txt218251Test() {
    LayoutInterno(kLayout218, "TXT - 218 Posições");
    LayoutInterno(kLayout251, "TXT - 251 Posições");
  }
};

TEST_F(Txt218251Test, Items218TakeTheHeadersDocumentAndTheWeightDifferenceAsTare) {
  // Longer lines are accepted; positions past 218 are ignored.
  Importa(Arquivo("p218.txt", {Linha(230, Com(Base218(), {{219, "IGNORADO"}})), Linha(218, Base218("0000001235"))}),
          kLayout218);
  EXPECT_EQ(ErroDaExecucao(), "");
  db::ResultSet rs = Exec(
      "SELECT NUMERO_CAIXA, CODIGO_PRODUTO_ARQUIVO, SEQUENCIAL_PRODUTO, PESO_LIQUIDO, PESO_BRUTO, "
      "TARA_INTERNA, TARA_EXTERNA, TARA_TOTAL, QUANTIDADE, SEQUENCIA_PESAGEM, SERIE, NUMERO_DOCUMENTO, "
      "DATA_PRODUCAO, DATA_VALIDADE, CODIGO_SIF FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY NUMERO_CAIXA");
  ASSERT_EQ(rs.rows.size(), 2u);
  const auto& r = rs.rows[0];
  EXPECT_EQ(r[0].AsString(), "0000001234");
  EXPECT_EQ(r[1].AsString(), "10010");
  EXPECT_EQ(r[2].AsInteger(), 70);
  EXPECT_DOUBLE_EQ(r[3].AsFloat(), 21.358);
  EXPECT_DOUBLE_EQ(r[4].AsFloat(), 21.858);
  EXPECT_DOUBLE_EQ(r[5].AsFloat(), 0);
  // Gross less net, 21.858 - 21.358 = 0.5, goes whole to the external tare; the internal one stays
  // 0.
  EXPECT_DOUBLE_EQ(r[6].AsFloat(), 0.5);
  EXPECT_DOUBLE_EQ(r[7].AsFloat(), 0.5);
  // The base line sets no quantity, and the item is still stored with 1.
  EXPECT_DOUBLE_EQ(r[8].AsFloat(), 1);
  EXPECT_EQ(r[9].AsInteger(), 1);
  EXPECT_EQ(rs.rows[1][9].AsInteger(), 2);  // the line number
  // Series and document number are not in the line either; the test's title names the header as
  // the document's source.
  EXPECT_EQ(r[10].AsString(), "1");
  EXPECT_EQ(r[11].AsInteger(), 123456);
  EXPECT_EQ(r[12].AsString(), "01/03/2025");
  EXPECT_EQ(r[13].AsString(), "01/06/2025");
  EXPECT_TRUE(r[14].IsNull());
}

TEST_F(Txt218251Test, Checks218) {
  struct Caso {
    Campos mudancas;
    std::vector<Inconsistencia> esperadas;
  };
  // A zero gross gives two rows, as it is both not informed and below the net of 21.358. Where net
  // and gross are swapped, the row shows the gross, 21358. A blank date is shown as empty text,
  // while one of zeros is shown as written.
  const std::vector<Caso> casos = {
      {{{5, "0000000000"}}, {{1, "5 a 14", "0000000000", "Código de Barras (Número da Caixa) não informado"}}},
      {{{173, "        "}}, {{1, "173 a 180", "", "Data de Fabricação (Produção) não informada"}}},
      {{{48, "00000"}}, {{1, "48 a 52", "00000", "Código do Produto não informado"}}},
      {{{48, "99999"}},
       {{1, "48 a 52", "99999",
         "Produto (99999) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
         "Fornecedores)!  Linha (1)"}}},
      // A net of zero is not informed and then counts as zero: no heavier-net row.
      {{{158, "00000"}}, {{1, "158 a 162", "00000", "Peso Líquido não informado"}}},
      {{{168, "00000"}},
       {{1, "168 a 172", "00000", "Peso Bruto não informado"},
        {1, "158 a 162 e 168 a 172", "00000", "Peso Liquido maior que o Peso Bruto"}}},
      {{{158, "21858"}, {168, "21358"}},
       {{1, "158 a 162 e 168 a 172", "21358", "Peso Liquido maior que o Peso Bruto"}}},
      {{{181, "00000000"}}, {{1, "181 a 188", "00000000", "Data Validade não informada"}}},
  };
  for (size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    ui().ClearMessages();
    form().Q_Inconsistencia->Close();
    Importa(Arquivo("p218.txt", {Linha(218, Com(Base218(), casos[i].mudancas))}), kLayout218);
    EXPECT_EQ(Inconsistencias(), casos[i].esperadas);
    // No item may be stored by the cases, which also keeps the base box number free for the next
    // one.
    EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
  }

  ui().ClearMessages();
  form().Q_Inconsistencia->Close();
  Importa(Arquivo("curta.txt", {Linha(218, Base218()), Linha(217, Base218("0000001235"))}), kLayout218);
  EXPECT_EQ(Inconsistencias(), (std::vector<Inconsistencia>{
                                   {2, "1 a 218", "", "Não possui a quantidade mínima de caracteres necessários."}}));
}

TEST_F(Txt218251Test, Items251StripTheBoxNumbersLeadingZeros) {
  Importa(Arquivo("p251.txt", {Linha(251, Base251())}), kLayout251);
  EXPECT_EQ(ErroDaExecucao(), "");
  db::ResultSet rs = Exec(
      "SELECT NUMERO_CAIXA, SERIE, NUMERO_DOCUMENTO, CODIGO_PRODUTO_ARQUIVO, PESO_LIQUIDO, TARA_INTERNA, "
      "TARA_EXTERNA, TARA_TOTAL, QUANTIDADE, PESO_BRUTO, SEQUENCIA_PESAGEM, DATA_PRODUCAO "
      "FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM");
  ASSERT_EQ(rs.rows.size(), 1u);
  const auto& r = rs.rows[0];
  EXPECT_EQ(r[0].AsString(), "123");
  EXPECT_EQ(r[1].AsString(), "2");
  EXPECT_EQ(r[2].AsInteger(), 654321);
  EXPECT_EQ(r[3].AsString(), "941");
  EXPECT_DOUBLE_EQ(r[4].AsFloat(), 53.5);
  EXPECT_DOUBLE_EQ(r[5].AsFloat(), 0.1);
  EXPECT_DOUBLE_EQ(r[6].AsFloat(), 1.0);
  // The sum of the two tares, 0.1 + 1.0. Unlike in the 218 format, the gross weight is left null.
  EXPECT_DOUBLE_EQ(r[7].AsFloat(), 1.1);
  // "002" is read with three implied decimals, like the weights.
  EXPECT_DOUBLE_EQ(r[8].AsFloat(), 0.002);
  EXPECT_TRUE(r[9].IsNull());
  EXPECT_TRUE(r[10].IsNull());
  EXPECT_EQ(r[11].AsString(), "01/03/2025");

  // The stored box (without zeros) is found again; the message shows the slice as written.
  ui().ClearMessages();
  // The same box under another file name. The finding must name the file that first brought it,
  // p251.txt.
  Importa(Arquivo("de_novo.txt", {Linha(251, Base251())}), kLayout251);
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{{1, "179 a 203", "000000000000123",
                                          "A Caixa número (000000000000123) já foi importada no arquivo (p251.txt)"}}));
}

TEST_F(Txt218251Test, Checks251AndLengthLimits) {
  struct Caso {
    Campos mudancas;
    std::vector<Inconsistencia> esperadas;
  };
  // The box change is padded with blanks to the full slice of 25; twelve zeros alone would leave
  // the base's final "123" standing. In the last case the net is zero too, so nothing can stand in
  // for the tare, and "000000e" is the two tare slices joined by "e", the blank one reduced to
  // nothing.
  const std::vector<Caso> casos = {
      {{{179, "000000000000             "}}, {{1, "179 a 203", "000000000000", "Número da Caixa não informado"}}},
      {{{50, "00000000"}}, {{1, "50 a 57", "00000000", "Data Produção não informado"}}},
      {{{82, "000000"}}, {{1, "82 a 87", "000000", "Peso Líquido não informado"}}},
      {{{138, "000"}}, {{1, "138 a 140", "000", "Quantidade não informada ou deve ser maior do que ZERO"}}},
      {{{58, "00000000"}}, {{1, "58 a 65", "00000000", "Data Validade não informada"}}},
      {{{7, "000000"}}, {{1, "7 a 12", "000000", "Número Documento não informado"}}},
      {{{4, "   "}}, {{1, "4 a 6", "", "Série Nota não informado"}}},
      // Blank box tare with no packaging tare: the net stands in for the tare.
      {{{88, "000000"}, {94, "      "}}, {}},
      {{{88, "000000"}, {94, "      "}, {82, "000000"}},
       {{1, "82 a 87", "000000", "Peso Líquido não informado"},
        {1, "88 a 93 e 94 a 99", "000000e", "Soma de Tara Embalagem com Tara Total ficando zerada"}}},
  };
  for (size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    ui().ClearMessages();
    form().Q_Inconsistencia->Close();
    Importa(Arquivo("p251.txt", {Linha(251, Com(Base251(), casos[i].mudancas))}), kLayout251);
    EXPECT_EQ(Inconsistencias(), casos[i].esperadas);
    // Asked of each case, also of the one that expects no finding: its line passes the checks and
    // still leaves no item.
    EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
  }

  // One character either side of 251: here the length must be exact, with a separate message for
  // each direction.
  const struct {
    int tamanho;
    const char* erro;
  } limites[] = {{250, "Não possui a quantidade mínima de caracteres necessários."},
                 {252, "Excedeu a quantidade máxima de caracteres permitidos."}};
  for (const auto& l : limites) {
    ui().ClearMessages();
    form().Q_Inconsistencia->Close();
    Importa(Arquivo("limite.txt", {Linha(l.tamanho, Base251())}), kLayout251);
    EXPECT_EQ(Inconsistencias(), (std::vector<Inconsistencia>{{1, "1 a 251", "", l.erro}}));
    EXPECT_EQ(ui().MessageTexts().front(), l.erro);
  }
}

// A text of zeros only is returned whole, not reduced to one zero or to nothing, and zeros after
// the first other digit are kept, as in "1020".
TEST(RemoveZerosEsquerda, KeepsAllZeroAndEmptyTexts) {
  EXPECT_EQ(TF_OrdemRecebimentoImportarProdutoDetalhe::removeZerosEsquerda("000123"), "123");
  EXPECT_EQ(TF_OrdemRecebimentoImportarProdutoDetalhe::removeZerosEsquerda("000"), "000");
  EXPECT_EQ(TF_OrdemRecebimentoImportarProdutoDetalhe::removeZerosEsquerda(""), "");
  EXPECT_EQ(TF_OrdemRecebimentoImportarProdutoDetalhe::removeZerosEsquerda("1020"), "1020");
}

}  // namespace
