// Quintor certificate: pages compared with pages written from the edition's position tables.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/quintor.h"

namespace certs_test {
namespace {

// Runs the certificate against report rows held in a test table and compares the pages captured by
// RDprint1 with the expected records, filler, observation and footer. A test picks the product
// model, loads its rows, changes form edits where needed and only then calls Imprime. Some tests
// compare the whole page through PaginaEsperada, others cut single lines with Linha, Corpo and
// PrimeiroTexto. The observation tests vary its length and its row to pin how many body lines are
// held back, and the database checks show which lots get the document number.
const std::string kX(120, 'x');

class QuintorTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    // The host widens the page for the year at column 150.
    form_->RDprint1->SetTamanhoQteColunas(160);
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    form_->NumeroDocumento = 4321;
  }
  void Imprime() { ImprimeCertificadoSanitarioQuintor(&form_); }

  // Record i: "ITEM i", weight i, quantity 1; the first and the last row carry their own
  // observations.
  static std::vector<LinhaRelatorio> Registros(int n, const std::string& obsPrimeiro,
                                               const std::string& obsUltimo) {
    std::vector<LinhaRelatorio> r;
    for (int i = 1; i <= n; ++i) {
      LinhaRelatorio l;
      l.descricao = "ITEM " + std::to_string(i);
      l.peso = i;
      l.quantidade = 1;
      // Every row but the last gets obsPrimeiro, not just the first. With n equal to 1 the single
      // row is also the last, so it carries obsUltimo and obsPrimeiro is unused.
      l.observacao = i == n ? obsUltimo : obsPrimeiro;
      r.push_back(l);
    }
    return r;
  }
  // Lines count from 1. A line past the end of the page reads as empty; linha must be at least 1,
  // because linha - 1 becomes an unsigned index.
  static std::string Linha(const std::vector<std::string>& pagina, int linha) {
    return linha <= static_cast<int>(pagina.size()) ? pagina[static_cast<size_t>(linha - 1)] : "";
  }
  // Drops columns 1 to 7, which leaves the text from column 8 on. The length test keeps substr
  // from throwing on a line shorter than that.
  static std::string Corpo(const std::vector<std::string>& pagina, int linha) {
    return Linha(pagina, linha).size() > 7 ? Linha(pagina, linha).substr(7) : "";
  }
  // The text at column 8, up to the blanks before the next column.
  static std::string PrimeiroTexto(const std::vector<std::string>& pagina, int linha) {
    const std::string corpo = Corpo(pagina, linha);
    // Two blanks in a row end the text, so "ITEM 1" survives with its single blank. Without such a
    // gap find gives npos and the whole text comes back, as for a full filler row.
    return corpo.substr(0, corpo.find("  "));
  }
};

TEST_F(QuintorTest, EdibleModelPrintsBodyFillerObservationAndFooterAtTheirPositions) {
  ComProdutos(1);
  const std::string a100(100, 'A');
  // The weights add up to 1234.5 + 20 + 300.25 + 0.5 + 1000 = 2555.25 and the quantities to 28.5,
  // the totals expected on row 35.
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", a100},
             {"PICANHA", 20, 3.5, "FARDOS", "CONSIG B", "DEST B - GO", a100},
             {"MAMINHA", 300.25, 1, "CAIXAS", "CONSIG C", "DEST C - PR", a100},
             {"FRALDINHA", 0.5, 2, "SACOS", "CONSIG D", "DEST D - SP", a100},
             {"CUPIM", 1000, 10, "CAIXAS", "CONSIG E", "DEST E - RS", "OBS DO ULTIMO"}});
  Imprime();

  PaginaEsperada p(50);
  p.Em(16, 8, "ALCATRA").Em(16, 80, "      1.234,500").Em(16, 103, "     12,00").Em(16, 122, "CAIXAS");
  p.Em(17, 8, "PICANHA").Em(17, 80, "         20,000").Em(17, 103, "      3,50").Em(17, 122, "FARDOS");
  p.Em(18, 8, "MAMINHA").Em(18, 80, "        300,250").Em(18, 103, "      1,00").Em(18, 122, "CAIXAS");
  p.Em(19, 8, "FRALDINHA").Em(19, 80, "          0,500").Em(19, 103, "      2,00").Em(19, 122, "SACOS");
  p.Em(20, 8, "CUPIM").Em(20, 80, "      1.000,000").Em(20, 103, "     10,00").Em(20, 122, "CAIXAS");
  for (int row = 21; row <= 32; ++row) p.Em(row, 8, kX);
  // The first row's 100 characters reserved one line; the text printed is the last row's.
  p.Em(33, 8, "OBS DO ULTIMO");
  p.Em(35, 30, "1001 a 1003").Em(35, 60, "S1").Em(35, 80, "      2.555,250").Em(35, 103, "     28,50")
      .Em(35, 122, "-18 GRAUS");
  p.Em(37, 37, "PONTO - MT").Em(37, 106, "REMETENTE SA");
  // The consignee comes from the first record, while the destination on row 43 comes from the
  // last.
  p.Em(39, 37, "MARCA X").Em(39, 106, "CONSIG A");
  p.Em(41, 49, "ORIGEM 9").Em(41, 106, "EMBARCADOR SA");
  p.Em(43, 36, "ROD: ABC1D23/REB4E56").Em(43, 106, "DEST E - RS");
  p.Em(45, 49, "14:35:00").Em(45, 106, "LACRE 77");
  p.Em(47, 99, "03");
  p.Em(50, 64, "              CAMPO VERDE - MT").Em(50, 101, "14").Em(50, 115, "Fevereiro")
      .Em(50, 150, "2026");

  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
  for (const PrintCall& c : form_->RDprint1->Chamadas()) EXPECT_EQ(c.style, 64) << c.row << "," << c.column;
  EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                  "WHERE ID_LOTE_ENTRADA = 801"),
            "C/4321");
}

