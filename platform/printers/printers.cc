/*
 * Lists the workstation's printers and sends documents to them, in one of two modes fixed when the
 * list is first needed: CUPS queues, or a fixed list that keeps documents in memory. Each TPrinter
 * query goes through load, which fills the list once; Define fills it instead and switches CUPS
 * off. ImprimeDocumento checks the printer, submits the job in CUPS mode, records the document
 * and, for a fixed list, may write it to a directory. TTextFilePrn gathers text between Rewrite
 * and CloseFile and prints it through that same path. The printer object, the record and the test
 * faults are process-wide statics.
 */
#include "platform/printers/printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/core/text.h"

namespace {

class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// Bytes other than letters and digits become '_': "HP 1" as document 3 in PDF gives "HP_1-3.pdf".
// The cast matters because isalnum is undefined for the negative char values that UTF-8 bytes can
// have.
std::string NomeArquivo(const std::string& impressora, size_t n, const std::string& formato) {
  std::string s;
  for (char c : impressora) s += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return s + "-" + std::to_string(n) + (formato == kFormatoPdf ? ".pdf" : ".prn");
}

std::string Ambiente(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? v : "";
}

// Carries the count because cupsFreeDests needs it along with the array.
struct LiberaDestinos {
  int n;
  void operator()(cups_dest_t* d) const { cupsFreeDests(n, d); }
};

// CUPS's destinations by name (instances left out: they only carry other default options)
// and the index of the default one.
void DestinosCups(TStrings& nomes, int& padrao) {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::unique_ptr<cups_dest_t, LiberaDestinos> guarda(dests, LiberaDestinos{n});
  padrao = -1;
  for (int i = 0; i < n; ++i) {
    if (dests[i].instance) continue;
    // The index counts kept names, not CUPS entries: with A, A/draft and B, the default B is entry
    // 2 but gets index 1.
    const int k = nomes.Add(dests[i].name);
    if (dests[i].is_default) padrao = k;
  }
}

// Raises EPrinter when the CUPS server the environment names does not answer.
void VerificaServidorCups() {
  // Waits at most 5000 ms, on a connection of its own that is closed once it has proved the server
  // answers.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (!http) {
    const char* motivo = cupsLastErrorString();
    throw EPrinter(std::string("No print server reachable (CUPS at ") + cupsServer() + ": " +
                   (motivo ? motivo : "no answer") + ")");
  }
  httpClose(http);
}

// For a CUPS queue that refuses jobs, why (its state message, which may be empty); nullopt when
// it accepts them or does not answer.
std::optional<std::string> RecusaTrabalhos(const std::string& fila) {
  ipp_t* pedido = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   fila.c_str());
  ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kAtributos[] = {"printer-is-accepting-jobs", "printer-state-message"};
  ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kAtributos);
  // cupsDoRequest frees the request itself, so just the response needs an owner.
  std::unique_ptr<ipp_t, decltype(&ippDelete)> resposta(cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/"), ippDelete);
  if (!resposta) return std::nullopt;
  ipp_attribute_t* aceita = ippFindAttribute(resposta.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  // Without a clear "false" the queue counts as accepting; a real problem then shows when the job
  // is submitted.
  if (!aceita || ippGetBoolean(aceita, 0)) return std::nullopt;
  ipp_attribute_t* mensagem = ippFindAttribute(resposta.get(), "printer-state-message", IPP_TAG_TEXT);
  const char* texto = mensagem ? ippGetString(mensagem, 0, nullptr) : nullptr;
  return std::string(texto ? texto : "");
}

// Submits one document as a CUPS job on the default connection; returns the job id.
int EnviaCups(const std::string& fila, const std::string& titulo, const std::string& formato,
              const std::string& dados) {
  // Reads CUPS's error text before cancelling, since the cancel sets a new one. Job 0 means none
  // was created, so nothing is cancelled.
  auto falha = [&](int job) -> EPrinter {
    const std::string motivo = cupsLastErrorString() ? cupsLastErrorString() : "?";
    if (job > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, fila.c_str(), job, 0);
    return EPrinter("CUPS refused the job on \"" + fila + "\": " + motivo);
  };
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, fila.c_str(), titulo.c_str(), 0, nullptr);
  if (job <= 0) throw falha(0);
  // The final 1 marks this as the job's last document, so the job need not wait for more.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, fila.c_str(), job, titulo.c_str(), formato.c_str(), 1) !=
      HTTP_STATUS_CONTINUE)
    throw falha(job);
  if (!dados.empty() &&
      cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.data(), dados.size()) != HTTP_STATUS_CONTINUE) {
    cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.c_str());
    throw falha(job);
  }
  // IPP success codes run up to OK_CONFLICTING; a higher status is a failure.
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.c_str()) > IPP_STATUS_OK_CONFLICTING) throw falha(job);
  return job;
}

}  // namespace

