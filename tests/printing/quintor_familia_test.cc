// The Quintor family's page geometry, edition by edition and model by model: where records,
// filler rows, reserved observation lines and the footer's total fall, and how pages break.
#include <gtest/gtest.h>

#include <functional>

#include "edicoes_fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/dovrana.h"
#include "printing/certificates/orsana.h"
#include "printing/certificates/quintor_brisota.h"
#include "printing/certificates/quintor_familia.h"
#include "printing/certificates/quintor_loreda.h"
#include "printing/certificates/quintor_sunvale.h"

namespace certs_test {
namespace {

const std::string kX(120, 'x');
// 130 characters: two reserved lines, the second holding the last ten.
const std::string kObs130 = std::string(120, 'A') + std::string(10, 'B');

struct Pos {
  int linha, coluna;
};

// A whole-number weight total as the footer prints it, right-aligned in 15.
std::string Total(int n) {
  const std::string t = std::to_string(n) + ",000";
  return std::string(15 - t.size(), ' ') + t;
}

struct Geometria {
  const char* edicao;
  void (*imprime)(TF_CertificadoInspecao**);
  int comestivel;
  int P, N;          // first body row, body lines per page
  int colCorpo;      // description, observation and filler column as printed
  Pos peso;      // the footer's weight total, as printed
};

const Geometria kGeometrias[] = {
    {"Loreda", ImprimeCertificadoSanitarioQuintorLoreda, 1, 17, 12, 8, {29, 85}},
    {"Loreda", ImprimeCertificadoSanitarioQuintorLoreda, 0, 17, 12, 8, {29, 85}},
    {"Sunvale", ImprimeCertificadoSanitarioQuintorSunvale, 1, 20, 16, 8, {38, 77}},
    {"Sunvale", ImprimeCertificadoSanitarioQuintorSunvale, 0, 20, 16, 8, {38, 77}},
    {"Brisota", ImprimeCertificadoSanitarioQuintorBrisota, 1, 16, 18, 8, {35, 80}},
    {"Brisota", ImprimeCertificadoSanitarioQuintorBrisota, 0, 16, 18, 8, {35, 80}},
    {"Orsana", ImprimeCertificadoSanitarioOrsana, 1, 18, 16, 12, {35, 84}},
    {"Orsana", ImprimeCertificadoSanitarioOrsana, 0, 18, 14, 12, {34, 82}},
    {"Dovrana", ImprimeCertificadoSanitarioDovrana, 1, 20, 16, 8, {37, 80}},
    {"Dovrana", ImprimeCertificadoSanitarioDovrana, 0, 24, 11, 8, {36, 78}},
};

class QuintorFamiliaTest : public CertificadoTest {
 protected:
  void Prepara(const Geometria& g, const std::vector<LinhaRelatorio>& linhas) {
    TearDown();
    SetUp();
    form_->RDprint1->SetTamanhoQteColunas(160);
    form_->Q_Relatorio->SQL().SetText("SELECT T.*, 1 CODIGO_EMPRESA FROM TESTE_RELATORIO T ORDER BY ORDEM");
    ComProdutos(g.comestivel);
    Relatorio(linhas);
    g.imprime(&form_);
  }
  std::string Peso(int pagina, const Geometria& g) const {
    return Linha(Pagina(pagina), g.peso.linha).substr(static_cast<size_t>(g.peso.coluna - 1), 15);
  }
};

std::string Onde(const Geometria& g) { return std::string(g.edicao) + " model " + (g.comestivel ? "1" : "2"); }

TEST_F(QuintorFamiliaTest, OneRecordThenFillerRowsToTheFootOfTheBody) {
  for (const Geometria& g : kGeometrias) {
    Prepara(g, Registros(1));
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u) << Onde(g);
    const auto p = Pagina(1);
    EXPECT_EQ(TextoEm(p, g.P, g.colCorpo), "ITEM 1") << Onde(g);
    for (int row = g.P + 1; row < g.P + g.N; ++row) EXPECT_EQ(TextoEm(p, row, g.colCorpo), kX) << Onde(g) << row;
    EXPECT_EQ(TextoEm(p, g.P + g.N, g.colCorpo), "") << Onde(g);
    EXPECT_EQ(Peso(1, g), "          1,000") << Onde(g);
  }
}

TEST_F(QuintorFamiliaTest, ThreeRecordsAndTwoReservedLines) {
  for (const Geometria& g : kGeometrias) {
    Prepara(g, Registros(3, kObs130, kObs130));
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u) << Onde(g);
    const auto p = Pagina(1);
    EXPECT_EQ(TextoEm(p, g.P + 2, g.colCorpo), "ITEM 3") << Onde(g);
    for (int row = g.P + 3; row < g.P + g.N - 2; ++row) EXPECT_EQ(TextoEm(p, row, g.colCorpo), kX) << Onde(g) << row;
    EXPECT_EQ(TextoEm(p, g.P + g.N - 2, g.colCorpo), std::string(120, 'A')) << Onde(g);
    EXPECT_EQ(TextoEm(p, g.P + g.N - 1, g.colCorpo), std::string(10, 'B')) << Onde(g);
  }
}

