/*
 * Turns an exception message into a window, along one of two paths that TF_Erro::Translate picks
 * from the text. An accounting failure runs a server block, shows the resulting rows in a modal
 * list and runs a second block to clear them; the list's grid and its printed report read the same
 * query. Other text goes through a server select into the memo of the error window. Both paths
 * work on the database named "Data_Base", which must be attached first. The list form is built for
 * one failure and freed again, while the error window is reused from message to message.
 */
#include "shell/error_dialog.h"

#include <memory>

#include "framework/sql_routines_db.h"
#include "platform/core/format.h"

TF_Erro* F_Erro = nullptr;
// Holds a form only while Translate is running: CreateForm fills it, and both the normal and the
// failing exit set it back to nullptr.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Runs an anonymous block on a statement of its own, freed afterwards.
void ExecutaBloco(const std::string& bloco) {
  // The query has no owner, so the unique_ptr frees it, also when ExecSQL throws.
  std::unique_ptr<TQuery> q(new TQuery(nullptr));
  q->SetDatabaseName("Data_Base");
  q->SQL().Add(bloco);
  q->ExecSQL();
}

// The pieces are joined without line breaks, so the leading blanks are what separates BEGIN from
// the package name: the text sent is "BEGIN  ORVAN_FIS.[...].grava_inconsistencia;END;".
const std::string kGravaInconsistencia = std::string("BEGIN") +
                                         "  ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" +
                                         "END;";
// Besides the package's own reset this empties the table that Q_Inconsistencia reads. The DELETE
// has no condition, and the block contains no commit.
const std::string kZeraInconsistencia = std::string("BEGIN") +
                                        "  ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
                                        "  DELETE ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;";

}  // namespace

// ---------------------------------------------------------------------------------------------

TF_Erro::TF_Erro(TComponent* owner) : TForm(owner) {
  SetName("F_Erro");
  SetCaption("Mensagem");
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPosition(TPosition::poScreenCenter);
  SetColor(clWhite);
  SetWidth(479);
  SetHeight(208);

  Image1 = NewControl<TImage>(this, "Image1", this);
  Image1->SetAlign(TAlign::alClient);
  Image2 = NewControl<TImage>(this, "Image2", this);
  Memo1 = NewControl<TMemo>(this, "Memo1", this);
  Memo1->SetReadOnly(true);
  Memo1->SetTabStop(true);
  SpeedButton1 = NewControl<TSpeedButton>(this, "SpeedButton1", this);
  SpeedButton1->SetCaption("&OK");
  SpeedButton1->OnClick = [this](TComponent* s) { SpeedButton1Click(s); };

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Copiarinformaestcnicas1 =
      PopupMenu1->AddItem("Copiarinformaestcnicas1", "Copiar informações técnicas", "",
                          [this](TComponent* s) { Copiarinformaestcnicas1Click(s); });
  // Enter reaches the same handler as the OK button, which gives the window a way to close from
  // the keyboard.
  Fechar1 = PopupMenu1->AddItem("Fechar1", "Fechar", "Enter",
                                [this](TComponent* s) { SpeedButton1Click(s); });
  Memo1->SetPopupMenu(PopupMenu1);
  // A speed button cannot take the focus, so the memo gets it, and with it the popup menu and its
  // shortcut.
  SetActiveControl(Memo1);
}

