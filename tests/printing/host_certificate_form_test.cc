// The host's certificate form as the reference host builds it: its statements over the host
// database and what the print routines then read from it.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/bolvane.h"
#include "printing/host_certificate_form.h"

namespace certs_test {
namespace {

// Builds the form with CriaFormCertificadoHost over seeded rows, then reads its queries, control
// defaults and a printed page. The fixture seeds load 300 and the invoices of order 501 first and
// creates the form last, because the tests read the query results straight from the finished form
// without opening anything. The demo test at the end does not use the fixture: it sets up its own
// in-memory database, application and pinned clock, and has to undo that global state itself.
class HostFormTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    // The item rows give the expected sums. Product 10 has 2 + 3 = 5 units and 10.5 + 4.5 = 15 of
    // weight over invoices 901 and 902, and product 11 has 1 and 7 from invoice 902. If the
    // cancelled 903 were counted, product 11 would show 101 and 107.
    const char* const seed[] = {
        "INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) "
        "VALUES (40, 'CLIENTE UM', 'CUIABA', 'MT')",
        "INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) "
        "VALUES (41, 'CLIENTE DOIS', 'GOIANIA', 'GO')",
        "INSERT INTO ORVAN_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, MARCA, MODELO) "
        "VALUES (7, 'CAMINHAO', 'VOLVO', 'FH')",
        "UPDATE ORVAN_VEN.ROMANEIO SET CODIGO_VEICULO = 7, PLACA_VEICULO = 'ABC1D23', "
        "PLACA_REBOQUE = 'REB1234', NUMERO_LACRE = 'L-9', "
        "DATA_SAIDA = TO_DATE('05/03/2026 06:45', 'DD/MM/YYYY HH24:MI') WHERE SEQUENCIAL_ROMANEIO = 300",
        "INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
        "DESCRICAO_CERTIFICADO, ESPECIE_VOLUME, COMESTIVEL) VALUES (11, 'P11', 'COSTELA', "
        "'COSTELA BOVINA', 'CAIXAS', 1)",
        // Two invoices of the order for two customers, and a cancelled one that must not count.
        "INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
        "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SITUACAO, MARCA, DATA_EMISSAO) VALUES "
        "(901, 1, 1001, 40, 501, 'G', 'MARCA X', TO_DATE('04/03/2026', 'DD/MM/YYYY'))",
        "INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
        "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SITUACAO, DATA_EMISSAO) VALUES "
        "(902, 1, 1003, 41, 501, 'I', TO_DATE('05/03/2026', 'DD/MM/YYYY'))",
        "INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
        "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (903, 1, 1002, 40, 501, 'C')",
        "INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (951, 901, 10, 2, 10.5)",
        "INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (952, 902, 10, 3, 4.5)",
        "INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (953, 902, 11, 1, 7)",
        "INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (954, 903, 11, 100, 100)",
    };
    for (const char* sql : seed) Exec(sql);
    host_ = CriaFormCertificadoHost(nullptr, 1, 300, {501});
  }
  // The form is deleted before the base class tears down, so that it goes while everything the
  // base set up still exists.
  void TearDown() override {
    delete host_;
    CertificadoTest::TearDown();
  }
  // Owned by the fixture and freed in TearDown. It starts as null so that the delete there does
  // nothing if SetUp stops before the form is built.
  TF_CertificadoInspecao* host_ = nullptr;
};

TEST_F(HostFormTest, ReportHasOneRowPerProductOfTheOrdersOfKeyZero) {
  TQuery& r = *host_->Q_Relatorio;
  // Fatal on purpose: the column checks below step to a second row and mean nothing without it.
  ASSERT_EQ(r.RecordCount(), 2);
  struct Esperado {
    const char* coluna;
    std::string primeira, segunda;
  };
  // NOTAS runs from the lowest to the highest counted number, so the range spans 1002 although
  // that invoice is cancelled. MARCA is a single blank for COSTELA, which appears only on invoice
  // 902, and that one was seeded without a brand.
  const Esperado colunas[] = {
      {"DESCRICAO", "ALCATRA", "COSTELA BOVINA"},
      {"PESO", "15", "7"},
      {"QUANTIDADE", "5", "1"},
      {"NATUREZA_VOLUME", "", "CAIXAS"},
      {"NOTAS", "1001 a 1003", "1001 a 1003"},
      // Over the print's invoices, not the row's: COSTELA was billed to one customer only.
      {"CONSIGNATARIO", "DIVERSOS", "DIVERSOS"},
      {"DESTINO", "DIVERSOS", "DIVERSOS"},
      {"REMETENTE", "FRIGORIFICO BOLVANE LTDA", "FRIGORIFICO BOLVANE LTDA"},
      {"EMBARCADOR", "FRIGORIFICO BOLVANE LTDA", "FRIGORIFICO BOLVANE LTDA"},
      {"PONTO_EMBARQUE", "CAMPO VERDE - MT", "CAMPO VERDE - MT"},
      {"MARCA", "MARCA X", " "},
      {"SIF", "1234", "1234"},
      {"SIF_EMPRESA", "1234", "1234"},
      {"NUMERO_LACRE", "L-9", "L-9"},
      {"placa_veiculo", "ABC1D23", "ABC1D23"},
      {"PLACAS", "ABC1D23/REB1234", "ABC1D23/REB1234"},
      {"MEIO_TRANSPORTE", "CAMINHAO - VOLVO FH PLACA: ABC1D23", "CAMINHAO - VOLVO FH PLACA: ABC1D23"},
      {"HORA_LACRE", "06:45", "06:45"},
      {"CIDADE", "CAMPO VERDE", "CAMPO VERDE"},
      {"SEQUENCIAL_PEDIDO", "501", "501"},
      {"SEQUENCIAL_PRODUTO", "10", "11"},
      {"CODIGO_EMPRESA", "1", "1"},
  };
  for (const Esperado& e : colunas) {
    // Each pass leaves the cursor on the second row, so it must go back before the next column is
    // read.
    r.First();
    EXPECT_EQ(r.FieldByName(e.coluna)->AsString(), e.primeira) << e.coluna;
    r.Next();
    EXPECT_EQ(r.FieldByName(e.coluna)->AsString(), e.segunda) << e.coluna;
  }
  // ALCATRA is on invoices of 4 and 5 March, and the row is expected to carry the earlier date.
  r.First();
  EXPECT_EQ(r.FieldByName("DATA_EMISSAO")->AsDateTime(), EncodeDate(2026, 3, 4));
}

