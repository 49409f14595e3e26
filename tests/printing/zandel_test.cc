// Zandel certificate, and the flow it shares with the Kelvora certificate: the footer that
// follows and moves the current line, "CONTINUA..." below its first row, the observation and
// the fill, the lot marking and the refusal.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "printing/certificates/kelvora.h"
#include "printing/certificates/zandel.h"

namespace certs_test {
namespace {

// The tests fill the certificate form, call its print function and compare the recorded print
// calls and rendered pages with exact rows and columns. Report records and orders are loaded
// before the call, because printing reads them and marks the lots as it goes. The first two tests
// look at the Zandel layout in detail; the rest run the same checks on both editions from one
// table of positions. Those loops reset the fixture between editions, since the form keeps totals
// and last values after a print.
class ZandelCertificadoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first because the lines below already write through form_.
    CertificadoTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    form_->NumeroDocumento = 55;
  }
};

TEST_F(ZandelCertificadoTest, PageWithObservationFillAndFooter) {
  ComProdutos(1);
  // The records differ in consignee and destination, so the footer shows which one it read: row 27
  // prints CONSIG A, row 29 prints DEST B - GO, and UltimoDestino still holds DEST A - MT.
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""},
             {"CUPIM", 0.5, 1, "SACOS", "CONSIG B", "DEST B - GO", ""}});
  form_->edObsGeral->SetText("GERAL ");
  form_->Memo1->SetText("CORPO\r\nDOIS");
  ImprimeCertificadoSanitarioZandel(&form_);

  // The general text and the memo join into one line, and the memo's line break becomes a space.
  const std::string obs = "OBS: GERAL CORPO DOIS";
  PaginaEsperada p(44);
  p.Em(14, 5, "ALCATRA").Em(14, 78, "      1.234,500").Em(14, 95, "    12,00").Em(14, 111, "CAIXAS");
  p.Em(15, 5, "CUPIM").Em(15, 78, "          0,500").Em(15, 95, "     1,00").Em(15, 111, "SACOS");
  // The text is 21 characters long, so 111 stars complete the 132 columns.
  p.Em(16, 5, obs + std::string(132 - obs.size(), '*'));
  // The body spans rows 14 to 23: two records, one observation row and seven rows of stars.
  for (int row = 17; row <= 23; ++row) p.Em(row, 5, std::string(132, '*'));
  // Totals add both records: 1234.5 + 0.5 = 1235 and 12 + 1 = 13.
  p.Em(24, 20, "1001 a 1003").Em(24, 54, "S1").Em(24, 78, "      1.235,000").Em(24, 95, "   13,000")
      .Em(24, 111, "-18 GRAUS");
  p.Em(26, 25, "PONTO - MT").Em(26, 93, "REMETENTE SA");
  p.Em(27, 24, "MARCA X").Em(27, 94, "CONSIG A");
  p.Em(28, 28, "ORIGEM 9").Em(28, 93, "EMBARCADOR SA");
  p.Em(29, 25, "RODOVIARIO - ABC1D23").Em(29, 92, "DEST B - GO");
  p.Em(30, 29, "14:35:00").Em(30, 93, "LACRE 77");
  p.Em(31, 61, "03");
  p.Em(33, 95, "05").Em(33, 105, "Marco").Em(33, 134, "26");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
  // The date on row 33 is the only text printed in style 16.
  for (const PrintCall& c : form_->RDprint1->Chamadas()) EXPECT_EQ(c.style, c.row == 33 ? 16 : 64);
  EXPECT_EQ(form_->UltimoConsignatario, "CONSIG A");
  EXPECT_EQ(form_->UltimoDestino, "DEST A - MT");
  EXPECT_DOUBLE_EQ(form_->TotalPeso, 1235);
  EXPECT_DOUBLE_EQ(form_->TotalQuantidade, 13);
  // Every lot of the orders of key 0 with the company's SIF, once, before the first line.
  EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                  "WHERE ID_LOTE_ENTRADA = 801"),
            "C/55");
  // A count of 1 shows that no lot besides 801 was marked.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 1);
}

