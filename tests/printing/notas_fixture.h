// Certificates that run their own statement over invoices: the host database gets a load with
// its vehicle, two customers, products with an optional certificate composition and invoices
// built per test; the host form lists the load's orders in DBGrid2 and prints on RDprint2,
// widened by the host to 136 columns.
#pragma once
#include <string>
#include <vector>

#include "fixture.h"

namespace certs_test {

struct ItemNota {
  int produto;  // SEQUENCIAL_PRODUTO, created by Produto()
  double quantidade;
  double peso;
};

class NotasTest : public CertificadoTest {
 protected:
  void SetUp() override;

  // Product `seq` with code "P<seq>" and its certificate description; packages "CAIXAS".
  void Produto(int seq, const std::string& descricao);
  // Invoice `numero` of order `pedido` (501 or 502) for customer 1 or 2, situation 'G'.
  void Nota(int numero, int pedido, int cliente, const std::vector<ItemNota>& itens);
  // Marks the orders in DBGrid2, in this order.
  void Seleciona(const std::vector<int64_t>& pedidos);
  std::vector<int64_t> Chave0();

  std::vector<std::string> Pagina2(int n) const { return PaginaDe(*form_->RDprint2, n); }
  std::string Linha(int pagina, int linha) const;

 private:
  int proximoItem_ = 9000;
};

}  // namespace certs_test
