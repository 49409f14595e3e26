/*
 * Records each report job, then sends it as a PDF to the default printer or writes it to the
 * output file when one is set.
 */
#include "platform/report/printer.h"

#include "platform/core/text.h"
#include "platform/printers/printers.h"

TReportPrinter& TReportPrinter::Default() {
  static TReportPrinter printer;
  return printer;
}

void TReportPrinter::Print(const std::string& title, const TextPages& pages) {
  // Only the recent jobs are kept, so a long session does not grow without bound.
  constexpr size_t kKeptJobs = 16;
  if (jobs_.size() == kKeptJobs) jobs_.erase(jobs_.begin());
  // Recorded before delivery, so a job that then fails stays in the list.
  jobs_.push_back({title, pages});
  if (outputFile_.empty()) {
    const std::string impressora = Printer()->DefaultName();
    if (impressora.empty()) throw EPrinter("There is no default printer currently selected");
    ImprimeDocumento(impressora, title, kFormatoPdf, PdfDocument(pages));
    return;
  }
  const std::string lower = LowerCase(outputFile_);
  // The length test keeps size() - 4 from wrapping on shorter names.
  if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".pdf") == 0)
    WritePdfFile(outputFile_, pages);
  else
    WriteTextFile(outputFile_, pages);
}
