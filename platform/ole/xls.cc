// The .xls reader: the compound file through libgsf, the workbook stream through libfreexl.
// libfreexl trusts what a file states (a damaged string spread over CONTINUE records can make it
// read or write past its buffers), so the whole parse runs in a child process with limits and
// hands the cells back through a pipe: whatever happens inside it, the host gets EOleError.
// Before libfreexl sees a file, the workbook stream is taken out of the compound file, its
// DIMENSION records are checked (libfreexl sizes each sheet's table of cells by them), so are its
// shared strings (a text whose length runs past its records) and the cells pointing into them,
// and libfreexl reads a compound file rebuilt around that very stream.
#include <fcntl.h>
#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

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

// Tables of cells that libfreexl may allocate for the whole workbook: two sheets of the largest
// size the format holds (65536 rows by 256 columns).
constexpr uint64_t kMaxCelulasDeclaradas = uint64_t{2} * 65536 * 256;

// What the workbook's global records say: its sheets (type and stream position, in tab order)
// and the tab selected when it was saved (WINDOW1).
struct Globais {
  struct Folha {
    unsigned tipo;  // 0 worksheet, 2 chart, 6 module...
  };
  std::vector<Folha> folhas;
  unsigned abaAtiva = 0;
};

// The shared strings (SST and the CONTINUE records after it), read as libfreexl will: every
// text's length, flags, rich-text runs and extension must lie inside the records, a text cut by
// a record boundary going on after its encoding flag. Answers the number of texts.
uint32_t ConfereTextos(const std::string& s, const std::vector<std::pair<size_t, size_t>>& partes) {
  if (partes.empty()) return 0;
  if (partes[0].second - partes[0].first < 8) Corrompido("textos compartilhados");
  const uint32_t unicos = U32(s, partes[0].first + 4);
  size_t parte = 0, p = partes[0].first + 8;
  // Moves to the next record when this one is used up; false when there is none.
  auto adiante = [&] {
    while (p >= partes[parte].second) {
      if (++parte >= partes.size()) return false;
      p = partes[parte].first;
    }
    return true;
  };
  // `n` bytes that may cross record boundaries (runs, extensions).
  auto pula = [&](uint64_t n) {
    while (n > 0) {
      if (!adiante()) Corrompido("textos compartilhados além dos registros");
      const size_t k = static_cast<size_t>(std::min<uint64_t>(n, partes[parte].second - p));
      p += k, n -= k;
    }
  };
  auto u16 = [&] {
    if (!adiante() || p + 2 > partes[parte].second) Corrompido("textos compartilhados além dos registros");
    const uint32_t v = U16(s, p);
    p += 2;
    return v;
  };
  for (uint32_t i = 0; i < unicos; ++i) {
    const uint32_t cch = u16();
    if (!adiante()) Corrompido("textos compartilhados além dos registros");
    uint32_t opcoes = static_cast<unsigned char>(s[p++]);
    const uint32_t runs = opcoes & 0x08 ? u16() : 0;
    uint64_t ext = 0;
    if (opcoes & 0x04) {
      const uint32_t a = u16(), b = u16();
      ext = a | uint64_t{b} << 16;
    }
    for (uint32_t resta = cch; resta > 0;) {
      if (p >= partes[parte].second) {
        // The text goes on in the next record, after a byte with its encoding.
        if (++parte >= partes.size()) Corrompido("texto compartilhado além dos registros");
        p = partes[parte].first;
        if (p >= partes[parte].second) Corrompido("texto compartilhado além dos registros");
        opcoes = static_cast<unsigned char>(s[p++]);
        continue;
      }
      const size_t largura = opcoes & 0x01 ? 2 : 1;
      const size_t cabem = (partes[parte].second - p) / largura;
      if (cabem == 0) Corrompido("texto compartilhado partido ao meio de um caractere");
      const size_t k = std::min<size_t>(resta, cabem);
      p += k * largura, resta -= static_cast<uint32_t>(k);
    }
    pula(uint64_t{runs} * 4 + ext);
  }
  return unicos;
}

