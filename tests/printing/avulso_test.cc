// Stand-alone certificate: every value typed on the stand-alone form; pages written from the
// position tables.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/avulso.h"
#include "printing/certificates/print_rules.h"

namespace certs_test {
namespace {

// Width of the closing row printed after the last item when the page still has room.
const std::string kEstrelas(73, '*');
// One full body row of filler. It is also the slice width of the memo text, so a short last slice
// is padded to 126 characters.
const std::string kXs(126, 'X');

// Fills the stand-alone form with a distinct value per edit, so a value printed at the wrong
// position shows up in the page comparison. The base fixture supplies the database and the other
// form, so its SetUp runs first and its TearDown last.
class AvulsoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    avulso_ = TForm::Create<TF_CertificadoInspecaoAvulsa>(nullptr);
    // Items print in SEQUENCIA order. The query is only prepared here; each test opens it after
    // inserting its rows, or through Itens.
    avulso_->Q_Certificado_Avulsa->SQL().SetText(
        "SELECT DESCRICAO, PESO, VOLUME, NATUREZA FROM ORVAN_VEN.TEMP_CERTIFICADO_AVULSA ORDER BY SEQUENCIA");
    avulso_->Edit2->SetText("CONSIG AVULSO");
    avulso_->Edit3->SetText("PLACA: XYZ9A87");
    avulso_->Edit4->SetText("DESTINO - SP");
    avulso_->Edit5->SetText("06:15:00");
    avulso_->Edit6->SetText("LACRE 55");
    avulso_->Edit7->SetText("02");
    avulso_->Edit8->SetText("4455");
    avulso_->Edit10->SetText("-12");
    avulso_->Edit13->SetText("REMETENTE AV");
    avulso_->Edit14->SetText("SIF 321");
    avulso_->Edit15->SetText("EMBARCADOR AV");
    // These two values must not reach the paper. The full page comparison in the first test would
    // fail if either were printed.
    avulso_->Edit1->SetText("MARCA NAO IMPRESSA");
    avulso_->Edit12->SetText("PONTO NAO IMPRESSO");
    avulso_->RDprint1->Abrir();
  }
  void TearDown() override {
    // The form was created without an owner, so the fixture deletes it, before the base class
    // tears down what it set up.
    delete avulso_;
    avulso_ = nullptr;
    CertificadoTest::TearDown();
  }

  // Inserts n items weighing 1, 2, ... n and then opens the query. The weights make page totals
  // easy to predict: 12 items give 12 * 13 / 2 = 78.
  void Itens(int n) {
    for (int i = 1; i <= n; ++i) {
      Exec("INSERT INTO ORVAN_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA) "
           "VALUES (:S, :D, :P, 1, 'CAIXAS')",
           {db::BoundParam{"S", Variant(int64_t{i})}, db::BoundParam{"D", Variant("ITEM " + std::to_string(i))},
            db::BoundParam{"P", Variant(static_cast<double>(i))}});
    }
    avulso_->Q_Certificado_Avulsa->Open();
  }
  // The routine takes the address of the form variable, not the form itself.
  void Imprime() { ImprimeCertificadoSanitarioAvulso(&avulso_); }
  // Page and row count from 1, as in the position tables. A row past the end of the page reads as
  // empty instead of failing.
  std::string Linha(int pagina, int linha) const {
    const auto p = PaginaDe(*avulso_->RDprint1, pagina);
    return linha <= static_cast<int>(p.size()) ? p[static_cast<size_t>(linha - 1)] : "";
  }
  // Drops the first eight characters, so text printed at column 9 starts at index 0.
  std::string Corpo(int pagina, int linha) const {
    const std::string l = Linha(pagina, linha);
    return l.size() > 8 ? l.substr(8) : "";
  }
  size_t Paginas() const { return avulso_->RDprint1->Paginas().size(); }

  TF_CertificadoInspecaoAvulsa* avulso_ = nullptr;  // the host's variable
};

TEST_F(AvulsoTest, PrintsTheTypedValuesAtTheirPositions) {
  Exec("INSERT INTO ORVAN_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA) "
       "VALUES (1, 'ACEM', 1234.5, 12, 'CAIXAS')");
  Exec("INSERT INTO ORVAN_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA) "
       "VALUES (2, 'PALETA', 20, 3.5, 'FARDOS')");
  avulso_->Q_Certificado_Avulsa->Open();
  Imprime();

  PaginaEsperada p(44);
  p.Em(11, 9, "ACEM").Em(11, 76, "      1.234,500").Em(11, 97, "     12,00").Em(11, 110, "CAIXAS");
  p.Em(12, 9, "PALETA").Em(12, 76, "         20,000").Em(12, 97, "      3,50").Em(12, 110, "FARDOS");
  p.Em(13, 9, kEstrelas);
  // Two items and the closing row take rows 11 to 13, so filler covers the remaining body rows
  // down to 22.
  for (int row = 14; row <= 22; ++row) p.Em(row, 9, kXs);
  // Totals of the two items: 1234.5 + 20 = 1254.5 in weight and 12 + 3.5 = 15.5 in volume.
  p.Em(24, 22, "4455").Em(24, 52, "1").Em(24, 76, "      1.254,500").Em(24, 97, "     15,50")
      .Em(24, 116, "-12 GRAUS");
  p.Em(26, 86, "REMETENTE AV");
  p.Em(27, 86, "CONSIG AVULSO");
  p.Em(28, 36, "SIF 321").Em(28, 86, "EMBARCADOR AV");
  p.Em(29, 29, "PLACA: XYZ9A87").Em(29, 86, "DESTINO - SP");
  p.Em(30, 30, "06:15:00").Em(30, 86, "LACRE 55 / SIF 321");
  p.Em(31, 61, "02");
  p.Em(34, 76, "05").Em(34, 86, "Marco").Em(34, 126, "26");

  ASSERT_EQ(Paginas(), 1u);
  EXPECT_EQ(PaginaDe(*avulso_->RDprint1, 1), p.Linhas());
  EXPECT_TRUE(avulso_->RDprint1->Erros().empty());
  // Output goes to the stand-alone form's own printer; the one on the other form stays untouched.
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  // The closing row and the date row use style 16, and the other rows use 64.
  for (const PrintCall& c : avulso_->RDprint1->Chamadas()) {
    EXPECT_EQ(c.style, c.row == 13 || c.row == 34 ? 16 : 64) << c.row << "," << c.column;
  }
}

