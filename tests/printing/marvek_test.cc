// Marvek certificate: its body and offset by billing method, the end mark, the closing row,
// three observation lines and the page breaks around its footer routine.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "printing/certificates/marvek.h"

namespace certs_test {
namespace {

const std::string kObs300 = std::string(126, 'A') + std::string(126, 'B') + std::string(48, 'C');

class MarvekCertificadoTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    form_->RDprint1->SetTamanhoQteColunas(160);  // the host widens the page for the marks
    form_->edSerie->SetText("S1");
  }
  void Imprime() { ImprimeCertificadoSanitarioMarvek(&form_); }
};

TEST_F(MarvekCertificadoTest, BodyClosingRowAndThreeObservationLines) {
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""},
             {"CUPIM", 0.5, 1, "SACOS", "CONSIG B", "DEST B - GO", ""}});
  form_->Memo1->SetText(kObs300);
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  const auto p = Pagina(1);
  PaginaEsperada corpo(21);
  corpo.Em(12, 20, "ALCATRA").Em(12, 98, "      1.234,500").Em(12, 117, "       12,00").Em(12, 137, "CAIXAS");
  corpo.Em(13, 20, "CUPIM").Em(13, 98, "          0,500").Em(13, 117, "        1,00").Em(13, 137, "SACOS");
  corpo.Em(14, 15, std::string(89, '*'));
  corpo.Em(15, 15, std::string(126, 'A'));
  corpo.Em(16, 15, std::string(126, 'B'));
  corpo.Em(17, 15, std::string(48, 'C'));
  ComparaPagina(std::vector<std::string>(p.begin(), p.begin() + 21), corpo.Linhas());
  EXPECT_EQ(TextoEm(p, 23, 30), "1001 a 1003");  // the footer routine's rows follow
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    if (c.row == 14) {
      EXPECT_EQ(c.style, 16);
    }
  }
  EXPECT_DOUBLE_EQ(form_->TotalPeso, 1235);
  EXPECT_EQ(form_->UltimoConsignatario, "CONSIG A");
}

TEST_F(MarvekCertificadoTest, BillingMethodCMovesTheColumnsLeftByTen) {
  Configuracao("METODO_C");
  Relatorio(Registros(10));
  Imprime();
  const auto p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 12, 10), "ITEM 1");
  EXPECT_EQ(Linha(p, 21).substr(129), "FINALIZADO");
}

TEST_F(MarvekCertificadoTest, EndMarkAndClosingRowByRecordCountAndMemo) {
  struct Caso {
    int registros;
    std::string memo;
    size_t paginas;
    const char* marca;  // on the last record's row of page 1, over the packing's tail
  };
  const Caso casos[] = {
      {9, "", 1, ""},
      {10, "", 1, "FINALIZADO"},
      {10, "NOTA", 2, "CONTINUA..."},  // the closing step breaks the page over the end mark
  };
  for (const Caso& c : casos) {
    TearDown();
    SetUp();
    Relatorio(Registros(c.registros));
    form_->Memo1->SetText(c.memo);
    Imprime();
    ASSERT_EQ(form_->RDprint1->Paginas().size(), c.paginas) << c.registros << c.memo;
    const auto p1 = Pagina(1);
    if (*c.marca) {
      EXPECT_EQ(TextoEm(p1, 11 + c.registros, 140), c.marca) << c.registros << c.memo;
    }
    bool fim = false;
    for (const PrintCall& chamada : form_->RDprint1->Chamadas()) fim |= chamada.text == "FINALIZADO   ";
    EXPECT_EQ(fim, c.registros >= 10) << c.registros << c.memo;
    if (c.registros == 9) {
      EXPECT_EQ(TextoEm(p1, 21, 15), std::string(89, '*'));
    }
    if (c.paginas == 2) {
      EXPECT_EQ(TextoEm(Pagina(2), 12, 15), "NOTA");  // no closing row on a fresh page
    }
  }
}

TEST_F(MarvekCertificadoTest, ElevenRecordsContinueAndMarkTheEnd) {
  Relatorio(Registros(11));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 21, 140), "CONTINUA...");
  EXPECT_EQ(TextoEm(Pagina(2), 12, 20), "ITEM 11");
  EXPECT_EQ(TextoEm(Pagina(2), 12, 140), "FINALIZADO");
  EXPECT_DOUBLE_EQ(form_->TotalPeso, 11);  // the last page's record alone
}

// Whatever the billing method, every page's footer shows the totals of that page's records
// (without "METODO_C" they once printed 0,000 and 0,00 under real body lines).
TEST_F(MarvekCertificadoTest, EveryFooterShowsItsPagesTotalsUnderBothBillingMethods) {
  struct Caso {
    const char* metodo;
    int linha, colPeso, colQuantidade, largura;  // the footer's totals, as printed
  };
  const Caso casos[] = {{"", 23, 77, 97, 10}, {"METODO_C", 22, 88, 107, 12}};
  for (const Caso& c : casos) {
    TearDown();
    SetUp();
    Configuracao(c.metodo);
    Relatorio(Registros(11));
    Imprime();
    ASSERT_EQ(form_->RDprint1->Paginas().size(), 2u) << c.metodo;
    auto totais = [&](int pagina) {
      const std::string l = Linha(Pagina(pagina), c.linha);
      return l.substr(static_cast<size_t>(c.colPeso - 1), 15) + "|" +
             l.substr(static_cast<size_t>(c.colQuantidade - 1), static_cast<size_t>(c.largura));
    };
    const std::string branco(static_cast<size_t>(c.largura - 5), ' ');
    EXPECT_EQ(totais(1), "         55,000|" + branco + "10,00") << c.metodo;  // records 1 to 10
    EXPECT_EQ(totais(2), "         11,000|" + branco + " 1,00") << c.metodo;  // record 11
  }
}

TEST_F(MarvekCertificadoTest, OneCharacterMemoPrintsNoLineAndLotsAreMarkedOnce) {
  Relatorio(Registros(2));
  form_->Memo1->SetText(" Z ");
  form_->NumeroDocumento = 12;
  Imprime();
  const auto p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 14, 15), std::string(89, '*'));
  EXPECT_EQ(Linha(p, 15), "");
  EXPECT_TRUE(Mensagens().empty());  // no product check
  EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                  "WHERE ID_LOTE_ENTRADA = 801"),
            "C/12");
}

}  // namespace
}  // namespace certs_test
