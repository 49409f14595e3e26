// The .xls reader: the compound file through libgsf, the workbook stream through libfreexl.
// libfreexl sizes each sheet's table of cells from the sheet's DIMENSION record before it
// reads a cell (a few bytes may ask for 65536 x 256 cells, on every sheet), so the workbook
// stream is taken out of the compound file first, its DIMENSION records are checked against
// kMaxCells, and libfreexl reads a compound file rebuilt around that very stream.
#include <fcntl.h>
#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/core/datetime.h"
#include "platform/ole/ole.h"

namespace ole {
namespace {

[[noreturn]] void Corrompido(const std::string& detalhe) {
  throw EOleError("Arquivo xls corrompido: " + detalhe + ".");
}

template <class T>
struct GUnref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

struct Fluxo {
  std::string nome;  // "Workbook" (BIFF8) or "Book" (BIFF5)
  std::string bytes;
};

Fluxo FluxoDoLivro(const std::string& arquivo) {
  static std::once_flag init;
  std::call_once(init, [] {
    gsf_init();
    // A damaged file makes libgsf log its own checks on stderr; the caller gets EOleError.
    for (const char* dominio : {"libgsf", "libgsf:msole"})
      g_log_set_handler(dominio, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  });
  GPtr<GsfInput> entrada(gsf_input_memory_new(reinterpret_cast<const guint8*>(arquivo.data()),
                                              static_cast<gsf_off_t>(arquivo.size()), FALSE));
  GError* erro = nullptr;
  GPtr<GsfInfile> ole(gsf_infile_msole_new(entrada.get(), &erro));
  if (!ole) {
    const std::string msg = erro && erro->message ? erro->message : "contêiner OLE inválido";
    if (erro) g_error_free(erro);
    Corrompido(msg);
  }
  for (const char* nome : {"Workbook", "Book"}) {
    GPtr<GsfInput> f(gsf_infile_child_by_name(ole.get(), nome));
    if (!f) continue;
    const gsf_off_t tamanho = gsf_input_size(f.get());
    if (tamanho < 0 || static_cast<uint64_t>(tamanho) > kMaxBytes) Corrompido("fluxo do livro grande demais");
    Fluxo r{nome, std::string(static_cast<size_t>(tamanho), '\0')};
    if (tamanho > 0 && !gsf_input_read(f.get(), static_cast<size_t>(tamanho), reinterpret_cast<guint8*>(r.bytes.data())))
      Corrompido("fluxo do livro ilegível");
    return r;
  }
  throw EOleError("O arquivo não é uma pasta de trabalho do Excel 97-2003 nem 5/95.");
}

uint32_t U16(const std::string& b, size_t p) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[p])) | static_cast<uint32_t>(static_cast<unsigned char>(b[p + 1])) << 8;
}
uint32_t U32(const std::string& b, size_t p) { return U16(b, p) | U16(b, p + 2) << 16; }

// Cells that the DIMENSION records of all sheets declare (BIFF8: 32-bit last row; BIFF5: 16).
void ConfereDimensoes(const std::string& s) {
  uint64_t celulas = 0;
  for (size_t p = 0; p + 4 <= s.size();) {
    const uint32_t tipo = U16(s, p), tamanho = U16(s, p + 2);
    const size_t dados = p + 4;
    if (dados + tamanho > s.size()) break;
    if (tipo == 0x0200 && tamanho >= 14) celulas += uint64_t{U32(s, dados + 4)} * U16(s, dados + 10);
    else if (tipo == 0x0200 && tamanho >= 10) celulas += uint64_t{U16(s, dados + 2)} * U16(s, dados + 6);
    if (celulas > kMaxCells) throw EOleError("Planilha com mais de " + std::to_string(kMaxCells) + " células.");
    p = dados + tamanho;
  }
}

