/*
 * Prints one certificate for the orders selected in the host's grid, starting a new page at each
 * invoice. The entry function writes the selected order numbers to the CLAUSULA_IN table, puts its
 * own SQL into the host's report query, opens it and runs TressalNorte over the result. The order
 * matters: the SQL reads the selection when it is opened, and the run expects an open report
 * sorted by invoice.
 */
#include "printing/certificates/tressal_norte.h"

#include "framework/sql_routines_db.h"
#include "platform/core/format.h"
#include "platform/db/query.h"
#include "printing/certificates/tressal_pagina.h"
#include "printing/host_forms.h"

namespace certificados {

// The inner query groups by invoice, order, product and composition line, and the outer one
// settles names that may differ inside a group. It compares MIN with MAX: when both are "ALFA" the
// name is kept, while "ALFA" and "BETA" give "DIVERSOS". Sorting by NOTAS is required and not
// cosmetic, because AntesDoRegistro notices a new invoice just by comparing neighbouring rows.
std::vector<std::string> LinhasRelatorioTressalNorte() {
  // The outer join (+) keeps products that have no composition, and a product with several
  // composition lines gives several rows. Each row takes its share: a weight of 200 at 30 percent
  // gives 60, and a quantity of 10 with a composition quantity of 3 gives 30. A missing or zero
  // factor leaves the sum as it is. The OVER() columns are computed after the grouping, so they
  // count the grouped rows and add up their shared-out weights over the whole report.
  return {
      " SELECT TMP.*",
      "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO",
      "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO",
      "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO",
      " FROM (",
      "       SELECT",
      "              DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO",
      "            , PROD.ESPECIE_VOLUME NATUREZA_VOLUME",
      "            , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE",
      "            , EMPRESA.CIDADE",
      "            , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM",
      "            , EMPRESA.RAZAO_SOCIAL REMETENTE",
      "            , MAX(NVL(NOTA.MARCA, ' ')) MARCA",
      "            , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI",
      "            , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM",
      "            , EMPRESA.ESTABELECIMENTO_ORIGEM",
      "            , EMPRESA.RAZAO_SOCIAL EMBARCADOR",
      "            , SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE",
      "            , ROMANEIO.PLACA_VEICULO",
      "            , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI",
      "            , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM",
      "            , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI",
      "            , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM",
      "            , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE",
      "            , ROMANEIO.NUMERO_LACRE",
      "            , NOTA.NOTA_SAIDA NOTAS",
      "            , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE",
      "            , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO",
      "            , COUNT(*) OVER() QUANTIDADE_TOTAL",
      "            , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL",
      "            , NOTA.DATA_EMISSAO",
      "            , PROD.SIF",
      "            , PROD.CODIGO_PRODUTO",
      "            , PED.SEQUENCIAL_PEDIDO",
      "         FROM ORVAN_MAT.NOTA_SAIDA NOTA",
      "            , ORVAN_FIN.CLIENTE",
      "            , ORVAN_FIS.EMPRESA",
      "            , ORVAN_VEN.ROMANEIO",
      "            , ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM",
      "            , ORVAN_VEN.PRODUTO PROD",
      "            , ORVAN_VEN.PEDIDO PED",
      "            , ORVAN_VEN.COMPOSICAO_CERTIFICADO C",
      "        WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
      "          AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
      "          AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
      "          AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
      "          AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
      "          AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
      "          AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
      "          AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
      "          AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE=0)",
      "          AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
      "        GROUP BY PROD.DESCRICAO_CERTIFICADO",
      "               , PROD.DESCRICAO_FATURAMENTO",
      "               , PROD.ESPECIE_VOLUME",
      "               , PROD.CODIGO_PRODUTO",
      "               , EMPRESA.CIDADE||' - '||EMPRESA.UF",
      "               , EMPRESA.CIDADE",
      "               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
      "               , EMPRESA.RAZAO_SOCIAL",
      "               , EMPRESA.ESTABELECIMENTO_ORIGEM",
      "               , EMPRESA.RAZAO_SOCIAL",
      "               , ROMANEIO.NUMERO_LACRE",
      "               , ROMANEIO.DATA_SAIDA",
      "               , ROMANEIO.CODIGO_VEICULO",
      "               , ROMANEIO.PLACA_VEICULO",
      "               , NOTA.DATA_EMISSAO",
      "               , NOTA.NOTA_SAIDA",
      "               , PED.SEQUENCIAL_PEDIDO",
      "               , PROD.SIF",
      "               , C.QUANTIDADE",
      "               , C.PERCENTUAL",
      "               , C.DESCRICAO",
      "       ) TMP",
      " ORDER BY NOTAS, CODIGO_PRODUTO",
  };
}

}  // namespace certificados

