// A certificate print as the host drives it: an in-memory host database with a company, orders
// in key 0, invoices and entry lots; the host's certificate form with a report query over a
// scratch table whose columns differ per source; the print job open on RDprint1; the clock and
// the format settings pinned.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostdb/hostdb.h"
#include "platform/core/datetime.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/vcl/forms.h"
#include "printing/host_forms.h"

namespace certs_test {

// One row of the report query; every column its own value.
struct LinhaRelatorio {
  std::string descricao;
  double peso = 0;
  double quantidade = 0;
  std::string natureza = "CAIXAS";
  std::string consignatario = "CONSIG A";
  std::string destino = "DEST A - MT";
  std::string observacao;
  int64_t pedido = 501;  // SEQUENCIAL_PEDIDO
  int64_t produto = 10;  // SEQUENCIAL_PRODUTO
};

// A page written by hand: blank lines, texts placed at 1-based row/column.
class PaginaEsperada {
 public:
  explicit PaginaEsperada(int linhas) : linhas_(static_cast<size_t>(linhas)) {}
  PaginaEsperada& Em(int linha, int coluna, const std::string& texto) {
    std::u32string& l = linhas_.at(static_cast<size_t>(linha - 1));
    std::u32string t = ToU32(texto);
    const size_t ini = static_cast<size_t>(coluna - 1);
    if (l.size() < ini + t.size()) l.resize(ini + t.size(), U' ');
    l.replace(ini, t.size(), t);
    return *this;
  }
  std::vector<std::string> Linhas() const {
    std::vector<std::string> out;
    for (const auto& l : linhas_) out.push_back(TrimRight(FromU32(l)));
    return out;
  }

 private:
  std::vector<std::u32string> linhas_;
};

// Bounds a print job in a test: a page beyond `maximo` raises, so a print that would run on
// without end fails at once instead of filling memory.
void LimitaPaginas(TRDprint& impressora, int maximo);

class CertificadoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Exec(const std::string& sql, const std::vector<db::BoundParam>& params = {});
  int64_t Conta(const std::string& sql);
  std::string Valor(const std::string& sql);

  // Products of the orders of key 0: `comestivel` selects the product's COMESTIVEL.
  void ComProdutos(int comestivel);
  // Replaces the report rows and reopens the report query.
  void Relatorio(const std::vector<LinhaRelatorio>& linhas);
  void Configuracao(const std::string& calculoFaturamento);
  void ImprimeDados(int valor);

  std::vector<std::string> Pagina(int n) const;  // 1-based, as printed on RDprint1
  // Page n (1-based) of any printer; empty when there is no such page.
  static std::vector<std::string> PaginaDe(const TRDprint& impressora, int n);
  const std::vector<TShownMessage>& Mensagens() const;

  std::shared_ptr<db::Connection> conn_;
  std::unique_ptr<TDatabase> database_;
  std::unique_ptr<TApplication> app_;
  TF_CertificadoInspecao* form_ = nullptr;  // the host's variable
  TFormatSettings settings_;
};

}  // namespace certs_test
