/*
 * Prepares a certificate form for a print: it stores the order keys under key 0 of
 * ORVAN.CLAUSULA_IN, then gives the form's queries their statements and opens them. The report and
 * SIF statements take no parameter and read the orders from that table, so the keys must be in
 * place before those two open. The orders list and the print parameters are bound by named
 * parameters instead, to the load and to the company. A unique_ptr holds the form until the last
 * query is open, so a database error on the way frees it.
 */
#include "printing/host_certificate_form.h"

#include <memory>

#include "framework/sql_routines_db.h"
#include "platform/db/query.h"
#include "printing/host_forms.h"

// Takes no filter and returns the companies in code order; the caller then moves to the wanted row
// with Locate. CIDADE is the city joined with the state, as in "Santos - SP".
const char* const kSqlHostEmpresa =
    "SELECT E.CODIGO_EMPRESA\r\n"
    "     , E.RAZAO_SOCIAL NOME_EMPRESA\r\n"
    "     , E.CIDADE||' - '||E.UF CIDADE\r\n"
    "  FROM ORVAN_FIS.EMPRESA E\r\n"
    " ORDER BY E.CODIGO_EMPRESA\r\n";

// Lists the whole load, not just the orders of key 0, so the grid can show orders that are not
// part of this print.
const char* const kSqlHostPedidos =
    "SELECT P.SEQUENCIAL_PEDIDO\r\n"
    "     , P.NUMERO_PEDIDO\r\n"
    "     , P.OBSERVACAO_CERTIFICADO\r\n"
    "  FROM ORVAN_VEN.PEDIDO P\r\n"
    " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\r\n"
    " ORDER BY P.NUMERO_PEDIDO\r\n";

