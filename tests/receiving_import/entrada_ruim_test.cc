// Files that are no supplier file at all, in every format the import reads: one line of 2 MB, a
// line whose date is 2 MB long, only blank lines, binary bytes. Each run is refused with a
// message a user can read, the import turns divergent, and nothing of the file is written.
#include <random>

#include "import_fixture.h"

namespace {

struct Formato {
  const char* nome;
  int layout;
  const char* extensao;
  // A line of the format whose production date is `data` (the whole line when the format is
  // fixed-width: its fields are never longer than their place).
  std::string (*linha)(const std::string& data);
};

std::string Delimitada(const std::string& data, char d, int campos) {
  std::string l = std::string("0000000001") + d + "941" + d + data;
  for (int i = 3; i < campos; ++i) l += d + std::string("1");
  return l;
}

const Formato kFormatos[] = {
    {"Vestrano ERP", 900, ".txt", [](const std::string& d) { return d; }},  // the fixture's layout
    {"TXT - 218 Posições", 901, ".txt", [](const std::string& d) { return d; }},
    {"TXT - 251 Posições", 902, ".txt", [](const std::string& d) { return d; }},
    {"CSV", 903, ".csv", [](const std::string& d) { return Delimitada(d, ';', 10); }},
    {"P", 910, ".txt", [](const std::string& d) { return Delimitada(d, ';', 5); }},
    {"T", 911, ".txt", [](const std::string& d) { return Delimitada(d, ',', 5); }},
    {"E", 912, ".csv", [](const std::string& d) { return Delimitada(d, ';', 5); }},
    {"J", 913, ".json",
     [](const std::string& d) {
       return "[{\"a\": \"0000000001\", \"b\": \"941\", \"c\": \"" + d + "\", \"d\": 1, \"e\": 1}]";
     }},
    {"F", 914, ".txt", [](const std::string& d) { return d; }},
};

std::string Binario() {
  std::mt19937 gerador(52806);
  std::string bytes(300000, '\0');
  for (char& c : bytes) c = static_cast<char>(gerador() & 0xFF);
  return bytes;
}

struct Conteudo {
  const char* nome;
  std::string bytes;
};

class EntradaRuimTest : public ImportTest {
 protected:
  EntradaRuimTest() {
    for (const Formato& f : kFormatos) {
      if (f.layout == 900) continue;
      if (f.layout < 910) {
        LayoutInterno(f.layout, f.nome);
        continue;
      }
      std::vector<std::pair<std::string, std::string>> campos = {
          {"NUMERO_CAIXA", "XXXXXXXXXX"}, {"CODIGO_PRODUTO", "XXXXXXXXXXXX"}, {"DATA_PRODUCAO", "DDMMYYYY"},
          {"PESO", "999999.999"},         {"QTDE_PC_CX", "999999"}};
      Layout(f.layout, f.nome, campos);
    }
  }
};

TEST_F(EntradaRuimTest, NoFileOfTheseKindsWritesAnythingAndEachIsRefusedClearly) {
  const std::string grande(2 * 1024 * 1024, '7');
  for (const Formato& f : kFormatos) {
    const std::vector<Conteudo> conteudos = {
      {"one line of 2 MB", grande + "\r\n"},
      {"a date of 2 MB", f.linha(grande) + "\r\n"},
      {"only blank lines", [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "   \r\n\r\n";
         return s;
       }()},
      {"binary bytes", Binario()},
    };
    for (const Conteudo& c : conteudos) {
      SCOPED_TRACE(std::string(f.nome) + ", " + c.nome);
      ui().ClearMessages();
      Exec("UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'");
      Importa(ArquivoBruto(std::string("ruim") + f.extensao, c.bytes), f.layout);
      const std::string erro = ErroDaExecucao();
      EXPECT_FALSE(erro.empty());
      // A message to read, not the file echoed back.
      EXPECT_LT(erro.size(), 1000u) << erro.substr(0, 300);
      for (const TShownMessage& m : ui().Messages()) EXPECT_LT(m.Text.size(), 1000u) << m.Text.substr(0, 300);
      EXPECT_EQ(Status(), "D");
      EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 0);
      EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
    }
  }
}

}  // namespace
