/*
 * Shows the receiving orders of one company, filtered by period and situation, and saves the
 * headers edited through the detail form. The filter controls are read in MainTableBeforeOpen, so
 * a new filter takes effect by reopening the list. New, change and delete pass through
 * AbreDetalhe, which lends MainTable to the detail form and reloads the list afterwards. A save is
 * checked in MainTableBeforePost, which ends by locking the stored row and comparing it with what
 * was read; MainTableAfterPost then applies the cached change and brings the linked return lot
 * into line. A refusal shows a message and calls Abort, which stops the save.
 */
#include "receiving/U_OrdemRecebimento.h"

#include <memory>

#include "framework/sql_routines_db.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/vcl/dialogs.h"
#include "framework/sql_routines.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"

// The list from which the receiving screens read their parameters. The destructor passes it on to
// another open list, or leaves it null when there is none.
TF_OrdemRecebimento* F_OrdemRecebimento = nullptr;

// The list's own conditions stay inside the outer select, so the filter's "WHERE" block after
// the marker applies to the list as shown.
const char* const kSqlOrdemRecebimento =
    "SELECT *\n"
    "  FROM (SELECT R.*,\n"
    "       NVL(R.NUMERO_NOTA_ENTRADA, R.NUMERO_ROMANEIO) DOCUMENTO\n"
    "  FROM (SELECT RP.ID_RECEPCAO_PRODUTO, RP.CODIGO_EMPRESA, RP.ID_ENTIDADE, RP.SERIE,\n"
    "               RP.DATA_RECEPCAO, RP.TIPO_RECEPCAO, RP.CODIGO_MOTIVO_DEVOLUCAO_VENDA,\n"
    "               RP.FORMA_ENTRADA, RP.SEQUENCIAL_PEDIDO, RP.ANO_ORDEM_COMPRA,\n"
    "               RP.NUMERO_ORDEM_COMPRA, RP.NUMERO_NOTA_ENTRADA, RP.SEQUENCIAL_NOTA_ENTRADA,\n"
    "               RP.DATA_ENCERRAMENTO,\n"
    "               RP.USUARIO_ENCERRAMENTO, RP.DATA_DESFAZ_ENCERRAMENTO,\n"
    "               RP.USUARIO_DESFAZ_ENCERRAMENTO, RP.HORA_INICIO, RP.USUARIO_INICIO,\n"
    "               RP.SEQUENCIAL_TRANSPORTADORA, RP.PLACA_VEICULO, RP.NUMERO_ROMANEIO,\n"
    "               RP.TIPO_DOCUMENTO, RP.OBSERVACAO, RP.IMPRESSO,\n"
    "               RP.SEQUENCIAL_PEDIDO_EXPORTACAO, RP.SEQUENCIAL_PEDIDO_EXPORT_LOCAL,\n"
    "               RP.SEQUENCIAL_PEDIDO_VENDA, RP.ID_ORDEM_VENDA, RP.CODIGO_ALMOXARIFADO,\n"
    "               RP.ID_DESTINO_RECEPCAO_PRODUTO, RP.ID_PECUARISTA, RP.SEQUENCIAL_NOTA_SAIDA,\n"
    "               RP.ID_PESAGEM, RP.ID_DESTINO_ABATE, RP.CERTIFICADO_SANITARIO,\n"
    "               RP.ID_CATEGORIA_RECEPCAO_PRODUTO, RP.CHAVE_ACESSO_NFE,\n"
    "               RP.UTILIZA_RECEPCAO_FORMA_ENTRADA, RP.UTILIZA_RASTREABILIDADE_ABATE,\n"
    "               RP.UTILIZA_SEQUENCIA_PECA_BANDA, RP.LIBERADA_RECEPCAO,\n"
    "               RP.DATA_LIBERACAO_RECEPCAO, RP.USUARIO_LIBERACAO_RECEPCAO, RP.ORIGEM,\n"
    "               RP.TIPO_RASTREABILIDADE, RP.TIPO_CERTIFICADO, RP.PALETIZAR, RP.TIPO_PALLET,\n"
    "               RP.ID_MODELO_PALLET, RP.ID_IMPORTACAO_PRODUTO, RP.ID_LAYOUT_ARQUIVO_EXP_REC,\n"
    "               RP.ID_LAYOUT_ETIQUETA_TERCEIROS, RP.data_fim_processo,\n"
    "               RP.usuario_fim_processo, RP.USUARIO_IMPORTACAO_RASTREADOS,\n"
    "               RP.DATA_IMPORTACAO_RASTREADOS,\n"
    "               TP.DESCRICAO DESCRICAO_TIPO_RECEPCAO,\n"
    "               DECODE(RP.ORIGEM, 'A', 'Automático', 'M', 'Manual') DESC_ORIGEM,\n"
    "               DECODE(RP.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão',\n"
    "                      'Manual') DESCRICAO_FORMA_ENTRADA,\n"
    "               E.CODIGO_ENTIDADE, E.NOME NOME_ENTIDADE,\n"
    "               TRIM(REPLACE(REPLACE(REPLACE(F.CGC, '.', ''), '/', ''), '-', '')) CNPJ,\n"
    "               F.SIF,\n"
    "               DECODE(F.ORGAO_SANITARIO, NULL, DECODE(F.SIF, NULL, NULL, 'SIF'),\n"
    "                      F.ORGAO_SANITARIO) ORGAO_SANITARIO,\n"
    "               D.CODIGO_DESTINO, D.DESCRICAO DESCRICAO_DESTINO_RECEPCAO,\n"
    "               MD.DESCRICAO DESCRICAO_MOTIVO_DEVOLUCAO,\n"
    "               P.NUMERO_PEDIDO,\n"
    "               A.NOME NOME_ALMOXARIFADO,\n"
    "               T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,\n"
    "               NS.SERIE SERIE_NOTA_SAIDA, NS.NOTA_SAIDA,\n"
    "               PE.CODIGO_PECUARISTA, PE.NOME nome_pecuarista,\n"
    "               DA.DESCRICAO PROCEDENCIA,\n"
    "               CR.CODIGO_CATEGORIA, CR.DESCRICAO_CATEGORIA,\n"
    "               CL.RAZAO_SOCIAL descricao_pedido_venda,\n"
    "               CASE\n"
    "                 WHEN RP.DATA_ENCERRAMENTO IS NULL AND NVL(RP.LIBERADA_RECEPCAO, 0) = 0\n"
    "                   THEN 'Aberta'\n"
    "                 WHEN RP.DATA_ENCERRAMENTO IS NULL AND RP.LIBERADA_RECEPCAO = 1\n"
    "                   THEN 'Liberada'\n"
    "                 WHEN RP.DATA_ENCERRAMENTO IS NOT NULL AND RP.DATA_FIM_PROCESSO IS NULL\n"
    "                      AND NVL(RP.IMPRESSO, 0) = 0 AND NE.DATA_FECHAMENTO IS NULL\n"
    "                   THEN 'Encerrada'\n"
    "                 ELSE 'Finalizada'\n"
    "               END SITUACAO,\n"
    "               NVL(NE.SITUACAO, DECODE(RP.USUARIO_FIM_PROCESSO, NULL, NULL, 'F')) SITUACAO_NFE,\n"
    "               NVL(TO_CHAR(NE.DATA_FECHAMENTO, 'DD/MM/YYYY'),\n"
    "                   TO_CHAR(RP.DATA_FIM_PROCESSO, 'DD/MM/YYYY')) DATA_FECHAMENTO_NFE,\n"
    "               NVL(NE.USUARIO_FECHAMENTO, RP.USUARIO_FIM_PROCESSO) USUARIO_FECHAMENTO_NFE,\n"
    "               DECODE(RP.TIPO_RECEPCAO, 'E', PP.RECEPCAO_ENTRADA,\n"
    "                                        'X', PP.RECEPCAO_TRANSFERENCIA_EXP,\n"
    "                                        'D', PP.RECEPCAO_DEVOLUCAO,\n"
    "                                        'C', PP.RECEPCAO_COMPRA_PRODUTOS,\n"
    "                                        'N', PP.RECEPCAO_CANCELAMENTO_NFE,\n"
    "                                        PP.RECEPCAO_ENTRADA) TIPO_MOVIMENTO,\n"
    "               DECODE(RP.TIPO_RECEPCAO, 'E', 'REC', 'X', 'REC', 'D', 'DEV',\n"
    "                                        'N', TM.ESPECIE_RELACIONADA, 'REC') ESPECIE_MOVIMENTO\n"
    "          FROM ORVAN_VEN.RECEPCAO_PRODUTO RP\n"
    "          JOIN ORVAN_VEN.V_TIPO_ORDEM_RECEBIMENTO TP ON TP.CODIGO = RP.TIPO_RECEPCAO\n"
    "          LEFT JOIN ORVAN_VEN.ENTIDADE E ON E.ID_ENTIDADE = RP.ID_ENTIDADE\n"
    "          LEFT JOIN ORVAN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = RP.ID_ENTIDADE\n"
    "          LEFT JOIN ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO D\n"
    "                 ON D.ID_DESTINO_RECEPCAO_PRODUTO = RP.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "          LEFT JOIN ORVAN_VEN.MOTIVO_DEVOLUCAO_VENDA MD\n"
    "                 ON MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA = RP.CODIGO_MOTIVO_DEVOLUCAO_VENDA\n"
    "          LEFT JOIN ORVAN_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO\n"
    "          LEFT JOIN ORVAN_MAT.ALMOXARIFADO A\n"
    "                 ON A.CODIGO_ALMOXARIFADO = RP.CODIGO_ALMOXARIFADO\n"
    "                AND A.CODIGO_EMPRESA = RP.CODIGO_EMPRESA\n"
    "          LEFT JOIN ORVAN_VEN.TRANSPORTADORA T\n"
    "                 ON T.SEQUENCIAL_TRANSPORTADORA = RP.SEQUENCIAL_TRANSPORTADORA\n"
    "          LEFT JOIN ORVAN_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RP.SEQUENCIAL_NOTA_SAIDA\n"
    "          LEFT JOIN ORVAN_PEC.PECUARISTA PE ON PE.ID_PECUARISTA = RP.ID_PECUARISTA\n"
    "          LEFT JOIN ORVAN_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = RP.ID_DESTINO_ABATE\n"
    "          LEFT JOIN ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO CR\n"
    "                 ON CR.ID_CATEGORIA_RECEPCAO_PRODUTO = RP.ID_CATEGORIA_RECEPCAO_PRODUTO\n"
    "          LEFT JOIN ORVAN_VEN.PEDIDO PV ON PV.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO_VENDA\n"
    "          LEFT JOIN ORVAN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PV.CODIGO_CLIENTE\n"
    "          LEFT JOIN ORVAN_MAT.NOTA_ENTRADA NE\n"
    "                 ON NE.CODIGO_EMPRESA = RP.CODIGO_EMPRESA\n"
    "                AND UPPER(NE.ESPECIE) = 'NFE'\n"
    "                AND NE.NOTA_ENTRADA = RP.NUMERO_NOTA_ENTRADA\n"
    "                AND NE.SERIE = RP.SERIE\n"
    "                AND NVL(NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE) = RP.ID_ENTIDADE\n"
    "          LEFT JOIN ORVAN_PCP.PARAMETROS PP ON PP.CODIGO_EMPRESA = :codigo_empresa\n"
    "          LEFT JOIN ORVAN_MAT.TIPO_MOVIMENTACAO TM\n"
    "                 ON TM.CODIGO_TIPO_MOVIMENTACAO = PP.RECEPCAO_CANCELAMENTO_NFE\n"
    "         WHERE RP.CODIGO_EMPRESA = :codigo_empresa\n"
    "           AND RP.DATA_RECEPCAO BETWEEN :data_inicial AND :data_final\n"
    "           AND RP.FORMA_ENTRADA IN ('L', 'B', 'P', 'M')) R\n"
    " WHERE ((R.SITUACAO = 'Aberta' AND :abertos = 1)\n"
    "     OR (R.SITUACAO = 'Encerrada' AND :encerrados = 1)\n"
    "     OR (R.SITUACAO = 'Liberada' AND :liberadas = 1)\n"
    "     OR (R.SITUACAO = 'Finalizada' AND :finalizados = 1)))\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY DATA_RECEPCAO DESC, ID_RECEPCAO_PRODUTO DESC";

