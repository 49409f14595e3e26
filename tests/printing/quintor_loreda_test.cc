// Quintor Loreda certificate: the family routine with the Loreda positions.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/quintor_loreda.h"

namespace certs_test {
namespace {

const std::string kX(120, 'x');

class QuintorLoredaTest : public CertificadoTest {
 protected:
  // The values typed here come back on the page: copies 3 as "03" and the time as "14:35:00".
  // Number 4321 goes to the marked lots instead.
  void SetUp() override {
    CertificadoTest::SetUp();
    form_->RDprint1->SetTamanhoQteColunas(160);  // the host widens the page for the year
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    form_->NumeroDocumento = 4321;
  }
  void Imprime() { ImprimeCertificadoSanitarioQuintorLoreda(&form_); }
};

// The body is rows 17 to 28. The 130-character observation is cut at 120 and so reserves rows 27
// and 28; the three records take 17 to 19, which leaves seven filler rows.
TEST_F(QuintorLoredaTest, ThreeRecordsWithTwoReservedLinesOnTheEdibleModel) {
  ComProdutos(1);
  const std::string obs = std::string(110, 'A') + " " + std::string(19, 'B');  // 130 characters
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", obs},
             {"PICANHA", 20, 3.5, "FARDOS", "CONSIG B", "DEST B - GO", obs},
             {"CUPIM", 0.5, 1, "SACOS", "CONSIG C", "DEST C - PR", obs}});
  Imprime();

  PaginaEsperada p(47);
  p.Em(17, 8, "ALCATRA").Em(17, 85, "      1.234,500").Em(17, 106, "     12,00").Em(17, 130, "CAIXAS");
  p.Em(18, 8, "PICANHA").Em(18, 85, "         20,000").Em(18, 106, "      3,50").Em(18, 130, "FARDOS");
  p.Em(19, 8, "CUPIM").Em(19, 85, "          0,500").Em(19, 106, "      1,00").Em(19, 130, "SACOS");
  for (int row = 20; row <= 26; ++row) p.Em(row, 8, kX);
  // The slice's last blank is trimmed away.
  p.Em(27, 8, std::string(110, 'A') + " " + std::string(9, 'B'));
  p.Em(28, 8, std::string(10, 'B'));
  // Totals of the three records: 1234.5 + 20 + 0.5 = 1255 for weight and 12 + 3.5 + 1 = 16.5 for
  // packages.
  p.Em(29, 30, "1001 a 1003").Em(29, 60, "S1").Em(29, 85, "      1.255,000").Em(29, 106, "     16,50")
      .Em(29, 132, "-18 GRAUS");
  p.Em(33, 37, "PONTO - MT").Em(33, 106, "REMETENTE SA");
  // The records differ on purpose: the consignee expected is the first record's, CONSIG A, while
  // the destination further down is the last record's, DEST C - PR.
  p.Em(35, 37, "MARCA X").Em(35, 106, "CONSIG A");
  p.Em(37, 40, "ORIGEM 9").Em(37, 106, "EMBARCADOR SA");
  p.Em(39, 34, "ROD: ABC1D23").Em(39, 106, "DEST C - PR");
  p.Em(41, 49, "14:35:00").Em(41, 106, "LACRE 77");
  p.Em(43, 85, "03");
  // No typed date: the workstation's date, not the invoices'.
  p.Em(47, 64, "              CAMPO VERDE - MT").Em(47, 101, "05").Em(47, 117, "Marco")  /* RDprint1 drops accents */.Em(47, 150, "2026");

  // Asserted before the page is read, so a wrong page count stops the test here.
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
  for (const PrintCall& c : form_->RDprint1->Chamadas()) EXPECT_EQ(c.style, 64) << c.row << "," << c.column;
}

TEST_F(QuintorLoredaTest, OtherModelMovesOnlyTheCity) {
  ComProdutos(0);
  Relatorio(Registros(1));
  form_->edit_data_emissao->SetDate(EncodeDate(2026, 12, 1));
  Imprime();
  const auto p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 17, 8), "ITEM 1");
  for (int row = 18; row <= 28; ++row) EXPECT_EQ(TextoEm(p, row, 8), kX) << row;
  // The city starts at column 62, two to the left of the edible model's 64, while day, month and
  // year stay at 101, 117 and 150. The typed date, 1 December, replaces the workstation's.
  EXPECT_EQ(Linha(p, 47), std::string(61, ' ') + "              CAMPO VERDE - MT" + std::string(9, ' ') +
                              "01" + std::string(14, ' ') + "Dezembro" + std::string(25, ' ') + "2026");
}

// Record n weighs n and counts as one package. Twelve records fill rows 17 to 28, so the
// thirteenth opens page 2, where the totals start again from zero.
TEST_F(QuintorLoredaTest, ThirteenRecordsBreakWithTheTotalsOfEachPage) {
  ComProdutos(1);
  Relatorio(Registros(13));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  const auto p1 = Pagina(1), p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p1, 28, 8), "ITEM 12");
  // substr counts from 0, so 84 is printed column 85, where the weight total begins; 105 is column
  // 106, for the packages.
  EXPECT_EQ(Linha(p1, 29).substr(84, 15), "         78,000");  // 1 + ... + 12
  EXPECT_EQ(Linha(p1, 29).substr(105, 10), "     12,00");
  EXPECT_EQ(TextoEm(p2, 17, 8), "ITEM 13");
  for (int row = 18; row <= 28; ++row) EXPECT_EQ(TextoEm(p2, row, 8), kX) << row;
  EXPECT_EQ(Linha(p2, 29).substr(84, 15), "         13,000");
  EXPECT_EQ(Linha(p2, 29).substr(105, 10), "      1,00");
}

// Even a single character takes a whole body line: the two records use rows 17 and 18, filler runs
// from 19 to 27, and row 28 is kept for the observation.
TEST_F(QuintorLoredaTest, OneCharacterReservesOneLine) {
  ComProdutos(1);
  Relatorio(Registros(2, "Z", "Z"));
  Imprime();
  const auto p = Pagina(1);
  for (int row = 19; row <= 27; ++row) EXPECT_EQ(TextoEm(p, row, 8), kX) << row;
  EXPECT_EQ(TextoEm(p, 28, 8), "Z");
}

TEST_F(QuintorLoredaTest, MarksEachLineWithTheFamilyMarker) {
  ComProdutos(1);
  std::vector<LinhaRelatorio> linhas = Registros(2);
  // Moving the second record to order 502 makes each line mark a lot of its own, 801 and 803. The
  // final count of 2 shows that no other lot was touched.
  linhas[1].pedido = 502;
  Relatorio(linhas);
  form_->AdrockRadioGroup1->SetItemIndex(0);
  Imprime();
  EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                  "WHERE ID_LOTE_ENTRADA = 801"),
            "G/4321");
  EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                  "WHERE ID_LOTE_ENTRADA = 803"),
            "G/4321");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 2);
}

// ComProdutos is not called, so the product check finds nothing and aborts. The empty call list
// and the zero count show that it does so before anything is printed or marked.
TEST_F(QuintorLoredaTest, FirstOrderWithoutProductsIsRefused) {
  Relatorio(Registros(1));
  EXPECT_THROW(Imprime(), EAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].Text, "Não há produtos para imprimir!");
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 0);
}

}  // namespace
}  // namespace certs_test
