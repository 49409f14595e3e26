/*
 * Puts a known load, company, vehicle and two customers in the database and leaves the host form
 * with its order query open. Tests then add products, add invoices whose items refer to those
 * product numbers, and mark orders in the grid. Invoices go to load 300, the one the order query
 * is opened for.
 */
#include "notas_fixture.h"

#include "platform/db/query.h"
#include "printing/host_certificate_form.h"

namespace certs_test {

namespace {

db::BoundParam P(const std::string& name, Variant v) { return db::BoundParam{name, std::move(v)}; }

}  // namespace

void NotasTest::SetUp() {
  CertificadoTest::SetUp();
  // Company 1 and load 300 are updated, not inserted, so the base set-up must have created them
  // first.
  Exec("UPDATE ORVAN_FIS.EMPRESA SET ENDERECO = 'RUA UM', NUMERO = '10', "
       "ESTABELECIMENTO_ORIGEM = 'ORIGEM 1' WHERE CODIGO_EMPRESA = 1");
  Exec("INSERT INTO ORVAN_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, MARCA, MODELO) "
       "VALUES (7, 'CAMINHAO BAU', 'VOLVO', 'FH')");
  // The orders' load.
  Exec("UPDATE ORVAN_VEN.ROMANEIO SET DATA_SAIDA = TO_DATE('05/03/2026 18:30', 'DD/MM/YYYY HH24:MI'), "
       "CODIGO_VEICULO = 7, PLACA_VEICULO = 'ABC1D23', NUMERO_LACRE = 'LACRE 77' WHERE SEQUENCIAL_ROMANEIO = 300");
  Exec("INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ENDERECO, NUMERO, CIDADE, UF) "
       "VALUES (1, 'CLIENTE UM LTDA', 'AV A', '1', 'CUIABA', 'MT')");
  Exec("INSERT INTO ORVAN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ENDERECO, NUMERO, CIDADE, UF) "
       "VALUES (2, 'CLIENTE DOIS SA', 'AV B', '2', 'GOIANIA', 'GO')");
  Exec("DELETE FROM ORVAN.CLAUSULA_IN");
  // Key 0 starts with 999 alone, so Chave0 returns {999} until something changes that key.
  Exec("INSERT INTO ORVAN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 999)");

  form_->Q_Pedidos->SQL().SetText(kSqlHostPedidos);
  form_->Q_Pedidos->ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(300);
  form_->Q_Pedidos->Open();
  form_->RDprint2->SetTamanhoQteColunas(136);
  form_->RDprint2->Abrir();
  form_->edSerie->SetText("S1");
  form_->edGrau1->SetText("-18");
  form_->edVias->SetValue(3);
  form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
}

void NotasTest::Produto(int seq, const std::string& descricao) {
  // The single :D value fills both description columns, so they are equal for each product made
  // here.
  Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
       "DESCRICAO_CERTIFICADO, ESPECIE_VOLUME) VALUES (:S, :C, :D, :D, 'CAIXAS')",
       {P("S", seq), P("C", "P" + std::to_string(seq)), P("D", descricao)});
}

void NotasTest::Nota(int numero, int pedido, int cliente, const std::vector<ItemNota>& itens) {
  // The issue date, 14/02/2026, differs from the load's departure, 05/03/2026, so a printed date
  // shows which one was used.
  Exec("INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
       "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, SITUACAO) "
       "VALUES (:N, 1, :N, :C, :P, 300, TO_DATE('14/02/2026', 'DD/MM/YYYY'), 'G')",
       {P("N", numero), P("C", cliente), P("P", pedido)});
  for (const ItemNota& i : itens) {
    // The counter rises before use and runs on across invoices: a test's first item gets 9001, the
    // next 9002.
    Exec("INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
         "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (:I, :N, :P, :Q, :W)",
         {P("I", ++proximoItem_), P("N", numero), P("P", i.produto), P("Q", i.quantidade),
          P("W", i.peso)});
  }
}

void NotasTest::Seleciona(const std::vector<int64_t>& pedidos) {
  for (int64_t pedido : pedidos) {
    // Locate makes the order the current row, which is the row then marked. A failed ASSERT leaves
    // this function, not the calling test.
    ASSERT_TRUE(form_->Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", Variant(pedido)));
    form_->DBGrid2->SelectedRows().SetCurrentRowSelected(true);
  }
}

std::vector<int64_t> NotasTest::Chave0() {
  std::vector<int64_t> out;
  for (const auto& row :
       conn_->Execute("SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY NUMERO").rows) {
    out.push_back(row.at(0).AsInteger());
  }
  return out;
}

std::string NotasTest::Linha(int pagina, int linha) const {
  const auto p = Pagina2(pagina);
  return linha <= static_cast<int>(p.size()) ? p[static_cast<size_t>(linha - 1)] : "";
}

}  // namespace certs_test