namespace {

using namespace certificados;

// Quantity total one column left of the Tressal footer's.
const LayoutRodapeTressal kRodapeTressalNorte = [] {
  // Starting from a copy lets the other positions follow the common footer while that one stays
  // unchanged.
  LayoutRodapeTressal l = kRodapeTressal;
  l.quantidade = {24, 96};
  return l;
}();

class TressalNorte : public EdicaoTressal {
 public:
  using EdicaoTressal::EdicaoTressal;

 protected:
  void LeCabecalho() override {
    consignatario_ = Campo("CONSIGNATARIO");
    // Must hold the first record's invoice before the loop starts; otherwise the first comparison
    // would differ and close a page with nothing on it.
    notaAtual_ = Relatorio().FieldByName("NOTAS")->AsFloat();
  }

  // A new invoice closes the page of the previous one with its own number, without "CONTINUA...".
  void AntesDoRegistro() override {
    // For invoices 501, 501 and 502 the first two records return at once. The third prints a
    // footer numbered 501, turns the page and makes 502 current. The number is replaced last
    // because the footer still needs the old one. Comparing doubles is exact here for whole
    // numbers up to 2^53.
    const double nota = Relatorio().FieldByName("NOTAS")->AsFloat();
    if (nota == notaAtual_) return;
    ImprimeRodape(FloatToStr(notaAtual_));
    NovaPagina();
    notaAtual_ = nota;
  }

  void ImprimeRodape(const std::string& notas) override {
    TF_CertificadoInspecao& f = Form();
    ValoresRodapeTressal v;
    v.notas = notas;
    v.serie = f.edSerie->Text();
    v.graus = f.edGrau1->Text() + " " + f.edGrau2->Text();
    v.peso = totalPeso_;
    v.quantidade = totalQuantidade_;
    // The sender comes straight from the report, with no edit consulted, unlike in the Tressal
    // certificate.
    v.remetente = Campo("REMETENTE");
    v.consignatario = consignatario_;
    // Depends on the row where the host left Q_Empresa, which nothing here opens or moves.
    v.embarcador = f.Q_Empresa->FieldByName("NOME_EMPRESA")->AsString();
    v.meioTransporte = Campo("MEIO_TRANSPORTE");
    v.destino = Campo("DESTINO");
    v.horaLacre = TimeToStr(f.AdrockDateTimeEdit3->Time());
    v.lacre = Campo("NUMERO_LACRE");
    v.vias = FormataVias(f.edVias->Value());
    v.data = Date();
    ImprimeRodapeTressal(Impressora(), kRodapeTressalNorte, v);
  }

 private:
  std::string consignatario_;
  double notaAtual_ = 0;
};

void GravaPedidosSelecionados(TF_CertificadoInspecao& f) {
  // Key 0 is cleared first so that orders from an earlier run do not join this selection. It is
  // the same key the report's subquery filters on, so the two must change together. With no row
  // selected the list stays empty and the report finds nothing.
  LimpaClausulaIn(0);
  const TBookmarkList& selecionados = f.DBGrid2->SelectedRows();
  for (int i = 0; i < selecionados.Count(); ++i) {
    // The order number is read from the current row, so the query has to be moved to each
    // bookmark. It is left on the last selected order afterwards.
    f.Q_Pedidos->GotoBookmark(selecionados[i]);
    InsereClausulaIn(0, Variant(f.Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat()));
  }
}

}  // namespace

void ImprimeCertificadoSanitarioTressalNorte(TF_CertificadoInspecao** form) {
  // Comes before the report is opened, since Open runs the subquery that reads these rows.
  GravaPedidosSelecionados(**form);
  TQuery& relatorio = *(*form)->Q_Relatorio;
  // The host's query is closed before its text is replaced. It keeps this SQL and stays open after
  // printing, so later users of Q_Relatorio find this report in it.
  relatorio.Close();
  relatorio.SQL().Clear();
  for (const std::string& linha : LinhasRelatorioTressalNorte()) relatorio.SQL().Add(linha);
  relatorio.Open();
  TressalNorte(form).Imprime();
}
