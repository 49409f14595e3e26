/*
 * Exercises the report preview: paging, scrolling, zoom and printing. The fixture builds a report
 * over a query of 200 label readings, and each test hands OnModal its steps before Execute opens
 * the preview with that report. Keys go to the focused control, so the tests also check that the
 * page field has the focus.
 */
#include "framework/preview.h"

#include "base_forms_fixture.h"
#include "platform/report/printer.h"

namespace {

// A report of one detail line per reading of the label log: 200 rows make four pages.
class PreviewTest : public BaseFormsTest {
 protected:
  PreviewTest() {
    for (int i = 1; i <= 200; ++i)
      Exec("INSERT INTO ORVAN.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, CODBAR) VALUES (:I, :C)",
           {{"I", Variant(i)}, {"C", Variant("ETQ" + std::to_string(i))}});
    dados = new TQuery(&owner);
    dados->SetDatabaseName("Data_Base");
    dados->SQL().Add("SELECT CODBAR FROM ORVAN.LOG_LEITURA_ETIQUETA ORDER BY ID_LOG_LEITURA_ETIQUETA");
    relatorio = new TReport(&owner);
    relatorio->SetReportTitle("Leituras");
    relatorio->SetDataSet(dados);
    auto* detalhe = relatorio->AddBand(TReportBandType::rbDetail);
    detalhe->SetHeight(16);
    auto* campo = detalhe->Add<TReportDBText>("CODBAR");
    campo->SetDataSet(dados);
    campo->SetDataField("CODBAR");
    // The default printer is shared by the whole process, so its job list is emptied before and
    // after a test; the printing test expects exactly one job.
    TReportPrinter::Default().ClearJobs();
  }
  ~PreviewTest() override { TReportPrinter::Default().ClearJobs(); }

  TComponent owner;
  TQuery* dados;
  TReport* relatorio;
};

TEST_F(PreviewTest, OpensOnTheFirstPageAndNavigatesByField) {
  auto* f = TForm::Create<TF_Preview>(&owner);
  ui().OnModal("F_Preview", [&](TForm&) {
    EXPECT_EQ(f->ActiveControl(), f->NumEdit1);
    EXPECT_TRUE(f->Executed);
    EXPECT_EQ(f->ppViewer1->PageCount(), 4);
    EXPECT_EQ(f->AdrockComboBox1->Text(), "Largura da Página");
    EXPECT_EQ(f->ppViewer1->ZoomSetting(), TZoomSetting::zsPageWidth);
    EXPECT_EQ(f->L_Status->Caption(), "Página 1 de 4");

    ui().Type("NumEdit1", "3", false);
    ui().PressKey(VK_RETURN);
    EXPECT_EQ(f->ppViewer1->AbsolutePageNo(), 3);

    // Page Down scrolls down the page; at its bottom it opens the next page at its top.
    auto& vert = f->ppViewer1->VertScrollBar();
    int presses = 0;
    // The limit of 100 ends the loop if the scroll bar does not reach its end, so a fault shows as
    // a failed check and not as a hang.
    while (vert.Position() != vert.Max() && presses < 100) {
      ui().PressKey(VK_NEXT);
      ++presses;
    }
    // More than one press means the page was scrolled in steps and not jumped to its end.
    EXPECT_GT(presses, 1);
    EXPECT_EQ(f->ppViewer1->AbsolutePageNo(), 3);
    ui().PressKey(VK_NEXT);
    EXPECT_EQ(f->ppViewer1->AbsolutePageNo(), 4);
    EXPECT_EQ(vert.Position(), 0);
    // The page field follows when scrolling changes the page.
    EXPECT_EQ(f->NumEdit1->Value(), 4);
    // Page Up at the top goes back to the bottom of the previous page.
    ui().PressKey(VK_PRIOR);
    EXPECT_EQ(f->ppViewer1->AbsolutePageNo(), 3);
    EXPECT_EQ(vert.Position(), vert.Max());
    ui().PressKey(VK_HOME);
    EXPECT_EQ(vert.Position(), 0);
    ui().PressKey(VK_END);
    EXPECT_EQ(vert.Position(), vert.Max());
    ui().PressKey(VK_UP);
    EXPECT_EQ(vert.Position(), vert.Max() - vert.Increment());
    ui().PressKey(VK_END, ssCtrl);
    EXPECT_EQ(f->ppViewer1->AbsolutePageNo(), 4);
    ui().PressKey(VK_HOME, ssCtrl);
    EXPECT_EQ(f->ppViewer1->AbsolutePageNo(), 1);
    EXPECT_EQ(f->L_Status->Caption(), "Página 1 de 4");

    ui().PressShortCut("Esc");
  });
  f->Execute(relatorio);
  ASSERT_EQ(ui().ModalLog().size(), 1u);
  EXPECT_EQ(ui().ModalLog()[0].Result, mrCancel);
  f->Free();
}

TEST_F(PreviewTest, ZoomListPrintingAndShortCuts) {
  auto* f = TForm::Create<TF_Preview>(&owner);
  ui().OnModal("F_Preview", [&](TForm&) {
    auto* v = f->ppViewer1;
    // Kept for comparison, since this percentage depends on the width of the viewer.
    const int larguraDaPagina = v->ZoomPercentage();
    ui().SelectItem("AdrockComboBox1", "Tamanho Normal");
    EXPECT_EQ(v->ZoomPercentage(), 100);
    // "Tamanho Normal" and "100%" must lay out the page alike, so the scroll range is compared as
    // well as the percentage.
    const int faixa100 = v->VertScrollBar().Range();
    EXPECT_EQ(f->ActiveControl(), f->NumEdit1);
    ui().SelectItem("AdrockComboBox1", "50%");
    EXPECT_EQ(v->ZoomPercentage(), 50);
    ui().SelectItem("AdrockComboBox1", "100%");
    EXPECT_EQ(v->ZoomPercentage(), 100);
    EXPECT_EQ(v->VertScrollBar().Range(), faixa100);
    ui().SelectItem("AdrockComboBox1", "Página Inteira");
    EXPECT_EQ(v->ZoomSetting(), TZoomSetting::zsWholePage);
    EXPECT_LT(v->ZoomPercentage(), larguraDaPagina);
    EXPECT_EQ(v->VertScrollBar().Max(), 0);  // the whole page is in view
    ui().SelectItem("AdrockComboBox1", "Largura da Página");
    EXPECT_EQ(v->ZoomPercentage(), larguraDaPagina);

    ui().PressShortCut("Ctrl+Z");
    EXPECT_EQ(f->ActiveControl(), f->AdrockComboBox1);
    ui().PressShortCut("Ctrl+G");
    EXPECT_EQ(f->ActiveControl(), f->NumEdit1);
    ui().PressShortCut("Ctrl+P");
    // ASSERT, because the lines below read job 0.
    ASSERT_EQ(TReportPrinter::Default().Jobs().size(), 1u);
    EXPECT_EQ(TReportPrinter::Default().Jobs()[0].Title, "Leituras");
    EXPECT_EQ(TReportPrinter::Default().Jobs()[0].Pages.size(), 4u);
    // Pages and lines count from 0: the first three pages hold 195 rows, and the fourth begins
    // with row 196 and ends with row 200.
    EXPECT_EQ(TReportPrinter::Default().Jobs()[0].Pages[3][0], "ETQ196");

    ui().PressShortCut("Ctrl+Z");
    ui().PressShortCut("Esc");  // closes from any control
  });
  f->Execute(relatorio);
  EXPECT_FALSE(f->Visible());

  f->Free();
}

}  // namespace
