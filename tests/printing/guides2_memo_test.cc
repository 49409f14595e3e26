// Tressal north and Capvela guides: body pages from the host's report, a closing row, the
// memo's lines justified and labelled, the footers of the tables; the memo after the call.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "guides_fixture.h"
#include "platform/core/exceptions.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guides.h"

namespace guides_test {
namespace {

using certs_test::ComparaPagina;
using certs_test::TextoEm;

// Within guides_test the plain name Linha is the report-row type, so the page helper of the same
// name needs its namespace.
std::string LinhaDe(const std::vector<std::string>& p, int n) { return certs_test::Linha(p, n); }

// Builds the memo filler: n pairs of blank and X, 2 * n characters, so 37 pairs make the 74
// characters of a printed line.
std::string Pares(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " X";
  return s;
}

const std::string kPares37 = Pares(37);

// These guides print on RDprint2, so the page helpers here look at that printer and not at
// RDprint1.
class GuiasMemoTest : public GuiaTest {
 protected:
  void SetUp() override {
    GuiaTest::SetUp();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
  }
  void Reabre() {
    form_->RDprint2->Fechar();
    form_->RDprint2->Abrir();
  }
  // Finds a print call by row and exact text, leading blanks included, and returns its column, or
  // 0 if there is none. Pages count from 1 and the page must exist, which is why the tests assert
  // the page count first.
  int ColunaDe(int pagina, int linha, const std::string& texto) const {
    for (const PrintCall& c : form_->RDprint2->Paginas()[static_cast<size_t>(pagina - 1)].Calls()) {
      if (c.row == linha && c.text == texto) return c.column;
    }
    return 0;
  }
};

TEST_F(GuiasMemoTest, TressalNorteTwoRowsAndAnEmptyMemo) {
  Relatorio(Itens(2));
  ImprimeGuiaTransitoTressalNorte(&form_);

  certs_test::PaginaEsperada p(50);
  p.Em(11, 9, "ITEM 1").Em(11, 76, "        100,000").Em(11, 97, "     1,00").Em(11, 110, "CAIXAS");
  p.Em(12, 9, "ITEM 2").Em(12, 76, "        200,000").Em(12, 97, "     2,00").Em(12, 110, "CAIXAS");
  p.Em(13, 9, std::string(74, '*'));
  // The empty memo gets the filler alone: one line, cut to 74 characters.
  p.Em(14, 5, "OBS:").Em(14, 9, " " + kPares37);
  p.Em(24, 22, "NF 2").Em(24, 52, "S1").Em(24, 76, "        300,000").Em(24, 96, "      3,00")
      .Em(24, 116, "-18 GRAUS");
  p.Em(26, 86, "REMETENTE SA");
  p.Em(27, 86, "CONSIG A");
  p.Em(28, 30, "ORIGEM 9").Em(28, 86, "EMBARCADOR SA");
  p.Em(29, 28, "CAMINHAO PLACA: ABC1D23").Em(29, 86, "DEST 2");
  p.Em(30, 30, "14:35:00").Em(30, 86, "LACRE 77 / S.I.F 1234");
  p.Em(31, 61, "03");
  p.Em(34, 78, "05").Em(34, 88, "Marco").Em(34, 128, "26");
  ASSERT_EQ(Paginas2(), 1);
  ComparaPagina(Pagina2(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint2->Erros().empty());
  // The guide extends the host's memo itself and does not undo it: the filler of 584 pairs, 1168
  // characters, stays there although a single line was printed.
  EXPECT_EQ(form_->Memo1->Text(), Pares(584));  // what the host sees afterwards
}

TEST_F(GuiasMemoTest, TressalNorteFullPagesAndTheOriginColumnOfEachFooter) {
  // 12 rows and a memo: page 2 holds only the observation; the final footer sums nothing.
  Relatorio(Itens(12));
  form_->Memo1->SetText("linha um\r\nlinha dois");
  ImprimeGuiaTransitoTressalNorte(&form_);
  ASSERT_EQ(Paginas2(), 2);
  // The body is rows 11 to 22, so twelve records fill it. Their weights run from 100 to 1200 and
  // add up to 7800.
  EXPECT_EQ(LinhaDe(Pagina2(1), 24).substr(75, 15), "      7.800,000");
  EXPECT_EQ(ColunaDe(1, 28, "ORIGEM 9"), 30);  // break after the records
  const auto p2 = Pagina2(2);
  // A memo line that ends in a line break is justified to 74 characters by widening its blanks:
  // "linha" (5), 67 blanks and "um" (2). One blank precedes the text.
  EXPECT_EQ(LinhaDe(p2, 11), "    OBS: linha" + std::string(67, ' ') + "um");
  // The last memo line has the filler attached and is already long enough to be cut: 10 characters
  // plus 32 pairs make 74.
  EXPECT_EQ(LinhaDe(p2, 12), std::string(9, ' ') + "linha dois" + Pares(32));  // cut to 74
  EXPECT_EQ(LinhaDe(p2, 13), "");
  EXPECT_EQ(LinhaDe(p2, 24).substr(75, 15), "          0,000");

  // 13 rows: the break in the record loop puts the origin at column 24.
  Reabre();
  Relatorio(Itens(13));
  form_->Memo1->SetText("");
  ImprimeGuiaTransitoTressalNorte(&form_);
  ASSERT_EQ(Paginas2(), 2);
  // The origin's column depends on which code path closed the page: 24 for a break between
  // records, 30 for the footers printed after them.
  EXPECT_EQ(ColunaDe(1, 28, "ORIGEM 9"), 24);
  EXPECT_EQ(ColunaDe(2, 28, "ORIGEM 9"), 30);
  EXPECT_EQ(TextoEm(Pagina2(2), 11, 9), "ITEM 13");
  EXPECT_EQ(TextoEm(Pagina2(2), 12, 9), std::string(74, '*'));
  EXPECT_EQ(ColunaDe(2, 13, "OBS:"), 5);
  // Only item 13, weighing 1300, counts towards page 2.
  EXPECT_EQ(LinhaDe(Pagina2(2), 24).substr(75, 15), "      1.300,000");
}

TEST_F(GuiasMemoTest, TressalNorteKeepsEightMemoLinesAndRelabelsANewPage) {
  Relatorio(Itens(9));
  std::string memo;
  // The line break goes before each line except the first, so the memo does not end with an empty
  // line.
  for (int i = 1; i <= 10; ++i) memo += (i > 1 ? "\r\n" : "") + std::string("L") + std::to_string(i);
  form_->Memo1->SetText(memo);
  ImprimeGuiaTransitoTressalNorte(&form_);
  // Rows 11-19 items, 20 closing row, 21-22 L1-L2, page break, 11-16 L3-L8 with the label again.
  ASSERT_EQ(Paginas2(), 2);
  EXPECT_EQ(ColunaDe(1, 21, "OBS:"), 5);
  // 0 means no label was printed: "OBS:" marks the first observation row on a page, not each row.
  EXPECT_EQ(ColunaDe(1, 22, "OBS:"), 0);
  EXPECT_EQ(ColunaDe(1, 28, "ORIGEM 9"), 30);
  EXPECT_EQ(ColunaDe(2, 11, "OBS:"), 5);
  // A line of one word has no inner blank to widen, so it stays as it is behind its leading blank.
  EXPECT_EQ(ColunaDe(2, 11, " L3"), 9);
  EXPECT_EQ(ColunaDe(2, 16, " L8"), 9);
  EXPECT_EQ(LinhaDe(Pagina2(2), 17), "");
  // The ninth line on, the filler with it, is gone from the memo.
  EXPECT_EQ(form_->Memo1->Lines().Count(), 8);
  // Lines are counted from 0, so index 7 is the eighth and last one kept.
  EXPECT_EQ(form_->Memo1->Lines()[7], "L8");
  EXPECT_EQ(form_->Memo1->Text().find('X'), std::string::npos);
}

// The report needs two more columns for this guide, NUMERO_VOLUMES and EMBALAGEM. Doubling the
// quantity and adding " EMB" to the packaging make it visible on paper that these columns are read
// and not the plain ones.
class GuiaCapvelaTest : public GuiasMemoTest {
 protected:
  void SetUp() override {
    GuiasMemoTest::SetUp();
    form_->RDprint2->SetTamanhoQteColunas(136);  // the host widens the page for the volumes
    form_->Q_Relatorio->Close();
    form_->Q_Relatorio->SQL().SetText(
        "SELECT T.*, QUANTIDADE * 2 NUMERO_VOLUMES, NATUREZA_VOLUME || ' EMB' EMBALAGEM "
        "FROM TESTE_GUIA T ORDER BY ORDEM");
    form_->Q_Relatorio->Open();
  }
};

TEST_F(GuiaCapvelaTest, OneRowWithTheOrderObservationAndTheBillingDate) {
  Exec("UPDATE ORVAN_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('20/01/2026', 'DD/MM/YYYY')");
  std::vector<Linha> linhas = Itens(1);
  linhas[0].observacao = "URGENTE";
  Relatorio(linhas);
  form_->Memo1->SetText(" resfriada");
  ImprimeGuiaTransitoCapvela(&form_);

  certs_test::PaginaEsperada p(68);
  p.Em(19, 4, "ITEM 1").Em(19, 73, "        100,000").Em(19, 95, "     2,00").Em(19, 115, "CAIXAS EMB");
  p.Em(20, 2, std::string(78, '*'));
  // The order's observation is appended to the trimmed memo and the joined line is justified:
  // "resfriada" (9), 58 blanks and "URGENTE" (7) make 74, with one blank in front.
  p.Em(21, 4, "OBS:").Em(21, 8, " resfriada" + std::string(58, ' ') + "URGENTE");
  p.Em(39, 19, "NF 1").Em(39, 56, "S1").Em(39, 73, "        100,000").Em(39, 95, "      2,00");
  p.Em(42, 23, "PONTO - MT").Em(42, 84, "REMETENTE SA");
  p.Em(44, 23, "CAPVELA").Em(44, 88, "CONSIG A");
  p.Em(46, 33, "S.I.F.: 2583").Em(46, 88, "EMBARCADOR SA");
  p.Em(48, 26, "CAMINHAO PLACA: ABC1D23").Em(48, 84, "DEST 1");
  p.Em(50, 23, "14:35:00").Em(50, 84, "LACRE 77 / S.I.F 1234");
  p.Em(51, 71, "03");
  // No issue date is typed, so the billing date set at the top of the test is printed.
  p.Em(54, 66, "CIDADE REL - MT").Em(54, 97, "20").Em(54, 107, "Janeiro").Em(54, 127, "2026");
  ASSERT_EQ(Paginas2(), 1);
  ComparaPagina(Pagina2(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint2->Erros().empty());
  for (const PrintCall& c : form_->RDprint2->Chamadas()) {
    const bool embarque = c.row >= 42 && c.row <= 50;
    // The style goes by row: 16 for the closing row, 128 for the shipping rows 42 to 50 and 64 for
    // everything else.
    EXPECT_EQ(c.style, c.row == 20 ? 16 : embarque ? 128 : 64) << c.row << "," << c.column;
  }
  EXPECT_EQ(form_->RDprint2->TamanhoQteLinhas(), 68);
  EXPECT_EQ(form_->RDprint2->TamanhoQteLPP(), TTamanhoQteLPP::Oito);
  EXPECT_EQ(form_->RDprint2->FonteTamanhoPadrao(), TFonteTamanhoPadrao::S17cpp);
  EXPECT_EQ(form_->Memo1->Text(), "resfriada");  // given back trimmed
}

// Nineteen records take rows 19 to 37. Row 38 stays empty, and the observation moves to page 2,
// where it starts at row 19 with its label.
TEST_F(GuiaCapvelaTest, NineteenRowsThenTheObservationOnANewPage) {
  form_->edit_data_emissao->SetDate(EncodeDate(2026, 8, 2));
  form_->Memo1->SetText("uma linha");
  Relatorio(Itens(19));
  form_->Diversos = true;
  form_->DiversosAvaliado = true;
  ImprimeGuiaTransitoCapvela(&form_);
  ASSERT_EQ(Paginas2(), 2);
  const auto p1 = Pagina2(1), p2 = Pagina2(2);
  EXPECT_EQ(TextoEm(p1, 37, 4), "ITEM 19");
  EXPECT_EQ(LinhaDe(p1, 38), "");  // no closing row
  EXPECT_EQ(TextoEm(p1, 44, 88), "DIVERSOS");
  EXPECT_EQ(ColunaDe(2, 19, "OBS:"), 4);
  EXPECT_EQ(LinhaDe(p2, 20), "");
  EXPECT_EQ(LinhaDe(p2, 39).substr(72, 15), "          0,000");
  EXPECT_EQ(TextoEm(p2, 54, 97), "02");
  // Both flags were set before the call, and the guide must reset them so that they do not carry
  // over to the next print.
  EXPECT_FALSE(form_->Diversos);
  EXPECT_FALSE(form_->DiversosAvaliado);
}

TEST_F(GuiaCapvelaTest, EmptyReportAndNoSealNumber) {
  Relatorio({});
  form_->edit_consignatario->SetText("   ");
  // A time of zero counts as not filled in, so it must not appear as 00:00:00.
  form_->AdrockDateTimeEdit3->SetTime(0);
  ImprimeGuiaTransitoCapvela(&form_);
  ASSERT_EQ(Paginas2(), 1);
  const auto p = Pagina2(1);
  for (int row = 19; row <= 38; ++row) EXPECT_EQ(LinhaDe(p, row), "") << row;
  EXPECT_EQ(LinhaDe(p, 50), "");  // neither seal time nor seal
  EXPECT_EQ(LinhaDe(p, 39).substr(72, 15), "          0,000");
  // No billing date for the company: the workstation's date.
  EXPECT_EQ(TextoEm(p, 54, 97), "05");
}

TEST_F(GuiaCapvelaTest, FailureGivesTheMemoBackTrimmed) {
  // A report without the volumes fails at the first body row, after the memo was extended.
  form_->Q_Relatorio->Close();
  // The statement lacks the two extra columns of this fixture, so reading them raises the error.
  form_->Q_Relatorio->SQL().SetText("SELECT * FROM TESTE_GUIA ORDER BY ORDEM");
  std::vector<Linha> linhas = Itens(1);
  linhas[0].observacao = "OBS DO PEDIDO";
  Relatorio(linhas);
  form_->Memo1->SetText(" texto ");
  EXPECT_ANY_THROW(ImprimeGuiaTransitoCapvela(&form_));
  // Even when printing fails, neither the order's text nor any filler may stay in the host's memo.
  EXPECT_EQ(form_->Memo1->Text(), "texto");
}

}  // namespace
}  // namespace guides_test
