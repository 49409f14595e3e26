// TF_OrdemRecebimentoDetalhe: the record screen of one receiving order.
//
// It has no header dataset of its own: the list form (TF_OrdemRecebimento) hands its MainTable
// to NovoRegistro / AlteraRegistro and every header control is bound to the list's DS_MainTable.
// The form owns the order's child datasets (programmed items, entry rows, traceability rows,
// the reading-consistency and closing views, import data) and the devolution panel, which
// edits the list's Q_DevolucaoFisica.
//
// The order is editable while LIBERADA_RECEPCAO is 0 and DATA_ENCERRAMENTO is null. Refusals
// show their message and end with the silent abort, the header left in edit. The child
// windows of the items, traceability and pallets attach to the buttons created here.
//
// While a list form opens it, the form lives in F_OrdemRecebimentoDetalhe, which the header
// validation reads to move the focus.
#pragma once
#include <functional>
#include <string>

#include "framework/detail_grid5.h"
#include "framework/pesquisa_campo.h"
#include "platform/report/report.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/stdctrls.h"

class TF_OrdemRecebimento;
class TF_OrdemRecebimentoImportarProduto;

class TF_OrdemRecebimentoDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoDetalhe(TComponent* owner = nullptr);
  ~TF_OrdemRecebimentoDetalhe() override;
  VCL_CLASS_NAME(TF_OrdemRecebimentoDetalhe)

  // ---- tool bar
  TSpeedButton* B_PreRecebimento;
  TSpeedButton* B_LiberarRecepcao;
  TSpeedButton* B_EncerrarRecepcao;

  // ---- header strip
  TDBEdit* DBEdt_OrdemRecebimento;
  TDBText* DBText_SituacaoRecebimento;
  TDBLookupComboBox* DBLookupComboBox1;
  TQuery* Q_Tipo_Ordem_Recebimento;
  TDataSource* DS_Tipo_Ordem_Recebimento;

  // ---- kind panels: the area shows one; the other waits on its hidden sheet
  TPanel* pnlArea;
  TPageControl* PageControlComponentes;
  TTabSheet* tsComponentesRecepcao;
  TTabSheet* tsComponentesDevolucao;
  TPanel* pnlRecepcao;
  TPanel* pnlDevolucao;

  // ---- reception panel
  TDBEdit* DBEdt_Entidade;
  TSpeedButton* Btn_Entidade;
  TDBEdit* DBEdt_NomeEntidade;
  TDBEdit* DBEdt_OrdemCompraAno;
  TDBEdit* DBEdt_OrdemCompra;
  TSpeedButton* Btn_OrdemCompra;
  TDBEdit* DBEdt_ChaveAcessoNFe;
  TDBEdit* DBEdt_Documento;
  TDBEdit* DBEdt_Serie;
  TDBEdit* DBEdt_DataRecepcao;
  TPageControl* PageControl1;
  TTabSheet* tsItensReceber;
  TTabSheet* tsOutrasInformacoes;
  TTabSheet* tsConsistenciaLeitura;
  TTabSheet* tsRastreabilidade;
  TTabSheet* tsFechamento;
  // "Itens a Receber"
  TPanel* pnlAlmoxarifado;
  TDBEdit* DBEdt_AlmoxarifadoPadrao;
  TSpeedButton* Btn_AlmoxarifadoPadrao;
  TDBEdit* DBEdt_NomeAlmoxarifado;
  TGroupBox* gbItensProgramados;
  TSpeedButton* B_AdicionaItemProgramado;
  TSpeedButton* B_AlteraItemProgramado;
  TSpeedButton* B_ExcluiItemProgramado;
  TDBGrid* Grid_ItensProgramados;
  TDBGrid* Grid_ItensProgramadosDev = nullptr;  // twin on the devolution page
  TGroupBox* gbItensNaoProgramados;
  TDBCheckBox* DBChk_NaoProgramados;
  TSpeedButton* B_AdicionaFormaEntrada;
  TSpeedButton* B_ExcluiFormaEntrada;
  TDBGrid* Grid_FormaEntrada;
  TDBGrid* Grid_FormaEntradaDev = nullptr;  // twin on the devolution page
  TDBRadioGroup* rgFormaEntrada;
  TDBCheckBox* DBChk_Paletizar;
  TDBLookupComboBox* cbTipoPallet;
  TDBLookupComboBox* cbModeloPallet;
  TBitBtn* btnImportarItens;
  TBitBtn* btnGerarPallets;
  // "Outras Informações"
  TDBEdit* DBEdt_Transportadora;
  TSpeedButton* Btn_Transportadora;
  TDBEdit* DBEdt_RazaoTransportadora;
  TDBEdit* DBEdt_Placa;
  TDBMemo* DBMemo_Observacao;
  // "Consistência Leitura"
  TcxGrid* Grid_ConsistenciaLeitura;
  TcxGridDBBandedTableView* View_ConsistenciaLeitura;
  TSpeedButton* btn_importar;
  TSpeedButton* btn_layoutExp;
  TSpeedButton* b_modifica;
  TSpeedButton* btnDetalhesConsistenciaLeitura;
  // "Rastreabilidade"
  TDBEdit* DBEdt_OrgaoSanitario;
  TDBEdit* DBEdt_SIF;
  TDBEdit* DBEdt_CertificadoSanitario;
  TDBComboBox* DBCmb_TipoCertificado;
  TDBCheckBox* ChkUtilizaRastreabilidade;
  TDBEdit* DBEdt_Habilitacao;
  TSpeedButton* Btn_Habilitacao;
  TDBEdit* DBEdt_Procedencia;
  TDBCheckBox* DBCkBIdentificaSeqBanda;
  TDBLookupComboBox* cmbTipoRastreabilidade;
  TSpeedButton* B_AdicionaRastreabilidade;
  TSpeedButton* B_AlteraRastreabilidade;
  TSpeedButton* B_ExcluiRastreabilidade;
  TSpeedButton* Btn_ImportarPlanilha;
  TSpeedButton* Btn_Layout;
  TSpeedButton* btnRefresh;
  TDBGrid* Grid_Rastreabilidade;
  // "Fechamento"
  TcxGrid* Grid_Fechamento;
  TcxGridDBBandedTableView* View_Fechamento;
  TSpeedButton* Btn_DetalheRecepcao;

  // ---- devolution panel
  TDBEdit* edtDevolucaoData;
  TDBEdit* edtDevolucaoBO;
  TSpeedButton* btnDevolucaoBO;
  TDBEdit* edtDevolucaoBODescricao;
  TDBEdit* edtDevolucaoCliente;
  TSpeedButton* btnDevolucaoCliente;
  TDBEdit* edtDevolucaoClienteNome;
  TDBEdit* edtDevolucaoNota;
  TDBEdit* edtDevolucaoEspecie;
  TDBEdit* edtDevolucaoSerie;
  TPageControl* pgDevolucao;
  TTabSheet* tsDevolucaoItens;
  TTabSheet* tsDevolucaoOutras;
  TTabSheet* tsDevolucaoFechamento;
  TDBEdit* edtDevolucaoAlmoxarifado;
  TSpeedButton* btnDevolucaoAlmoxarifado;
  TDBEdit* edtDevolucaoAlmoxarifadoNome;
  TSpeedButton* B_AdicionaItemProgramadoDev;
  TSpeedButton* B_AlteraItemProgramadoDev;
  TSpeedButton* B_ExcluiItemProgramadoDev;
  TDBCheckBox* DBChk_NaoProgramadosDev;
  TSpeedButton* B_AdicionaFormaEntradaDev;
  TSpeedButton* B_ExcluiFormaEntradaDev;
  TDBRadioGroup* rgFormaEntradaDev;
  TBitBtn* btnImportarItensDev;
  TDBEdit* edtDevolucaoMotorista;
  TSpeedButton* btnDevolucaoMotorista;
  TDBEdit* edtDevolucaoMotoristaNome;
  TDBEdit* edtDevolucaoTranspontadora;
  TSpeedButton* btnDevolucaoTransportadora;
  TDBEdit* edtDevolucaoTransportadoraNome;
  TDBEdit* edtDevolucaoVeiculo;
  TSpeedButton* btnDevolucaoVeiculo;
  TDBEdit* edtDevolucaoVeiculoDescricao;
  TDBEdit* edtDevolucaoPlaca;
  TcxGrid* Grid_FechamentoDevolucao;
  TcxGridDBBandedTableView* View_FechamentoDevolucao;
  TSpeedButton* Btn_DetalheRecepcaoDev;

  // ---- child datasets
  TQuery* Q_RecepcaoItemProgramado;
  TDataSource* DS_RecepcaoItemProgramado;
  TQuery* Q_RecepcaoFormaEntrada;
  TDataSource* DS_RecepcaoFormaEntrada;
  TQuery* Q_RastreabilidadeAbate;
  TDataSource* DS_RastreabilidadeAbate;
  TQuery* Q_ConsistenciaLeitura;
  TDataSource* DS_ConsistenciaLeitura;
  TQuery* Q_ConferenciaFechamento;
  TDataSource* DS_ConferenciaFechamento;
  TQuery* Q_DadosImportacao;
  TQuery* Q_Relatorio;
  TQuery* Q_Item_Recepcao;
  TQuery* Q_DestinoRecepcao;
  TQuery* Q_Exclui_Item;
  TQuery* Q_Transacao;
  TQuery* Q_Boletim;
  TQuery* Q_TipoRastreabilidade;
  TDataSource* DS_TipoRastreabilidade;
  TQuery* Q_TipoPallet;
  TDataSource* DS_TipoPallet;
  TQuery* Q_ModeloPallet;
  TDataSource* DS_ModeloPallet;

  // ---- reports: the pre-receiving sheet and the traceability spreadsheet layout
  TReport* Relatorio;
  TReportImage* ppImageLogo;
  TReportLabel* ppLabelUsuario;
  TReport* ppLayout;

  // ---- supplier reception mode (-1 none) and layouts, set by VerificaFormaRecepcaoFornecedor
  double formaRecepcaoFornecedor() const { return FformaRecepcaoFornecedor; }
  void SetformaRecepcaoFornecedor(double v) { FformaRecepcaoFornecedor = v; }
  double idLayoutArquivo = 0;
  double idLayoutEtiqueta = 0;

  // ---- handlers of the form
  void FormCreate(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void FormClose(TComponent* Sender, TCloseAction& Action);
  void B_GravaClick(TComponent* Sender);
  void DBLookupComboBox1CloseUp(TComponent* Sender);
  void PageControl1Change(TComponent* Sender);
  void Btn_EntidadeClick(TComponent* Sender);
  void DBEdt_EntidadeExit(TComponent* Sender);
  void DBEdt_EntidadeKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void Btn_TransportadoraClick(TComponent* Sender);
  void DBEdt_TransportadoraExit(TComponent* Sender);
  void DBEdt_TransportadoraKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void Btn_AlmoxarifadoPadraoClick(TComponent* Sender);
  void DBEdt_AlmoxarifadoPadraoExit(TComponent* Sender);
  void DBEdt_AlmoxarifadoPadraoKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void Btn_HabilitacaoClick(TComponent* Sender);
  void DBEdt_HabilitacaoExit(TComponent* Sender);
  void DBEdt_HabilitacaoKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void Btn_OrdemCompraClick(TComponent* Sender);
  void DBEdt_OrdemCompraKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void DBEdt_OrdemCompraAnoKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void DBEdt_ChaveAcessoNFeExit(TComponent* Sender);

  // ---- release and close
  void B_LiberarRecepcaoClick(TComponent* Sender);
  void B_EncerrarRecepcaoClick(TComponent* Sender);
  bool VerificaFormaRecepcaoFornecedor();
  void ValidarConsistenciaEntradaCompra();
  void VerificaArquivoImportado(const Variant& entidade, const Variant& idRecepcao);
  bool ArquivoImportado(const Variant& idRecepcao);  // the order's import is in status 'I'
  std::string SituacaoEncerramento(const Variant& idRecepcao);
  void GravaLogLeituraEtiqueta(const std::string& chave, const std::string& codbar,
                               const std::string& processo, const std::string& terminal);
  void EstornaItemRecepcao(const std::string& tipo, const Variant& idItem, const Variant& empresa);
  void AtualizaOrdemRecebimento();

  // ---- supplier file hand-over and views
  void btn_importarClick(TComponent* Sender);
  void btn_layoutExpClick(TComponent* Sender);
  void b_modificaClick(TComponent* Sender);
  void btnDetalhesConsistenciaLeituraClick(TComponent* Sender);
  void Btn_DetalheRecepcaoClick(TComponent* Sender);
  void Btn_LayoutClick(TComponent* Sender);
  void B_PreRecebimentoClick(TComponent* Sender);
  void RelatorioBeforePrint(TReport* Sender, bool& PrintReport);
  void btnRefreshClick(TComponent* Sender);
  void Q_ConsistenciaLeituraBeforeOpen(TDataSet* DataSet);
  void Q_ConsistenciaLeituraAfterOpen(TDataSet* DataSet);
  void Q_ConferenciaFechamentoBeforeOpen(TDataSet* DataSet);
  void Q_ConferenciaFechamentoAfterOpen(TDataSet* DataSet);
  void Q_DadosImportacaoBeforeOpen(TDataSet* DataSet);
  // Reopens the reading consistency (also handed to the import screens).
  void ReabreConsistenciaLeitura();
  void ReabreConferenciaFechamento();

  // ---- devolution page
  void edtDevolucaoBOExit(TComponent* Sender);
  void edtDevolucaoBOKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void btnDevolucaoBOClick(TComponent* Sender);
  void edtDevolucaoClienteExit(TComponent* Sender);
  void edtDevolucaoClienteKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void btnDevolucaoClienteClick(TComponent* Sender);
  void edtDevolucaoMotoristaExit(TComponent* Sender);
  void edtDevolucaoMotoristaKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void btnDevolucaoMotoristaClick(TComponent* Sender);
  void edtDevolucaoTranspontadoraExit(TComponent* Sender);
  void edtDevolucaoTranspontadoraKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void btnDevolucaoTransportadoraClick(TComponent* Sender);
  void edtDevolucaoVeiculoExit(TComponent* Sender);
  void edtDevolucaoVeiculoKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void btnDevolucaoVeiculoClick(TComponent* Sender);
  void pgDevolucaoChange(TComponent* Sender);

  // ---- used by the item windows
  bool ValidaProdutoPesoPadraoAutomatico(const Variant& P_CodigoProduto);
  bool VerificaFormaEntradaPesoPadrao(const Variant& P_CodigoProduto);
  // The programmed items' palletisation rule, run by the header validation; the programmed
  // items set it (empty: nothing to check).
  std::function<void()> VerificaPaletizacaoObrigatoria;
  void HabilitaIdentificacaoSeqBanda(bool Value);

  // Used by the header validation and the release.
  bool Editavel() const;
  void HabilitaEdicao(bool editavel);
  void AtualizaCorSituacao();

  // Creates the import list form of the hand-over (tests may replace it).
  static std::function<TF_OrdemRecebimentoImportarProduto*(TComponent* owner)> CriaImportacao;

#include "receiving/U_OrdemRecebimentoDetalheFilhos.h"  // members of the child windows

 private:
  void CriaDatasets();
  // The look-ups of the header and of the devolution panel (pesquisas_).
  void CriaPesquisas();
  void CriaRelatorios();
  void ConfiguraTipoRecepcao(const std::string& tipo);
  void ConfiguraEntidadeChaveNFe();
  void ConfiguraPainelDevolucao(const std::string& tipo);
  Variant BuscaEntidadePorDocumento(const std::string& documento);
  void PreencheDocumentoPelaChaveNFe(const std::string& chave);
  void PreencheNotaSaidaPelaChaveNFe(const std::string& chave);
  void AtualizaOrgaoSanitario(const Variant& entidade);
  void AbreFilhos();
  TF_OrdemRecebimento* Lista() const;
  TQuery* Devolucao() const;
  bool HeaderEmEdicao() const;
  void TravaFormaEntrada(bool travada);

  // After a refusal: the screen shows the order as stored, with the buttons it offers now.
  void MostraOrdemAtual();
  // The expected boxes of the order's own import (its manifest), for the document and series.
  void AbreCaixasEsperadas(const Variant& importacao);

  double FformaRecepcaoFornecedor = -1;
  bool logoCarregado_ = false;
  // While the form or a sheet is being shown: the traceability set-up configures the controls and
  // writes nothing into the order (viewing an order leaves it as stored; the save completes it).
  bool exibindo_ = false;
  // The NF-e key as it stood when its edit was last left: only a key the user erases takes the
  // document it gave with it.
  std::string chaveAnterior_;
  TPesquisasCampo pesquisas_;
  TDataSource* dsCabecalho_ = nullptr;
};

extern TF_OrdemRecebimentoDetalhe* F_OrdemRecebimentoDetalhe;
