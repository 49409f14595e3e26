// Kelvora certificate: its page, the footer that first moves down a line, the consignee cut
// to 34.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "printing/certificates/kelvora.h"

namespace certs_test {
namespace {

// Prints the Kelvora certificate from a one-product report and compares the page by row and
// column. SetUp fills the form's typed fields before each print, and the report rows must also be
// in place by then, since the routine reads both.
class KelvoraCertificadoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
  }
};

TEST_F(KelvoraCertificadoTest, PageWithFillAndFooter) {
  ComProdutos(1);
  const std::string consig = "CONSIGNATARIO COM MAIS DE TRINTA E QUATRO LETRAS";
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", consig, "DEST A - MT", ""}});
  ImprimeCertificadoSanitarioKelvora(&form_);

  PaginaEsperada p(44);
  p.Em(12, 7, "ALCATRA").Em(12, 75, "      1.234,500").Em(12, 95, "    12,00").Em(12, 120, "CAIXAS");
  // One product takes row 12, and the remaining body rows down to 22 are filled with 130 asterisks
  // each.
  for (int row = 13; row <= 22; ++row) p.Em(row, 7, std::string(130, '*'));
  p.Em(24, 25, "1001 a 1003").Em(24, 55, "S1").Em(24, 75, "      1.234,500").Em(24, 95, "   12,000")
      .Em(24, 120, "-18 GRAUS");
  p.Em(26, 25, "PONTO - MT").Em(26, 87, "REMETENTE SA");
  p.Em(27, 23, "MARCA X").Em(27, 89, consig.substr(0, 34));
  p.Em(28, 32, "ORIGEM 9").Em(28, 88, "EMBARCADOR SA");
  p.Em(29, 25, "RODOVIARIO - ABC1D23").Em(29, 84, "DEST A - MT");
  p.Em(30, 32, "14:35:00").Em(30, 87, "LACRE 77");
  p.Em(31, 64, "03");
  p.Em(34, 87, "05").Em(34, 95, "Marco").Em(34, 132, "26");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
  // The form keeps the cut name, not the full one: 34 characters end at "TRINTA E".
  EXPECT_EQ(form_->UltimoConsignatario, consig.substr(0, 34));
}

TEST_F(KelvoraCertificadoTest, TypedConsigneeIsCutInTheFooter) {
  ComProdutos(1);
  Relatorio(Registros(1));
  form_->edit_consignatario->SetText("  CONSIGNATARIO DIGITADO COM MUITAS LETRAS");
  ImprimeCertificadoSanitarioKelvora(&form_);
  // Leading blanks are kept and count towards the 34: 2 blanks and 32 characters of text, so the
  // cut falls inside "MUITAS".
  EXPECT_EQ(Linha(Pagina(1), 27).substr(88), "  CONSIGNATARIO DIGITADO COM MUITA");
}

}  // namespace
}  // namespace certs_test
