// Layout-driven delimited files ("P", "E", "T"): fields by layout order, typed inserts, the
// delimiter counts, the per-line failure and the row set's limits.
#include "import_fixture.h"

namespace {

// Runs delimited files through the import under three layouts that share one field list and differ
// only in their type letter, which decides the delimiter and the accepted extension. A test writes
// a file, imports it under a layout code and reads the outcome back from the item and file tables,
// the inconsistency rows, the dialogs and the status. A structure, conversion or content failure
// leaves no items of that run. Database rows and dialogs outlive a run within a test, so a test
// with several runs clears them or counts cumulatively.
constexpr int kPonto = 910;   // "P"
constexpr int kExcel = 911;   // "E"
constexpr int kVirgula = 912; // "T"

// Order matters: the n-th value of a line goes to the n-th entry. Seven entries mean a line needs
// six delimiters, the number quoted in the structure messages. The masks choose the typing:
// "999.999" takes 20.5 as written, "999,99" turns 250 into 2.5.
const std::vector<std::pair<std::string, std::string>> kCampos = {
    {"CODIGO_PRODUTO", "XXXXXXXXXXXX"}, {"NUMERO_CAIXA", "99999999999"}, {"DATA_PRODUCAO", "DD/MM/YYYY"},
    {"PESO", "999.999"},                {"QTDE_PC_CX", "999,99"},        {"DESCRICAO", "XXXXXXXXXX"},
    {"SERIE_DOCUMENTO", "999"},
};

class DelimitadoTest : public ImportTest {
 protected:
  // The shared field list leaves the type letter as the only difference between the three, so a
  // result that varies between them comes from the letter.
  DelimitadoTest() {
    Layout(kPonto, "P", kCampos);
    Layout(kExcel, "E", kCampos);
    Layout(kVirgula, "T", kCampos);
  }
};

TEST_F(DelimitadoTest, FieldsFollowTheLayoutAndAreBoundByType) {
  Importa(Arquivo("itens.txt", {"941;06373412010;25/02/2022;20.5;250;PICANHA;1",
                                "942;06373412011;26/02/2022;1,5;100;ALCATRA;2"}),
          kPonto);
  EXPECT_EQ(ErroDaExecucao(), "");
  // Sorting by box number fixes the rows the checks index: 0 is box 06373412010 (product 941), 1
  // is box 06373412011 (product 942).
  db::ResultSet rs = Exec(
      "SELECT CODIGO_PRODUTO_ARQUIVO, NUMERO_CAIXA, DATA_PRODUCAO, PESO_LIQUIDO, QUANTIDADE, SERIE, "
      "SEQUENCIAL_PRODUTO FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY NUMERO_CAIXA");
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "941");
  EXPECT_EQ(rs.rows[0][1].AsString(), "06373412010");  // always text: leading zero kept
  EXPECT_EQ(rs.rows[0][2].AsString(), "25/02/2022");
  EXPECT_DOUBLE_EQ(rs.rows[0][3].AsFloat(), 20.5);
  EXPECT_DOUBLE_EQ(rs.rows[0][4].AsFloat(), 2.5);  // a "," mask: two implied decimals
  EXPECT_EQ(rs.rows[0][5].AsString(), "1");
  // Not a value of the file: it is resolved from the product code, 70 for 941 here and 71 for 942
  // in the next row.
  EXPECT_EQ(rs.rows[0][6].AsInteger(), 70);
  EXPECT_DOUBLE_EQ(rs.rows[1][3].AsFloat(), 1.5);  // "," read as the decimal point of a "." mask
  EXPECT_EQ(rs.rows[1][6].AsInteger(), 71);
  // The query needs no filter because only one file has been imported so far; keep it ahead of the
  // second import.
  EXPECT_EQ(VarToStr(Scalar("SELECT ID_LAYOUT_ARQUIVO_EXP_REC FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO")),
            std::to_string(kPonto));

  // The comma parser reads the same file with ",".
  Importa(Arquivo("virgula.txt", {"941,06373412012,25/02/2022,20.5,250,PICANHA,1"}), kVirgula);
  // Two items from the first file plus one from this one, as the first run's rows stay in the
  // table.
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 3);
}

