// Orsana certificate: columns shifted 4, the fixed shippers of the non-edible model, the
// untrimmed memo, the report's emission date and the date line by the print parameter.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "printing/certificates/orsana.h"

namespace certs_test {
namespace {

// Expected text of a filler row, the body lines left over between the records and the observation.
const std::string kX(120, 'x');

class OrsanaTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    // The year is expected at columns 154 to 157, so the page must be wider than that.
    form_->RDprint1->SetTamanhoQteColunas(160);
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(1);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    Empresa(1);
  }
  // Adds the company as a constant column, so a test changes company without touching the stored
  // rows. The tests set it before calling Relatorio.
  void Empresa(int codigo) {
    form_->Q_Relatorio->SQL().SetText("SELECT T.*, " + std::to_string(codigo) +
                                      " CODIGO_EMPRESA FROM TESTE_RELATORIO T ORDER BY ORDEM");
  }
  void Imprime() { ImprimeCertificadoSanitarioOrsana(&form_); }
};

// The body takes rows 18 to 31. One record and one observation line leave the twelve rows 19 to 30
// for filler.
TEST_F(OrsanaTest, OtherModelPageOfCompanyTwo) {
  ComProdutos(0);
  ImprimeDados(1);
  Empresa(2);
  form_->Memo1->SetText("abc\r\n");
  form_->edit_embarcador->SetText("EMBARCADOR DIGITADO");  // loses to the fixed firm name
  Relatorio({{"MIUDOS", 10, 2, "SACOS", "CONSIG A", "DEST A - MT", "xyz"}});
  Imprime();

  PaginaEsperada p(49);
  p.Em(18, 12, "MIUDOS").Em(18, 82, "         10,000").Em(18, 104, "      2,00").Em(18, 123, "SACOS");
  for (int row = 19; row <= 30; ++row) p.Em(row, 12, kX);
  p.Em(31, 12, "abc   xyz");  // the memo's line break stays in the text as two blanks
  p.Em(34, 34, "1001 a 1003").Em(34, 64, "S1").Em(34, 82, "         10,000").Em(34, 104, "      2,00")
      .Em(34, 124, "-18 GRAUS");
  p.Em(36, 41, "PONTO - MT").Em(36, 110, "REMETENTE SA");
  p.Em(38, 41, "MARCA X").Em(38, 110, "CONSIG A");
  p.Em(40, 53, "ORIGEM 9").Em(40, 110, "FRIGORIFICO BREVANTO S/A");
  p.Em(42, 40, "ROD: ABC1D23/REB4E56").Em(42, 110, "DEST A - MT");
  p.Em(45, 53, "14:35:00").Em(45, 110, "LACRE 77");
  // The copy number 1 from edVias prints with two digits. The date below it is 14 Fevereiro
  // because ImprimeDados(1) is set; with 0, the last test gets 05 Marco.
  p.Em(47, 99, "01");
  p.Em(49, 66, "              CAMPO VERDE - MT").Em(49, 105, "14").Em(49, 119, "Fevereiro").Em(49, 154, "2026");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
}

TEST_F(OrsanaTest, ShipperByCompanyAndModel) {
  struct Caso {
    int comestivel, empresa;
    bool transferencia;
    const char* embarcador;
  };
  // Companies 2 and 6 have a fixed shipper on the non-edible model. Company 3, or the edible
  // model, falls back to the typed name, and a ticked CheckBox2 puts edtEmbarcador ahead of the
  // fixed name.
  const Caso casos[] = {
      {0, 2, false, "FRIGORIFICO BREVANTO S/A"},
      {0, 6, false, "IND. COM. ALIM. TIREMBA LTDA"},
      {0, 3, false, "EMBARCADOR DIGITADO"},
      {1, 2, false, "EMBARCADOR DIGITADO"},
      {0, 6, true, "EMBARCADOR T"},
  };
  for (const Caso& c : casos) {
    // Each case gets a fresh form and database, so page 1 belongs to that case. SetUp ends with
    // company 1, so the case's company has to be set after it.
    TearDown();
    SetUp();
    Empresa(c.empresa);
    ComProdutos(c.comestivel);
    Relatorio(Registros(1));
    form_->edit_embarcador->SetText("EMBARCADOR DIGITADO");
    form_->CheckBox2->SetChecked(c.transferencia);
    form_->edtEmbarcador->SetText("EMBARCADOR T");
    Imprime();
    EXPECT_EQ(TextoEm(Pagina(1), c.comestivel ? 41 : 40, 110), c.embarcador) << c.empresa;
  }
}

// Without IMPRIME_DADOS_CERTIFICADO the date line is the day of printing, whatever the date.
TEST_F(OrsanaTest, EdibleModelDateLineOfTheDayOfPrinting) {
  ComProdutos(1);
  ImprimeDados(0);
  Relatorio(Registros(1));
  Imprime();
  // The blanks place the city text at column 57, the day at 96, the month at 112 and the year at
  // 146.
  EXPECT_EQ(Linha(Pagina(1), 49), std::string(56, ' ') + "              CAMPO VERDE - MT" + std::string(9, ' ') +
                                      "05" + std::string(14, ' ') + "Marco" + std::string(29, ' ') + "2026");
}

}  // namespace
}  // namespace certs_test
