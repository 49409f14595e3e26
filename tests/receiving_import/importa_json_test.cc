// Layout-driven JSON files: objects read by position, the shapes the reader accepts or refuses,
// and the file's encoding.
#include "import_fixture.h"

namespace {

constexpr int kLayout = 930;

class JsonTest : public ImportTest {
 protected:
  JsonTest() {
    Layout(kLayout, "J",
           {{"CODIGO_PRODUTO", "XXXXXXXXXXXX"}, {"NUMERO_CAIXA", "XXXXXXXXXXX"}, {"DATA_PRODUCAO", "DD/MM/YYYY"},
            {"PESO", "999.999"}});
  }
  void Importa(const std::string& texto, bool utf8 = false) {
    ImportTest::Importa(Arquivo("itens.json", {texto}, utf8), kLayout);
  }
};

TEST_F(JsonTest, ObjectsBecomeItemsByPairPosition) {
  Importa(R"([{"CODIGO_PRODUTO": "941", "NUMERO_CAIXA": "06373412010", "DATA_PRODUCAO": "25/02/2022", "PESO": 20.01},
              {"A": "942", "B": "06373412011", "C": "26/02/2022", "D": 20}])");
  EXPECT_EQ(ErroDaExecucao(), "");
  db::ResultSet rs = Exec("SELECT CODIGO_PRODUTO_ARQUIVO, NUMERO_CAIXA, DATA_PRODUCAO, PESO_LIQUIDO, SEQUENCIAL_PRODUTO "
                          "FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY NUMERO_CAIXA");
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][1].AsString(), "06373412010");
  EXPECT_EQ(rs.rows[0][2].AsString(), "25/02/2022");
  EXPECT_DOUBLE_EQ(rs.rows[0][3].AsFloat(), 20.01);
  EXPECT_EQ(rs.rows[1][4].AsInteger(), 71);  // names play no part
  EXPECT_DOUBLE_EQ(rs.rows[1][3].AsFloat(), 20);
}

TEST_F(JsonTest, ShapesOfTheDocument) {
  struct Caso {
    std::string texto;
    std::string erro;  // start of the "Erro" box; "" for success, "?" for any conversion error
    int itens;
  };
  const std::vector<Caso> casos = {
      {"[]", "", 0},
      // Pretty-printed over many lines.
      {"[\n  {\n    \"CODIGO_PRODUTO\": \"941\",\n    \"NUMERO_CAIXA\": \"1\",\n    \"DATA_PRODUCAO\": "
       "\"25/02/2022\",\n    \"PESO\": 1\n  }\n]",
       "", 1},
      {"{\"CODIGO_PRODUTO\": \"941\"}", "Arquivo JSON fora do padrão: o conteúdo deve ser uma lista de objetos.", 1},
      {"[1, 2]", "Arquivo JSON fora do padrão: o conteúdo deve ser uma lista de objetos.", 1},
      {"[{\"CODIGO_PRODUTO\": ", "JSON inválido", 1},
      // An empty date fails its conversion at once.
      {R"([{"CODIGO_PRODUTO": "941", "NUMERO_CAIXA": "2", "DATA_PRODUCAO": "", "PESO": 1}])", "?", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    ui().ClearMessages();
    Importa(c.texto);
    if (c.erro.empty()) {
      EXPECT_EQ(ErroDaExecucao(), "");
    } else if (c.erro == "?") {
      EXPECT_FALSE(ErroDaExecucao().empty());
    } else {
      EXPECT_EQ(ErroDaExecucao().rfind(c.erro, 0), 0u) << ErroDaExecucao();
    }
    EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), c.itens);
  }
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 2);  // "[]" wrote its file row
}

