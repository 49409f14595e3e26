// Marvek certificate footer: both layouts against pages written from the footer's tables.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/marvek_footer.h"

namespace certs_test {
namespace {

// Calls the Marvek footer routine directly, with no certificate body, on a form whose totals and
// typed fields SetUp has preset. Without further settings it prints layout A;
// Configuracao("METODO_C") switches to layout B, and ImprimeDados(1) asks for the company's data,
// so both must come before Imprime. The tests look at the finished page where the final text
// matters, and at the list of print calls where overprinting or styles would not show on the page.
class MarvekFooterTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    // A third plant's lot in the printed order: Q_SIF lists 1234, 5678 and 9012.
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (3, 'TERCEIRA', 9012)");
    Exec("INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, ID_ITEM_PEDIDO_LOTE, "
         "CODIGO_SIF) VALUES (804, 3, 701, '9012')");
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edObsGeral->SetText("OBS GERAL");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    // Differs from the report's "CONSIG A" so that the tests can tell which of the two names was
    // printed.
    form_->ConsignatarioAnterior = "CONSIG ANTERIOR";
    // Stale values on purpose: the routine must replace 42 and 1500.25 with the page totals 7.5
    // and 300 set below. Equal numbers would hide a missing copy.
    form_->QuantidadeRodape = 42;
    form_->PesoRodape = 1500.25;
    form_->TotalQuantidade = 7.5;
    form_->TotalPeso = 300;
    // 200 characters: a line break inside the first 82, then 82 'C', then 36 that never print.
    obs_ = std::string(10, 'A') + "\r\n" + std::string(70, 'B') + std::string(82, 'C') +
           std::string(36, 'D');
    Relatorio({{"PRODUTO", 1, 1, "CAIXAS", "CONSIG A", "DEST A - MT", obs_}});
  }
  void Imprime() { ImprimeRodapeCertificadoMarvek(form_); }
  std::string obs_;
};

TEST_F(MarvekFooterTest, LayoutAWithCompanyData) {
  ImprimeDados(1);
  Imprime();

  PaginaEsperada p(44);
  p.Em(23, 30, "1001 a 1003").Em(23, 60, "S1").Em(23, 77, "        300,000").Em(23, 97, "      7,50")
      .Em(23, 113, "-18 GRAUS");
  p.Em(25, 15, "OBS GERAL");
  p.Em(26, 37, "CAMPO VERDE - MT").Em(26, 103, "FRIGORIFICO BOLVANE LTDA");
  p.Em(27, 33, "MARCA X").Em(27, 103, "CONSIG ANTERIOR");
  // The list overprints the tail of "S.I.F. 1234" (47..57) from column 52.
  p.Em(28, 47, "S.I.F 1234 5678 9012").Em(28, 103, "FRIGORIFICO BOLVANE LTDA");
  p.Em(29, 39, "Rodoviario - CAMINHAO PLACA: ABC1D23").Em(29, 96, "DEST A - MT");
  p.Em(30, 47, "14:35:00").Em(30, 100, "LACRE 77");
  p.Em(31, 87, "03");
  p.Em(34, 94, "14").Em(34, 106, "Fevereiro").Em(34, 135, "2026");
  EXPECT_EQ(Pagina(1), p.Linhas());

  std::vector<int> lista;
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    // Each number of the list is printed as its own text with a leading blank, five characters
    // wide, which gives columns 52, 57 and 62. The first heading on this row starts with "S", so
    // the blank tells them apart.
    if (c.row == 28 && c.text.starts_with(" ")) lista.push_back(c.column);
    if (c.row == 25) {
      EXPECT_EQ(c.style, 8);
    }
  }
  EXPECT_EQ(lista, (std::vector<int>{52, 57, 62}));
  // Layout A, too, prints the page totals it copies into the footer fields first.
  EXPECT_DOUBLE_EQ(form_->QuantidadeRodape, 7.5);
  EXPECT_DOUBLE_EQ(form_->PesoRodape, 300);
  EXPECT_EQ(form_->ColunaBase, 0);
}