// The marker is found by a case-sensitive search anywhere in the message, so text in front of it
// does not matter. The accounting path returns early and leaves the memo and sMensagemTecnica as
// they were.
void TF_Erro::Translate(TComponent*, Exception& E) {
  if (E.Message().find("CTB_ONLINE") != std::string::npos) {
    // Stands before the try: if this block fails, no form exists yet, the clearing block is not
    // run and the error goes straight to the caller.
    ExecutaBloco(kGravaInconsistencia);
    try {
      App().CreateForm(F_ProcessarContabilizacaoInconsistencia);
      TQuery* q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
      // Closing first makes Open run the select again even if the dataset was already open, so the
      // list holds the rows present after the block above.
      q->Close();
      q->Open();
      // An empty result skips the window but still goes on to the freeing and the clearing block.
      if (!q->IsEmpty()) F_ProcessarContabilizacaoInconsistencia->ShowModal();
    } catch (...) {
      // The pointer can still be null here when CreateForm itself threw. An error in the clearing
      // block below would replace the one being handled.
      if (F_ProcessarContabilizacaoInconsistencia) F_ProcessarContabilizacaoInconsistencia->Free();
      F_ProcessarContabilizacaoInconsistencia = nullptr;
      ExecutaBloco(kZeraInconsistencia);
      throw;
    }
    // Repeats the clean-up of the catch for the normal exit. The variable is cleared before the
    // block runs, so a failure there leaves no dangling pointer.
    F_ProcessarContabilizacaoInconsistencia->Free();
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    ExecutaBloco(kZeraInconsistencia);
    return;
  }

  sMensagemTecnica = E.Message();
  std::string mensagem;
  {
    // The inner scope frees the query before ShowModal, so it does not stay open while the window
    // waits for the user.
    std::unique_ptr<TQuery> q(new TQuery(this));
    q->SetDatabaseName("Data_Base");
    q->SQL().Add("select orvan.pkg_erro.mensagem_erro(:1) mensagem from dual");
    // The parameter's name is the digit itself, matching :1 in the select. Binding lets quotes in
    // the message pass without escaping.
    q->ParamByName("1").SetAsString(E.Message());
    q->Open();
    mensagem = q->FieldByName("mensagem")->AsString();
  }
  Memo1->SetText(mensagem);
  ShowModal();
}

// Setting a modal result ends the ShowModal call in Translate.
void TF_Erro::SpeedButton1Click(TComponent*) { SetModalResult(mrOk); }

void TF_Erro::Copiarinformaestcnicas1Click(TComponent*) {
  App().Clipboard().SetAsText("****** Mensagem Exibida ******\r\n" + Memo1->Text() + "\r\n\r\n" +
                              "****** Mensagem Técnica ******\r\n" + sMensagemTecnica);
}

