// Selvori certificate: offset -5, production and validity lines, the two page breaks, the
// footer at fixed rows and its establishment of origin by billing method.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "printing/certificates/selvori.h"

namespace certs_test {
namespace {

const std::string kEstrelas(150, '*');

class SelvoriCertificadoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    form_->RDprint1->SetTamanhoQteColunas(160);  // the host widens the page for the year
    Validade("1");
    form_->CheckBox1->SetChecked(true);
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
  }
  // Rows whose ORDEM is in `ordens` carry a production and validity text.
  void Validade(const std::string& ordens) {
    form_->Q_Relatorio->SQL().SetText(
        "SELECT T.*, 'CAMPO VERDE - MT' CIDADE, CASE WHEN T.ORDEM IN (" + ordens +
        ") THEN ' PROD 01/02 VAL 01/05 ' END producao_validade_produto FROM TESTE_RELATORIO T ORDER BY ORDEM");
  }
  void Imprime() { ImprimeCertificadoSanitarioSelvori(&form_); }
};

TEST_F(SelvoriCertificadoTest, PageWithValidityLineObservationFillAndFooter) {
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""},
             {"CUPIM", 0.5, 1, "SACOS", "CONSIG B", "DEST B - GO", ""}});
  form_->Memo1->SetText("CORPO");
  Imprime();

  const std::string validade = "PROD 01/02 VAL 01/05";
  PaginaEsperada p(51);
  p.Em(15, 7, "ALCATRA").Em(15, 93, "      1.234,500").Em(15, 113, "       12,00").Em(15, 130, "CAIXAS");
  p.Em(16, 7, validade + std::string(150 - validade.size(), '*'));
  p.Em(17, 7, "CUPIM").Em(17, 93, "          0,500").Em(17, 113, "        1,00").Em(17, 130, "SACOS");
  p.Em(18, 7, "OBS: CORPO" + std::string(140, '*'));
  for (int row = 19; row <= 36; ++row) p.Em(row, 7, kEstrelas);
  p.Em(38, 20, "1001 a 1003").Em(38, 78, "S1").Em(38, 93, "      1.235,000").Em(38, 130, "-18 GRAUS");
  p.Em(41, 29, "PONTO - MT").Em(41, 96, "REMETENTE SA");
  p.Em(42, 28, "MARCA X").Em(42, 98, "CONSIG A");
  p.Em(43, 95, "EMBARCADOR SA");  // no origin outside the billing method "METODO_C"
  p.Em(44, 28, "CAMINHAO PLACA: ABC1D23").Em(44, 93, "DEST B - GO");
  p.Em(45, 43, "14:35:00");
  p.Em(46, 25, "LACRE 77");
  p.Em(47, 94, "03");
  p.Em(51, 67, "        CAMPO VERDE - MT").Em(51, 115, "05").Em(51, 124, "Marco").Em(51, 152, "2026");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
  EXPECT_EQ(form_->UltimoDestino, "DEST A - MT");
}

TEST_F(SelvoriCertificadoTest, ValidityLineOnlyWhenAskedForAndNotEmpty) {
  Relatorio(Registros(2));
  form_->CheckBox1->SetChecked(false);
  Imprime();
  EXPECT_EQ(TextoEm(Pagina(1), 16, 7), "ITEM 2");
}

TEST_F(SelvoriCertificadoTest, BreakInTheRecordLoopMarksTheLastProductLine) {
  Validade("0");
  Relatorio(Registros(23));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  EXPECT_EQ(Linha(Pagina(1), 36).substr(134), "CONTINUA...");
  EXPECT_EQ(TextoEm(Pagina(2), 15, 7), "ITEM 23");
}

TEST_F(SelvoriCertificadoTest, BreakAmongTheObservationLinesMarksTheRowUnderTheBody) {
  Validade("0");
  Relatorio(Registros(22));
  form_->Memo1->SetText("CORPO");
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 37, 135), "CONTINUA...");
  EXPECT_EQ(TextoEm(Pagina(2), 15, 7).substr(0, 10), "OBS: CORPO");
}

// A product on the last body line whose validity line falls under the body: the next product
// breaks the page, and the body never reaches the footer's first row.
TEST_F(SelvoriCertificadoTest, ValidityLineUnderTheLastBodyLineStillBreaksThePage) {
  Validade("22");
  Relatorio(Registros(23));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  const auto p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 36, 7), "ITEM 22");
  EXPECT_EQ(Linha(p1, 37).substr(6, 20), "PROD 01/02 VAL 01/05");
  EXPECT_EQ(Linha(p1, 37).substr(134, 11), "CONTINUA...");  // over the validity line's stars
  EXPECT_EQ(TextoEm(p1, 38, 20), "1001 a 1003");
  EXPECT_EQ(TextoEm(Pagina(2), 15, 7), "ITEM 23");
}

TEST_F(SelvoriCertificadoTest, OriginUnderTheBillingMethod) {
  struct Caso {
    const char* metodo;
    bool transferencia;
    const char* origem;
  };
  const Caso casos[] = {
      {"METODO_C", false, "ORIGEM 9"},
      {"METODO_A", false, ""},
      {"METODO_A", true, "ORIGEM T"},
  };
  for (const Caso& c : casos) {
    TearDown();
    SetUp();
    Configuracao(c.metodo);
    Relatorio(Registros(1));
    form_->CheckBox2->SetChecked(c.transferencia);
    form_->edtEstabelecimentoOrigem->SetText("ORIGEM T");
    Imprime();
    EXPECT_EQ(TextoEm(Pagina(1), 43, 35), c.origem) << c.metodo;
  }
}

TEST_F(SelvoriCertificadoTest, NoProductCheckAndLotsMarkedWithTheMarker) {
  Relatorio(Registros(1));
  form_->AdrockRadioGroup1->SetItemIndex(0);
  form_->NumeroDocumento = 9;
  Imprime();  // the orders have no invoiced products: no refusal
  EXPECT_TRUE(Mensagens().empty());
  EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                  "WHERE ID_LOTE_ENTRADA = 801"),
            "G/9");
}

}  // namespace
}  // namespace certs_test
