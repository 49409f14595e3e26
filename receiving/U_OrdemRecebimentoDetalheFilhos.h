// Members of TF_OrdemRecebimentoDetalhe that serve its child rows: traceability rows and their
// spreadsheet import, pallet generation, and the item windows. Included inside the class body;
// defined in U_OrdemRecebimentoDetalheRastreabilidade.cc and U_OrdemRecebimentoDetalheItens.cc.
// (No include guard or includes of its own: it is part of the class declaration.)

  // Called last by the constructor: statement texts, update objects and event wiring.
  void LigaFilhos();

  // ---- traceability rows
  TUpdateSQL* Upd_RastreabilidadeAbate = nullptr;
  TQuery* Q_ImportaItens = nullptr;
  TOpenDialog* Dlg_ImportaExcel = nullptr;
  TPanel* Pnl_UtilizaRastreabilidade = nullptr;
  TDBGrid* grdRastreabProdutoAcabado = nullptr;
  TButton* b_SelecionarTodos = nullptr;
  TButton* b_DesmarcarTodos = nullptr;
  TButton* b_InverterSelecao = nullptr;
  // The window of the last add or change (its copies field is read after it closes).
  int UltimasCopiasRastreabilidade = 0;

  void Q_RastreabilidadeAbateBeforeOpen(TDataSet* DataSet);
  void Q_RastreabilidadeAbateAfterOpen(TDataSet* DataSet);
  void Q_RastreabilidadeAbateAfterInsert(TDataSet* DataSet);
  void Q_RastreabilidadeAbateBeforePost(TDataSet* DataSet);
  void Q_RastreabilidadeAbateAfterPost(TDataSet* DataSet);
  void Q_RastreabilidadeAbateAfterDelete(TDataSet* DataSet);
  void Q_RastreabilidadeAbateAfterScroll(TDataSet* DataSet);
  void Btn_AdicionaRastreabilidadeClick(TComponent* Sender);
  void Btn_ModificaRasteabilidadeClick(TComponent* Sender);
  void Btn_ExcluirRastreabilidadeClick(TComponent* Sender);
  void grdRastreabProdutoAcabadoDblClick(TComponent* Sender);
  void b_SelecionarTodosClick(TComponent* Sender);
  void b_DesmarcarTodosClick(TComponent* Sender);
  void b_InverterSelecaoClick(TComponent* Sender);
  void ChkUtilizaRastreabilidadeClick(TComponent* Sender);
  void cmbTipoRastreabilidadeCloseUp(TComponent* Sender);
  void cmbTipoRastreabilidadeExit(TComponent* Sender);
  void DBCkBIdentificaSeqBandaClick(TComponent* Sender);
  double RetornaUltimoSequenciaRastreabilidade(double P_Id_Recepcao_Produto);
  void ConfiguraRastreabilidade(bool Value);
  void ConfiguraColunasSeqBanda(bool Value);
  void MarcaSelecao(int Modo, TDataSet* DataSet);
  // The slaughter grid with its cell buttons.
  TcxGrid* grdRastreabilidade = nullptr;
  TcxGridDBTableView* ViewRastreabilidade = nullptr;
  void ViewRastreabilidadeCustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas& ACanvas,
                                         const TcxCellDrawInfo& AViewInfo, bool& ADone);
  void ViewRastreabilidadeCODIGO_PRODUTOPropertiesButtonClick(TComponent* Sender, int AButtonIndex);
  void ViewRastreabilidadeESPECIE_GADO_DESCRICAOPropertiesButtonClick(TComponent* Sender, int AButtonIndex);
  void ViewRastreabilidadeIDADE_DESCRICAOPropertiesButtonClick(TComponent* Sender, int AButtonIndex);
  void ViewRastreabilidadeDESCRICAO_RACAPropertiesButtonClick(TComponent* Sender, int AButtonIndex);
  void ViewRastreabilidadeDESCLASSIFICACAO_DESCRICAOPropertiesButtonClick(TComponent* Sender, int AButtonIndex);

  // ---- traceability spreadsheet import
  void Btn_ImportaExcelClick(TComponent* Sender);
  std::string VerificaPlanilhaInstalada();
  bool ExistemRastreadosImportados(double IdRecepcao);
  void ExcluiRastreadosImportados(double IdRecepcao);
  // The readers answer true when the rows were imported (false: the user declined, or the header
  // was refused); failures raise.
  bool ImportaRastreadosExcel(const std::string& Arquivo, double IdRecepcao);
  bool ImportaRastreadosOpenOffice(const std::string& Arquivo, double IdRecepcao);
  double BuscaEspeciePorDescricao(const std::string& Descricao);
  double BuscaIdadePorDescricao(const std::string& Descricao);
  double BuscaRacaPorDescricao(const std::string& Descricao);
  double BuscaProdutoPorCodigo(const std::string& Codigo);
  std::string BuscaSiglaDesclassificacao(const std::string& Descricao);
  bool ExisteSequenciaImportada(double Sequencia, double IdRecepcao);
  void GravaArquivoRastreados(const std::string& Arquivo, double IdRecepcao);

  // ---- pallets
  void btnGerarPalletsClick(TComponent* Sender);
  void Q_TipoPalletAfterScroll(TDataSet* DataSet);

  // ---- programmed items and non-programmed entry rows
  void Q_RecepcaoItemProgramadoBeforeOpen(TDataSet* DataSet);
  void Q_RecepcaoItemProgramadoAfterOpen(TDataSet* DataSet);
  void Q_RecepcaoItemProgramadoAfterInsert(TDataSet* DataSet);
  void Q_RecepcaoItemProgramadoBeforePost(TDataSet* DataSet);
  void Q_RecepcaoItemProgramadoAfterPost(TDataSet* DataSet);
  void Btn_AdicionaItensProgramadosClick(TComponent* Sender);
  void Btn_ModificaItensProgramadosClick(TComponent* Sender);
  void Btn_ExcluirItensProgramadosClick(TComponent* Sender);
  void View_ItensProgramadosDblClick(TComponent* Sender);
  void DBCkBPaletizarClick(TComponent* Sender);
  void AtualizaBotoesItensProgramados();
  void Q_RecepcaoFormaEntradaBeforeOpen(TDataSet* DataSet);
  void Q_RecepcaoFormaEntradaAfterInsert(TDataSet* DataSet);
  void Q_RecepcaoFormaEntradaBeforePost(TDataSet* DataSet);
  void Q_RecepcaoFormaEntradaAfterPost(TDataSet* DataSet);
  void LigaItens();

  // ---- generating items from an NF-e or an occurrence bulletin
  TQuery* Q_BuscaItens = nullptr;
  void btnImportarItensClick(TComponent* Sender);

  // ---- non-programmed entry rows: buttons
  TSpeedButton* B_AlteraFormaEntrada = nullptr;
  TSpeedButton* B_AlteraFormaEntradaDev = nullptr;
  void Btn_AdicionaItensNaoProgramadosClick(TComponent* Sender);
  void Btn_ModificaItensNaoProgramadosClick(TComponent* Sender);
  void Btn_ExcluirItensNaoProgramadosClick(TComponent* Sender);
  void Q_RecepcaoFormaEntradaAfterOpen(TDataSet* DataSet);
  void ChkRecepcaoFormaEntradaClick(TComponent* Sender);
  void ChkRecepcaoFormaEntradaDevClick(TComponent* Sender);
  void HabilitaItensNaoProgramados(bool Habilita);
  void AtualizaBotoesItensNaoProgramados();