TEST_F(DelimitadoTest, ExtensionsByLayout) {
  const std::string linha = "941;06373412010;25/02/2022;20.5;250;PICANHA;1";
  struct Caso {
    std::string arquivo;
    int layout;
    bool aceito;
  };
  // The mixed-case "e.TxT" is accepted, so "b.TXT" is refused for being a text file under "E", not
  // for its capitals.
  const std::vector<Caso> casos = {
      {"a.csv", kExcel, true}, {"b.TXT", kExcel, false}, {"c.txt", kPonto, true}, {"d.csv", kPonto, false},
      {"e.TxT", kVirgula, true},
  };
  int itens = 0;
  for (size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(casos[i].arquivo);
    ui().ClearMessages();
    std::string l = linha;
    // Gives each case its own box, as accepted ones stay in the database. The search text is ten
    // characters but eleven are replaced, the whole number: for i = 0, "06373412010" becomes
    // "0000000100" and the delimiter after it is kept.
    l.replace(l.find("0637341201"), 11, "0000000" + std::to_string(100 + i));
    if (casos[i].layout == kVirgula) std::replace(l.begin(), l.end(), ';', ',');
    Importa(Arquivo(casos[i].arquivo, {l}), casos[i].layout);
    // An accepted case adds 1 and a refused one 0, so the expected total runs 1, 1, 2, 2, 3.
    itens += casos[i].aceito;
    EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), itens);
    if (!casos[i].aceito) {
      EXPECT_EQ(ui().MessageTexts().front(), "Extensão de arquivo inválida!");
    }
  }
}

TEST_F(DelimitadoTest, StructureChecksStopAtTheFirstFailingLine) {
  const std::string boa = "941;06373412010;25/02/2022;20.5;250;PICANHA;1";
  struct Caso {
    std::vector<std::string> linhas;
    Inconsistencia esperada;
    std::string dialogo;
  };
  // The expected line index counts from 0. "a;b;c;d;e;f" has five delimiters, one short of six;
  // the quoted box number brings its line to seven. The stored text has a blank at each end that
  // the dialog does not show.
  const std::vector<Caso> casos = {
      {{boa, ""}, {1, "Padrão", "", " Layout fora do Padrão. Náo encontrado Delimitador \";\" "},
       "Layout fora do Padrão. Náo encontrado Delimitador \";\""},
      {{"a;b;c;d;e;f"}, {0, "Padrão", "", " Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (6) "},
       "Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (6)"},
      // Quotes are ordinary characters: the delimiter between them still counts.
      {{boa, boa, "941;\"0637;3412010\";25/02/2022;20.5;250;X;1"},
       {2, "Padrão", "", " Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (6) "},
       "Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (6)"},
  };
  for (const Caso& c : casos) {
    ui().ClearMessages();
    // Drops the previous case's rows along with its dialogs, so the comparison below sees this
    // run's finding alone.
    form().Q_Inconsistencia->Close();
    Importa(Arquivo("itens.txt", c.linhas), kPonto);
    EXPECT_EQ(Inconsistencias(), std::vector<Inconsistencia>{c.esperada});
    EXPECT_EQ(ui().MessageTexts().front(), c.dialogo);
    EXPECT_EQ(Status(), "D");
  }
  // The good lines ahead of a failing one are not written either, so the total is zero after the
  // three cases.
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
}

TEST_F(DelimitadoTest, ALineThatDoesNotConvertEndsTheRunWithTheHeaderHint) {
  // The header has seven names and six delimiters, so it passes the structure check and fails only
  // when its words are converted to typed values.
  Importa(Arquivo("cabecalho.txt", {"PRODUTO;CAIXA;DATA;PESO;QTDE;DESCRICAO;SERIE",
                                    "941;06373412010;25/02/2022;20.5;250;PICANHA;1"}),
          kPonto);
  // Finding the text at position 0 makes this a prefix test; what follows "Erro: " is the
  // conversion's own message and is left open.
  EXPECT_EQ(ErroDaExecucao().rfind("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!\rErro: ", 0),
            0u)
      << ErroDaExecucao();
  // Even the file's own row is gone, not only its items, although the second line is good.
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 0);
  EXPECT_EQ(Status(), "D");
}