TEST_F(JsonTest, StructureAndContentFindings) {
  Importa(R"([{"a": "941", "b": "1", "c": "25/02/2022", "d": 1}, {"a": "941", "b": "2", "c": "25/02/2022", "d": 1},
              {"a": "941", "b": "3", "c": "25/02/2022"}])");
  EXPECT_EQ(Inconsistencias(), (std::vector<Inconsistencia>{
                                   {3, "Padrão", "", " Layout fora do Padrão. Quantidade de Campos Fora do Layout "}}));
  EXPECT_EQ(ui().MessageTexts().front(), "Layout fora do Padrão. Quantidade de Campos Fora do Layout.");

  // An empty text stays empty and is reported; the product message counts objects from 1.
  ui().ClearMessages();
  form().Q_Inconsistencia->Close();
  Importa(R"([{"a": "777", "b": "", "c": "25/02/2022", "d": 1}])");
  EXPECT_EQ(Inconsistencias(),
            (std::vector<Inconsistencia>{
                {1, "Cód. Produto", "777",
                 "Produto (777) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
                 "Fornecedores)!  Linha (1)"},
                {1, "Número Caixa", "", "Número da Caixa não informado"}}));
}

// A hostile document nested a million deep is an ordinary failed run, not a crash, whether the
// nesting is the document itself or the value of a pair.
TEST_F(JsonTest, DeeplyNestedDocumentFailsTheRun) {
  const std::string fundo = std::string(1000000, '[') + std::string(1000000, ']');
  const std::vector<std::string> documentos = {
      fundo, R"([{"a": "941", "b": "1", "c": )" + fundo + R"(, "d": 1}])"};
  for (const std::string& doc : documentos) {
    ui().ClearMessages();
    ImportTest::Importa(ArquivoBruto("fundo.json", doc), kLayout);
    EXPECT_FALSE(ErroDaExecucao().empty());
    EXPECT_EQ(Status(), "D");
    EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 0);
  }
}

TEST_F(JsonTest, DuplicatedCodeIsRefusedBeforeAnyObject) {
  Layout(931, "J", {{"NUMERO_CAIXA", "XXXXXXXXXX"}, {"NUMERO_CAIXA", "XXXXXXXXXX"}});
  ImportTest::Importa(Arquivo("dup.json", {R"([{"a": "1", "b": "2"}])"}), 931);
  EXPECT_EQ(ui().MessageTexts().front(), "Campo NUMERO_CAIXA está duplicado! Verifique o Layout de Importação!");
  EXPECT_EQ(Status(), "D");
}

