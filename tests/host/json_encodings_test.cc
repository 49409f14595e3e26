// A supplier's JSON file in each encoding it may come in, added through refhost to a new import
// of demo order 1002 (Boa Esperança, JSON layout): UTF-8 and UTF-16 of both byte orders with
// their signatures read as the plain CP1252 file does.
#include <string>
#include <vector>

#include "host/refhost_fixture.h"

namespace {

// The text as UTF-16 with its signature; the tests' texts are ASCII and Latin-1 only.
std::string Utf16(const std::string& utf8, bool le) {
  std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    unsigned u = c;
    if ((c & 0xE0) == 0xC0) u = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    const char a = static_cast<char>(u & 0xFF), b = static_cast<char>(u >> 8);
    out += le ? std::string{a, b} : std::string{b, a};
  }
  return out;
}

std::string Caixa(const std::string& numero) {
  return "{\"NUMERO_CAIXA\": \"" + numero +
         "\", \"CODIGO_PRODUTO\": \"BE7001\", \"DATA_PRODUCAO\": \"2026-12-10\", \"DATA_VALIDADE\": \"2027-12-10\", "
         "\"PESO\": \"18.120\", \"TARA_TOTAL\": \"0.850\", \"QTDE_PC_CX\": \"12\", \"NUMERO_DOCUMENTO\": \"88120\", "
         "\"SERIE_DOCUMENTO\": \"2\"}";
}

TEST_F(RefhostTest, JsonDoFornecedorEmCadaCodificacaoELido) {
  const std::string db = Demo();
  // The order's processed import is in use by the order itself: a new import takes the files.
  ASSERT_EQ(Sql(db, "UPDATE ORVAN_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = NULL WHERE ID_RECEPCAO_PRODUTO = 1002;\n"),
            "");
  const struct {
    const char* nome;
    std::string bytes;
    int caixas;
  } arquivos[] = {
      {"be-utf8.json", "\xEF\xBB\xBF[" + Caixa("BE2612000201") + "]\r\n", 1},
      {"be-utf16le.json", Utf16("[" + Caixa("BE2612000202") + ",\r\n " + Caixa("BE2612000203") + "]\r\n", true), 2},
      {"be-utf16be.json", Utf16("[" + Caixa("BE2612000204") + "]\r\n", false), 1},
  };
  std::string roteiro =
      "open modal\n"
      "  expect cell View_OrdemRecebimento 4 ID_RECEPCAO_PRODUTO 1002\n"
      "  row View_OrdemRecebimento 4\n"
      "  when F_OrdemRecebimentoDetalhe\n"
      "    select PageControl1 tsConsistenciaLeitura\n"
      "    when F_OrdemRecebimentoImportarProdutoDetalhe\n";
  int caixas = 0;
  for (const auto& a : arquivos) {
    Escreve(dir_ / a.nome, a.bytes);
    caixas += a.caixas;
    roteiro += "      type edtCaminhoArquivo " + (dir_ / a.nome).string() +
               "\n"
               "      answer yes\n"
               "      click btnAdicionaArquivo\n"
               "      expect rows Q_ItensImportados " + std::to_string(caixas) + "\n";
  }
  roteiro +=
      "      key Ctrl+S\n"
      "      answer yes\n"
      "    end\n"
      "    click btn_importar\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n";
  Saida s = Roteiro(db, roteiro);
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(Sql(db,
                "SELECT A.NOME_ARQUIVO, T.NUMERO_CAIXA, T.CODIGO_PRODUTO_ARQUIVO, T.SEQUENCIAL_PRODUTO, T.PESO_LIQUIDO\n"
                "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO A\n"
                "  JOIN ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM T ON T.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
                " WHERE A.NOME_ARQUIVO LIKE 'be-%' ORDER BY T.NUMERO_CAIXA;\n"),
            "NOME_ARQUIVO|NUMERO_CAIXA|CODIGO_PRODUTO_ARQUIVO|SEQUENCIAL_PRODUTO|PESO_LIQUIDO\n"
            "be-utf8.json|BE2612000201|BE7001|6|18.12\n"
            "be-utf16le.json|BE2612000202|BE7001|6|18.12\n"
            "be-utf16le.json|BE2612000203|BE7001|6|18.12\n"
            "be-utf16be.json|BE2612000204|BE7001|6|18.12\n");
}

}  // namespace
