// Shared print rules: line-break blanking, observation slices, the varying consignee and
// destination evaluation, the order-form product check and the line-form lot marking.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/print_rules.h"

namespace certs_test {
namespace {

TEST(SubstituiQuebrasDeLinha, BlanksBreaksWithinTheTrimmedLength) {
  struct Caso {
    std::string entrada, saida;
  };
  const Caso casos[] = {
      {"AB\r\nCD", "AB  CD"},
      {"AB\n", "AB\n"},             // a break at the very end stays
      {"\nAB", " AB"},              // n = 2 still reaches the leading break
      {"A\rB\n\n", "A B\n\n"},      // n = 3: the trailing breaks are beyond it
      {"ÇÃO\r\nÉ", "ÇÃO  É"},       // characters, not bytes
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(SubstituiQuebrasDeLinha(nullptr, c.entrada), c.saida);
}

TEST(FatiasObservacao, CutsFromTheLeftAndPadsTheLastSlice) {
  using certificados::FatiasObservacao;
  EXPECT_TRUE(FatiasObservacao("", 5, "*").empty());
  EXPECT_EQ(FatiasObservacao("ABCDE", 5, "*"), (std::vector<std::string>{"ABCDE"}));
  EXPECT_EQ(FatiasObservacao("ABCDEF", 5, "*"), (std::vector<std::string>{"ABCDE", "F****"}));
  EXPECT_EQ(FatiasObservacao("ÁÉÍÓÚÇ", 5, ""), (std::vector<std::string>{"ÁÉÍÓÚ", "Ç"}));
}

// Filler loops (rows down to a fixed row): every pass must reach a later row.
TEST(AvancoDoLaco, AFillerPassThatStaysOnItsRowStops) {
  certificados::AvancoDoLaco avanco(20, 0);
  for (int linha = 21; linha <= 23; ++linha) avanco.Passo(linha, 0);
  try {
    avanco.Passo(23, 0);
    ADD_FAILURE() << "a pass on the same row went on";
  } catch (const certificados::EImpressaoSemAvanco& e) {
    EXPECT_EQ(e.Message(),
              "Impressão interrompida: o fechamento da página não avança (linha 23, 0 caracteres a imprimir).");
  }
}

// Slice loops (a text cut from the left): every pass must use some of the text, whatever rows
// and page breaks it went through.
TEST(AvancoDoLaco, ASlicePassThatUsesNoTextStops) {
  certificados::AvancoDoLaco avanco(30, 250);
  avanco.Passo(31, 130);
  avanco.NovaPagina(130);
  avanco.Passo(15, 10);  // a new page, and the text went on shrinking
  avanco.Passo(15, 0);   // the same row, less text
  EXPECT_THROW(avanco.Passo(15, 0), certificados::EImpressaoSemAvanco);
  // The slices of a text with a width that takes nothing are refused at once.
  EXPECT_THROW(certificados::FatiasObservacao("ABC", 0, "*"), certificados::EImpressaoSemAvanco);
}

class AvaliaDiversosTest : public CertificadoTest {};

TEST_F(AvaliaDiversosTest, EvaluatesOnceFromThePreviousAndCurrentValues) {
  struct Caso {
    const char* metodo;
    std::string anteriorC, anteriorD;
    int documentos;
    bool diversos;
  };
  // The current row holds CONSIG A / DEST A - MT; the last values written are CONSIG Z / DEST Z.
  const Caso casos[] = {
      {"", "OUTRO", "OUTRO", 2, true},
      {"", "OUTRO", "OUTRO", 1, false},           // one document never varies
      {"", "CONSIG A", "OUTRO", 2, false},        // both must differ
      {"", "consig a", "dest a - mt", 2, true},   // compared case included
      {"METODO_C", "CONSIG A", "DEST A - MT", 2, true},  // previous taken from the last values
  };
  for (const Caso& c : casos) {
    TearDown();
    SetUp();
    Configuracao(c.metodo);
    Relatorio({{"P", 1, 1, "CX", "CONSIG A", "DEST A - MT", ""}});
    form_->ConsignatarioAnterior = c.anteriorC;
    form_->DestinoAnterior = c.anteriorD;
    form_->UltimoConsignatario = "CONSIG Z";
    form_->UltimoDestino = "DEST Z";
    form_->QuantidadeDocumentos = c.documentos;
    AvaliaConsignatarioDestinoDiversos(form_);
    EXPECT_EQ(form_->Diversos, c.diversos) << c.metodo << " " << c.anteriorC;
    EXPECT_TRUE(form_->DiversosAvaliado);
    EXPECT_EQ(form_->ConsignatarioAtual, "CONSIG A");
    EXPECT_EQ(form_->DestinoAtual, "DEST A - MT");
  }
}

TEST_F(AvaliaDiversosTest, ASecondPrintKeepsTheFirstEvaluation) {
  Relatorio({{"P", 1, 1, "CX", "CONSIG A", "DEST A - MT", ""}});
  form_->ConsignatarioAnterior = "OUTRO";
  form_->DestinoAnterior = "OUTRO";
  form_->QuantidadeDocumentos = 2;
  AvaliaConsignatarioDestinoDiversos(form_);
  ASSERT_TRUE(form_->Diversos);
  form_->ConsignatarioAnterior = "CONSIG A";
  form_->DestinoAnterior = "DEST A - MT";
  AvaliaConsignatarioDestinoDiversos(form_);
  EXPECT_TRUE(form_->Diversos);
}

class RegrasBancoTest : public CertificadoTest {};

TEST_F(RegrasBancoTest, OrderFormCheckChoosesTheModelOrRefuses) {
  EXPECT_THROW(certificados::VerificaProdutosPedido(501), EAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].Text, "Não há produtos para imprimir!");
  ComProdutos(1);
  EXPECT_TRUE(certificados::VerificaProdutosPedido(501));
  Exec("UPDATE ORVAN_VEN.PRODUTO SET COMESTIVEL = NULL");
  EXPECT_FALSE(certificados::VerificaProdutosPedido(501));
}

TEST_F(RegrasBancoTest, LineFormMarksOnlyTheLotsOfThatOrderAndProduct) {
  form_->AdrockRadioGroup1->SetItemIndex(0);
  form_->NumeroDocumento = 55;
  certificados::MarcaLotesItem(*form_, 501, 99);  // another product: nothing
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 0);
  certificados::MarcaLotesItem(*form_, 501, 10);
  EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTO || NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA "
                  "WHERE ID_LOTE_ENTRADA = 801"),
            "G55");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NOT NULL"), 1);
}

}  // namespace
}  // namespace certs_test
