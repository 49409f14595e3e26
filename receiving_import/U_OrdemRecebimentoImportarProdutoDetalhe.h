// TF_OrdemRecebimentoImportarProdutoDetalhe: the record screen of one product import.
//
// The import list form owns it and shows it on its MainTable row (NovoRegistro/AlteraRegistro).
// Here the user adds supplier files one at a time; each file is read by the parser its layout
// names, inside one frame: a run is atomic (the file row and all its item rows commit together
// or nothing stays), and a failed run rolls back, marks the import "D" and offers the
// inconsistency report. Inconsistency rows live in memory only (Q_Inconsistencia).
//
// Files are read as CP1252 unless they start with a UTF-8 byte order mark; positions of the
// fixed-width formats are 1-based character positions. Every value from a file is bound.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/detail_grid5.h"
#include "platform/core/variant.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/stdctrls.h"
#include "receiving_import/U_OrdemRecebimentoImportarProduto.h"
#include "receiving_import/arquivo_fornecedor.h"
#include "receiving_import/importacao_comum.h"

class TF_OrdemRecebimentoImportarProdutoDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoImportarProdutoDetalhe(TComponent* owner = nullptr);
  ~TF_OrdemRecebimentoImportarProdutoDetalhe() override;
  VCL_CLASS_NAME(TF_OrdemRecebimentoImportarProdutoDetalhe)

  // Filled by the receiving-order form before the form is shown.
  TDadosArquivoHeader DadosArquivoHeader;
  // Set by every registraInconsistencia; cleared at the start of each run.
  bool gerouInconsistencia = false;

  // Header.
  TPanel* pnlCabecalho;
  TLabel* TXT_EMPRESA;
  TLabel* TXT_LAYOUT;
  TLabel* TXT_FORNECEDOR;
  TLabel* TXT_DOCUMENTO;
  TLabel* TXT_SERIE;
  TEdit* edtCaminhoArquivo;
  TSpeedButton* btnAdicionaArquivo;
  TSpeedButton* btnRemoveArquivo;
  TOpenDialog* opdCaminhoDocumento;
  // Progress of a run.
  TPanel* pnlProcessoImportacao;
  TLabel* lblStatusImportacao;
  TProgressBar* ProgressBar;
  TMemo* memoJSON;
  // Tool buttons of this form.
  TSpeedButton* B_Layout;
  TSpeedButton* B_Inconsistencia;
  TSpeedButton* B_Importar;
  TSpeedButton* btnImprimir;
  // Items of the import.
  TQuery* Q_ItensImportados;
  TDataSource* DS_ItensImportados;
  TcxGrid* cxGridItens;
  TcxGridDBTableView* cxGridItensDBTableView;
  // The grid's footer: sums of QUANTIDADE, PESO_BRUTO and PESO_LIQUIDO (",#0.000").
  TLabel* lblTotalQuantidade;
  TLabel* lblTotalPesoBruto;
  TLabel* lblTotalPesoLiquido;
  // Inconsistencies of the last run (memory only) and their report.
  TClientDataSet* Q_Inconsistencia;
  TDataSource* DS_Inconsistencia;
  TReport* ppRelInconsistencia;
  // Statement handles.
  TQuery* Q_Transacao;
  TQuery* Q_TipoLayout;
  // Field list of a layout-driven file (one row per recognised layout field, by ORDEM):
  // CAMPO_LAYOUT, CAMPO_TABELA, ORDEM, FORMATO, QTDE_FIXO, TAMANHO, TIPO_FORMATO, QTD_CAMPO,
  // FORMATO_LAYOUT.
  TClientDataSet* Q_CamposLayout;

  // ---- operations of the form
  void montaCabecalhoArquivo();
  void habilitaControles(const std::string& status);
  void importaArquivo(const std::string& caminho, int idLayout);
  // Converts a field text by its type ("DATA", "REAL", anything else as text).
  void converteValor(const std::string& valor, const std::string& tipo, Variant& resultado,
                     const std::string& mascara);
  bool campoInformado(const std::string& linha, int inicio, int tamanho, const std::string& zeros);
  void registraInconsistencia(int idArquivo, int linha, const Variant& arquivo, const Variant& posicao,
                              const Variant& conteudo, const Variant& erro);
  // Opens Q_CamposLayout for the layout.
  void abreCamposLayout(int idLayout);

  // ---- the eight parsers
  void importaTxtPadrao(const std::string& caminho);
  void importaTxt218(const std::string& caminho);
  void importaTxt251(const std::string& caminho);
  void importaCsvPadrao(const std::string& caminho);
  void importaDelimitadoPontoVirgula(const std::string& caminho, int idLayout);
  void importaDelimitadoVirgula(const std::string& caminho, int idLayout);
  void importaJson(const std::string& caminho, int idLayout);
  void importaTextoFixo(const std::string& caminho, int idLayout);
  // Checks one converted value of a layout-driven file against its target column.
  void validaCampoImportado(int linha, const std::string& arquivo, const std::string& campoTabela,
                            const std::string& valor);
  static std::string removeZerosEsquerda(const std::string& texto);

  // ---- processing of the import into the receiving order (bodies live with the import list)
  void geraConsistenciaItemRecepcao();
  void desfazImportacao();
  void atualizaDadosCriacao(const std::string& modo);
  double desmontarPalletAutomatico(double empresa);
  bool layoutDoFornecedor(double idLayout, double fornecedor);

  // ---- handlers
  void FormCreate(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void FormClose(TComponent* Sender, TCloseAction& Action);
  void B_NovoClick(TComponent* Sender);
  void btnAdicionaArquivoClick(TComponent* Sender);
  void btnRemoveArquivoClick(TComponent* Sender);
  void B_InconsistenciaClick(TComponent* Sender);
  void B_LayoutClick(TComponent* Sender);
  void btnImprimirClick(TComponent* Sender);
  void B_ImportarClick(TComponent* Sender);
  void Q_ItensImportadosAfterOpen(TDataSet* DataSet);

  // The steps a parser adds to the parsing frame. Each pass reads the file afresh.
  struct TEtapasImportacao {
    std::string caminho;
    std::string extensao;                 // upper case, with the dot
    std::string mensagemInconsistencia;   // failure text when the content pass recorded rows
    double idLayoutArquivo = 0;           // written into the file row
    bool mantemStatusEstrutura = false;   // no structure pass: keep its status line
    std::function<void(TEtapasImportacao&)> preparacao;  // before the extension check
    std::function<void(importacao::ArquivoFornecedor& arquivo)> estrutura;
    std::function<void(importacao::ArquivoFornecedor& arquivo)> conteudo;
    std::function<void(importacao::ArquivoFornecedor& arquivo, double idArquivo)> itens;
  };
  // Runs a parser inside the frame; every failure ends inside (rollback, status "D", report).
  void executaImportacao(TEtapasImportacao etapas);

  // Shared look-ups of the parsers (values bound). The file name of a stored item of a
  // non-cancelled import with that box number ("" when none); with fornecedor > 0 only that
  // supplier's imports count.
  std::string arquivoDaCaixa(const std::string& caixa, double fornecedor = 0);
  // The product the supplier's code resolves to; Null when none. marcaNaSelecao: the program
  // marker follows SELECT (layout-driven files) instead of opening the text (built-in formats).
  Variant produtoDoFornecedor(const std::string& codigo, bool marcaNaSelecao);
  // Layout-driven files: the row set of Q_CamposLayout's fields that have an item column, and
  // the typed item insert of its rows (linhaProduto: the line a vanished product is reported on).
  importacao::ConjuntoLinhas criaConjuntoLinhas(int largura);
  void gravaItensLayout(const importacao::ConjuntoLinhas& conjunto, double idArquivo, int linhaProduto,
                        const std::string& arquivo);
  // Inserts one row into ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM with every value bound by its type
  // (DateTime as a date, numbers as numbers, Null as a typed null).
  void insereItem(const std::vector<std::pair<const char*, Variant>>& valores);
  // A field text converted by its layout type and written as the row set keeps it.
  std::string valorConvertido(const std::string& campo, const std::string& tipo,
                              const std::string& mascara);
  // The file name without folders.
  static std::string NomeArquivo(const std::string& caminho);
  void avancaProgresso();

 private:
  // What a run asks again and again, prepared once and kept while the run lasts: the statements
  // of its per-line look-ups and inserts, the supplier's products and the dates it converted.
  struct TMemoriaExecucao {
    // Statements by their text.
    std::map<std::string, std::unique_ptr<TQuery>> instrucoes;
    // The supplier's product of a code, by code and the marker's place.
    std::map<std::pair<std::string, bool>, Variant> produtos;
    // Dates the server converted, by value and mask.
    std::map<std::pair<std::string, std::string>, TDateTime> datas;
    // The item insert of the run and its columns: a file's lines name the same columns.
    std::vector<std::string> colunasItem;
    TQuery* insercaoItem = nullptr;
    // The same for the layout-driven files' insert.
    std::vector<std::string> colunasLayout;
    TQuery* insercaoLayout = nullptr;
  };
  std::unique_ptr<TMemoriaExecucao> execucao_;
  // The statement of this text: the run's own, kept for the run; outside a run a new one, left
  // in `propria`.
  TQuery& instrucao(const std::string& texto, std::unique_ptr<TQuery>& propria);
  // The first value of a look-up asked once per line of a file: straight through the session, no
  // dataset (`achou`: a row came back).
  Variant primeiroValor(const std::string& texto, const std::vector<db::BoundParam>& valores, bool& achou);
  void reabreItens();
  void reabreInconsistencias();
  void criaRelatorioInconsistencia();
};

// The internal-layout descriptions that select the built-in parsers.
inline constexpr const char* kLayoutVestrano = "Vestrano ERP";
inline constexpr const char* kLayoutCsv = "CSV";
inline constexpr const char* kLayoutTxt218 = "TXT - 218 Posições";
inline constexpr const char* kLayoutTxt251 = "TXT - 251 Posições";
