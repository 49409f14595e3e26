// The spreadsheet servers read a CSV workbook as the traceability import drives them.
#include "platform/ole/ole_fixture.h"

namespace {

TEST_F(OleTest, ExcelReadsCellsAndTheLastUsedRow) {
  // CP1252 "Espécie", a quoted cell with the separator and a row of separators only.
  const std::string f = Arquivo("a.csv", "SEQ;Esp\xe9" "cie\r\n1;\"a;b\"\r\n;;\r\n");
  auto obj = CreateOleObject("Excel.Application");
  auto* xl = dynamic_cast<ole::TExcelApplication*>(obj.get());
  ASSERT_NE(xl, nullptr);
  // Nothing below reads this property back; the import sets it before opening a workbook, and the
  // test keeps that order.
  xl->Visible = false;
  xl->WorkBooks().open(f);
  xl->WorkSheets(1).Activate();
  auto sh = xl->WorkSheets(1);
  // 11 is Excel's xlCellTypeLastCell. The third line holds separators only, yet it still counts,
  // so the last row is 3 and not 2.
  EXPECT_EQ(sh.Cells().SpecialCells(11).Row(), 3);
  EXPECT_EQ(sh.Cells(1, 2).Value(), "Espécie");
  EXPECT_EQ(sh.Cells(2, 2).Value(), "a;b");
  // A cell outside the used range reads as empty text instead of raising an error.
  EXPECT_EQ(sh.Cells(9, 9).Value(), "");
  xl->WorkBooks().Close();
  // Once the workbook is closed there is no sheet to hand out, so asking for one raises.
  EXPECT_THROW(xl->WorkSheets(1), EOleError);
}

TEST_F(OleTest, OpenOfficeReadsDisplayedTextZeroBased) {
  // Unlike the first file, this one is UTF-8 with a byte order mark and separates with commas. The
  // mark must not end up in "H1", and the doubled quotes inside the quoted cell collapse to one.
  const std::string f = Arquivo("b.csv", "\xEF\xBB\xBFH1,H2\n\"x \"\"y\"\"\",Raça\n");
  auto obj = CreateOleObject("com.sun.star.ServiceManager");
  auto* sm = dynamic_cast<ole::TOoServiceManager*>(obj.get());
  ASSERT_NE(sm, nullptr);
  auto desk = sm->createInstance("com.sun.star.frame.Desktop");
  ole::TPropertyValue p = sm->Bridge_GetStruct("com.sun.star.beans.PropertyValue");
  p.Name = "Hidden", p.Value = "true";
  auto doc = desk->loadComponentFromURL("file:///" + f, "_blank", 0, {p});
  EXPECT_TRUE(doc->Hidden);
  auto sh = doc->GetCurrentController().GetActiveSheet();
  // The column comes first and both count from zero: (0, 1) is the cell that Excel calls Cells(2,
  // 1).
  EXPECT_EQ(sh.getCellByPosition(0, 0).string(), "H1");
  EXPECT_EQ(sh.getCellByPosition(0, 1).string(), "x \"y\"");
  EXPECT_EQ(sh.getCellByPosition(1, 1).string(), "Raça");
  EXPECT_EQ(sh.getCellByPosition(0, 2).string(), "");
  // The file has two lines, so this count has to go beyond the rows that hold data.
  EXPECT_GT(sh.Rows().count(), 2);
}

TEST_F(OleTest, RefusesServersNotInstalledAndFilesItCannotRead) {
  // The list is shared by the tests; TearDown puts the saved one back.
  ServidoresOleInstalados() = {"com.sun.star.ServiceManager"};
  EXPECT_THROW(CreateOleObject("Excel.Application"), EOleError);
  EXPECT_NO_THROW(CreateOleObject("com.sun.star.ServiceManager"));
  EXPECT_THROW(ole::LePlanilha(::testing::TempDir() + "nao-existe.csv"), EOleError);
  EXPECT_THROW(ole::LePlanilha(Arquivo("c.xls", "\xD0\xCF\x11\xE0")), EOleError);
}

}  // namespace