// A compound file holding only the checked stream, in an anonymous memory file.
class ArquivoReconstruido {
 public:
  explicit ArquivoReconstruido(const Fluxo& f) {
    GPtr<GsfOutput> mem(gsf_output_memory_new());
    {
      GPtr<GsfOutfile> ole(gsf_outfile_msole_new(mem.get()));
      GPtr<GsfOutput> filho(gsf_outfile_new_child(GSF_OUTFILE(ole.get()), f.nome.c_str(), FALSE));
      if (!filho || !gsf_output_write(filho.get(), f.bytes.size(), reinterpret_cast<const guint8*>(f.bytes.data())) ||
          !gsf_output_close(filho.get()) || !gsf_output_close(GSF_OUTPUT(ole.get())))
        Corrompido("fluxo do livro não pôde ser copiado");
    }
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem.get()));
    const gsf_off_t n = gsf_output_size(mem.get());
    fd_ = memfd_create("planilha.xls", MFD_CLOEXEC);
    if (fd_ < 0) throw EOleError("Não foi possível preparar a leitura da planilha.");
    for (gsf_off_t feito = 0; feito < n;) {
      const ssize_t w = write(fd_, bytes + feito, static_cast<size_t>(n - feito));
      if (w <= 0) throw EOleError("Não foi possível preparar a leitura da planilha.");
      feito += w;
    }
  }
  ~ArquivoReconstruido() { close(fd_); }
  std::string Caminho() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_ = -1;
};

struct FreexlClose {
  void operator()(const void* h) const { freexl_close(h); }
};

// "2026-03-10", "2026-03-10 14:30:00", "14:30:00" as libfreexl hands date cells over.
Variant Data(const char* texto, int tipo) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  TDateTime data = 0, hora = 0;
  bool ok = false;
  if (tipo == FREEXL_CELL_DATE) ok = std::sscanf(texto, "%d-%d-%d", &y, &mo, &d) == 3 && TryEncodeDate(y, mo, d, data);
  else if (tipo == FREEXL_CELL_DATETIME)
    ok = std::sscanf(texto, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6 && TryEncodeDate(y, mo, d, data) &&
         TryEncodeTime(h, mi, s, 0, hora);
  else ok = std::sscanf(texto, "%d:%d:%d", &h, &mi, &s) == 3 && TryEncodeTime(h, mi, s, 0, hora);
  if (!ok) return Variant(std::string(texto));
  return Variant::FromDateTime(data + hora);
}

}  // namespace

Grade LeXls(const std::string& bytes) {
  const Fluxo fluxo = FluxoDoLivro(bytes);
  ConfereDimensoes(fluxo.bytes);
  ArquivoReconstruido arquivo(fluxo);
  const void* h = nullptr;
  const int rc = freexl_open(arquivo.Caminho().c_str(), &h);
  std::unique_ptr<const void, FreexlClose> livro(h);
  if (rc == FREEXL_FILE_NOT_FOUND) throw EOleError("Não foi possível preparar a leitura da planilha (/proc).");
  if (rc != FREEXL_OK) Corrompido("libfreexl " + std::to_string(rc));
  unsigned int senha = 0;
  if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &senha) == FREEXL_OK && senha == FREEXL_BIFF_OBFUSCATED)
    throw EOleError("A planilha está protegida por senha.");
  unsigned int folhas = 0;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &folhas) != FREEXL_OK || folhas == 0)
    throw EOleError("Planilha sem folhas.");
  if (freexl_select_active_worksheet(h, 0) != FREEXL_OK) Corrompido("primeira folha ilegível");
  unsigned int linhas = 0;
  unsigned short colunas = 0;
  if (freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK) Corrompido("dimensões da folha");
  Grade g;
  if (linhas > 0 && colunas > 0) g.Usa(static_cast<int>(linhas), colunas);
  for (unsigned int r = 0; r < linhas; ++r)
    for (unsigned short c = 0; c < colunas; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) Corrompido("célula ilegível");
      const int lr = static_cast<int>(r) + 1, lc = c + 1;
      switch (v.type) {
        case FREEXL_CELL_INT: g.Poe(lr, lc, Variant(v.value.int_value)); break;
        case FREEXL_CELL_DOUBLE: g.Poe(lr, lc, Variant(v.value.double_value)); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: g.Poe(lr, lc, Variant(std::string(v.value.text_value))); break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: g.Poe(lr, lc, Data(v.value.text_value, v.type)); break;
        default: break;
      }
    }
  return g;
}

}  // namespace ole
