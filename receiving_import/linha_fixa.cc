/*
 * Checks the slices of a fixed-width line and resolves the product of an item. VerificaLinha
 * records each content failure on the form and lets the checking go on, whereas RecusaLinha and
 * ProdutoDoItem leave by exception. The checker keeps references to the form, file name and line,
 * so these must outlive it.
 */
#include "receiving_import/linha_fixa.h"

#include "platform/core/text.h"

namespace importacao {

TDetalheImportacao::TEtapasImportacao EtapasFormatoFixo(TDetalheImportacao& form, const std::string& caminho) {
  TDetalheImportacao::TEtapasImportacao e;
  e.caminho = caminho;
  e.extensao = ".TXT";
  e.mensagemInconsistencia =
      "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !";
  e.idLayoutArquivo = form.MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->AsFloat();
  return e;
}

void RecusaLinha(TDetalheImportacao& form, const std::string& arquivo, int numero, const char* posicao,
                 const char* erro) {
  // The row is recorded before the dialog because nothing after Abort runs.
  form.registraInconsistencia(0, numero, arquivo, posicao, "", erro);
  MessageDlg(erro, TMsgDlgType::mtError, mbOK);
  Abort();
}

void VerificaLinha::Registra(const char* posicao, const std::string& conteudo, const std::string& erro) const {
  form_.registraInconsistencia(0, numero_, arquivo_, posicao, conteudo, erro);
}

bool VerificaLinha::Exige(const Obrigatorio& o) const {
  const std::string v = FatiaLimpa(linha_, o.inicio, o.tamanho);
  if (!Informado(v, o.zeros)) Registra(o.posicao, v, o.erro);
  return Informado(v, o.zeros);
}

// The look-up uses the key made by chave, but the recorded row and message show the slice as read.
// Exige has already recorded a missing number, so one slice yields at most one row.
void VerificaLinha::Caixa(const Obrigatorio& o, std::string (*chave)(const std::string&)) const {
  const std::string caixa = FatiaLimpa(linha_, o.inicio, o.tamanho);
  if (!Exige(o)) return;
  const std::string arquivo = form_.arquivoDaCaixa(chave ? chave(caixa) : caixa);
  if (!arquivo.empty())
    Registra(o.posicao, caixa, "A Caixa número (" + caixa + ") já foi importada no arquivo (" + Trim(arquivo) + ")");
}

void VerificaLinha::Produto(const Obrigatorio& o) const {
  const std::string produto = FatiaLimpa(linha_, o.inicio, o.tamanho);
  // The short circuit skips the product look-up for a missing code, which Exige has recorded.
  if (Exige(o) && form_.produtoDoFornecedor(produto, false).IsNull())
    Registra(o.posicao, produto, MensagemProdutoNaoConfigurado(produto, numero_));
}

Variant ProdutoDoItem(TDetalheImportacao& form, const std::string& codigo, int numero) {
  Variant produto = form.produtoDoFornecedor(codigo, false);
  if (produto.IsNull()) throw Exception(MensagemProdutoNaoConfigurado(codigo, numero));
  return produto;
}

}  // namespace importacao
