// Printer list and text documents: what reaches the printer and the failure of each step.
#include "platform/printers/printers.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"

namespace {

class PrintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Printer()->Define({"Zebra ZT230", "Laser"}, 1);
    DocumentosImpressos().clear();
    FalhasImpressora() = {};
  }
  void TearDown() override { FalhasImpressora() = {}; }
};

TEST_F(PrintersTest, ADocumentIsPrintedOnTheCurrentPrinterWhenClosed) {
  EXPECT_EQ(Printer()->Printers().Count(), 2);
  EXPECT_EQ(Printer()->PrinterIndex(), 1);
  Printer()->SetPrinterIndex(0);
  TTextFilePrn f;
  f.Rewrite();
  f.Writeln("^XA");
  f.Writeln("^XZ");
  EXPECT_TRUE(DocumentosImpressos().empty());
  f.CloseFile();
  ASSERT_EQ(DocumentosImpressos().size(), 1u);
  EXPECT_EQ(DocumentosImpressos()[0].impressora, "Zebra ZT230");
  EXPECT_EQ(DocumentosImpressos()[0].texto, "^XA\r\n^XZ\r\n");
  EXPECT_THROW(Printer()->SetPrinterIndex(2), Exception);
}

TEST_F(PrintersTest, EachStepCanFail) {
  FalhasImpressora().abrir = true;
  TTextFilePrn a;
  EXPECT_THROW(a.Rewrite(), Exception);
  FalhasImpressora() = {};
  FalhasImpressora().escrever = true;
  TTextFilePrn b;
  b.Rewrite();
  EXPECT_THROW(b.Writeln("x"), Exception);
  EXPECT_NO_THROW(b.CloseFile());  // closing after a failed write still prints what was written
  FalhasImpressora() = {};
  FalhasImpressora().fechar = true;
  TTextFilePrn c;
  c.Rewrite();
  c.Writeln("y");
  EXPECT_THROW(c.CloseFile(), Exception);
  EXPECT_EQ(DocumentosImpressos().size(), 1u);
}

}  // namespace