// A text field whose mask the layout does not read as a number ("FM999990.000") reaches the
// database as text: weights land as numbers as the host database converts them ("20,500" is
// 20.5 under the session's decimal ','), and a document number that is no number fails the
// run as a whole.
TEST_F(DelimitadoTest, TextFieldsIntoNumberColumnsConvertOrFailTheRun) {
  Layout(915, "P", {{"CODIGO_PRODUTO", "XXXXXXXXXXXX"}, {"NUMERO_CAIXA", "99999999999"},
                    {"PESO", "FM999990.000"}, {"NUMERO_DOCUMENTO", "XXXXXXXX"}});
  // The comma is a decimal sign here, not a delimiter: the layout is of type "P", split at ";".
  Importa(Arquivo("pesos.txt", {"941;06373412010;20,500;45821", "942;06373412011;1,250;45821"}), 915);
  EXPECT_EQ(ErroDaExecucao(), "");
  EXPECT_EQ(Status(), "P");
  // The weights are 20.5 and 1.25, so a numeric comparison with 1.5 keeps exactly one row and the
  // sum is that row's weight.
  db::ResultSet rs = Exec(
      "SELECT SUM(PESO_LIQUIDO), MAX(NUMERO_DOCUMENTO), COUNT(*) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM "
      "WHERE PESO_LIQUIDO > 1.5");
  EXPECT_DOUBLE_EQ(rs.rows[0][0].AsFloat(), 20.5);
  EXPECT_DOUBLE_EQ(rs.rows[0][1].AsFloat(), 45821);
  EXPECT_EQ(rs.rows[0][2].AsInteger(), 1);
  // Checks the stored type itself, as a weight left as the text "1,250" could not give "real".
  EXPECT_EQ(Exec("SELECT TYPEOF(PESO_LIQUIDO) FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE NUMERO_CAIXA = "
                 "'06373412011'").rows[0][0].AsString(), "real");

  // The last document number ends in the letter I, not the digit 1. The line before it is valid
  // and is still not kept.
  Importa(Arquivo("documento.txt", {"941;06373412012;2,000;45821", "942;06373412013;3,000;4582I"}), 915);
  EXPECT_NE(ErroDaExecucao().find("ORA-01722: invalid number"), std::string::npos) << ErroDaExecucao();
  EXPECT_EQ(Status(), "D");
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 2);  // the first run's items only
}

// A line of plain ASCII is cut by bytes, any other by characters: the same fields either way.
TEST_F(DelimitadoTest, LinesWithAndWithoutAccentsGiveTheSameFields) {
  // The accented code must be configured for the supplier, or the second line below would be
  // reported as an unknown product.
  Exec("INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR VALUES (5002, 104, 'CÓD-AÇÚ')");
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8);
    // Both passes import the same three boxes, so the first pass's items have to go before the
    // second.
    Exec("DELETE FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM");
    // Plain and accented lines alternate within one file, so both ways of cutting are used in each
    // pass. The second line leaves the quantity empty and the third the description, which must
    // not shift the fields after them.
    Importa(Arquivo(utf8 ? "u.txt" : "c.txt",
                    {"941;06373412010;25/02/2022;20.5;250;PICANHA;1", "CÓD-AÇÚ;06373412011;26/02/2022;1,5;;MAMINHA ÇÃ;2",
                     "941;06373412012;27/02/2022;3.25;100;;3"},
                    utf8),
            kPonto);
    EXPECT_EQ(ErroDaExecucao(), "");
    db::ResultSet rs = Exec("SELECT CODIGO_PRODUTO_ARQUIVO, NUMERO_CAIXA, DATA_PRODUCAO, PESO_LIQUIDO, QUANTIDADE, SERIE "
                            "FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY NUMERO_CAIXA");
    ASSERT_EQ(rs.rows.size(), 3u);
    // Quantities carry the two implied decimals: 250 gives 2.5, 100 gives 1, and the empty field
    // gives 0.
    const char* const esperado[3][6] = {{"941", "06373412010", "25/02/2022", "20.5", "2.5", "1"},
                                        {"CÓD-AÇÚ", "06373412011", "26/02/2022", "1.5", "0", "2"},
                                        {"941", "06373412012", "27/02/2022", "3.25", "1", "3"}};
    for (size_t i = 0; i < 3; ++i)
      for (size_t k = 0; k < 6; ++k) {
        const Variant& v = rs.rows[i][k];
        // Columns 3 and 4, weight and quantity, are compared as numbers, since their text form is
        // not what is under test; the rest must match as text, leading zeros included.
        if (k == 3 || k == 4) EXPECT_DOUBLE_EQ(v.AsFloat(), std::stod(esperado[i][k])) << i << " " << k;
        else EXPECT_EQ(v.AsString(), esperado[i][k]) << i << " " << k;
      }
  }
}