TEST_F(QuintorTest, OtherModelAndTheFooterRules) {
  ComProdutos(0);
  Relatorio({{"MIUDOS", 10, 2, "SACOS", "CONSIG A", "DEST A - MT", ""}});
  Exec("UPDATE TESTE_RELATORIO SET ESTABELECIMENTO_ORIGEM = NULL");
  // The query has to run again to pick up the NULL origin, which makes the footer fall back to the
  // trimmed EdtSIF text, SIF - 999.
  form_->Q_Relatorio->Close();
  form_->Q_Relatorio->Open();
  form_->edGrau1->SetText("0");                 // no temperature
  form_->edVias->SetValue(0);                   // no copies
  form_->AdrockDateTimeEdit3->SetTime(0);       // no seal time
  form_->edit_consignatario->SetText("   ");    // blank: the footer still prints it as typed
  form_->EdtSIF->SetText(" 999 ");
  form_->edit_data_emissao->SetDate(EncodeDate(2026, 1, 20));
  form_->Diversos = true;
  form_->DiversosAvaliado = true;
  Imprime();

  PaginaEsperada p(49);
  // This model starts its body at row 19 instead of 16, uses its own columns, 78, 100 and 119, and
  // prints its totals on row 34 instead of 35.
  p.Em(19, 8, "MIUDOS").Em(19, 78, "         10,000").Em(19, 100, "      2,00").Em(19, 119, "SACOS");
  for (int row = 20; row <= 32; ++row) p.Em(row, 8, kX);
  p.Em(34, 30, "1001 a 1003").Em(34, 60, "S1").Em(34, 78, "         10,000").Em(34, 100, "      2,00");
  p.Em(36, 37, "PONTO - MT").Em(36, 106, "REMETENTE SA");
  // No consignee appears: the blank edit wins even over DIVERSOS, which still replaces the
  // destination on row 42.
  p.Em(38, 37, "MARCA X");
  p.Em(40, 49, "SIF - 999").Em(40, 106, "EMBARCADOR SA");
  p.Em(42, 36, "ROD: ABC1D23/REB4E56").Em(42, 106, "DIVERSOS");
  // Only the seal number is left here, since a zero time prints nothing, and the row for the
  // copies is missing altogether.
  p.Em(45, 106, "LACRE 77");
  p.Em(49, 62, "              CAMPO VERDE - MT").Em(49, 101, "20").Em(49, 115, "Janeiro")
      .Em(49, 150, "2026");
  EXPECT_EQ(Pagina(1), p.Linhas());
}

