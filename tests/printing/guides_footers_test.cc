// Guide page footers called with the form: Ravenzo and Marvek in both billing modes, the
// alternative footer and the Brisota footer, against pages written from their layout tables.
#include <gtest/gtest.h>

#include "guides_fixture.h"
#include "platform/print/rdprint.h"
#include "printing/guides/alternative_footer.h"
#include "printing/guides/brisota_footer.h"
#include "printing/guides/ravenzo_marvek_footers.h"

namespace guides_test {
namespace {

class RodapeGuiaTest : public GuiaTest {
 protected:
  void SetUp() override {
    GuiaTest::SetUp();
    // A third plant's lot in the printed order: Q_SIF lists 1234, 5678 and 9012.
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (3, 'TERCEIRA', 9012)");
    Exec("INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, ID_ITEM_PEDIDO_LOTE, "
         "CODIGO_SIF) VALUES (804, 3, 701, '9012')");
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
    // Competing sources get different values, so the page tells which one a footer read: this name
    // against the row's CONSIG A, and 42 and 1500.25 in the footer fields against 7.5 and 300 in
    // the totals.
    form_->ConsignatarioAnterior = "CONSIG ANTERIOR";
    form_->QuantidadeRodape = 42;
    form_->PesoRodape = 1500.25;
    form_->TotalQuantidade = 7.5;
    form_->TotalPeso = 300;
    // 200 characters: a line break inside the first 82, then 82 'C', then 36 never printed.
    Linha l = Produto("PRODUTO", 1, 1, "CAIXAS");
    l.observacao = std::string(10, 'A') + "\r\n" + std::string(70, 'B') + std::string(82, 'C') +
                   std::string(36, 'D');
    Relatorio({l});
  }
  // The first printed slice: CR and LF each turn into one blank, so 10 + 2 + 70 still make the 82
  // characters of a line.
  static std::string Obs1() { return std::string(10, 'A') + "  " + std::string(70, 'B'); }
};

// In METODO_C the footer copies TotalQuantidade and TotalPeso into QuantidadeRodape and
// PesoRodape, so 42 and 1500.25 are overwritten and 7.5 and 300 stay in the form after the call.
TEST_F(RodapeGuiaTest, RavenzoMetodoCCopiesTotalsListsSifsAndPrintsTheObservation) {
  Configuracao("METODO_C");
  ImprimeRodapeGuiaRavenzo(form_);

  PaginaEsperada p(44);
  p.Em(23, 25, "1001 a 1003").Em(23, 55, "S1").Em(23, 71, "        300,000").Em(23, 92, "     7,50")
      .Em(23, 107, "-18 GRAUS");
  p.Em(24, 31, "PONTO - MT").Em(24, 95, "REMETENTE SA");
  p.Em(25, 28, "MARCA X").Em(25, 98, "CONSIG ANTERIOR");
  p.Em(26, 39, "ORIGEM 9").Em(26, 52, ",1234,5678,9012").Em(26, 97, "EMBARCADOR SA");
  p.Em(27, 30, "CAMINHAO PLACA: ABC1D23").Em(27, 92, "DEST A - MT");
  p.Em(28, 40, "14:35:00").Em(28, 96, "LACRE 77");
  p.Em(29, 80, "03");
  p.Em(30, 15, Obs1()).Em(31, 15, std::string(82, 'C'));
  p.Em(32, 25, "         CIDADE REL - MT").Em(32, 77, "05").Em(32, 95, "Marco").Em(32, 126, "2026");
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_DOUBLE_EQ(form_->QuantidadeRodape, 7.5);
  EXPECT_DOUBLE_EQ(form_->PesoRodape, 300);
  std::vector<int> lista;
  // Each SIF number is a print call of its own with a leading comma, five characters wide, hence
  // columns 52, 57 and 62. The rendered page could not show this, nor the different style of row
  // 32.
  for (const PrintCall& c : form_->RDprint1->Chamadas()) {
    if (c.row == 26 && c.text.starts_with(",")) lista.push_back(c.column);
    EXPECT_EQ(c.style, c.row == 32 ? 16 : 64) << c.row << "," << c.column;
  }
  EXPECT_EQ(lista, (std::vector<int>{52, 57, 62}));
  EXPECT_EQ(form_->ColunaBase, 0);
}

// Outside METODO_C the totals are not copied, so 42 and 1500.25 are printed and kept, and the
// observation is left out although the row has one. ColunaBase is added to the columns: -5 moves
// the invoices on row 23 from 25 to 20. Diversos replaces both the previous consignee and the
// destination.
TEST_F(RodapeGuiaTest, RavenzoOtherModeWithColumnBaseAndDiversos) {
  form_->ColunaBase = -5;
  form_->Diversos = true;
  ImprimeRodapeGuiaRavenzo(form_);

  PaginaEsperada p(44);
  p.Em(23, 20, "1001 a 1003").Em(23, 50, "S1").Em(23, 66, "      1.500,250").Em(23, 87, "    42,00")
      .Em(23, 102, "-18 GRAUS");
  p.Em(24, 26, "PONTO - MT").Em(24, 90, "REMETENTE SA");
  p.Em(25, 23, "MARCA X").Em(25, 93, "DIVERSOS");
  // No origin outside METODO_C; the label, then each number behind a blank.
  p.Em(26, 40, "S.I.F 1234 5678 9012").Em(26, 92, "EMBARCADOR SA");
  p.Em(27, 25, "CAMINHAO PLACA: ABC1D23").Em(27, 87, "DIVERSOS");
  p.Em(28, 35, "14:35:00").Em(28, 91, "LACRE 77");
  p.Em(29, 70, "03");
  p.Em(33, 40, "         CIDADE REL - MT").Em(33, 81, "05").Em(33, 91, "Marco");
  p.Em(34, 120, "2026");
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_DOUBLE_EQ(form_->QuantidadeRodape, 42);
  EXPECT_EQ(form_->ColunaBase, -5);
}

// Totals, SIF list and observation work as in the Ravenzo footer for this mode, but the rows
// differ: the seal time stands beside the copies on row 31, not beside the seal.
TEST_F(RodapeGuiaTest, MarvekMetodoCLayout) {
  Configuracao("METODO_C");
  form_->edit_consignatario->SetText("   ");  // blanks are a typed value
  ImprimeRodapeGuiaMarvek(form_);

  PaginaEsperada p(44);
  p.Em(23, 25, "1001 a 1003").Em(23, 49, "S1").Em(23, 71, "        300,000").Em(23, 92, "     7,50")
      .Em(23, 107, "-18 GRAUS");
  p.Em(26, 31, "PONTO - MT").Em(26, 95, "REMETENTE SA");
  p.Em(27, 28, "MARCA X");
  p.Em(28, 39, "ORIGEM 9").Em(28, 52, ",1234,5678,9012").Em(28, 97, "EMBARCADOR SA");
  p.Em(29, 30, "CAMINHAO PLACA: ABC1D23").Em(29, 92, "DEST A - MT");
  p.Em(30, 96, "LACRE 77");
  p.Em(31, 40, "14:35:00").Em(31, 80, "03");
  p.Em(32, 15, Obs1()).Em(33, 15, std::string(82, 'C'));
  p.Em(34, 45, "         CIDADE REL - MT").Em(34, 90, "05").Em(34, 100, "Marco").Em(34, 130, "2026");
  EXPECT_EQ(Pagina(1), p.Linhas());
  // Three blanks leave no trace on the rendered row 27, so the print calls are searched for them.
  bool brancos = false;
  for (const PrintCall& c : form_->RDprint1->Chamadas()) brancos = brancos || (c.row == 27 && c.text == "   ");
  EXPECT_TRUE(brancos);
}

TEST_F(RodapeGuiaTest, MarvekOtherModeLabelsTheListAndPutsCopiesLower) {
  Linha l = Produto("PRODUTO", 1, 1, "CAIXAS");
  l.origem = "";
  Relatorio({l});
  // A zero time prints nothing in this footer: row 31 stays empty even though the report row has
  // HORA_LACRE 06:45.
  form_->AdrockDateTimeEdit3->SetTime(0);
  ImprimeRodapeGuiaMarvek(form_);
  const auto p = Pagina(1);
  // Label and numbers take 21 characters from column 52, and 24 blanks then bring EMBARCADOR SA to
  // column 97, as in METODO_C.
  EXPECT_EQ(p[28 - 1], std::string(51, ' ') + "S.I.F. 1234 5678 9012" + std::string(24, ' ') + "EMBARCADOR SA");
  EXPECT_EQ(p[31 - 1], "");
  EXPECT_EQ(p[32 - 1], std::string(74, ' ') + "03");
  EXPECT_EQ(p[33 - 1], std::string(44, ' ') + "         CIDADE REL - MT" + std::string(17, ' ') + "05" +
                           std::string(8, ' ') + "Marco");
  EXPECT_EQ(p[34 - 1], std::string(124, ' ') + "2026");
}

// METODO_C is set to show that it changes nothing here: 42 and 1500.25 are printed and kept. Row
// 30 takes the report's HORA_LACRE, row 31 the typed time, and the year has two digits.
TEST_F(RodapeGuiaTest, AlternativeFooterPrintsTheFirmWordAndBothSealTimes) {
  Linha l = Produto("PRODUTO", 1, 1, "CAIXAS");
  l.origem = "";
  Relatorio({l});
  Configuracao("METODO_C");  // not read by this footer
  ImprimeRodapeGuiaAlternativo(form_);

  PaginaEsperada p(44);
  p.Em(22, 25, "1001 a 1003").Em(22, 49, "S1").Em(22, 71, "      1.500,250").Em(22, 92, "    42,00")
      .Em(22, 107, "-18 GRAUS");
  p.Em(25, 31, "PONTO - MT").Em(25, 95, "REMETENTE SA");
  p.Em(26, 31, "MARVEK").Em(26, 95, "CONSIG ANTERIOR");
  p.Em(28, 31, "MARVEK - S.I.F 1234").Em(28, 95, "EMBARCADOR SA");
  p.Em(29, 30, "CAMINHAO PLACA: ABC1D23").Em(29, 95, "DEST A - MT");
  p.Em(30, 40, "06:45");
  p.Em(31, 40, "14:35:00").Em(31, 96, "LACRE 77 / S.I.F 1234");
  p.Em(33, 71, "03");
  p.Em(36, 48, "         CIDADE REL - MT").Em(36, 92, "05").Em(36, 104, "Marco").Em(36, 134, "26");
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_DOUBLE_EQ(form_->QuantidadeRodape, 42);
}

// The column base of -7 is what makes the year fit: it lands on 136, where a base of 0 gives 143.
// With CheckBox2 checked the brand comes from edtMarca while edtRemetente is ignored, and the
// empty origin leaves just the separator and the SIF on row 31.
TEST_F(RodapeGuiaTest, BrisotaFooterWithColumnBaseMinusSevenPrintsTheYear) {
  Linha l = Produto("PRODUTO", 1, 1, "CAIXAS");
  l.origem = "";
  Relatorio({l});
  form_->ColunaBase = -7;
  form_->CheckBox2->SetChecked(true);
  form_->edtMarca->SetText("MARCA T");
  form_->edtRemetente->SetText("NAO USADO");  // only the brand has a transfer form
  form_->edit_destino->SetText("DESTINO DIGITADO");
  ImprimeRodapeGuiaBrisota(form_);

  PaginaEsperada p(44);
  p.Em(27, 19, "1001 a 1003").Em(27, 46, "S1").Em(27, 73, "      1.500,250").Em(27, 94, "    42,00")
      .Em(27, 109, "-18 GRAUS");
  p.Em(29, 33, "PONTO - MT").Em(29, 97, "REMETENTE SA");
  p.Em(30, 33, "MARCA T").Em(30, 97, "CONSIG ANTERIOR");
  p.Em(31, 33, " - S.I.F 1234").Em(31, 97, "EMBARCADOR SA");
  p.Em(32, 32, "CAMINHAO PLACA: ABC1D23").Em(32, 97, "DESTINO DIGITADO");
  p.Em(33, 42, "14:35:00").Em(33, 98, "LACRE 77 / S.I.F 1234");  // the typed time over HORA_LACRE
  p.Em(34, 82, "03");
  p.Em(40, 42, "         CIDADE REL - MT").Em(40, 92, "05").Em(40, 106, "Marco").Em(40, 136, "26");
  EXPECT_EQ(Pagina(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint1->Erros().empty());
}

// A position past the page width is recorded in Erros, not thrown. With no typed time the seal
// time falls back to HORA_LACRE, 06:45, at column 49, which is the 42 of the test above plus 7.
TEST_F(RodapeGuiaTest, BrisotaFooterYearLiesBeyondTheStoredPageWidth) {
  form_->AdrockDateTimeEdit3->SetTime(0);
  ImprimeRodapeGuiaBrisota(form_);
  EXPECT_EQ(form_->RDprint1->Erros(),
            (std::vector<std::string>{"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 40, Coluna 143"}));
  EXPECT_EQ(Pagina(1)[33 - 1], std::string(48, ' ') + "06:45" + std::string(51, ' ') + "LACRE 77 / S.I.F 1234");
}

}  // namespace
}  // namespace guides_test
