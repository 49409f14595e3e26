#include "platform/printers/printers.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/core/exceptions.h"

namespace {

class EPrinter : public Exception {
 public:
  using Exception::Exception;
};
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

std::string NomeArquivo(const std::string& impressora, size_t n) {
  std::string s;
  for (char c : impressora) s += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return s + "-" + std::to_string(n) + ".txt";
}

}  // namespace

void TPrinter::load() {
  if (loaded_) return;
  loaded_ = true;
  const char* env = std::getenv("ORVAN_PRINTERS");
  std::string lista = env && *env ? env : "Generic / Text Only";
  size_t ini = 0;
  while (ini <= lista.size()) {
    size_t fim = lista.find(';', ini);
    if (fim == std::string::npos) fim = lista.size();
    if (fim > ini) printers_.Add(lista.substr(ini, fim - ini));
    ini = fim + 1;
  }
  index_ = printers_.Count() > 0 ? 0 : -1;
}

TStrings& TPrinter::Printers() {
  load();
  return printers_;
}

int TPrinter::PrinterIndex() {
  load();
  return index_;
}

void TPrinter::SetPrinterIndex(int i) {
  load();
  if (i < -1 || i >= printers_.Count()) throw EPrinter("Printer index out of range");
  index_ = i < 0 ? (printers_.Count() > 0 ? 0 : -1) : i;
}

std::string TPrinter::CurrentName() {
  load();
  return index_ >= 0 ? printers_[index_] : "";
}

void TPrinter::Define(const std::vector<std::string>& names, int current) {
  loaded_ = true;
  printers_.Clear();
  for (const auto& n : names) printers_.Add(n);
  index_ = names.empty() ? -1 : current;
}

TPrinter* Printer() {
  static TPrinter p;
  return &p;
}

std::vector<TDocumentoImpresso>& DocumentosImpressos() {
  static std::vector<TDocumentoImpresso> docs;
  return docs;
}

TFalhasImpressora& FalhasImpressora() {
  static TFalhasImpressora f;
  return f;
}

TTextFilePrn::TTextFilePrn() : impressora_(Printer()->CurrentName()) {}

void TTextFilePrn::Rewrite() {
  if (FalhasImpressora().abrir || impressora_.empty()) throw EInOutError("I/O error 103");
  texto_.clear();
  aberto_ = true;
}

void TTextFilePrn::Write(const std::string& text) {
  if (!aberto_ || FalhasImpressora().escrever) throw EInOutError("I/O error 105");
  texto_ += text;
}

void TTextFilePrn::Writeln(const std::string& text) { Write(text + "\r\n"); }

void TTextFilePrn::CloseFile() {
  if (!aberto_) throw EInOutError("I/O error 103");
  aberto_ = false;
  if (FalhasImpressora().fechar) throw EInOutError("I/O error 105");
  auto& docs = DocumentosImpressos();
  docs.push_back({impressora_, texto_});
  if (const char* dir = std::getenv("ORVAN_PRINT_DIR"); dir && *dir) {
    std::ofstream f(std::string(dir) + "/" + NomeArquivo(impressora_, docs.size()), std::ios::binary);
    f << texto_;
    if (!f) throw EInOutError("I/O error 101");
  }
}
