// Fixture of the import-list and processing tests: two companies, a supplier with its layout,
// the movement type of receptions from imports, and helpers that write imports, files and items.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/base_forms_fixture.h"
#include "receiving_import/U_OrdemRecebimentoImportarProduto.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

// Seeds the companies, layout, supplier, movement type and parameters an import needs, then lets
// tests write imports, files and items straight into the tables and drive the list form without
// showing it. The rows chain by id: an item names its file and a file names its import. Lista
// creates the form, gives it the selection and runs its search. NoDetalhe works on the list that
// Lista left in lista_, so it must come after it.
class ImportacaoTest : public BaseFormsTest {
 protected:
  ImportacaoTest() {
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Planta Um')");
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Planta Dois')");
    Exec("INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, "
         "EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO) VALUES (30, 'Fornecedor', 0, 1, 'P', 1, 0)");
    Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, "
         "ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (10, 'Frigorífico Fornecedor', 30)");
    Exec("INSERT INTO ORVAN_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, "
         "ESPECIE_RELACIONADA) VALUES (50, 'Recepção de importação', 'REC')");
    // Points company 1 at movement type 50, the type processing is expected to write on its
    // consistency rows. Company 2 gets no parameters row.
    Exec("INSERT INTO ORVAN_PCP.PARAMETROS (CODIGO_EMPRESA, RECEPCAO_IMPORTACAO_PRODUTO, "
         "DESMONTAR_PALLET_LER_ETQ_EXP) VALUES (1, 50, 1)");
  }
  ~ImportacaoTest() override {
    // The hook outlives the test object, and a derived test stores a lambda that captures its
    // this. Without the reset a later test could call into a destroyed object.
    AtualizaConsistenciaRecepcao = nullptr;
    if (lista_) lista_->Free();
  }

  void Importacao(int id, int empresa, const std::string& status, const std::string& romaneio = "NULL") {
    // romaneio is spliced in without quotes, so the default becomes SQL NULL and "77" becomes a
    // number. Supplier 10 and layout 30 are the ones seeded by the constructor.
    Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, "
         "CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC, STATUS, ORIGEM, SEQUENCIAL_ROMANEIO) VALUES (" +
         std::to_string(id) + ", " + std::to_string(empresa) + ", 10, 30, '" + status + "', 'R', " +
         romaneio + ")");
  }
  void Arquivo(int id, int importacao) {
    Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, "
         "ID_IMPORTACAO_PRODUTO, NOME_ARQUIVO, ID_LAYOUT_ARQUIVO_EXP_REC, ARQUIVO) VALUES (" +
         std::to_string(id) + ", " + std::to_string(importacao) + ", 'f.txt', 30, 'x')");
  }
  // An item of box `caixa`; extra columns and values may be added.
  void Item(int id, int arquivo, const std::string& caixa, const std::string& cols = "",
            const std::string& vals = "") {
    // cols and vals follow the last column and value directly, so each must start with its own
    // comma, as in ", BANDA" and ", 'A'". The weights agree: 0.25 + 1 = 1.25 total tare, and 21.5
    // - 1.25 = 20.25 net.
    Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, "
         "ID_IMPORTACAO_PRODUTO_ARQUIVO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO_BRUTO, "
         "PESO_LIQUIDO, TARA_INTERNA, TARA_EXTERNA, TARA_TOTAL, NUMERO_DOCUMENTO, SERIE, DATA_PRODUCAO, "
         "DATA_VALIDADE, CODIGO_SIF" + cols + ") VALUES (" + std::to_string(id) + ", " +
         std::to_string(arquivo) + ", '" + caixa + "', 700, 2, 21.5, 20.25, 0.25, 1, 1.25, 1234, '1', "
         "TO_DATE('01/03/2025', 'DD/MM/YYYY'), TO_DATE('01/06/2025', 'DD/MM/YYYY'), '2543'" + vals + ")");
  }

  // The list as the receiving-order form leaves it: created, not shown, loaded for `dados`.
  TF_OrdemRecebimentoImportarProduto& Lista(const TDadosImportacao& dados) {
    // Overwrites lista_, so a test that loads a second list frees the first one before calling
    // this again.
    lista_ = TForm::Create<TF_OrdemRecebimentoImportarProduto>(&app());
    lista_->DadosImportacao = dados;
    ui().Run([&] { lista_->B_LocalizaClick(lista_->B_Localiza); });
    return *lista_;
  }
  // Zero means no restriction: company 0 lists the companies the user may see, and import 0 lists
  // every import of the selection.
  static TDadosImportacao Dados(double empresa, double importacao, const std::string& origem = "R") {
    TDadosImportacao d;
    d.empresa = empresa;
    d.fornecedor = 10;
    d.id_layout_arquivo_exp_rec = 30;
    d.id_importacao_produto = importacao;
    d.documento = 1234;
    d.serie = 1;
    d.origem = origem;
    return d;
  }
  // Opens the import of the list's current row in its detail form and runs `acao` there.
  void NoDetalhe(const std::function<void(TF_OrdemRecebimentoImportarProdutoDetalhe&)>& acao) {
    TF_OrdemRecebimentoImportarProdutoDetalhe& d = *lista_->F_Detalhe;
    d.DadosArquivoHeader.empresa = lista_->DadosImportacao.empresa;
    d.DadosArquivoHeader.fornecedor = 10;
    d.DadosArquivoHeader.id_layout_arquivo_exp_rec = 30;
    d.DadosArquivoHeader.documento = 1234;
    d.DadosArquivoHeader.serie = 1;
    // The steps are registered before the click because the click opens the form modally and
    // returns only once it has closed.
    ui().OnModal<TF_OrdemRecebimentoImportarProdutoDetalhe>(
        "F_OrdemRecebimentoImportarProdutoDetalhe", acao);
    ui().Run([&] { lista_->B_AlteraClick(lista_->B_Altera); });
  }
  std::string Status(int id) {
    return Scalar("SELECT STATUS FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = " +
                  std::to_string(id))
        .AsString();
  }
  int64_t Conta(const std::string& tabelaEFiltro) {
    // The text is spliced in after FROM, so it may carry a WHERE or a JOIN behind the table name.
    return Scalar("SELECT COUNT(*) FROM " + tabelaEFiltro).AsInteger();
  }

  // Freed by the destructor unless null. A test that frees the list early has to null this or load
  // another list.
  TF_OrdemRecebimentoImportarProduto* lista_ = nullptr;
};
