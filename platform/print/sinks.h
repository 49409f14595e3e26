// Page sinks: where finished text pages go. A page is a list of lines (UTF-8, one character
// per print column); the printer's grids and the listing reports both render to this form.
// Every writer raises Exception when the file cannot be written; a partly written file may stay.
#pragma once
#include <string>
#include <vector>

using TextPage = std::vector<std::string>;
using TextPages = std::vector<TextPage>;

// The plain-text form of a document: every line ends with LF, trailing blanks removed, and a
// form feed stands between two pages. Control characters inside a line become blanks, so a
// stray CR, LF or FF in a text can never break the page structure.
std::string TextDocument(const TextPages& pages);
void WriteTextFile(const std::string& path, const TextPages& pages);

// PDF: one PDF page per text page, Courier (a base-14 font, nothing embedded) in CP1252, so
// Portuguese accents survive; characters outside CP1252 print as '?'. All pages share one size,
// taken from the longest line (trailing blanks included, so a padded grid keeps its width) and
// the longest page of the document. An empty document gets
// one blank page, as a PDF needs at least one to be opened.
void WritePdfFile(const std::string& path, const TextPages& pages);
