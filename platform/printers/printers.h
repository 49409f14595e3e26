// The workstation's printers as the class library's printer object shows them, and printing of
// documents on them.
//
// The printers are CUPS's destinations (libcups): the queues of the CUPS server the environment
// names (CUPS_SERVER, else the local one), CUPS's default destination being the default printer.
// A document printed on one becomes a CUPS job in the format it is given (raw bytes the printer
// reads as they come, or PDF, which CUPS converts for the printer).
//
// A machine without CUPS fixes the list in the environment variable ORVAN_PRINTERS (names
// separated by ";", the first the default); tests fix it with Define. Nothing then reaches
// CUPS: a printed document is kept in memory (DocumentosImpressos) and, when ORVAN_PRINT_DIR
// is set, written there as one file per document. Documents printed through CUPS are kept in
// memory too, so the host and tests can see what was sent.
// Not thread-safe: printing happens on the UI thread.
#pragma once
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

// Document formats a printer is given.
inline constexpr const char* kFormatoBruto = "application/vnd.cups-raw";  // the printer's own language
inline constexpr const char* kFormatoPdf = "application/pdf";

class TPrinter {
 public:
  // Names of the installed printers, in the platform's order (CUPS: by name).
  TStrings& Printers();
  // Index of the current printer in Printers(); it starts on the default printer (-1 when none
  // is installed).
  int PrinterIndex();
  // Raises EPrinter "Printer index out of range" for an index outside the list; -1 selects the
  // default printer.
  void SetPrinterIndex(int i);
  std::string CurrentName();
  // The default printer's name; empty when none is installed.
  std::string DefaultName();
  // Replaces the installed printers with a fixed list (no CUPS); the default and current one
  // becomes `current`.
  void Define(const std::vector<std::string>& names, int current = 0);
  // Whether the list is CUPS's (false: a fixed list, documents kept in memory).
  bool Cups();

 private:
  void load();
  bool loaded_ = false;
  bool cups_ = false;
  TStrings printers_;
  int index_ = -1;
  int default_ = -1;
};

// The application's printer object.
TPrinter* Printer();

struct TDocumentoImpresso {
  std::string impressora;
  std::string texto;  // the bytes sent
  std::string formato;
  std::string titulo;
  int trabalho = 0;   // the CUPS job id; 0 for a kept document
};
// The documents printed in this process, oldest first (the last few hundred).
std::vector<TDocumentoImpresso>& DocumentosImpressos();

// Raises EPrinter naming why `impressora` cannot take a job now: "No print server reachable
// (...)" when the CUPS server does not answer, "Printer "X" is not installed; installed printers:
// A, B" for an unknown name, "Printer "X" is not accepting jobs (reason)" for a CUPS queue that
// rejects jobs. Returns when it can print.
void VerificaImpressora(const std::string& impressora);

// Prints one document on the installed printer `impressora`; returns the CUPS job id (0 for a
// fixed-list printer). Raises EPrinter with VerificaImpressora's cause, or when CUPS refuses the
// job (with CUPS's reason), and Exception when ORVAN_PRINT_DIR cannot be written.
int ImprimeDocumento(const std::string& impressora, const std::string& titulo,
                     const std::string& formato, const std::string& dados);

// Faults a test may ask for at the three steps of a text document.
struct TFalhasImpressora {
  bool abrir = false;
  bool escrever = false;
  bool fechar = false;
};
TFalhasImpressora& FalhasImpressora();

// A text file assigned to the current printer (AssignPrn): Rewrite opens the document,
// Writeln adds a line, CloseFile ends it and prints it as a raw job, its text in the Windows
// code page (CP1252) as the printer's port would receive it. Each step raises EInOutError on
// failure (Rewrite: no such printer; CloseFile: the job refused). A document left open when the
// object dies is dropped, not printed.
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
