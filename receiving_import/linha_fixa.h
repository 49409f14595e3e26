// What the built-in fixed-width parsers (the system's own TXT, 218 and 251 positions) share:
// their steps' set-up, the refusal of a line of the wrong length, the checks of one line's
// slices and the product of an item line.
#pragma once
#include <string>

#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

namespace importacao {

using TDetalheImportacao = TF_OrdemRecebimentoImportarProdutoDetalhe;

// Steps of a ".TXT" run on the current import's layout with the built-in formats' failure text.
TDetalheImportacao::TEtapasImportacao EtapasFormatoFixo(TDetalheImportacao& form, const std::string& caminho);

// Records the structure error of a line, shows it and ends the run silently.
[[noreturn]] void RecusaLinha(TDetalheImportacao& form, const std::string& arquivo, int numero,
                              const char* posicao, const char* erro);

// One row of the content checks: a slice that must be informed.
struct Obrigatorio {
  int inicio, tamanho;
  const char* zeros;
  const char* posicao;
  const char* erro;
};

// The content checks of line `numero` of `arquivo`; each failure becomes an inconsistency row.
class VerificaLinha {
 public:
  VerificaLinha(TDetalheImportacao& form, const std::string& arquivo, const std::string& linha, int numero)
      : form_(form), arquivo_(arquivo), linha_(linha), numero_(numero) {}

  void Registra(const char* posicao, const std::string& conteudo, const std::string& erro) const;
  // The trimmed slice is informed (not empty, not the zeros); records `erro` when it is not.
  bool Exige(const Obrigatorio& o) const;
  // The box number is informed and was not imported before (looked up by `chave` of the slice
  // when given).
  void Caixa(const Obrigatorio& o, std::string (*chave)(const std::string&) = nullptr) const;
  // The product code is informed and resolves to one of the supplier's products.
  void Produto(const Obrigatorio& o) const;

 private:
  TDetalheImportacao& form_;
  const std::string& arquivo_;
  const std::string& linha_;
  int numero_;
};

// The product of item line `numero`; a code that no longer resolves fails the run, so an item
// is never written with a product that is not its own.
Variant ProdutoDoItem(TDetalheImportacao& form, const std::string& codigo, int numero);

}  // namespace importacao
