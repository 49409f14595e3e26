/*
 * Shows one import's header and items and takes a supplier file into the database as one file row
 * with its items. btnAdicionaArquivoClick checks layout and path, importaArquivo picks the parser
 * by layout type, and executaImportacao is the frame that checks, stores and commits, or rolls
 * back and marks the import "D". During a run, execucao_ holds the statements, dates and products
 * the helpers share, and gerouInconsistencia tells the frame that the checks found errors. STATUS
 * decides through habilitaControles what the buttons allow, and FormClose reads the caption left
 * on B_Importar back as state. Opening Q_ItensImportados also refreshes the totals under the grid.
 */
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "framework/pesquisa_global5.h"
#include "framework/preview.h"
#include "framework/sql_routines_db.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcao.h"
#include "receiving_import/importacao_comum.h"

using namespace importacao;

namespace {

// A query made here belongs to the given owner, which frees it. Callers still have to set the SQL
// text before using it.
TQuery* NovaConsulta(TComponent* owner, const std::string& name) {
  auto* q = new TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName("Data_Base");
  return q;
}

TSpeedButton* NovoBotao(TComponent* owner, TWinControl* parent, const std::string& name,
                        const std::string& caption, const std::string& hint) {
  auto* b = NewControl<TSpeedButton>(owner, name, parent);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetShowHint(true);
  return b;
}

// A test-script fault must never be taken for an error of the run.
[[noreturn]] void RepassaErro(const std::exception& e) {
  // The bare throw passes on the exception being handled, so this may be called only from inside a
  // catch block. Other errors are rebuilt as Exception with the same text, because the outer
  // handlers of this form catch that type and would let a plain std::exception through.
  if (dynamic_cast<const EUiScriptError*>(&e)) throw;
  throw Exception(e.what());
}

// The (+) makes the product an outer join: an item whose SEQUENCIAL_PRODUTO is empty or unknown
// still appears, with product code and description empty. The import is reached through the file
// row, since items carry the file's id and not the import's.
const char* const kSqlItensImportados =
    "SELECT IPI.ID_IMPORTACAO_PRODUTO_ITEM, IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO,\r\n"
    "       IPI.ID_CONSISTENCIA_ITEM_RECEPCAO, IPI.CODIGO_PRODUTO_ARQUIVO, IPI.SEQUENCIAL_PRODUTO,\r\n"
    "       IPI.NUMERO_CAIXA, IPI.SEQUENCIA_PESAGEM, IPI.DATA_PRODUCAO, IPI.DATA_VALIDADE,\r\n"
    "       IPI.QUANTIDADE, IPI.PESO_BRUTO, IPI.PESO_LIQUIDO, IPI.TARA_INTERNA, IPI.TARA_EXTERNA,\r\n"
    "       IPI.TARA_TOTAL, IPI.NUMERO_DOCUMENTO, IPI.SERIE, IPI.BANDA, IPI.SEQUENCIA_ABATE,\r\n"
    "       IPI.DATA_ABATE, IPI.ID_ESPECIE, IPI.SEXO, IPI.ID_IDADE, IPI.DIA, IPI.ID_REGISTRO_ABATE,\r\n"
    "       IPI.CNPJ_FORNECEDOR, IPI.ID_PALLET, IPI.TARA_PALLET, IPI.TARA_RACK,\r\n"
    "       IPI.TARA_CANTONEIRA, IPI.TARA_STRECH, IPI.CODIGO_SIF,\r\n"
    "       IPA.NOME_ARQUIVO, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO\r\n"
    "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\r\n"
    "       ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA,\r\n"
    "       ORVAN_VEN.PRODUTO P\r\n"
    " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\r\n"
    "   AND IPA.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\r\n"
    "   AND IPI.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO(+)";

// Uses the same file join and the same parameter name as the item list, so both cover the same
// import. PRODUTO is left out because it only adds display columns there.
const char* const kSqlTotaisItens =
    "SELECT SUM(IPI.QUANTIDADE), SUM(IPI.PESO_BRUTO), SUM(IPI.PESO_LIQUIDO)\r\n"
    "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\r\n"
    "       ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA\r\n"
    " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\r\n"
    "   AND IPA.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO";

// The CASE takes its first matching branch, so an internal layout is recognised by its exact
// description before its format is looked at. An internal layout with another description and
// FORMATO 'T' falls through to 6. With no branch matching, TIPO is null and importaArquivo refuses
// the layout. The numbers are the case labels of the switch there, so both must change together.
const char* const kSqlTipoLayout =
    "SELECT DESCRICAO,\r\n"
    "       CASE WHEN USO_INTERNO = 1 AND DESCRICAO = 'Vestrano ERP' THEN 0\r\n"
    "            WHEN USO_INTERNO = 1 AND DESCRICAO = 'CSV' THEN 1\r\n"
    "            WHEN USO_INTERNO = 1 AND DESCRICAO = 'TXT - 218 Posições' THEN 2\r\n"
    "            WHEN USO_INTERNO = 1 AND DESCRICAO = 'TXT - 251 Posições' THEN 3\r\n"
    "            WHEN FORMATO = 'J' THEN 4\r\n"
    "            WHEN FORMATO IN ('P', 'E') THEN 5\r\n"
    "            WHEN FORMATO = 'T' THEN 6\r\n"
    "            WHEN FORMATO = 'F' THEN 7\r\n"
    "       END TIPO\r\n"
    "  FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC\r\n"
    " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT";

const char* const kMsgLayoutDiferente =
    "Para importar um arquivo com layout diferente do que ja foi importado nesta Ordem de "
    "Recebimento, é necessário fazer a exclusão de todos os itens importados e realizar o "
    "processo novamente, utilizando sempre arquivos de mesmo layout!.\rPor favor verifique.";

// One grid column: its heading, the field of kSqlItensImportados it shows, and whether the user
// sees it.
struct ColunaItem {
  const char* caption;
  const char* field;
  bool visible;
};

// The order here is the column order on screen and in btnImprimirClick's printout. Each field may
// appear once only, as the column's component name is "col" plus the field. The hidden id columns
// exist in the grid but are skipped when printing.
const ColunaItem kColunasItens[] = {
    {"Número Caixa", "NUMERO_CAIXA", true},
    {"Código Produto Arquivo", "CODIGO_PRODUTO_ARQUIVO", true},
    {"Código Produto", "CODIGO_PRODUTO", true},
    {"Descrição", "DESCRICAO_PRODUTO", true},
    {"Seq. Pesagem", "SEQUENCIA_PESAGEM", true},
    {"Data Produção", "DATA_PRODUCAO", true},
    {"Data Validade", "DATA_VALIDADE", true},
    {"Quantidade", "QUANTIDADE", true},
    {"Peso Bruto", "PESO_BRUTO", true},
    {"Peso Líquido", "PESO_LIQUIDO", true},
    {"Tara Interna", "TARA_INTERNA", true},
    {"Tara Externa", "TARA_EXTERNA", true},
    {"Tara Total", "TARA_TOTAL", true},
    {"Documento", "NUMERO_DOCUMENTO", true},
    {"Série", "SERIE", true},
    {"Arquivo", "NOME_ARQUIVO", true},
    {"ID_IMPORTACAO_PRODUTO_ITEM", "ID_IMPORTACAO_PRODUTO_ITEM", false},
    {"ID_IMPORTACAO_PRODUTO_ARQUIVO", "ID_IMPORTACAO_PRODUTO_ARQUIVO", false},
    {"ID_CONSISTENCIA_ITEM_RECEPCAO", "ID_CONSISTENCIA_ITEM_RECEPCAO", false},
};

// Positions count from 1 in CharCopy. An empty STATUS gives an empty string, which
// habilitaControles treats as an unknown status.
std::string PrimeiroCaractere(const std::string& s) { return CharCopy(s, 1, 1); }

// Edit and insert both count, since either state accepts field values and needs a post before
// other statements can rely on the row.
bool EmEdicao(TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

}  // namespace

// Runs the text straight on the connection and hands back the first column of the first row. achou
// separates "no row" from "a row whose value is null"; both return Null, so a caller that cares
// about the difference, as arquivoDaCaixa does, must look at achou.
Variant TF_OrdemRecebimentoImportarProdutoDetalhe::primeiroValor(const std::string& texto,
                                                                 const std::vector<db::BoundParam>& valores,
                                                                 bool& achou) {
  db::ResultSet rs = Session().OpenDatabase("Data_Base")->Connection().Execute(texto, valores);
  achou = !rs.rows.empty() && !rs.rows[0].empty();
  return achou ? rs.rows[0][0] : Variant::Null();
}

// During a run the statement is kept in execucao_ under its full text, so the next call with the
// same text gets the same query back. Outside a run the caller's propria owns it. The returned
// reference is therefore valid only as long as the run or propria lives.
TQuery& TF_OrdemRecebimentoImportarProdutoDetalhe::instrucao(const std::string& texto,
                                                             std::unique_ptr<TQuery>& propria) {
  if (execucao_) {
    auto it = execucao_->instrucoes.find(texto);
    if (it != execucao_->instrucoes.end()) return *it->second;
  }
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText(texto);
  // Taken before the unique_ptr is moved; the move changes the owner, not the query's address, so
  // the reference stays good.
  TQuery& r = *q;
  if (execucao_)
    execucao_->instrucoes.emplace(texto, std::move(q));
  else
    propria = std::move(q);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Construction

TF_OrdemRecebimentoImportarProdutoDetalhe::TF_OrdemRecebimentoImportarProdutoDetalhe(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoImportarProdutoDetalhe");
  SetCaption("Detalhe Importação de Produtos");
  SetWindowState(TWindowState::wsMaximized);

  pnlCabecalho = NewControl<TPanel>(this, "pnlCabecalho", this);
  // Makes two labels per header entry: a fixed caption named "lbl" plus the name, and the value
  // label, which is the one returned. montaCabecalhoArquivo fills the value labels later.
  auto rotulo = [this](const std::string& name, const std::string& caption) {
    auto* l = NewControl<TLabel>(this, "lbl" + name, pnlCabecalho);
    l->SetCaption(caption);
    return NewControl<TLabel>(this, name, pnlCabecalho);
  };
  TXT_EMPRESA = rotulo("TXT_EMPRESA", "Empresa");
  TXT_LAYOUT = rotulo("TXT_LAYOUT", "Layout Arquivo");
  TXT_FORNECEDOR = rotulo("TXT_FORNECEDOR", "Fornecedor");
  TXT_DOCUMENTO = rotulo("TXT_DOCUMENTO", "Documento");
  TXT_SERIE = rotulo("TXT_SERIE", "Série");
  NewControl<TLabel>(this, "lblArquivo", pnlCabecalho)->SetCaption("Arquivo");
  edtCaminhoArquivo = NewControl<TEdit>(this, "edtCaminhoArquivo", pnlCabecalho);
  btnAdicionaArquivo = NovoBotao(this, pnlCabecalho, "btnAdicionaArquivo", "", "Adiciona Arquivo");
  btnRemoveArquivo = NovoBotao(this, pnlCabecalho, "btnRemoveArquivo", "", "Remove Arquivo");
  opdCaminhoDocumento = new TOpenDialog(this);
  opdCaminhoDocumento->SetName("opdCaminhoDocumento");
  opdCaminhoDocumento->Filter = "*.*";

  pnlProcessoImportacao = NewControl<TPanel>(this, "pnlProcessoImportacao", this);
  // Stays hidden until executaImportacao has a file open and progress to show.
  pnlProcessoImportacao->SetVisible(false);
  lblStatusImportacao = NewControl<TLabel>(this, "lblStatusImportacao", pnlProcessoImportacao);
  ProgressBar = NewControl<TProgressBar>(this, "ProgressBar", pnlProcessoImportacao);
  memoJSON = NewControl<TMemo>(this, "memoJSON", this);
  memoJSON->SetVisible(false);

  B_Layout = NovoBotao(this, ToolBar1, "B_Layout", "&Layout",
                       "Imprime Modelo Padrão de Layout Arquivo Utilizado no Fornecedor");
  B_Inconsistencia = NovoBotao(this, ToolBar1, "B_Inconsistencia", "Inconsistências",
                               "Relatório de Inconsistências");
  B_Importar = NovoBotao(this, ToolBar1, "B_Importar", "&Importar",
                         "Importar produtos para a Ordem de Recebimento");
  btnImprimir = NovoBotao(this, ToolBar1, "btnImprimir", "I&mprimir", "Imprimir");
  // The toolbar button and the menu item lead to the same action, so they are switched off as a
  // pair.
  B_Novo->SetEnabled(false);
  Novo1->SetEnabled(false);

  Q_ItensImportados = NovaConsulta(this, "Q_ItensImportados");
  Q_ItensImportados->SQL().SetText(kSqlItensImportados);
  // Hooked to the opening itself, so any reopening of the items, after an import or a removal,
  // also renews the number formats and the three totals.
  Q_ItensImportados->AfterOpen = [this](TDataSet* d) { Q_ItensImportadosAfterOpen(d); };
  DS_ItensImportados = new TDataSource(this);
  DS_ItensImportados->SetName("DS_ItensImportados");
  DS_ItensImportados->SetDataSet(Q_ItensImportados);
  cxGridItens = NewControl<TcxGrid>(this, "cxGridItens", this);
  cxGridItensDBTableView = new TcxGridDBTableView(this);
  cxGridItensDBTableView->SetName("cxGridItensDBTableView");
  cxGridItensDBTableView->DataController().SetDataSource(DS_ItensImportados);
  // The grid only displays. Item rows are written by insereItem and deleted along with their file
  // in btnRemoveArquivoClick.
  cxGridItensDBTableView->OptionsData.Editing = false;
  cxGridItensDBTableView->OptionsData.Inserting = false;
  cxGridItensDBTableView->OptionsData.Deleting = false;
  for (const ColunaItem& c : kColunasItens) {
    TcxGridColumn* col = cxGridItensDBTableView->CreateColumn(std::string("col") + c.field);
    col->Caption = c.caption;
    col->DataBinding.FieldName = c.field;
    col->Visible = c.visible;
  }
  cxGridItens->SetView(cxGridItensDBTableView);
  lblTotalQuantidade = NewControl<TLabel>(this, "lblTotalQuantidade", this);
  lblTotalPesoBruto = NewControl<TLabel>(this, "lblTotalPesoBruto", this);
  lblTotalPesoLiquido = NewControl<TLabel>(this, "lblTotalPesoLiquido", this);

  // Held in memory only. The field definitions must be complete before reabreInconsistencias or
  // registraInconsistencia calls CreateDataSet, as that call builds the dataset from them.
  Q_Inconsistencia = new TClientDataSet(this);
  Q_Inconsistencia->SetName("Q_Inconsistencia");
  // Wider than the original's template row, so that positions such as "158 a 162 e 168 a 172"
  // and whole slices are kept.
  Q_Inconsistencia->FieldDefs().Add("ID_IMPORTACAO_PRODUTO_ARQUIVO", ftInteger);
  Q_Inconsistencia->FieldDefs().Add("ARQUIVO", ftString, 260);
  Q_Inconsistencia->FieldDefs().Add("LINHA", ftInteger);
  Q_Inconsistencia->FieldDefs().Add("POSICAO", ftString, 40);
  Q_Inconsistencia->FieldDefs().Add("CONTEUDO", ftString, 100);
  Q_Inconsistencia->FieldDefs().Add("ERRO", ftString, 500);
  DS_Inconsistencia = new TDataSource(this);
  DS_Inconsistencia->SetName("DS_Inconsistencia");
  DS_Inconsistencia->SetDataSet(Q_Inconsistencia);
  // Must come after Q_Inconsistencia is created, because the report and its text fields are bound
  // to that dataset here.
  criaRelatorioInconsistencia();

  Q_Transacao = NovaConsulta(this, "Q_Transacao");
  // The row itself is of no interest: the query serves executaImportacao and btnRemoveArquivoClick
  // as the way to the TDatabase whose transaction they control.
  Q_Transacao->SQL().Add("select 1 from dual");
  Q_TipoLayout = NovaConsulta(this, "Q_TipoLayout");
  Q_TipoLayout->SQL().SetText(kSqlTipoLayout);
  Q_CamposLayout = new TClientDataSet(this);
  Q_CamposLayout->SetName("Q_CamposLayout");

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  B_Novo->OnClick = [this](TComponent* s) { B_NovoClick(s); };
  btnAdicionaArquivo->OnClick = [this](TComponent* s) { btnAdicionaArquivoClick(s); };
  btnRemoveArquivo->OnClick = [this](TComponent* s) { btnRemoveArquivoClick(s); };
  B_Inconsistencia->OnClick = [this](TComponent* s) { B_InconsistenciaClick(s); };
  B_Layout->OnClick = [this](TComponent* s) { B_LayoutClick(s); };
  btnImprimir->OnClick = [this](TComponent* s) { btnImprimirClick(s); };
  B_Importar->OnClick = [this](TComponent* s) { B_ImportarClick(s); };
}

TF_OrdemRecebimentoImportarProdutoDetalhe::~TF_OrdemRecebimentoImportarProdutoDetalhe() = default;

void TF_OrdemRecebimentoImportarProdutoDetalhe::criaRelatorioInconsistencia() {
  // Builds the report once in code: the page header carries the file name and column titles, the
  // detail band prints one inconsistency per row, and the footer has issue time and page number.
  // The paper is A4 in millimetres.
  ppRelInconsistencia = new TReport(this);
  ppRelInconsistencia->SetName("ppRelInconsistencia");
  ppRelInconsistencia->SetDataSet(Q_Inconsistencia);
  ppRelInconsistencia->SetOrientation(TPrinterOrientation::poPortrait);
  ppRelInconsistencia->SetPaperSize(210, 297);

  TReportBand* cabecalho = ppRelInconsistencia->AddBand(TReportBandType::rbPageHeader, "ppHeaderBand1");
  cabecalho->SetHeight(80);
  auto* titulo = cabecalho->Add<TReportLabel>("lblTitulo");
  titulo->SetCaption("Importação de Produtos");
  titulo->SetBounds(0, 0, 300, 17);
  auto* lblArquivo = cabecalho->Add<TReportLabel>("lblArquivo");
  lblArquivo->SetCaption("Arquivo: ");
  lblArquivo->SetBounds(0, 20, 60, 17);
  auto* arquivo = cabecalho->Add<TReportDBText>("dbtArquivo");
  arquivo->SetDataSet(Q_Inconsistencia);
  arquivo->SetDataField("ARQUIVO");
  arquivo->SetBounds(60, 20, 400, 17);
  // The left positions 0, 60, 150 and 330 must equal those of the detail fields below, or titles
  // and values no longer line up.
  const struct { const char* nome; const char* caption; int left; } titulos[] = {
      {"lblLinha", "Linha", 0}, {"lblPosicao", "Posição", 60},
      {"lblConteudo", "Conteúdo", 150}, {"lblErro", "Erro", 330}};
  for (const auto& t : titulos) {
    auto* l = cabecalho->Add<TReportLabel>(t.nome);
    l->SetCaption(t.caption);
    l->SetBounds(t.left, 48, 80, 17);
  }

  TReportBand* detalhe = ppRelInconsistencia->AddBand(TReportBandType::rbDetail, "ppDetailBand1");
  detalhe->SetHeight(18);
  // Each width ends before the next column starts: LINHA covers 0 to 54 and POSICAO 60 to 144,
  // leaving a gap of 6. A wider field needs the following columns and their titles moved as well.
  const struct { const char* nome; const char* campo; int left; int width; } campos[] = {
      {"dbtLinha", "LINHA", 0, 54}, {"dbtPosicao", "POSICAO", 60, 84},
      {"dbtConteudo", "CONTEUDO", 150, 174}, {"dbtErro", "ERRO", 330, 400}};
  for (const auto& c : campos) {
    auto* t = detalhe->Add<TReportDBText>(c.nome);
    t->SetDataSet(Q_Inconsistencia);
    t->SetDataField(c.campo);
    t->SetBounds(c.left, 0, c.width, 17);
    // Fixed widths keep a long value out of its neighbour's column. Only ERRO wraps, since it
    // holds the longest texts, up to 500 characters. The std::string is needed there: comparing
    // two const char* would compare addresses.
    t->SetAutoSize(false);
    t->SetWordWrap(std::string(c.campo) == "ERRO");
  }

  TReportBand* rodape = ppRelInconsistencia->AddBand(TReportBandType::rbPageFooter, "ppFooterBand1");
  rodape->SetHeight(24);
  auto* empresa = rodape->Add<TReportLabel>("lblRodape");
  empresa->SetCaption("Vestrano - Sistemas Corporativos");
  empresa->SetBounds(0, 4, 240, 17);
  auto* emissao = rodape->Add<TReportSysData>("sysEmissao");
  emissao->SetData(TReportSysDataType::rsDateTime);
  emissao->SetText("Emissão:");
  emissao->SetBounds(250, 4, 200, 17);
  auto* pagina = rodape->Add<TReportSysData>("sysPagina");
  pagina->SetData(TReportSysDataType::rsPageOfCount);
  pagina->SetBounds(480, 4, 120, 17);
}

// ---------------------------------------------------------------------------------------------
// Header, enabling, show and close

void TF_OrdemRecebimentoImportarProdutoDetalhe::montaCabecalhoArquivo() {
  // Each text passed in must use the parameter :CHAVE and return two columns, which are joined as
  // "code - name", for instance "12 - ABC". A key without a row gives " - " rather than an error,
  // so the header can be shown with incomplete data.
  auto consulta = [](const std::string& sql, double chave) -> std::string {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.ParamByName("CHAVE").SetAsFloat(chave);
    q.Open();
    if (q.IsEmpty()) return " - ";
    return q.Fields(0)->AsString() + " - " + q.Fields(1)->AsString();
  };
  TXT_EMPRESA->SetCaption(consulta(
      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ORVAN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CHAVE",
      DadosArquivoHeader.empresa));
  // NVL falls back to the trade name when the supplier has no corporate name.
  TXT_FORNECEDOR->SetCaption(consulta(
      "SELECT CODIGO_FORNECEDOR, NVL(RAZAO_SOCIAL, NOME_FANTASIA) FROM ORVAN_MAT.FORNECEDOR\r\n"
      " WHERE CODIGO_FORNECEDOR = :CHAVE",
      DadosArquivoHeader.fornecedor));
  TXT_LAYOUT->SetCaption(consulta(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC\r\n"
      " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :CHAVE",
      DadosArquivoHeader.id_layout_arquivo_exp_rec));
  // Document and series are held as doubles; FloatToStr writes a whole number without decimals, so
  // 1234.0 shows as "1234".
  TXT_DOCUMENTO->SetCaption(FloatToStr(DadosArquivoHeader.documento));
  TXT_SERIE->SetCaption(FloatToStr(DadosArquivoHeader.serie));
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::habilitaControles(const std::string& status) {
  // Happens before the status is looked at, so even an unknown status empties the path while
  // leaving the other controls as they were.
  edtCaminhoArquivo->Clear();
  bool editavel;
  bool importar;
  // Cancelled allows nothing; pending and divergent allow editing, files and importing; imported
  // allows only the import button, which then undoes the import.
  if (status == "C") {
    editavel = false;
    importar = false;
  } else if (status == "D" || status == "P") {
    editavel = true;
    importar = true;
  } else if (status == "I") {
    editavel = false;
    importar = true;
  } else {
    return;
  }
  edtCaminhoArquivo->SetReadOnly(!editavel);
  edtCaminhoArquivo->SetColor(editavel ? clWindow : clBtnFace);
  B_Grava->SetEnabled(editavel);
  Grava1->SetEnabled(editavel);
  B_Importar->SetEnabled(importar);
  // These two captions double as state: FormClose compares them literally to choose the status it
  // passes on. A changed text or accelerator must be changed there too, or closing no longer calls
  // atualizaDadosCriacao.
  if (status == "I") {
    B_Importar->SetCaption("&Desfaz Importação");
    B_Importar->SetHint("Desfazer Importação produtos da Ordem de Recebimento");
  } else {
    B_Importar->SetCaption("&Importar");
    B_Importar->SetHint("Importar produtos para a Ordem de Recebimento");
  }
  btnAdicionaArquivo->SetEnabled(editavel);
  btnRemoveArquivo->SetEnabled(editavel);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::FormCreate(TComponent* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::reabreItens() {
  // The parameter is not linked to MainTable, so the items follow the current row only when this
  // is called. Call it after the row or its items change.
  Q_ItensImportados->Close();
  Q_ItensImportados->ParamByName("ID_IMPORTACAO_PRODUTO")
      .SetAsFloat(MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->AsFloat());
  Q_ItensImportados->Open();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::reabreInconsistencias() {
  // CreateDataSet is for the first use; later calls only empty the dataset, which keeps the
  // report's binding and fields in place.
  if (Q_Inconsistencia->Active())
    Q_Inconsistencia->EmptyDataSet();
  else
    Q_Inconsistencia->CreateDataSet();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::FormShow(TComponent* Sender) {
  // The base runs first; the lines below read the import from MainTable's current row.
  TF_DetailGrid5::FormShow(Sender);
  // Off until a run finds inconsistencies. B_InconsistenciaClick relies on this state to decide
  // whether there is a report to open.
  B_Inconsistencia->SetEnabled(false);
  reabreItens();
  reabreInconsistencias();
  habilitaControles(PrimeiroCaractere(MainTable->FieldByName("STATUS")->AsString()));
  // Places the buttons side by side in list order, 70 apart: B_Novo at 0, B_Grava at 70,
  // B_Inconsistencia at 140, B_Importar at 210 and B_Sair at 280.
  int left = 0;
  for (TControl* c : std::initializer_list<TControl*>{B_Novo, B_Grava, B_Inconsistencia, B_Importar,
                                                      B_Sair}) {
    c->SetLeft(left);
    left += 70;
  }
  lblStatusImportacao->SetCaption("");
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::FormClose(TComponent* Sender, TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  // Without a table there is no import to update.
  if (!MainTable) return;
  // The caption set by habilitaControles tells the state: the offer to import leads to "D", the
  // offer to undo to "I".
  if (B_Importar->Caption() == "&Importar")
    atualizaDadosCriacao("D");
  else if (B_Importar->Caption() == "&Desfaz Importação")
    atualizaDadosCriacao("I");
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_NovoClick(TComponent* Sender) {
  // The base must go first so that reabreItens reads the id from the new row; otherwise the grid
  // would keep the items of the previous import.
  TF_DetailGrid5::B_NovoClick(Sender);
  reabreItens();
  habilitaControles("P");
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::Q_ItensImportadosAfterOpen(TDataSet* DataSet) {
  for (const char* f : {"QUANTIDADE", "PESO_BRUTO", "PESO_LIQUIDO", "TARA_INTERNA", "TARA_EXTERNA",
                        "TARA_TOTAL"})
    DataSet->FieldByName(f)->SetDisplayFormat("#,##0.000");
  // The footer's sums in one pass of the database: opening an import of many thousand boxes
  // fetches only the rows the grid shows.
  TQuery totais(nullptr);
  totais.SetDatabaseName("Data_Base");
  totais.SQL().SetText(kSqlTotaisItens);
  // Copied from the list query's own parameter instead of MainTable, so the totals belong to the
  // rows just opened.
  totais.ParamByName("ID_IMPORTACAO_PRODUTO")
      .SetValue(Q_ItensImportados->Params().ParamValues("ID_IMPORTACAO_PRODUTO"));
  // An aggregate without GROUP BY returns exactly one row, even for an import with no items, so
  // the fields are read without an IsEmpty check.
  totais.Open();
  const double quantidade = totais.Fields(0)->AsFloat(), bruto = totais.Fields(1)->AsFloat(),
               liquido = totais.Fields(2)->AsFloat();
  lblTotalQuantidade->SetCaption(FormatFloat(",#0.000", quantidade));
  lblTotalPesoBruto->SetCaption(FormatFloat(",#0.000", bruto));
  lblTotalPesoLiquido->SetCaption(FormatFloat(",#0.000", liquido));
}

// ---------------------------------------------------------------------------------------------
// Adding and removing files

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnAdicionaArquivoClick(TComponent*) {
  // Looks the header's layout id up in the layout table itself. The id is kept as a double, so
  // llround turns it into a whole number for the key. A layout that is not found leaves idLayout
  // at 0.
  Variant layout = BuscaValor("ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC", "ID_LAYOUT_ARQUIVO_EXP_REC",
                              "ID_LAYOUT_ARQUIVO_EXP_REC", "",
                              Variant(static_cast<int64_t>(std::llround(
                                  DadosArquivoHeader.id_layout_arquivo_exp_rec))));
  int idLayout = layout.IsNull() ? 0 : static_cast<int>(layout.AsInteger());
  // Refuses a layout that layoutDoFornecedor does not accept for this supplier. With no items
  // imported yet the form closes as well; with items present it stays open so they can be removed.
  if (!layoutDoFornecedor(idLayout, DadosArquivoHeader.fornecedor)) {
    MessageDlg(kMsgLayoutDiferente, TMsgDlgType::mtWarning, mbOK);
    if (Q_ItensImportados->IsEmpty()) Close();
    return;
  }
  // Keeps the button's enabled state binding even if the handler is called from code.
  if (!btnAdicionaArquivo->Enabled()) return;

  // Inconsistencies of the previous file are cleared before the run, so the report covers this
  // file only. executaImportacao reports its own failures and returns, so the items are reopened
  // after a rolled-back run too; an exception that leaves importaArquivo skips the reopening.
  auto importa = [&](const std::string& caminho) {
    reabreInconsistencias();
    importaArquivo(caminho, idLayout);
    reabreItens();
  };
  try {
    try {
      // The import's row is posted first, since the file row written later refers to its
      // ID_IMPORTACAO_PRODUTO.
      if (EmEdicao(MainTable)) Grava();
      std::string caminho = edtCaminhoArquivo->Text();
      // A typed path takes precedence; the file dialog opens only when the field is blank. The
      // typed path must exist, while a dialog choice that is no regular file is passed over
      // without a message.
      if (!Trim(caminho).empty()) {
        if (!std::filesystem::is_regular_file(caminho))
          throw Exception("Arquivo informado não localizado. Por favor verifique.");
        if (MessageDlg("Deseja importar o arquivo?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
          importa(caminho);
      } else if (opdCaminhoDocumento->Execute()) {
        caminho = opdCaminhoDocumento->FileName;
        edtCaminhoArquivo->SetText(caminho);
        if (std::filesystem::is_regular_file(caminho) &&
            MessageDlg("Deseja importar o arquivo?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
          importa(caminho);
      }
    } catch (const EUiScriptError&) {
      throw;
    } catch (const Exception&) {
      throw;
    } catch (const std::exception& e) {
      // Reached by errors such as those of std::filesystem, which are no Exception. Converted
      // here, they end in the same message box below.
      RepassaErro(e);
    }
  } catch (const Exception& e) {
    MessageDlg("Falha ao importar o arquivo.\r" + e.Message(), TMsgDlgType::mtError, mbOK);
    edtCaminhoArquivo->Clear();
  }
  // Grava, here or after a failed run, may have left the row posted; it is put back into edit so
  // the user can go on with it. The status is then read afresh, as a failed run changes it to "D".
  if (!EmEdicao(MainTable)) MainTable->Edit();
  habilitaControles(PrimeiroCaractere(MainTable->FieldByName("STATUS")->AsString()));
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnRemoveArquivoClick(TComponent*) {
  // Same guard as for adding: a disabled button also blocks calls made from code.
  if (!btnRemoveArquivo->Enabled()) return;
  if (edtCaminhoArquivo->CanFocus()) edtCaminhoArquivo->SetFocus();
  Variant idImportacao = MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->Value();
  Variant escolhido;
  if (F_PesquisaGlobal5)
    escolhido = F_PesquisaGlobal5->Open(
        "SELECT ID_IMPORTACAO_PRODUTO_ARQUIVO \"Código\", NOME_ARQUIVO \"Arquivo\"\r\n"
        "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO\r\n"
        " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO",
        1, 2, 3, pgWordSearch, "", {{"ID_IMPORTACAO_PRODUTO", idImportacao}});
  // escolhido stays null when nothing was picked or the search form does not exist; the method
  // then only clears the path and refreshes the controls.
  if (!escolhido.IsNull() &&
      MessageDlg("Deseja remover o arquivo selecionado?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
    // Shows the name of the file about to be removed; the field is cleared again at the end
    // whatever the outcome.
    edtCaminhoArquivo->SetText(VarToStr(BuscaValor("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO", "NOME_ARQUIVO",
                                                   "ID_IMPORTACAO_PRODUTO_ARQUIVO", "", escolhido)));
    std::string status = MainTable->FieldByName("STATUS")->AsString();
    // Only pending and divergent imports may lose files, matching the editable statuses in
    // habilitaControles.
    if (status == "D" || status == "P") {
      TDatabase* db = Q_Transacao->Database();
      // Items and file go together: a failure leaves both in place.
      bool propria = db && !db->InTransaction();
      try {
        // A transaction is started, committed and rolled back here only when none was open. Inside
        // someone else's transaction the outcome is left to its owner.
        if (propria) db->StartTransaction();
        TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        // Items go before their file because they refer to it. Both deletes form one anonymous
        // block, and the parameter named twice in it is set once by name.
        q.SQL().SetText(
            "BEGIN\r\n"
            "  DELETE FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM\r\n"
            "   WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = :ID_IMPORTACAO_PRODUTO_ARQUIVO;\r\n"
            "  DELETE FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO\r\n"
            "   WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = :ID_IMPORTACAO_PRODUTO_ARQUIVO;\r\n"
            "END;");
        q.ParamByName("ID_IMPORTACAO_PRODUTO_ARQUIVO").SetAsFloat(escolhido.AsFloat());
        q.ExecSQL();
        if (propria) db->Commit();
        reabreItens();
      } catch (const Exception& e) {
        // InTransaction is asked again because reabreItens runs after Commit: if it fails, the
        // removal already stands and there is nothing to roll back.
        if (propria && db->InTransaction()) db->Rollback();
        App().MessageBox("Falha ao remover o arquivo selecionado. " + e.Message(), "Erro",
                         MB_OK | MB_ICONERROR);
      }
    } else {
      MessageDlg(
          "ATENÇÃO! A remoção de arquivos poderá ser feita somente para registros \"Pendentes\" e "
          "\"Divergentes\". Por favor verifique.",
          TMsgDlgType::mtWarning, mbOK);
    }
  }
  edtCaminhoArquivo->Clear();
  habilitaControles(PrimeiroCaractere(MainTable->FieldByName("STATUS")->AsString()));
}

// ---------------------------------------------------------------------------------------------
// Report, layout sheet and grid printing

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_InconsistenciaClick(TComponent*) {
  // executaImportacao calls this after a failed run, whatever the cause. While no run has enabled
  // the button there are no inconsistencies to show, and the call does nothing.
  if (!B_Inconsistencia->Enabled()) return;
  ppRelInconsistencia->SetDeviceType("Screen");
  TF_Preview* preview = TForm::Create<TF_Preview>(this);
  try {
    preview->Execute(ppRelInconsistencia);
  } catch (...) {
    // The preview is freed on both paths, and the rethrow keeps the original exception.
    preview->Free();
    throw;
  }
  preview->Free();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_LayoutClick(TComponent*) {
  ImprimeFichaLayout(DadosArquivoHeader.id_layout_arquivo_exp_rec, this);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnImprimirClick(TComponent*) {
  // The items as the grid shows them, landscape Letter with 12.7 mm margins.
  TReport relatorio(nullptr);
  relatorio.SetDataSet(Q_ItensImportados);
  relatorio.SetOrientation(TPrinterOrientation::poLandscape);
  relatorio.SetPaperSize(215.9, 279.4);
  relatorio.SetMargins(12.7, 12.7, 12.7, 12.7);
  TReportBand* titulos = relatorio.AddBand(TReportBandType::rbPageHeader);
  TReportBand* linhas = relatorio.AddBand(TReportBandType::rbDetail);
  // Walks the grid's columns rather than kColunasItens, so the printout follows their current
  // order, captions and visibility. Each visible column adds one title and one field, which keeps
  // the two bands in step.
  for (int i = 0; i < cxGridItensDBTableView->ColumnCount(); ++i) {
    TcxGridColumn* c = cxGridItensDBTableView->Columns(i);
    if (!c->Visible) continue;
    titulos->AddPrintable<TReportLabel>()->SetCaption(c->Caption);
    auto* t = linhas->AddPrintable<TReportDBText>();
    t->SetDataSet(Q_ItensImportados);
    t->SetDataField(c->DataBinding.FieldName);
  }
  relatorio.SetDeviceType("Screen");
  TF_Preview* preview = TForm::Create<TF_Preview>(this);
  try {
    // relatorio is a local object, so the preview must be finished with it when Execute returns.
    preview->Execute(&relatorio);
  } catch (...) {
    preview->Free();
    throw;
  }
  preview->Free();
}

// ---------------------------------------------------------------------------------------------
// Dispatcher, conversions, inconsistencies

void TF_OrdemRecebimentoImportarProdutoDetalhe::importaArquivo(const std::string& caminho, int idLayout) {
  // Null and 0 both count as not filled in. An exception thrown by the checks up to the switch
  // comes before executaImportacao is entered, so it reaches btnAdicionaArquivoClick's message box
  // and leaves the import's status alone.
  TField* empresa = MainTable->FieldByName("CODIGO_EMPRESA");
  if (empresa->IsNull() || empresa->AsFloat() == 0)
    throw Exception("ATENÇÃO! É necessário informar a empresa. Por favor verifique.");
  TField* fornecedor = MainTable->FieldByName("CODIGO_FORNECEDOR");
  if (fornecedor->IsNull() || fornecedor->AsFloat() == 0)
    throw Exception("ATENÇÃO! É necessário informar o fornecedor. Por favor verifique.");
  if (!std::filesystem::is_regular_file(caminho))
    throw Exception("ATENÇÃO! Aquivo informado não existe. Por favor verifique.");

  Q_TipoLayout->Close();
  Q_TipoLayout->ParamByName("ID_LAYOUT").SetAsInteger(idLayout);
  Q_TipoLayout->Open();
  // An unknown layout id and a layout with no matching CASE branch both end up null here and are
  // refused together.
  Variant tipo = Q_TipoLayout->IsEmpty() ? Variant::Null() : Q_TipoLayout->FieldByName("TIPO")->Value();
  // A layout no parser reads (pipe-delimited, unknown format) is refused rather than handed to
  // a parser made for another format.
  if (tipo.IsNull())
    throw Exception("ATENÇÃO! O formato do layout de importação não é suportado. Por favor verifique.");
  // The labels are the TIPO values of kSqlTipoLayout: FORMATO 'E', for instance, gives 5 and goes
  // to importaDelimitadoPontoVirgula. Types 0 to 3 are fixed internal formats and need only the
  // path; the others also take the layout id.
  switch (tipo.AsInteger()) {
    case 0: importaTxtPadrao(caminho); break;
    case 1: importaCsvPadrao(caminho); break;
    case 2: importaTxt218(caminho); break;
    case 3: importaTxt251(caminho); break;
    case 4: importaJson(caminho, idLayout); break;
    case 5: importaDelimitadoPontoVirgula(caminho, idLayout); break;
    case 6: importaDelimitadoVirgula(caminho, idLayout); break;
    case 7: importaTextoFixo(caminho, idLayout); break;
    default:
      throw Exception("ATENÇÃO! O formato do layout de importação não é suportado. Por favor verifique.");
  }
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::converteValor(const std::string& valor,
                                                             const std::string& tipo,
                                                             Variant& resultado,
                                                             const std::string& mascara) {
  // The starting result: for a type other than "DATA" and "REAL" the text is returned unchanged.
  resultado = Variant(valor);
  if (tipo == "DATA") {
    // Files repeat their dates: the server's answer to a value and mask is asked once a run.
    if (execucao_) {
      // The key is value and mask together, as the same digits mean different dates under
      // different masks.
      auto it = execucao_->datas.find({valor, mascara});
      if (it != execucao_->datas.end()) {
        resultado = Variant::FromDateTime(it->second);
        return;
      }
    }
    bool achou = false;
    // The server converts with its own mask rules, so a layout's mask is an Oracle date format. A
    // text that does not fit the mask fails here with the server's error.
    Variant v = primeiroValor(" SELECT TO_DATE(:VALOR,:MASCARA) FROM DUAL ",
                              {{"VALOR", Variant(valor), ftString}, {"MASCARA", Variant(mascara), ftString}}, achou);
    TDateTime data = 0;
    // The answer may arrive as ISO text or as a date value; both are brought to a TDateTime.
    if (v.IsString()) {
      if (!TryIsoToDateTime(v.AsString(), data))
        throw EConvertError("'" + v.AsString() + "' is not a valid date");
    } else {
      data = v.AsDateTime();  // an empty value gives no date and fails here
    }
    // Read back as a date only: a time of day makes the text no date.
    if (data != std::floor(data)) throw EConvertError("'" + DateTimeToStr(data) + "' is not a valid date");
    resultado = Variant::FromDateTime(data);
    // Only a date that passed the checks is remembered. A bad value throws before this line and is
    // asked again if it comes back.
    if (execucao_) execucao_->datas.emplace(std::make_pair(valor, mascara), data);
  } else if (tipo == "REAL") {
    // A mask without a point means two implied decimals: "12345" becomes 123.45. With a point in
    // the mask the value carries its own separator, and only the comma is replaced: "12,5" becomes
    // the text "12.5", still a string and not a number.
    if (mascara.find('.') == std::string::npos)
      resultado = Variant(StrToFloat(Trim(valor)) / 100.0);
    else
      resultado = Variant(StringReplaceAll(valor, ",", "."));
  }
}

// Tells whether a fixed-width slice holds something. zeros must be as long as the slice: with
// "000000", "000123" counts as filled and "000000" does not. A slice beyond the end of the line is
// empty and not filled, but one of blanks does count as filled.
bool TF_OrdemRecebimentoImportarProdutoDetalhe::campoInformado(const std::string& linha, int inicio,
                                                              int tamanho, const std::string& zeros) {
  std::string fatia = CharCopy(linha, inicio, tamanho);
  return fatia != zeros && !fatia.empty();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::registraInconsistencia(
    int idArquivo, int linha, const Variant& arquivo, const Variant& posicao, const Variant& conteudo,
    const Variant& erro) {
  // Allows recording even if reabreInconsistencias was not called before.
  if (!Q_Inconsistencia->Active()) Q_Inconsistencia->CreateDataSet();
  Q_Inconsistencia->Append();
  Q_Inconsistencia->FieldByName("ID_IMPORTACAO_PRODUTO_ARQUIVO")->SetAsInteger(idArquivo);
  Q_Inconsistencia->FieldByName("ARQUIVO")->SetValue(Variant(VarToStr(arquivo)));
  Q_Inconsistencia->FieldByName("LINHA")->SetAsInteger(linha);
  Q_Inconsistencia->FieldByName("POSICAO")->SetValue(Variant(VarToStr(posicao)));
  Q_Inconsistencia->FieldByName("CONTEUDO")->SetValue(Variant(VarToStr(conteudo)));
  Q_Inconsistencia->FieldByName("ERRO")->SetValue(Variant(VarToStr(erro)));
  Q_Inconsistencia->Post();
  // Recording does not throw, so a check can go on and collect further errors. This flag makes
  // executaImportacao stop after the content check, before anything of the file is written.
  gerouInconsistencia = true;
}

// ---------------------------------------------------------------------------------------------
// Shared look-ups

std::string TF_OrdemRecebimentoImportarProdutoDetalhe::arquivoDaCaixa(const std::string& caixa,
                                                                     double fornecedor) {
  // A supplier of 0 or less means the box number is searched across suppliers.
  const bool doFornecedor = fornecedor > 0;
  // Asked once per line of a file: the two texts are built once.
  auto monta = [](bool comFornecedor) {
    std::string t =
        "SELECT IPA.NOME_ARQUIVO\r\n"
        "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\r\n"
        "       ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA,\r\n"
        "       ORVAN_VEN.IMPORTACAO_PRODUTO IP\r\n"
        " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\r\n"
        "   AND IPA.ID_IMPORTACAO_PRODUTO = IP.ID_IMPORTACAO_PRODUTO\r\n"
        "   AND IP.STATUS <> 'C'\r\n";
    if (comFornecedor) t += "   AND IP.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\r\n";
    return t + "   AND IPI.NUMERO_CAIXA = :NUMERO_CAIXA";
  };
  // Cancelled imports are excluded by the text, so their boxes may be imported again. The result
  // is empty if the box was not found and otherwise the name of the first file returned.
  static const std::string kSemFornecedor = monta(false), kComFornecedor = monta(true);
  const std::string& texto = doFornecedor ? kComFornecedor : kSemFornecedor;
  std::vector<db::BoundParam> valores;
  valores.reserve(2);
  // The supplier is bound only when the chosen text has that parameter.
  if (doFornecedor) valores.push_back({"CODIGO_FORNECEDOR", Variant(fornecedor), ftFloat});
  valores.push_back({"NUMERO_CAIXA", Variant(caixa), ftString});
  bool achou = false;
  Variant v = primeiroValor(texto, valores, achou);
  if (!achou) return {};
  // An empty name still means the box was imported.
  std::string nome = VarToStr(v);
  return nome.empty() ? std::string(" ") : nome;
}

Variant TF_OrdemRecebimentoImportarProdutoDetalhe::produtoDoFornecedor(const std::string& codigo,
                                                                      bool marcaNaSelecao) {
  // The key leaves the supplier out: it comes from MainTable's row, which must therefore stay the
  // same for the whole run. marcaNaSelecao only moves the comment inside the statement; the rows
  // found are the same.
  if (execucao_) {
    auto it = execucao_->produtos.find({codigo, marcaNaSelecao});
    if (it != execucao_->produtos.end()) return it->second;
  }
  bool achou = false;
  Variant produto = primeiroValor(
      std::string(marcaNaSelecao ? "SELECT /*PRG# 0000*/ PR.SEQUENCIAL_PRODUTO\r\n"
                                 : "/*PRG# 0000*/ SELECT PR.SEQUENCIAL_PRODUTO\r\n") +
          "  FROM ORVAN_VEN.PRODUTO PR, ORVAN_MAT.MATERIAL M, ORVAN_MAT.MATERIAL_FORNECEDOR MF\r\n"
          " WHERE PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL\r\n"
          "   AND M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\r\n"
          "   AND MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\r\n"
          "   AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR",
      {{"CODIGO_FORNECEDOR", Variant(MainTable->FieldByName("CODIGO_FORNECEDOR")->AsFloat()), ftFloat},
       {"CODIGO_MATERIAL_FORNECEDOR", Variant(codigo), ftString}},
      achou);
  // A product that was not found is remembered too, as null, so an unknown code repeated in a file
  // costs one query.
  if (execucao_) execucao_->produtos.emplace(std::make_pair(codigo, marcaNaSelecao), produto);
  return produto;
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::insereItem(const std::vector<std::pair<const char*, Variant>>& valores) {
  // Names and order must both match, because the parameters are later filled by position.
  auto mesmasColunas = [&valores](const std::vector<std::string>& colunas) {
    if (colunas.size() != valores.size()) return false;
    for (size_t i = 0; i < colunas.size(); ++i)
      if (colunas[i] != valores[i].first) return false;
    return true;
  };
  std::unique_ptr<TQuery> propria;
  // Rows of one file usually have the same columns, so the last insert is reused without building
  // its text again. insercaoItem only points at a query owned by execucao_->instrucoes, and both
  // vanish with the run.
  TQuery* q = execucao_ && execucao_->insercaoItem && mesmasColunas(execucao_->colunasItem) ? execucao_->insercaoItem
                                                                                              : nullptr;
  if (!q) {
    // Builds both lists in step: columns A and B give "A, B" and ":A, :B".
    std::string colunas, parametros;
    for (const auto& [coluna, valor] : valores) {
      colunas.append(colunas.empty() ? "" : ", ").append(coluna);
      parametros.append(parametros.empty() ? ":" : ", :").append(coluna);
    }
    // Outside a run propria owns the statement until this method returns.
    q = &instrucao("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM\r\n  (" + colunas + ")\r\nVALUES\r\n  (" +
                       parametros + ")",
                   propria);
    if (execucao_) {
      execucao_->insercaoItem = q;
      execucao_->colunasItem.clear();
      for (const auto& v : valores) execucao_->colunasItem.push_back(v.first);
    }
  }
  TParams& params = q->Params();  // once: each call compares the statement's text again
  for (int i = 0; i < static_cast<int>(valores.size()); ++i) {
    const Variant& valor = valores[static_cast<size_t>(i)].second;
    TParam& p = params[i];  // the columns are the parameters, in their order
    // The variant's type chooses the parameter's type; a date is bound without its time.
    switch (valor.VarType()) {
      case Variant::Type::DateTime: p.SetAsDate(valor.AsDateTime()); break;
      case Variant::Type::Integer:
      case Variant::Type::Int64: p.SetAsInteger(valor.AsInteger()); break;
      case Variant::Type::Double: p.SetAsFloat(valor.AsFloat()); break;
      case Variant::Type::String: p.SetAsString(valor.AsString()); break;
      // A null must be cleared explicitly: the statement is reused, and the parameter would
      // otherwise keep the previous item's value.
      default: p.Clear(); break;
    }
  }
  q->ExecSQL();
}

// Accepts both separators, so a Windows path works on either platform: "C:\dir\a.txt" gives
// "a.txt". A name without a separator is returned as it is.
std::string TF_OrdemRecebimentoImportarProdutoDetalhe::NomeArquivo(const std::string& caminho) {
  size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

// The bar's maximum is the file's line count, so one call per line fills it exactly once per
// phase.
void TF_OrdemRecebimentoImportarProdutoDetalhe::avancaProgresso() { ProgressBar->StepBy(1); }

// ---------------------------------------------------------------------------------------------
// The parsing frame

void TF_OrdemRecebimentoImportarProdutoDetalhe::executaImportacao(TEtapasImportacao e) {
  Q_Transacao->Close();
  Q_Transacao->Open();
  TDatabase* db = Q_Transacao->Database();
  gerouInconsistencia = false;
  // Resets the display before an error leaves a phase, and selects the path so that another can be
  // typed over it.
  auto encerraPasso = [this] {
    edtCaminhoArquivo->SelectAll();
    lblStatusImportacao->SetCaption("");
    ProgressBar->SetPosition(0);
  };
  // Starts empty for each run, so dates, products and statements of an earlier file or supplier
  // cannot be reused.
  execucao_ = std::make_unique<TMemoriaExecucao>();
  // The destructor drops the run's memory on every way out of the method, including an exception
  // that passes through.
  struct Esquece {
    std::unique_ptr<TMemoriaExecucao>& memoria;
    ~Esquece() { memoria.reset(); }
  } esquece{execucao_};
  try {
    try {
      // Opened before preparacao, so that whatever it writes is undone with the rest if the run
      // fails.
      if (!db->InTransaction()) db->StartTransaction();
      if (e.preparacao) e.preparacao(e);
      // Only the file's extension is put in upper case, so e.extensao has to be given in upper
      // case.
      if (UpperCase(ExtensaoArquivo(e.caminho)) != e.extensao) {
        MessageDlg("Extensão de arquivo inválida!", TMsgDlgType::mtError, mbOK);
        // Abort leaves by an exception, so the file is not opened and the handler below ends the
        // run.
        Abort();
      }
      ArquivoFornecedor arquivo(e.caminho);
      const int linhas = arquivo.Contagem();
      ProgressBar->Min = 0;
      ProgressBar->Max = linhas;
      ProgressBar->SetPosition(0);
      App().Screen().SetCursor(crHourGlass);
      pnlProcessoImportacao->SetVisible(true);
      lblStatusImportacao->SetCaption("Verificando integridade da estrutura do arquivo...");
      // Checked before the structure step, which can thus count on at least one line.
      if (linhas == 0) throw Exception("ERRO! O arquivo está vazio. Por favor verifique.");

      // Optional, unlike conteudo and itens, which are called without a check and must be set.
      if (e.estrutura) e.estrutura(arquivo);

      if (!e.mantemStatusEstrutura)
        lblStatusImportacao->SetCaption("Verificando integridade do conteúdo do arquivo...");
      ProgressBar->SetPosition(0);
      e.conteudo(arquivo);
      // Tested only after the whole content step, so the report lists the errors it collected and
      // not just the first.
      if (gerouInconsistencia) {
        encerraPasso();
        // Enabled before the throw: the handler below calls B_InconsistenciaClick, which opens the
        // report only if this button is on.
        B_Inconsistencia->SetEnabled(true);
        throw Exception(e.mensagemInconsistencia);
      }

      lblStatusImportacao->SetCaption("Importando Arquivo...");
      ProgressBar->SetPosition(0);
      double idArquivo = 0;
      try {
        // Fetched before the insert because the text's WriteLob condition and the items need the
        // same id.
        idArquivo = ProximaSequencia("ORVAN_VEN.SQ_IMPORTACAO_PRODUTO_ARQUIVO");
        TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().Add("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
        q.SQL().Add("  (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, NOME_ARQUIVO,");
        q.SQL().Add("   ID_LAYOUT_ARQUIVO_EXP_REC, ARQUIVO)");
        q.SQL().Add("VALUES");
        q.SQL().Add("  (:ID_IMPORTACAO_PRODUTO_ARQUIVO, :ID_IMPORTACAO_PRODUTO, :NOME_ARQUIVO,");
        q.SQL().Add("   :ID_LAYOUT_ARQUIVO_EXP_REC, :ARQUIVO)");
        q.ParamByName("ID_IMPORTACAO_PRODUTO_ARQUIVO").SetAsFloat(idArquivo);
        q.ParamByName("ID_IMPORTACAO_PRODUTO")
            .SetAsFloat(MainTable->FieldByName("ID_IMPORTACAO_PRODUTO")->AsFloat());
        q.ParamByName("NOME_ARQUIVO").SetAsString(NomeArquivo(e.caminho));
        q.ParamByName("ID_LAYOUT_ARQUIVO_EXP_REC").SetAsFloat(e.idLayoutArquivo);
        // The text goes in afterwards, in pieces as the file is read again: a file of any size
        // is stored without being held whole.
        q.ParamByName("ARQUIVO").SetAsMemo("");
        q.ExecSQL();
        db::LobSource texto;
        texto.size = arquivo.TamanhoTexto();
        texto.produce = [&arquivo](const std::function<void(std::string_view)>& poe) { arquivo.Texto(poe); };
        // The row must already exist, as the text is written into it by key. arquivo is captured
        // by reference and outlives this call.
        db->Connection().WriteLob("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO", "ARQUIVO",
                                  "ID_IMPORTACAO_PRODUTO_ARQUIVO = :ID_IMPORTACAO_PRODUTO_ARQUIVO",
                                  {{"ID_IMPORTACAO_PRODUTO_ARQUIVO", NumeroVar(idArquivo), ftUnknown}}, texto);
      } catch (const Exception& x) {
        encerraPasso();
        throw Exception("Falha ao gravar o arquivo.\rErro: " + Resumo(x.Message()) + "\rProcessamento Cancelado !");
      }
      try {
        // Comes after the file row, to which the items refer through idArquivo.
        e.itens(arquivo, idArquivo);
      } catch (const EUiScriptError&) {
        throw;
      } catch (const std::exception& x) {
        encerraPasso();
        throw Exception("Falha ao gravar os itens do arquivo.\rErro: " + Resumo(x.what()) +
                        "\rProcessamento Cancelado !");
      }
      // File row, text and items become visible together, or not at all.
      db->Commit();
      ProgressBar->SetPosition(0);
      lblStatusImportacao->SetCaption("Importação do Arquivo Concluída!");
    } catch (const EUiScriptError&) {
      throw;
    } catch (const Exception&) {
      throw;
    } catch (const std::exception& x) {
      RepassaErro(x);
    }
  } catch (const Exception& x) {
    // Nothing of the run stays; the import is marked divergent in a transaction of its own.
    if (db->InTransaction()) db->Rollback();
    App().Screen().SetCursor(crDefault);
    Q_Transacao->Close();
    App().MessageBox(Resumo(x.Message(), 600), "Erro", MB_OK | MB_ICONERROR);
    // A field can be set only in edit or insert state. This has to stay after the rollback, which
    // would otherwise take the "D" away again.
    if (!EmEdicao(MainTable)) MainTable->Edit();
    MainTable->FieldByName("STATUS")->SetAsString("D");
    Grava();
    // Comes last, so the status is already saved while the user reads the report.
    B_InconsistenciaClick(B_Inconsistencia);
  }
  // Reached after success and after a reported failure alike: a failed run returns normally, so
  // callers must look at STATUS to tell the two apart.
  Q_Transacao->Close();
  App().Screen().SetCursor(crDefault);
}
