/*
 * Collects texts placed at row and column positions into pages held as character grids, and hands
 * those pages out as plain text or as styled runs. ImpF and Imp both go through Imprime, which
 * reports refusals through Reporta, logs the call and then fills the last page of paginas_. Abrir
 * and NovaPagina add pages through ComecaPagina, and texts are accepted only between Abrir and
 * Fechar. The settings live in the printer and are copied into each page as it starts, so finished
 * pages keep their own geometry.
 */
#include "platform/print/rdprint.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/text.h"
#include "platform/print/style.h"

namespace {

// One handler shared by all printers. As a function-local static it is built on first use, so it
// can be set during start-up in any order.
std::function<void(const std::string&)>& MessageBox() {
  static std::function<void(const std::string&)> show;
  return show;
}

std::string PosicaoInvalida(int linha, int coluna) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha %d, Coluna %d", linha, coluna);
  return buf;
}

constexpr int kMaxLinha = 999;

// S17cpp, and any number outside the enumeration, falls to the default and gives condensed.
int BitTamanho(TFonteTamanhoPadrao f) {
  switch (f) {
    case TFonteTamanhoPadrao::S05cpp: return estilo::kExpandido;
    case TFonteTamanhoPadrao::S10cpp: return estilo::kPica;
    case TFonteTamanhoPadrao::S12cpp: return estilo::kElite;
    case TFonteTamanhoPadrao::S20cpp: return estilo::kCondensadoElite;
    default: return estilo::kCondensado;
  }
}

double Lpi(TTamanhoQteLPP l) { return l == TTamanhoQteLPP::Oito ? 8 : 6; }

}  // namespace

int PrintPage::Rows() const {
  return std::max(lines_, static_cast<int>(grid_.size()));
}

int PrintPage::Columns() const {
  size_t widest = 0;
  for (const auto& row : grid_) widest = std::max(widest, row.size());
  return std::max(columns_, static_cast<int>(widest));
}

// The resize only pads and cannot cut, because Columns() is at least as wide as the longest row.
std::string PrintPage::Line(int row) const {
  std::u32string cells;
  if (row >= 1 && row <= static_cast<int>(grid_.size())) cells = grid_[row - 1];
  cells.resize(static_cast<size_t>(std::max(Columns(), 0)), U' ');
  return FromU32(cells);
}

TextPage PrintPage::Lines() const {
  TextPage lines;
  const int rows = Rows();
  lines.reserve(static_cast<size_t>(std::max(rows, 0)));
  for (int r = 1; r <= rows; ++r) {
    std::u32string cells = r <= static_cast<int>(grid_.size()) ? grid_[r - 1] : std::u32string();
    while (!cells.empty() && cells.back() == U' ') cells.pop_back();
    lines.push_back(FromU32(cells));
  }
  return lines;
}

int PrintPage::Estilo(int row, int column) const {
  if (row < 1 || row > static_cast<int>(cells_.size())) return 0;
  const auto& cells = cells_[static_cast<size_t>(row - 1)];
  return column >= 1 && column <= static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column - 1)].style : 0;
}

StyledPage PrintPage::ComEstilo() const {
  StyledPage page;
  page.style = style_;
  page.lpi = lpi_;
  page.columns = Columns();
  // The page length is the form's, even when a row below it was printed.
  page.lines = lines_;
  // Rows without print stay as empty entries, so the index in page.rows is still the row number
  // minus one.
  page.rows.resize(grid_.size());
  for (size_t r = 0; r < grid_.size(); ++r) {
    const std::u32string& chars = grid_[r];
    const auto& cells = cells_[r];
    // A run ends where the call or the style changes. If one call prints "ABCDEF" at column 1 and
    // a later one "XY" at column 3, the runs are "AB" at 1, "XY" at 3 and "EF" at 5. Cells with
    // call -1 are gaps and belong to no run.
    for (size_t c = 0; c < chars.size();) {
      if (cells[c].call < 0) {
        ++c;
        continue;
      }
      size_t fim = c + 1;
      while (fim < chars.size() && cells[fim].call == cells[c].call && cells[fim].style == cells[c].style) ++fim;
      page.rows[r].push_back({static_cast<int>(c) + 1, FromU32(chars.substr(c, fim - c)), cells[c].style});
      c = fim;
    }
  }
  return page;
}