// The DIMENSION records of every sheet, each within what the format holds, and all of them
// within the tables above; the shared strings and the cells that point into them; the sheets
// and the active tab from the global records.
Globais ConfereDimensoes(const std::string& s) {
  Globais g;
  uint64_t celulas = 0;
  bool globais = true, emTextos = false;
  std::vector<std::pair<size_t, size_t>> textos;  // data of SST and its CONTINUE records
  uint64_t maiorIndice = 0;
  bool temRotulo = false;
  for (size_t p = 0; p + 4 <= s.size();) {
    const uint32_t tipo = U16(s, p), tamanho = U16(s, p + 2);
    const size_t dados = p + 4;
    if (dados + tamanho > s.size()) break;
    if (globais && tipo == 0x000A) globais = false;  // EOF of the global records
    if (globais && tipo == 0x0085 && tamanho >= 6) g.folhas.push_back({U16(s, dados + 4) >> 8});
    if (globais && tipo == 0x003D && tamanho >= 12) g.abaAtiva = U16(s, dados + 10);
    emTextos = globais && (tipo == 0x00FC || (emTextos && tipo == 0x003C));
    if (emTextos) textos.emplace_back(dados, dados + tamanho);
    if (!globais && tipo == 0x00FD && tamanho >= 10) {
      temRotulo = true;
      maiorIndice = std::max<uint64_t>(maiorIndice, U32(s, dados + 6));
    }
    uint64_t linhas = 0, colunas = 0;
    if (tipo == 0x0200 && tamanho >= 14) linhas = U32(s, dados + 4), colunas = U16(s, dados + 10);
    else if (tipo == 0x0200 && tamanho >= 10) linhas = U16(s, dados + 2), colunas = U16(s, dados + 6);
    if (linhas > 65536 || colunas > 256) Corrompido("dimensões de folha além do formato");
    celulas += linhas * colunas;
    if (celulas > kMaxCelulasDeclaradas) Corrompido("folhas maiores do que o formato permite");
    p = dados + tamanho;
  }
  const uint32_t unicos = ConfereTextos(s, textos);
  if (temRotulo && maiorIndice >= unicos) Corrompido("célula aponta para um texto que não existe");
  return g;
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

namespace {

// The child's answer, in the pipe: one record per cell, then the end; or a refusal.
enum : char { kCelula = 'c', kUsado = 'u', kFim = 'f', kRecusa = 'r' };

class Saida {
 public:
  explicit Saida(int fd) : fd_(fd) {}
  void Byte(char c) { buf_ += c; Esvazia(false); }
  void U32(uint32_t v) { buf_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void Texto(const std::string& t) { U32(static_cast<uint32_t>(t.size())); buf_ += t; Esvazia(false); }
  void Bytes(const void* p, size_t n) { buf_.append(static_cast<const char*>(p), n); }
  void Esvazia(bool tudo) {
    if (!tudo && buf_.size() < 65536) return;
    for (size_t feito = 0; feito < buf_.size();) {
      const ssize_t w = write(fd_, buf_.data() + feito, buf_.size() - feito);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) _exit(3);
      feito += static_cast<size_t>(w);
    }
    buf_.clear();
  }

 private:
  int fd_;
  std::string buf_;
};

// The parse itself, in the child: the chosen sheet's cells as libfreexl gives them.
void LeNoFilho(const std::string& bytes, QualFolha qual, Saida& out) {
  const Fluxo fluxo = FluxoDoLivro(bytes);
  const Globais globais = ConfereDimensoes(fluxo.bytes);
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
  // libfreexl numbers every sheet as the tabs do, charts included.
  unsigned indice = 0;
  if (qual == QualFolha::Ativa && globais.abaAtiva < globais.folhas.size()) {
    if (globais.folhas[globais.abaAtiva].tipo != 0) throw EOleError("A folha ativa da pasta não é uma planilha.");
    indice = globais.abaAtiva;
  } else {
    while (indice < globais.folhas.size() && globais.folhas[indice].tipo != 0) ++indice;
    if (globais.folhas.empty()) indice = 0;
  }
  if (indice >= folhas || freexl_select_active_worksheet(h, static_cast<unsigned short>(indice)) != FREEXL_OK)
    Corrompido("folha ilegível");
  unsigned int linhas = 0;
  unsigned short colunas = 0;
  if (freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK) Corrompido("dimensões da folha");
  out.Byte(kUsado);
  out.U32(linhas);
  out.U32(colunas);
  size_t celulas = 0;
  for (unsigned int r = 0; r < linhas; ++r)
    for (unsigned short c = 0; c < colunas; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) Corrompido("célula ilegível");
      if (v.type == FREEXL_CELL_NULL) continue;
      if (++celulas > kMaxCells) throw EOleError("Planilha com mais de " + std::to_string(kMaxCells) + " células.");
      out.Byte(kCelula);
      out.U32(r + 1);
      out.U32(c + 1u);
      out.Byte(static_cast<char>(v.type));
      if (v.type == FREEXL_CELL_INT) out.Bytes(&v.value.int_value, sizeof v.value.int_value);
      else if (v.type == FREEXL_CELL_DOUBLE) out.Bytes(&v.value.double_value, sizeof v.value.double_value);
      else out.Texto(v.value.text_value ? v.value.text_value : "");
    }
  out.Byte(kFim);
}

[[noreturn]] void Filho(const std::string& bytes, QualFolha qual, int fd) {
  // No core file, no messages of its own, and bounded time (and memory, where no sanitizer
  // needs its shadow).
  const rlimit semCore{0, 0}, cpu{20, 20};
  setrlimit(RLIMIT_CORE, &semCore);
  setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const rlimit memoria{rlim_t{4} << 30, rlim_t{4} << 30};
  setrlimit(RLIMIT_AS, &memoria);
#endif
  const int nulo = open("/dev/null", O_WRONLY);
  if (nulo >= 0) dup2(nulo, STDERR_FILENO);
  Saida out(fd);
  try {
    LeNoFilho(bytes, qual, out);
  } catch (const Exception& e) {
    out.Byte(kRecusa);
    out.Texto(e.Message());
  } catch (...) {
    out.Byte(kRecusa);
    out.Texto("Arquivo xls corrompido: a leitura da planilha falhou.");
  }
  out.Esvazia(true);
  _exit(0);
}

// The child's answer as it is read back.
class Entrada {
 public:
  explicit Entrada(std::string b) : b_(std::move(b)) {}
  bool Fim() const { return p_ >= b_.size(); }
  char Byte() { Precisa(1); return b_[p_++]; }
  uint32_t U32() { uint32_t v; Precisa(sizeof v); std::memcpy(&v, b_.data() + p_, sizeof v); p_ += sizeof v; return v; }
  template <class T>
  T Valor() { T v; Precisa(sizeof v); std::memcpy(&v, b_.data() + p_, sizeof v); p_ += sizeof v; return v; }
  std::string Texto() { const uint32_t n = U32(); Precisa(n); std::string t = b_.substr(p_, n); p_ += n; return t; }

 private:
  void Precisa(size_t n) const {
    if (b_.size() - p_ < n) Corrompido("a leitura da planilha falhou");
  }
  std::string b_;
  size_t p_ = 0;
};

}  // namespace

