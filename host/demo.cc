/*
 * Plays a complete demonstration: it creates a database, drives the screens with scripts, goes
 * through one day of receiving and sale, and prints documents. ExecutaDemo runs the steps in order
 * through etapa, which numbers them, reports ok or FAILED and carries on after a failure. The
 * steps share one database, and the day's steps build on each other: the order must exist before
 * the import, the import must precede the closing, and the closing must precede the sale. Script
 * and SQL texts are constants, written to files in the demo folder and run from there.
 */
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/demo.h"
#include "host/editions.h"
#include "host/print.h"
#include "host/session.h"
#include "platform/core/exceptions.h"

namespace refhost {
namespace {

// The counts describe the freshly loaded orders: of eight, one is Finalizada, so unticking that
// box leaves seven, and unticking the other three empties the list and disables B_Altera. The
// start date of 31/12/2099 is there to fall after the period's end and bring up the date message.
const char* const kListaNaoModal =
    "# The receiving-order list, modeless: filters and the period check.\n"
    "open modeless\n"
    "expect form F_OrdemRecebimento\n"
    "expect value cbAbertos 1\n"
    "expect rows View_OrdemRecebimento 8\n"
    "check cbFinalizadas 0\n"
    "expect rows View_OrdemRecebimento 7\n"
    "check cbAbertos 0\n"
    "check cbLiberadas 0\n"
    "check cbEncerradas 0\n"
    "expect rows View_OrdemRecebimento 0\n"
    "expect enabled B_Altera 0\n"
    "check cbAbertos 1\n"
    "check cbLiberadas 1\n"
    "check cbEncerradas 1\n"
    "check cbFinalizadas 1\n"
    "expect rows View_OrdemRecebimento 8\n"
    "row View_OrdemRecebimento 1\n"
    "type EdtDataInicio 31/12/2099\n"
    "click B_Localiza\n"
    "expect message Data Início do Período deverá ser menor ou igual a Data Final. Por favor, verifique!\n"
    "click B_Sair\n";

// The lines between "open modal" and "end" act while the form is on screen, so the click on B_Sair
// has to be among them. With three of the four situations unticked, the single row left must be
// the one Encerrada order.
const char* const kListaModal =
    "# The receiving-order list, modal: shown until Sair closes it.\n"
    "open modal\n"
    "  expect form F_OrdemRecebimento\n"
    "  expect visible B_Print 0\n"
    "  check cbAbertos 0\n"
    "  check cbLiberadas 0\n"
    "  check cbFinalizadas 0\n"
    "  expect rows View_OrdemRecebimento 1\n"
    "  expect cell View_OrdemRecebimento 1 SITUACAO Encerrada\n"
    "  click B_Sair\n"
    "end\n";

// A day of receiving at the demo plant. The ERP registers the morning's truck (its supplier's
// invoice and the receiving order), the clerk imports the supplier's file into the order on the
// screens, checks the reading consistency and closes the order from the file; in the afternoon
// the ERP bills a sale of those boxes, and the certificate and transit guide are printed for it.
// Avícola Boa Esperança (supplier 103) closes its orders from its JSON files.
const char* const kDiaOrdem =
    "-- The morning's truck, as the ERP registers it: Boa Esperança's invoice 88245 (series 2)\n"
    "-- and the receiving order 1010 that receives it, with the products it expects.\n"
    "INSERT INTO ORVAN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE,\n"
    "  CODIGO_FORNECEDOR, CODIGO_CATEGORIA, DATA_EMISSAO, DATA_ENTRADA, SITUACAO, CHAVE_ACESSO_NFE, VALOR_TOTAL)\n"
    "VALUES (130, 1, 88245, '2', 'NFE', 103, 1, TRUNC(SYSDATE) - 1, TRUNC(SYSDATE), 'A',\n"
    "  '43261221958367000192550020000882451200882458', 4520.0);\n"
    "INSERT INTO ORVAN_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE,\n"
    "  CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO) VALUES (130, 130, 5020, 5, 'KG', 31.0);\n"
    "INSERT INTO ORVAN_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE,\n"
    "  CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO) VALUES (131, 130, 5021, 3, 'KG', 31.0);\n"
    "INSERT INTO ORVAN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,\n"
    "  FORMA_ENTRADA, HORA_INICIO, USUARIO_INICIO, TIPO_DOCUMENTO, IMPRESSO, CODIGO_ALMOXARIFADO,\n"
    "  UTILIZA_RECEPCAO_FORMA_ENTRADA, UTILIZA_RASTREABILIDADE_ABATE, UTILIZA_SEQUENCIA_PECA_BANDA, LIBERADA_RECEPCAO,\n"
    "  ORIGEM, TIPO_RASTREABILIDADE, PALETIZAR, TIPO_PALLET, ID_ENTIDADE, NUMERO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,\n"
    "  CHAVE_ACESSO_NFE, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, ID_LAYOUT_ARQUIVO_EXP_REC)\n"
    "VALUES (1010, 1, '2', TRUNC(SYSDATE), 'C', 'L', TRUNC(SYSDATE) + 0.291667, 'ORVAN', 'NFE', 0, 2, 0, 0, 1, 0,\n"
    "  'M', 'P', 1, 'E', 103, 88245, 130, '43261221958367000192550020000882451200882458', 301, 'QHT7C43', 6);\n"
    "INSERT INTO ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,\n"
    "  CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, ID_CATEGORIA_RECEPCAO_PRODUTO, PROGRAMA_QUANTIDADE,\n"
    "  PALETIZAR, IMPRIMIR_ETIQUETA, GANCHEIRA, IGNORAR_PESO_PADRAO) VALUES (130, 1010, 6, 2, 2, 'L', 3, 0, 0, 1, 0, 0);\n"
    "INSERT INTO ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,\n"
    "  CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, ID_CATEGORIA_RECEPCAO_PRODUTO, PROGRAMA_QUANTIDADE,\n"
    "  PALETIZAR, IMPRIMIR_ETIQUETA, GANCHEIRA, IGNORAR_PESO_PADRAO) VALUES (131, 1010, 7, 2, 2, 'L', 3, 0, 0, 1, 0, 0);\n";

// The clerk's import: the order is the list's first row (received today, the highest number).
const char* const kDiaImporta =
    "# Order 1010: add the supplier's file, check its boxes and process them into the order.\n"
    "open modal\n"
    "  expect cell View_OrdemRecebimento 1 ID_RECEPCAO_PRODUTO 1010\n"
    "  expect cell View_OrdemRecebimento 1 SITUACAO Aberta\n"
    "  row View_OrdemRecebimento 1\n"
    "  when F_OrdemRecebimentoDetalhe\n"
    "    select PageControl1 tsConsistenciaLeitura\n"
    "    when F_OrdemRecebimentoImportarProdutoDetalhe\n"
    "      type edtCaminhoArquivo @ARQUIVO@\n"
    "      answer yes\n"
    "      click btnAdicionaArquivo\n"
    "      expect message Deseja importar o arquivo?\n"
    "      expect rows Q_ItensImportados 8\n"
    "      click B_Importar\n"
    "      expect no-message\n"
    "      click B_Sair\n"
    "    end\n"
    "    click btn_importar\n"
    "    answer yes\n"
    "    click B_Sair\n"
    "  end\n"
    "  click B_Altera\n"
    "  click B_Sair\n"
    "end\n";

// The "when" block stands before the click on B_Altera because it tells what to do in the detail
// form that this click opens. The two expected rows are the two products in the supplier's file.
const char* const kDiaConsistencia =
    "# The reading consistency of order 1010: per product, the boxes the file announced and\n"
    "# those received (none yet).\n"
    "open modal\n"
    "  row View_OrdemRecebimento 1\n"
    "  when F_OrdemRecebimentoDetalhe\n"
    "    expect value DBEdt_OrdemRecebimento 1010\n"
    "    select PageControl1 tsConsistenciaLeitura\n"
    "    expect rows Q_ConsistenciaLeitura 2\n"
    "    click B_Sair\n"
    "  end\n"
    "  click B_Altera\n"
    "  click B_Sair\n"
    "end\n";

// The received boxes are counted in a subquery of their own. Joining them to the file's boxes
// would multiply the rows: five announced and five received boxes of a product would count as 25.
// The document number and series in the filter are those ArquivoDoDia writes into each box.
const char* const kDiaConsultaConsistencia =
    "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, COUNT(*) CAIXAS_ARQUIVO, SUM(C.PESO) PESO_ARQUIVO,\n"
    "       (SELECT COUNT(*) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "         WHERE I.ID_RECEPCAO_PRODUTO = 1010 AND I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) CAIXAS_RECEBIDAS\n"
    "  FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
    "  JOIN ORVAN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO\n"
    " WHERE C.NUMERO_DOCUMENTO = 88245 AND C.SERIE = '2'\n"
    " GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO\n"
    " ORDER BY P.CODIGO_PRODUTO;\n";

// The button's caption proves the result: the same button closes the order and, once it is closed,
// offers to undo that, so a second click would reopen it. "answer yes" comes before the click
// because the question appears while the click is being handled.
const char* const kDiaEncerra =
    "# Close order 1010 from the supplier's file: one received box per box of the file.\n"
    "open modal\n"
    "  row View_OrdemRecebimento 1\n"
    "  when F_OrdemRecebimentoDetalhe\n"
    "    expect value DBEdt_OrdemRecebimento 1010\n"
    "    expect value B_EncerrarRecepcao &Encerrar Recepção\n"
    "    answer yes\n"
    "    click B_EncerrarRecepcao\n"
    "    expect message Confirma o Encerramento para da Recepção?\n"
    "    expect value B_EncerrarRecepcao &Desfazer Encerramento\n"
    "    click B_Sair\n"
    "  end\n"
    "  click B_Altera\n"
    "  expect cell View_OrdemRecebimento 1 SITUACAO Encerrada\n"
    "  click B_Sair\n"
    "end\n";

// The order's situation as the list computes it (SITUACAO is no column of the order).
const char* const kDiaSituacao =
    "SELECT RP.ID_RECEPCAO_PRODUTO,\n"
    "       CASE WHEN RP.DATA_ENCERRAMENTO IS NULL AND NVL(RP.LIBERADA_RECEPCAO, 0) = 0 THEN 'Aberta'\n"
    "            WHEN RP.DATA_ENCERRAMENTO IS NULL AND RP.LIBERADA_RECEPCAO = 1 THEN 'Liberada'\n"
    "            WHEN RP.DATA_ENCERRAMENTO IS NOT NULL AND RP.DATA_FIM_PROCESSO IS NULL AND NVL(RP.IMPRESSO, 0) = 0\n"
    "                 AND NE.DATA_FECHAMENTO IS NULL THEN 'Encerrada'\n"
    "            ELSE 'Finalizada' END SITUACAO,\n"
    "       TO_CHAR(RP.DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI') ENCERRAMENTO, RP.USUARIO_ENCERRAMENTO,\n"
    "       (SELECT COUNT(*) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "         WHERE I.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO) CAIXAS_RECEBIDAS\n"
    "  FROM ORVAN_VEN.RECEPCAO_PRODUTO RP\n"
    "  LEFT JOIN ORVAN_MAT.NOTA_ENTRADA NE\n"
    "         ON NE.CODIGO_EMPRESA = RP.CODIGO_EMPRESA AND UPPER(NE.ESPECIE) = 'NFE'\n"
    "        AND NE.NOTA_ENTRADA = RP.NUMERO_NOTA_ENTRADA AND NE.SERIE = RP.SERIE\n"
    "        AND NVL(NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE) = RP.ID_ENTIDADE\n"
    " WHERE RP.ID_RECEPCAO_PRODUTO = 1010;\n";