TEST_F(QuintorTest, TransferEditsWinEvenWhenEmpty) {
  ComProdutos(1);
  Relatorio(Registros(1, "", ""));
  form_->edit_remetente->SetText("REMETENTE DIGITADO");  // loses to the transfer edit
  form_->CheckBox2->SetChecked(true);
  form_->edtPontoEmbarque->SetText("PONTO T");
  form_->edtEstabelecimentoOrigem->SetText("ORIGEM T");
  form_->edtEmbarcador->SetText("EMBARCADOR T");
  Imprime();
  const auto p = Pagina(1);
  // Whole lines are compared so that a leftover sender at column 106 would fail the test: the
  // transfer sender edit is left unset and still wins.
  EXPECT_EQ(Linha(p, 37), std::string(36, ' ') + "PONTO T");
  EXPECT_EQ(Linha(p, 39), std::string(105, ' ') + "CONSIG A");
  EXPECT_EQ(Linha(p, 41), std::string(48, ' ') + "ORIGEM T" + std::string(49, ' ') + "EMBARCADOR T");
}

TEST_F(QuintorTest, RecordsThatReachTheReservedLinesPrintTheFirstRowsObservationOnce) {
  ComProdutos(1);
  const std::string b100(100, 'B');
  // 100 characters need one line of 120, so row 33 is held back and 17 records fill rows 16 to 32
  // exactly.
  Relatorio(Registros(17, b100, "ULTIMA"));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  const auto p = Pagina(1);
  EXPECT_EQ(Corpo(p, 32).substr(0, 7), "ITEM 17");
  EXPECT_EQ(Corpo(p, 33), b100);
  for (const std::string& l : p) EXPECT_EQ(l.find("ULTIMA"), std::string::npos);
  EXPECT_EQ(Linha(p, 35).substr(79, 15), "        153,000");  // 1 + 2 + ... + 17
}

TEST_F(QuintorTest, ObservationAtTheFootOfTheFirstAndOfAThirdPage) {
  ComProdutos(1);
  const std::string b100(100, 'B');
  // Page 1 takes 17 records and page 2 takes 18, which uses up all 35, so page 3 exists only for
  // the last row's observation.
  Relatorio(Registros(35, b100, "ULTIMA"));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 3u);
  const auto p1 = Pagina(1), p2 = Pagina(2), p3 = Pagina(3);
  EXPECT_EQ(Corpo(p1, 32).substr(0, 7), "ITEM 17");
  EXPECT_EQ(Corpo(p1, 33), b100);
  // Page 2: eighteen records, no line kept for the observation.
  EXPECT_EQ(Corpo(p2, 16).substr(0, 7), "ITEM 18");
  EXPECT_EQ(Corpo(p2, 33).substr(0, 7), "ITEM 35");
  EXPECT_EQ(Linha(p2, 35).substr(79, 15), "        477,000");  // 18 + ... + 35
  EXPECT_EQ(Linha(p2, 35).substr(102, 10), "     18,00");
  // Page 3: filler rows, the last row's observation, a footer with zero totals.
  for (int row = 16; row <= 32; ++row) EXPECT_EQ(Corpo(p3, row), kX) << row;
  EXPECT_EQ(Corpo(p3, 33), "ULTIMA");
  EXPECT_EQ(Linha(p3, 35).substr(79, 15), "          0,000");
  EXPECT_EQ(Linha(p3, 35).substr(102, 10), "      0,00");
}

