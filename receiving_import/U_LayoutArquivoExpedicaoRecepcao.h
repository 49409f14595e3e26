// TF_LayoutArquivoExpedicaoRecepcao: the file layouts (ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC) with
// their record form and copy dialog, and the layout sheet.
//
// The list owns the layout rows (MainTable, cached updates) and keeps one record form for its
// whole life. In this library the list is created only to print a layout's sheet
// (ImprimeFichaLayout); no entry point shows it.
#pragma once
#include <string>

#include "framework/entry_grid5.h"
#include "platform/report/report.h"
#include "platform/vcl/cxgrid.h"

class TF_LayoutArquivoExpedicaoRecepcaoDetalhe;

// Format codes in the order of the format combos (item index 0..5) and their descriptions.
constexpr int kQtdeFormatosLayout = 6;
extern const char* const kCodigosFormatoLayout[kQtdeFormatosLayout];      // "T", "P", "F", "J", "E", "I"
extern const char* const kDescricoesFormatoLayout[kQtdeFormatosLayout];
// The code of a combo index ("" for none); the index of a code (-1 for none).
std::string CodigoFormatoLayout(int indice);
int IndiceFormatoLayout(const std::string& codigo);

// The hint lines on layout masks, joined with CR LF.
extern const char* const kInformacaoMascara;

class TF_LayoutArquivoExpedicaoRecepcao : public TF_EntryGrid5 {
 public:
  explicit TF_LayoutArquivoExpedicaoRecepcao(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_LayoutArquivoExpedicaoRecepcao)

  TRadioGroup* RDG_Controle;
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TQuery* Q_ReatorioLayoutEtiqExpedRecp;
  TReport* RelLayoutEtiqExpedRecp;
  TReportImage* ppImageLogo;
  TReportLabel* ppLabelTipoExpedicao;  // "Expedição" box, "[X]" when ticked
  TReportLabel* ppLabelTipoRecepcao;   // "Recepção" box
  TF_LayoutArquivoExpedicaoRecepcaoDetalhe* F_Detalhe = nullptr;

  void filtraLayouts(int indice);

  void FormCreate(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void FormDestroy(TComponent* Sender);
  void RDG_ControleClick(TComponent* Sender);
  void B_NovoClick(TComponent* Sender);
  void B_AlteraClick(TComponent* Sender);
  void B_ExcluiClick(TComponent* Sender);
  void B_Pesquisa_PrincipalClick(TComponent* Sender);
  void B_PrintClick(TComponent* Sender);
  void cxGrid1DBTableView1DblClick(TComponent* Sender);
  void MainTableAfterInsert(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
  void MainTableBeforeDelete(TDataSet* DataSet);
  void RelLayoutEtiqExpedRecpBeforePrint(TReport* Sender, bool& PrintReport);
};

// The layout sheet of one layout in a preview owned by `owner`: creates the list form, opens
// its sheet query, shows the preview and frees everything, also when the preview fails.
void ImprimeFichaLayout(double idLayout, TComponent* owner);

// The list query's and the sheet query's texts (host dialect), for tests.
extern const char* const kSqlLayoutArquivo;
extern const char* const kSqlFichaLayout;
