// The workstation's printers as the class library's printer object shows them, and printing of
// text documents on them (a text file assigned to the printer).
//
// The installed printers come from a setting: the environment variable ORVAN_PRINTERS (names
// separated by ";"), else one "Generic / Text Only" printer; tests set the list directly. A
// finished document is kept in memory (DocumentosImpressos, for tests and the host) and, when
// ORVAN_PRINT_DIR is set, also written there as one file per document.
// Not thread-safe: printing happens on the UI thread.
#pragma once
#include <string>
#include <vector>

#include "platform/core/strings.h"

class TPrinter {
 public:
  // Names of the installed printers, in the platform's order.
  TStrings& Printers();
  // Index of the current printer in Printers() (-1 when none is installed).
  int PrinterIndex();
  // Raises EPrinter "Printer index out of range" for an index outside the list.
  void SetPrinterIndex(int i);
  std::string CurrentName();
  // Replaces the installed printers; the current one becomes `current`.
  void Define(const std::vector<std::string>& names, int current = 0);

 private:
  void load();
  bool loaded_ = false;
  TStrings printers_;
  int index_ = -1;
};

// The application's printer object.
TPrinter* Printer();

struct TDocumentoImpresso {
  std::string impressora;
  std::string texto;
};
std::vector<TDocumentoImpresso>& DocumentosImpressos();

// Faults a test may ask for at the three steps of a text document.
struct TFalhasImpressora {
  bool abrir = false;
  bool escrever = false;
  bool fechar = false;
};
TFalhasImpressora& FalhasImpressora();

// A text file assigned to the current printer (AssignPrn): Rewrite opens the document,
// Writeln adds a line, CloseFile ends and prints it. Each step raises EInOutError on failure.
// A document left open when the object dies is dropped, not printed.
class TTextFilePrn {
 public:
  TTextFilePrn();
  void Rewrite();
  void Write(const std::string& text);
  void Writeln(const std::string& text);
  void CloseFile();
  bool Aberto() const { return aberto_; }

 private:
  std::string impressora_;
  std::string texto_;
  bool aberto_ = false;
};
