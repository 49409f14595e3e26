// Processing an import into the receiving order: consistency rows, shipping manifest, undo.
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_ImportarClick(TComponent*) {}
void TF_OrdemRecebimentoImportarProdutoDetalhe::geraConsistenciaItemRecepcao() {}
void TF_OrdemRecebimentoImportarProdutoDetalhe::desfazImportacao() {}
double TF_OrdemRecebimentoImportarProdutoDetalhe::desmontarPalletAutomatico(double) { return 0; }
