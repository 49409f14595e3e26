// The printer of the reports. A printed report is kept in memory (the last jobs, for whoever
// drives the library) and goes, as a PDF, to the workstation's default printer (the office
// printer: CUPS's default destination, platform/printers). When an output file is set it is
// written there instead (print to file) - PDF when the name ends in ".pdf" (any case), plain
// text otherwise; a job replaces the file's content. A file that cannot be written raises the
// sink's error; no default printer, or a job the printer refuses, raises EPrinter.
// One printer per process, used on the UI thread only.
#pragma once
#include <string>
#include <vector>

#include "platform/print/sinks.h"

struct PrintedReport {
  std::string Title;
  TextPages Pages;
};

class TReportPrinter {
 public:
  static TReportPrinter& Default();

  const std::string& OutputFile() const { return outputFile_; }
  void SetOutputFile(std::string path) { outputFile_ = std::move(path); }

  void Print(const std::string& title, const TextPages& pages);
  const std::vector<PrintedReport>& Jobs() const { return jobs_; }
  void ClearJobs() { jobs_.clear(); }

 private:
  std::string outputFile_;
  std::vector<PrintedReport> jobs_;
};