void TPrinter::load() {
  if (loaded_) return;
  loaded_ = true;
  printers_.Clear();
  const std::string lista = Ambiente("ORVAN_PRINTERS");
  cups_ = lista.empty();
  if (cups_) {
    DestinosCups(printers_, default_);
    if (default_ < 0 && printers_.Count() > 0) default_ = 0;
  } else {
    // Empty names are skipped: "A;;B" gives A and B, and a list of just ";" gives no printer,
    // hence default -1 below.
    size_t ini = 0;
    while (ini <= lista.size()) {
      size_t fim = lista.find(';', ini);
      if (fim == std::string::npos) fim = lista.size();
      if (fim > ini) printers_.Add(lista.substr(ini, fim - ini));
      ini = fim + 1;
    }
    default_ = printers_.Count() > 0 ? 0 : -1;
  }
  index_ = default_;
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
  // With no printer installed default_ is -1 too, so selecting -1 leaves no current printer.
  index_ = i < 0 ? default_ : i;
}

std::string TPrinter::CurrentName() {
  load();
  return index_ >= 0 ? printers_[index_] : "";
}

std::string TPrinter::DefaultName() {
  load();
  return default_ >= 0 ? printers_[default_] : "";
}

void TPrinter::Define(const std::vector<std::string>& names, int current) {
  // Marks the list as loaded so that load does not replace it. `current` is not checked here and
  // must be an index into names.
  loaded_ = true;
  cups_ = false;
  printers_.Clear();
  for (const auto& n : names) printers_.Add(n);
  index_ = default_ = names.empty() ? -1 : current;
}

bool TPrinter::Cups() {
  load();
  return cups_;
}

TPrinter* Printer() {
  static TPrinter p;
  return &p;
}

std::vector<TDocumentoImpresso>& DocumentosImpressos() {
  static std::vector<TDocumentoImpresso> docs;
  return docs;
}

void VerificaImpressora(const std::string& impressora) {
  TPrinter& p = *Printer();
  const auto& nomes = p.Printers().Lines();
  // A stopped server lists no printer at all: it is named rather than the queue.
  if (p.Cups()) VerificaServidorCups();
  if (std::find(nomes.begin(), nomes.end(), impressora) != nomes.end()) {
    if (!p.Cups()) return;
    if (auto recusa = RecusaTrabalhos(impressora))
      throw EPrinter("Printer \"" + impressora + "\" is not accepting jobs" +
                     (recusa->empty() ? "" : " (" + *recusa + ")"));
    return;
  }
  std::string lista;
  for (const auto& nome : nomes) lista += (lista.empty() ? "" : ", ") + nome;
  throw EPrinter("Printer \"" + impressora + "\" is not installed; installed printers: " +
                 (lista.empty() ? "none" : lista));
}

int ImprimeDocumento(const std::string& impressora, const std::string& titulo,
                     const std::string& formato, const std::string& dados) {
  TPrinter& p = *Printer();
  VerificaImpressora(impressora);

  // Submitted before it is recorded, so a refused job raises and leaves no entry; a failed file
  // write below comes after, and its document stays recorded.
  const int trabalho = p.Cups() ? EnviaCups(impressora, titulo, formato, dados) : 0;
  // A long session keeps only the recent documents.
  auto& docs = DocumentosImpressos();
  constexpr size_t kGuardados = 256;
  if (docs.size() == kGuardados) docs.erase(docs.begin());
  docs.push_back({impressora, dados, formato, titulo, trabalho});
  if (trabalho != 0) return trabalho;

  if (const std::string dir = Ambiente("ORVAN_PRINT_DIR"); !dir.empty()) {
    // Numbered by the documents of the directory's kind, so names never repeat in a session.
    static size_t numero = 0;
    const std::string caminho = dir + "/" + NomeArquivo(impressora, ++numero, formato);
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f.write(dados.data(), static_cast<std::streamsize>(dados.size()));
    // Closed before the test so that one check covers a failed open, write or final flush.
    f.close();
    if (!f) throw Exception("Não foi possível gravar o arquivo \"" + caminho + "\"");
  }
  return 0;
}

TFalhasImpressora& FalhasImpressora() {
  static TFalhasImpressora f;
  return f;
}

// The printer is taken here, so a later change of the current one does not move this document.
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
  // Closed before anything can fail: after an error the text cannot be sent again without a new
  // Rewrite.
  aberto_ = false;
  if (FalhasImpressora().fechar) throw EInOutError("I/O error 105");
  try {
    ImprimeDocumento(impressora_, "Documento", kFormatoBruto, Utf8ToCp1252(texto_));
  } catch (const Exception& e) {
    throw EInOutError("I/O error 105: " + e.Message());
  }
}