TEST_F(AvulsoTest, TwelveItemsAndNoMemoFillOnePage) {
  Itens(12);
  Imprime();
  ASSERT_EQ(Paginas(), 1u);
  EXPECT_EQ(Corpo(1, 22).substr(0, 7), "ITEM 12");
  // Twelve items take rows 11 to 22 exactly, leaving no room for a closing row or filler, and none
  // is pushed to a second page.
  EXPECT_EQ(Linha(1, 23), "");
  EXPECT_EQ(Linha(1, 24).substr(75, 15), "         78,000");
}

TEST_F(AvulsoTest, ThirteenthItemOpensAPageWithoutContinuation) {
  Itens(13);
  Imprime();
  ASSERT_EQ(Paginas(), 2u);
  for (int row = 1; row <= 44; ++row) EXPECT_EQ(Linha(1, row).find("CONTINUA"), std::string::npos);
  // Totals belong to the page: 78 for the first twelve items here, and 13 for the single item on
  // page 2, not 91.
  EXPECT_EQ(Linha(1, 24).substr(75, 15), "         78,000");
  EXPECT_EQ(Corpo(2, 11).substr(0, 7), "ITEM 13");
  EXPECT_EQ(Corpo(2, 12), kEstrelas);
  for (int row = 13; row <= 22; ++row) EXPECT_EQ(Corpo(2, row), kXs) << row;
  EXPECT_EQ(Linha(2, 24).substr(75, 15), "         13,000");
}

TEST_F(AvulsoTest, MemoAfterAFullPageGoesOnTheNextPageAfterContinuation) {
  Itens(12);
  const std::string a(120, 'A');
  // Trimmed, the memo has 6 + 2 + 120 + 70 = 198 characters: one slice of 126 and one of 72, which
  // needs 54 of padding.
  avulso_->Memo1->SetText("  INICIO\r\n" + a + std::string(70, 'B') + "  ");
  Imprime();
  ASSERT_EQ(Paginas(), 2u);
  // The continuation mark shares row 22 with the twelfth item, starting at column 124.
  EXPECT_EQ(Linha(1, 22).substr(123), "CONTINUA...");
  // "INICIO" CR LF and 118 'A' make the first slice; the rest is padded with 'X'.
  EXPECT_EQ(Corpo(2, 11), "INICIO  " + a.substr(0, 118));
  EXPECT_EQ(Corpo(2, 12), "AA" + std::string(70, 'B') + std::string(54, 'X'));
  for (int row = 13; row <= 22; ++row) EXPECT_EQ(Corpo(2, row), kXs) << row;
  // Page 2 holds memo text and no items, so its weight total is zero.
  EXPECT_EQ(Linha(2, 24).substr(75, 15), "          0,000");
  // CR and LF are each replaced by a blank before slicing, so no printed text may contain them.
  for (const PrintCall& c : avulso_->RDprint1->Chamadas()) {
    EXPECT_EQ(c.text.find_first_of("\r\n"), std::string::npos);
  }
}

TEST_F(AvulsoTest, OneCharacterLeftOnAFullPageIsDropped) {
  Itens(1);
  // Line 11 item, 12 closing row, 13 to 22 ten slices: 1260 characters and one more.
  avulso_->Memo1->SetText(std::string(1260, 'M') + "Q");
  Imprime();
  ASSERT_EQ(Paginas(), 1u);
  EXPECT_EQ(Corpo(1, 22), std::string(126, 'M'));
  // The whole page is searched, footer included, because the last character must not turn up in
  // another row.
  for (int row = 1; row <= 44; ++row) EXPECT_EQ(Linha(1, row).find('Q'), std::string::npos);
}

// Only the first n characters are scanned, n being the length of the trimmed text.
TEST(SubstituiQuebrasDeLinhaAvulsoTest, BlanksTheBreaksWithinTheTrimmedLength) {
  struct Caso {
    std::string texto, esperado;
  };
  // In the first case n is 4, the whole string, so both breaks become blanks. In the second,
  // trimming leaves n = 1 and the scan stops after 'A'.
  const Caso casos[] = {
      {"A\r\nB", "A  B"},
      {"A\r\n", "A\r\n"},      // a break at the very end stays
      {"\r\nA", " \nA"},        // n = 1
      {"  A\nB  ", "  A\nB  "},  // n = 3: the break is the fourth character
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(SubstituiQuebrasDeLinhaAvulso(nullptr, c.texto), c.esperado);
}

}  // namespace
}  // namespace certs_test