TEST_F(ZandelCertificadoTest, FooterRules) {
  ComProdutos(1);
  Relatorio(Registros(1));
  Exec("UPDATE TESTE_RELATORIO SET ESTABELECIMENTO_ORIGEM = NULL");
  // The query is reopened so that the print sees the NULL just written to the table.
  form_->Q_Relatorio->Close();
  form_->Q_Relatorio->Open();
  form_->edit_consignatario->SetText("   ");  // blank: the header falls back, the footer prints it
  form_->edit_destino->SetText("DEST DIGITADO");
  form_->edGrau1->SetText("0");               // printed all the same
  form_->AdrockDateTimeEdit3->SetTime(0);
  // Zero copies leave row 31 blank instead of printing "00".
  form_->edVias->SetValue(0);
  form_->edit_data_emissao->SetDate(EncodeDate(2025, 11, 3));
  ImprimeCertificadoSanitarioZandel(&form_);
  const auto p = Pagina(1);
  bool branco = false;
  // The raw calls are searched because a rendered page cannot tell printed blanks from an
  // untouched area.
  for (const PrintCall& c : form_->RDprint1->Chamadas()) branco |= c.row == 27 && c.column == 94 && c.text == "   ";
  EXPECT_TRUE(branco);
  // With no origin establishment, the row falls back to the brand and the SIF number.
  EXPECT_EQ(TextoEm(p, 28, 28), "MARCA X - S.I.F 1234");
  EXPECT_EQ(TextoEm(p, 29, 92), "DEST DIGITADO");
  EXPECT_EQ(TextoEm(p, 24, 111), "0 GRAUS");
  EXPECT_EQ(Linha(p, 30), std::string(92, ' ') + "LACRE 77");  // no seal time
  EXPECT_EQ(Linha(p, 31), "");
  // The 94 spaces put the day at column 95, the 8 put the month at 105 and the 21 put the year at
  // 134.
  EXPECT_EQ(Linha(p, 33), std::string(94, ' ') + "03" + std::string(8, ' ') + "Novembro" + std::string(21, ' ') + "25");
  EXPECT_EQ(form_->UltimoConsignatario, "CONSIG A");
}

// P is the first body row and N the number of body rows, so the last one is P + N - 1: row 23 for
// Zandel, row 22 for Kelvora.
struct EdicaoPequenaCaso {
  const char* nome;
  void (*imprime)(TF_CertificadoInspecao**);
  int P, N;
  int colCorpo, colObs, larguraObs;
  int linhaNotas, colNotas;
};

// Both observation areas end at column 136: 5 + 132 - 1 and 7 + 130 - 1.
const EdicaoPequenaCaso kEdicoes[] = {
    {"Zandel", ImprimeCertificadoSanitarioZandel, 14, 10, 5, 5, 132, 24, 20},
    {"Kelvora", ImprimeCertificadoSanitarioKelvora, 12, 11, 7, 7, 130, 24, 25},
};

TEST_F(ZandelCertificadoTest, AFullPageWithoutObservationEndsWithoutContinuation) {
  for (const auto& e : kEdicoes) {
    // The framework runs SetUp once per test, so each edition gets its own reset here; the last
    // round is torn down by the framework.
    TearDown();
    SetUp();
    ComProdutos(0);
    Relatorio(Registros(e.N));
    e.imprime(&form_);
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u) << e.nome;
    const auto p = Pagina(1);
    EXPECT_EQ(TextoEm(p, e.P + e.N - 1, e.colCorpo), "ITEM " + std::to_string(e.N)) << e.nome;
    EXPECT_EQ(TextoEm(p, e.linhaNotas, e.colNotas), "1001 a 1003") << e.nome;
    for (const PrintCall& c : form_->RDprint1->Chamadas()) EXPECT_NE(c.text, "CONTINUA...") << e.nome;
  }
}

