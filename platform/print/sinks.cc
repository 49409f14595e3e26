#include "platform/print/sinks.h"

#include <hpdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <fstream>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "platform/print/style.h"

namespace {

constexpr double kMargin = 36.0;  // half an inch
constexpr double kPontosPorPolegada = 72.0;
constexpr double kA4Largura = 595.276, kA4Altura = 841.890;  // 210 x 297 mm

// The line's characters with control characters blanked; `width` gets its full length.
std::u32string PlainLine(std::string_view line, size_t* width = nullptr) {
  std::u32string chars = ToU32(line);
  for (char32_t& c : chars) {
    if (c < U' ' || c == U'\x7f') c = U' ';
  }
  if (width) *width = chars.size();
  while (!chars.empty() && chars.back() == U' ') chars.pop_back();
  return chars;
}

[[noreturn]] void FalhaGravacao(const std::string& path, const std::string& why) {
  throw Exception("Não foi possível gravar o arquivo \"" + path + "\": " + why);
}

void GravaArquivo(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) FalhaGravacao(path, std::strerror(errno));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) FalhaGravacao(path, std::strerror(errno));
}

// The size a run prints at: its own, else the page's.
int TamanhoDe(int style, const StyledPage& page) {
  return estilo::Tamanho(style) ? style : (style | estilo::Tamanho(page.style));
}

// Text pages as styled pages: elite lines at six lines per inch, one run per line.
StyledPages ComoEstilo(const TextPages& pages) {
  StyledPages out;
  out.reserve(pages.size());
  for (const auto& page : pages) {
    StyledPage& p = out.emplace_back();
    p.style = estilo::kElite;
    p.lines = static_cast<int>(page.size());
    for (const auto& line : page) {
      size_t width = 0;
      std::u32string chars = PlainLine(line, &width);
      p.columns = std::max(p.columns, static_cast<int>(width));
      auto& row = p.rows.emplace_back();
      if (!chars.empty()) row.push_back({1, FromU32(chars), estilo::kElite});
    }
  }
  return out;
}

struct PdfErrors {
  HPDF_STATUS first = HPDF_OK;
  HPDF_STATUS detail = 0;
};

// libharu is C: its error callback only records, and the caller checks after each step.
void OnPdfError(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data) {
  auto* errors = static_cast<PdfErrors*>(user_data);
  if (errors->first == HPDF_OK) {
    errors->first = error_no;
    errors->detail = detail_no;
  }
}

struct PdfDocFree {
  void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

// ESC/P codes.
constexpr char ESC = '\x1b';

std::string CodigosTamanho(int tamanho) {
  const std::string pica = {ESC, 'P'}, elite = {ESC, 'M'}, condensado = "\x0f", normal = "\x12";
  const std::string largo = {ESC, 'W', '\x01'}, estreito = {ESC, 'W', '\x00'};
  switch (tamanho) {
    case estilo::kElite: return elite + normal + estreito;
    case estilo::kCondensado: return pica + condensado + estreito;
    case estilo::kCondensadoElite: return elite + condensado + estreito;
    case estilo::kExpandido: return pica + normal + largo;
    default: return pica + normal + estreito;
  }
}

// A column's left edge in the 1/60 inch units of ESC $, the one unit every ESC/P printer takes
// (9-pin ones included). Taken from the exact pitch per column, so rounding never accumulates:
// condensed 17.14 cpi is 3.5 units a column, each position within a seventh of a column.
long PosicaoDaColuna(long coluna, int tamanho) { return std::lround((coluna - 1) * 60.0 / estilo::Cpi(tamanho)); }

}  // namespace

std::string TextDocument(const TextPages& pages) {
  std::string out;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) out += '\f';
    for (const auto& line : pages[p]) {
      out += FromU32(PlainLine(line));
      out += '\n';
    }
  }
  return out;
}

void WriteTextFile(const std::string& path, const TextPages& pages) {
  GravaArquivo(path, TextDocument(pages));
}

