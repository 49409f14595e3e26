// Quintor Brisota certificate: one page for both models and its own lot-marking marker.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "printing/certificates/print_rules.h"
#include "printing/certificates/quintor_brisota.h"

namespace certs_test {
namespace {

const std::string kX(120, 'x');

// Sets no seal time, as this certificate's page is expected to print none. Document number 77 is
// the one the marked lots must receive.
class QuintorBrisotaCertificadoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    form_->RDprint1->SetTamanhoQteColunas(160);
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->NumeroDocumento = 77;
  }
  void Imprime() { ImprimeCertificadoSanitarioQuintorBrisota(&form_); }
};

TEST_F(QuintorBrisotaCertificadoTest, BothModelsPrintTheSamePage) {
  // Indexed by the model flag: 1 for edible, 0 for the other. Each page is copied out before the
  // next TearDown discards its form.
  std::vector<std::string> paginas[2];
  for (int comestivel : {1, 0}) {
    TearDown();
    SetUp();
    ComProdutos(comestivel);
    Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""}});
    Imprime();
    paginas[comestivel] = Pagina(1);
  }
  PaginaEsperada p(50);
  p.Em(16, 8, "ALCATRA").Em(16, 80, "      1.234,500").Em(16, 103, "     12,00").Em(16, 122, "CAIXAS");
  // Rows 16 to 33 are the body. With no observation to reserve a line, the single record leaves
  // seventeen filler rows.
  for (int row = 17; row <= 33; ++row) p.Em(row, 8, kX);
  p.Em(35, 30, "1001 a 1003").Em(35, 60, "S1").Em(35, 80, "      1.234,500").Em(35, 103, "     12,00")
      .Em(35, 122, "-18 GRAUS");
  p.Em(37, 37, "PONTO - MT").Em(37, 106, "REMETENTE SA");
  p.Em(39, 37, "MARCA X").Em(39, 106, "CONSIG A");
  p.Em(41, 49, "ORIGEM 9").Em(41, 106, "EMBARCADOR SA");
  p.Em(43, 36, "ROD: ABC1D23/REB4E56").Em(43, 106, "DEST A - MT");
  p.Em(45, 106, "LACRE 77");  // no seal time
  p.Em(47, 99, "03");
  p.Em(50, 64, "              CAMPO VERDE - MT").Em(50, 101, "05").Em(50, 115, "Marco").Em(50, 150, "2026");
  // Both pages are compared with the expected one rather than with each other, so an error common
  // to both models still fails.
  ComparaPagina(paginas[1], p.Linhas());
  ComparaPagina(paginas[0], p.Linhas());
}

TEST_F(QuintorBrisotaCertificadoTest, MarksTheLotsWithItsOwnMarkerOnBothLines) {
  // The first marker belongs to the SELECT and the second to the UPDATE. The searches include the
  // CRLF, so the statement's line breaks are checked too.
  const std::string sql = certificados::SqlMarcaLotesItem("/*PRG# 8274*/", "/*PRG# 8274*/");
  EXPECT_NE(sql.find("FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA\r\n"), std::string::npos);
  EXPECT_NE(sql.find("\r\n   UPDATE /*PRG# 8274*/ ORVAN_PCP.LOTE_ENTRADA\r\n"), std::string::npos);

  ComProdutos(1);
  Relatorio(Registros(2));
  Imprime();
  // The radio group is left as the base fixture set it, which gives type C here; index 0 gives G
  // in the Loreda test.
  EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                  "WHERE ID_LOTE_ENTRADA = 801"),
            "C/77");
  // Both records belong to the same order and product, so marking twice still leaves one lot
  // marked.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 1);
}

}  // namespace
}  // namespace certs_test
