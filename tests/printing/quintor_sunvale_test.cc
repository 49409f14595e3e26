// Quintor Sunvale certificate: its page, the consignee cut to 36, "XXXXXX" for a missing seal
// time, the two-digit year and the footer columns that move at the end or at a page break.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "printing/certificates/quintor_sunvale.h"

namespace certs_test {
namespace {

// Prints the certificate from report rows and form edits, then checks what RDprint1 captured,
// either as a whole page against a PaginaEsperada grid or as single texts at a row and column.
// SetUp fills the edits that the tests share, and each test adds its product model and report rows
// before it calls Imprime, since printing reads the form as it stands. A test that prints more
// than once rebuilds the fixture between runs.
const std::string kX(120, 'x');
// Exactly 40 characters, so a cut to 36 drops "S 40" and the printed text ends in CARACTERE.
const std::string kConsignatario40 = "CONSIGNATARIO COM QUARENTA CARACTERES 40";

class QuintorSunvaleTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    form_->RDprint1->SetTamanhoQteColunas(160);
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(2);
  }
  void Imprime() { ImprimeCertificadoSanitarioQuintorSunvale(&form_); }
};

TEST_F(QuintorSunvaleTest, EdibleModelPageWithTheEndFooter) {
  ComProdutos(1);
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", kConsignatario40, "DEST A - MT", ""}});
  Imprime();

  PaginaEsperada p(53);
  p.Em(20, 8, "ALCATRA").Em(20, 77, "      1.234,500").Em(20, 100, "     12,00").Em(20, 130, "CAIXAS");
  // The body spans rows 20 to 35, 16 rows, so one record leaves 15 rows of filler.
  for (int row = 21; row <= 35; ++row) p.Em(row, 8, kX);
  p.Em(38, 30, "1001 a 1003").Em(38, 60, "S1").Em(38, 77, "      1.234,500").Em(38, 100, "     12,00")
      .Em(38, 132, "-18 GRAUS");
  p.Em(40, 37, "PONTO - MT").Em(40, 110, "REMETENTE SA");
  p.Em(42, 37, "MARCA X").Em(42, 112, "CONSIGNATARIO COM QUARENTA CARACTERE");
  p.Em(44, 40, "ORIGEM 9").Em(44, 112, "EMBARCADOR SA");
  p.Em(46, 34, "ROD: ABC1D23/REB4E56").Em(46, 115, "DEST A - MT");
  p.Em(48, 49, "XXXXXX").Em(48, 115, "LACRE 77");
  p.Em(50, 90, "02");
  p.Em(53, 64, "              CAMPO VERDE - MT").Em(53, 101, "05").Em(53, 117, "Marco").Em(53, 150, "26");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
}

TEST_F(QuintorSunvaleTest, ColumnsOfTheFooterByPlaceAndModel) {
  struct Caso {
    int comestivel;
    bool digitados;  // consignee and destination typed
    // page 1 (record-loop break) and page 2 (end): consignee, destination, seal number columns
    int consig1, dest1, lacre1, consig2, dest2, lacre2;
  };
  // Typing moves only end-page columns: the destination goes from 115 to 112 under model 1, and
  // the consignee does the same under model 0. The seal number column depends on model and page
  // alone.
  const Caso casos[] = {
      {1, false, 112, 112, 112, 112, 115, 115},
      {1, true, 112, 112, 112, 112, 112, 115},
      {0, false, 112, 112, 115, 115, 112, 112},
      {0, true, 112, 112, 115, 112, 112, 112},
  };
  for (const Caso& c : casos) {
    TearDown();
    SetUp();
    ComProdutos(c.comestivel);
    // Sixteen records fill rows 20 to 35 of the model 1 page, so the seventeenth forces the break
    // and gives one footer of each kind.
    Relatorio(Registros(17));
    if (c.digitados) {
      form_->edit_consignatario->SetText("CONSIG DIGITADO");
      form_->edit_destino->SetText("DEST DIGITADO");
    }
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(8, 5, 0, 0));
    Imprime();
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
    const std::string consig = c.digitados ? "CONSIG DIGITADO" : "CONSIG A";
    const std::string dest = c.digitados ? "DEST DIGITADO" : "DEST A - MT";
    const auto p1 = Pagina(1), p2 = Pagina(2);
    const std::string onde = std::to_string(c.comestivel) + (c.digitados ? " typed" : "");
    EXPECT_EQ(TextoEm(p1, 42, c.consig1), consig) << onde;
    EXPECT_EQ(TextoEm(p1, 46, c.dest1), dest) << onde;
    EXPECT_EQ(TextoEm(p1, 48, c.lacre1), "LACRE 77") << onde;
    EXPECT_EQ(TextoEm(p2, 42, c.consig2), consig) << onde;
    EXPECT_EQ(TextoEm(p2, 46, c.dest2), dest) << onde;
    EXPECT_EQ(TextoEm(p2, 48, c.lacre2), "LACRE 77") << onde;
    EXPECT_EQ(TextoEm(p2, 48, 49), "08:05:00") << onde;
    EXPECT_EQ(TextoEm(p2, 38, c.comestivel ? 132 : 130), "-18 GRAUS") << onde;
  }
}

TEST_F(QuintorSunvaleTest, TypedConsigneeIsCutButDiversosPrintsWhole) {
  ComProdutos(1);
  Relatorio(Registros(1));
  form_->edit_consignatario->SetText(kConsignatario40);
  Imprime();
  EXPECT_EQ(TextoEm(Pagina(1), 42, 112), "CONSIGNATARIO COM QUARENTA CARACTERE");

  // Without a fresh form the consignee typed above would still be there and could win over
  // DIVERSOS.
  TearDown();
  SetUp();
  ComProdutos(1);
  Relatorio(Registros(1));
  form_->Diversos = true;
  form_->DiversosAvaliado = true;
  Imprime();
  EXPECT_EQ(TextoEm(Pagina(1), 42, 112), "DIVERSOS");
  EXPECT_EQ(TextoEm(Pagina(1), 46, 115), "DIVERSOS");
}

}  // namespace
}  // namespace certs_test
