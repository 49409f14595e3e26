// The internal fixed-width format: item rows from the record layout, the content checks as a
// table of lines, structure limits, atomic runs and the file's encoding.
#include "import_fixture.h"

namespace {

// Builds fixed-width lines from pairs of position and text, writes them to a file and runs the
// import on it under this layout. The tests then read back the item and file rows, the import's
// status, the findings and the run's final error. Base gives a line that passes the content checks
// and Abate adds the slaughter block, so a test changes just the slice it is about. The database
// and the form are shared by all runs inside one test, so box numbers, findings and the status
// carry over from one run to the next.
constexpr int kLayout = 900;

// A line of `tamanho` blanks with the texts placed at their 1-based character positions (cut at
// the line's end).
std::string Linha(int tamanho, const std::vector<std::pair<int, std::string>>& campos) {
  // One element per character, not per byte, so an accented letter takes one position and the
  // texts after it stay where the layout puts them.
  std::u32string l(static_cast<size_t>(tamanho), U' ');
  for (const auto& [pos, texto] : campos) {
    std::u32string t = ToU32(texto);
    // Positions start at 1. A text that begins past the end places nothing: on a 191 character
    // line, position 329 is index 328 and the loop does not start. Where texts overlap, the later
    // pair overwrites the earlier one.
    for (size_t i = 0; i < t.size() && static_cast<size_t>(pos - 1) + i < l.size(); ++i)
      l[static_cast<size_t>(pos - 1) + i] = t[i];
  }
  return FromU32(l);
}

// The weights agree with each other: net 053500 plus tares 000100 and 001000 gives gross 054600.
// Change one without the others and a case may raise a second finding. The ten digits at 182 end
// at 191, so the shortest accepted line still holds the whole box number.
std::vector<std::pair<int, std::string>> Base(const std::string& caixa = "0000001234") {
  return {{4, "001"},       {7, "000123456"}, {19, "000001"},   {37, "941"},
          {53, "01032025"}, {61, "01062025"}, {85, "053500"},   {91, "000100"},
          {97, "001000"},   {150, "054600"},  {175, "002000"},  {182, caixa},
          {329, "1234"},    {333, "00000000000000000000"}, {353, "000000000000000000000000"}};
}

// Appends, so that Linha writes these pairs last and they replace the texts already at those
// positions. A shorter text leaves the tail of the old one in place, which is why a case that
// empties a slice passes blanks over its full width.
std::vector<std::pair<int, std::string>> Com(std::vector<std::pair<int, std::string>> campos,
                                             const std::vector<std::pair<int, std::string>>& mais) {
  campos.insert(campos.end(), mais.begin(), mais.end());
  return campos;
}

// The block runs from 377 to 447: the CNPJ starts at 434 and has 14 digits. The species code 7,
// age code 3 and this CNPJ match the rows the fixture inserts, so a change to one side needs the
// same change on the other.
std::vector<std::pair<int, std::string>> Abate() {
  return {{377, "1"}, {378, "0042"}, {382, "28022025"}, {390, "000000007"}, {399, "M"},
          {400, "000000003"}, {409, "DIA0000000000001"}, {425, "000000099"}, {434, "12345678000199"}};
}

class TxtPadraoTest : public ImportTest {
 protected:
  // The fixture's import already has the layout kLayout, "Vestrano ERP".
  TxtPadraoTest() {
    Exec("INSERT INTO ORVAN_VEN.FORNECEDOR_INTEGRACAO (ID_FORNECEDOR_INTEGRACAO, CNPJ) VALUES (1, '12345678000199')");
    // The line's species code is matched with the 7 here, and the item stores that 7, not the 2
    // that follows. The age row below works the same way with its 3.
    Exec("INSERT INTO ORVAN_PEC.ESPECIE_GADO_INTEGRA VALUES (1, 7, 2)");
    Exec("INSERT INTO ORVAN_PEC.IDADE_INTEGRA VALUES (1, 3, 4)");
  }
  // Hides the base class's Importa, so a test that needs another file name has to call
  // ImportTest::Importa itself.
  void Importa(const std::vector<std::string>& linhas, bool utf8 = false) {
    ImportTest::Importa(Arquivo("produtos.txt", linhas, utf8), kLayout);
  }
};

TEST_F(TxtPadraoTest, BaseLinesBecomeItemsWithScaledWeightsAndPallet) {
  // The 24 zeros at 353 are four tares of six digits. Only the first (353) and the last (371) are
  // replaced, so rack and stretch stay at zeros. The last one ends at 376, the length of this
  // line.
  Importa({Linha(376, Com(Base(), {{333, "00000000000000000077"}, {353, "000120"}, {371, "000050"}})),
           Linha(191, Base("0000001235"))});

  EXPECT_EQ(ErroDaExecucao(), "");
  EXPECT_EQ(Status(), "P");
  ASSERT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 2);
  db::ResultSet rs = Exec(
      "SELECT SERIE, NUMERO_DOCUMENTO, SEQUENCIA_PESAGEM, CODIGO_PRODUTO_ARQUIVO, SEQUENCIAL_PRODUTO, "
      "DATA_PRODUCAO, DATA_VALIDADE, PESO_LIQUIDO, TARA_INTERNA, TARA_EXTERNA, TARA_TOTAL, PESO_BRUTO, "
      "QUANTIDADE, NUMERO_CAIXA, CODIGO_SIF, ID_PALLET, TARA_PALLET, TARA_RACK, TARA_STRECH, "
      "TARA_CANTONEIRA, BANDA FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY NUMERO_CAIXA");
  const auto& r = rs.rows[0];
  // The series loses its leading zeros although it is stored as text: 001 becomes 1. The box
  // number further down keeps its zeros.
  EXPECT_EQ(r[0].AsString(), "1");
  EXPECT_EQ(r[1].AsInteger(), 123456);
  EXPECT_EQ(r[2].AsInteger(), 1);
  EXPECT_EQ(r[3].AsString(), "941");
  EXPECT_EQ(r[4].AsInteger(), 70);
  // The date is read as day, month, year: 01032025 is 1 March, not 3 January.
  EXPECT_EQ(r[5].AsString(), "01/03/2025");
  EXPECT_EQ(r[6].AsString(), "01/06/2025");
  // Weights carry three implied decimals: 053500 is 53.5.
  EXPECT_DOUBLE_EQ(r[7].AsFloat(), 53.5);
  EXPECT_DOUBLE_EQ(r[8].AsFloat(), 0.1);
  EXPECT_DOUBLE_EQ(r[9].AsFloat(), 1.0);
  // The total tare is not in the line. Inner plus outer tare (0.1 + 1.0) and gross minus net (54.6
  // - 53.5) both give 1.1 here.
  EXPECT_DOUBLE_EQ(r[10].AsFloat(), 1.1);
  EXPECT_DOUBLE_EQ(r[11].AsFloat(), 54.6);
  EXPECT_DOUBLE_EQ(r[12].AsFloat(), 2.0);
  EXPECT_EQ(r[13].AsString(), "0000001234");
  EXPECT_EQ(r[14].AsString(), "1234");
  EXPECT_EQ(r[15].AsInteger(), 77);
  EXPECT_EQ(r[16].AsInteger(), 120);  // pallet tares are not scaled
  EXPECT_TRUE(r[17].IsNull());        // "000000": not informed
  EXPECT_TRUE(r[18].IsNull());
  EXPECT_EQ(r[19].AsInteger(), 50);
  EXPECT_TRUE(r[20].IsNull());        // no slaughter block on a base line
  // The shorter line has no pallet block at all.
  EXPECT_TRUE(rs.rows[1][15].IsNull());
  EXPECT_TRUE(rs.rows[1][14].AsString().empty() || rs.rows[1][14].IsNull());