// The weights are the sums of the supplier's file: 90.22 for product 6 and 55.01 for product 7,
// together 145.23 net. The gross weight adds the 0.850 tare of eight boxes, 6.80, and gives
// 152.03. The two updates at the end find the entry lots through the boxes received in order 1010,
// so the order has to be closed first; before that they would match no row and the sale would have
// no lots behind it.
const char* const kDiaVenda =
    "-- The afternoon's sale, as the ERP bills it: order 5030 of Supermercados Bom Preço on load\n"
    "-- 30, its invoice 100301 with one item per product, and the order's lots, into which the\n"
    "-- entry lots of the boxes received in order 1010 went.\n"
    "INSERT INTO ORVAN_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, SEQUENCIAL_TRANSPORTADORA,\n"
    "  CODIGO_MOTORISTA, CODIGO_VEICULO, PLACA_VEICULO, NUMERO_LACRE)\n"
    "VALUES (30, 1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 0.75, 301, 7001, 801, 'IXR4B21', '0046012');\n"
    "INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, ID_CATEGORIA_PEDIDO,\n"
    "  DATA_PEDIDO, SEQUENCIAL_ROMANEIO, OBSERVACAO_CERTIFICADO, SITUACAO)\n"
    "VALUES (5030, 24030, 1, 201, 1, TRUNC(SYSDATE), 30, 'Produto congelado, mantido a -18 °C.', 'F');\n"
    "INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE, CODIGO_CLIENTE,\n"
    "  SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, DATA_SAIDA, SITUACAO, MARCA, NUMERO_VOLUMES, EMBALAGEM,\n"
    "  PESO_LIQUIDO, PESO_BRUTO, CHAVE_ACESSO_NFE)\n"
    "VALUES (7030, 1, 100301, '1', 'NFE', 201, 5030, 30, TRUNC(SYSDATE), TRUNC(SYSDATE), 'I', 'BOA ESPERANCA', 8,\n"
    "  'CAIXA PAPELÃO', 145.23, 152.03, '43261287432561000148550010001003011101000307');\n"
    "INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE,\n"
    "  PESO, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO) VALUES (30, 7030, 6, 5, 90.22, 'KG', 21.9);\n"
    "INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE,\n"
    "  PESO, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO) VALUES (31, 7030, 7, 3, 55.01, 'KG', 24.5);\n"
    "INSERT INTO ORVAN_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO,\n"
    "  VALOR_UNITARIO) VALUES (30, 5030, 6, 5, 90.22, 21.9);\n"
    "INSERT INTO ORVAN_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO,\n"
    "  VALOR_UNITARIO) VALUES (31, 5030, 7, 3, 55.01, 24.5);\n"
    "INSERT INTO ORVAN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, PESO)\n"
    "VALUES (30, 30, 5, 90.22);\n"
    "INSERT INTO ORVAN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, PESO)\n"
    "VALUES (31, 31, 3, 55.01);\n"
    "UPDATE ORVAN_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 30\n"
    " WHERE ID_ITEM_RECEPCAO_PRODUTO IN (SELECT ID_ITEM_RECEPCAO_PRODUTO FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO\n"
    "                                     WHERE ID_RECEPCAO_PRODUTO = 1010 AND SEQUENCIAL_PRODUTO = 6);\n"
    "UPDATE ORVAN_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 31\n"
    " WHERE ID_ITEM_RECEPCAO_PRODUTO IN (SELECT ID_ITEM_RECEPCAO_PRODUTO FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO\n"
    "                                     WHERE ID_RECEPCAO_PRODUTO = 1010 AND SEQUENCIAL_PRODUTO = 7);\n";