TEST_F(DelimitadoTest, EmptyFieldsReadZeroAndATabEndsAField) {
  // Empty box and product read "0": informed, so they reach the database checks.
  Importa(Arquivo("vazios.txt", {";;25/02/2022;20.5;250;X;1"}), kPonto);
  const std::string produto =
      "Produto (0) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
      "Fornecedores)!  Linha (0)";
  // Only the product is reported: the empty box also reads "0", and that passes as informed.
  EXPECT_EQ(Inconsistencias(), (std::vector<Inconsistencia>{{0, "Cód. Produto", "0", produto}}));

  // A tab ends the product field: the next fields shift and the date gets the box number.
  ui().ClearMessages();
  // The semicolons still number six, so the structure check passes. "A" then lands in the box
  // field and 06373412010 in the date, which cannot convert.
  Importa(Arquivo("tab.txt", {"941\tA;06373412010;25/02/2022;20.5;250;X;1"}), kPonto);
  EXPECT_NE(ErroDaExecucao().find("Verifique se o arquivo possui cabeçalho!"), std::string::npos);
}

TEST_F(DelimitadoTest, LongValuesAreCutAndSharedColumnsRefused) {
  Exec("INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR VALUES (5002, 104, :1)",
       {{"1", Variant(std::string(60, 'Z'))}});
  // The file's code has 65 characters and the configured one 60. The cut therefore has to come
  // before the product lookup, or the code would not be found.
  Importa(Arquivo("longo.txt", {std::string(65, 'Z') + ";06373412010;25/02/2022;20.5;250;X;1"}), kPonto);
  EXPECT_EQ(ErroDaExecucao(), "");
  EXPECT_EQ(VarToStr(Scalar("SELECT CODIGO_PRODUTO_ARQUIVO FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM")),
            std::string(60, 'Z'));

  // TARA_CAIXA and TARA_EXTERNA fill the same column: the run fails before converting a line.
  Layout(913, "P", {{"NUMERO_CAIXA", "9999999999"}, {"TARA_CAIXA", "99.9"}, {"TARA_EXTERNA", "99.9"}});
  ui().ClearMessages();
  Importa(Arquivo("taras.txt", {"0000000001;1.0;1.0"}), 913);
  // Compared whole, without the header hint that a failing line puts in front of its error.
  EXPECT_EQ(ErroDaExecucao(), "Duplicate field name 'TARA_EXTERNA'");
  // The one item is from the long-code run above.
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 1);
}

TEST_F(DelimitadoTest, ALayoutOfOneFieldRejectsEveryLine) {
  // The unknown field is left out of the count, so the layout needs 0 delimiters, the number shown
  // in the second message.
  Layout(914, "P", {{"NUMERO_CAIXA", "9999999999"}, {"CAMPO_DESCONHECIDO", "XXX"}});
  Importa(Arquivo("um.txt", {"0000000001"}), 914);
  EXPECT_EQ(Inconsistencias()[0].erro, " Layout fora do Padrão. Náo encontrado Delimitador \";\" ");
  ui().ClearMessages();
  form().Q_Inconsistencia->Close();
  // The same line with one delimiter gets past the "not found" check and then exceeds the needed
  // 0, so neither form is accepted.
  Importa(Arquivo("um.txt", {"0000000001;"}), 914);
  EXPECT_EQ(Inconsistencias()[0].erro,
            " Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (0) ");
}

TEST_F(DelimitadoTest, AProductGoneBeforeTheInsertIsReportedAndNothingIsWritten) {
  // The supplier's configuration changed between the content pass and the insert.
  form().abreCamposLayout(kPonto);
  // The row set is filled by hand and passed straight to the insert, skipping the content checks
  // that would have stopped product 777 earlier. The layout's fields are opened first, as in a
  // run.
  importacao::ConjuntoLinhas conjunto = form().criaConjuntoLinhas(60);
  conjunto.NovaLinha();
  // The blanks around the code are deliberate: the finding below must show "777" without them.
  conjunto.Guarda("CODIGO_PRODUTO_ARQUIVO", " 777 ");
  conjunto.Guarda("NUMERO_CAIXA", "1");
  conjunto.Guarda("DATA_PRODUCAO", "25/02/2022");
  conjunto.Guarda("PESO_LIQUIDO", "1.5");
  conjunto.Guarda("QUANTIDADE", "1");
  conjunto.Guarda("SERIE", "1");
  // The insert both throws and leaves a finding behind, so the two are checked separately.
  EXPECT_THROW(form().gravaItensLayout(conjunto, 1, 0, "itens.txt"), Exception);
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{
                {0, "Código Produto", "777",
                 "Produto (777) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
                 "Fornecedores)!  Linha (0)"}}));
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
}

}  // namespace
