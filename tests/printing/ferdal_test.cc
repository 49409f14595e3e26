// Ferdal certificate: its page, page breaks with footers without totals, the closing row, the
// observation slices and the setting left on the second printer.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/ferdal.h"

namespace certs_test {
namespace {

class FerdalCertificadoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    // The two constant columns are ones this edition reads and the scratch table lacks; row 28 of
    // the page joins them as "FERDAL - S.I.F.: 4321". Relatorio reopens the query with this text.
    form_->Q_Relatorio->SQL().SetText(
        "SELECT T.*, '4321' SIF_EMPRESA, 'FERDAL' NOME_FANTASIA FROM TESTE_RELATORIO T ORDER BY ORDEM");
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    ObservacaoPedido("");
  }
  // Sets only the order's part of the observation. The print puts Memo1 before it with a blank
  // between, as in "OBS MEMO OBS PEDIDO".
  void ObservacaoPedido(const std::string& obs) {
    form_->Q_Pedidos->Close();
    form_->Q_Pedidos->SQL().SetText("SELECT 501 SEQUENCIAL_PEDIDO, :OBS OBSERVACAO_CERTIFICADO FROM DUAL");
    form_->Q_Pedidos->ParamByName("OBS").SetAsString(obs);
    form_->Q_Pedidos->Open();
  }
  void Imprime() { ImprimeCertificadoSanitarioFerdal(&form_); }
};

// The two records differ in consignee and destination to show which one the footer takes: CONSIG A
// from the first record, DEST B - GO from the last. The totals add both, 1234,5 + 0,5 = 1235 and
// 12 + 1 = 13.
TEST_F(FerdalCertificadoTest, OnePageWithClosingRowObservationAndTemperature) {
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""},
             {"CUPIM", 0.5, 1, "SACOS", "CONSIG B", "DEST B - GO", ""}});
  form_->Memo1->SetText("OBS MEMO");
  ObservacaoPedido("OBS PEDIDO");
  Imprime();

  PaginaEsperada p(44);
  p.Em(15, 6, "ALCATRA").Em(15, 68, "      1.234,500").Em(15, 92, "     12,00").Em(15, 110, "CAIXAS");
  p.Em(16, 6, "CUPIM").Em(16, 68, "          0,500").Em(16, 92, "      1,00").Em(16, 110, "SACOS");
  p.Em(17, 6, std::string(73, '*'));
  p.Em(18, 6, "OBS MEMO OBS PEDIDO");
  p.Em(19, 6, "Temp.: -18 GRAUS");
  p.Em(25, 22, "1001 a 1003").Em(25, 52, "S1").Em(25, 68, "      1.235,000").Em(25, 92, "     13,00");
  p.Em(27, 90, "4321 - REMETENTE SA");
  p.Em(28, 90, "CONSIG A").Em(28, 28, "FERDAL - S.I.F.: 4321");
  p.Em(29, 35, "ORIGEM 9").Em(29, 90, "4321 - REMETENTE SA");  // the shipper falls back on REMETENTE
  p.Em(30, 52, "ABC1D23").Em(30, 90, "DEST B - GO");
  p.Em(31, 35, "14:35:00").Em(31, 90, "LACRE 77");
  p.Em(33, 71, "03");
  p.Em(35, 54, "PONTO - MT").Em(35, 92, "14").Em(35, 102, "Fevereiro").Em(35, 132, "26");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  ComparaPagina(Pagina(1), p.Linhas());
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    // Row 17 is the asterisk row only because two records precede it on rows 15 and 16; another
    // record in this test would move it.
    const bool data = c.row == 35 || c.row == 17;
    if (c.row == 33) {
      EXPECT_FALSE(c.styled);  // the copies go through Imp
    } else {
      EXPECT_EQ(c.style, data ? 16 : 64) << c.row << "," << c.column;
    }
  }
  // The print changes the font of the second printer although it writes nothing there.
  EXPECT_EQ(form_->RDprint2->FonteTamanhoPadrao(), TFonteTamanhoPadrao::S17cpp);
  EXPECT_TRUE(form_->RDprint2->Chamadas().empty());
}

