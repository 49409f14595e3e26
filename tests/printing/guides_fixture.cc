/*
 * Supplies the data a guide test prints from: a table that stands in for the report, and the rows
 * to put in it. SetUp points the form's Q_Relatorio at that table once; Relatorio then swaps the
 * rows and reopens the query, so a test fills the report first and calls the guide routine after.
 * Itens and Produto build rows in memory only, and they reach the database through Relatorio.
 * Marca reads back from the entry lots what a print wrote there.
 */
#include "guides_fixture.h"

namespace guides_test {

namespace {

db::BoundParam P(const std::string& name, Variant v) { return db::BoundParam{name, std::move(v)}; }

}  // namespace

Linha Produto(const std::string& descricao, double peso, double quantidade, const std::string& natureza) {
  Linha l;
  l.descricao = descricao;
  l.peso = peso;
  l.quantidade = quantidade;
  l.natureza = natureza;
  return l;
}

void GuiaTest::SetUp() {
  CertificadoTest::SetUp();
  Exec("CREATE TABLE TESTE_GUIA (ORDEM NUMBER, DESCRICAO VARCHAR2(200), PESO NUMBER, "
       "QUANTIDADE NUMBER, NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), "
       "CONSIGNATARIO VARCHAR2(100), DESTINO VARCHAR2(100), REMETENTE VARCHAR2(100), "
       "EMBARCADOR VARCHAR2(100), PONTO_EMBARQUE VARCHAR2(100), MARCA VARCHAR2(60), "
       "ESTABELECIMENTO_ORIGEM VARCHAR2(100), SIF VARCHAR2(10), SIF_EMPRESA VARCHAR2(10), "
       "NOME_FANTASIA VARCHAR2(60), NUMERO_LACRE VARCHAR2(60), PLACA_VEICULO VARCHAR2(10), "
       "PLACAS VARCHAR2(30), MEIO_TRANSPORTE VARCHAR2(100), OBSERVACAO_CERTIFICADO VARCHAR2(4000), "
       "DATA_EMISSAO DATE, CIDADE VARCHAR2(60), CODIGO_EMPRESA NUMBER, HORA_LACRE VARCHAR2(5), "
       "producao_validade_produto VARCHAR2(200), SEQUENCIAL_PEDIDO NUMBER, SEQUENCIAL_PRODUTO NUMBER)");
  // The query is closed before its statement is replaced, then opened on the still empty table.
  // Sorting by ORDEM keeps the rows in the order the test listed them.
  form_->Q_Relatorio->Close();
  form_->Q_Relatorio->SQL().SetText("SELECT * FROM TESTE_GUIA ORDER BY ORDEM");
  form_->Q_Relatorio->Open();
  form_->RDprint2->SetTamanhoQteColunas(136);
  form_->RDprint2->Abrir();
}

// Closes the query before the rows change and reopens it after, so the next print starts at the
// first new row. An empty vector leaves an open report without rows.
void GuiaTest::Relatorio(const std::vector<Linha>& linhas) {
  form_->Q_Relatorio->Close();
  Exec("DELETE FROM TESTE_GUIA");
  int ordem = 0;
  for (const Linha& l : linhas) {
    Exec("INSERT INTO TESTE_GUIA (ORDEM, DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, "
         "CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, PONTO_EMBARQUE, MARCA, "
         "ESTABELECIMENTO_ORIGEM, SIF, SIF_EMPRESA, NOME_FANTASIA, NUMERO_LACRE, PLACA_VEICULO, "
         "PLACAS, MEIO_TRANSPORTE, OBSERVACAO_CERTIFICADO, DATA_EMISSAO, CIDADE, CODIGO_EMPRESA, "
         "HORA_LACRE, producao_validade_produto, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
         "VALUES (:ORDEM, :DESCRICAO, :PESO, :QUANTIDADE, :NATUREZA, :NOTAS, :CONSIGNATARIO, "
         ":DESTINO, 'REMETENTE SA', 'EMBARCADOR SA', 'PONTO - MT', 'MARCA X', :ORIGEM, '1234', "
         "'4321', 'FANTASIA', 'LACRE 77', 'ABC1D23', 'ABC1D23/REB4E56', 'CAMINHAO PLACA: ABC1D23', "
         ":OBS, TO_DATE('14/02/2026', 'DD/MM/YYYY'), 'CIDADE REL - MT', 1, '06:45', :PRODUCAO, "
         ":PEDIDO, :PRODUTO)",
         {P("ORDEM", ++ordem), P("DESCRICAO", l.descricao), P("PESO", l.peso),
          P("QUANTIDADE", l.quantidade), P("NATUREZA", l.natureza), P("NOTAS", l.notas),
          P("CONSIGNATARIO", l.consignatario), P("DESTINO", l.destino), P("OBS", l.observacao),
          P("PRODUCAO", l.producao), P("ORIGEM", l.origem), P("PEDIDO", l.pedido), P("PRODUTO", l.produto)});
  }
  form_->Q_Relatorio->Open();
}

std::vector<Linha> GuiaTest::Itens(int n) {
  std::vector<Linha> r;
  for (int i = 1; i <= n; ++i) {
    Linha l;
    l.descricao = "ITEM " + std::to_string(i);
    // Weight and quantity grow with i, so a page total tells which rows it covers: rows 1 to 17
    // give 15300 and 153, row 18 alone 1800 and 18.
    l.peso = 100.0 * i;
    l.quantidade = i;
    l.notas = "NF " + std::to_string(i);
    l.destino = "DEST " + std::to_string(i);
    r.push_back(l);
  }
  return r;
}

void GuiaTest::SomaFreteNota(int valor) {
  Exec("UPDATE ORVAN_VEN.PARAMETROS SET SOMA_FRETE_NOTA = :V", {P("V", valor)});
  // Reopened so that the form's query reads the new value instead of the row it fetched earlier.
  form_->Q_Verifica_Imprime_Dados->Close();
  form_->Q_Verifica_Imprime_Dados->Open();
}

std::string GuiaTest::Marca(int lote) {
  return conn_
      ->Execute("SELECT NVL(TIPO_DOCUMENTO, '') || NVL(TO_CHAR(NUMERO_DOCUMENTO), '') "
                "FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID",
                {P("ID", lote)})
      .rows.at(0)
      .at(0)
      .AsString();
}

}  // namespace guides_test
