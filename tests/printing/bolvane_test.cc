// Bolvane certificate: pages compared with pages written from the edition's position tables.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/bolvane.h"

namespace certs_test {
namespace {

// One full body row of filler, which is also the width of an observation slice.
const std::string kEstrelas(132, '*');

// Prepares form values that the footer and the lot marking read. Each test then chooses the layout
// with ComProdutos and the records with Relatorio before calling Imprime, and compares the page by
// row and column, both counted from 1.
class BolvaneTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    // This number is expected in NUMERO_DOCUMENTO of the lot that printing marks.
    form_->NumeroDocumento = 4321;
  }
  void Imprime() { ImprimeCertificadoSanitarioBolvane(&form_); }

  // Record i weighs i and has quantity 1, so ten records total 55 and 10. Consignee and
  // destination carry the record number, which shows which record a footer value came from.
  static std::vector<LinhaRelatorio> Registros(int n) {
    std::vector<LinhaRelatorio> r;
    for (int i = 1; i <= n; ++i) {
      LinhaRelatorio l;
      l.descricao = "ITEM " + std::to_string(i);
      l.peso = i;
      l.quantidade = 1;
      l.consignatario = "CONSIG " + std::to_string(i);
      l.destino = "DEST " + std::to_string(i);
      r.push_back(l);
    }
    return r;
  }
};

TEST_F(BolvaneTest, EdibleModelPrintsBodyFillerAndFooterAtTheirPositions) {
  ComProdutos(1);
  Relatorio({{"PRODUTO UM", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""},
             {"PRODUTO DOIS", 20, 3.5, "FARDOS", "CONSIG B", "DEST B - GO", ""}});
  Imprime();

  PaginaEsperada p(44);
  p.Em(15, 4, "PRODUTO UM").Em(15, 72, "      1.234,500").Em(15, 92, "    12,00").Em(15, 109, "CAIXAS");
  p.Em(16, 4, "PRODUTO DOIS").Em(16, 72, "         20,000").Em(16, 92, "     3,50").Em(16, 109, "FARDOS");
  // Body rows run from 15 to 24 in this layout. Two records leave eight rows, all filled with
  // asterisks.
  for (int row = 17; row <= 24; ++row) p.Em(row, 4, kEstrelas);
  // Totals are 1234.5 + 20 and 12 + 3.5. The quantity total is written with three decimals, while
  // the quantities of the rows above have two.
  p.Em(25, 22, "1001 a 1003").Em(25, 55, "S1").Em(25, 72, "      1.254,500").Em(25, 92, "   15,500")
      .Em(25, 109, "-18 GRAUS");
  p.Em(27, 33, "PONTO - MT").Em(27, 89, "REMETENTE SA");
  p.Em(28, 33, "MARCA X").Em(28, 89, "CONSIG A");             // consignee of the first record
  p.Em(29, 33, "ORIGEM 9").Em(29, 89, "EMBARCADOR SA");
  p.Em(30, 33, "RODOVIARIO - ABC1D23").Em(30, 89, "DEST B - GO");  // destination of the current row
  p.Em(31, 33, "14:35:00").Em(31, 89, "LACRE 77");
  p.Em(33, 71, "03");
  p.Em(35, 75, "CAMPO VERDE - MT,").Em(35, 94, "05").Em(35, 107, "Marco").Em(35, 130, "26");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
  // Working fields: consignee and destination held from the first record, totals of the page.
  EXPECT_EQ(form_->UltimoConsignatario, "CONSIG A");
  // The held destination differs from the printed one: the footer shows DEST B, taken from the
  // current row, while this field keeps the first record's.
  EXPECT_EQ(form_->UltimoDestino, "DEST A - MT");
  EXPECT_DOUBLE_EQ(form_->TotalPeso, 1254.5);
  EXPECT_DOUBLE_EQ(form_->TotalQuantidade, 15.5);
  // Date parts and the body use their own style sets.
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    EXPECT_EQ(c.style, c.row == 35 && c.column != 62 ? 16 : 64) << c.row << "," << c.column;
    EXPECT_EQ(c.colour, clNone);
  }
}

TEST_F(BolvaneTest, OtherModelDropsEdibleRowsAndMovesTheDate) {
  // The argument selects the layout. With 0 the body starts at row 12 and ends at 23, and the
  // weight, quantity and package columns move four places right, from 72, 92 and 109 to 76, 96 and
  // 113.
  ComProdutos(0);
  Relatorio({{"MIUDOS", 10, 2, "SACOS", "CONSIG A", "DEST A - MT", ""}});
  form_->AdrockDateTimeEdit3->SetTime(0);  // no seal time
  Imprime();

  PaginaEsperada p(44);
  p.Em(12, 4, "MIUDOS").Em(12, 76, "         10,000").Em(12, 96, "     2,00").Em(12, 113, "SACOS");
  for (int row = 13; row <= 23; ++row) p.Em(row, 4, kEstrelas);
  p.Em(25, 22, "1001 a 1003").Em(25, 55, "S1").Em(25, 76, "         10,000").Em(25, 96, "    2,000")
      .Em(25, 113, "-18 GRAUS");
  // Rows 27 to 31 keep just the right-hand column, at 89; nothing is expected at column 33.
  p.Em(27, 89, "REMETENTE SA");
  p.Em(28, 89, "CONSIG A");
  p.Em(29, 89, "EMBARCADOR SA");
  p.Em(30, 89, "DEST A - MT");
  p.Em(31, 89, "LACRE 77");
  // The date loses its city and stands at columns 75, 103 and 121 on the same row 35.
  p.Em(35, 75, "05").Em(35, 103, "Marco").Em(35, 121, "26");
  EXPECT_EQ(Pagina(1), p.Linhas());
}

