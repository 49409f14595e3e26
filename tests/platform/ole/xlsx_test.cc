// The .xlsx reader: shared strings, inline strings, numbers in the workstation's format, cells
// that only exist (formatted) extend the used range, stored and deflated zip entries.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/format.h"
#include "platform/ole/ole_fixture.h"

namespace {

// The parts that lead to the first worksheet.
const char* const kRaiz =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
// The sheet's r:id must match a Relationship Id in kLivroRels, here rId1, which leads to
// worksheets/sheet1.xml.
const char* const kLivro =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Rastreados\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Both forms of target appear: "worksheets/sheet1.xml" is relative to the xl folder, while
// "/xl/styles.xml" starts at the package root.
const char* const kLivroRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "styles\" Target=\"/xl/styles.xml\"/></Relationships>";
// A macro and not a constant, because only a literal can be joined to the neighbouring literals.
#define MAIN "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""

// Cells refer to these by position from zero. Entry 1 is split into two formatted runs that must
// be joined to give "Espécie"; entry 2 holds an escaped ampersand.
const char* const kStrings =
    "<?xml version=\"1.0\"?><sst " MAIN "><si><t>SEQUENCIA</t></si><si><r><t>Esp</t></r><r><t>&#233;cie</t></r></si>"
    "<si><t>A &amp; B</t></si></sst>";
// With t="s" the value is an index into kStrings; s="n" picks entry n of cellXfs in kEstilos, also
// from zero. Row 3 is left out, and A4 has a style but no value. 45726 is the day serial of
// 10/03/2025.
const char* const kFolha =
    "<?xml version=\"1.0\"?><worksheet " MAIN "><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>7</v></c><c r=\"B2\"><v>5.8</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>10/03/2025</t>"
    "</is></c><c r=\"D2\" t=\"s\"><v>2</v></c><c r=\"E2\" s=\"1\"><v>45726</v></c>"
    "<c r=\"F2\" s=\"2\"><v>45726</v></c></row>"
    "<row r=\"4\"><c r=\"A4\" s=\"3\"/></row></sheetData></worksheet>";

// Style 1: built-in date format 14; style 2: a custom date format; style 3: plain.
const char* const kEstilos =
    "<styleSheet " MAIN "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"0\"/>"
    "</cellXfs></styleSheet>";

TEST(XlsxTest, ReadsTheFirstSheetWhetherStoredOrDeflated) {
  // The expected texts depend on these settings: 5.8 in the XML reads as "5,8", and the serial
  // 45726 as "10/03/2025".
  FormatSettings() = TFormatSettings::Brazilian();
  for (bool deflate : {false, true}) {
    SCOPED_TRACE(deflate);
    const std::string arq = ::testing::TempDir() + (deflate ? "d.xlsx" : "s.xlsx");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the server opens it.
    std::ofstream(arq, std::ios::binary)
        << Zip({{"_rels/.rels", kRaiz},
                {"xl/workbook.xml", kLivro},
                {"xl/_rels/workbook.xml.rels", kLivroRels},
                {"xl/sharedStrings.xml", kStrings},
                {"xl/worksheets/sheet1.xml", kFolha},
                {"xl/styles.xml", kEstilos}},
               deflate);
    auto obj = CreateOleObject("Excel.Application");
    auto* xl = dynamic_cast<ole::TExcelApplication*>(obj.get());
    xl->WorkBooks().open(arq);
    auto f = xl->WorkSheets(1);
    EXPECT_EQ(f.Cells().SpecialCells(11).Row(), 4);  // the formatted, empty A4 counts
    EXPECT_EQ(f.Cells(1, 1).Value(), "SEQUENCIA");
    EXPECT_EQ(f.Cells(1, 2).Value(), "Espécie");
    EXPECT_EQ(f.Cells(2, 1).Value(), "7");
    EXPECT_EQ(f.Cells(2, 2).Value(), "5,8");
    // C2 is inline text that merely looks like a date; it must come through unchanged, whereas E2
    // and F2 reach the same text from a number.
    EXPECT_EQ(f.Cells(2, 3).Value(), "10/03/2025");
    EXPECT_EQ(f.Cells(2, 4).Value(), "A & B");
    // Row 3 does not exist in the XML but lies inside the used range, so it reads as empty.
    EXPECT_EQ(f.Cells(3, 1).Value(), "");
    EXPECT_EQ(f.Cells(2, 5).Value(), "10/03/2025");  // date cells come as dates
    // Style 2 points to format 164, which the workbook defines itself, so the date can only be
    // recognised through its format code in styles.xml.
    EXPECT_EQ(f.Cells(2, 6).Value(), "10/03/2025");
    xl->Quit();
    // These tests don't use the OleTest fixture, so they delete their files themselves.
    std::remove(arq.c_str());
  }
}

TEST(XlsxTest, ABrokenFileIsAClearError) {
  const std::string arq = ::testing::TempDir() + "ruim.xlsx";
  // The name says .xlsx but the content is plain text; reading must raise EOleError, not return an
  // empty sheet.
  std::ofstream(arq, std::ios::binary) << "isto não é um zip";
  EXPECT_THROW(ole::LePlanilha(arq), EOleError);
  std::remove(arq.c_str());
}

}  // namespace
