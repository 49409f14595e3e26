// A transit guide print as the host drives it: the certificate fixture's database and form,
// with a report table carrying every column the guides read, each source with its own value,
// both printers open, and RDprint2 widened as the host does for the guides that use it.
#pragma once
#include <string>
#include <vector>

#include "fixture.h"

namespace guides_test {

using certs_test::LimitaPaginas;
using certs_test::PaginaEsperada;

// One report row; every column differs from the others.
struct Linha {
  std::string descricao;
  double peso = 0;
  double quantidade = 0;
  std::string natureza = "CAIXAS";
  std::string notas = "1001 a 1003";
  std::string consignatario = "CONSIG A";
  std::string destino = "DEST A - MT";
  std::string observacao;
  std::string producao;
  std::string origem = "ORIGEM 9";
  int64_t pedido = 501;
  int64_t produto = 10;
};

// A row with its own product values and the other columns at their defaults.
Linha Produto(const std::string& descricao, double peso, double quantidade, const std::string& natureza);

class GuiaTest : public certs_test::CertificadoTest {
 protected:
  void SetUp() override;

  // Replaces the report rows and reopens the report query.
  void Relatorio(const std::vector<Linha>& linhas);
  // n rows "ITEM i": weight 100 * i, quantity i, invoices "NF i", destination "DEST i".
  static std::vector<Linha> Itens(int n);
  void SomaFreteNota(int valor);

  std::vector<std::string> Pagina2(int n) const { return PaginaDe(*form_->RDprint2, n); }
  int Paginas1() const { return static_cast<int>(form_->RDprint1->Paginas().size()); }
  int Paginas2() const { return static_cast<int>(form_->RDprint2->Paginas().size()); }
  // TIPO_DOCUMENTO || NUMERO_DOCUMENTO of an entry lot ("" when unmarked).
  std::string Marca(int lote);
};

}  // namespace guides_test