// A UTF-16 text (little or big endian) of the document, with its signature.
std::string Utf16(const std::string& utf8, bool le) {
  std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
  auto unidade = [&](char32_t u) {
    const char a = static_cast<char>(u & 0xFF), b = static_cast<char>(u >> 8);
    out += le ? std::string{a, b} : std::string{b, a};
  };
  for (char32_t c : ToU32(utf8)) {
    if (c < 0x10000) {
      unidade(c);
    } else {
      unidade(0xD800 + ((c - 0x10000) >> 10));
      unidade(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// The same document in each encoding a supplier's file comes in reads the same: CP1252 without
// a signature, UTF-8 and UTF-16 (both byte orders) with theirs, also when a character's UTF-16
// pair straddles the reader's 64 KiB blocks.
TEST_F(JsonTest, EveryEncodingWithItsSignatureReadsTheSame) {
  Exec("INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR VALUES (5002, 104, 'CÓD-AÇÚ')");
  auto documento = [](int caixa, size_t recuo) {
    return "[" + std::string(recuo, ' ') + R"({"a": "CÓD-AÇÚ", "b": ")" + std::to_string(caixa) +
           R"(", "c": "25/02/2022", "d": 1, "e": "🐂"}])" + "\r\n";
  };
  Layout(932, "J",
         {{"CODIGO_PRODUTO", "XXXXXXXXXXXX"}, {"NUMERO_CAIXA", "XXXXXXXXXXX"}, {"DATA_PRODUCAO", "DD/MM/YYYY"},
          {"PESO", "999.999"}, {"DIA", "XXXX"}});
  // The reader's first block ends at byte 65538 of the file (the signature skipped): with this
  // indent the ox's high surrogate is its last unit and the low one starts the next block.
  const size_t atravessa = 32705;
  struct Caso {
    const char* nome;
    std::string bytes;
  };
  const std::vector<Caso> casos = {
      {"cp1252", Utf8ToCp1252(R"([{"a": "CÓD-AÇÚ", "b": "10", "c": "25/02/2022", "d": 1, "e": "SEG"}])")},
      {"utf8", "\xEF\xBB\xBF" + documento(11, 0)},
      {"utf16le", Utf16(documento(12, 0), true)},
      {"utf16be", Utf16(documento(13, 0), false)},
      {"utf16le-longo", Utf16(documento(14, atravessa), true)},
      {"utf16be-longo", Utf16(documento(15, atravessa), false)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ui().ClearMessages();
    ImportTest::Importa(ArquivoBruto(std::string(c.nome) + ".json", c.bytes), 932);
    EXPECT_EQ(ErroDaExecucao(), "");
    EXPECT_NE(form().memoJSON->Lines().Text().find("CÓD-AÇÚ"), std::string::npos);
  }
  db::ResultSet rs = Exec("SELECT CODIGO_PRODUTO_ARQUIVO, SEQUENCIAL_PRODUTO, DIA FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM "
                          "ORDER BY NUMERO_CAIXA");
  ASSERT_EQ(rs.rows.size(), casos.size());
  for (size_t i = 0; i < rs.rows.size(); ++i) {
    EXPECT_EQ(rs.rows[i][0].AsString(), "CÓD-AÇÚ");
    EXPECT_EQ(rs.rows[i][1].AsInteger(), 71);
    EXPECT_EQ(rs.rows[i][2].AsString(), i == 0 ? "SEG" : "🐂");
  }
}

// Numbers keep the text they are written with (a whole number as its value); what the reader
// cannot take whole fails the run with its place in the text and writes nothing: a NUL inside
// or after the list, broken UTF-8 in a file that says it is UTF-8, a document cut short.
TEST_F(JsonTest, NumbersAsWrittenAndUnreadableTexts) {
  Importa(R"([{"a": "941", "b": 1.50, "c": "25/02/2022", "d": 1},
              {"a": "941", "b": -0, "c": "25/02/2022", "d": 1},
              {"a": "941", "b": 2E3, "c": "25/02/2022", "d": 1}])");
  EXPECT_EQ(ErroDaExecucao(), "");
  db::ResultSet rs = Exec("SELECT NUMERO_CAIXA FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY ID_IMPORTACAO_PRODUTO_ITEM");
  ASSERT_EQ(rs.rows.size(), 3u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "1.50");
  EXPECT_EQ(rs.rows[1][0].AsString(), "0");
  EXPECT_EQ(rs.rows[2][0].AsString(), "2E3");

  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string bytes;
    std::string erro;
  } ruins[] = {
      {std::string(R"([{"a": "941", "b": "7", "c": "25/02/2022", "d": 1}])") + std::string(1, '\0') + "x",
       "JSON inválido: caractere nulo na linha 1, coluna 52"},
      {bom + "[{\"a\": \"9\xC3\x28\", \"b\": \"8\", \"c\": \"25/02/2022\", \"d\": 1}]", "JSON inválido: "},
      // Cut short: the place is the end of the text as read, after its last line break.
      {"[{\"a\": \"941\",\n  \"b\": ", "JSON inválido: Invalid value. (linha 3, coluna 1)"},
  };
  for (const auto& r : ruins) {
    SCOPED_TRACE(r.erro);
    ui().ClearMessages();
    ImportTest::Importa(ArquivoBruto("ruim.json", r.bytes), kLayout);
    EXPECT_EQ(ErroDaExecucao().rfind(r.erro, 0), 0u) << ErroDaExecucao();
    EXPECT_EQ(Status(), "D");
  }
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 3);
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 1);
}

}  // namespace