// The line, column, pitch, font and accent fields have no initial value of their own, so this call
// must set them all.
TRDprint::TRDprint(TComponent* owner) : TComponent(owner) { ConfigureAsRDprint1(*this); }

// In an open job the setters also change the current page; earlier pages, and all pages after
// Fechar, keep their values.
void TRDprint::SetTamanhoQteLinhas(int v) {
  linhas_ = v;
  if (aberto_ && !paginas_.empty()) paginas_.back().lines_ = v;
}

void TRDprint::SetTamanhoQteColunas(int v) {
  colunas_ = v;
  if (aberto_ && !paginas_.empty()) paginas_.back().columns_ = v;
}

void TRDprint::SetTamanhoQteLPP(TTamanhoQteLPP v) {
  lpp_ = v;
  if (aberto_ && !paginas_.empty()) paginas_.back().lpi_ = Lpi(v);
}

// Changes the pitch that the whole current page's columns are counted in, but cells already
// printed keep the size stored with them.
void TRDprint::SetFonteTamanhoPadrao(TFonteTamanhoPadrao v) {
  fonte_ = v;
  if (aberto_ && !paginas_.empty()) paginas_.back().style_ = BitTamanho(v);
}

void TRDprint::SetMessageBox(std::function<void(const std::string&)> show) {
  MessageBox() = std::move(show);
}

// The message is stored before the handler runs, so a handler reading Erros() finds it there.
// Position errors pass false and so never open the message box.
void TRDprint::Reporta(const std::string& mensagem, bool caixaSemEvento) {
  erros_.push_back(mensagem);
  if (OnError) {
    OnError(*this, mensagem);
  } else if (caixaSemEvento && MessageBox()) {
    MessageBox()(mensagem);
  }
}

void TRDprint::ComecaPagina() {
  PrintPage page;
  page.number_ = static_cast<int>(paginas_.size()) + 1;
  page.lines_ = linhas_;
  page.columns_ = colunas_;
  page.style_ = BitTamanho(fonte_);
  page.lpi_ = Lpi(lpp_);
  paginas_.push_back(std::move(page));
  // Raised last, when the new page is already the current one, so whatever the handler prints
  // lands on it.
  if (OnNewPage) OnNewPage(*this, paginas_.back().number_);
}

void TRDprint::Abrir() {
  if (aberto_) return;
  paginas_.clear();
  erros_.clear();
  // Must precede ComecaPagina: a handler printing the page head would otherwise be refused with
  // error #06.
  aberto_ = true;
  ComecaPagina();
}

void TRDprint::Fechar() { aberto_ = false; }

bool TRDprint::ImpF(int linha, int coluna, const std::string& texto, int estilo, TColor cor) {
  return Imprime(linha, coluna, texto, estilo, cor, true);
}

bool TRDprint::Imp(int linha, int coluna, const std::string& texto, TColor cor) {
  return Imprime(linha, coluna, texto, 0, cor, false);
}