TEST_F(BolvaneTest, ExactlyFullPageHasNoFillerAndNoContinuation) {
  ComProdutos(1);
  // Ten records fill rows 15 to 24. The page must end with the last record without opening another
  // page for filler or continuation.
  Relatorio(Registros(10));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  const auto linhas = Pagina(1);
  EXPECT_EQ(linhas[24 - 1].substr(3, 7), "ITEM 10");
  EXPECT_EQ(linhas[25 - 1].find("CONTINUA"), std::string::npos);
  EXPECT_EQ(linhas[24 - 1].find('*'), std::string::npos);
}

TEST_F(BolvaneTest, EleventhRecordOpensSecondPageWithPageTotals) {
  ComProdutos(1);
  Relatorio(Registros(11));
  Imprime();
  // Stops the test here if the second page is missing, since the checks below index into its rows.
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  const auto p1 = Pagina(1);
  const auto p2 = Pagina(2);
  EXPECT_EQ(p1[25 - 1].substr(123, 11), "CONTINUA...");
  EXPECT_EQ(p1[25 - 1].substr(71, 15), "         55,000");  // 1 + 2 + ... + 10
  EXPECT_EQ(p1[25 - 1].substr(91, 9), "   10,000");
  // The footer of a page shows the destination of the record that follows it.
  EXPECT_EQ(p1[30 - 1].substr(88), "DEST 11");
  EXPECT_EQ(p2[15 - 1].substr(3, 7), "ITEM 11");
  EXPECT_EQ(p2[16 - 1].substr(3), kEstrelas);
  // The weight restarts on each page: 11 for the one record here, not the running sum of 66.
  EXPECT_EQ(p2[25 - 1].substr(71, 15), "         11,000");
  EXPECT_EQ(p2[25 - 1].find("CONTINUA"), std::string::npos);
  EXPECT_EQ(p2[28 - 1].substr(88), "CONSIG 1");  // still the first record's consignee
}

// The label counts toward the slice: "OBS: " takes 5 of the 132 characters, leaving 127 for text.
// With 128 the last 'A' moves to a second slice, padded with 131 asterisks.
TEST_F(BolvaneTest, ObservationSlicesAtTheirBoundaries) {
  struct Caso {
    std::string obsGeral;
    std::vector<std::string> linhas;  // expected rows from 16 on, before the filler
  };
  const std::string a127(127, 'A');
  const std::string a128(128, 'A');
  const Caso casos[] = {
      // "OBS: " + 127 characters fill one slice exactly: no '*'.
      {a127, {"OBS: " + a127}},
      // One more character spills into a second slice padded with '*'.
      {a128, {"OBS: " + a127, "A" + std::string(131, '*')}},
      // Blanks only: no label and no slice.
      {"   ", {}},
  };
  for (const Caso& c : casos) {
    // Each case needs a fresh form and database, so the fixture is torn down and rebuilt inside
    // the loop. The calls stay paired: the first TearDown matches the framework's SetUp, and the
    // framework closes the last one.
    TearDown();
    SetUp();
    ComProdutos(1);
    Relatorio(Registros(1));
    form_->edObsGeral->SetText(c.obsGeral);
    Imprime();
    const auto p = Pagina(1);
    // The single record takes row 15, so observation slices start at 16 and filler follows to 24.
    int row = 16;
    for (const std::string& l : c.linhas) EXPECT_EQ(p[row++ - 1].substr(3), l) << c.obsGeral.size();
    for (; row <= 24; ++row) EXPECT_EQ(p[row - 1].substr(3), kEstrelas) << row;
  }
}

TEST_F(BolvaneTest, ObservationJoinsItsThreeSourcesWithoutBlanks) {
  ComProdutos(1);
  // The order text is stored before Q_Pedidos is opened, so the query reads it.
  Exec("UPDATE ORVAN_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'PEDIDO' WHERE SEQUENCIAL_PEDIDO = 501");
  form_->Q_Pedidos->SQL().SetText(
      "SELECT SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO FROM ORVAN_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 501");
  form_->Q_Pedidos->Open();
  Relatorio(Registros(1));
  form_->edObsGeral->SetText("GERAL ");
  form_->Memo1->SetText("  CORPO\r\nLINHA 2  ");
  Imprime();
  // The form text, the memo and the order text follow each other with their outer blanks trimmed
  // and no separator. Inside the memo, CR LF becomes one blank, giving "CORPO LINHA 2".
  const std::string esperado = "OBS: GERALCORPO LINHA 2PEDIDO";
  EXPECT_EQ(Pagina(1)[16 - 1].substr(3), esperado + std::string(132 - esperado.size(), '*'));
}