// The supplier's file of invoice 88245: five boxes of thighs (BE7001), three of breasts (BE7002),
// produced two days ago.
std::string ArquivoDoDia() {
  // Read once, so the dates of all boxes count from the same moment even if midnight passes during
  // the loop.
  const std::time_t agora = std::time(nullptr);
  // Gives the local date a number of days from now as "yyyy-mm-dd"; negative numbers go back in
  // time.
  auto dia = [&](int delta) {
    std::time_t t = agora + static_cast<std::time_t>(delta) * 86400;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return std::string(buf);
  };
  struct Caixa {
    const char* numero;
    const char* produto;
    // Kept as text so the file shows the three decimals as written; as a number, 18.120 would lose
    // its last zero.
    const char* peso;
  };
  // Other texts depend on this table. The import script expects its eight boxes, the consistency
  // script its two products, and the sale repeats its weight sums, so a box added or changed here
  // has to be carried over there.
  const Caixa caixas[] = {{"BE2612000201", "BE7001", "18.120"}, {"BE2612000202", "BE7001", "17.960"},
                          {"BE2612000203", "BE7001", "18.050"}, {"BE2612000204", "BE7001", "18.210"},
                          {"BE2612000205", "BE7001", "17.880"}, {"BE2612000206", "BE7002", "18.300"},
                          {"BE2612000207", "BE7002", "18.440"}, {"BE2612000208", "BE7002", "18.270"}};
  std::string json = "[\n";
  bool primeira = true;
  for (const Caixa& c : caixas) {
    // A box's closing brace is written when the next box begins, or after the loop for the last
    // one. That way no comma follows the last object, which JSON would not allow.
    json += primeira ? " {\n" : " },\n {\n";
    primeira = false;
    json += std::string("  \"NUMERO_CAIXA\": \"") + c.numero + "\",\n";
    json += std::string("  \"CODIGO_PRODUTO\": \"") + c.produto + "\",\n";
    json += "  \"DATA_PRODUCAO\": \"" + dia(-2) + "\",\n";
    // Together with the production date two days back this gives a shelf life of 365 days.
    json += "  \"DATA_VALIDADE\": \"" + dia(363) + "\",\n";
    json += std::string("  \"PESO\": \"") + c.peso + "\",\n";
    json += "  \"TARA_TOTAL\": \"0.850\",\n";
    json += "  \"QTDE_PC_CX\": \"12\",\n";
    // Number and series must be those of the invoice and order inserted by kDiaOrdem, 88245 and
    // "2".
    json += "  \"NUMERO_DOCUMENTO\": \"88245\",\n";
    json += "  \"SERIE_DOCUMENTO\": \"2\"\n";
  }
  json += " }\n]\n";
  return json;
}

