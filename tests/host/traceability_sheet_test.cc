// The traceability spreadsheet of demo order 1008 through refhost: a register the plant does
// not have (product, species, age, breed) is named in the refusal and nothing is imported.
#include <string>
#include <vector>

#include "host/refhost_fixture.h"

namespace {

const char* const kCabecalho =
    "SEQUENCIA;BANDA;PRODUTO;SIF;DATA ABATE;Espécie;IDADE;PH;Raça;SEXO;DIA;Maturação;Desclassificação Manual\r\n";

class PlanilhaRastreados : public RefhostTest {
 protected:
  // The order's manual rows go first: the import is offered while it holds none.
  std::string Ordem1008() {
    const std::string db = Demo();
    EXPECT_EQ(Sql(db, "DELETE FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 1008;\n"), "");
    return db;
  }
  // Each file imported in turn on order 1008's traceability sheet, `depois` driving what follows.
  static std::string Importa(const std::vector<std::pair<std::string, std::string>>& arquivos) {
    std::string r =
        "open modal\n"
        "  row View_OrdemRecebimento 1\n"
        "  when F_OrdemRecebimentoDetalhe\n"
        "    expect value DBEdt_OrdemRecebimento 1008\n"
        "    select PageControl1 tsRastreabilidade\n";
    for (const auto& [arquivo, depois] : arquivos)
      r += "    answer yes\n    file " + arquivo + "\n" + depois + "    click Btn_ImportarPlanilha\n";
    return r + "    click B_Sair\n  end\n  click B_Altera\n  click B_Sair\nend\n";
  }
  std::string Linhas(const std::string& db) {
    return Sql(db, "SELECT COUNT(*) N FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 1008;\n");
  }
};

// Unknown registers: the look-ups answer 0 and the row's check names the value as read.
TEST_F(PlanilhaRastreados, CadastroDesconhecidoENomeadoNaRecusa) {
  const std::string db = Ordem1008();
  struct Caso {
    int coluna;  // 1-based
    std::string valor, erro;
  };
  const std::vector<Caso> casos = {
      {3, "9999", "Produto 9999 inválido ou não cadastrado no Vestrano"},
      {6, "Caprino", "Espécie Caprino inválida ou não cadastrada no Vestrano"},
      {7, "Mais de 48 meses", "Idade Mais de 48 meses inválida ou não cadastrada no Vestrano"},
      {9, "Gir", "Raça Gir inválida ou não cadastrada no Vestrano"},
  };
  const std::vector<std::string> valida = {"21", "1",  "1001", "1711", "10/03/2026", "Bovino Fêmea", "Até 24 meses",
                                           "5,8", "Nelore", "F", "SEG", "24", ""};
  std::vector<std::pair<std::string, std::string>> arquivos;
  for (size_t i = 0; i < casos.size(); ++i) {
    std::vector<std::string> linha = valida;
    linha[static_cast<size_t>(casos[i].coluna - 1)] = casos[i].valor;
    linha[0] = "22";
    std::string texto = std::string("\xEF\xBB\xBF") + kCabecalho;
    // A valid row before the unknown one: the failure rolls it back too.
    for (const auto& l : {valida, linha}) {
      for (size_t c = 0; c < l.size(); ++c) texto += (c ? ";" : "") + l[c];
      texto += "\r\n";
    }
    const fs::path arquivo = dir_ / ("desconhecido-" + std::to_string(i) + ".csv");
    Escreve(arquivo, texto);
    arquivos.emplace_back(arquivo.string(), "    when F_Erro\n"
                                            "      expect value Memo1 Falha ao realizar a Importação dos Itens "
                                            "Rastreados.\\nErro: " + casos[i].erro + "\n"
                                            "    end\n");
  }
  Saida s = Roteiro(db, Importa(arquivos));
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(Linhas(db), "N\n0\n");
}

}  // namespace
