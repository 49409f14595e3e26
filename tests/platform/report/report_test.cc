/*
 * Lays out a small listing report over an in-memory dataset and checks its text pages, its print
 * devices and the viewer that shows it. The fixture wires dataset, bands and printables; each test
 * then adds rows, changes options and calls Prepare, Print or Generate before reading the result.
 * Expected line numbers and indents rest on a text row of 16 units and a column of 6. The pinned
 * clock, the default printer and the preview handler outlive a single test, so they are put back
 * afterwards.
 */
#include "platform/report/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/core/datetime.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/report/printer.h"
#include "platform/report/viewer.h"

namespace {

// A listing-like report over an in-memory dataset of `rows` rows: a header with a title, a
// column header, a detail line per row and a footer with the page number and count.
struct ListingFixture : ::testing::Test {
  // Must stay ahead of the two pointers: members are initialised in declaration order and both
  // initialisers take the address of owner.
  TComponent owner;
  TClientDataSet* data = new TClientDataSet(&owner);
  TReport* rep = new TReport(&owner);

  void SetUp() override {
    // The footer prints the current date and time, so a fixed clock is what lets a test compare it
    // with literal text.
    Clock::Pin(EncodeDate(2025, 3, 14) + EncodeTime(9, 30, 5, 0));
    data->FieldDefs().Add("CODIGO", ftInteger);
    data->FieldDefs().Add("NOME", ftString, 40);
    data->CreateDataSet();
    rep->SetDataSet(data);
    auto* header = rep->AddBand(TReportBandType::rbPageHeader, "Header");
    header->SetHeight(32);
    auto* title = header->Add<TReportLabel>("Title");
    title->SetCaption("Listagem de Teste");
    title->SetAlignment(TAlignment::taRightJustify);
    title->SetAlignToBand(true);
    auto* cols = rep->AddBand(TReportBandType::rbColumnHeader, "Cols");
    cols->SetHeight(16);
    auto* l1 = cols->AddPrintable<TReportLabel>("L_Codigo");
    l1->SetAutoSize(false);
    l1->SetWidth(60);
    l1->SetCaption("Código");
    auto* detail = rep->AddBand(TReportBandType::rbDetail, "Detail");
    detail->SetHeight(16);
    auto* f1 = detail->AddPrintable<TReportDBText>("F_Codigo");
    f1->SetAutoSize(false);
    f1->SetWidth(60);
    f1->SetAlignment(TAlignment::taRightJustify);
    f1->SetDataSet(data);
    f1->SetDataField("CODIGO");
    // No left position is set here. The expected lines put this field at unit 70, the 60 of
    // F_Codigo plus a gap of 10, and 70 / 6 gives column 11, so column 10 stays blank.
    auto* f2 = detail->AddPrintable<TReportDBText>("F_Nome");
    f2->SetAutoSize(false);
    f2->SetWidth(240);
    f2->SetDataSet(data);
    f2->SetDataField("NOME");
    auto* footer = rep->AddBand(TReportBandType::rbPageFooter, "Footer");
    footer->SetHeight(16);
    auto* when = footer->Add<TReportSysData>("Emissao");
    when->SetData(TReportSysDataType::rsDateTime);
    when->SetText("Emissão: ");
    auto* page = footer->Add<TReportSysData>("Pagina");
    page->SetData(TReportSysDataType::rsPageOfCount);
    page->SetAlignment(TAlignment::taRightJustify);
    page->SetAlignToBand(true);
  }
  void TearDown() override { Clock::Unpin(); }