// One row per product of each order of key 0, over the invoices generated or issued. NOTAS,
// consignee and destination cover the whole print: consignee and destination read "DIVERSOS"
// when the printed orders' invoices differ in them, on every row.
const char* const kSqlHostRelatorio =
    "SELECT NVL(PROD.DESCRICAO_CERTIFICADO, NVL(PROD.DESCRICAO_FATURAMENTO, PROD.DESCRICAO)) DESCRICAO\r\n"
    "     , SUM(ITEM.PESO) PESO\r\n"
    "     , SUM(ITEM.QUANTIDADE) QUANTIDADE\r\n"
    "     , PROD.ESPECIE_VOLUME NATUREZA_VOLUME\r\n"
    "     , NF.NOTAS\r\n"
    "     , NF.CONSIGNATARIO\r\n"
    "     , NF.DESTINO\r\n"
    "     , EMPRESA.RAZAO_SOCIAL REMETENTE\r\n"
    "     , EMPRESA.RAZAO_SOCIAL EMBARCADOR\r\n"
    "     , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE\r\n"
    "     , MAX(NVL(NOTA.MARCA, ' ')) MARCA\r\n"
    "     , EMPRESA.ESTABELECIMENTO_ORIGEM\r\n"
    "     , TO_CHAR(NVL(PROD.SIF, EMPRESA.SIF)) SIF\r\n"
    "     , TO_CHAR(EMPRESA.SIF) SIF_EMPRESA\r\n"
    "     , ROMANEIO.NUMERO_LACRE\r\n"
    "     , ROMANEIO.PLACA_VEICULO\r\n"
    "     , ROMANEIO.PLACA_VEICULO||DECODE(ROMANEIO.PLACA_REBOQUE, NULL, NULL, '/'||ROMANEIO.PLACA_REBOQUE)"
    "||DECODE(ROMANEIO.PLACA_REBOQUE2, NULL, NULL, '/'||ROMANEIO.PLACA_REBOQUE2) PLACAS\r\n"
    "     , SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE\r\n"
    "     , PED.OBSERVACAO_CERTIFICADO\r\n"
    "     , MIN(NOTA.DATA_EMISSAO) DATA_EMISSAO\r\n"
    "     , EMPRESA.CIDADE\r\n"
    "     , PED.SEQUENCIAL_PEDIDO\r\n"
    "     , PROD.SEQUENCIAL_PRODUTO\r\n"
    "     , EMPRESA.CODIGO_EMPRESA\r\n"
    "     , EMPRESA.NOME_FANTASIA\r\n"
    "     , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE\r\n"
    "     , MAX(NOTA.NUMERO_VOLUMES) NUMERO_VOLUMES\r\n"
    "     , MAX(NOTA.EMBALAGEM) EMBALAGEM\r\n"
    "     , TO_CHAR(MIN(ITEM.DATA_PRODUCAO), 'DD/MM/YYYY')||' - '||TO_CHAR(MAX(ITEM.DATA_VALIDADE), 'DD/MM/YYYY') producao_validade_produto\r\n"
    "  FROM ORVAN_MAT.NOTA_SAIDA NOTA\r\n"
    "     , ORVAN_FIN.CLIENTE\r\n"
    "     , ORVAN_FIS.EMPRESA\r\n"
    "     , ORVAN_VEN.ROMANEIO\r\n"
    "     , ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM\r\n"
    "     , ORVAN_VEN.PRODUTO PROD\r\n"
    "     , ORVAN_VEN.PEDIDO PED\r\n"
    "     , (SELECT DECODE(MIN(N.NOTA_SAIDA), MAX(N.NOTA_SAIDA), TO_CHAR(MIN(N.NOTA_SAIDA)),"
    " MIN(N.NOTA_SAIDA)||' a '||MAX(N.NOTA_SAIDA)) NOTAS\r\n"
    "             , DECODE(MIN(C.RAZAO_SOCIAL), MAX(C.RAZAO_SOCIAL), MIN(C.RAZAO_SOCIAL), 'DIVERSOS') CONSIGNATARIO\r\n"
    "             , DECODE(MIN(C.CIDADE||' - '||C.UF), MAX(C.CIDADE||' - '||C.UF), MIN(C.CIDADE||' - '||C.UF), 'DIVERSOS') DESTINO\r\n"
    "          FROM ORVAN_MAT.NOTA_SAIDA N\r\n"
    "             , ORVAN_FIN.CLIENTE C\r\n"
    "         WHERE N.CODIGO_CLIENTE = C.CODIGO_CLIENTE\r\n"
    "           AND N.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE=0)\r\n"
    "           AND (N.SITUACAO = 'G' OR N.SITUACAO = 'I')) NF\r\n"
    " WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE\r\n"
    "   AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA\r\n"
    "   AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\r\n"
    "   AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO\r\n"
    "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO\r\n"
    "   AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO\r\n"
    "   AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE=0)\r\n"
    "   AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')\r\n"
    " GROUP BY PROD.DESCRICAO_CERTIFICADO\r\n"
    "        , PROD.DESCRICAO_FATURAMENTO\r\n"
    "        , PROD.DESCRICAO\r\n"
    "        , PROD.ESPECIE_VOLUME\r\n"
    "        , PROD.SIF\r\n"
    "        , PROD.SEQUENCIAL_PRODUTO\r\n"
    "        , NF.NOTAS\r\n"
    "        , NF.CONSIGNATARIO\r\n"
    "        , NF.DESTINO\r\n"
    "        , EMPRESA.RAZAO_SOCIAL\r\n"
    "        , EMPRESA.CIDADE\r\n"
    "        , EMPRESA.UF\r\n"
    "        , EMPRESA.ESTABELECIMENTO_ORIGEM\r\n"
    "        , EMPRESA.SIF\r\n"
    "        , EMPRESA.CODIGO_EMPRESA\r\n"
    "        , EMPRESA.NOME_FANTASIA\r\n"
    "        , ROMANEIO.NUMERO_LACRE\r\n"
    "        , ROMANEIO.PLACA_VEICULO\r\n"
    "        , ROMANEIO.PLACA_REBOQUE\r\n"
    "        , ROMANEIO.PLACA_REBOQUE2\r\n"
    "        , ROMANEIO.CODIGO_VEICULO\r\n"
    "        , ROMANEIO.DATA_SAIDA\r\n"
    "        , PED.OBSERVACAO_CERTIFICADO\r\n"
    "        , PED.SEQUENCIAL_PEDIDO\r\n"
    " ORDER BY 1, PED.SEQUENCIAL_PEDIDO\r\n";

