// Stand-alone guide: items and every value typed on the stand-alone form; the observation in
// slices padded with "X" down to row 25; pages written from the position tables.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "fixture.h"
#include "platform/db/query.h"
#include "printing/guides/guides.h"

namespace certs_test {
namespace {

// A whole observation row: 126 characters, printed from column 5.
const std::string kXs(126, 'X');

// The form under test belongs to the fixture: SetUp creates it and TearDown deletes it before the
// base fixture is taken down. Item rows go into a table that the form's own query reads, so a test
// inserts them first and then calls Imprime.
class GuiaAvulsoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    avulso_ = TForm::Create<TF_CertificadoInspecaoAvulsa>(nullptr);
    avulso_->Q_Certificado_Avulsa->SQL().SetText(
        "SELECT DESCRICAO, PESO, VOLUME, NATUREZA FROM ORVAN_VEN.TEMP_CERTIFICADO_AVULSA ORDER BY SEQUENCIA");
    avulso_->Q_Empresa->SQL().SetText(
        "SELECT CIDADE || ' - ' || UF DESCRICAO_CIDADE FROM ORVAN_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    avulso_->Q_Empresa->Open();
    avulso_->Edit2->SetText("CONSIG AVULSO");
    avulso_->Edit3->SetText("PLACA: XYZ9A87");
    avulso_->Edit4->SetText("DESTINO - SP");
    avulso_->Edit5->SetText("06:15:00");
    avulso_->Edit6->SetText("LACRE 55");
    avulso_->Edit7->SetText("2");
    avulso_->Edit8->SetText("4455");
    avulso_->Edit9->SetText("U");
    avulso_->Edit10->SetText("-12");
    avulso_->Edit11->SetText("GRAUS");
    avulso_->Edit12->SetText("PONTO AV");
    avulso_->Edit13->SetText("REMETENTE AV");
    avulso_->Edit14->SetText("SIF 321");
    avulso_->Edit15->SetText("EMBARCADOR AV");
    // Filled in so that the full-page comparison fails if this field ever reaches the paper.
    avulso_->Edit1->SetText("MARCA NAO IMPRESSA");
    // The printer job is opened here, not in Imprime. A test that prints a second time must close
    // and reopen it first, or the pages of both runs would be counted together.
    avulso_->RDprint1->Abrir();
  }
  void TearDown() override {
    delete avulso_;
    avulso_ = nullptr;
    CertificadoTest::TearDown();
  }

  // SEQUENCIA decides the print order, because the form's query sorts by it.
  void Item(int seq, const std::string& descricao, double peso, double volume, const std::string& natureza) {
    Exec("INSERT INTO ORVAN_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA) "
         "VALUES (:S, :D, :P, :V, :N)",
         {db::BoundParam{"S", Variant(int64_t{seq})}, db::BoundParam{"D", Variant(descricao)},
          db::BoundParam{"P", Variant(peso)}, db::BoundParam{"V", Variant(volume)},
          db::BoundParam{"N", Variant(natureza)}});
  }
  // Item i weighs i and has volume 1, so a page's weight total tells which items were summed:
  // items 1 to 15 give 120, item 16 alone gives 16.
  void Itens(int n) {
    for (int i = 1; i <= n; ++i) Item(i, "ITEM " + std::to_string(i), i, 1, "CAIXAS");
  }
  // The query is closed and opened again so that it reads the rows inserted or deleted since the
  // last run.
  void Imprime() {
    avulso_->Q_Certificado_Avulsa->Close();
    avulso_->Q_Certificado_Avulsa->Open();
    ImprimeGuiaTransitoAvulso(&avulso_);
  }
  std::vector<std::string> PaginaAv(int n) const { return PaginaDe(*avulso_->RDprint1, n); }
  std::string LinhaAv(int pagina, int linha) const { return Linha(PaginaAv(pagina), linha); }
  size_t Paginas() const { return avulso_->RDprint1->Paginas().size(); }