  // Codes restart at 1 on each call and rows are appended, so a test may put rows of its own in
  // front.
  void Fill(int rows) {
    for (int i = 1; i <= rows; ++i) {
      data->Append();
      data->FieldByName("CODIGO")->SetAsInteger(i);
      data->FieldByName("NOME")->SetAsString("Item " + std::to_string(i));
      data->Post();
    }
  }
};

// Counts the lines that hold the text anywhere, since a detail line opens with the padded code: "
// 1 Item 1" counts for "Item ". A line counts once however often the text occurs in it.
int CountLinesStarting(const TextPage& page, const std::string& prefix) {
  int n = 0;
  for (const auto& l : page)
    if (l.find(prefix) != std::string::npos) ++n;
  return n;
}

// 130 rows fill 61 + 61 + 8, hence three pages. The last page still has 65 lines because its
// footer stays at the bottom.
TEST_F(ListingFixture, DetailLinesFlowOverPagesBetweenHeadersAndFooters) {
  Fill(130);
  rep->Prepare();
  // A4 portrait, 10 mm margins: 277 mm = 1047 units = 65 rows; header 2 + column header 1 +
  // footer 1 leave 61 detail rows per page.
  ASSERT_EQ(rep->PageCount(), 3);
  int details = 0;
  for (const auto& p : rep->Pages()) {
    const TextPage lines = p.Lines();
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_NE(lines[0].find("Listagem de Teste"), std::string::npos);
    EXPECT_EQ(lines[2].rfind("Código", 0), 0u);
    EXPECT_EQ(lines.back().rfind("Emissão: 14/03/2025 09:30:05", 0), 0u);
    // Page 1 must already read "1/3", so the total has to be known before the footer text is
    // produced.
    const std::string pageOf = std::to_string(p.Number()) + "/3";
    EXPECT_EQ(lines.back().substr(lines.back().size() - pageOf.size()), pageOf);
    details += CountLinesStarting(lines, "Item ");
  }
  EXPECT_EQ(details, 130);
  // Right alignment inside the field's 10 columns; the name 10 units further right.
  EXPECT_EQ(rep->Pages()[0].Lines()[3], "         1 Item 1");
  // Right-aligned to the band: the title ends at the page's last column (718 units / 6).
  EXPECT_EQ(CharLength(rep->Pages()[0].Lines()[0]), 718 / 6);
}

TEST_F(ListingFixture, PreparingLeavesTheDatasetOnTheRowItWasOn) {
  Fill(5);
  // Fill makes the code equal to the record number, so reading 2 afterwards shows the cursor came
  // back although five rows were walked.
  data->SetRecNo(2);
  rep->Prepare();
  EXPECT_EQ(CountLinesStarting(rep->Pages()[0].Lines(), "Item "), 5);
  EXPECT_EQ(data->FieldByName("CODIGO")->AsInteger(), 2);
}

TEST_F(ListingFixture, PageHeaderOptionsAndEmptyData) {
  rep->SetFirstPageHeader(false);
  rep->SetLastPageFooter(false);
  rep->Prepare();
  ASSERT_EQ(rep->PageCount(), 1);
  EXPECT_EQ(rep->Pages()[0].TextOf("Title"), "");
  EXPECT_EQ(rep->Pages()[0].TextOf("Pagina"), "");
  EXPECT_EQ(rep->Pages()[0].Lines()[0], "Código");

  rep->SetPrintIfEmpty(false);
  // Preparing again replaces the earlier result: the one page from above is gone.
  rep->Prepare();
  EXPECT_EQ(rep->PageCount(), 0);
}

TEST_F(ListingFixture, EventsCanSkipBandsAndTheReport) {
  Fill(4);
  int headerRuns = 0;
  rep->Band(TReportBandType::rbPageHeader)->BeforePrint = [&](TReportBand*, bool&) { ++headerRuns; };
  // The handler reads the dataset directly, which works because the cursor stands on the row about
  // to print. Of codes 1 to 4 only 2 and 4 pass.
  rep->Band(TReportBandType::rbDetail)->BeforePrint = [&](TReportBand*, bool& print) {
    print = data->FieldByName("CODIGO")->AsInteger() % 2 == 0;
  };
  rep->Prepare();
  EXPECT_EQ(headerRuns, 1);
  EXPECT_EQ(CountLinesStarting(rep->Pages()[0].Lines(), "Item "), 2);

  rep->BeforePrint = [](TReport*, bool& print) { print = false; };
  rep->Prepare();
  EXPECT_EQ(rep->PageCount(), 0);
}

TEST_F(ListingFixture, LandscapeWidensThePageAndDisabledPrintablesVanish) {
  Fill(1);
  EXPECT_EQ(rep->PageWidth(), 718);
  // Landscape swaps the sides before the margins come off: 297 - 20 = 277 mm gives 1047 units
  // across and 210 - 20 = 190 mm gives 718 down, or 44 whole rows.
  rep->SetOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(rep->PageWidth(), 1047);
  EXPECT_EQ(rep->PageHeight(), 718);
  delete rep->FindComponent("F_Nome");  // a freed printable leaves its band
  static_cast<TReportPrintable*>(rep->FindComponent("Title"))->SetEnabled(false);
  rep->Prepare();
  const TextPage lines = rep->Pages()[0].Lines();
  EXPECT_EQ(lines.size(), 718u / 16);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[3], "         1");
}