bool TRDprint::Imprime(int linha, int coluna, const std::string& texto, int estilo, TColor cor,
                       bool styled) {
  if (!aberto_) {
    Reporta("Erro #06 - (IMP/IMPF) Relatório não foi aberto...", true);
    return false;
  }
  // The row is checked against 999, not the page length: with 44 lines, row 50 is accepted and
  // Rows() becomes 50. Only the starting column is checked, so ten characters at column 130 of 136
  // fill columns 130 to 139.
  if (linha < 1 || linha > kMaxLinha || coluna < 1 || coluna > colunas_) {
    Reporta(PosicaoInvalida(linha, coluna), false);
    return false;
  }
  PrintPage& page = paginas_.back();
  // Logged before the text is converted or found empty, so an empty text still appears in
  // Chamadas() though it touches no cell.
  page.calls_.push_back(PrintCall{page.number_, linha, coluna, texto, estilo, cor, styled});

  // Without accents the page keeps the signs the matrix printer's table holds (°, º, ª) and
  // reduces the others to their plain forms, so the page shows what reaches the paper.
  std::u32string chars = ToU32(acentuacao_ == TAcentuacao::Transliterate ? Transliterate(texto)
                                                                          : FoldToCp850(RemoveAccents(texto)));
  // One character per cell: a CR, LF or FF inside a text would otherwise break the page.
  for (char32_t& c : chars) {
    // Blanked rather than dropped, so the characters after it keep their columns.
    if (c < U' ' || c == U'\x7f') c = U' ';
  }
  if (chars.empty()) return true;
  // grid_ and cells_ must grow together, here and in the row below, because ComEstilo indexes both
  // with the same positions.
  if (page.grid_.size() < static_cast<size_t>(linha)) {
    page.grid_.resize(static_cast<size_t>(linha));
    page.cells_.resize(static_cast<size_t>(linha));
  }
  std::u32string& row = page.grid_[static_cast<size_t>(linha - 1)];
  auto& cells = page.cells_[static_cast<size_t>(linha - 1)];
  const size_t start = static_cast<size_t>(coluna - 1);
  // "AB" at column 5 of an empty row gives start 4 and length 6; the four cells before it are
  // blanks with call -1.
  if (row.size() < start + chars.size()) {
    row.resize(start + chars.size(), U' ');
    cells.resize(start + chars.size());
  }
  row.replace(start, chars.size(), chars);
  // Imp passes no set: the default style (no attributes) at the default size.
  int set = styled ? (estilo & (::estilo::kTamanhos | ::estilo::kAtributos)) : 0;
  // The size is fixed at print time, so a later change of the default font does not alter this
  // text.
  if (!::estilo::Tamanho(set)) set |= BitTamanho(fonte_);
  const int call = static_cast<int>(page.calls_.size()) - 1;
  for (size_t i = 0; i < chars.size(); ++i) cells[start + i] = {set, call};
  return true;
}

void TRDprint::NovaPagina() {
  if (!aberto_) {
    Reporta("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...", true);
    return;
  }
  ComecaPagina();
}

// Joining page by page gives the order of printing, since only the last page ever receives calls.
std::vector<PrintCall> TRDprint::Chamadas() const {
  std::vector<PrintCall> all;
  for (const auto& page : paginas_) all.insert(all.end(), page.calls_.begin(), page.calls_.end());
  return all;
}

TextPages TRDprint::PaginasTexto() const {
  TextPages pages;
  pages.reserve(paginas_.size());
  for (const auto& page : paginas_) {
    // Full-width lines, so a sink sees the page's geometry and not only its ink.
    TextPage& lines = pages.emplace_back();
    for (int r = 1; r <= page.Rows(); ++r) lines.push_back(page.Line(r));
  }
  return pages;
}

StyledPages TRDprint::PaginasComEstilo() const {
  StyledPages pages;
  pages.reserve(paginas_.size());
  for (const auto& page : paginas_) pages.push_back(page.ComEstilo());
  return pages;
}

void ConfigureAsRDprint1(TRDprint& printer) {
  printer.SetTamanhoQteLinhas(44);
  printer.SetTamanhoQteColunas(136);
  printer.SetTamanhoQteLPP(TTamanhoQteLPP::Seis);
  printer.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp);
  printer.SetAcentuacao(TAcentuacao::SemAcento);
  printer.SetImpressora(TImpressora::Epson);
}

// Applied during an open job, this also reshapes the current page, though text already beyond 92
// columns stays and keeps Columns() wider.
void ConfigureAsRDprint2(TRDprint& printer) {
  printer.SetTamanhoQteLinhas(50);
  printer.SetTamanhoQteColunas(92);
  printer.SetTamanhoQteLPP(TTamanhoQteLPP::Seis);
  printer.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S10cpp);
  printer.SetAcentuacao(TAcentuacao::Transliterate);
  printer.SetImpressora(TImpressora::HP);
}