std::string StyledPdfDocument(const StyledPages& pages) {
  // The content of every page at its real size: its width from the page's columns and from the
  // runs that reach past them, its height from its lines.
  double width = 1, height = 1;
  for (const auto& page : pages) {
    const double coluna = kPontosPorPolegada / estilo::Cpi(TamanhoDe(page.style, page));
    width = std::max(width, page.columns * coluna);
    for (const auto& row : page.rows)
      for (const auto& run : row) {
        const double avanco = kPontosPorPolegada / estilo::Cpi(TamanhoDe(run.style, page));
        width = std::max(width, (run.column - 1) * coluna + static_cast<double>(CharLength(run.text)) * avanco);
      }
    const int lines = std::max(page.lines, static_cast<int>(page.rows.size()));
    height = std::max(height, lines * kPontosPorPolegada / page.lpi);
  }
  // A portrait A4 sheet; content larger than its printable area is reduced to fit, never
  // enlarged, and every page is reduced alike.
  const double escala = std::min({1.0, (kA4Largura - 2 * kMargin) / width, (kA4Altura - 2 * kMargin) / height});

  PdfErrors errors;
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, PdfDocFree> doc(HPDF_New(OnPdfError, &errors));
  if (!doc) throw Exception("Sem memória para o PDF");
  auto check = [&](const char* step) {
    if (errors.first != HPDF_OK) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "PDF: %s falhou (libharu 0x%04X/%u)", step,
                    static_cast<unsigned>(errors.first), static_cast<unsigned>(errors.detail));
      throw Exception(buf);
    }
  };
  HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL);
  HPDF_Font fonts[4];
  const char* names[4] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};
  for (int i = 0; i < 4; ++i) fonts[i] = HPDF_GetFont(doc.get(), names[i], "CP1252");
  check("fonte");

  const StyledPages vazio(1);
  for (const auto& page : pages.empty() ? vazio : pages) {
    HPDF_Page pdf = HPDF_AddPage(doc.get());
    check("página");
    HPDF_Page_SetWidth(pdf, static_cast<HPDF_REAL>(kA4Largura));
    HPDF_Page_SetHeight(pdf, static_cast<HPDF_REAL>(kA4Altura));
    // Content coordinates from here on: the content's bottom left at the origin, in points of
    // its real size, placed at the sheet's top left margin.
    HPDF_Page_Concat(pdf, static_cast<HPDF_REAL>(escala), 0, 0, static_cast<HPDF_REAL>(escala),
                     static_cast<HPDF_REAL>(kMargin),
                     static_cast<HPDF_REAL>(kA4Altura - kMargin - escala * height));
    const double entrelinha = kPontosPorPolegada / page.lpi;
    const double corpo = entrelinha * 10 / 12;  // the font size: 10 pt on 12 pt lines
    const double coluna = kPontosPorPolegada / estilo::Cpi(TamanhoDe(page.style, page));
    struct Traco {
      double x, y, largura;
    };
    std::vector<Traco> tracos;
    HPDF_Page_BeginText(pdf);
    for (size_t r = 0; r < page.rows.size(); ++r) {
      const double y = height - static_cast<double>(r + 1) * entrelinha + (entrelinha - corpo);
      for (const auto& run : page.rows[r]) {
        const int set = TamanhoDe(run.style, page);
        const std::string texto = Utf8ToCp1252(FromU32(PlainLine(run.text)));
        if (texto.empty()) continue;
        const double avanco = kPontosPorPolegada / estilo::Cpi(set);
        const int fonte = (estilo::Negrito(set) ? 1 : 0) + (estilo::Italico(set) ? 2 : 0);
        const double x = (run.column - 1) * coluna;
        HPDF_Page_SetFontAndSize(pdf, fonts[fonte], static_cast<HPDF_REAL>(corpo));
        // Courier advances 0.6 of its size; the scaling gives the run its pitch.
        HPDF_Page_SetHorizontalScalling(pdf, static_cast<HPDF_REAL>(100 * avanco / (0.6 * corpo)));
        HPDF_Page_TextOut(pdf, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), texto.c_str());
        if (estilo::Sublinhado(set))
          tracos.push_back({x, y - corpo * 0.15, static_cast<double>(texto.size()) * avanco});
      }
    }
    HPDF_Page_EndText(pdf);
    for (const Traco& t : tracos) {
      HPDF_Page_SetLineWidth(pdf, 0.5);
      HPDF_Page_MoveTo(pdf, static_cast<HPDF_REAL>(t.x), static_cast<HPDF_REAL>(t.y));
      HPDF_Page_LineTo(pdf, static_cast<HPDF_REAL>(t.x + t.largura), static_cast<HPDF_REAL>(t.y));
      HPDF_Page_Stroke(pdf);
    }
    check("texto");
  }
  HPDF_SaveToStream(doc.get());
  check("gravação");
  std::string bytes(HPDF_GetStreamSize(doc.get()), '\0');
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
  HPDF_ReadFromStream(doc.get(), reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
  check("leitura");
  bytes.resize(size);
  return bytes;
}

