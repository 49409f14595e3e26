// The host's part of a certificate or guide print (refhost print): builds the host's
// certificate form for the chosen orders (or, for the stand-alone editions, the stand-alone form
// with the typed items), applies the caller's settings, opens the job on the edition's printer,
// calls the export by name and writes the pages as text and PDF.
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
};

struct ResultadoImpressao {
  int paginas = 0;
  int recusas = 0;  // positions the printer refused
  std::vector<std::string> erros;  // the printer's messages, one per refusal
  int lotes = 0;    // entry lots whose document was written
  bool recusada = false;  // the edition refused to print (its message is in `mensagem`)
  std::string mensagem;
  std::string arquivoTexto, arquivoPdf;
};

// Raises Falha on a bad setting, an unknown order, a missing export or a database error.
ResultadoImpressao Imprime(const PedidoImpressao& pedido);

// Editions printed on the host's stand-alone form, which `Imprime` does not build.
bool EdicaoAvulsa(const std::string& exportacao);

// "N page(s), N refused position(s), N lot(s) marked".
std::string Resumo(const ResultadoImpressao& r);

}  // namespace refhost
