// The printer of the reports. There is no system printer: a printed report becomes a job kept
// in memory (the last jobs, for whoever drives the library) and, when an output file is set,
// is written to it - PDF when the name ends in ".pdf" (any case), plain text otherwise.
// A job replaces the file's content. A file that cannot be written raises the sink's error.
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