// NVL makes an unset flag read as 0. A company without a row in PARAMETROS still gives an empty
// result, not a row of zeros.
const char* const kSqlHostVerificaImprimeDados =
    "SELECT NVL(IMPRIME_DADOS_CERTIFICADO, 0) IMPRIME_DADOS_CERTIFICADO\r\n"
    "     , NVL(SOMA_FRETE_NOTA, 0) SOMA_FRETE_NOTA\r\n"
    "  FROM ORVAN_VEN.PARAMETROS\r\n"
    " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\r\n";

// DISTINCT folds the many lots of one establishment into one row, and companies without a number
// are left out. TO_CHAR makes ORDER BY 1 compare text, so "1001" comes before "376".
const char* const kSqlHostSif =
    "SELECT DISTINCT TO_CHAR(E.SIF) SIF\r\n"
    "  FROM ORVAN_VEN.ITEM_PEDIDO IP\r\n"
    "     , ORVAN_VEN.ITEM_PEDIDO_LOTE IPL\r\n"
    "     , ORVAN_PCP.LOTE_ENTRADA LE\r\n"
    "     , ORVAN_FIS.EMPRESA E\r\n"
    " WHERE IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\r\n"
    "   AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\r\n"
    "   AND LE.CODIGO_EMPRESA = E.CODIGO_EMPRESA\r\n"
    "   AND E.SIF IS NOT NULL\r\n"
    "   AND IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE=0)\r\n"
    " ORDER BY 1\r\n";

namespace {

// Clears key 0 before inserting, otherwise the keys of an earlier print would join this one. An
// empty vector leaves key 0 empty, and then the report and Q_SIF return no rows.
void GravaChave0(const std::vector<int64_t>& pedidos) {
  LimpaClausulaIn(0);
  // Order keys go in as numbers; a double holds any key the database hands out.
  for (int64_t pedido : pedidos) InsereClausulaIn(0, Variant(static_cast<double>(pedido)));
}

// Fits only statements without parameters: a parameter must get its value between SetText and
// Open, which is why Q_Pedidos and Q_Verifica_Imprime_Dados are opened step by step in
// CriaFormCertificadoHost.
void Abre(TQuery& q, const char* sql) {
  q.Close();
  q.SQL().SetText(sql);
  q.Open();
}

}  // namespace

TF_CertificadoInspecao* CriaFormCertificadoHost(TComponent* owner, int64_t codigoEmpresa,
                                                int64_t sequencialRomaneio,
                                                const std::vector<int64_t>& pedidos) {
  std::unique_ptr<TF_CertificadoInspecao> form(TForm::Create<TF_CertificadoInspecao>(owner));
  GravaChave0(pedidos);

  Abre(*form->Q_Empresa, kSqlHostEmpresa);
  form->Q_Empresa->Locate("CODIGO_EMPRESA", Variant(codigoEmpresa));

  form->Q_Pedidos->Close();
  form->Q_Pedidos->SQL().SetText(kSqlHostPedidos);
  // The parameter comes from the statement text, so SetText has to run before the value is bound.
  form->Q_Pedidos->ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(sequencialRomaneio);
  form->Q_Pedidos->Open();

  Abre(*form->Q_Relatorio, kSqlHostRelatorio);

  form->Q_Verifica_Imprime_Dados->Close();
  form->Q_Verifica_Imprime_Dados->SQL().SetText(kSqlHostVerificaImprimeDados);
  form->Q_Verifica_Imprime_Dados->ParamByName("CODIGO_EMPRESA").SetAsInteger(codigoEmpresa);
  form->Q_Verifica_Imprime_Dados->Open();

  Abre(*form->Q_SIF, kSqlHostSif);

  // Counts the keys received, not the orders the report found: three keys of which one has no
  // invoice still give 3, and a key passed twice counts twice.
  form->QuantidadeDocumentos = static_cast<int32_t>(pedidos.size());
  // Ends the guard's hold without freeing the form; from here on its lifetime is the business of
  // the owner component.
  return form.release();
}