TEST_F(MarvekFooterTest, LayoutBWithoutCompanyData) {
  Configuracao("METODO_C");
  // With this flag both the consignee and the destination print as DIVERSOS instead of the values
  // in the report.
  form_->Diversos = true;
  Imprime();

  PaginaEsperada p(44);
  p.Em(22, 80, "Totais").Em(22, 88, "        300,000").Em(22, 107, "        7,50");
  p.Em(23, 25, "1001 a 1003").Em(23, 75, "S1").Em(23, 129, "-18 GRAUS");
  p.Em(24, 5, "OBS GERAL");
  p.Em(25, 28, "PONTO - MT").Em(25, 92, "REMETENTE SA");
  p.Em(26, 27, "MARVEK").Em(26, 96, "DIVERSOS");
  p.Em(27, 36, "ORIGEM 9").Em(27, 52, "S.I.F. 1234 5678 9012").Em(27, 93, "EMBARCADOR SA");
  p.Em(28, 27, "CAMINHAO PLACA: ABC1D23").Em(28, 88, "DIVERSOS");
  // The line break inside the observation prints as two blanks, one for each of its characters, so
  // the first slice is still 82 characters long: 10 + 2 + 70.
  p.Em(29, 39, "14:35:00").Em(29, 74, std::string(10, 'A') + "  " + std::string(70, 'B'));
  p.Em(30, 20, "LACRE 77").Em(30, 74, std::string(82, 'C'));
  p.Em(31, 93, "03");
  p.Em(33, 71, "CAMPO VERDE - MT").Em(33, 109, "14").Em(33, 121, "Fevereiro");
  EXPECT_EQ(Pagina(1), p.Linhas());

  // The year at column 150 lies beyond the page: only that text is lost.
  EXPECT_EQ(form_->RDprint1->Erros(),
            (std::vector<std::string>{"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 33, Coluna 150"}));
  EXPECT_DOUBLE_EQ(form_->QuantidadeRodape, 7.5);
  EXPECT_DOUBLE_EQ(form_->PesoRodape, 300);
}

TEST_F(MarvekFooterTest, LayoutBWithCompanyDataMovesTheDateDown) {
  Configuracao("METODO_C");
  ImprimeDados(1);
  Imprime();
  const auto p = Pagina(1);
  EXPECT_EQ(p[33 - 1], "");
  // The company data moves the date down one row and also 25 columns to the left: the day goes
  // from 109 to 84, the month from 121 to 96 and the year from 150 to 125, where it fits on the
  // page.
  EXPECT_EQ(p[34 - 1], std::string(83, ' ') + "14" + std::string(10, ' ') + "Fevereiro" +
                           std::string(20, ' ') + "2026");
  EXPECT_EQ(p[26 - 1].substr(36, 16), "CAMPO VERDE - MT");
  bool sif = false;
  // Searches the calls because a text printed later can cover the end of this one on the page.
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    sif = sif || (c.row == 28 && c.column == 47 && c.text == "S.I.F. 1234");
  }
  EXPECT_TRUE(sif);
}

TEST_F(MarvekFooterTest, ColumnBaseShiftsEveryColumnAndIsRestored) {
  Imprime();
  // A copy is needed, since the printer is closed and opened again before the second run.
  const std::vector<PrintCall> base = form_->RDprint1->Chamadas();
  form_->RDprint1->Fechar();
  form_->RDprint1->Abrir();
  form_->ColunaBase = -10;
  Imprime();
  const std::vector<PrintCall> deslocadas = form_->RDprint1->Chamadas();
  // Fatal on a mismatch, because the loop indexes both lists with the same position.
  ASSERT_EQ(deslocadas.size(), base.size());
  for (size_t i = 0; i < base.size(); ++i) {
    EXPECT_EQ(deslocadas[i].text, base[i].text);
    EXPECT_EQ(deslocadas[i].row, base[i].row);
    EXPECT_EQ(deslocadas[i].column, base[i].column - 10) << base[i].text;
  }
  // The offset belongs to the caller: the routine has to leave it at -10, not reset it to 0.
  EXPECT_EQ(form_->ColunaBase, -10);
}

TEST_F(MarvekFooterTest, OverridesWinOverTheReport) {
  form_->edit_notas->SetText("777");
  form_->edit_consignatario->SetText("CONSIG DIGITADO");
  form_->edit_destino->SetText("DESTINO DIGITADO");
  form_->CheckBox2->SetChecked(true);
  form_->edtMarca->SetText("");  // checked transfer edits win even when empty
  // Set together with typed names to show the precedence: a typed consignee or destination wins
  // over DIVERSOS.
  form_->Diversos = true;
  form_->edVias->SetValue(0);              // no copies, no seal time: nothing printed
  form_->AdrockDateTimeEdit3->SetTime(0);
  Imprime();
  const auto p = Pagina(1);
  EXPECT_EQ(p[30 - 1], std::string(99, ' ') + "LACRE 77");
  EXPECT_EQ(p[31 - 1], "");
  EXPECT_EQ(p[23 - 1].substr(29, 3), "777");
  // The brand would start at column 33, so blanks in the first 40 columns prove that the empty
  // edit replaced the report's brand.
  EXPECT_EQ(p[27 - 1].substr(0, 40), std::string(40, ' '));
  EXPECT_EQ(p[27 - 1].substr(102), "CONSIG DIGITADO");
  EXPECT_EQ(p[29 - 1].substr(95), "DESTINO DIGITADO");
}

}  // namespace
}  // namespace certs_test