// The print entry points of the library's export table, in ordinal order.
const char* const kExportacoesImpressao[] = {
#define ENTRY(ord, name)
#define PENDING(ord, name) #name,
#define PRINT(ord, name, routine) #name,
#include "shell/entry_points.def"
#undef ENTRY
#undef PENDING
#undef PRINT
};

// The print entry points the built library exports today.
std::vector<std::string> ExportacoesDisponiveis() {
  // Tries to resolve each name of the table and keeps those found, in the table's order. The table
  // holds the PENDING and the PRINT entries alike, so an entry not yet exported is simply left out
  // instead of failing a step.
  std::vector<std::string> r;
  // Loaded outside the try block: a failure here is no missing name, and it goes on to the caller,
  // where the step is reported as FAILED.
  Biblioteca lib;
  for (const char* nome : kExportacoesImpressao) {
    try {
      lib.Simbolo(nome);
      r.push_back(nome);
    } catch (const Falha&) {
    }
  }
  return r;
}

void Escreve(const std::filesystem::path& p, const char* texto) {
  std::ofstream out(p, std::ios::binary);
  out << texto;
  // One test covers both cases, since a stream that could not be opened refuses the output as
  // well.
  if (!out) throw Falha("cannot write " + p.string());
}

}  // namespace

// Returns true when no step failed. A failure outside a step, such as a folder that cannot be
// created, reaches the caller as an exception instead. When servidor is given it is used as the
// database and no files are removed; fila applies to the two prints of the day only.
bool ExecutaDemo(const std::string& pasta, std::ostream& out, const std::string& servidor, const std::string& fila) {
  namespace fs = std::filesystem;
  fs::create_directories(pasta);
  const fs::path dir(pasta);
  const std::string banco = servidor.empty() ? (dir / "demo.db").string() : servidor;
  // The local database starts from nothing, because the day inserts fixed keys such as 1010 and
  // 5030 that an earlier run would have left behind. The side files go too: a write-ahead log left
  // from the old SQLite file must not meet a new one. Removing a file that does not exist is no
  // error.
  if (servidor.empty())
    for (const char* sufixo : {"", "-wal", "-shm", "-seq", "-seq-wal", "-seq-shm"}) fs::remove(banco + sufixo);

  bool tudoOk = true;
  int passo = 0;
  // Runs the action at once, so the actions can safely capture local variables by reference. The
  // text an action returns is printed after "ok", and throwing is how it fails. The number is
  // raised before the action runs, so failed steps are counted too.
  auto etapa = [&](const std::string& nome, const std::function<std::string()>& acao) {
    ++passo;
    try {
      std::string detalhe = acao();
      out << "[" << passo << "] " << nome << ": ok" << (detalhe.empty() ? "" : " - " + detalhe) << "\n";
    } catch (const std::exception& e) {
      tudoOk = false;
      out << "[" << passo << "] " << nome << ": FAILED - " << e.what() << "\n";
    }
    // Flushed after each step, so progress shows while a long step runs and the lines so far
    // survive an abrupt end.
    out.flush();
  };

  etapa("create the demo database", [&] {
    CriaBanco(banco, true);
    return Exibivel(banco);
  });
  // Both list scripts run before the day begins, since order 1010 would add a row and upset their
  // counts.
  etapa("open the receiving-order list (modeless) with a script", [&] {
    const fs::path s = dir / "list-modeless.script";
    Escreve(s, kListaNaoModal);
    ExecutaRoteiroArquivo(banco, s.string(), out);
    return s.string();
  });
  etapa("open the receiving-order list (modal) with a script", [&] {
    const fs::path s = dir / "list-modal.script";
    Escreve(s, kListaModal);
    ExecutaRoteiroArquivo(banco, s.string(), out);
    return s.string();
  });
  // The day's receiving, each step as the ERP or the clerk does it.
  const fs::path dia = dir / "day";
  fs::create_directories(dia);
  // Writes the text into the day's folder and runs it from that file, which stays there for
  // reading or running again. The query output is collected and returned, so a step can show it
  // under its own line.
  auto sql = [&](const std::string& nome, const char* texto) {
    const fs::path f = dia / nome;
    Escreve(f, texto);
    std::ostringstream saida, erro;
    // ExecutaSql reports failure by its result, so it is turned into an exception here for etapa
    // to see.
    if (ExecutaSql(banco, f.string(), saida, erro) != 0) throw Falha(erro.str());
    return saida.str();
  };
  // The counterpart of sql for screen scripts: the script's output goes straight to out, and the
  // returned text is the path of the file.
  auto roteiro = [&](const std::string& nome, const std::string& texto) {
    const fs::path f = dia / nome;
    Escreve(f, texto.c_str());
    ExecutaRoteiroArquivo(banco, f.string(), out);
    return f.string();
  };
  // Query lines under the step, indented.
  auto linhas = [](const std::string& texto) {
    // Each line gets its line break in front, so the block can be appended directly to the step's
    // text; an empty result adds nothing.
    std::string r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) r += "\n      " + l;
    return r;
  };
  etapa("the day: the ERP registers the morning's truck (invoice 88245, order 1010)", [&] {
    sql("order.sql", kDiaOrdem);
    return (dia / "order.sql").string();
  });
  etapa("the day: import the supplier's file into order 1010 and process it", [&] {
    const fs::path arquivo = dia / "BOA_ESPERANCA_NF88245.JSON";
    // The temporary string lives until the end of this statement, so the pointer is valid for the
    // whole call.
    Escreve(arquivo, ArquivoDoDia().c_str());
    std::string texto = kDiaImporta;
    // The path is known only at run time, so it replaces the nine characters of the placeholder.
    // Without the placeholder, find would give npos and replace would throw, failing the step.
    texto.replace(texto.find("@ARQUIVO@"), 9, arquivo.string());
    return roteiro("import.script", texto) + ", " + arquivo.string();
  });
  etapa("the day: the reading consistency of order 1010", [&] {
    roteiro("consistency.script", kDiaConsistencia);
    // The received column should still show 0 here, because the boxes are only received when the
    // order is closed in the next step.
    return "boxes by product, announced by the file and received:" + linhas(sql("consistency.sql", kDiaConsultaConsistencia));
  });
  etapa("the day: close order 1010 from the supplier's file", [&] {
    roteiro("close.script", kDiaEncerra);
    // Reads the result from the tables, independently of what the screen showed: after a complete
    // closing, order 1010 is Encerrada with eight received boxes.
    return "the order's situation:" + linhas(sql("situation.sql", kDiaSituacao));
  });
  etapa("the day: the ERP bills the sale of the received boxes (order 5030)", [&] {
    sql("sale.sql", kDiaVenda);
    return (dia / "sale.sql").string();
  });
  // These two are named outright, without first asking which entry points the library exports.
  for (const char* exportacao : {"ex_impressao_certificado_sanitario_marvek", "ex_impressao_guia_transito_marvek"}) {
    etapa(std::string("the day: print ") + exportacao + " for order 5030" + (fila.empty() ? "" : " on " + fila), [&] {
      PedidoImpressao p;
      p.banco = banco;
      p.exportacao = exportacao;
      p.pedidos = {5030};
      // The operator's fields of the official form: the document's number and series, and the
      // cargo's temperature (frozen chicken).
      p.ajustes = {{"NumeroDocumento", "1"}, {"edSerie", "1"}, {"edGrau1", "-18"}};
      // Under the day's folder, so these files stay apart from those of the general print run
      // below.
      p.saida = (dia / "out").string();
      p.fila = fila;
      ResultadoImpressao r = Imprime(p);
      // A refusal or an empty job comes back as a result, not as an exception, so both are turned
      // into Falha; otherwise the step would be reported as ok.
      if (r.recusada) throw Falha("refused: " + r.mensagem);
      if (r.vazia) throw Falha("the job on " + r.impressora + " printed nothing");
      return Resumo(r) + " -> " + r.arquivoTexto + ", " + r.arquivoPdf;
    });
  }
  // Every print edition the library exports, on the two orders of the demo's first load.
  int documento = 0;
  // Filled by the step and read by the loop after it. If the library cannot be loaded the list
  // stays empty and nothing more is printed, but the failed step still makes the demo fail.
  std::vector<std::string> exportacoes;
  etapa("load the library", [&] {
    exportacoes = ExportacoesDisponiveis();
    return std::to_string(exportacoes.size()) + " print entry point(s) exported";
  });
  for (const std::string& exportacao : exportacoes) {
    etapa("print " + exportacao, [&] {
      PedidoImpressao p;
      p.banco = banco;
      p.exportacao = exportacao;
      // A stand-alone edition gets its goods and form fields typed in here and no order numbers;
      // the others are given orders 5001 and 5002 to print from.
      if (EdicaoAvulsa(exportacao)) {
        // The stand-alone form: what a user types for a load outside the system.
        p.itens = {{"CARNE BOVINA SEM OSSO CONGELADA - ACEM", 1250.5, 50, "CAIXAS"},
                   {"MIUDOS BOVINOS CONGELADOS - FIGADO", 310, 20, "CAIXAS"}};
        p.ajustes = {{"Edit2", "Distribuidora de Alimentos Litoral Sul Ltda"},
                     {"Edit4", "Florianopolis - SC"},
                     {"Edit3", "RODOVIARIO - IXR4B21"},
                     {"Edit5", "18:30"},
                     {"Edit6", "0045871"},
                     {"Edit7", "1"},
                     {"Edit8", "100231"},
                     {"Edit13", "Frigorifico Vale do Taquari Ltda"},
                     {"Edit14", "SIF 2543"},
                     {"Edit15", "Frigorifico Vale do Taquari Ltda"}};
      } else {
        p.pedidos = {5001, 5002};
        // The order-based editions are numbered 1, 2, 3 and so on. The number is used up even when
        // the print then fails, and stand-alone editions take none.
        p.ajustes = {{"NumeroDocumento", std::to_string(++documento)},
                     {"edObsGeral", "Certificado de demonstração"}};
      }
      p.saida = (dir / "out").string();
      ResultadoImpressao r = Imprime(p);
      if (r.recusada) throw Falha("refused: " + r.mensagem);
      if (r.vazia) throw Falha("the job on " + r.impressora + " printed nothing");
      // Stricter than the prints of the day: a job that printed but left something unproduced
      // fails as well.
      if (!r.naoProduzido.empty()) throw Falha(r.naoProduzido);
      // Errors that begin with the job's own printer name are accepted, others fail the step.
      // rfind from position 0 is a prefix test: for a printer "P1", "P1: x" passes and "P2: x"
      // does not.
      for (const std::string& e : r.erros)
        if (e.rfind(r.impressora + ": ", 0) != 0) throw Falha("printed outside its job: " + e);
      return Resumo(r) + " -> " + r.arquivoTexto + ", " + r.arquivoPdf;
    });
  }
  out << (tudoOk ? "demo: all steps passed" : "demo: some steps FAILED") << "\n";
  return tudoOk;
}

}  // namespace refhost