TEST_F(QuintorTest, ReservedLinesByObservationLength) {
  struct Caso {
    int registros;
    std::string obs;
    std::vector<std::vector<std::string>> corpo;  // per page, body lines 16 to 33 after column 7
  };
  const std::string c1000(1000, 'C');
  std::vector<std::string> itens3 = {"ITEM 1", "ITEM 2", "ITEM 3"};
  // Padding to 18 entries covers rows 16 to 33, so rows a case does not list must print empty.
  auto pagina = [](std::vector<std::string> linhas) {
    linhas.resize(18);
    return linhas;
  };
  std::vector<std::string> semObs = itens3;
  for (int i = 0; i < 15; ++i) semObs.push_back(kX);
  std::vector<std::string> umCaractere = itens3;
  umCaractere.push_back("Z");  // right after the records, no filler rows
  std::vector<std::string> longa1;
  for (int i = 1; i <= 17; ++i) longa1.push_back("ITEM " + std::to_string(i));
  // The 1000 characters split into slices of 120: one on row 33 of page 1, then seven more and a
  // last one of 40 on page 2, since 8 x 120 + 40 = 1000.
  longa1.push_back(std::string(120, 'C'));
  // A further page starts with one filler row, then the rest of the text.
  std::vector<std::string> longa2 = {kX};
  for (int i = 0; i < 7; ++i) longa2.push_back(std::string(120, 'C'));
  longa2.push_back(std::string(40, 'C'));
  const Caso casos[] = {
      {3, "", {pagina(semObs)}},
      {3, "Z", {pagina(umCaractere)}},
      {17, c1000, {pagina(longa1), pagina(longa2)}},
  };
  for (const Caso& c : casos) {
    // The framework has run SetUp once already, so each case tears that form down first and starts
    // with no rows, edits or print calls from the case before.
    TearDown();
    SetUp();
    ComProdutos(1);
    Relatorio(Registros(c.registros, c.obs, c.obs));
    Imprime();
    ASSERT_EQ(form_->RDprint1->Paginas().size(), c.corpo.size()) << c.obs.size();
    for (size_t n = 0; n < c.corpo.size(); ++n) {
      const auto p = Pagina(static_cast<int>(n) + 1);
      for (int row = 16; row <= 33; ++row) {
        EXPECT_EQ(PrimeiroTexto(p, row), c.corpo[n][static_cast<size_t>(row - 16)])
            << "obs " << c.obs.size() << " page " << n + 1 << " row " << row;
      }
    }
  }
}

// With no observation on the first row nothing is reserved; a text that only the last row brings
// still ends the run, at the foot of the page.
TEST_F(QuintorTest, ObservationOnlyOnTheLastRowIsPrintedAtTheFootOfThePage) {
  ComProdutos(1);
  Relatorio(Registros(3, "", "NOTA FINAL"));
  Imprime();
  ASSERT_EQ(form_->RDprint1->Paginas().size(), 1u);
  const auto p = Pagina(1);
  for (int row = 19; row <= 32; ++row) EXPECT_EQ(Corpo(p, row), kX) << row;
  EXPECT_EQ(Corpo(p, 33), "NOTA FINAL");
}

TEST_F(QuintorTest, ObservationLineBreaksPrintAsBlanks) {
  ComProdutos(1);
  // The carriage return and the line feed each turn into one blank, which gives the two blanks
  // between LINHA 1 and LINHA 2. The memo comes first, then one blank and the row's observation.
  form_->Memo1->SetText("LINHA 1\r\nLINHA 2");
  Relatorio(Registros(1, "PEDIDO", "PEDIDO"));
  Imprime();
  // The text handed to the printer, not only the page grid, holds the blanks.
  bool impressa = false;
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    if (c.row == 33 && c.column == 8) {
      EXPECT_EQ(c.text, "LINHA 1  LINHA 2 PEDIDO");
      impressa = true;
    }
  }
  // Without this flag the test would pass if nothing were printed at row 33, column 8.
  EXPECT_TRUE(impressa);
}

TEST_F(QuintorTest, MarksTheLotsOfEveryPrintedLine) {
  ComProdutos(1);
  std::vector<LinhaRelatorio> linhas = Registros(2, "", "");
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
  // Another plant's lot of the same line stays unmarked.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 2);
}

// The check looks at the first row's order only.
TEST_F(QuintorTest, FirstOrderWithoutProductsIsRefusedBeforeAnythingIsPrintedOrMarked) {
  ComProdutos(1);  // order 501 has products, order 502 none
  std::vector<LinhaRelatorio> linhas = Registros(2, "", "");
  linhas[0].pedido = 502;
  Relatorio(linhas);
  EXPECT_THROW(Imprime(), EAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].Text, "Não há produtos para imprimir!");
  EXPECT_EQ(Mensagens()[0].Kind, TMsgDlgType::mtError);
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 0);
}

TEST_F(QuintorTest, OnThePageWidthOfTheFormDefinitionOnlyTheYearIsLost) {
  form_->RDprint1->SetTamanhoQteColunas(136);
  ComProdutos(1);
  Relatorio(Registros(1, "", ""));
  Imprime();
  // A position past the width is recorded as an error and its text dropped, without stopping the
  // run. Exactly one error proves that the year is the only text beyond column 136.
  ASSERT_EQ(form_->RDprint1->Erros().size(), 1u);
  EXPECT_EQ(form_->RDprint1->Erros()[0], "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 50, Coluna 150");
  EXPECT_EQ(Linha(Pagina(1), 50).substr(114), "Fevereiro");
}

}  // namespace
}  // namespace certs_test
