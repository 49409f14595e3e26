// Bolvane guide: the small editions' flow with the guide's body, its footer below the body and
// "CONTINUA..." on the footer's first row; the orders' lots marked once.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "guides_fixture.h"
#include "platform/core/exceptions.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guides.h"

namespace guides_test {
namespace {

using certs_test::ComparaPagina;
using certs_test::TextoEm;

// A filler row of the body, 132 characters from column 5.
const std::string kEstrelas132(132, '*');

class GuiaBolvaneTest : public GuiaTest {
 protected:
  void SetUp() override {
    GuiaTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    // This number comes back in the lot mark checked below: 4321 is stored as "C4321".
    form_->NumeroDocumento = 4321;
  }
  void Imprime() { ImprimeGuiaTransitoBolvane(&form_); }
};

TEST_F(GuiaBolvaneTest, OneRecordFullPage) {
  ComProdutos(1);
  Relatorio({Produto("ALCATRA", 1234.5, 12, "CAIXAS")});
  form_->edit_remetente->SetText("NAO LIDO");  // the guide prints the report's sender
  form_->edit_data_emissao->SetDate(EncodeDate(2026, 1, 2));  // nor the typed date
  Imprime();

  certs_test::PaginaEsperada p(44);
  p.Em(15, 5, "ALCATRA").Em(15, 77, "      1.234,500").Em(15, 97, "    12,00").Em(15, 114, "CAIXAS");
  // The body is rows 15 to 24. Rows left over after the records and the observation are filled
  // with asterisks, and row 25 stays blank.
  for (int row = 16; row <= 24; ++row) p.Em(row, 5, kEstrelas132);
  // The volume total is printed with three decimals, "12,000", while the body row shows "12,00".
  p.Em(26, 20, "1001 a 1003").Em(26, 53, "S1").Em(26, 77, "      1.234,500").Em(26, 97, "   12,000")
      .Em(26, 114, "-18 GRAUS");
  p.Em(28, 34, "PONTO - MT").Em(28, 90, "REMETENTE SA");
  p.Em(29, 34, "MARCA X").Em(29, 90, "CONSIG A");
  p.Em(30, 34, "ORIGEM 9").Em(30, 90, "EMBARCADOR SA");
  p.Em(31, 34, "RODOVIARIO - ABC1D23").Em(31, 90, "DEST A - MT");
  p.Em(32, 34, "14:35:00").Em(32, 90, "LACRE 77");
  p.Em(34, 70, "03");
  p.Em(36, 95, "05").Em(36, 108, "Marco").Em(36, 131, "26");
  ASSERT_EQ(Paginas1(), 1);
  ComparaPagina(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
  EXPECT_EQ(Marca(801), "C4321");
  EXPECT_EQ(Marca(802), "");
}

// Ten records fill rows 15 to 24 exactly, so no filler row is left and no notice is printed. One
// more record forces the break.
TEST_F(GuiaBolvaneTest, TenRecordsFillOnePageAndTheEleventhContinues) {
  ComProdutos(0);
  Relatorio(Itens(10));
  Imprime();
  ASSERT_EQ(Paginas1(), 1);
  EXPECT_EQ(TextoEm(Pagina(1), 24, 5), "ITEM 10");
  EXPECT_EQ(TextoEm(Pagina(1), 26, 125), "");

  Relatorio(Itens(11));
  // Reopening the job discards the first run's page, so the count below starts from zero.
  form_->RDprint1->Fechar();
  form_->RDprint1->Abrir();
  Imprime();
  ASSERT_EQ(Paginas1(), 2);
  EXPECT_EQ(TextoEm(Pagina(1), 26, 125), "CONTINUA...");
  EXPECT_EQ(TextoEm(Pagina(1), 26, 20), "NF 11");  // the record printed next
  EXPECT_EQ(TextoEm(Pagina(2), 15, 5), "ITEM 11");
  EXPECT_EQ(TextoEm(Pagina(2), 16, 5), kEstrelas132);
  // Item 11 weighs 1100, so page 2 adds up its own record only.
  EXPECT_EQ(TextoEm(Pagina(2), 26, 83), "1.100,000");
}

TEST_F(GuiaBolvaneTest, ObservationTextsRunTogether) {
  ComProdutos(1);
  Relatorio(Itens(1));
  form_->edObsGeral->SetText(" GERAL ");
  form_->Memo1->SetText("CORPO\r\nDO MEMO");
  Imprime();
  // The general text comes first and the memo follows with no blank between them, while the memo's
  // line break becomes one blank. That makes 23 characters, and 109 asterisks fill the row up to
  // 132.
  const std::string obs = "OBS: GERALCORPO DO MEMO";
  EXPECT_EQ(TextoEm(Pagina(1), 16, 5), obs + std::string(132 - obs.size(), '*'));
  EXPECT_EQ(TextoEm(Pagina(1), 17, 5), kEstrelas132);
}

// ComProdutos is not called here, so the report has a record but the orders have no products. The
// refusal must come before anything is printed or a lot is marked.
TEST_F(GuiaBolvaneTest, OrdersWithoutProductsAreRefused) {
  Relatorio(Itens(1));
  EXPECT_THROW(Imprime(), EAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].Text, "Não há produtos para imprimir!");
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  EXPECT_EQ(Marca(801), "");
}

}  // namespace
}  // namespace guides_test