TEST_F(HostFormTest, CompanyOrdersParametersAndEstablishments) {
  EXPECT_EQ(host_->Q_Empresa->FieldByName("CIDADE")->AsString(), "CAMPO VERDE - MT");
  EXPECT_EQ(host_->Q_Empresa->FieldByName("NOME_EMPRESA")->AsString(), "FRIGORIFICO BOLVANE LTDA");
  // Two rows although only order 501 was passed in: this query is not limited to the selected
  // orders.
  EXPECT_EQ(host_->Q_Pedidos->RecordCount(), 2);
  EXPECT_EQ(host_->Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsInteger(), 0);
  std::vector<std::string> sifs;
  // Collected by walking the query, so the comparison checks the order of the establishments as
  // well as their numbers.
  for (host_->Q_SIF->First(); !host_->Q_SIF->Eof(); host_->Q_SIF->Next())
    sifs.push_back(host_->Q_SIF->FieldByName("SIF")->AsString());
  EXPECT_EQ(sifs, (std::vector<std::string>{"1234", "5678"}));
  EXPECT_EQ(host_->QuantidadeDocumentos, 1);
  EXPECT_EQ(host_->AdrockRadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(host_->RDprint1->TamanhoQteColunas(), 136);
  EXPECT_EQ(host_->RDprint2->TamanhoQteColunas(), 92);
}

TEST_F(HostFormTest, AnEditionPrintsFromTheBuiltForm) {
  host_->RDprint1->Abrir();
  ImprimeCertificadoSanitarioBolvane(&host_);
  // Lines are counted from 0 and print positions from 1: row 15, column 4 of the certificate is
  // index 14, offset 3. The products must come out in report order on rows 15 and 16.
  const auto linhas = host_->RDprint1->Paginas().at(0).Lines();
  EXPECT_EQ(linhas[15 - 1].substr(3, 7), "ALCATRA");
  EXPECT_EQ(linhas[16 - 1].substr(3, 14), "COSTELA BOVINA");
  EXPECT_EQ(linhas[28 - 1].substr(88), "DIVERSOS");
}

}  // namespace
}  // namespace certs_test

namespace certs_test {
namespace {

// The reference host's first print: the demo plant's first load through the Bolvane edition.
TEST(HostFormDemoTest, DemoLoadPrintsAndMarksItsLots) {
  // Kept in a variable after being handed to the database object, because the lots are queried
  // through it once the print is done.
  auto conn = hostdb::OpenMemory();
  hostdb::LoadDemoData(*conn);
  TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(conn);
  TApplication app;
  TApplication::SetCurrent(&app);
  Clock::Pin(EncodeDate(2026, 3, 5));

  std::unique_ptr<TF_CertificadoInspecao> form(CriaFormCertificadoHost(nullptr, 1, 1, {5001, 5002}));
  EXPECT_GT(form->Q_Relatorio->RecordCount(), 1);
  EXPECT_EQ(form->Q_Pedidos->RecordCount(), 2);
  form->NumeroDocumento = 77;
  form->RDprint1->Abrir();
  // The print routine takes the address of a plain form pointer, which a unique_ptr cannot give.
  // This copy does not own the form.
  TF_CertificadoInspecao* variavel = form.get();
  ImprimeCertificadoSanitarioBolvane(&variavel);
  EXPECT_TRUE(form->RDprint1->Erros().empty());
  EXPECT_TRUE(app.Responder().Shown().empty());
  // The document number set on the form before printing must have reached at least one lot.
  EXPECT_GT(conn->Execute("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = 77")
                .rows.at(0).at(0).AsInteger(),
            0);

  // The form is destroyed while the application is still current. The current pointer must then be
  // cleared, because app is a local, and the clock released, or later tests would run on 5 March
  // 2026. The checks above are non-fatal, so a failed one does not skip these steps.
  form.reset();
  TApplication::SetCurrent(nullptr);
  Clock::Unpin();
}

}  // namespace
}  // namespace certs_test