// N - 2 records end right above the reserved lines: the observation follows them, no filler row.
TEST_F(QuintorFamiliaTest, RecordsFillingTheLinesAboveTheReservedOnes) {
  for (const Geometria& g : kGeometrias) {
    Prepara(g, Registros(g.N - 2, kObs130, kObs130));
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u) << Onde(g);
    const auto p = Pagina(1);
    EXPECT_EQ(TextoEm(p, g.P + g.N - 3, g.colCorpo), "ITEM " + std::to_string(g.N - 2)) << Onde(g);
    EXPECT_EQ(TextoEm(p, g.P + g.N - 2, g.colCorpo), std::string(120, 'A')) << Onde(g);
    EXPECT_EQ(TextoEm(p, g.P + g.N - 1, g.colCorpo), std::string(10, 'B')) << Onde(g);
    for (const PrintCall& c : form_->RDprint1->Chamadas()) EXPECT_NE(c.text, kX) << Onde(g);
  }
}

// One record more: the observation at the foot of page 1, again at the foot of page 2.
TEST_F(QuintorFamiliaTest, OneRecordPastTheReservedLinesPrintsTheObservationTwice) {
  for (const Geometria& g : kGeometrias) {
    Prepara(g, Registros(g.N - 1, kObs130, "FIM"));
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u) << Onde(g);
    const auto p1 = Pagina(1), p2 = Pagina(2);
    EXPECT_EQ(TextoEm(p1, g.P + g.N - 2, g.colCorpo), std::string(120, 'A')) << Onde(g);
    EXPECT_EQ(TextoEm(p2, g.P, g.colCorpo), "ITEM " + std::to_string(g.N - 1)) << Onde(g);
    for (int row = g.P + 1; row < g.P + g.N - 2; ++row) EXPECT_EQ(TextoEm(p2, row, g.colCorpo), kX) << Onde(g) << row;
    // Built again from the last row; the two lines reserved on page 1 still hold it.
    EXPECT_EQ(TextoEm(p2, g.P + g.N - 2, g.colCorpo), "FIM") << Onde(g);
    EXPECT_EQ(TextoEm(p2, g.P + g.N - 1, g.colCorpo), "") << Onde(g);
    EXPECT_EQ(Peso(2, g), Total(g.N - 1)) << Onde(g);
  }
}

TEST_F(QuintorFamiliaTest, AFullPageBreaksWithItsOwnTotals) {
  for (const Geometria& g : kGeometrias) {
    Prepara(g, Registros(g.N + 1));
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u) << Onde(g);
    const auto p1 = Pagina(1), p2 = Pagina(2);
    EXPECT_EQ(TextoEm(p1, g.P + g.N - 1, g.colCorpo), "ITEM " + std::to_string(g.N)) << Onde(g);
    EXPECT_EQ(Peso(1, g), Total(g.N * (g.N + 1) / 2)) << Onde(g);
    EXPECT_EQ(TextoEm(p2, g.P, g.colCorpo), "ITEM " + std::to_string(g.N + 1)) << Onde(g);
    EXPECT_EQ(TextoEm(p2, g.P + 1, g.colCorpo), kX) << Onde(g);
    EXPECT_EQ(Peso(2, g), Total(g.N + 1)) << Onde(g);
  }
}

// Closing loops (text and rows, with page breaks): a loop that would open page after page
// without printing what is left of its text stops with an error at its second page instead.
// A layout whose slices take no character never uses its observation up.
TEST_F(QuintorFamiliaTest, AClosingLoopThatPrintsNothingOfItsTextStopsAtItsSecondPage) {
  certificados::LayoutQuintor semFatias = {.comestivel = certificados::kPaginaQuintorComestivel,
                                           .outro = certificados::kPaginaQuintorComestivel,
                                           .larguraObs = 0,
                                           .campoPlacas = "PLACAS",
                                           .marcadorLotes = ""};
  ComProdutos(1);
  Relatorio(Registros(1, "OBS", "OBS"));
  LimitaPaginas(*form_->RDprint1, 4);
  try {
    certificados::EdicaoQuintor(&form_, semFatias).Imprime();
    ADD_FAILURE() << "the loop ended";
  } catch (const certificados::EImpressaoSemAvanco& e) {
    EXPECT_EQ(e.Message(),
              "Impressão interrompida: o fechamento da página não avança (linha 34, 3 caracteres a imprimir).");
  }
  // The records' page and the one page the loop opened, each with its footer.
  EXPECT_EQ(form_->RDprint1->Paginas().size(), 2u);
}

}  // namespace
}  // namespace certs_test