  db::ResultSet arq = Exec("SELECT NOME_ARQUIVO, ID_LAYOUT_ARQUIVO_EXP_REC, ARQUIVO, ID_IMPORTACAO_PRODUTO "
                           "FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
  ASSERT_EQ(arq.rows.size(), 1u);
  EXPECT_EQ(arq.rows[0][0].AsString(), "produtos.txt");
  EXPECT_EQ(arq.rows[0][1].AsInteger(), kLayout);
  // The 4 stands for two line breaks, so the last line is stored with one too: 376 + 2 + 191 + 2 =
  // 571 characters.
  EXPECT_EQ(CharLength(arq.rows[0][2].AsString()), 376 + 191 + 4);  // lines joined with CR LF
  EXPECT_EQ(arq.rows[0][3].AsInteger(), kImportacao);
  EXPECT_EQ(form().lblStatusImportacao->Caption(), "Importação do Arquivo Concluída!");
}

TEST_F(TxtPadraoTest, FullLineWritesTheSlaughterBlockAndLooksMappingsUpOnce) {
  std::string completa = Linha(447, Com(Base(), Abate()));
  std::string segunda = Linha(447, Com(Base("0000001235"), Abate()));
  // One character short of the full length, which cuts the last digit of the CNPJ. The box number
  // makes it the third row in the query below.
  Importa({completa, segunda, Linha(446, Com(Base("0000001236"), Abate()))});

  EXPECT_EQ(ErroDaExecucao(), "");
  db::ResultSet rs = Exec("SELECT BANDA, SEQUENCIA_ABATE, DATA_ABATE, ID_ESPECIE, SEXO, ID_IDADE, DIA, "
                          "ID_REGISTRO_ABATE, CNPJ_FORNECEDOR FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM "
                          "ORDER BY NUMERO_CAIXA");
  ASSERT_EQ(rs.rows.size(), 3u);
  const auto& r = rs.rows[0];
  EXPECT_EQ(r[0].AsString(), "1");
  EXPECT_EQ(r[1].AsInteger(), 42);
  EXPECT_EQ(r[2].AsString(), "28/02/2025");
  EXPECT_EQ(r[3].AsInteger(), 7);  // the supplier's own coding
  EXPECT_EQ(r[4].AsString(), "M");
  EXPECT_EQ(r[5].AsInteger(), 3);
  EXPECT_EQ(r[6].AsString(), "DIA0000000000001");
  EXPECT_EQ(r[7].AsInteger(), 99);
  EXPECT_EQ(r[8].AsString(), "12345678000199");
  // 446 characters: the same data there is neither checked nor written.
  EXPECT_TRUE(rs.rows[2][0].IsNull());
  EXPECT_TRUE(rs.rows[2][8].IsNull());
}

TEST_F(TxtPadraoTest, ContentChecksRecordOneRowPerFindingAndWriteNothing) {
  // An earlier import with one file and one item, whose box 0000009999 the second case repeats.
  // These rows must outlive every case, since the counts of 1 below refer to them.
  Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO VALUES (4000, 1, 104, 900, 'P', 'R', NULL, NULL, NULL, NULL, NULL, NULL)");
  Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, "
       "NOME_ARQUIVO) VALUES (40, 4000, 'anterior.txt')");
  Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO, "
       "NUMERO_CAIXA) VALUES (400, 40, '0000009999')");

  // The changes are laid over Base on a line of the given length. An empty list of findings means
  // that the import must succeed.
  struct Caso {
    std::vector<std::pair<int, std::string>> mudancas;
    int tamanho;
    std::vector<Inconsistencia> esperadas;
  };
  const std::string semNada(25, ' ');
  // Each finding holds line number, positions, the trimmed slice and the message, and their order
  // counts. Zero tares are accepted when the net and gross slices are the same text: 053500 twice
  // passes, while "53500 " against 053500 is reported though the numbers are equal. In the last
  // case the species and age codes are valid, yet they fail as well because their mappings depend
  // on the supplier found by the CNPJ.
  const std::vector<Caso> casos = {
      {{{182, "0000000000"}}, 376, {{1, "182 a 206", "0000000000", "Número da Caixa não informado"}}},
      {{{182, "0000009999"}}, 376,
       {{1, "182 a 206", "0000009999", "A Caixa número (0000009999) já foi importada no arquivo (anterior.txt)"}}},
      {{{53, "00000000"}}, 376, {{1, "53 a 60", "00000000", "Data Produção não informado"}}},
      {{{37, "777         "}}, 376,
       {{1, "37 a 48", "777",
         "Produto (777) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
         "Fornecedores)!  Linha (1)"}}},
      {{{85, "000000"}, {150, "001100"}}, 376, {{1, "85 a 90", "000000", "Peso Líquido não informado"}}},
      {{{175, "      "}}, 376, {{1, "175 a 180", "", "Quantidade não informada ou deve ser maior do que ZERO"}}},
      {{{61, "00000000"}}, 376, {{1, "61 a 68", "00000000", "Data Validade não informada"}}},
      {{{7, "000000000"}}, 376, {{1, "7 a 15", "000000000", "Número Documento não informado"}}},
      {{{4, "   "}}, 376, {{1, "4 a 6", "", "Série Nota não informado"}}},
      // Equal weights written differently: the tares sum to zero.
      {{{91, "000000"}, {97, "000000"}, {85, "53500 "}, {150, "053500"}}, 376,
       {{1, "91 a 96 e 97 a 102", "000000e000000", "Soma de Tara Embalagem com Tara Total ficando zerada"}}},
      {{{91, "000000"}, {97, "000000"}, {85, "053500"}, {150, "053500"}}, 376, {}},
      // Full line: blank sex, unknown age mapping, nine-zero CNPJ test.
      {Com(Abate(), {{399, " "}}), 447, {{1, "399 a 399", "", "Sexo não informado"}}},
      {Com(Abate(), {{400, "000000005"}}), 447,
       {{1, "400 a 408", "000000005",
         "Idade  não parametrizada em Fornecedor Integração - Ex_F_FornecedorIntegracao - Brevoldi.Dll"}}},
      {Com(Abate(), {{434, "99999999000100"}}), 447,
       {{1, "434 a 447", "99999999000100",
         "Fornecedor não localizado em Fornecedor Integração - Ex_F_FornecedorIntegracao - Brevoldi.Dll"},
        {1, "390 a 398", "000000007",
         "Espécie não parametrizada em Fornecedor Integração - Ex_F_FornecedorIntegracao - Brevoldi.Dll"},
        {1, "400 a 408", "000000003",
         "Idade  não parametrizada em Fornecedor Integração - Ex_F_FornecedorIntegracao - Brevoldi.Dll"}}},
  };
  for (size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    ui().ClearMessages();
    // All cases run on one form, so the findings of the case before are closed first.
    form().Q_Inconsistencia->Close();
    Importa({Linha(casos[i].tamanho, Com(Base(), casos[i].mudancas))});
    EXPECT_EQ(Inconsistencias(), casos[i].esperadas);
    if (casos[i].esperadas.empty()) {
      EXPECT_EQ(ErroDaExecucao(), "");
      // The successful case has stored box 0000001234, which most cases use again; left in place
      // it would be reported as already imported and would raise the counts below. Items go before
      // the files they point to.
      Exec("DELETE FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_IMPORTACAO_PRODUTO_ITEM <> 400");
      Exec("DELETE FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO <> 40");
    } else {
      EXPECT_EQ(ErroDaExecucao(), "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !");
      // The one item left is the seeded 400, so the refused file has written nothing.
      EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 1);
      EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 1);
      EXPECT_EQ(Status(), "D");
      EXPECT_TRUE(form().B_Inconsistencia->Enabled());
    }
  }
}

