// Tressal guide: its own statement over key 0, product rows grouped over the invoices, the
// observation at the foot of every full page, the place rule; pages written from the tables.
#include <gtest/gtest.h>

#include "edicoes_fixture.h"
#include "notas_fixture.h"
#include "platform/db/query.h"
#include "printing/guides/guides.h"
#include "printing/guides/tressal.h"

namespace certs_test {
namespace {

const std::string kEstrelas74(74, '*');

class GuiaTressalTest : public NotasTest {
 protected:
  void SetUp() override {
    NotasTest::SetUp();
    Exec("DELETE FROM ORVAN.CLAUSULA_IN");
    Exec("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 501)");
    Exec("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 502)");
    Produto(11, "COSTELA");
    Produto(12, "FIGADO");
    Produto(13, "LINGUA");
    Exec("INSERT INTO ORVAN_VEN.COMPOSICAO_CERTIFICADO (ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, "
         "DESCRICAO, QUANTIDADE, PERCENTUAL) VALUES (1, 12, 'FIGADO BOVINO CONGELADO', 2, 50)");
  }
  void Imprime() { ImprimeGuiaTransitoTressal(&form_); }
  // One invoice of order 501 with products 20 .. 20 + n - 1, weight i and quantity 1 each.
  void NotaDe(int n) {
    std::vector<ItemNota> itens;
    for (int i = 0; i < n; ++i) {
      Produto(20 + i, "PRODUTO " + std::to_string(20 + i));
      itens.push_back({20 + i, 1, static_cast<double>(i + 1)});
    }
    Nota(1001, 501, 1, itens);
  }
  int Paginas() const { return static_cast<int>(form_->RDprint2->Paginas().size()); }
};

TEST_F(GuiaTressalTest, OneGuideForAllOrdersWithTheFooterOfTheTables) {
  Nota(1001, 501, 1, {{11, 5, 100}, {12, 2, 30.5}});
  Nota(1002, 502, 2, {{11, 1, 10}, {13, 1, 2.25}});
  Imprime();

  // One row per product and order, ordered by product code.
  PaginaEsperada p(50);  // RDprint2 pages have 50 lines
  p.Em(12, 5, "COSTELA").Em(12, 76, "        100,000").Em(12, 96, "     5,00").Em(12, 115, "CAIXAS");
  p.Em(13, 5, "COSTELA").Em(13, 76, "         10,000").Em(13, 96, "     1,00").Em(13, 115, "CAIXAS");
  // The composition renames the liver, doubles its quantity and halves its weight.
  p.Em(14, 5, "FIGADO BOVINO CONGELADO").Em(14, 76, "         15,250").Em(14, 96, "     4,00")
      .Em(14, 115, "CAIXAS");
  p.Em(15, 5, "LINGUA").Em(15, 76, "          2,250").Em(15, 96, "     1,00").Em(15, 115, "CAIXAS");
  p.Em(16, 5, kEstrelas74);
  p.Em(27, 18, "1001 a 1002").Em(27, 58, "S1").Em(27, 76, "        127,500").Em(27, 96, "    11,00")
      .Em(27, 122, "-18 GRAUS");
  p.Em(29, 28, "CAMPO VERDE - MT").Em(29, 84, "FRIGORIFICO BOLVANE LTDA");
  // The consignee of the first row; the destination of the last.
  p.Em(31, 28, "CARIMBO OFICIAL").Em(31, 84, "CLIENTE UM LTDA");
  p.Em(32, 35, "ORIGEM 1").Em(32, 86, "FRIGORIFICO BOLVANE LTDA");
  p.Em(34, 33, "CAMINHAO BAU - VOLVO FH PLACA: ABC1D23").Em(34, 84, "GOIANIA - GO");
  p.Em(35, 35, "14:35:00").Em(35, 84, "LACRE 77 / S.I.F 1234");
  p.Em(37, 74, "03");
  p.Em(39, 72, "CAMPO VERDE").Em(39, 98, "05").Em(39, 110, "Marco").Em(39, 128, "2026");
  ASSERT_EQ(Paginas(), 1);
  ComparaPagina(Pagina2(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint2->Erros().empty());
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  // The edition's statement stays on the host's report, one line.
  EXPECT_EQ(form_->Q_Relatorio->SQL().Count(), 1);
  EXPECT_TRUE(form_->Q_Relatorio->Eof());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 0);
}

TEST_F(GuiaTressalTest, FifteenRowsFillThePageAndTheSixteenthStartsTheNext) {
  NotaDe(15);
  Imprime();
  ASSERT_EQ(Paginas(), 1);
  EXPECT_EQ(Linha(1, 26).substr(4, 10), "PRODUTO 34");
  EXPECT_EQ(Linha(1, 27).substr(75, 15), "        120,000");  // 1 + ... + 15

  form_->RDprint2->Fechar();
  form_->RDprint2->Abrir();
  Exec("DELETE FROM ORVAN_VEN.ITEM_SAIDA_PRODUTO");
  Exec("DELETE FROM ORVAN_MAT.NOTA_SAIDA");
  Exec("DELETE FROM ORVAN_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO >= 20");
  NotaDe(16);
  Imprime();
  ASSERT_EQ(Paginas(), 2);
  EXPECT_EQ(Linha(1, 27).substr(75, 15), "        120,000");
  EXPECT_EQ(Linha(2, 12).substr(4, 10), "PRODUTO 35");
  EXPECT_EQ(Linha(2, 13).substr(4), kEstrelas74);
  EXPECT_EQ(Linha(2, 27).substr(75, 15), "         16,000");
}

TEST_F(GuiaTressalTest, ObservationAtTheFootOfEachFullPageAndAfterTheRecords) {
  NotaDe(13 + 2);  // page 1: 13 rows and the observation; page 2: 2 rows, the rest
  form_->Memo1->SetText("abc");
  Imprime();
  ASSERT_EQ(Paginas(), 2);
  const std::string estrelas126(126, '*');
  const std::string obs = "Obs:abc" + std::string(119, 'X');
  EXPECT_EQ(Linha(1, 24).substr(4, 10), "PRODUTO 32");
  EXPECT_EQ(Linha(1, 25).substr(4), estrelas126);
  EXPECT_EQ(Linha(1, 26).substr(4), obs);
  EXPECT_EQ(Linha(2, 13).substr(4, 10), "PRODUTO 34");
  EXPECT_EQ(Linha(2, 14).substr(4), estrelas126);  // no closing row with a memo
  EXPECT_EQ(Linha(2, 15).substr(4), obs);
  for (int row = 16; row <= 26; ++row) EXPECT_EQ(Linha(2, row).substr(4), std::string(126, 'X')) << row;
}

TEST_F(GuiaTressalTest, OneCharacterMemoOnlyAtTheFootOfFullPages) {
  NotaDe(15);
  form_->Memo1->SetText("z");
  Imprime();
  ASSERT_EQ(Paginas(), 2);
  EXPECT_EQ(Linha(1, 26).substr(4), "Obs:z" + std::string(121, 'X'));
  EXPECT_EQ(Linha(2, 13).substr(4, 10), "PRODUTO 34");
  EXPECT_EQ(Linha(2, 14), "");  // neither closing row nor observation after the records
}

TEST_F(GuiaTressalTest, OneCharacterPastTheSlicesIsNotLost) {
  // 126 '*' + "Obs:" + 123 characters = 253: three slices, the last holding one character.
  const std::string memo = std::string(121, 'm') + "YZ";
  NotaDe(12);
  form_->Memo1->SetText(memo);
  Imprime();
  ASSERT_EQ(Paginas(), 1);
  EXPECT_EQ(Linha(1, 23).substr(4, 10), "PRODUTO 31");
  EXPECT_EQ(Linha(1, 24).substr(4), std::string(126, '*'));
  EXPECT_EQ(Linha(1, 25).substr(4), "Obs:" + std::string(121, 'm') + "Y");
  EXPECT_EQ(Linha(1, 26).substr(4), "Z" + std::string(125, 'X'));
}

TEST_F(GuiaTressalTest, PlaceRuleNamesCompanyThreeAndTheTressalShipper) {
  Exec("UPDATE ORVAN_FIS.EMPRESA SET RAZAO_SOCIAL = 'PRADOMAR' WHERE CODIGO_EMPRESA = 1");
  Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) "
       "VALUES (3, 'PRADOMAR CARNES SA', 'PRADOMAR', 'MT', 9)");
  Nota(1001, 501, 1, {{11, 5, 100}});
  form_->edit_remetente->SetText("REMETENTE DIGITADO");
  form_->edit_embarcador->SetText("EMBARCADOR DIGITADO");
  form_->edit_consignatario->SetText("  ");  // blanks do not count
  Imprime();
  EXPECT_EQ(Linha(1, 29).substr(83), "PRADOMAR CARNES SA");
  EXPECT_EQ(Linha(1, 31).substr(83), "CLIENTE UM LTDA");
  EXPECT_EQ(Linha(1, 32).substr(85), "FRIGORIFICO TRESSAL LTDA");

  form_->RDprint2->Fechar();
  form_->RDprint2->Abrir();
  form_->CheckBox2->SetChecked(true);
  form_->edtRemetente->SetText("REM TRANSF");
  form_->edtEmbarcador->SetText("");
  form_->edtPontoEmbarque->SetText("PONTO TRANSF");
  form_->edtEstabelecimentoOrigem->SetText("ORIGEM TRANSF");
  Imprime();
  EXPECT_EQ(Linha(1, 29), std::string(27, ' ') + "PONTO TRANSF" + std::string(44, ' ') + "REM TRANSF");
  EXPECT_EQ(Linha(1, 32), std::string(34, ' ') + "ORIGEM TRANSF");  // empty transfer shipper
}

}  // namespace
}  // namespace certs_test
