#include "platform/print/rdprint.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/text.h"

namespace {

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

}  // namespace

int PrintPage::Rows() const {
  return std::max(lines_, static_cast<int>(grid_.size()));
}

int PrintPage::Columns() const {
  size_t widest = 0;
  for (const auto& row : grid_) widest = std::max(widest, row.size());
  return std::max(columns_, static_cast<int>(widest));
}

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

TRDprint::TRDprint(TComponent* owner) : TComponent(owner) { ConfigureAsRDprint1(*this); }

void TRDprint::SetTamanhoQteLinhas(int v) {
  linhas_ = v;
  if (aberto_ && !paginas_.empty()) paginas_.back().lines_ = v;
}

void TRDprint::SetTamanhoQteColunas(int v) {
  colunas_ = v;
  if (aberto_ && !paginas_.empty()) paginas_.back().columns_ = v;
}

void TRDprint::SetMessageBox(std::function<void(const std::string&)> show) {
  MessageBox() = std::move(show);
}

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
  paginas_.push_back(std::move(page));
  if (OnNewPage) OnNewPage(*this, paginas_.back().number_);
}

void TRDprint::Abrir() {
  if (aberto_) return;
  paginas_.clear();
  erros_.clear();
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
  if (linha < 1 || linha > kMaxLinha || coluna < 1 || coluna > colunas_) {
    Reporta(PosicaoInvalida(linha, coluna), false);
    return false;
  }
  PrintPage& page = paginas_.back();
  page.calls_.push_back(PrintCall{page.number_, linha, coluna, texto, estilo, cor, styled});

  std::u32string chars = ToU32(acentuacao_ == TAcentuacao::Transliterate ? Transliterate(texto)
                                                                          : RemoveAccents(texto));
  // One character per cell: a CR, LF or FF inside a text would otherwise break the page.
  for (char32_t& c : chars) {
    if (c < U' ' || c == U'\x7f') c = U' ';
  }
  if (chars.empty()) return true;
  if (page.grid_.size() < static_cast<size_t>(linha)) page.grid_.resize(static_cast<size_t>(linha));
  std::u32string& row = page.grid_[static_cast<size_t>(linha - 1)];
  const size_t start = static_cast<size_t>(coluna - 1);
  if (row.size() < start + chars.size()) row.resize(start + chars.size(), U' ');
  row.replace(start, chars.size(), chars);
  return true;
}

void TRDprint::NovaPagina() {
  if (!aberto_) {
    Reporta("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...", true);
    return;
  }
  ComecaPagina();
}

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

void ConfigureAsRDprint1(TRDprint& printer) {
  printer.SetTamanhoQteLinhas(44);
  printer.SetTamanhoQteColunas(136);
  printer.SetTamanhoQteLPP(TTamanhoQteLPP::Seis);
  printer.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp);
  printer.SetAcentuacao(TAcentuacao::SemAcento);
}

void ConfigureAsRDprint2(TRDprint& printer) {
  printer.SetTamanhoQteLinhas(50);
  printer.SetTamanhoQteColunas(92);
  printer.SetTamanhoQteLPP(TTamanhoQteLPP::Seis);
  printer.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S10cpp);
  printer.SetAcentuacao(TAcentuacao::Transliterate);
}
