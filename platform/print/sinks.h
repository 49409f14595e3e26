// Page sinks: where finished pages go. A text page is a list of lines (UTF-8, one character per
// print column); the printer's grids and the listing reports both render to this form. A styled
// page also says how each stretch of a line prints (size, weight) and the page's geometry, so
// its PDF and its printer stream keep the styles.
// Every writer raises Exception when the file cannot be written; a partly written file may stay.
#pragma once
#include <string>
#include <vector>

using TextPage = std::vector<std::string>;
using TextPages = std::vector<TextPage>;

// One stretch of a line printed with one style set (platform/print/style.h), starting at
// `column` (1-based, in columns of the page's pitch).
struct TextRun {
  int column = 1;
  std::string text;
  int style = 0;
};

struct StyledPage {
  int style = 0;       // the size every column is counted in (the printer's default size)
  double lpi = 6;      // lines per inch
  int columns = 0;     // the page's width in columns, at least
  int lines = 0;       // the form's length in lines (rows may run past it)
  std::vector<std::vector<TextRun>> rows;  // row r (1-based) is rows[r - 1]
};
using StyledPages = std::vector<StyledPage>;

// The plain-text form of a document: every line ends with LF, trailing blanks removed, and a
// form feed stands between two pages. Control characters inside a line become blanks, so a
// stray CR, LF or FF in a text can never break the page structure.
std::string TextDocument(const TextPages& pages);
void WriteTextFile(const std::string& path, const TextPages& pages);

// PDF: one portrait A4 sheet per page, in Courier (a base-14 font, nothing embedded) in CP1252,
// so Portuguese accents survive; characters outside CP1252 print as '?'. A styled page is drawn
// at its real size: each run at its column, its characters as wide as its pitch (condensed
// narrower, expanded wider), bold, italic or underlined as its set says, lines at the page's
// lines per inch, from the sheet's top left within half-inch margins. A text page is a page of
// elite (12 cpi, 6 lpi) lines. A document wider or longer than the sheet's printable area (the
// widest line, trailing blanks included, and the longest page) is reduced to fit, all its pages
// alike; it is never enlarged. An empty document gets one blank page, as a PDF needs at least
// one to be opened.
std::string StyledPdfDocument(const StyledPages& pages);
std::string PdfDocument(const TextPages& pages);
void WriteStyledPdfFile(const std::string& path, const StyledPages& pages);
void WritePdfFile(const std::string& path, const TextPages& pages);

// The stream an ESC/P dot-matrix printer (Epson) prints the pages from: reset, positions in
// 1/360 inch, the PC850 character table selected, line spacing and page length in lines (the
// page's form length, not its content), then each run placed at its column (absolute position,
// a whole number of units at every pitch) with the codes of its size and attributes, CR LF
// between lines and a form feed after each page. Characters go in PC850 (°, º, ª and accented
// letters as themselves); one the table lacks goes as its nearest plain form ('–' as '-').
std::string EscpDocument(const StyledPages& pages);