TEST_F(TxtPadraoTest, MappingsAreLookedUpOnlyWhenTheirSliceChanges) {
  // The second line changes the CNPJ alone: only the supplier is checked again, although the
  // species and age would not map for that CNPJ either.
  Importa({Linha(447, Com(Base(), Abate())),
           Linha(447, Com(Base("0000001235"), Com(Abate(), {{434, "99999999000100"}})))});
  // The same CNPJ on a first line gives three findings in the table above. Here species 7 and age
  // 3 repeat the line before, so their earlier result stands.
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{
                {2, "434 a 447", "99999999000100",
                 "Fornecedor não localizado em Fornecedor Integração - Ex_F_FornecedorIntegracao - Brevoldi.Dll"}}));

  // A blank species is reported, then its lookup cannot convert it and the run ends there.
  ui().ClearMessages();
  form().Q_Inconsistencia->Close();
  Importa({Linha(447, Com(Base(), Com(Abate(), {{390, "         "}})))});
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{{1, "390 a 398", "", "Id Espécie Animal não informado"}}));
  // The conversion error takes the place of the usual summary of inconsistencies, while the
  // finding recorded before it remains.
  EXPECT_EQ(ErroDaExecucao(), "'' is not a valid floating point value");
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
}

TEST_F(TxtPadraoTest, LineLengthLimits) {
  // Under 191 characters: one row, its own dialog, the import ends at once.
  Importa({Linha(376, Base()), Linha(190, Base("0000001235")), std::string(100, 'x')});
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{
                {2, "1 a 206", "", "Não possui a quantidade mínima de caracteres necessários."}}));
  EXPECT_EQ(ErroDaExecucao(), "Operation aborted");
  EXPECT_EQ(Status(), "D");

  // Over 447: recorded, the pass goes on, the content checks still run.
  ui().ClearMessages();
  form().Q_Inconsistencia->Close();
  Importa({Linha(448, Base()), Linha(376, Com(Base("0000001235"), {{53, "00000000"}}))});
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{
                {1, "1 a 447", "", "Não possui a quantidade máxima de caracteres permitidos."},
                {2, "53 a 60", "00000000", "Data Produção não informado"}}));
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
}

