// The .xlsx reader: shared strings, inline strings, numbers in the workstation's format, cells
// that only exist (formatted) extend the used range, stored and deflated zip entries.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/format.h"
#include "platform/ole/ole.h"

namespace {

void Poe16(std::string& b, unsigned v) { b += char(v & 0xFF), b += char((v >> 8) & 0xFF); }
void Poe32(std::string& b, unsigned long v) { Poe16(b, v & 0xFFFF), Poe16(b, (v >> 16) & 0xFFFF); }

std::string Deflate(const std::string& s) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, s.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  z.avail_in = static_cast<uInt>(s.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A zip of the entries; `deflate` compresses them.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entradas, bool deflate) {
  std::string z, central;
  for (const auto& [nome, dados] : entradas) {
    const std::string corpo = deflate ? Deflate(dados) : dados;
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(dados.data()), static_cast<uInt>(dados.size()));
    const size_t local = z.size();
    Poe32(z, 0x04034b50), Poe16(z, 20), Poe16(z, 0), Poe16(z, deflate ? 8 : 0), Poe32(z, 0), Poe32(z, crc);
    Poe32(z, corpo.size()), Poe32(z, dados.size()), Poe16(z, nome.size()), Poe16(z, 0);
    z += nome + corpo;
    Poe32(central, 0x02014b50), Poe16(central, 20), Poe16(central, 20), Poe16(central, 0);
    Poe16(central, deflate ? 8 : 0), Poe32(central, 0), Poe32(central, crc), Poe32(central, corpo.size());
    Poe32(central, dados.size()), Poe16(central, nome.size()), Poe16(central, 0), Poe16(central, 0);
    Poe16(central, 0), Poe16(central, 0), Poe32(central, 0), Poe32(central, local);
    central += nome;
  }
  const size_t inicio = z.size();
  z += central;
  Poe32(z, 0x06054b50), Poe16(z, 0), Poe16(z, 0), Poe16(z, entradas.size()), Poe16(z, entradas.size());
  Poe32(z, central.size()), Poe32(z, inicio), Poe16(z, 0);
  return z;
}

const char* const kStrings =
    "<?xml version=\"1.0\"?><sst><si><t>SEQUENCIA</t></si><si><r><t>Esp</t></r><r><t>&#233;cie</t></r></si>"
    "<si><t>A &amp; B</t></si></sst>";
const char* const kFolha =
    "<?xml version=\"1.0\"?><worksheet><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>7</v></c><c r=\"B2\"><v>5.8</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>10/03/2025</t>"
    "</is></c><c r=\"D2\" t=\"s\"><v>2</v></c><c r=\"E2\" s=\"1\"><v>45726</v></c>"
    "<c r=\"F2\" s=\"2\"><v>45726</v></c></row>"
    "<row r=\"4\"><c r=\"A4\" s=\"3\"/></row></sheetData></worksheet>";

// Style 1: built-in date format 14; style 2: a custom date format; style 3: plain.
const char* const kEstilos =
    "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"0\"/>"
    "</cellXfs></styleSheet>";

TEST(XlsxTest, ReadsTheFirstSheetWhetherStoredOrDeflated) {
  FormatSettings() = TFormatSettings::Brazilian();
  for (bool deflate : {false, true}) {
    SCOPED_TRACE(deflate);
    const std::string arq = ::testing::TempDir() + (deflate ? "d.xlsx" : "s.xlsx");
    std::ofstream(arq, std::ios::binary)
        << Zip({{"xl/sharedStrings.xml", kStrings}, {"xl/worksheets/sheet1.xml", kFolha}, {"xl/styles.xml", kEstilos}},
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
    EXPECT_EQ(f.Cells(2, 3).Value(), "10/03/2025");
    EXPECT_EQ(f.Cells(2, 4).Value(), "A & B");
    EXPECT_EQ(f.Cells(3, 1).Value(), "");
    EXPECT_EQ(f.Cells(2, 5).Value(), "10/03/2025");  // date cells come as dates
    EXPECT_EQ(f.Cells(2, 6).Value(), "10/03/2025");
    xl->Quit();
    std::remove(arq.c_str());
  }
}

TEST(XlsxTest, ABrokenFileIsAClearError) {
  const std::string arq = ::testing::TempDir() + "ruim.xlsx";
  std::ofstream(arq, std::ios::binary) << "isto não é um zip";
  EXPECT_THROW(ole::LePlanilha(arq), EOleError);
  std::remove(arq.c_str());
}

}  // namespace
