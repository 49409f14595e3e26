// Printer list and text documents: what reaches the printer and the failure of each step.
#include "platform/printers/printers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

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

// A machine without CUPS names its printers; what is printed there is kept, and written to
// ORVAN_PRINT_DIR when it is set. Label text reaches the printer in the Windows code page.
TEST_F(PrintersTest, AFixedListFromTheEnvironmentKeepsAndFilesTheDocuments) {
  const std::string dir = ::testing::TempDir() + "/printers_fixed_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  ::setenv("ORVAN_PRINTERS", "Zebra;;Laser HP", 1);
  ::setenv("ORVAN_PRINT_DIR", dir.c_str(), 1);
  TPrinter p;
  ASSERT_EQ(p.Printers().Lines(), (std::vector<std::string>{"Zebra", "Laser HP"}));
  EXPECT_FALSE(p.Cups());
  EXPECT_EQ(p.PrinterIndex(), 0);
  EXPECT_EQ(p.DefaultName(), "Zebra");
  p.SetPrinterIndex(1);
  EXPECT_EQ(p.CurrentName(), "Laser HP");
  p.SetPrinterIndex(-1);  // back to the default
  EXPECT_EQ(p.CurrentName(), "Zebra");

  TTextFilePrn f;  // on the application's printer, fixed by the fixture
  f.Rewrite();
  f.Writeln("^FDAçougue^FS");
  f.CloseFile();
  ASSERT_EQ(DocumentosImpressos().size(), 1u);
  EXPECT_EQ(DocumentosImpressos()[0].texto, "^FDA\xe7ougue^FS\r\n");
  EXPECT_EQ(DocumentosImpressos()[0].formato, kFormatoBruto);
  EXPECT_EQ(ImprimeDocumento("Zebra ZT230", "Relatório", kFormatoPdf, "%PDF-1.4"), 0);
  std::vector<std::string> arquivos;
  for (const auto& e : std::filesystem::directory_iterator(dir)) arquivos.push_back(e.path().filename());
  std::sort(arquivos.begin(), arquivos.end());
  ASSERT_EQ(arquivos.size(), 2u);
  EXPECT_NE(arquivos[0].find("Laser"), std::string::npos);  // the pallet printer of the fixture
  EXPECT_EQ(arquivos[0].substr(arquivos[0].size() - 4), ".prn");
  EXPECT_EQ(arquivos[1].substr(arquivos[1].size() - 4), ".pdf");
  ::unsetenv("ORVAN_PRINT_DIR");
  ::unsetenv("ORVAN_PRINTERS");
  std::filesystem::remove_all(dir);
}

TEST_F(PrintersTest, AnUnknownPrinterRefusesTheDocument) {
  try {
    ImprimeDocumento("Matricial", "Certificado", kFormatoBruto, "x");
    FAIL() << "printed on a printer that is not installed";
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message(), "Printer \"Matricial\" is not installed; installed printers: Zebra ZT230, Laser");
  }
  EXPECT_TRUE(DocumentosImpressos().empty());
  Printer()->Define({});
  TTextFilePrn semImpressora;
  EXPECT_THROW(semImpressora.Rewrite(), Exception);
  EXPECT_EQ(Printer()->DefaultName(), "");
}

// With no fixed list the printers are CUPS's destinations and its default destination is the
// default printer (the private daemon of scripts/cupsd-private, when CI names it).
TEST(PrintersCups, TheListAndTheDefaultAreCupsDestinations) {
  const char* dir = std::getenv("ORVAN_TEST_CUPS");
  if (!dir || !*dir) GTEST_SKIP() << "no private CUPS daemon: ORVAN_TEST_CUPS is not set (see scripts/cupsd-private)";
  const std::string antes = std::getenv("ORVAN_PRINTERS") ? std::getenv("ORVAN_PRINTERS") : "";
  ::unsetenv("ORVAN_PRINTERS");
  ::setenv("CUPS_SERVER", (std::string(dir) + "/cups.sock").c_str(), 1);
  TPrinter p;
  EXPECT_TRUE(p.Cups());
  EXPECT_EQ(p.Printers().Lines(), (std::vector<std::string>{"escritorio", "etiquetas", "matricial", "parada"}));
  EXPECT_EQ(p.DefaultName(), "escritorio");
  EXPECT_EQ(p.CurrentName(), "escritorio");
  ::unsetenv("CUPS_SERVER");
  if (!antes.empty()) ::setenv("ORVAN_PRINTERS", antes.c_str(), 1);
}

}  // namespace