// The records already use all N rows, so even a one-line observation needs a second page, and the
// first page still gets its footer.
TEST_F(ZandelCertificadoTest, AnObservationAfterAFullPageBreaksWithContinuationOnRow25) {
  for (const auto& e : kEdicoes) {
    TearDown();
    SetUp();
    ComProdutos(1);
    Relatorio(Registros(e.N));
    form_->edObsGeral->SetText("NOTA");
    e.imprime(&form_);
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u) << e.nome;
    const auto p1 = Pagina(1), p2 = Pagina(2);
    EXPECT_EQ(TextoEm(p1, 25, 125), "CONTINUA...") << e.nome;
    EXPECT_EQ(TextoEm(p1, e.linhaNotas, e.colNotas), "1001 a 1003") << e.nome;
    const std::string obs = "OBS: NOTA";
    // "OBS: NOTA" takes 9 characters, leaving 123 stars for Zandel and 121 for Kelvora.
    EXPECT_EQ(TextoEm(p2, e.P, e.colObs), obs + std::string(static_cast<size_t>(e.larguraObs) - obs.size(), '*'))
        << e.nome;
    for (int row = e.P + 1; row < e.P + e.N; ++row) {
      EXPECT_EQ(TextoEm(p2, row, e.colObs), std::string(static_cast<size_t>(e.larguraObs), '*')) << e.nome << row;
    }
    // The last page holds no record: its totals are 0.
    EXPECT_NE(Linha(p2, e.linhaNotas).find("          0,000"), std::string::npos) << e.nome;
  }
}

// One record too many is the smallest overflow: item 11 for Zandel and item 12 for Kelvora open
// page two.
TEST_F(ZandelCertificadoTest, RecordsPastAPageContinueOnTheNext) {
  for (const auto& e : kEdicoes) {
    TearDown();
    SetUp();
    ComProdutos(1);
    Relatorio(Registros(e.N + 1));
    e.imprime(&form_);
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u) << e.nome;
    EXPECT_EQ(TextoEm(Pagina(1), 25, 125), "CONTINUA...") << e.nome;
    EXPECT_EQ(TextoEm(Pagina(2), e.P, e.colCorpo), "ITEM " + std::to_string(e.N + 1)) << e.nome;
    EXPECT_DOUBLE_EQ(form_->TotalPeso, e.N + 1) << e.nome;  // the last page's record alone
  }
}

TEST_F(ZandelCertificadoTest, ObservationOfExactlyOneLineHasNoStars) {
  for (const auto& e : kEdicoes) {
    TearDown();
    SetUp();
    ComProdutos(1);
    Relatorio(Registros(1));
    // The 5 is the length of "OBS: ", so the text fills the width exactly: 127 letters for Zandel,
    // 125 for Kelvora.
    form_->edObsGeral->SetText(std::string(static_cast<size_t>(e.larguraObs) - 5, 'G'));
    e.imprime(&form_);
    // The single record takes row P, so the observation starts on the next one.
    EXPECT_EQ(TextoEm(Pagina(1), e.P + 1, e.colObs), "OBS: " + std::string(static_cast<size_t>(e.larguraObs) - 5, 'G'))
        << e.nome;
  }
}

TEST_F(ZandelCertificadoTest, AnEmptyReportMarksNothingAndFillsThePage) {
  for (const auto& e : kEdicoes) {
    TearDown();
    SetUp();
    ComProdutos(1);
    Relatorio({});
    e.imprime(&form_);
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u) << e.nome;
    for (int row = e.P; row < e.P + e.N; ++row) {
      EXPECT_EQ(TextoEm(Pagina(1), row, e.colObs), std::string(static_cast<size_t>(e.larguraObs), '*')) << e.nome;
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 0) << e.nome;
  }
}

TEST_F(ZandelCertificadoTest, OrdersWithoutProductsAreRefused) {
  for (const auto& e : kEdicoes) {
    TearDown();
    SetUp();
    Relatorio(Registros(1));
    // The refusal shows its message and then aborts, before any print call or lot update.
    EXPECT_THROW(e.imprime(&form_), EAbort) << e.nome;
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].Text, "Não há produtos para imprimir!");
    EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 0) << e.nome;
  }
}

}  // namespace
}  // namespace certs_test
