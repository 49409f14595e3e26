// Ferdal Para certificate on the second printer: its page, totals in every footer, the three
// observation slices and the shipper of the footer before the third slice.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/ferdal_para.h"

namespace certs_test {
namespace {

// 300 characters, cut at every 126: two full slices and a third of 48, each with its own letter so
// that a misplaced cut shows.
const std::string kObs300 = std::string(126, 'A') + std::string(126, 'B') + std::string(48, 'C');

class FerdalParaCertificadoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    // SIF_EMPRESA is a column this edition reads and the scratch table lacks. The text runs when
    // Relatorio reopens the query, so a test calls Relatorio before Imprime.
    form_->Q_Relatorio->SQL().SetText(
        "SELECT T.*, '4321' SIF_EMPRESA FROM TESTE_RELATORIO T ORDER BY ORDEM");
    // The host widens the second printer for the columns beyond its 92.
    form_->RDprint2->SetTamanhoQteColunas(136);
    // The base set-up opens a job on RDprint1 only. This one is opened after the widening, as
    // observation slices reach column 129 and the year column 128.
    form_->RDprint2->Abrir();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    form_->edit_consignatario->SetText("  CONSIG DIGITADO  ");
    ObservacaoPedido("");
  }
  // Replaces the order query with a single row for order 501, the order of the report rows. The
  // parameter is bound after the SQL text that declares it and before Open.
  void ObservacaoPedido(const std::string& obs) {
    form_->Q_Pedidos->Close();
    form_->Q_Pedidos->SQL().SetText("SELECT 501 SEQUENCIAL_PEDIDO, :OBS OBSERVACAO_CERTIFICADO FROM DUAL");
    form_->Q_Pedidos->ParamByName("OBS").SetAsString(obs);
    form_->Q_Pedidos->Open();
  }
  void Imprime() { ImprimeCertificadoSanitarioFerdalPara(&form_); }
  // Pagina of the base class reads RDprint1, which stays empty for this edition.
  std::vector<std::string> Pagina2(int n) const { return PaginaDe(*form_->RDprint2, n); }
};

TEST_F(FerdalParaCertificadoTest, OnePageWithThreeSlicesAndTheTemperatureTwice) {
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""}});
  ObservacaoPedido(kObs300);
  Imprime();

  PaginaEsperada p(50);
  p.Em(15, 4, "ALCATRA").Em(15, 66, "      1.234,500").Em(15, 85, "     12,00").Em(15, 108, "CAIXAS");
  p.Em(16, 4, std::string(73, '*'));
  p.Em(17, 4, std::string(126, 'A'));
  p.Em(18, 4, std::string(126, 'B'));
  p.Em(19, 4, std::string(48, 'C'));
  p.Em(20, 4, "-18 GRAUS");
  p.Em(21, 4, "Temp.: -18 GRAUS");
  p.Em(30, 23, "1001 a 1003").Em(30, 53, "S1").Em(30, 66, "      1.234,500").Em(30, 85, "     12,00");
  p.Em(32, 88, "4321 - REMETENTE SA");
  // The consignee typed on the form wins over the record's CONSIG A.
  p.Em(33, 88, "CONSIG DIGITADO");  // trimmed
  p.Em(34, 36, "ORIGEM 9").Em(34, 88, "4321 - REMETENTE SA");
  p.Em(35, 50, "ABC1D23").Em(35, 88, "DEST A - MT");
  p.Em(36, 35, "14:35:00").Em(36, 88, "LACRE 77");
  p.Em(40, 75, "14").Em(40, 98, "Fevereiro").Em(40, 125, "2026");

  ASSERT_EQ(form_->RDprint2->Paginas().size(), 1u);
  ComparaPagina(Pagina2(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  EXPECT_EQ(form_->RDprint2->FonteTamanhoPadrao(), TFonteTamanhoPadrao::S17cpp);
}

// Eleven records fill rows 15 to 25, the asterisks take row 26 and the first two slices rows 27
// and 28. The third slice then moves to page 2, after a footer that names the company of the
// database instead of REMETENTE SA.
TEST_F(FerdalParaCertificadoTest, FooterBeforeTheThirdSliceNamesTheCompanyAsShipper) {
  Relatorio(Registros(11));
  ObservacaoPedido(kObs300);
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 2u);
  const auto p1 = Pagina2(1), p2 = Pagina2(2);
  EXPECT_EQ(TextoEm(p1, 26, 4), std::string(73, '*'));
  EXPECT_EQ(TextoEm(p1, 28, 4), std::string(126, 'B'));
  EXPECT_EQ(TextoEm(p1, 25, 122), "CONTINUA...");
  EXPECT_EQ(TextoEm(p1, 34, 88), "4321 - FRIGORIFICO BOLVANE LTDA");
  // Index 65 is column 66, where the 15-character weight starts; 1 + 2 + ... + 11 = 66. Totals
  // restart on each page, so page 2, with no records, shows zero.
  EXPECT_EQ(Linha(p1, 30).substr(65, 15), "         66,000");  // every footer has its totals
  EXPECT_EQ(TextoEm(p2, 15, 4), std::string(48, 'C'));
  EXPECT_EQ(TextoEm(p2, 16, 4), "-18 GRAUS");
  EXPECT_EQ(TextoEm(p2, 17, 4), "Temp.: -18 GRAUS");
  EXPECT_EQ(TextoEm(p2, 34, 88), "4321 - REMETENTE SA");
  EXPECT_EQ(Linha(p2, 30).substr(65, 15), "          0,000");
}

TEST_F(FerdalParaCertificadoTest, SlicesByObservationLength) {
  struct Caso {
    size_t tamanho;
    int fatias;
  };
  // The lengths sit on both sides of each limit. 127 gives a second slice of one character, but
  // 253 gives no third one: that starts at 254. With 500 the text stops after three slices, 378
  // characters.
  for (const Caso& c : {Caso{1, 0}, Caso{126, 1}, Caso{127, 2}, Caso{253, 2}, Caso{254, 3}, Caso{500, 3}}) {
    TearDown();
    SetUp();
    Relatorio(Registros(1));
    ObservacaoPedido(std::string(c.tamanho, 'O'));
    Imprime();
    const auto p = Pagina2(1);
    EXPECT_EQ(TextoEm(p, 16, 4), std::string(73, '*')) << c.tamanho;  // one character still closes
    int row = 17;
    for (int i = 0; i < c.fatias; ++i) EXPECT_EQ(TextoEm(p, row++, 4).substr(0, 1), "O") << c.tamanho;
    // The bare temperature row comes only after a third slice; otherwise the "Temp.:" row follows
    // directly.
    if (c.fatias == 3) {
      EXPECT_EQ(TextoEm(p, row++, 4), "-18 GRAUS") << c.tamanho;
    }
    EXPECT_EQ(TextoEm(p, row, 4), "Temp.: -18 GRAUS") << c.tamanho;
  }
}

// Records on rows 15 to 28 leave row 29 as the last one above the footer's first row, 30. With no
// observation there are no asterisks, so the temperature fits there.
TEST_F(FerdalParaCertificadoTest, FourteenLinesWithoutObservationKeepTheTemperatureOnThePage) {
  Relatorio(Registros(14));
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina2(1), 29, 4), "Temp.: -18 GRAUS");
}

}  // namespace
}  // namespace certs_test