TEST_F(ListingFixture, WrappedTextGrowsItsBand) {
  data->Append();
  data->FieldByName("CODIGO")->SetAsInteger(7);
  data->FieldByName("NOME")->SetAsString("primeira linha\r\nsegunda");
  data->Post();
  static_cast<TReportPrintable*>(rep->FindComponent("F_Nome"))->SetWordWrap(true);
  Fill(1);
  rep->Prepare();
  const TextPage lines = rep->Pages()[0].Lines();
  EXPECT_EQ(lines[3], "         7 primeira linha");
  EXPECT_EQ(lines[4], "           segunda");
  EXPECT_EQ(lines[5], "         1 Item 1");
}

TEST_F(ListingFixture, PrinterDeviceWritesTheSinksAndScreenPreviews) {
  Fill(70);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("report_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto& printer = TReportPrinter::Default();
  printer.ClearJobs();

  int previews = 0;
  // The handler is static and captures a local by reference, so it must be cleared before this
  // test returns.
  TReport::SetPreviewHandler([&](TReport& r) { previews += r.PageCount(); });
  rep->SetDeviceType("Screen");
  rep->Print();
  EXPECT_EQ(previews, 2);
  EXPECT_TRUE(printer.Jobs().empty());

  rep->SetReportTitle("Listagem");
  rep->SetDeviceType("Printer");
  printer.SetOutputFile((dir / "out.txt").string());
  rep->Print();
  std::ifstream txt(dir / "out.txt", std::ios::binary);
  std::stringstream ss;
  ss << txt.rdbuf();
  const std::string text = ss.str();
  // 70 rows make two pages (61 + 9) and one form feed: it separates pages and does not follow the
  // last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);
  EXPECT_NE(text.find("        70 Item 70"), std::string::npos);

  // The upper-case extension still selects PDF output.
  printer.SetOutputFile((dir / "out.PDF").string());
  rep->Print();
  std::ifstream pdf(dir / "out.PDF", std::ios::binary);
  std::string head(5, '\0');
  pdf.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  ASSERT_EQ(printer.Jobs().size(), 2u);
  EXPECT_EQ(printer.Jobs()[1].Title, "Listagem");
  EXPECT_EQ(printer.Jobs()[1].Pages.size(), 2u);

  printer.SetOutputFile("");
  printer.ClearJobs();
  TReport::SetPreviewHandler(nullptr);
  fs::remove_all(dir);
}

TEST_F(ListingFixture, ViewerNavigatesZoomsAndScrolls) {
  Fill(130);
  TReportViewer viewer(&owner);
  std::vector<int> pagesSeen;
  // Records the page at each event. Generate gives 1, LastPage 3, NextPage nothing as the page
  // stays the same, GotoPage(2) gives 2 and GotoPage(-5) is held at 1.
  viewer.OnPageChange = [&](TComponent*) { pagesSeen.push_back(viewer.AbsolutePageNo()); };
  viewer.SetReport(rep);
  EXPECT_EQ(viewer.PageCount(), 0);
  viewer.NextPage();  // nothing generated yet
  EXPECT_EQ(viewer.AbsolutePageNo(), 0);

  viewer.Generate();
  EXPECT_EQ(viewer.PageCount(), 3);
  EXPECT_EQ(viewer.Status(), "Página 1 de 3");
  viewer.LastPage();
  viewer.NextPage();  // stays on the last page
  viewer.GotoPage(2);
  viewer.GotoPage(-5);
  EXPECT_EQ(pagesSeen, (std::vector<int>{1, 3, 2, 1}));

  // Page width fits the sheet's 794 units into the client width less the dead space.
  EXPECT_EQ(viewer.ZoomPercentage(), (1000 - 60) * 100 / 794);
  viewer.SetZoomSetting(TZoomSetting::zsWholePage);
  // Integer division: 58000 / 1123 gives 51, and the page width case above, 94000 / 794, gives
  // 118.
  EXPECT_EQ(viewer.ZoomPercentage(), (640 - 60) * 100 / 1123);
  viewer.SetZoomPercentage(100);
  EXPECT_EQ(viewer.VertScrollBar().Range(), 1123 + 60);

  auto& v = viewer.VertScrollBar();
  // Ten steps move 80 units, so a step is 8. Larger moves stop at the ends of the range.
  viewer.ScrollVert(10);
  EXPECT_EQ(v.Position(), 80);
  viewer.ScrollVert(1000);
  EXPECT_EQ(v.Position(), v.Range() - v.Visible());
  viewer.ScrollVert(-1000);
  EXPECT_EQ(v.Position(), 0);
}

}  // namespace