namespace {

// Columns the insert and the update write (HORA_INICIO and IMPRESSO apart).
const char* const kColunas[] = {
    "CODIGO_EMPRESA", "SERIE", "DATA_RECEPCAO", "TIPO_RECEPCAO", "CODIGO_MOTIVO_DEVOLUCAO_VENDA",
    "FORMA_ENTRADA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "NUMERO_NOTA_ENTRADA",
    "SEQUENCIAL_NOTA_ENTRADA", "USUARIO_ENCERRAMENTO", "DATA_DESFAZ_ENCERRAMENTO",
    "USUARIO_DESFAZ_ENCERRAMENTO", "USUARIO_INICIO", "SEQUENCIAL_TRANSPORTADORA", "PLACA_VEICULO",
    "NUMERO_ROMANEIO", "TIPO_DOCUMENTO", "OBSERVACAO", "SEQUENCIAL_PEDIDO_EXPORTACAO",
    "SEQUENCIAL_PEDIDO_EXPORT_LOCAL", "SEQUENCIAL_PEDIDO_VENDA", "ID_ORDEM_VENDA",
    "CODIGO_ALMOXARIFADO", "ID_DESTINO_RECEPCAO_PRODUTO", "ID_PECUARISTA", "SEQUENCIAL_NOTA_SAIDA",
    "ID_PESAGEM", "ID_DESTINO_ABATE", "CERTIFICADO_SANITARIO", "ID_CATEGORIA_RECEPCAO_PRODUTO",
    "CHAVE_ACESSO_NFE", "UTILIZA_RECEPCAO_FORMA_ENTRADA", "UTILIZA_RASTREABILIDADE_ABATE",
    "UTILIZA_SEQUENCIA_PECA_BANDA", "LIBERADA_RECEPCAO", "DATA_LIBERACAO_RECEPCAO",
    "USUARIO_LIBERACAO_RECEPCAO", "ORIGEM", "TIPO_RASTREABILIDADE", "TIPO_CERTIFICADO", "PALETIZAR",
    "TIPO_PALLET", "ID_MODELO_PALLET", "ID_IMPORTACAO_PRODUTO", "ID_LAYOUT_ARQUIVO_EXP_REC",
    "ID_LAYOUT_ETIQUETA_TERCEIROS"};

// The screen edits the visible entity code while the table stores the internal id, so the
// translation is made inside the insert and the update. A code that matches no entity gives NULL
// here, not an error.
const char* const kEntidade =
    "(SELECT ID_ENTIDADE FROM ORVAN_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE)";
// Same translation for the order: the number shown becomes the key that is stored, and an unknown
// number becomes NULL.
const char* const kPedido =
    "(SELECT SEQUENCIAL_PEDIDO FROM ORVAN_VEN.PEDIDO WHERE NUMERO_PEDIDO = :NUMERO_PEDIDO)";
// The closing stamp keeps its time: the list shows it as "dd/mm/yyyy" but reads and writes the
// date itself, so a save of the header does not cut the time off.
const char* const kEncerramento = ":DATA_ENCERRAMENTO";

// Writes the insert, update and delete statements for the list, since a query with joins and
// computed columns needs them spelled out. A parameter named after a field takes its current
// value, and one with the OLD_ prefix the value as read. Columns that come from joins, such as
// NOME_ENTIDADE, are missing here and so are for display only.
void MontaAtualizacoes(TUpdateSQL* u) {
  TStrings& ins = u->InsertSQL();
  ins.Add("INSERT /*PRG #000*/ INTO ORVAN_VEN.RECEPCAO_PRODUTO");
  ins.Add("  (ID_RECEPCAO_PRODUTO, ID_ENTIDADE, SEQUENCIAL_PEDIDO, DATA_ENCERRAMENTO, HORA_INICIO,");
  std::string cols = "   ", vals = "   ";
  const size_t n = std::size(kColunas);
  // Column names and parameters are built in the same loop so that their positions match. Every
  // entry but the last is followed by a comma, the last by the closing bracket: columns A and B
  // would give "A, B)" and ":A, :B)". The opening brackets are in the lines added before and after
  // the loop.
  for (size_t i = 0; i < n; ++i) {
    cols += std::string(kColunas[i]) + (i + 1 < n ? ", " : ")");
    vals += std::string(":") + kColunas[i] + (i + 1 < n ? ", " : ")");
  }
  ins.Add(cols);
  ins.Add("VALUES");
  // These values must keep the order of the first column line: id, entity, order, closing date,
  // start time. HORA_INICIO is the database clock at the insert; the update leaves it out, so
  // later saves keep the start time. IMPRESSO is written only by the update, and the list reads a
  // null there as 0.
  ins.Add(std::string("  (:ID_RECEPCAO_PRODUTO, ") + kEntidade + ", " + kPedido + ", " +
          kEncerramento + ", SYSDATE,");
  ins.Add(vals);

  TStrings& upd = u->ModifySQL();
  upd.Add("UPDATE /*PRG #000*/ ORVAN_VEN.RECEPCAO_PRODUTO");
  upd.Add("   SET ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO,");
  upd.Add(std::string("       ID_ENTIDADE = ") + kEntidade + ",");
  upd.Add(std::string("       SEQUENCIAL_PEDIDO = ") + kPedido + ",");
  upd.Add(std::string("       DATA_ENCERRAMENTO = ") + kEncerramento + ",");
  upd.Add("       IMPRESSO = :IMPRESSO,");
  // The last column gets no comma because the WHERE line follows it directly.
  for (size_t i = 0; i < n; ++i)
    upd.Add(std::string("       ") + kColunas[i] + " = :" + kColunas[i] + (i + 1 < n ? "," : ""));
  // Finds the row by the key as it was read, so the right row is updated even if the key field
  // holds another value by now.
  upd.Add(" WHERE ID_RECEPCAO_PRODUTO = :OLD_ID_RECEPCAO_PRODUTO");

  u->DeleteSQL().Add("DELETE /*PRG #000*/ FROM ORVAN_VEN.RECEPCAO_PRODUTO");
  u->DeleteSQL().Add(" WHERE ID_RECEPCAO_PRODUTO = :OLD_ID_RECEPCAO_PRODUTO");
}

// Gives the return lot query its select and its write statements. The query is tied to one
// receiving order by :id_recepcao_produto. Columns absent from the list below, among them the
// joined names, GERADO_AUTOMATICAMENTE and data_fim_processo, can be read but are not written by
// these statements.
void MontaDevolucao(TQuery* q, TUpdateSQL* u) {
  for (const char* l : {
           "SELECT /*PRG# 8351*/ LD.ID_LOTE_DEVOLUCAO, LD.DATA, LD.ID_BOLETIM_OCORRENCIA_DEV,",
           "       LD.CODIGO_CLIENTE, LD.SEQUENCIAL_NOTA_ENTRADA, LD.CODIGO_MOTORISTA,",
           "       LD.SEQUENCIAL_TRANSPORTADORA, LD.CODIGO_VEICULO, LD.PLACA_VEICULO,",
           "       LD.DATA_ENCERRAMENTO, LD.USUARIO_ENCERRAMENTO, LD.DATA_DESFAZ_ENCERRAMENTO,",
           "       LD.USUARIO_DESFAZ_ENCERRAMENTO, LD.ID_RECEPCAO_PRODUTO,",
           "       NVL(LD.GERADO_AUTOMATICAMENTE, 0) GERADO_AUTOMATICAMENTE,",
           "       'Pedido: ' || P.NUMERO_PEDIDO || ' - ' ||",
           "       DECODE(B.OPERACAO, 'I', 'Integral', 'Parcial') DESC_BOLETIM_OCORRENCIA,",
           "       C.RAZAO_SOCIAL RAZAO_CLIENTE, C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE,",
           "       NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE, FU.NOME NOME_MOTORISTA,",
           "       T.RAZAO_SOCIAL RAZAO_TRANSPORTADORA, EQ.DESCRICAO desc_veiculo,",
           "       B.SEQUENCIAL_PEDIDO, NVL(CP.REFATURAMENTO, 0) REFATURAMENTO,",
           "       LD.data_fim_processo, B.OPERACAO,",
           "       SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(LD.CODIGO_VEICULO), 1, 30) DESCRICAO_EQUIPAMENTO",
           "  FROM ORVAN_VEN.LOTE_DEVOLUCAO LD",
           "  LEFT JOIN ORVAN_VEN.BOLETIM_OCORRENCIA_DEV B",
           "         ON B.ID_BOLETIM_OCORRENCIA_DEV = LD.ID_BOLETIM_OCORRENCIA_DEV",
           "  LEFT JOIN ORVAN_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO",
           "  LEFT JOIN ORVAN_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO",
           "  LEFT JOIN ORVAN_FIN.CLIENTE C ON C.CODIGO_CLIENTE = LD.CODIGO_CLIENTE",
           "  LEFT JOIN ORVAN_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = LD.SEQUENCIAL_NOTA_ENTRADA",
           "  LEFT JOIN ORVAN_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = LD.CODIGO_MOTORISTA",
           "  LEFT JOIN ORVAN_VEN.TRANSPORTADORA T",
           "         ON T.SEQUENCIAL_TRANSPORTADORA = LD.SEQUENCIAL_TRANSPORTADORA",
           "  LEFT JOIN ORVAN_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = LD.CODIGO_VEICULO",
           " WHERE LD.ID_RECEPCAO_PRODUTO = :id_recepcao_produto"})
    q->SQL().Add(l);
  const char* cols[] = {"ID_LOTE_DEVOLUCAO", "DATA", "ID_BOLETIM_OCORRENCIA_DEV", "CODIGO_CLIENTE",
                        "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_MOTORISTA", "SEQUENCIAL_TRANSPORTADORA",
                        "CODIGO_VEICULO", "PLACA_VEICULO", "DATA_ENCERRAMENTO", "USUARIO_ENCERRAMENTO",
                        "DATA_DESFAZ_ENCERRAMENTO", "USUARIO_DESFAZ_ENCERRAMENTO",
                        "ID_RECEPCAO_PRODUTO"};
  std::string c, v, s;
  const size_t n = std::size(cols);
  // One pass fills the insert columns, the insert values and the SET list, so a column added to
  // the array reaches all three statements in matching order.
  for (size_t i = 0; i < n; ++i) {
    const std::string sep = i + 1 < n ? ", " : "";
    c += std::string(cols[i]) + sep;
    v += std::string(":") + cols[i] + sep;
    s += std::string(cols[i]) + " = :" + cols[i] + sep;
  }
  u->InsertSQL().Add("INSERT INTO ORVAN_VEN.LOTE_DEVOLUCAO (" + c + ")");
  u->InsertSQL().Add("VALUES (" + v + ")");
  u->ModifySQL().Add("UPDATE ORVAN_VEN.LOTE_DEVOLUCAO SET " + s);
  u->ModifySQL().Add(" WHERE ID_LOTE_DEVOLUCAO = :OLD_ID_LOTE_DEVOLUCAO");
  u->DeleteSQL().Add("DELETE FROM ORVAN_VEN.LOTE_DEVOLUCAO WHERE ID_LOTE_DEVOLUCAO = :OLD_ID_LOTE_DEVOLUCAO");
}

TQuery* NovaConsulta(TComponent* owner, const std::string& name) {
  auto* q = new TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName("Data_Base");
  return q;
}

// Creates a situation box already ticked, so the first opening of the list covers all four
// situations. The caller assigns OnClick afterwards, so ticking here cannot run the reload.
TCheckBox* Caixa(TComponent* owner, TWinControl* parent, const std::string& name,
                 const std::string& caption) {
  auto* c = NewControl<TCheckBox>(owner, name, parent);
  c->SetCaption(caption);
  c->SetChecked(true);
  return c;
}

// The mask's slashes stay in the text, so an edit nobody filled is not an empty string; the test
// looks for digits instead. "  /  /    " counts as no date, while "05/  /    " counts as filled
// and is left to DataDoTexto.
bool SemData(const std::string& texto) {
  for (char ch : texto)
    if (ch >= '0' && ch <= '9') return false;
  return true;
}

// A period edit's text as a date; `padrao` when it is not one.
TDateTime DataDoTexto(const std::string& texto, TDateTime padrao) {
  TDateTime d;
  // A partly filled or impossible date, such as "31/02/2024", falls back to the default instead of
  // raising an error.
  return TryStrToDate(texto, d) ? d : padrao;
}

}  // namespace

