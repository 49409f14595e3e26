// Dovrana certificate: its printer setup, the fixed sender, the origin without the typed SIF
// and the date line of page-break footers.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "printing/certificates/dovrana.h"

namespace certs_test {
namespace {

// One record on row 24 leaves rows 25 to 34 of the non-edible page unused, and the print crosses
// each of them out with this string.
const std::string kX(120, 'x');

class DovranaTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(4);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
  }
  void Imprime() { ImprimeCertificadoSanitarioDovrana(&form_); }
};

TEST_F(DovranaTest, OtherModelPageOnTheWidenedPrinter) {
  ComProdutos(0);
  Relatorio({{"MIUDOS", 10, 2, "SACOS", "CONSIG A", "DEST A - MT", ""}});
  // Relatorio gives every row the origin 'ORIGEM 9', so the NULL goes in afterwards and the query
  // is reopened to read it; row 43 then shows the SIF alone.
  Exec("UPDATE TESTE_RELATORIO SET ESTABELECIMENTO_ORIGEM = NULL");
  form_->Q_Relatorio->Close();
  form_->Q_Relatorio->Open();
  form_->EdtSIF->SetText("999");  // neither is read by this edition
  form_->edit_remetente->SetText("REMETENTE DIGITADO");
  Imprime();

  // The order of the calls matters on row 39: the 24-letter sender covers columns 106 to 129 and
  // so overwrites the temperature placed at 120 to 128, just as on the printed page.
  PaginaEsperada p(57);
  p.Em(24, 8, "MIUDOS").Em(24, 78, "         10,000").Em(24, 100, "      2,00").Em(24, 119, "SACOS");
  for (int row = 25; row <= 34; ++row) p.Em(row, 8, kX);
  p.Em(36, 30, "1001 a 1003").Em(36, 60, "S1").Em(36, 78, "         10,000").Em(36, 100, "      2,00");
  // The temperature shares row 39 with the sender, which is printed after it.
  p.Em(39, 120, "-18 GRAUS").Em(39, 37, "PONTO - MT").Em(39, 106, "FRIGORIFICO DOVRANA LTDA");
  p.Em(41, 37, "MARCA X").Em(41, 106, "CONSIG A");
  p.Em(43, 49, "SIF - 1234").Em(43, 106, "EMBARCADOR SA");
  p.Em(45, 36, "ROD: ABC1D23").Em(45, 106, "DEST A - MT").Em(45, 49, "14:35:00");
  p.Em(47, 110, "LACRE 77");
  p.Em(50, 88, "04");
  // Day 14 and Fevereiro come from the report's DATA_EMISSAO, not from the clock, which is pinned
  // to 5 March.
  p.Em(53, 52, "              CAMPO VERDE - MT").Em(53, 86, "14").Em(53, 105, "Fevereiro").Em(53, 140, "2026");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
}

TEST_F(DovranaTest, PrinterSettingsStayChangedAfterTheCall) {
  ComProdutos(1);
  Relatorio(Registros(1));
  Imprime();
  EXPECT_EQ(form_->RDprint1->TamanhoQteLinhas(), 57);
  EXPECT_EQ(form_->RDprint1->TamanhoQteColunas(), 155);
  EXPECT_EQ(form_->RDprint1->TamanhoQteLPP(), TTamanhoQteLPP::Oito);
  EXPECT_EQ(form_->RDprint1->FonteTamanhoPadrao(), TFonteTamanhoPadrao::S20cpp);
  EXPECT_TRUE(form_->RDprint1->Erros().empty());  // the year at column 150 fits
}

// Without ComProdutos there is no invoice for the order, and the print raises EAbort before it
// touches the page width or the font.
TEST_F(DovranaTest, RefusalLeavesThePrinterAsTheHostSetIt) {
  Relatorio(Registros(1));
  EXPECT_THROW(Imprime(), EAbort);
  EXPECT_EQ(form_->RDprint1->TamanhoQteColunas(), 136);
  EXPECT_EQ(form_->RDprint1->FonteTamanhoPadrao(), TFonteTamanhoPadrao::S17cpp);
}

TEST_F(DovranaTest, DateLineOfEachFooter) {
  struct Caso {
    int comestivel, imprimeDados;
    const char* dia1;  // footer of the page break
    const char* dia2;  // final footer
  };
  const Caso casos[] = {
      {1, 0, "05", "14"},  // edible page breaks show the day of printing
      {1, 1, "14", "14"},
      {0, 0, "14", "14"},
  };
  for (const Caso& c : casos) {
    // Each case needs a new database, because ComProdutos inserts fixed keys, and a new form, so
    // that page numbers start at 1 again.
    TearDown();
    SetUp();
    ComProdutos(c.comestivel);
    ImprimeDados(c.imprimeDados);
    // The non-edible page has 11 item rows, 24 to 34, so a twelfth record starts page 2; the
    // edible case uses 17 records for the same effect.
    Relatorio(Registros(c.comestivel ? 17 : 12));
    Imprime();
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
    const int col = c.comestivel ? 101 : 86;
    EXPECT_EQ(TextoEm(Pagina(1), 53, col), c.dia1) << c.comestivel << c.imprimeDados;
    EXPECT_EQ(TextoEm(Pagina(2), 53, col), c.dia2) << c.comestivel << c.imprimeDados;
  }
}

TEST_F(DovranaTest, TransferEditsReplaceTheFixedSender) {
  ComProdutos(1);
  Relatorio(Registros(1));
  form_->CheckBox2->SetChecked(true);
  form_->edtRemetente->SetText("REMETENTE T");
  Imprime();
  // The edible layout has the sender on row 40, one below its row on the non-edible page.
  EXPECT_EQ(TextoEm(Pagina(1), 40, 106), "REMETENTE T");
}

}  // namespace
}  // namespace certs_test
