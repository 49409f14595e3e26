// Quintor Brisota guide: product-class refusal, observation reservation at the page bottom,
// fill rows of 'x', per-row batch marking, and the two footer positions of the edible copy.
#include <gtest/gtest.h>

#include "guides_fixture.h"
#include "platform/core/exceptions.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guides.h"

namespace guides_test {
namespace {

const std::string kXs(120, 'x');

class QuintorBrisotaTest : public GuiaTest {
 protected:
  void SetUp() override {
    GuiaTest::SetUp();
    form_->RDprint1->SetTamanhoQteColunas(160);  // the host widens the page for the year
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    form_->NumeroDocumento = 4321;
  }
  void Imprime() { ImprimeGuiaTransitoQuintorBrisota(&form_); }
  // n rows of one order whose observation is `obs`.
  static std::vector<Linha> ComObservacao(int n, const std::string& obs) {
    std::vector<Linha> linhas = Itens(n);
    for (Linha& l : linhas) l.observacao = obs;
    return linhas;
  }
  // Rows of page `pagina` holding an observation slice (col 8, not a body row nor a fill row).
  std::vector<int> LinhasObservacao(int pagina) const {
    std::vector<int> linhas;
    for (const PrintCall& c : form_->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Calls()) {
      if (c.row <= 33 && c.column == 8 && !c.text.starts_with("ITEM") && c.text != kXs) {
        linhas.push_back(c.row);
      }
    }
    return linhas;
  }
  std::vector<int> LinhasX(int pagina) const {
    std::vector<int> linhas;
    for (const PrintCall& c : form_->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Calls()) {
      if (c.text == kXs) linhas.push_back(c.row);
    }
    return linhas;
  }
  static std::vector<int> De(int a, int b) {
    std::vector<int> r;
    for (int i = a; i <= b; ++i) r.push_back(i);
    return r;
  }
};

TEST_F(QuintorBrisotaTest, NoProductsRefusesBeforeAnythingIsPrintedOrMarked) {
  Relatorio(Itens(2));
  EXPECT_THROW(Imprime(), EAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].Text, "Não há produtos para imprimir!");
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  EXPECT_EQ(Marca(801), "");
}

TEST_F(QuintorBrisotaTest, TenRowsAndAShortObservationFillDownToTheReservedRow) {
  ComProdutos(0);
  const std::string obs(100, 'Q');
  Relatorio(ComObservacao(10, obs));
  Imprime();

  PaginaEsperada p(50);
  for (int i = 1; i <= 10; ++i) {
    const std::string peso = i < 10 ? "        " + std::to_string(i) + "00,000" : "      1.000,000";
    const std::string qtde = (i < 10 ? "      " : "     ") + std::to_string(i) + ",00";
    p.Em(15 + i, 8, "ITEM " + std::to_string(i)).Em(15 + i, 80, peso).Em(15 + i, 103, qtde)
        .Em(15 + i, 122, "CAIXAS");
  }
  for (int row = 26; row <= 32; ++row) p.Em(row, 8, kXs);
  p.Em(33, 8, obs);
  p.Em(35, 30, "NF 10").Em(35, 60, "S1").Em(35, 80, "      5.500,000").Em(35, 103, "     55,00")
      .Em(35, 122, "-18 GRAUS");
  p.Em(37, 37, "PONTO - MT").Em(37, 106, "REMETENTE SA");
  p.Em(39, 37, "MARCA X").Em(39, 106, "CONSIG A");
  p.Em(41, 49, "ORIGEM 9").Em(41, 106, "EMBARCADOR SA");
  p.Em(43, 36, "ROD: ABC1D23/REB4E56").Em(43, 106, "DEST 10");
  p.Em(45, 49, "14:35:00").Em(45, 106, "LACRE 77");
  p.Em(47, 99, "03");
  p.Em(50, 64, "              CAMPO VERDE - MT").Em(50, 101, "05").Em(50, 115, "Marco").Em(50, 150, "2026");

  ASSERT_EQ(Paginas1(), 1);
  EXPECT_EQ(Pagina(1), p.Linhas());
  for (const PrintCall& c : form_->RDprint1->Chamadas()) EXPECT_EQ(c.style, 64);
  // Batches are marked row by row.
  EXPECT_EQ(Marca(801), "C4321");
  EXPECT_EQ(Marca(802), "");
}

TEST_F(QuintorBrisotaTest, ObservationPlacementByRowCount) {
  ComProdutos(0);
  const std::string obs(100, 'Q');
  struct Caso {
    int linhas;
    int paginas;
    std::vector<std::vector<int>> obsPorPagina;
    std::vector<std::vector<int>> xPorPagina;
  };
  const Caso casos[] = {
      {18, 2, {{33}, {33}}, {{}, De(17, 32)}},        // the 18th row opens page two
      {17, 1, {{33}}, {{}}},                          // right after the 17th row, printed once
      {20, 2, {{33}, {33}}, {{}, De(19, 32)}},        // page one at once, again at the end
      {35, 3, {{33}, {}, {33}}, {{}, {}, De(16, 32)}},  // a page of its own at the end
  };
  for (const Caso& c : casos) {
    Relatorio(ComObservacao(c.linhas, obs));
    form_->RDprint1->Fechar();
    form_->RDprint1->Abrir();
    Imprime();
    ASSERT_EQ(Paginas1(), c.paginas) << c.linhas;
    for (int pg = 1; pg <= c.paginas; ++pg) {
      EXPECT_EQ(LinhasObservacao(pg), c.obsPorPagina[static_cast<size_t>(pg - 1)]) << c.linhas << " p" << pg;
      EXPECT_EQ(LinhasX(pg), c.xPorPagina[static_cast<size_t>(pg - 1)]) << c.linhas << " p" << pg;
    }
  }
}

TEST_F(QuintorBrisotaTest, NineteenRowsWithoutObservation) {
  ComProdutos(0);
  Relatorio(Itens(19));
  Imprime();
  ASSERT_EQ(Paginas1(), 2);
  const auto p1 = Pagina(1);
  EXPECT_EQ(p1[33 - 1].substr(7, 7), "ITEM 18");
  EXPECT_EQ(p1[35 - 1].substr(29, 5), "NF 19");
  EXPECT_EQ(p1[35 - 1].substr(79, 33), "     17.100,000" + std::string(8, ' ') + "    171,00");
  EXPECT_EQ(LinhasX(2), De(17, 33));
  EXPECT_EQ(Pagina(2)[35 - 1].substr(79, 33), "      1.900,000" + std::string(8, ' ') + "     19,00");
}

TEST_F(QuintorBrisotaTest, ObservationLengthReservesItsRows) {
  ComProdutos(0);
  struct Caso {
    int tamanho;
    std::vector<int> linhas;
  };
  const Caso casos[] = {{1, {33}}, {120, {33}}, {121, {32, 33}}, {960, De(26, 33)}};
  for (const Caso& c : casos) {
    Relatorio(ComObservacao(1, std::string(static_cast<size_t>(c.tamanho), 'Q')));
    form_->RDprint1->Fechar();
    form_->RDprint1->Abrir();
    Imprime();
    ASSERT_EQ(Paginas1(), 1) << c.tamanho;
    EXPECT_EQ(LinhasObservacao(1), c.linhas) << c.tamanho;
    EXPECT_EQ(LinhasX(1), De(17, c.linhas.front() - 1)) << c.tamanho;
  }
}

TEST_F(QuintorBrisotaTest, AnObservationBeyondEightRowsRunsOnAndTheGuideEnds) {
  ComProdutos(0);
  Relatorio(ComObservacao(1, std::string(2100, 'Q')));  // 18 slices, no reservation
  Imprime();
  ASSERT_EQ(Paginas1(), 2);
  EXPECT_EQ(LinhasObservacao(1), De(17, 33));
  EXPECT_EQ(LinhasX(1), std::vector<int>{});
  EXPECT_EQ(LinhasObservacao(2), std::vector<int>{17});
  EXPECT_EQ(LinhasX(2), std::vector<int>{16});
}

// The memo empty, the first order without an observation and the last one with one: nothing
// was reserved for it, so the closing phase once filled page after page with 'x' and never
// ended. It reserves its rows at the foot of the page instead, as the Quintor family does.
TEST_F(QuintorBrisotaTest, AnObservationOnlyTheLastOrderCarriesIsPrintedAtTheFoot) {
  ComProdutos(0);
  LimitaPaginas(*form_->RDprint1, 3);
  const std::string obs = std::string(120, 'Q') + std::string(10, 'R');
  std::vector<Linha> linhas = Itens(2);
  linhas[1].pedido = 502;
  linhas[1].observacao = obs;
  Relatorio(linhas);
  Imprime();
  ASSERT_EQ(Paginas1(), 1);
  EXPECT_EQ(LinhasX(1), De(18, 31));
  EXPECT_EQ(LinhasObservacao(1), (std::vector<int>{32, 33}));
  const auto p = Pagina(1);
  EXPECT_EQ(p[32 - 1].substr(7), std::string(120, 'Q'));
  EXPECT_EQ(p[33 - 1].substr(7), std::string(10, 'R'));
  EXPECT_EQ(p[35 - 1].substr(79, 33), "        300,000" + std::string(8, ' ') + "      3,00");
}

TEST_F(QuintorBrisotaTest, EdibleCopyMovesTheClosingBreakDateAndTheLastYear) {
  ComProdutos(1);
  ImprimeDados(1);
  Relatorio(ComObservacao(35, std::string(100, 'Q')));
  Imprime();
  ASSERT_EQ(Paginas1(), 3);
  auto ano = [&](int pagina) {
    for (const PrintCall& c : form_->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Calls()) {
      if (c.text == "2026") return std::pair<int, int>{c.row, c.column};
    }
    return std::pair<int, int>{0, 0};
  };
  EXPECT_EQ(ano(1), (std::pair<int, int>{50, 150}));  // a body break
  EXPECT_EQ(ano(2), (std::pair<int, int>{51, 150}));  // the closing phase's break
  EXPECT_EQ(ano(3), (std::pair<int, int>{50, 148}));  // the last page
  // The last page holds no report row: zero totals.
  EXPECT_EQ(Pagina(3)[35 - 1].substr(79, 33), "          0,000" + std::string(8, ' ') + "      0,00");
}

TEST_F(QuintorBrisotaTest, EveryRowMarksTheBatchesOfItsOwnOrderAndProduct) {
  ComProdutos(0);
  form_->AdrockRadioGroup1->SetItemIndex(0);
  std::vector<Linha> linhas = Itens(2);
  linhas[1].pedido = 502;  // an order outside key 0
  Relatorio(linhas);
  Imprime();
  EXPECT_EQ(Marca(801), "G4321");
  EXPECT_EQ(Marca(803), "G4321");
  EXPECT_EQ(Marca(802), "");
}

TEST_F(QuintorBrisotaTest, TheProductQueryAndEveryMarkingRunCarryTheEditionsMarker) {
  ComProdutos(0);
  Relatorio(Itens(3));
  std::vector<std::string> produtos, marcas;
  conn_->SetTraceHook([&](const std::string& sql, const std::vector<db::BoundParam>&) {
    if (sql.find("COMESTIVEL") != std::string::npos) produtos.push_back(sql);
    if (sql.find("LOTE_ENTRADA") != std::string::npos) marcas.push_back(sql);
  });
  Imprime();
  conn_->SetTraceHook(nullptr);
  ASSERT_EQ(produtos.size(), 1u);
  EXPECT_EQ(produtos[0].rfind("SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL \r\n", 0), 0u);
  ASSERT_EQ(marcas.size(), 3u);  // one run per report row
  for (const std::string& m : marcas) {
    EXPECT_NE(m.find("FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA\r\n"), std::string::npos);
    EXPECT_NE(m.find("   UPDATE /*PRG# 8273*/ ORVAN_PCP.LOTE_ENTRADA\r\n"), std::string::npos);
  }
}

TEST_F(QuintorBrisotaTest, FooterOverridesDiversosAndTheTypedEstablishment) {
  ComProdutos(0);
  std::vector<Linha> linhas = Itens(1);
  linhas[0].origem = "";
  Relatorio(linhas);
  form_->Diversos = true;
  form_->DiversosAvaliado = true;
  form_->EdtSIF->SetText("  777  ");
  form_->edGrau1->SetText("0");  // no temperature
  form_->edVias->SetValue(0);
  form_->edit_notas->SetText("NOTAS DIG");
  Imprime();
  const auto p = Pagina(1);
  EXPECT_EQ(p[35 - 1].substr(0, 38), std::string(29, ' ') + "NOTAS DIG");
  EXPECT_EQ(p[35 - 1].size(), 112u);  // nothing after the quantity
  EXPECT_EQ(p[39 - 1].substr(105), "DIVERSOS");
  EXPECT_EQ(p[41 - 1].substr(48, 9), "SIF - 777");
  EXPECT_EQ(p[43 - 1].substr(105), "DIVERSOS");
  EXPECT_EQ(p[47 - 1], "");
}

}  // namespace
}  // namespace guides_test