TF_OrdemRecebimento::TF_OrdemRecebimento(TComponent* owner) : TF_EntryGrid5(owner) {
  SetName("F_OrdemRecebimento");
  SetCaption("Ordem de Recebimento");

  Panel_Filtro = NewControl<TPanel>(this, "Panel_Filtro", this);
  lbEmpresa = NewControl<TLabel>(this, "lbEmpresa", Panel_Filtro);
  lbEmpresa->SetCaption("Empresa");
  cbEmpresas = NewControl<TDBLookupComboBox>(this, "cbEmpresas", Panel_Filtro);
  lbPeriodo = NewControl<TLabel>(this, "lbPeriodo", Panel_Filtro);
  lbPeriodo->SetCaption("Período");
  EdtDataInicio = NewControl<TMaskEdit>(this, "EdtDataInicio", Panel_Filtro);
  // The 1 in the mask keeps the slashes in Text, which the date conversion needs.
  EdtDataInicio->SetEditMask("!99/99/0000;1;_");
  lbA = NewControl<TLabel>(this, "lbA", Panel_Filtro);
  lbA->SetCaption("a");
  EdtDataFinal = NewControl<TMaskEdit>(this, "EdtDataFinal", Panel_Filtro);
  EdtDataFinal->SetEditMask("!99/99/0000;1;_");
  gbSituacao = NewControl<TGroupBox>(this, "gbSituacao", Panel_Filtro);
  gbSituacao->SetCaption("Situação");
  cbAbertos = Caixa(this, gbSituacao, "cbAbertos", "Abertos");
  cbLiberadas = Caixa(this, gbSituacao, "cbLiberadas", "Liberadas");
  cbEncerradas = Caixa(this, gbSituacao, "cbEncerradas", "Recepção Encerrada");
  cbFinalizadas = Caixa(this, gbSituacao, "cbFinalizadas", "Finalizadas");
  // Connected once all four boxes exist, because a reload started by one of them reads the state
  // of all.
  for (TCheckBox* c : {cbAbertos, cbLiberadas, cbEncerradas, cbFinalizadas})
    c->OnClick = [this](TComponent* s) { AtualizaSituacao(s); };

  // Parameter datasets.
  Q_Empresa = NovaConsulta(this, "Q_Empresa");
  Q_Empresa->SQL().Add("SELECT CODIGO_EMPRESA,");
  // Code 7 shows as "(07) " followed by the name. The two-digit padding also serves ORDER BY 2,
  // which sorts by this text: without it, 10 would come before 7.
  Q_Empresa->SQL().Add("       '(' || TO_CHAR(CODIGO_EMPRESA, 'FM09') || ') ' || RAZAO_SOCIAL NOME");
  Q_Empresa->SQL().Add("  FROM ORVAN_FIS.EMPRESA");
  // Leaves out the companies for which PERMISSAO_EMPRESA does not return 1, so they cannot be
  // picked as filter.
  Q_Empresa->SQL().Add(" WHERE ORVAN.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1");
  Q_Empresa->SQL().Add(" ORDER BY 2");
  DS_Empresa = new TDataSource(this);
  DS_Empresa->SetName("DS_Empresa");
  DS_Empresa->SetDataSet(Q_Empresa);
  cbEmpresas->SetListSource(DS_Empresa);
  // KeyValue is therefore the company code, and this is the value that the parameter queries and
  // the list bind.
  cbEmpresas->KeyField = "CODIGO_EMPRESA";
  cbEmpresas->ListField = "NOME";
  cbEmpresas->OnCloseUp = [this](TComponent* s) { cbEmpresasCloseUp(s); };

  Q_Parametros = NovaConsulta(this, "Q_Parametros");
  Q_Parametros->SQL().Add(
      "SELECT SOLICITA_PLACA_RECEPCAO, PALLETIZA_AUTOMATICO_RECEPCAO, ID_PALLET_RECEPCAO_PRODUTO,");
  Q_Parametros->SQL().Add(
      "       ID_LAYOUT_TESTEIRA_RECEPCAO, ID_LAYOUT_TENDAL_RECEPCAO, UTILIZA_DATA_ABATE_RECEPCAO,");
  Q_Parametros->SQL().Add(
      "       UTILIZA_DATA_VALIDADE_RECEPCAO, UTILIZA_NUMERO_LOTE_RECEPCAO, OBRIGA_DATA_VALIDADE_RECEPCAO,");
  Q_Parametros->SQL().Add(
      "       OBRIGA_NUMERO_LOTE_RECEPCAO, OBRIGA_SIF_COMPRA_PRODUTOS, SOLICITA_SIF_COMPRA_PRODUTOS,");
  Q_Parametros->SQL().Add(
      "       UTILIZA_LEITURA_ETQ_FORNECEDOR, TARA_RECEPCAO, ARREDONDA_PESO_GANCHEIRA,");
  Q_Parametros->SQL().Add(
      "       CONFIRMAR_PESO_TRANSFERENCIA, OBRIG_INF_TRANSP_RECEPCAO, UTILIZA_ALMOX_PADRAO_RECEPCAO,");
  Q_Parametros->SQL().Add(
      "       ALMOXARIFADO_PADRAO_RECEPCAO, VALIDA_DOC_REC_TRANSF_PRODUTO, UTILIZA_TRANSF_PROD_RASTREADO,");
  Q_Parametros->SQL().Add(
      "       OBRIGATORIO_ORDEM_COMPRA, OBRIGATORIO_DOCUMENTO, PERMITE_REC_PROD_PESO_PADRAO,");
  Q_Parametros->SQL().Add(
      "       PERMIT_LIBERAR_OR_SEM_CHAVE_NF, ATIVA_CONTROLE_LOG_ETIQUETA, EXIGE_RECEPCAO_CANCELAMENTO");
  Q_Parametros->SQL().Add("  FROM ORVAN_VEN.PARAMETROS");
  Q_Parametros->SQL().Add(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // The company is bound at each opening, so the query only has to be closed and opened again to
  // follow the combo.
  Q_Parametros->BeforeOpen = [this](TDataSet* d) { Q_ParametrosBeforeOpen(d); };

  Q_NotaEntradaParametro = NovaConsulta(this, "Q_NotaEntradaParametro");
  Q_NotaEntradaParametro->SQL().Add("SELECT mascara_numero_documento");
  Q_NotaEntradaParametro->SQL().Add("  FROM ORVAN_MAT.NOTA_ENTRADA_PARAMETROS");
  Q_NotaEntradaParametro->SQL().Add(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_NotaEntradaParametro->BeforeOpen = [this](TDataSet* d) { Q_NotaEntradaParametroBeforeOpen(d); };

  Q_ParametroMateriais = NovaConsulta(this, "Q_ParametroMateriais");
  Q_ParametroMateriais->SQL().Add("SELECT utiliza_normativa_brc, almoxarifado_recep_material");
  Q_ParametroMateriais->SQL().Add("  FROM ORVAN_MAT.PARAMETRO_MATERIAIS");
  // This query has no BeforeOpen handler here; MainTableAfterOpen binds its company before opening
  // it.
  Q_ParametroMateriais->SQL().Add(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

  // The list.
  MainTable->SQL().SetText(kSqlOrdemRecebimento);
  MontaAtualizacoes(UPD_MainTable);
  MainTable->BeforeOpen = [this](TDataSet* d) { MainTableBeforeOpen(d); };
  MainTable->AfterOpen = [this](TDataSet* d) { MainTableAfterOpen(d); };
  MainTable->BeforeClose = [this](TDataSet* d) { MainTableBeforeClose(d); };
  MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };
  MainTable->AfterPost = [this](TDataSet* d) { MainTableAfterPost(d); };
  MainTable->BeforeDelete = [this](TDataSet* d) { MainTableBeforeDelete(d); };
  MainTable->BeforePost = [this](TDataSet* d) { MainTableBeforePost(d); };

  UPD_DevolucaoFisica = new TUpdateSQL(this);
  UPD_DevolucaoFisica->SetName("UPD_DevolucaoFisica");
  Q_DevolucaoFisica = NovaConsulta(this, "Q_DevolucaoFisica");
  // Post and Delete change only the cache. The AfterPost and AfterDelete handlers call
  // ApplyUpdates at once, so the lot still reaches the database with each of them.
  Q_DevolucaoFisica->SetCachedUpdates(true);
  Q_DevolucaoFisica->SetUpdateObject(UPD_DevolucaoFisica);
  MontaDevolucao(Q_DevolucaoFisica, UPD_DevolucaoFisica);
  Q_DevolucaoFisica->AfterOpen = [this](TDataSet* d) { Q_DevolucaoFisicaAfterOpen(d); };
  Q_DevolucaoFisica->AfterInsert = [this](TDataSet* d) { Q_DevolucaoFisicaAfterInsert(d); };
  Q_DevolucaoFisica->AfterPost = [this](TDataSet* d) { Q_DevolucaoFisicaAfterPost(d); };
  Q_DevolucaoFisica->BeforeDelete = [this](TDataSet* d) { Q_DevolucaoFisicaBeforeDelete(d); };
  Q_DevolucaoFisica->AfterDelete = [this](TDataSet* d) { Q_DevolucaoFisicaAfterDelete(d); };
  DS_DevolucaoFisica = new TDataSource(this);
  DS_DevolucaoFisica->SetName("DS_DevolucaoFisica");
  DS_DevolucaoFisica->SetDataSet(Q_DevolucaoFisica);

  // Grid: a read-only banded view.
  Grid_OrdemRecebimento = NewControl<TcxGrid>(this, "Grid_OrdemRecebimento", this);
  View_OrdemRecebimento = new TcxGridDBBandedTableView(this);
  View_OrdemRecebimento->SetName("View_OrdemRecebimento");
  View_OrdemRecebimento->DataController().SetDataSource(DS_MainTable);
  // Only the view is locked. MainTable itself stays editable, because AbreDetalhe hands this same
  // dataset to the detail form for the changes.
  View_OrdemRecebimento->OptionsData.Editing = false;
  View_OrdemRecebimento->OptionsData.Inserting = false;
  View_OrdemRecebimento->OptionsData.Deleting = false;
  Grid_OrdemRecebimento->SetView(View_OrdemRecebimento);
  // The bands are addressed by position: the last number of each entry in the column table is an
  // index into this list, 0 for the order, 1 for the closing, 2 for the finishing. A band put in
  // between means renumbering the columns.
  auto& bandas = View_OrdemRecebimento->Bands();
  bandas.push_back({"Ordem de Recebimento", true, 0, static_cast<TColor>(12369084), clWindowText});
  bandas.push_back({"Encerramento", true, 0, static_cast<TColor>(14573611), clWhite});
  bandas.push_back({"Finalização", true, 0, static_cast<TColor>(4488248), clWhite});
  struct Coluna {
    const char* nome;
    const char* campo;
    const char* titulo;
    int banda;
  };
  // DOCUMENTO is the entry note number or, when that is null, the number in NUMERO_ROMANEIO. The
  // date in the finishing band comes from the statement as text already formatted, unlike
  // DATA_ENCERRAMENTO, which gets its display format in MainTableAfterOpen.
  const Coluna colunas[] = {
      {"ColNumero", "ID_RECEPCAO_PRODUTO", "Número", 0},
      {"ColOrigem", "DESC_ORIGEM", "Origem", 0},
      {"ColData", "DATA_RECEPCAO", "Data", 0},
      {"ColEntidade", "CODIGO_ENTIDADE", "Entidade", 0},
      {"ColRazaoSocial", "NOME_ENTIDADE", "Razão Social", 0},
      {"ColDocumento", "DOCUMENTO", "Documento", 0},
      {"ColSerie", "SERIE", "Série", 0},
      {"ColTipo", "DESCRICAO_TIPO_RECEPCAO", "Tipo", 0},
      {"ColFormaEntrada", "DESCRICAO_FORMA_ENTRADA", "Forma Entrada", 0},
      {"ColTransportadora", "RAZAO_SOCIAL_TRANSPORTADORA", "Transportadora", 0},
      {"ColPlaca", "PLACA_VEICULO", "Placa", 0},
      {"ColSituacao", "SITUACAO", "Situação", 0},
      {"ColDataEncerramento", "DATA_ENCERRAMENTO", "Data", 1},
      {"ColUsuarioEncerramento", "USUARIO_ENCERRAMENTO", "Usuário", 1},
      {"ColDataFinalizacao", "DATA_FECHAMENTO_NFE", "Data", 2},
      {"ColUsuarioFinalizacao", "USUARIO_FECHAMENTO_NFE", "Usuário", 2},
  };
  for (const Coluna& c : colunas) {
    TcxGridColumn* col = View_OrdemRecebimento->CreateColumn(c.nome);
    col->Caption = c.titulo;
    col->DataBinding.FieldName = c.campo;
    col->Position.BandIndex = c.banda;
    col->Options.Editing = false;
  }
  // A double click does the same as the change button, since the grid does not edit in place.
  View_OrdemRecebimento->OnDblClick = [this](TComponent* s) { B_AlteraClick(s); };
  cxGridBandTV = View_OrdemRecebimento;

  // The base's print is hidden on this list.
  B_Print->SetVisible(false);
  Imprime1->SetVisible(false);

  OnShow = [this](TComponent* s) { FormShow(s); };
  B_Localiza->OnClick = [this](TComponent* s) { B_LocalizaClick(s); };
  B_Novo->OnClick = [this](TComponent* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TComponent* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TComponent* s) { B_ExcluiClick(s); };
}

// Closing a list that is not the current one changes nothing. With lists A, B and C opened in that
// order and C current, closing C makes B current, while closing A leaves C in place.
TF_OrdemRecebimento::~TF_OrdemRecebimento() {
  if (F_OrdemRecebimento != this) return;
  // Another list still open (modeless lists may be several) becomes the one the receiving
  // screens read their parameters from: the one created last.
  F_OrdemRecebimento = nullptr;
  // This form can still be among the screen's forms while it is being destroyed, hence the test
  // against this.
  const TScreen& tela = Application().Screen();
  for (int i = tela.FormCount() - 1; i >= 0; --i)
    if (auto* lista = dynamic_cast<TF_OrdemRecebimento*>(tela.Forms(i)); lista && lista != this) {
      F_OrdemRecebimento = lista;
      break;
    }
}

// Period and company are filled in before the base FormShow, so a list opened from there already
// finds its filter values. The default period is the last 30 days: on 31/03 it starts on 01/03.
void TF_OrdemRecebimento::FormShow(TComponent* Sender) {
  EdtDataInicio->SetText(FormatDateTime("dd/mm/yyyy", Date() - 30));
  EdtDataFinal->SetText(FormatDateTime("dd/mm/yyyy", Date()));
  Q_Empresa->Close();
  Q_Empresa->Open();
  cbEmpresas->SetKeyValue(Variant(static_cast<int64_t>(EmpresaAtual())));
  // Moves the query itself to the chosen company, because MainTableAfterInsert takes the company
  // of a new order from the current row of Q_Empresa and not from the combo.
  Q_Empresa->Locate("CODIGO_EMPRESA", cbEmpresas->KeyValue());
  TF_EntryGrid5::FormShow(Sender);
  codigoPaisEmpresa = LeConfiguracao("CODIGO_PAIS_EMPRESA");
}

// The note parameters are reopened first, as MainTableAfterOpen reads the document mask from them.
// The other parameter queries need no line here: the list's own close and open events reload them
// for the chosen company.
void TF_OrdemRecebimento::ReabreLista() {
  Q_NotaEntradaParametro->Close();
  Q_NotaEntradaParametro->Open();
  MainTable->Close();
  MainTable->Open();
}

void TF_OrdemRecebimento::B_LocalizaClick(TComponent* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  // Ends in Abort, so after a refusal neither the later checks nor the reload runs and the list
  // keeps its rows.
  auto recusa = [this](const std::string& msg, TMaskEdit* edit) {
    MessageDlg(msg, TMsgDlgType::mtWarning, mbOK);
    if (edit->CanFocus()) SetActiveControl(edit);
    Abort();
  };
  if (SemData(EdtDataInicio->Text()))
    recusa("Data Início do Período deve ser informada. Por favor, verifique!", EdtDataInicio);
  if (SemData(EdtDataFinal->Text()))
    recusa("Data Final do Período deve ser informada. Por favor, verifique!", EdtDataFinal);
  // Uses the same defaults as MainTableBeforeOpen, so the comparison judges the period that will
  // really be queried: a final date that cannot be read counts as today, a start date as 30 days
  // ago. Equal dates are accepted and give a single day.
  if (DataDoTexto(EdtDataFinal->Text(), Date()) < DataDoTexto(EdtDataInicio->Text(), Date() - 30))
    recusa("Data Início do Período deverá ser menor ou igual a Data Final. Por favor, verifique!",
           EdtDataInicio);
  ReabreLista();
}

// Keeps Q_Empresa on the row chosen in the combo before the list is reloaded. The period is not
// checked on this path; a date that cannot be read falls back to its default when the parameters
// are bound.
void TF_OrdemRecebimento::cbEmpresasCloseUp(TComponent*) {
  Q_Empresa->Locate("CODIGO_EMPRESA", cbEmpresas->KeyValue());
  ReabreLista();
}

void TF_OrdemRecebimento::AtualizaSituacao(TComponent*) {
  // Ticking boxes while the form is built or hidden must not reach the database.
  if (!Visible()) return;
  ReabreLista();
}

// Turns the filter controls into parameters just before each opening. Each box becomes 1 or 0 and
// switches one situation of the statement on or off; with no box ticked the list is empty. New
// orders get a date without time, so the BETWEEN that ends at midnight of the final date still
// includes that day.
void TF_OrdemRecebimento::MainTableBeforeOpen(TDataSet*) {
  MainTable->ParamByName("codigo_empresa").SetValue(cbEmpresas->KeyValue());
  MainTable->ParamByName("abertos").SetAsInteger(cbAbertos->Checked() ? 1 : 0);
  MainTable->ParamByName("encerrados").SetAsInteger(cbEncerradas->Checked() ? 1 : 0);
  MainTable->ParamByName("finalizados").SetAsInteger(cbFinalizadas->Checked() ? 1 : 0);
  MainTable->ParamByName("liberadas").SetAsInteger(cbLiberadas->Checked() ? 1 : 0);
  MainTable->ParamByName("data_inicial").SetAsDate(DataDoTexto(EdtDataInicio->Text(), Date() - 30));
  MainTable->ParamByName("data_final").SetAsDate(DataDoTexto(EdtDataFinal->Text(), Date()));
}

void TF_OrdemRecebimento::MainTableAfterOpen(TDataSet* DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  MainTable->FieldByName("DATA_ENCERRAMENTO")->SetDisplayFormat("dd/mm/yyyy");
  // A missing country setting counts as not Paraguay, so the list then takes the access key mask.
  const bool paraguai = !codigoPaisEmpresa.IsNull() && codigoPaisEmpresa.AsInteger() == 5860;
  if (!paraguai) {
    // The 0 in the mask keeps the separators out of the field, so it holds just the 44 digits of
    // the key.
    MainTable->FieldByName("CHAVE_ACESSO_NFE")
        ->SetEditMask("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_");
  } else {
    // In this branch the document numbers follow the mask set for the company. DOCUMENTO gets a
    // display format but no edit mask, because the statement computes it and the update does not
    // write it.
    const std::string mascara =
        Q_NotaEntradaParametro->Active() && !Q_NotaEntradaParametro->IsEmpty()
            ? Q_NotaEntradaParametro->FieldByName("mascara_numero_documento")->AsString()
            : "";
    MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->SetDisplayFormat(mascara);
    MainTable->FieldByName("DOCUMENTO")->SetDisplayFormat(mascara);
    MainTable->FieldByName("NUMERO_NOTA_ENTRADA")->SetEditMask(mascara);
  }
  // Opened without closing first because MainTableBeforeClose has already closed it.
  // Q_ParametroMateriais has no such partner and is closed here.
  Q_Parametros->Open();
  Q_ParametroMateriais->Close();
  Q_ParametroMateriais->ParamByName("CODIGO_EMPRESA").SetValue(cbEmpresas->KeyValue());
  Q_ParametroMateriais->Open();
}

// Open does nothing on a dataset that is already open, so without this close a change of company
// would leave the parameters of the former one in use.
void TF_OrdemRecebimento::MainTableBeforeClose(TDataSet*) { Q_Parametros->Close(); }

// Sets the starting values of a new order: a purchase ("C") read by scanner ("L"), entered by hand
// ("M") and still open. The user can change them in the detail form before MainTableBeforePost
// checks them.
void TF_OrdemRecebimento::MainTableAfterInsert(TDataSet*) {
  auto campo = [this](const char* n) { return MainTable->FieldByName(n); };
  // The key is drawn now and not at the save, because a return lot started with the order copies
  // it while the order is still unsaved. An insert that is cancelled leaves a gap in the sequence.
  campo("ID_RECEPCAO_PRODUTO")->SetAsFloat(ProximaSequencia("ORVAN_VEN.SQ_RECEPCAO_PRODUTO"));
  // The cast to a whole number cuts the time of day: 45000.75 becomes 45000, midnight of the same
  // day.
  campo("DATA_RECEPCAO")->SetAsDateTime(static_cast<double>(static_cast<int64_t>(DataHoraServidor())));
  campo("CODIGO_EMPRESA")->SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value());
  campo("USUARIO_INICIO")->SetAsString(UsuarioBanco());
  campo("TIPO_RECEPCAO")->SetAsString("C");
  campo("IMPRESSO")->SetAsInteger(0);
  campo("FORMA_ENTRADA")->SetAsString("L");
  campo("TIPO_DOCUMENTO")->SetAsString(LeConfiguracao("TIPO_DOCUMENTO_RECEPCAO").AsString());
  campo("UTILIZA_RECEPCAO_FORMA_ENTRADA")->SetAsInteger(0);
  campo("UTILIZA_RASTREABILIDADE_ABATE")->SetAsInteger(0);
  campo("UTILIZA_SEQUENCIA_PECA_BANDA")->SetAsInteger(1);
  campo("ORGAO_SANITARIO")->SetAsString("SIF");
  campo("LIBERADA_RECEPCAO")->SetAsInteger(0);
  // Like ORGAO_SANITARIO above, this is a computed column: the value only fills the screen until
  // the list is read again and is not part of the insert.
  campo("SITUACAO")->SetAsString("Aberta");
  campo("ORIGEM")->SetAsString("M");
  campo("TIPO_RASTREABILIDADE")->SetAsString("P");
  campo("PALETIZAR")->SetAsInteger(0);

  // Stays null until one of the rules below finds a warehouse. If none does, the field is left
  // empty, and MainTableBeforePost later refuses the save for types other than "M".
  Variant almoxarifado;
  auto padraoRecepcao = [&]() {
    if (Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName("UTILIZA_ALMOX_PADRAO_RECEPCAO")->AsInteger() == 1)
      almoxarifado = Q_Parametros->FieldByName("ALMOXARIFADO_PADRAO_RECEPCAO")->Value();
  };
  // With the BRC flag at 1, the warehouse of the materials parameters comes first and the
  // receiving default steps in only when that one is 0 or null. With materials warehouse 12 and
  // default 3, the order gets 12; with 0 it gets 3, provided UTILIZA_ALMOX_PADRAO_RECEPCAO is 1.
  // Without the flag only the receiving default is tried.
  const bool brc = Q_ParametroMateriais->Active() && !Q_ParametroMateriais->IsEmpty() &&
                   Q_ParametroMateriais->FieldByName("utiliza_normativa_brc")->AsInteger() == 1;
  if (!brc) {
    padraoRecepcao();
  } else {
    const int recepMaterial =
        Q_ParametroMateriais->FieldByName("almoxarifado_recep_material")->AsInteger();
    if (recepMaterial != 0)
      almoxarifado = Q_ParametroMateriais->FieldByName("almoxarifado_recep_material")->Value();
    else
      padraoRecepcao();
  }
  if (!almoxarifado.IsNull()) {
    campo("CODIGO_ALMOXARIFADO")->SetValue(almoxarifado);
    // The new row has not been through the statement's joins, so the name is looked up here. The
    // company is part of the search, as in the list's join, because a warehouse code is matched
    // within its company.
    campo("NOME_ALMOXARIFADO")
        ->SetValue(BuscaValor("ORVAN_MAT.ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO",
                              "CODIGO_EMPRESA = :2", almoxarifado, campo("CODIGO_EMPRESA")->Value()));
  }
}

// Loads the return lot of the current order. The opening can leave the lot in edit or insert
// state, as Q_DevolucaoFisicaAfterOpen decides from the state of the order.
void TF_OrdemRecebimento::AbreDevolucao() {
  Q_DevolucaoFisica->Close();
  Q_DevolucaoFisica->ParamByName("id_recepcao_produto")
      .SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
  Q_DevolucaoFisica->Open();
}

// Applies the order before touching its lot, so that a new lot refers to an order already stored.
// What follows depends on the type: a return posts its lot, and any other type deletes a lot left
// from the time the order was a return.
void TF_OrdemRecebimento::MainTableAfterPost(TDataSet* DataSet) {
  TF_EntryGrid5::MainTableAfterPost(DataSet);
  MainTable->ApplyUpdates();
  // After the post the dataset is back in browse state, so the test uses the state that
  // MainTableBeforePost kept in StatusQuery.
  if (StatusQuery != dsEdit && StatusQuery != dsInsert) return;
  if (MainTable->FieldByName("TIPO_RECEPCAO")->AsString() != "D") {
    AbreDevolucao();
    // An order changed from "D" to "C", for example, loses its lot here, subject to the check in
    // Q_DevolucaoFisicaBeforeDelete.
    if (!Q_DevolucaoFisica->IsEmpty()) Q_DevolucaoFisica->Delete();
  } else if (Q_DevolucaoFisica->Active()) {
    // Posting also applies the lot through Q_DevolucaoFisicaAfterPost. The Edit that follows
    // reopens it, so the screen can go on changing the lot after the save.
    if (Q_DevolucaoFisica->State() == dsEdit || Q_DevolucaoFisica->State() == dsInsert)
      Q_DevolucaoFisica->Post();
    Q_DevolucaoFisica->Edit();
  }
}

// Removes the lot before the order it refers to. If the lot is closed, its own BeforeDelete
// aborts, and as that happens inside this event the order is not deleted either.
void TF_OrdemRecebimento::MainTableBeforeDelete(TDataSet*) {
  AbreDevolucao();
  // Ends the edit or insert that the opening may have started, so that Delete acts on the stored
  // row and not on a pending new one.
  Q_DevolucaoFisica->Cancel();
  if (!Q_DevolucaoFisica->IsEmpty()) Q_DevolucaoFisica->Delete();
}

void TF_OrdemRecebimento::Q_ParametrosBeforeOpen(TDataSet*) {
  Q_Parametros->ParamByName("CODIGO_EMPRESA").SetValue(cbEmpresas->KeyValue());
}

void TF_OrdemRecebimento::Q_NotaEntradaParametroBeforeOpen(TDataSet*) {
  Q_NotaEntradaParametro->ParamByName("CODIGO_EMPRESA").SetValue(cbEmpresas->KeyValue());
}

// Puts the lot in the same mode as its order, for returns only. An order being edited that has a
// lot opens it for editing; one without a lot, such as an order just changed to "D", starts a new
// one, and so does a new order. While the order is merely browsed, the lot stays untouched.
void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterOpen(TDataSet*) {
  if (MainTable->FieldByName("TIPO_RECEPCAO")->AsString() != "D") return;
  if (MainTable->State() == dsEdit && !Q_DevolucaoFisica->IsEmpty())
    Q_DevolucaoFisica->Edit();
  else if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
    Q_DevolucaoFisica->Insert();
}

// Links the new lot to the order through the key drawn when the order was inserted. DATA is cut to
// the day, and MainTableBeforePost copies it to DATA_RECEPCAO, so for a return the lot sets the
// date of the order.
void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterInsert(TDataSet*) {
  Q_DevolucaoFisica->FieldByName("ID_LOTE_DEVOLUCAO")
      ->SetAsFloat(ProximaSequencia("ORVAN_VEN.SQ_LOTE_DEVOLUCAO"));
  Q_DevolucaoFisica->FieldByName("DATA")
      ->SetAsDateTime(static_cast<double>(static_cast<int64_t>(DataHoraServidor())));
  Q_DevolucaoFisica->FieldByName("ID_RECEPCAO_PRODUTO")
      ->SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value());
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterPost(TDataSet*) { Q_DevolucaoFisica->ApplyUpdates(); }

void TF_OrdemRecebimento::Q_DevolucaoFisicaBeforeDelete(TDataSet*) {
  // Looks at the closing date as read from the database, so clearing the field on the screen does
  // not make a closed lot deletable.
  if (!Q_DevolucaoFisica->FieldByName("DATA_ENCERRAMENTO")->OldValue().IsNull()) {
    MessageDlg("Não é permitido excluir uma Entrada Física de Devolução já encerrada!",
               TMsgDlgType::mtError, mbOK);
    Abort();
  }
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterDelete(TDataSet*) { Q_DevolucaoFisica->ApplyUpdates(); }

// ---------------------------------------------------------------------------------------------
// New, change and delete through the detail form
// ---------------------------------------------------------------------------------------------

namespace {

enum class Operacao { Novo, Altera, Exclui };

}  // namespace

// Runs one operation in a detail form and then brings the list up to date. The form is also
// published in F_OrdemRecebimentoDetalhe, through which the checks in MainTableBeforePost find the
// edits to focus. The same clean-up runs after success and after an exception.
static void AbreDetalhe(TF_OrdemRecebimento* lista, Operacao op) {
  auto* detalhe = TForm::Create<TF_OrdemRecebimentoDetalhe>(lista);
  F_OrdemRecebimentoDetalhe = detalhe;
  TQuery* q = lista->MainTable;
  // Drops a change left pending, so the detail form starts from the row as it was read.
  if (q->State() == dsEdit || q->State() == dsInsert) q->Cancel();
  // The key is read before the operation because the reload loses the position. A new or a deleted
  // order has no former row to go back to.
  const Variant id = op == Operacao::Altera ? q->FieldByName("ID_RECEPCAO_PRODUTO")->Value() : Variant::Null();
  auto fim = [&] {
    // Cleared before the form is freed, so that nothing run by the reload below can reach a form
    // that no longer exists.
    F_OrdemRecebimentoDetalhe = nullptr;
    detalhe->Free();
    lista->B_LocalizaClick(lista);
    // Finds nothing when the order has left the filter, for example when it was released while the
    // "Liberadas" box is not ticked.
    if (op == Operacao::Altera) q->Locate("ID_RECEPCAO_PRODUTO", id);
  };
  try {
    if (op == Operacao::Novo)
      detalhe->NovoRegistro(q);
    else if (op == Operacao::Altera)
      detalhe->AlteraRegistro(q);
    else
      detalhe->ExcluiRegistro(q, true, 0);
  } catch (...) {
    fim();
    // Passes the exception on after the clean-up, so the caller still learns that the operation
    // did not finish.
    throw;
  }
  fim();
}

void TF_OrdemRecebimento::B_NovoClick(TComponent*) { AbreDetalhe(this, Operacao::Novo); }

void TF_OrdemRecebimento::B_AlteraClick(TComponent* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  AbreDetalhe(this, Operacao::Altera);
}

void TF_OrdemRecebimento::B_ExcluiClick(TComponent* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  AbreDetalhe(this, Operacao::Exclui);
}

// ---------------------------------------------------------------------------------------------
// Header validation before saving
// ---------------------------------------------------------------------------------------------

namespace {

// Treats null, empty and text made of spaces alike: "   " is blank, "0" is not.
bool Branco(const Variant& v) { return v.IsNull() || Trim(v.AsString()).empty(); }

// Runs a statement in a query of its own and returns it open on the first row. There is no owner,
// so the returned pointer alone keeps it alive, and fields must be read while the caller still
// holds it. Values are bound by name after the text is set, because the text defines the
// parameters.
std::unique_ptr<TQuery> Le(const std::string& sql, const std::vector<std::pair<std::string, Variant>>& valores) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText(sql);
  for (const auto& [nome, valor] : valores) q->ParamByName(nome).SetValue(valor);
  q->Open();
  return q;
}

// Shows the message, moves the focus (and the page) of the open detail form, aborts.
[[noreturn]] void Recusa(const std::string& msg, TMsgDlgType tipo, TWinControl* foco = nullptr,
                         TTabSheet* pagina = nullptr) {
  MessageDlg(msg, tipo, mbOK);
  // The page comes to the front first, since a control on a hidden page cannot take the focus and
  // CanFocus would skip it.
  if (pagina && pagina->PageControl()) pagina->PageControl()->SetActivePage(pagina);
  if (foco && foco->CanFocus()) foco->SetFocus();
  // Raises the silent exception, so the user sees just the message above and the caller's next
  // lines do not run.
  Abort();
}

}  // namespace

// Reads the order again with FOR UPDATE, which locks its row until the transaction ends and waits
// if another session holds it. The answer is the stored state at that moment and cannot change
// under the caller while the lock lasts. A row that is gone means another station deleted the
// order, and this is raised as EOrdemAlterada.
TF_OrdemRecebimento::EstadoOrdem TF_OrdemRecebimento::TravaOrdem() {
  const Variant id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->Value();
  auto q = Le(
      "SELECT NVL(RP.LIBERADA_RECEPCAO, 0) LIBERADA_RECEPCAO, RP.DATA_ENCERRAMENTO, RP.DATA_FIM_PROCESSO,\n"
      "       NVL(RP.IMPRESSO, 0) IMPRESSO, RP.ID_IMPORTACAO_PRODUTO, RP.TIPO_RECEPCAO\n"
      "  FROM ORVAN_VEN.RECEPCAO_PRODUTO RP\n"
      " WHERE RP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
      "   FOR UPDATE",
      {{"ID_RECEPCAO_PRODUTO", id}});
  if (q->IsEmpty())
    throw EOrdemAlterada("Atenção! A Ordem de Recebimento " + id.AsString() +
                         " foi excluída em outra estação. Por favor, verifique!");
  EstadoOrdem e;
  e.liberada = q->FieldByName("LIBERADA_RECEPCAO")->AsInteger() == 1;
  e.encerrada = !q->FieldByName("DATA_ENCERRAMENTO")->IsNull();
  e.importacao = q->FieldByName("ID_IMPORTACAO_PRODUTO")->Value();
  e.tipo = q->FieldByName("TIPO_RECEPCAO")->AsString();
  // The list's rule, less the NF-e entry note (closed outside this library).
  if (!e.encerrada)
    e.situacao = e.liberada ? "Liberada" : "Aberta";
  else
    e.situacao = q->FieldByName("DATA_FIM_PROCESSO")->IsNull() && q->FieldByName("IMPRESSO")->AsInteger() == 0
                     ? "Encerrada"
                     : "Finalizada";
  return e;
}

// Tells whether the stored order is still the one this screen read. It compares with OldValue, the
// value as read, because the current values may hold the user's own edits and would look like
// changes made elsewhere. Type, release flag, closing and import are compared; a change to another
// column, such as the note text, goes unnoticed here.
bool TF_OrdemRecebimento::TelaAtual(const EstadoOrdem& e) const {
  TField* liberada = MainTable->FieldByName("LIBERADA_RECEPCAO");
  TField* importacao = MainTable->FieldByName("ID_IMPORTACAO_PRODUTO");
  // An import linked on this screen and not saved yet is this screen's own change.
  const bool mesmaImportacao =
      e.importacao.IsNull() || (!importacao->IsNull() && importacao->AsFloat() == e.importacao.AsFloat());
  const Variant encerramento = MainTable->FieldByName("DATA_ENCERRAMENTO")->OldValue();
  const Variant tipo = MainTable->FieldByName("TIPO_RECEPCAO")->OldValue();
  // A null release flag counts as 0, matching the NVL in TravaOrdem. For the closing only its
  // presence is compared, so a different closing date by itself does not count as a change.
  return (liberada->OldValue().IsNull() ? 0 : liberada->OldValue().AsInteger()) == (e.liberada ? 1 : 0) &&
         (encerramento.IsNull() || Trim(encerramento.AsString()).empty()) == !e.encerrada &&
         (tipo.IsNull() ? std::string() : tipo.AsString()) == e.tipo && mesmaImportacao;
}

std::string TF_OrdemRecebimento::MensagemOrdemAlterada(const Variant& id, const std::string& situacao) {
  return "Atenção! A Ordem de Recebimento " + id.AsString() + " foi alterada em outra estação e encontra-se " +
         situacao + ". A tela foi atualizada. Por favor, verifique!";
}

// Checks and completes the header before it is saved. A return first takes its values from the
// lot, then come the required fields, the look-ups in other tables and the clearing of fields that
// do not apply, and last the lock on the stored row. Any refusal stops the post and leaves the
// dataset in its edit state. Without a detail form d is null, and the messages still appear but
// move no focus.
void TF_OrdemRecebimento::MainTableBeforePost(TDataSet*) {
  TQuery* q = MainTable;
  auto campo = [q](const char* n) { return q->FieldByName(n); };
  // Reads 0 when the company has no parameter row. This turns off the checks that ask for 1, but
  // turns on the note check, which asks for PERMIT_LIBERAR_OR_SEM_CHAVE_NF to be 0.
  auto parametro = [this](const char* n) {
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty() ? Q_Parametros->FieldByName(n)->AsInteger() : 0;
  };
  TF_OrdemRecebimentoDetalhe* d = F_OrdemRecebimentoDetalhe;
  const auto erro = TMsgDlgType::mtError;
  const auto aviso = TMsgDlgType::mtWarning;

  // Kept for MainTableAfterPost, which can no longer tell an insert from an edit by the state of
  // the dataset.
  StatusQuery = q->State();
  const std::string tipo = campo("TIPO_RECEPCAO")->AsString();
  // For a return the lot is the source of date, entity, carrier and plate. They are copied before
  // the required fields are tested, so the tests below judge the values of the lot.
  if (tipo == "D" && Q_DevolucaoFisica->Active()) {
    campo("DATA_RECEPCAO")->SetValue(Q_DevolucaoFisica->FieldByName("DATA")->Value());
    campo("CODIGO_ENTIDADE")->SetValue(Q_DevolucaoFisica->FieldByName("CODIGO_CLIENTE")->Value());
    // Setting the field in code does not make the user leave the edit, so its exit handler is
    // called by hand for the new entity.
    if (d) d->DBEdt_EntidadeExit(d->DBEdt_Entidade);
    campo("SEQUENCIAL_TRANSPORTADORA")->SetValue(Q_DevolucaoFisica->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value());
    campo("PLACA_VEICULO")->SetValue(Q_DevolucaoFisica->FieldByName("PLACA_VEICULO")->Value());
  }
  if (campo("DATA_RECEPCAO")->IsNull())
    Recusa("O campo Data Recepção é obrigatório. Por favor, verifique!", erro, d ? d->DBEdt_DataRecepcao : nullptr);
  if (campo("CODIGO_ENTIDADE")->IsNull())
    Recusa("O campo entidade é obrigatório. Por favor, verifique!", erro, d ? d->DBEdt_Entidade : nullptr);
  // Returns are exempt. For the other types the note number is required unless the company allows
  // orders without it, and a number given is then compared with the entry notes.
  if (tipo != "D" && parametro("PERMIT_LIBERAR_OR_SEM_CHAVE_NF") == 0) {
    if (Branco(campo("NUMERO_NOTA_ENTRADA")->Value()))
      Recusa("É necessário informar o número da Chave de Acesso NFe. Por favor, verifique!", erro,
             d ? d->DBEdt_ChaveAcessoNFe : nullptr);
    ValidarNotaEntrada();
  }
  // Refuses only when year and number are both null; types "D" and "N" need no purchase order.
  if (parametro("OBRIGATORIO_ORDEM_COMPRA") == 1 && tipo != "D" && tipo != "N" &&
      campo("ANO_ORDEM_COMPRA")->IsNull() && campo("NUMERO_ORDEM_COMPRA")->IsNull())
    Recusa("A ordem de compra é campo obrigatório. Por favor, verifique!", erro, d ? d->DBEdt_OrdemCompra : nullptr);
  if (tipo != "M" && campo("CODIGO_ALMOXARIFADO")->IsNull())
    Recusa("O campo Almoxarifado é obrigatório. Por favor, verifique!", erro,
           d ? d->DBEdt_AlmoxarifadoPadrao : nullptr, d ? d->tsItensReceber : nullptr);
  // Type "N" must wait until the lots of the outgoing note are released.
  if (tipo == "N") ValidarOrdemProducao();
  if (parametro("OBRIG_INF_TRANSP_RECEPCAO") == 1 && tipo != "R" && tipo != "N") {
    TField* t = campo("SEQUENCIAL_TRANSPORTADORA");
    // The negated comparison also refuses 0 and negative keys, not just null.
    if (t->IsNull() || !(t->AsFloat() > 0))
      Recusa("ATENÇÃO. É Obrigatório informar a Transportadora. Por favor, verifique!", aviso,
             d ? d->DBEdt_Transportadora : nullptr, d ? d->tsOutrasInformacoes : nullptr);
    // Looks the carrier up by its own key, so a null answer means that there is no such carrier.
    if (BuscaValor("ORVAN_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA", "",
                   t->Value())
            .IsNull())
      Recusa("ATENÇÃO! Transportadora inválida. Por favor, verifique!", aviso, d ? d->DBEdt_Transportadora : nullptr,
             d ? d->tsOutrasInformacoes : nullptr);
  }
  if (parametro("SOLICITA_PLACA_RECEPCAO") == 1 && tipo != "R" && tipo != "N" &&
      Branco(campo("PLACA_VEICULO")->Value()))
    Recusa("É necessário informar a Placa Veículo. Por favor, verifique!", erro, nullptr,
           d ? d->tsOutrasInformacoes : nullptr);
  if (!campo("CODIGO_ENTIDADE")->IsNull() && campo("CODIGO_ENTIDADE")->AsFloat() != 0) {
    // EntidadeAtiva works with the internal id, so the visible code is translated first; a code
    // that is not found is passed on as 0.
    const Variant id = BuscaValor("ORVAN_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "",
                                  campo("CODIGO_ENTIDADE")->Value());
    if (EntidadeAtiva(id.IsNull() ? 0 : id.AsFloat()) == 0)
      Recusa("Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", erro,
             d ? d->DBEdt_Entidade : nullptr);
  }
  // A carrier is an entity too and gets the same check. It applies whenever a carrier is filled
  // in, even if the company does not require one.
  if (!campo("SEQUENCIAL_TRANSPORTADORA")->IsNull() && campo("SEQUENCIAL_TRANSPORTADORA")->AsFloat() != 0) {
    const Variant id = BuscaValor("ORVAN_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "",
                                  campo("SEQUENCIAL_TRANSPORTADORA")->Value());
    if (EntidadeAtiva(id.IsNull() ? 0 : id.AsFloat()) == 0)
      Recusa("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
             erro);
  }
  if (tipo == "E" && campo("CODIGO_ENTIDADE")->AsFloat() > 0 && campo("NUMERO_NOTA_ENTRADA")->AsFloat() > 0) {
    if (StatusQuery == dsInsert) {
      ValidarConsistenciaEntrada();
    } else {
      // On an edit the consistency check runs only if one of these four fields changed. The check
      // looks for rows not yet tied to a received item, so repeating it for an unchanged order
      // could refuse one whose items have since been received.
      for (const char* c : {"CODIGO_ENTIDADE", "NUMERO_NOTA_ENTRADA", "SERIE", "TIPO_RECEPCAO"}) {
        const Variant novo = campo(c)->Value(), velho = campo(c)->OldValue();
        // Null is compared apart because AsString would make null and an empty text look the same.
        // SERIE going from null to "1" counts as a change, null to null does not; the first
        // difference is enough, hence the break.
        if (novo.IsNull() != velho.IsNull() || novo.AsString() != velho.AsString()) {
          ValidarConsistenciaEntrada();
          break;
        }
      }
    }
  }
  // Slaughter traceability needs the supplier's inspection number, which the list brings in from
  // the supplier record. The slaughter destination is required only for traceability type "A".
  if (campo("UTILIZA_RASTREABILIDADE_ABATE")->AsInteger() == 1) {
    if (campo("SIF")->IsNull())
      Recusa("Atenção: É necessário que seja informado no cadastro do fornecedor o órgão sanitário e seu respectivo "
             "número (Ex. SIF)!",
             erro, nullptr, d ? d->tsRastreabilidade : nullptr);
    if (campo("ID_DESTINO_ABATE")->IsNull() && campo("TIPO_RASTREABILIDADE")->AsString() == "A")
      Recusa("O campo Habilitação é obrigatório. Por favor, verifique!", erro, nullptr,
             d ? d->tsRastreabilidade : nullptr);
  }
  // Type "P" does not use the slaughter fields, so values left from another type are removed. A
  // new order starts with type "P" and UTILIZA_SEQUENCIA_PECA_BANDA at 1; saved that way through
  // the detail form, it is stored with 0.
  if (d && campo("TIPO_RASTREABILIDADE")->AsString() == "P") {
    campo("ID_DESTINO_ABATE")->Clear();
    campo("PROCEDENCIA")->Clear();
    campo("UTILIZA_SEQUENCIA_PECA_BANDA")->SetAsInteger(0);
  }
  if (tipo == "I") {
    const bool brc = Q_ParametroMateriais->Active() && !Q_ParametroMateriais->IsEmpty() &&
                     Q_ParametroMateriais->FieldByName("utiliza_normativa_brc")->AsInteger() == 1;
    if (!brc)
      Recusa("Atenção! É necessário informar o campo nos Parâmetros Materiais / Normativa BRC campo Utiliza "
             "Normativa BRC!",
             erro);
    // Type "I" is received by hand, whatever entry form was chosen on the screen.
    campo("FORMA_ENTRADA")->SetAsString("M");
    // The supplier needs an approval that is valid today and not revoked. TRUNC takes the time off
    // the current date, so an approval ending at midnight of today's date still counts at 15:00.
    auto h = Le(
        "SELECT 1\n"
        "  FROM ORVAN_MAT.BRC_HOMOLOG_FORNECEDOR H\n"
        "  JOIN ORVAN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = H.CODIGO_FORNECEDOR\n"
        "  JOIN ORVAN_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
        " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE\n"
        "   AND TRUNC(SYSDATE) BETWEEN H.DATA_INICIAL AND H.DATA_FINAL\n"
        "   AND H.data_revogacao IS NULL",
        {{"CODIGO_ENTIDADE", campo("CODIGO_ENTIDADE")->Value()}});
    if (h->IsEmpty()) Recusa("Fornecedor não Homologado nas Normativas BRC!", aviso);
    if (Branco(campo("NUMERO_ORDEM_COMPRA")->Value())) Recusa("É Necessário informar a Ordem de Compra!", aviso);
  }
  // Keeps the pallet fields in step with each other: type "E" drops the model, type "M" requires
  // one, and an order without pallets loses both type and model, so no leftover choice is saved.
  if (campo("PALETIZAR")->AsInteger() != 0) {
    if (campo("TIPO_PALLET")->AsString() == "E") {
      campo("ID_MODELO_PALLET")->Clear();
    } else if (campo("TIPO_PALLET")->AsString() == "M" && Branco(campo("ID_MODELO_PALLET")->Value())) {
      Recusa("É necessário informar o Modelo do Pallet!", erro);
    }
  } else {
    campo("TIPO_PALLET")->Clear();
    campo("ID_MODELO_PALLET")->Clear();
  }
  // Called only when the detail form has set it, and after the pallet fields are settled, so it
  // sees the values about to be saved.
  if (d && d->VerificaPaletizacaoObrigatoria) d->VerificaPaletizacaoObrigatoria();
  // An insert has no stored row to lock or compare, so it skips this step.
  if (q->State() == dsEdit) {
    // Saving writes the whole row back (and, by the type, keeps or deletes the devolution lot):
    // only over the order as this screen read it. Last, once no message can wait for the user:
    // the lock is held until the save commits.
    const EstadoOrdem e = TravaOrdem();
    // Throws instead of calling Recusa: a message box here would keep the row locked for as long
    // as the user leaves it open.
    if (!TelaAtual(e))
      throw EOrdemAlterada("Atenção! A Ordem de Recebimento " + campo("ID_RECEPCAO_PRODUTO")->AsString() +
                           " foi alterada em outra estação e encontra-se " + e.situacao +
                           ". Abra a ordem novamente para alterá-la. Por favor, verifique!");
  }
}

// Compares the order with an entry note of the same number, series and entity. Notes whose
// category has no physical receiving, or whose company does not have that parameter at 'O', are
// not returned, and with no row the order passes. If several notes match, the one with the lowest
// key is judged.
void TF_OrdemRecebimento::ValidarNotaEntrada() {
  auto campo = [this](const char* n) { return MainTable->FieldByName(n); };
  auto ne = Le(
      "SELECT NE.SITUACAO, NE.DATA_ENTRADA\n"
      "  FROM ORVAN_MAT.NOTA_ENTRADA NE\n"
      "  JOIN ORVAN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.CODIGO_CATEGORIA = NE.CODIGO_CATEGORIA\n"
      "  JOIN ORVAN_MAT.NOTA_ENTRADA_PARAMETROS NP ON NP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
      " WHERE NE.NOTA_ENTRADA = :NOTA_ENTRADA\n"
      "   AND NE.SERIE = :SERIE\n"
      "   AND NVL(NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE) = :CODIGO_ENTIDADE\n"
      "   AND C.POSSUI_RECEPCAO_FISICA = 1\n"
      "   AND NP.RECEPCAO_FISICA = 'O'\n"
      " ORDER BY NE.SEQUENCIAL_NOTA_ENTRADA",
      {{"NOTA_ENTRADA", campo("NUMERO_NOTA_ENTRADA")->Value()},
       {"SERIE", campo("SERIE")->Value()},
       {"CODIGO_ENTIDADE", campo("CODIGO_ENTIDADE")->Value()}});
  if (ne->IsEmpty()) return;
  TF_OrdemRecebimentoDetalhe* d = F_OrdemRecebimentoDetalhe;
  // A note with situation "F" is closed and can take no more goods, so the order is refused before
  // the dates are compared.
  if (ne->FieldByName("SITUACAO")->AsString() == "F")
    Recusa("Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!",
           TMsgDlgType::mtWarning, d ? d->DBEdt_ChaveAcessoNFe : nullptr);
  const TDateTime entrada = ne->FieldByName("DATA_ENTRADA")->AsDateTime();
  // The casts drop the time of day, so only the days have to agree: 45000.3 and 45000.9 match,
  // 45000.9 and 45001.0 do not. A note without an entry date is refused as well.
  if (ne->FieldByName("DATA_ENTRADA")->IsNull() ||
      static_cast<int64_t>(entrada) != static_cast<int64_t>(campo("DATA_RECEPCAO")->AsDateTime()))
    Recusa("Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota "
           "Entrada no. " +
               campo("NUMERO_NOTA_ENTRADA")->AsString() + " com data de entrada: " +
               ne->FieldByName("DATA_ENTRADA")->AsString() +
               "! A data de entrada da nota e a data da recepção física precisam ser as mesmas. Por favor, "
               "verifique!",
           TMsgDlgType::mtError, d ? d->DBEdt_DataRecepcao : nullptr);
}

// Blocks the order while lots of the outgoing note are still unreleased. The number typed as entry
// note is searched among the outgoing notes, together with series and entity, and leads through
// the order's items to lots with LIBERADO = 0. No such lot means the order may go on.
void TF_OrdemRecebimento::ValidarOrdemProducao() {
  auto campo = [this](const char* n) { return MainTable->FieldByName(n); };
  auto lote = Le(
      "SELECT LE.ID_TABELA_PCP, RP.NUMERO_NOTA_ENTRADA\n"
      "  FROM ORVAN_PCP.LOTE_ENTRADA LE\n"
      "  JOIN ORVAN_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
      "  JOIN ORVAN_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
      "  JOIN ORVAN_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
      "  JOIN ORVAN_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
      "  JOIN ORVAN_VEN.ENTIDADE E ON E.ID_ENTIDADE = CL.ID_ENTIDADE\n"
      "  LEFT JOIN ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO\n"
      "  LEFT JOIN ORVAN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO\n"
      " WHERE LE.LIBERADO = 0\n"
      "   AND NS.NOTA_SAIDA = :NOTA_SAIDA\n"
      "   AND NS.SERIE = :SERIE\n"
      "   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
      {{"NOTA_SAIDA", campo("NUMERO_NOTA_ENTRADA")->Value()},
       {"SERIE", campo("SERIE")->Value()},
       {"CODIGO_ENTIDADE", campo("CODIGO_ENTIDADE")->Value()}});
  if (lote->IsEmpty()) return;
  // Decides which document the message names. A lot with a production order, say 512, asks for OP
  // 512 to be closed first; a lot without one names the entry note under which it was received.
  // Only the first lot found is reported, so the next attempt may name another.
  const Variant op = lote->FieldByName("ID_TABELA_PCP")->Value();
  Application().MessageBox(
      op.IsNull() ? "Operação não permitida! É necessário primeiro encerrar a Nota de Entrada " +
                        lote->FieldByName("NUMERO_NOTA_ENTRADA")->AsString() + ". Por favor, verifique!"
                  : "Operação não permitida! É necessário primeiro encerrar a OP " + op.AsString() +
                        ". Por favor, verifique!",
      ".:: Advertência ::.", MB_ICONWARNING);
  Abort();
}

// Looks for the note in the incoming consistency rows that are not yet tied to a received item.
// The sender is a company of the group, and it is matched with the entity through the client
// record that has the same CGC.
void TF_OrdemRecebimento::ValidarConsistenciaEntrada() {
  auto campo = [this](const char* n) { return MainTable->FieldByName(n); };
  auto c = Le(
      "SELECT 1\n"
      "  FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
      "  JOIN ORVAN_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = C.CODIGO_EMPRESA_ORIGEM\n"
      "  JOIN ORVAN_FIN.CLIENTE CL ON CL.CGC = EM.CGC\n"
      " WHERE C.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
      "   AND C.SERIE = :SERIE\n"
      "   AND C.ID_ITEM_RECEPCAO_PRODUTO IS NULL\n"
      "   AND CL.CODIGO_CLIENTE = :CODIGO_ENTIDADE",
      {{"NUMERO_DOCUMENTO", campo("NUMERO_NOTA_ENTRADA")->Value()},
       {"SERIE", campo("SERIE")->Value()},
       {"CODIGO_ENTIDADE", campo("CODIGO_ENTIDADE")->Value()}});
  // The missing row matters only for orders read by scanner ("L"); the other entry forms pass
  // without it.
  if (!c->IsEmpty() || campo("FORMA_ENTRADA")->AsString() != "L") return;
  Recusa("Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade "
         "Informada. Por favor, verifique!",
         TMsgDlgType::mtWarning);
}

// Checks an access key on its own, outside the save. An empty key is accepted, as a required
// number is a matter for MainTableBeforePost. ConfereChaveAcesso reports through `mensagens`:
// blank text means no objection, anything else is shown and ends in Abort.
void TF_OrdemRecebimento::ValidaChaveAcessoNFe(const std::string& ChaveAcesso) {
  const std::string chave = Trim(ChaveAcesso);
  if (chave.empty()) return;
  std::string mensagens;
  ConfereChaveAcesso(chave, 0, "", Date(), 55, 0, 0, "", mensagens);
  if (Trim(mensagens).empty()) return;
  TF_OrdemRecebimentoDetalhe* d = F_OrdemRecebimentoDetalhe;
  Recusa("Atenção! " + mensagens + ". Por favor, verifique!", TMsgDlgType::mtError,
         d ? d->DBEdt_ChaveAcessoNFe : nullptr);
}
