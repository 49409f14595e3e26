// The records through which the receiving-order form hands an import over to the import
// screens. Plain values; every number is a double, as the host's records are.
#pragma once
#include <string>

struct TDadosImportacao {
  double empresa = 0;
  double fornecedor = 0;
  double id_layout_arquivo_exp_rec = 0;
  double id_importacao_produto = 0;
  double documento = 0;
  double serie = 0;
  std::string origem;
  double id_entidade = 0;
};

struct TDadosArquivoHeader {
  double empresa = 0;
  double fornecedor = 0;
  double id_layout_arquivo_exp_rec = 0;
  double id_importacao_produto = 0;
  double documento = 0;
  double serie = 0;
};