TEST_F(TxtPadraoTest, AFailingLineRollsTheWholeFileBack) {
  // The second line's weighing sequence is no number: found only when the items are written.
  Importa({Linha(376, Base()), Linha(376, Com(Base("0000001235"), {{19, "ABCDEF"}}))});
  // The first line is valid, so a count of zero means that its item was undone along with the file
  // row.
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 0);
  EXPECT_EQ(Status(), "D");
  // Only the start and the end of the message are compared; the cause in between is left open.
  EXPECT_EQ(ErroDaExecucao().rfind("Falha ao gravar os itens do arquivo.\rErro: ", 0), 0u);
  EXPECT_NE(ErroDaExecucao().find("Processamento Cancelado !"), std::string::npos);
}

TEST_F(TxtPadraoTest, PositionsCountCharactersInBothEncodings) {
  // An accented description before the box number: one byte in CP1252, two in UTF-8.
  auto campos = Com(Base(), {{103, "CORAÇÃO BOVINO CONGELADO"}});
  // The description covers 103 to 126, ahead of the box number at 182. Its two accented letters
  // take two extra bytes in UTF-8, so counting bytes would read the box number two places off.
  Importa({Linha(376, campos)}, false);
  // Another box number, because the first run has already stored 0000001234.
  Importa({Linha(376, Com(campos, {{182, "0000001235"}}))}, true);
  EXPECT_EQ(ErroDaExecucao(), "");
  db::ResultSet rs = Exec("SELECT NUMERO_CAIXA, CODIGO_SIF FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY 1");
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "0000001234");
  EXPECT_EQ(rs.rows[1][0].AsString(), "0000001235");
  EXPECT_EQ(rs.rows[1][1].AsString(), "1234");
  // The stored text is the decoded file.
  EXPECT_NE(VarToStr(Scalar("SELECT MIN(ARQUIVO) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO")).find("CORAÇÃO"),
            std::string::npos);
}

