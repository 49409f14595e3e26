// The host's part of a certificate or guide print (refhost print): builds the host's
// certificate form for the chosen orders (or, for the stand-alone editions, the stand-alone form
// with the typed items), applies the caller's settings, opens the job on the printer component
// the edition prints on, calls the export by name, writes the pages as text and PDF and, when a
// queue is given, prints the job there as its printer model expects it (ESC/P for the Epson,
// PDF for the HP).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace refhost {

// One item line of the stand-alone form.
struct ItemAvulso {
  std::string descricao;
  double peso = 0;
  double volume = 0;
  std::string natureza;
};

struct PedidoImpressao {
  std::string banco;
  std::string exportacao;
  std::vector<int64_t> pedidos;  // SEQUENCIAL_PEDIDO of each order
  std::vector<ItemAvulso> itens;  // stand-alone editions: the typed items instead of orders
  std::vector<std::pair<std::string, std::string>> ajustes;  // --set NAME=VALUE
  std::string saida = "out";
  std::string fila;  // --printer: the printer (CUPS queue) the job goes to; empty: none
};

struct ResultadoImpressao {
  int paginas = 0;
  int recusas = 0;  // texts and pages the printer components refused
  std::vector<std::string> erros;  // their messages, "RDprintN: message", one per refusal
  int lotes = 0;    // entry lots whose document was written (and committed)
  std::string motivoLotes;  // why those and no others ("" when every lot of the orders was)
  int linhas = -1;  // rows of the report query when the host opened it (-1: stand-alone form)
  std::vector<int64_t> deixados;  // orders left out: no product line (no invoice 'G' or 'I')
  bool recusada = false;  // the edition refused to print (its message is in `mensagem`)
  bool vazia = false;     // the job received nothing: no page was printed or sent
  std::string impressora;  // the component the job was opened on
  std::string mensagem;
  std::string arquivoTexto, arquivoPdf;
  std::string fila;  // the printer it was sent to
  int trabalho = 0;  // its CUPS job id (0 on a fixed-list printer)
  // Why the document could not be produced (its files not written, the queue refusing the job);
  // the lots the edition marked for it were then rolled back: `desfeitos` of them.
  std::string naoProduzido;
  int desfeitos = 0;
};

// Raises Falha on a bad setting, an unknown order, a missing export or a database error. Lot
// marks are committed only with a document produced; else `naoProduzido` says why.
ResultadoImpressao Imprime(const PedidoImpressao& pedido);

// "N page(s), N refused position(s), N lot(s) marked (why)", and ", sent to QUEUE" when printed.
std::string Resumo(const ResultadoImpressao& r);

}  // namespace refhost
