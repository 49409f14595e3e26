// Gondrel certificate: its narrowed printer, items without a style set, the billing date,
// "DIVERSOS" and the three observation slices of 86.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/gondrel.h"

namespace certs_test {
namespace {

// SetUp gives the form fixed values and a test overrides what it is about before calling Imprime.
// The base setup runs first because the rest of SetUp writes through form_.
class GondrelCertificadoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    Empresa("1");
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetText("2");
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    ObservacaoPedido("");
    Exec("UPDATE ORVAN_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('20/01/2026', 'DD/MM/YYYY')");
  }
  // codigo is pasted into the statement as an SQL expression, not bound as a value, which lets a
  // test pass the quoted literal 'X' as a company code that is not a number.
  void Empresa(const std::string& codigo) {
    form_->Q_Relatorio->SQL().SetText("SELECT T.*, " + codigo + " CODIGO_EMPRESA FROM TESTE_RELATORIO T ORDER BY ORDEM");
  }
  void ObservacaoPedido(const std::string& obs) {
    form_->Q_Pedidos->Close();
    form_->Q_Pedidos->SQL().SetText("SELECT 501 SEQUENCIAL_PEDIDO, :OBS OBSERVACAO_CERTIFICADO FROM DUAL");
    form_->Q_Pedidos->ParamByName("OBS").SetAsString(obs);
    form_->Q_Pedidos->Open();
  }
  void Imprime() { ImprimeCertificadoSanitarioGondrel(&form_); }
};

TEST_F(GondrelCertificadoTest, OnePageOnTheNarrowedPrinter) {
  const std::string longa = "DESCRICAO DE PRODUTO COM MAIS DE CINQUENTA CARACTERES NO TOTAL";
  Relatorio({{longa, 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""}});
  form_->Memo1->SetText("OBS");
  Imprime();

  PaginaEsperada p(44);
  // The description has 62 characters and is cut to 50, ending in "CARACTE". From column 4 it
  // reaches column 53, which keeps it clear of the weight at column 55.
  p.Em(12, 4, longa.substr(0, 50)).Em(12, 55, " 1.234,500").Em(12, 66, "  12,00").Em(12, 78, "CAIXAS");
  p.Em(13, 3, std::string(90, '*'));
  p.Em(14, 4, "OBS");
  p.Em(24, 12, "1001 a 1003").Em(24, 45, "S1").Em(24, 75, "-18 GRAUS");
  p.Em(26, 18, "REMETENTE SA").Em(26, 56, "CONSIG A");
  p.Em(27, 17, "GONDREL - SIF 1234");
  p.Em(28, 23, "GONDREL").Em(28, 56, "FRIGORIFICO BOLVANE LTDA");
  p.Em(29, 18, "ABC1D23").Em(29, 53, "DEST A - MT");
  p.Em(30, 24, "14:35:00");
  p.Em(31, 13, "LACRE 77");
  p.Em(32, 55, "2");
  // No issue date is typed, so the footer shows the billing date from SetUp, 20/01/2026, with a
  // two-digit year.
  p.Em(34, 47, "PONTO - MT").Em(34, 66, "20").Em(34, 71, "Janeiro").Em(34, 89, "26");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
  EXPECT_EQ(form_->RDprint1->TamanhoQteLinhas(), 44);
  EXPECT_EQ(form_->RDprint1->TamanhoQteColunas(), 94);
  EXPECT_EQ(form_->RDprint1->FonteTamanhoPadrao(), TFonteTamanhoPadrao::S10cpp);
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    // Just the item's description and the place in the footer carry a style. Going through every
    // recorded call also catches a style that leaks to another field.
    const bool comEstilo = (c.row == 12 && c.column == 4) || (c.row == 34 && c.column == 47);
    EXPECT_EQ(c.styled, comEstilo) << c.row << "," << c.column;
    if (comEstilo) {
      EXPECT_EQ(c.style, 64);
    }
  }
}

TEST_F(GondrelCertificadoTest, IssueDateFallsBackOnTheBillingDateThenOnToday) {
  struct Caso {
    std::string empresa;
    bool digitada;
    const char* dia;
  };
  const Caso casos[] = {
      {"1", false, "20"},    // billing date of company 1
      {"1", true, "09"},     // the typed date wins
      {"2", false, "05"},    // a company without billing date: the function gives today
      {"'X'", false, "05"},  // a code that is no number fails: today, silently
  };
  for (const Caso& c : casos) {
    // Each case needs a fresh form. gtest itself runs SetUp before the body and TearDown after it,
    // so the pairs stay balanced. Empresa has to follow SetUp, which selects company 1 again.
    TearDown();
    SetUp();
    Empresa(c.empresa);
    Relatorio(Registros(1));
    if (c.digitada) form_->edit_data_emissao->SetDate(EncodeDate(2026, 7, 9));
    Imprime();
    EXPECT_EQ(TextoEm(Pagina(1), 34, 66), c.dia) << c.empresa;
    EXPECT_TRUE(Mensagens().empty());
  }
}

// Ten items fill rows 12 to 21, the notice takes row 22 and item 11 opens page 2 at row 12,
// followed there by the closing row.
TEST_F(GondrelCertificadoTest, TenLinesAndAnObservationBreakWithContinuationBelowTheLastLine) {
  Relatorio(Registros(11));
  form_->Diversos = true;
  form_->DiversosAvaliado = true;
  form_->edit_consignatario->SetText("NAO VALE");
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  const auto p1 = Pagina(1), p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p1, 21, 4), "ITEM 10");
  EXPECT_EQ(TextoEm(p1, 22, 4), "CONTINUA...");
  EXPECT_EQ(TextoEm(p1, 26, 56), "DIVERSOS");
  EXPECT_EQ(TextoEm(p1, 29, 53), "DIVERSOS");
  EXPECT_EQ(TextoEm(p2, 12, 4), "ITEM 11");
  EXPECT_EQ(TextoEm(p2, 13, 3), std::string(90, '*'));
}

TEST_F(GondrelCertificadoTest, SlicesOfEightySixUpToThree) {
  struct Caso {
    size_t tamanho;
    std::vector<size_t> fatias;
  };
  // Only full slices are printed: 173 = 2 * 86 + 1 loses its last character, and a single
  // character prints nothing. 300 = 3 * 86 + 42 gives three.
  const Caso casos[] = {{1, {}}, {86, {86}}, {172, {86, 86}}, {173, {86, 86}}, {300, {86, 86, 86}}};
  for (const Caso& c : casos) {
    TearDown();
    SetUp();
    Relatorio(Registros(1));
    ObservacaoPedido(std::string(c.tamanho, 'O'));
    Imprime();
    const auto p = Pagina(1);
    int row = 14;
    for (size_t n : c.fatias) EXPECT_EQ(TextoEm(p, row++, 4), std::string(n, 'O')) << c.tamanho;
    // The row after the last expected slice must be blank, or a partial or extra slice would go
    // unnoticed.
    EXPECT_EQ(TextoEm(p, row, 4), "") << c.tamanho;
  }
}

}  // namespace
}  // namespace certs_test