Grade LeXls(const std::string& bytes, QualFolha qual) {
  int canal[2];
  if (pipe2(canal, O_CLOEXEC) != 0) throw EOleError("Não foi possível preparar a leitura da planilha.");
  const pid_t pid = fork();
  if (pid < 0) {
    close(canal[0]);
    close(canal[1]);
    throw EOleError("Não foi possível preparar a leitura da planilha.");
  }
  if (pid == 0) {
    close(canal[0]);
    Filho(bytes, qual, canal[1]);
  }
  close(canal[1]);
  // Everything the child writes is read before waiting for it, bounded: its cells are bounded
  // by kMaxCells, their texts by the workbook's own size.
  // A child that stops answering (its CPU time is bounded, not a wait) is ended as well.
  const size_t limite = size_t{64} * kMaxCells + 8 * bytes.size() + 4096;
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  std::string resposta;
  char buf[65536];
  bool excedeu = false, calado = false;
  for (;;) {
    pollfd pf{canal[0], POLLIN, 0};
    const int pr = poll(&pf, 1, 1000);
    if (pr < 0 && errno == EINTR) continue;
    if (pr == 0) {
      if (std::chrono::steady_clock::now() < prazo) continue;
      calado = true;
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(canal[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (resposta.size() + static_cast<size_t>(n) > limite) {
      excedeu = true;
      kill(pid, SIGKILL);
      break;
    }
    resposta.append(buf, static_cast<size_t>(n));
  }
  close(canal[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (excedeu) Corrompido("conteúdo grande demais");
  if (calado) Corrompido("a leitura da planilha falhou");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Corrompido("a leitura da planilha falhou");

  Entrada in(std::move(resposta));
  Grade g;
  for (;;) {
    const char tipo = in.Byte();
    if (tipo == kFim) break;
    if (tipo == kRecusa) throw EOleError(in.Texto());
    if (tipo == kUsado) {
      const uint32_t linhas = in.U32(), colunas = in.U32();
      if (linhas > 65536 || colunas > 256) Corrompido("dimensões da folha");
      if (linhas > 0 && colunas > 0) g.Usa(static_cast<int>(linhas), static_cast<int>(colunas));
      continue;
    }
    if (tipo != kCelula) Corrompido("a leitura da planilha falhou");
    const uint32_t lr = in.U32(), lc = in.U32();
    if (lr < 1 || lc < 1 || static_cast<int>(lr) > g.UltimaLinha() || static_cast<int>(lc) > g.UltimaColuna())
      Corrompido("célula fora da folha");
    const int r = static_cast<int>(lr), c = static_cast<int>(lc);
    // libfreexl tells a date from a date and time and a time by the cell's format: shown so.
    const unsigned char tipoCelula = static_cast<unsigned char>(in.Byte());
    g.FormatoDasProximas(tipoCelula == FREEXL_CELL_DATE       ? "dd/mm/yyyy"
                         : tipoCelula == FREEXL_CELL_DATETIME ? "dd/mm/yyyy hh:mm:ss"
                         : tipoCelula == FREEXL_CELL_TIME     ? "hh:mm:ss"
                                                              : "");
    switch (tipoCelula) {
      case FREEXL_CELL_INT: g.Poe(r, c, Variant(in.Valor<int>())); break;
      case FREEXL_CELL_DOUBLE: g.Poe(r, c, Variant(in.Valor<double>())); break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT: g.Poe(r, c, Variant(in.Texto())); break;
      case FREEXL_CELL_DATE: g.Poe(r, c, Data(in.Texto().c_str(), FREEXL_CELL_DATE)); break;
      case FREEXL_CELL_DATETIME: g.Poe(r, c, Data(in.Texto().c_str(), FREEXL_CELL_DATETIME)); break;
      case FREEXL_CELL_TIME: g.Poe(r, c, Data(in.Texto().c_str(), FREEXL_CELL_TIME)); break;
      default: Corrompido("tipo de célula desconhecido");
    }
  }
  if (!in.Fim()) Corrompido("a leitura da planilha falhou");
  return g;
}

}  // namespace ole