// Ten records take rows 15 to 24, the last row above the footer, so the observation has to open
// page 2. This break comes after the records, and its footer keeps the report's boarding place
// even with the transfer box checked.
TEST_F(FerdalCertificadoTest, TenLinesAndAMemoCloseThePageBeforeTheObservation) {
  Relatorio(Registros(10));
  form_->Memo1->SetText("OBS MEMO");
  form_->CheckBox2->SetChecked(true);
  form_->edtPontoEmbarque->SetText("PONTO DIGITADO COM MAIS DE VINTE E UM");
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  const auto p1 = Pagina(1), p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p1, 24, 124), "CONTINUA...");
  EXPECT_EQ(TextoEm(p1, 25, 52), "S1");  // no totals on a page-break footer
  // "S1" at columns 52 and 53 ends the row, so neither the weight at 68 nor the quantity at 92 was
  // printed.
  EXPECT_EQ(Linha(p1, 25).size(), 53u);
  EXPECT_EQ(TextoEm(p1, 35, 54), "PONTO - MT");  // a break after the records: the report's place
  EXPECT_EQ(TextoEm(p2, 15, 6), "OBS MEMO");
  EXPECT_EQ(TextoEm(p2, 16, 6), "Temp.: -18 GRAUS");
  // The final footer counts only the records of its own page, and page 2 has none.
  EXPECT_EQ(Linha(p2, 25).substr(67, 15), "          0,000");
}

TEST_F(FerdalCertificadoTest, TenLinesWithoutObservationEndOnTheSamePage) {
  Relatorio(Registros(10));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  const auto p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 24, 6), "ITEM 10");
  // The temperature is printed on row 25 at columns 6 to 21, and the invoice numbers follow at
  // column 22 without a gap.
  EXPECT_EQ(Linha(p, 25).substr(0, 32), "     Temp.: -18 GRAUS1001 a 1003");  // under the invoices' row
  EXPECT_EQ(Linha(p, 25).substr(67, 15), "         55,000");
}

// Here the break comes while records are still being printed, so its footer takes the typed
// boarding place, cut to 21 characters. The final footer goes back to the report's place and
// totals only record 11.
TEST_F(FerdalCertificadoTest, EleventhLineOnTheNextPageAfterTheTransferPlace) {
  Relatorio(Registros(11));
  form_->CheckBox2->SetChecked(true);
  form_->edtPontoEmbarque->SetText("PONTO DIGITADO COM MAIS DE VINTE E UM");
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  const auto p1 = Pagina(1), p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p1, 35, 54), "PONTO DIGITADO COM MA");
  EXPECT_EQ(TextoEm(p1, 24, 124), "CONTINUA...");
  EXPECT_EQ(TextoEm(p2, 15, 6), "ITEM 11");
  EXPECT_EQ(TextoEm(p2, 16, 6), std::string(73, '*'));
  EXPECT_EQ(Linha(p2, 25).substr(67, 15), "         11,000");
  EXPECT_EQ(TextoEm(p2, 35, 54), "PONTO - MT");
}

TEST_F(FerdalCertificadoTest, ObservationSlicesByLength) {
  struct Caso {
    std::string memo, pedido;
    std::vector<std::string> linhas;  // observation rows after the record and the closing row
  };
  const std::string a126(126, 'A');
  const Caso casos[] = {
      {"Z", "", {}},                                   // a count of 1 prints nothing
      {a126, "", {a126}},
      {a126 + "B", "", {a126, "B"}},
      {"L1\r\nL2", "", {"L1  L2"}},                    // line breaks print as blanks
  };
  for (const Caso& c : casos) {
    // A new form and database for each case, so that no page or memo text is left from the one
    // before.
    TearDown();
    SetUp();
    Relatorio(Registros(1));
    form_->Memo1->SetText(c.memo);
    ObservacaoPedido(c.pedido);
    Imprime();
    const auto p = Pagina(1);
    EXPECT_EQ(TextoEm(p, 16, 6), std::string(73, '*'));
    int row = 17;
    // Linha is used instead of TextoEm, which stops at the first double blank and would read "L1
    // L2" as "L1".
    for (const std::string& l : c.linhas) EXPECT_EQ(Linha(p, row++).substr(5), l) << c.memo.size();
    EXPECT_EQ(TextoEm(p, row, 6), "Temp.: -18 GRAUS") << c.memo.size();
  }
}

}  // namespace
}  // namespace certs_test
