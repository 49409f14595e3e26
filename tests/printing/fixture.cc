/*
 * Builds the world a certificate print needs and takes it down again. SetUp seeds an in-memory
 * database, pins the clock and the global format settings, then creates the form, opens its
 * queries and starts a job on RDprint1. A test next shapes the data through the helpers, which
 * change tables and reopen the query that reads them, prints through form_, and reads back pages
 * and messages. TearDown undoes all this in reverse dependency order, so a test may call TearDown
 * and SetUp in pairs to run several cases.
 */
#include "fixture.h"

#include <stdexcept>

#include "platform/print/rdprint.h"
#include "printing/host_certificate_form.h"

namespace certs_test {

namespace {

db::BoundParam P(const std::string& name, Variant v) { return db::BoundParam{name, std::move(v)}; }

// Run in this order by SetUp. Orders 501 and 502 share a load, but only 501 is listed under key 0,
// so lot 803 of order 502 should stay out of a print. There is no invoice here: ComProdutos adds
// it, and a test that skips that call can exercise a refusal. The columns of TESTE_RELATORIO must
// match the insert in Relatorio.
const char* const kSeed[] = {
    "INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) "
    "VALUES (1, 'FRIGORIFICO BOLVANE LTDA', 'CAMPO VERDE', 'MT', 1234)",
    "INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) "
    "VALUES (2, 'OUTRA PLANTA SA', 'SORRISO', 'MT', 5678)",
    "INSERT INTO ORVAN_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA) "
    "VALUES (1, 0, 0)",
    "INSERT INTO ORVAN.CONFIG_ORVAN (ID_CONFIG, CALCULO_FATURAMENTO) VALUES (1, NULL)",
    "INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, COMESTIVEL) "
    "VALUES (10, 'P10', 'ALCATRA', 1)",
    "INSERT INTO ORVAN_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (300, 1)",
    "INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) "
    "VALUES (501, 1, 1, 300)",
    "INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) "
    "VALUES (502, 2, 1, 300)",
    "INSERT INTO ORVAN_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
    "VALUES (601, 501, 10)",
    "INSERT INTO ORVAN_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
    "VALUES (602, 502, 10)",
    "INSERT INTO ORVAN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (701, 601)",
    "INSERT INTO ORVAN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (702, 602)",
    // Lot of the order company's SIF, lot of another plant, lot of an order not printed.
    "INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) "
    "VALUES (801, 1, 701, '1234')",
    "INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) "
    "VALUES (802, 2, 701, '5678')",
    "INSERT INTO ORVAN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) "
    "VALUES (803, 1, 702, '1234')",
    "INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 501)",
    "CREATE TABLE TESTE_RELATORIO (ORDEM NUMBER, DESCRICAO VARCHAR2(200), PESO NUMBER, "
    "QUANTIDADE NUMBER, NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), CONSIGNATARIO VARCHAR2(100), "
    "DESTINO VARCHAR2(100), REMETENTE VARCHAR2(100), EMBARCADOR VARCHAR2(100), "
    "PONTO_EMBARQUE VARCHAR2(100), MARCA VARCHAR2(60), ESTABELECIMENTO_ORIGEM VARCHAR2(100), "
    "SIF VARCHAR2(10), NUMERO_LACRE VARCHAR2(60), PLACA_VEICULO VARCHAR2(10), "
    "MEIO_TRANSPORTE VARCHAR2(100), OBSERVACAO_CERTIFICADO VARCHAR2(4000), DATA_EMISSAO DATE, "
    "SEQUENCIAL_PEDIDO NUMBER, SEQUENCIAL_PRODUTO NUMBER, PLACAS VARCHAR2(30))",
};

}  // namespace

// Wraps the handler already set instead of replacing it. With a maximum of 3, pages 1 to 3 go on
// to the earlier handler and page 4 throws before reaching it.
void LimitaPaginas(TRDprint& impressora, int maximo) {
  auto anterior = impressora.OnNewPage;
  impressora.OnNewPage = [anterior, maximo](TRDprint& sender, int pagina) {
    if (pagina > maximo) {
      throw std::runtime_error("página " + std::to_string(pagina) + " além do limite do teste");
    }
    if (anterior) anterior(sender, pagina);
  };
}

void CertificadoTest::SetUp() {
  // FormatSettings returns a reference to global state, so the old value is kept for TearDown to
  // restore before other tests run.
  settings_ = FormatSettings();
  FormatSettings() = TFormatSettings::Brazilian();
  // The day differs from the report's DATA_EMISSAO, 14 February, so a printed 05 or 14 tells which
  // date was used.
  Clock::Pin(EncodeDate(2026, 3, 5) + EncodeTime(9, 30, 0, 0));
  conn_ = hostdb::OpenMemory();
  for (const char* sql : kSeed) Exec(sql);
  database_ = std::make_unique<TDatabase>();
  database_->SetDatabaseName("Data_Base");
  database_->SetHandle(conn_);
  app_ = std::make_unique<TApplication>();
  TApplication::SetCurrent(app_.get());

  // Created without an owner, so the fixture must delete it.
  form_ = TForm::Create<TF_CertificadoInspecao>(nullptr);
  form_->Q_Empresa->SQL().SetText(kSqlHostEmpresa);
  form_->Q_Empresa->Open();
  form_->Q_Verifica_Imprime_Dados->SQL().SetText(kSqlHostVerificaImprimeDados);
  form_->Q_Verifica_Imprime_Dados->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
  form_->Q_Verifica_Imprime_Dados->Open();
  form_->Q_SIF->SQL().SetText(kSqlHostSif);
  form_->Q_SIF->Open();
  // The default report query, open on an empty table until Relatorio fills it. Derived fixtures
  // replace the text when their edition reads further columns.
  form_->Q_Relatorio->SQL().SetText(
      "SELECT * FROM TESTE_RELATORIO ORDER BY ORDEM");
  form_->Q_Relatorio->Open();
  form_->RDprint1->Abrir();
}

// The form goes first, while the database and application its components use still exist. The
// current application is cleared before it is freed, so the global never points at a dead object.
// form_ keeps its old value, so SetUp must run before the form is used or TearDown is called
// again.
void CertificadoTest::TearDown() {
  delete form_;
  TApplication::SetCurrent(nullptr);
  app_.reset();
  database_.reset();
  conn_.reset();
  Clock::Unpin();
  FormatSettings() = settings_;
}

void CertificadoTest::Exec(const std::string& sql, const std::vector<db::BoundParam>& params) {
  conn_->Execute(sql, params);
}

// Reads the first column of the first row; at() throws when the query returns no row, which
// COUNT(*) never does.
int64_t CertificadoTest::Conta(const std::string& sql) {
  return conn_->Execute(sql).rows.at(0).at(0).AsInteger();
}

std::string CertificadoTest::Valor(const std::string& sql) {
  return conn_->Execute(sql).rows.at(0).at(0).AsString();
}

// Links invoice 901, number 1001, to order 501 and product 10. The keys are fixed, so call it once
// per set-up.
void CertificadoTest::ComProdutos(int comestivel) {
  Exec("UPDATE ORVAN_VEN.PRODUTO SET COMESTIVEL = :C WHERE SEQUENCIAL_PRODUTO = 10", {P("C", comestivel)});
  Exec("INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
       "SEQUENCIAL_PEDIDO, SITUACAO) VALUES (901, 1, 1001, 501, 'G')");
  Exec("INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
       "SEQUENCIAL_PRODUTO) VALUES (951, 901, 10)");
}

// ORDEM numbers the rows from 1, so the query returns them in the order of the vector; an empty
// vector leaves an empty report. Columns that LinhaRelatorio does not hold get the same constants
// in every row, and the expected pages rely on these.
void CertificadoTest::Relatorio(const std::vector<LinhaRelatorio>& linhas) {
  form_->Q_Relatorio->Close();
  Exec("DELETE FROM TESTE_RELATORIO");
  int ordem = 0;
  for (const LinhaRelatorio& l : linhas) {
    Exec("INSERT INTO TESTE_RELATORIO (ORDEM, DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, "
         "CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, PONTO_EMBARQUE, MARCA, "
         "ESTABELECIMENTO_ORIGEM, SIF, NUMERO_LACRE, PLACA_VEICULO, MEIO_TRANSPORTE, "
         "OBSERVACAO_CERTIFICADO, DATA_EMISSAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, PLACAS) "
         "VALUES (:ORDEM, :DESCRICAO, :PESO, :QUANTIDADE, "
         ":NATUREZA, '1001 a 1003', :CONSIGNATARIO, :DESTINO, 'REMETENTE SA', 'EMBARCADOR SA', "
         "'PONTO - MT', 'MARCA X', 'ORIGEM 9', '1234', 'LACRE 77', 'ABC1D23', "
         "'CAMINHAO PLACA: ABC1D23', :OBS, TO_DATE('14/02/2026', 'DD/MM/YYYY'), :PEDIDO, :PRODUTO, "
         "'ABC1D23/REB4E56')",
         {P("ORDEM", ++ordem), P("DESCRICAO", l.descricao), P("PESO", l.peso),
          P("QUANTIDADE", l.quantidade), P("NATUREZA", l.natureza),
          P("CONSIGNATARIO", l.consignatario), P("DESTINO", l.destino), P("OBS", l.observacao),
          P("PEDIDO", l.pedido), P("PRODUTO", l.produto)});
  }
  form_->Q_Relatorio->Open();
}

void CertificadoTest::Configuracao(const std::string& calculoFaturamento) {
  Exec("UPDATE ORVAN.CONFIG_ORVAN SET CALCULO_FATURAMENTO = :C", {P("C", calculoFaturamento)});
}

// The query was opened in SetUp with the seeded 0, so it is reopened to give the form the new
// value.
void CertificadoTest::ImprimeDados(int valor) {
  Exec("UPDATE ORVAN_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :V", {P("V", valor)});
  form_->Q_Verifica_Imprime_Dados->Close();
  form_->Q_Verifica_Imprime_Dados->Open();
}

std::vector<std::string> CertificadoTest::Pagina(int n) const { return PaginaDe(*form_->RDprint1, n); }

std::vector<std::string> CertificadoTest::PaginaDe(const TRDprint& impressora, int n) {
  const auto& paginas = impressora.Paginas();
  // The test for n < 1 is what stops page 0: cast to size_t, 0 passes the second test, and n - 1
  // would then wrap round.
  if (n < 1 || static_cast<size_t>(n) > paginas.size()) return {};
  return paginas[static_cast<size_t>(n - 1)].Lines();
}

// The reference belongs to app_ and is valid only until TearDown.
const std::vector<TShownMessage>& CertificadoTest::Mensagens() const {
  return app_->Responder().Shown();
}

}  // namespace certs_test