  TF_CertificadoInspecaoAvulsa* avulso_ = nullptr;  // the host's variable
};

TEST_F(GuiaAvulsoTest, TypedValuesItemsAndAShortObservation) {
  Item(1, "ACEM", 1234.5, 12, "CAIXAS");
  Item(2, "PICANHA", 20, 3.5, "FARDOS");
  // The outer blanks are trimmed, while CR and LF each leave one blank inside. "OBS:carga
  // resfriada" is thus 20 characters, and 106 X's fill the slice up to 126.
  avulso_->Memo1->SetText("  carga\r\nresfriada ");
  Imprime();

  PaginaEsperada p(44);
  p.Em(12, 5, "ACEM").Em(12, 76, "      1.234,500").Em(12, 96, "    12,00").Em(12, 115, "CAIXAS");
  p.Em(13, 5, "PICANHA").Em(13, 76, "         20,000").Em(13, 96, "     3,50").Em(13, 115, "FARDOS");
  p.Em(14, 5, std::string(74, '*'));
  // The line break becomes a blank once the slice is cut.
  p.Em(15, 5, "OBS:carga  resfriada" + std::string(106, 'X'));
  for (int row = 16; row <= 25; ++row) p.Em(row, 5, kXs);
  // The footer adds up the page's items: 1234.5 + 20 = 1254.5 for the weight and 12 + 3.5 = 15.5
  // for the volumes.
  p.Em(27, 18, "4455").Em(27, 58, "U").Em(27, 76, "      1.254,500").Em(27, 96, "    15,50")
      .Em(27, 122, "-12 GRAUS");
  p.Em(29, 28, "PONTO AV").Em(29, 84, "REMETENTE AV");
  p.Em(31, 28, "CARIMBO OFICIAL").Em(31, 84, "CONSIG AVULSO");
  p.Em(32, 35, "SIF 321").Em(32, 86, "EMBARCADOR AV");
  p.Em(34, 33, "PLACA: XYZ9A87").Em(34, 84, "DESTINO - SP");
  p.Em(35, 35, "06:15:00").Em(35, 84, "LACRE 55 / SIF 321");
  p.Em(37, 74, "2");
  p.Em(39, 72, "CAMPO VERDE - MT").Em(39, 98, "05").Em(39, 110, "Marco").Em(39, 128, "2026");
  ASSERT_EQ(Paginas(), 1u);
  ComparaPagina(PaginaAv(1), p.Linhas());
  EXPECT_TRUE(avulso_->RDprint1->Erros().empty());
  // The guide must print on the stand-alone form's printer and leave the one of the main form
  // untouched.
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
}

// Without items there is no closing row either, so the X filler starts at row 12, the first body
// row, and still ends at row 25.
TEST_F(GuiaAvulsoTest, EmptyItemsAndMemoFillTheObservationAreaWithX) {
  avulso_->Memo1->SetText("   ");  // blanks only: no "OBS:"
  Imprime();
  ASSERT_EQ(Paginas(), 1u);
  for (int row = 12; row <= 25; ++row) EXPECT_EQ(LinhaAv(1, row), "    " + kXs) << row;
  EXPECT_EQ(LinhaAv(1, 26), "");
  EXPECT_EQ(LinhaAv(1, 27).substr(75, 15), "          0,000");
}

// The body has 15 rows, 12 to 26, but the observation area stops at row 25. The three cases sit on
// either side of these two limits.
TEST_F(GuiaAvulsoTest, FullOrNearlyFullLastPages) {
  // 15 rows and an empty memo: the footer on the same page, nothing else.
  Itens(15);
  Imprime();
  ASSERT_EQ(Paginas(), 1u);
  // Item 15 sits on row 26, the last body row, which leaves no row for a closing line.
  EXPECT_EQ(LinhaAv(1, 26).substr(4, 7), "ITEM 15");
  EXPECT_EQ(LinhaAv(1, 27).substr(75, 15), "        120,000");

  // 13 rows and a memo: the closing row takes row 25 and the observation has no room.
  Exec("DELETE FROM ORVAN_VEN.TEMP_CERTIFICADO_AVULSA");
  // Items take rows 12 to 24 and the closing row takes 25. The observation would start at row 26,
  // past its limit, so the memo is dropped and does not open a second page.
  Itens(13);
  avulso_->Memo1->SetText("sem lugar");
  avulso_->RDprint1->Fechar();
  avulso_->RDprint1->Abrir();
  Imprime();
  ASSERT_EQ(Paginas(), 1u);
  EXPECT_EQ(LinhaAv(1, 25), "    " + std::string(74, '*'));
  EXPECT_EQ(LinhaAv(1, 26), "");

  // 16 rows: the footer closes page 1; page 2 holds one row, the closing row and the area.
  Exec("DELETE FROM ORVAN_VEN.TEMP_CERTIFICADO_AVULSA");
  Itens(16);
  avulso_->Memo1->SetText("");
  avulso_->RDprint1->Fechar();
  avulso_->RDprint1->Abrir();
  Imprime();
  ASSERT_EQ(Paginas(), 2u);
  EXPECT_EQ(LinhaAv(1, 39).substr(71, 16), "CAMPO VERDE - MT");
  EXPECT_EQ(LinhaAv(2, 12).substr(4, 7), "ITEM 16");
  EXPECT_EQ(LinhaAv(2, 13), "    " + std::string(74, '*'));
  for (int row = 14; row <= 25; ++row) EXPECT_EQ(LinhaAv(2, row), "    " + kXs) << row;
  // Totals start again on each page: page 2 shows the 16 of its single item, not the 136 of the
  // whole guide.
  EXPECT_EQ(LinhaAv(2, 27).substr(75, 15), "         16,000");
}

// The four characters of "OBS:" shift the text, so each later slice starts with the last four
// characters of one letter and goes on with 122 of the next. Page 1 takes twelve slices in rows 14
// to 25; the other two and the four-character rest go to rows 12 to 14 of page 2.
TEST_F(GuiaAvulsoTest, ObservationPastRow25GoesOnAfterTheFooter) {
  // "OBS:" + 1764 characters: 14 slices and 4 characters more.
  std::string memo;
  for (int i = 0; i < 14; ++i) memo += std::string(126, static_cast<char>('a' + i));
  Itens(1);
  avulso_->Memo1->SetText(memo);
  Imprime();
  ASSERT_EQ(Paginas(), 2u);
  EXPECT_EQ(LinhaAv(1, 13), "    " + std::string(74, '*'));
  EXPECT_EQ(LinhaAv(1, 14), "    OBS:" + std::string(122, 'a'));
  EXPECT_EQ(LinhaAv(1, 25), "    " + std::string(4, 'k') + std::string(122, 'l'));
  EXPECT_EQ(LinhaAv(1, 27).substr(75, 15), "          1,000");
  EXPECT_EQ(LinhaAv(2, 12), "    " + std::string(4, 'l') + std::string(122, 'm'));
  EXPECT_EQ(LinhaAv(2, 13), "    " + std::string(4, 'm') + std::string(122, 'n'));
  EXPECT_EQ(LinhaAv(2, 14), "    " + std::string(4, 'n') + std::string(122, 'X'));
  for (int row = 15; row <= 25; ++row) EXPECT_EQ(LinhaAv(2, row), "    " + kXs) << row;
  // Page 2 carries observation text but no items, hence the zero total.
  EXPECT_EQ(LinhaAv(2, 27).substr(75, 15), "          0,000");
}

}  // namespace
}  // namespace certs_test