// ---------------------------------------------------------------------------------------------

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  SetCaption("Inconsistências Contábeis");
  SetWidth(885);
  SetHeight(560);

  B_Imprime = NewControl<TSpeedButton>(this, "B_Imprime", ToolBar1);
  B_Imprime->SetCaption("&Imprime");
  B_Imprime->SetHint("Imprimir o relatório");
  B_Imprime->OnClick = [this](TComponent* s) { B_ImprimeClick(s); };

  Q_Inconsistencia = new TQuery(this);
  Q_Inconsistencia->SetName("Q_Inconsistencia");
  Q_Inconsistencia->SetDatabaseName("Data_Base");
  // The select returns the description twice: DESCRICAO, cut to 250 characters, feeds the grid,
  // and the full DESCRICAO_ERRO from i.* feeds the report.
  for (const char* linha :
       {"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
        "  from orvan_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie"})
    Q_Inconsistencia->SQL().Add(linha);
  DS_Inconsistencia = new TDataSource(this);
  DS_Inconsistencia->SetName("DS_Inconsistencia");
  DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

  cxGrid1 = NewControl<TcxGrid>(this, "cxGrid1", this);
  cxGrid1->SetAlign(TAlign::alClient);
  cxGrid1DBTableView1 = new TcxGridDBTableView(this);
  cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
  cxGrid1->SetView(cxGrid1DBTableView1);
  for (auto [titulo, campo] : {std::pair{"Empresa", "CODIGO_EMPRESA"}, {"Data", "DATA"},
                               {"Chave", "CHAVE"}, {"Espécie", "ESPECIE"},
                               {"Documento", "DOCUMENTO"}, {"Descrição", "DESCRICAO"}}) {
    TcxGridColumn* c = cxGrid1DBTableView1->CreateColumn(std::string("cxGrid1DBTableView1") + campo);
    c->Caption = titulo;
    c->DataBinding.FieldName = campo;
  }
  cxGrid1DBTableView1->OptionsView.Footer = true;
  // Needs the columns from the loop above, since the count is attached to the one found by its
  // field name.
  cxGrid1DBTableView1->DataController().Summary().FooterSummaryItems.push_back(
      {cxGrid1DBTableView1->GetColumnByFieldName("CODIGO_EMPRESA"), skCount, "Total:,0"});

  Relatorio = new TReport(this);
  Relatorio->SetName("Relatorio");
  Relatorio->SetDataSet(Q_Inconsistencia);
  Relatorio->SetMargins(6.35, 6.35, 6.35, 19.05);
  Relatorio->BeforePrint = [this](TReport* r, bool&) { RelatorioBeforePrint(r); };
  TReportBand* cabecalho = Relatorio->AddBand(TReportBandType::rbPageHeader, "ppHeaderBand1");
  cabecalho->SetHeight(90);
  auto* titulo = cabecalho->Add<TReportLabel>("ppLabelTitulo");
  titulo->SetCaption("Relação Inconsistências Contabilização");
  titulo->SetAlignToBand(true);
  titulo->SetAlignment(TAlignment::taRightJustify);
  auto rotulo = [](TReportBand* b, const std::string& nome, const std::string& texto, int l, int t) {
    auto* r = b->Add<TReportLabel>(nome);
    r->SetCaption(texto);
    r->SetLeft(l);
    r->SetTop(t);
    return r;
  };
  rotulo(cabecalho, "ppLabelEmpresa", "Empresa:", 0, 24);
  // Empty until RelatorioBeforePrint fills it, because FormCreate sets the texts only after this
  // constructor.
  pplbEmpresa = rotulo(cabecalho, "pplbEmpresa", "", 66, 24);
  rotulo(cabecalho, "ppLabelPeriodo", "Período:", 0, 40);
  pplbPeriodo = rotulo(cabecalho, "pplbPeriodo", "", 66, 40);
  // Left edges shared by the column titles and the detail fields, so both stay aligned. Field
  // widths leave a gap of 6 before the next edge: the description starts at 230, is 324 wide and
  // ends at 554, before 560.
  const int col[] = {0, 60, 120, 230, 560, 640};
  int i = 0;
  // The titles must follow the order of col. The comma operator increments i after the call has
  // used it for both the name and the position.
  for (const char* t : {"Empresa", "Espécie", "Documento", "Descrição", "Data", "Chave"})
    rotulo(cabecalho, std::string("ppLabelColuna") + std::to_string(i), t, col[i], 70), ++i;
  TReportBand* detalhe = Relatorio->AddBand(TReportBandType::rbDetail, "ppDetailBand1");
  detalhe->SetHeight(17);
  // The name serves as both the component's name and the dataset field, so it must match a column
  // of the select.
  auto campo = [this, detalhe](const std::string& nome, int l, int w) {
    auto* d = detalhe->Add<TReportDBText>(nome);
    d->SetDataSet(Q_Inconsistencia);
    d->SetDataField(nome);
    d->SetLeft(l);
    d->SetWidth(w);
    d->SetAutoSize(false);
    return d;
  };
  campo("CODIGO_EMPRESA", col[0], 54);
  campo("ESPECIE", col[1], 54);
  campo("DOCUMENTO", col[2], 104);
  campo("DESCRICAO_ERRO", col[3], 324)->SetWordWrap(true);
  campo("DATA", col[4], 74);
  campo("CHAVE", col[5], 80);
  TReportBand* rodape = Relatorio->AddBand(TReportBandType::rbPageFooter, "ppFooterBand1");
  rotulo(rodape, "ppLabelSistema", "Orvan - Sistemas Corporativos - RB", 0, 4);
  rotulo(rodape, "ppLabelEmissao", "Emissão:", 420, 4);
  auto* emissao = rodape->Add<TReportSysData>("ppSystemVariableData");
  emissao->SetData(TReportSysDataType::rsDate);
  emissao->SetLeft(480);
  emissao->SetTop(4);
  rotulo(rodape, "ppLabelPagina", "Pag.:", 600, 4);
  auto* pagina = rodape->Add<TReportSysData>("ppSystemVariablePage");
  pagina->SetData(TReportSysDataType::rsPageNumber);
  pagina->SetLeft(640);
  pagina->SetTop(4);

  // These assignments take the place of handlers the base may have set, so both methods call the
  // base's version themselves.
  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TComponent* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  sEmpresaContabil = NomeEmpresa(EmpresaAtual());
  // Both ends are the server's current date: on 14 March 2025, with dd/mm/yyyy, the text is
  // "14/03/2025 a 14/03/2025".
  sPeriodoContabil = DateToStr(DataHoraServidor()) + " a " + DateToStr(DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TComponent* Sender) {
  TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TComponent*) {
  Relatorio->SetDeviceType("Printer");
  Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TReport*) {
  pplbEmpresa->SetCaption(sEmpresaContabil);
  pplbPeriodo->SetCaption(sPeriodoContabil);
}
