#include "platform/print/sinks.h"

#include <hpdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/text.h"

namespace {

// Courier advances 600/1000 of the font size per character.
constexpr double kFontSize = 10.0;
constexpr double kCharWidth = kFontSize * 0.6;
constexpr double kLeading = 12.0;
constexpr double kMargin = 36.0;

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
  const std::string text = TextDocument(pages);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) FalhaGravacao(path, std::strerror(errno));
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  if (!file) FalhaGravacao(path, std::strerror(errno));
}

void WritePdfFile(const std::string& path, const TextPages& pages) {
  size_t rows = 1;
  size_t columns = 1;
  std::vector<std::vector<std::string>> encoded;
  encoded.reserve(pages.size());
  for (const auto& page : pages) {
    rows = std::max(rows, page.size());
    auto& lines = encoded.emplace_back();
    for (const auto& line : page) {
      size_t width = 0;
      std::u32string chars = PlainLine(line, &width);
      columns = std::max(columns, width);
      lines.push_back(Utf8ToCp1252(FromU32(chars)));
    }
  }
  if (encoded.empty()) encoded.emplace_back();

  PdfErrors errors;
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, PdfDocFree> doc(HPDF_New(OnPdfError, &errors));
  if (!doc) FalhaGravacao(path, "sem memória para o PDF");
  auto check = [&](const char* step) {
    if (errors.first != HPDF_OK) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "%s falhou (libharu 0x%04X/%u)", step,
                    static_cast<unsigned>(errors.first), static_cast<unsigned>(errors.detail));
      FalhaGravacao(path, buf);
    }
  };

  HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL);
  HPDF_Font font = HPDF_GetFont(doc.get(), "Courier", "CP1252");
  check("fonte");

  const double width = 2 * kMargin + static_cast<double>(columns) * kCharWidth;
  const double height = 2 * kMargin + static_cast<double>(rows) * kLeading;
  for (const auto& lines : encoded) {
    HPDF_Page page = HPDF_AddPage(doc.get());
    check("página");
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(kFontSize));
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      // Baseline of row i + 1, counted from the top margin.
      const double y = height - kMargin - static_cast<double>(i + 1) * kLeading + (kLeading - kFontSize);
      HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(kMargin), static_cast<HPDF_REAL>(y), lines[i].c_str());
    }
    HPDF_Page_EndText(page);
    check("texto");
  }
  HPDF_SaveToFile(doc.get(), path.c_str());
  check("gravação");
}