TEST_F(TxtPadraoTest, FrameRefusalsMarkTheImportDivergent) {
  // An empty dialogo means that no dialog is compared for that case.
  struct Caso {
    std::string arquivo;
    std::string conteudo;
    std::string mensagem;
    std::string dialogo;
  };
  // The content of the csv file is a valid line, so the extension alone causes the refusal.
  const std::vector<Caso> casos = {
      {"produtos.csv", Linha(376, Base()) + "\r\n", "Operation aborted", "Extensão de arquivo inválida!"},
      {"vazio.txt", "", "ERRO! O arquivo está vazio. Por favor verifique.", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    ui().ClearMessages();
    ImportTest::Importa(ArquivoBruto(c.arquivo, c.conteudo), kLayout);
    EXPECT_EQ(ErroDaExecucao(), c.mensagem);
    EXPECT_EQ(Status(), "D");
    if (!c.dialogo.empty()) {
      EXPECT_EQ(ui().MessageTexts().front(), c.dialogo);
    }
  }
  // A lower-case extension is accepted.
  ImportTest::Importa(Arquivo("minusculo.txt", {Linha(376, Base())}), kLayout);
  // Exactly one item: neither refused file has left any behind, and an import already marked D
  // still accepts a file.
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 1);
}

}  // namespace