std::string PdfDocument(const TextPages& pages) { return StyledPdfDocument(ComoEstilo(pages)); }

void WriteStyledPdfFile(const std::string& path, const StyledPages& pages) {
  std::string bytes;
  try {
    bytes = StyledPdfDocument(pages);
  } catch (const Exception& e) {
    FalhaGravacao(path, e.Message());
  }
  GravaArquivo(path, bytes);
}

void WritePdfFile(const std::string& path, const TextPages& pages) { WriteStyledPdfFile(path, ComoEstilo(pages)); }

std::string EscpDocument(const StyledPages& pages) {
  std::string out = {ESC, '@'};
  // Character table 1 holds PC850 and is the one in use, so °, º and ª print as themselves.
  out += {ESC, '(', 't', '\x03', '\x00', '\x01', '\x03', '\x00', ESC, 't', '\x01'};
  int tamanho = estilo::kPica;  // the printer's state after the reset
  int atributos = 0;
  double lpi = 0;
  int linhas = 0;
  for (const auto& page : pages) {
    if (page.lpi != lpi) {
      lpi = page.lpi;
      out += {ESC, lpi == 8 ? '0' : '2'};  // 1/8 or 1/6 inch
    }
    if (page.lines != linhas && page.lines >= 1 && page.lines <= 127) {
      linhas = page.lines;
      out += {ESC, 'C', static_cast<char>(linhas)};
    }
    const int pitchDaPagina = TamanhoDe(page.style, page);
    size_t ultima = page.rows.size();
    while (ultima > 0 && page.rows[ultima - 1].empty()) --ultima;
    for (size_t r = 0; r < ultima; ++r) {
      if (r > 0) out += "\r\n";
      for (const auto& run : page.rows[r]) {
        const int set = TamanhoDe(run.style, page);
        // Absolute horizontal position from the left margin.
        const long unidades = PosicaoDaColuna(run.column, pitchDaPagina);
        out += {ESC, '$', static_cast<char>(unidades % 256), static_cast<char>(unidades / 256)};
        if (estilo::Tamanho(set) != tamanho) {
          tamanho = estilo::Tamanho(set);
          out += CodigosTamanho(tamanho);
        }
        const int novos = set & estilo::kAtributos;
        auto alterna = [&](int bit, std::string liga, std::string desliga) {
          if ((novos & bit) != (atributos & bit)) out += (novos & bit) ? liga : desliga;
        };
        alterna(estilo::kItalico, {ESC, '4'}, {ESC, '5'});
        alterna(estilo::kSublinhado, {ESC, '-', '\x01'}, {ESC, '-', '\x00'});
        alterna(estilo::kDuplaPassada, {ESC, 'G'}, {ESC, 'H'});
        alterna(estilo::kNegrito, {ESC, 'E'}, {ESC, 'F'});
        atributos = novos;
        out += Utf8ToCp850(FromU32(PlainLine(run.text)));
      }
    }
    out += "\r\f";
  }
  return out;
}