TEST_F(BolvaneTest, ObservationThatDoesNotFitContinuesAfterFooterAndContinuation) {
  ComProdutos(1);
  // Ten records leave no body row free, so even a short observation needs a second page.
  Relatorio(Registros(10));
  form_->edObsGeral->SetText("NOTA");
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  EXPECT_EQ(Pagina(1)[25 - 1].substr(123, 11), "CONTINUA...");
  const auto p2 = Pagina(2);
  // The observation starts at the first body row of the new page, with the label in front.
  EXPECT_EQ(p2[15 - 1].substr(3, 9), "OBS: NOTA");
  EXPECT_EQ(p2[16 - 1].substr(3), kEstrelas);
  // Observation text adds no weight, so a page without records totals zero.
  EXPECT_EQ(p2[25 - 1].substr(71, 15), "          0,000");  // nothing printed on page 2
}

TEST_F(BolvaneTest, MarksOnlyTheLotsOfTheCompanySifInTheOrdersOfKeyZero) {
  struct Caso {
    int documento;
    const char* tipo;
  };
  // Document choice 0 marks the lot with 'G'; choices 1 and 2 both mark it with 'C'.
  for (const Caso& c : {Caso{0, "G"}, Caso{1, "C"}, Caso{2, "C"}}) {
    TearDown();
    SetUp();
    ComProdutos(1);
    Relatorio(Registros(1));
    form_->AdrockRadioGroup1->SetItemIndex(c.documento);
    Imprime();
    EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                    "WHERE ID_LOTE_ENTRADA = 801"),
              std::string(c.tipo) + "/4321");
    // Lot 801 was checked above, so a count of one proves that no other lot was marked.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 1);
  }
}

TEST_F(BolvaneTest, EmptyReportMarksNothingAndPrintsFillerAndZeroTotals) {
  ComProdutos(1);
  // Products exist but the report has no records. Printing still goes ahead, unlike the case
  // without products, which is refused.
  Relatorio({});
  Imprime();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 0);
  const auto p = Pagina(1);
  // With no records, filler covers the whole body from its first row, 15.
  for (int row = 15; row <= 24; ++row) EXPECT_EQ(p[row - 1].substr(3), kEstrelas) << row;
  EXPECT_EQ(p[25 - 1].substr(71, 15), "          0,000");
  EXPECT_EQ(p[25 - 1].substr(91, 9), "    0,000");
}

TEST_F(BolvaneTest, TypedValuesOverrideTheReport) {
  ComProdutos(1);
  Relatorio(Registros(1));
  // The expected note text is "999" followed by a blank, which shows that the typed value replaces
  // the range "1001 a 1003" instead of being added to it.
  form_->edit_notas->SetText("999");
  form_->edit_consignatario->SetText("CONSIG DIGITADO");
  form_->edit_destino->SetText("DEST DIGITADO");
  form_->CheckBox2->SetChecked(true);  // the transfer edits win, even when empty
  form_->edtPontoEmbarque->SetText("PONTO DIGITADO");
  form_->edtEstabelecimentoOrigem->SetText("ORIGEM DIGITADA");
  form_->edtRemetente->SetText("REMETENTE DIGITADO");
  form_->edtEmbarcador->SetText("EMBARCADOR DIGITADO");
  Imprime();
  const auto p = Pagina(1);
  EXPECT_EQ(p[25 - 1].substr(21, 4), "999 ");
  // The gaps follow from the columns: 32 blanks put the first text at 33, and 32 + 14 + 42 = 88
  // puts the second at 89.
  EXPECT_EQ(p[27 - 1], std::string(32, ' ') + "PONTO DIGITADO" + std::string(42, ' ') + "REMETENTE DIGITADO");
  // With the transfer box ticked, the brand edit left empty blanks column 33; the usual brand does
  // not come back as a fallback.
  EXPECT_EQ(p[28 - 1], std::string(88, ' ') + "CONSIG DIGITADO");  // empty brand edit
  EXPECT_EQ(p[29 - 1], std::string(32, ' ') + "ORIGEM DIGITADA" + std::string(41, ' ') + "EMBARCADOR DIGITADO");
  EXPECT_EQ(p[30 - 1].substr(88), "DEST DIGITADO");
}

TEST_F(BolvaneTest, NoProductsIsRefusedBeforeAnythingIsPrintedOrMarked) {
  // The report has records but ComProdutos is not called, so the refusal depends on the products
  // and not on the report.
  Relatorio(Registros(2));
  EXPECT_THROW(Imprime(), EAbort);
  // Exactly one message is required before its text, kind and buttons are read by index.
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].Text, "Não há produtos para imprimir!");
  EXPECT_EQ(Mensagens()[0].Kind, TMsgDlgType::mtError);
  EXPECT_EQ(Mensagens()[0].Buttons, mbOK);
  // The refusal must come before the first print call and before the lot update, so a refused
  // certificate leaves no trace on paper or in the database.
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 0);
}

}  // namespace
}  // namespace certs_test
