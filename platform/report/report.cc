/*
 * Turns a report's bands into pages of placed texts, then into lines of characters. Prepare drives
 * it: a Layout prints the detail bands once per dataset row, breaking pages and adding headers and
 * footers as it goes; texts that need the page count are filled in at the end, and RenderGrid then
 * draws each page. Print and Preview both prepare first, then hand the pages to the report printer
 * or a preview. The report owns its bands and printables as components, while the band and
 * printable lists hold plain pointers that the destructors unhook.
 */
#include "platform/report/report.h"

#include <cmath>

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/dataset.h"
#include "platform/report/preview_window.h"
#include "platform/report/printer.h"

namespace report {
// 96 units to the inch: 210 mm gives 793.7, rounded to 794.
int MmToUnits(double mm) { return static_cast<int>(std::lround(mm * 96.0 / 25.4)); }
}  // namespace report

namespace {

using report::kUnitsPerColumn;
using report::kUnitsPerRow;

std::function<void(TReport&)>& PreviewHandler() {
  static std::function<void(TReport&)> handler;
  return handler;
}

int RowsFor(int units) { return units <= 0 ? 0 : (units + kUnitsPerRow - 1) / kUnitsPerRow; }

// Splits at line breaks, then wraps each line at `width` characters (on blanks when it can).
std::vector<std::string> WrapText(const std::string& text, int width) {
  std::vector<std::string> out;
  // Widths count code points, not UTF-8 bytes, so an accented letter takes one column.
  std::u32string all = ToU32(text);
  std::u32string line;
  auto flush = [&](std::u32string s) {
    while (width > 0 && static_cast<int>(s.size()) > width) {
      // The search includes position `width`, so a blank just after a full line still counts: "ab
      // cd ef" at 5 gives "ab cd" and "ef". With no blank, or one only at the start, the line is
      // cut at the full width, which keeps each pass moving.
      size_t cut = s.rfind(U' ', static_cast<size_t>(width));
      if (cut == std::u32string::npos || cut == 0) cut = static_cast<size_t>(width);
      out.push_back(FromU32(s.substr(0, cut)));
      s.erase(0, cut);
      while (!s.empty() && s.front() == U' ') s.erase(0, 1);
    }
    out.push_back(FromU32(s));
  };
  for (size_t i = 0; i < all.size(); ++i) {
    char32_t c = all[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') ++i;
      flush(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Runs for an empty text as well, so the result has at least one line.
  flush(line);
  return out;
}

void PutText(std::vector<std::u32string>& grid, int row, int col, const std::u32string& text,
             bool onlyBlanks) {
  if (row < 0 || row >= static_cast<int>(grid.size())) return;
  auto& line = grid[static_cast<size_t>(row)];
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    // Characters off the grid are dropped one by one: "abcd" at column -2 still prints "cd".
    if (c < 0 || c >= static_cast<int>(line.size())) continue;
    if (onlyBlanks && line[static_cast<size_t>(c)] != U' ') continue;
    line[static_cast<size_t>(c)] = text[i];
  }
}

// The character grid of a page: lines first, so that texts always win over rules.
TextPage RenderGrid(const std::vector<PlacedText>& items, int columns, int rows) {
  std::vector<std::u32string> grid(static_cast<size_t>(rows), std::u32string(static_cast<size_t>(columns), U' '));
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& it : items) {
      const bool isLine = it.kind == PlacedText::Kind::Line;
      // Pass 0 draws the lines and pass 1 the texts; images are left out of both.
      if (it.kind == PlacedText::Kind::Image || isLine != (pass == 0)) continue;
      const int col = it.left / kUnitsPerColumn;
      const int wcols = std::max(1, it.width / kUnitsPerColumn);
      const int row = it.top / kUnitsPerRow;
      if (isLine) {
        PutText(grid, row, col, std::u32string(static_cast<size_t>(wcols), U'-'), true);
        continue;
      }
      int r = row;
      // Width 0 splits at line breaks alone, as place has already wrapped the text.
      for (const auto& piece : WrapText(it.text, 0)) {
        std::u32string t = ToU32(piece);
        if (static_cast<int>(t.size()) > wcols) t.resize(static_cast<size_t>(wcols));
        int start = col;
        // Not negative, as the text was just cut to the width. Four characters in ten columns
        // start 6 further right when right-aligned, 3 when centred.
        const int slack = wcols - static_cast<int>(t.size());
        if (it.alignment == TAlignment::taRightJustify) start += slack;
        else if (it.alignment == TAlignment::taCenter) start += slack / 2;
        PutText(grid, r++, start, t, false);
      }
    }
  }
  TextPage lines;
  for (auto& l : grid) {
    while (!l.empty() && l.back() == U' ') l.pop_back();
    lines.push_back(FromU32(l));
  }
  return lines;
}

bool DeferredUntilCounted(const TReportPrintable* p) {
  auto* s = dynamic_cast<const TReportSysData*>(p);
  return s && (s->Data() == TReportSysDataType::rsPageCount ||
               s->Data() == TReportSysDataType::rsPageOfCount);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string TReportPage::TextOf(const std::string& printableName) const {
  for (const auto& it : items_)
    if (SameText(it.name, printableName)) return it.text;
  return {};
}

TReportPrintable::~TReportPrintable() { SetBand(nullptr); }

void TReportPrintable::SetBand(TReportBand* band) {
  // Leaving here keeps the printable's place in the list, which is also the print order.
  if (band == band_) return;
  if (band_) {
    auto& v = band_->printables_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  band_ = band;
  if (band_) band_->printables_.push_back(this);
}

TReportDBText::~TReportDBText() { SetDataSet(nullptr); }

void TReportDBText::SetDataSet(TDataSet* ds) {
  if (dataSet_ == ds) return;
  if (dataSet_) RemoveFreeNotification(dataSet_);
  dataSet_ = ds;
  // Registering lets Notification clear the pointer if the dataset is freed first.
  if (dataSet_) FreeNotification(dataSet_);
}

void TReportDBText::Notification(TComponent* c, TOperation op) {
  TReportPrintable::Notification(c, op);
  if (op == TOperation::opRemove && c == dataSet_) dataSet_ = nullptr;
}

std::string TReportDBText::PrintText(const TReport&) const {
  if (!dataSet_ || dataField_.empty() || !dataSet_->Active()) return {};
  TField* f = dataSet_->FieldByName(dataField_);
  return f->IsBlob() ? f->AsString() : f->DisplayText();
}

std::string TReportSysData::PrintText(const TReport& report) const {
  std::string value;
  // Prepare takes the time once, so each page shows the same one.
  const TDateTime when = report.PrintDateTime();
  switch (data_) {
    case TReportSysDataType::rsDate:
      value = displayFormat_.empty() ? DateToStr(when) : FormatDateTime(displayFormat_, when);
      break;
    case TReportSysDataType::rsTime:
      value = displayFormat_.empty() ? TimeToStr(when) : FormatDateTime(displayFormat_, when);
      break;
    case TReportSysDataType::rsDateTime:
      value = displayFormat_.empty() ? FormatDateTime("dd/mm/yyyy hh:nn:ss", when)
                                     : FormatDateTime(displayFormat_, when);
      break;
    case TReportSysDataType::rsPageNumber:
      value = IntToStr(report.PageNumber());
      break;
    case TReportSysDataType::rsPageCount:
      value = IntToStr(report.PageCount());
      break;
    case TReportSysDataType::rsPageOfCount:
      value = IntToStr(report.PageNumber()) + "/" + IntToStr(report.PageCount());
      break;
  }
  return text_ + value;
}

TReportBand::TReportBand(TReport* report, TReportBandType type)
    : TComponent(report), report_(report), type_(type) {}

TReportBand::~TReportBand() {
  // Walks a copy, because SetBand removes each printable from the list. The printables themselves
  // live on without a band, owned by the report.
  for (auto* p : std::vector<TReportPrintable*>(printables_)) p->SetBand(nullptr);
  if (report_) report_->removeBand(this);
}

int TReportBand::Width() const { return report_ ? report_->PageWidth() : 0; }

TComponent* TReportBand::printableOwner() const { return report_; }

// ---------------------------------------------------------------------------------------------

TReport::TReport(TComponent* owner) : TComponent(owner) {}

TReport::~TReport() {
  SetDataSet(nullptr);
  // Owned bands and printables go now, while the band list they unhook from is still alive.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TReport::SetMargins(double leftMm, double topMm, double rightMm, double bottomMm) {
  marginL_ = leftMm;
  marginT_ = topMm;
  marginR_ = rightMm;
  marginB_ = bottomMm;
}

int TReport::PageWidth() const {
  // Landscape swaps the paper's sides but not the margins. Portrait 210 mm with 10 mm left and
  // right leaves 190 mm, 718 units.
  const double paper = orientation_ == TPrinterOrientation::poPortrait ? paperW_ : paperH_;
  return report::MmToUnits(paper - marginL_ - marginR_);
}

int TReport::PaperWidth() const {
  return report::MmToUnits(orientation_ == TPrinterOrientation::poPortrait ? paperW_ : paperH_);
}

int TReport::PaperHeight() const {
  return report::MmToUnits(orientation_ == TPrinterOrientation::poPortrait ? paperH_ : paperW_);
}

int TReport::PageHeight() const {
  const double paper = orientation_ == TPrinterOrientation::poPortrait ? paperH_ : paperW_;
  return report::MmToUnits(paper - marginT_ - marginB_);
}

void TReport::SetDataSet(TDataSet* ds) {
  if (dataSet_ == ds) return;
  if (dataSet_) RemoveFreeNotification(dataSet_);
  dataSet_ = ds;
  if (dataSet_) FreeNotification(dataSet_);
}

void TReport::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op != TOperation::opRemove) return;
  if (c == dataSet_) dataSet_ = nullptr;
  if (auto* b = dynamic_cast<TReportBand*>(c)) removeBand(b);
}

TReportBand* TReport::AddBand(TReportBandType type, const std::string& name) {
  auto* b = new TReportBand(this, type);
  if (!name.empty()) b->SetName(name);
  bands_.push_back(b);
  return b;
}

void TReport::removeBand(TReportBand* b) {
  bands_.erase(std::remove(bands_.begin(), bands_.end(), b), bands_.end());
}

TReportBand* TReport::Band(TReportBandType type) const {
  for (auto* b : bands_)
    if (b->BandType() == type) return b;
  return nullptr;
}

// Working state of one Prepare: `row` is the next free row of the page in progress, and
// `bodyOnPage` tells whether a body band is already on it.
struct TReport::Layout {
  TReport& r;
  int pageRows;
  int footerRows = 0;
  int row = 0;
  bool bodyOnPage = false;
  struct Deferred {
    // Indexes, not pointers, because pages_ and items_ move their elements as they grow.
    size_t page, item;
    const TReportPrintable* printable;
  };
  std::vector<Deferred> deferred;

  std::vector<TReportBand*> bandsOf(TReportBandType t) const {
    std::vector<TReportBand*> out;
    for (auto* b : r.bands_)
      if (b->BandType() == t && b->Enabled()) out.push_back(b);
    return out;
  }

  // Rows the band takes on the current row (wrapped texts grow it).
  int bandRows(const TReportBand& b) const {
    int rows = RowsFor(b.Height());
    for (auto* p : b.Printables()) {
      if (!p->Enabled() || !p->WordWrap()) continue;
      const int n = static_cast<int>(WrapText(p->PrintText(r), std::max(1, p->Width() / kUnitsPerColumn)).size());
      // Wrapped lines count from the text's own top: starting on row 2 with 3 lines, it makes the
      // band 5 rows high at least.
      rows = std::max(rows, p->Top() / kUnitsPerRow + n);
    }
    return rows;
  }

  void place(TReportBand& b, int startRow) {
    auto& page = r.pages_.back();
    if (b.FrameTop()) {
      PlacedText line;
      line.kind = PlacedText::Kind::Line;
      line.top = startRow * kUnitsPerRow;
      line.width = b.Width();
      page.items_.push_back(line);
    }
    for (auto* p : b.Printables()) {
      if (!p->Enabled()) continue;
      PlacedText it;
      it.kind = p->Kind();
      it.name = p->Name();
      it.text = p->PrintText(r);
      it.alignment = p->Alignment();
      it.bold = p->Font().Bold;
      it.fontSize = p->Font().Size;
      it.top = startRow * kUnitsPerRow + p->Top();
      it.height = p->Height();
      it.width = p->Width();
      if (p->AutoSize() && it.kind == PlacedText::Kind::Text)
        it.width = static_cast<int>(CharLength(it.text)) * kUnitsPerColumn;
      if (p->WordWrap()) {
        std::string wrapped;
        for (const auto& l : WrapText(it.text, std::max(1, p->Width() / kUnitsPerColumn)))
          wrapped += (wrapped.empty() ? "" : "\n") + l;
        it.text = wrapped;
      }
      it.left = p->Left();
      // Needs the final width, so it comes after the automatic sizing: 100 units in a band of 718
      // start at 618 right-aligned, at 309 centred.
      if (p->AlignToBand()) {
        if (p->Alignment() == TAlignment::taRightJustify) it.left = b.Width() - it.width;
        else if (p->Alignment() == TAlignment::taCenter) it.left = (b.Width() - it.width) / 2;
        else it.left = 0;
      }
      // Must precede the push: the list's size is then the index the item is about to get.
      if (DeferredUntilCounted(p)) deferred.push_back({r.pages_.size() - 1, page.items_.size(), p});
      page.items_.push_back(std::move(it));
    }
  }

  bool runBeforePrint(TReportBand& b) {
    bool print = true;
    // A handler may clear `print`, and the band then takes no rows. It runs before the band is
    // measured, so texts it changes are measured and printed as changed.
    if (b.BeforePrint) b.BeforePrint(&b, print);
    return print;
  }

  void printBands(TReportBandType t) {
    for (auto* b : bandsOf(t)) {
      if (!runBeforePrint(*b)) continue;
      int n = bandRows(*b);
      place(*b, row);
      row += n;
    }
  }

  void newPage() {
    r.pages_.emplace_back();
    // Set before the headers print, as they may show the page number.
    r.pageNumber_ = static_cast<int>(r.pages_.size());
    r.pages_.back().number_ = r.pageNumber_;
    row = 0;
    bodyOnPage = false;
    if (r.pageNumber_ > 1 || r.firstPageHeader_) printBands(TReportBandType::rbPageHeader);
    if (r.pageNumber_ == 1) printBands(TReportBandType::rbTitle);
    printBands(TReportBandType::rbColumnHeader);
  }

  void finishPage(bool last) {
    if (last && !r.lastPageFooter_) return;
    // Footers fill the rows reserved at the bottom: with 60 rows and 3 reserved, they start at row
    // 57, counted from 0.
    int footerRow = pageRows - footerRows;
    for (auto* b : bandsOf(TReportBandType::rbPageFooter)) {
      if (!runBeforePrint(*b)) continue;
      place(*b, footerRow);
      footerRow += bandRows(*b);
    }
  }

  // A body band (detail, summary): breaks the page when it does not fit any more.
  void printBody(TReportBandType t) {
    for (auto* b : bandsOf(t)) {
      // Called ahead of a page break, so the handler still sees the number of the page being left.
      if (!runBeforePrint(*b)) continue;
      const int n = bandRows(*b);
      // With 60 rows and 3 for footers, a 2-row band at row 55 just fits (57), at row 56 it moves
      // on. A page without a body band takes the next one whatever its height, so an oversized
      // band cannot cause endless breaks.
      if (bodyOnPage && row + n > pageRows - footerRows) {
        finishPage(false);
        newPage();
      }
      place(*b, row);
      row += n;
      bodyOnPage = true;
    }
  }
};

void TReport::Prepare() {
  pages_.clear();
  pageNumber_ = 0;
  pageCount_ = 0;
  printTime_ = Now();
  bool printReport = true;
  if (BeforePrint) BeforePrint(this, printReport);
  if (!printReport) return;

  // A partial row at the foot of the page is not used, but there is at least one row.
  Layout L{*this, std::max(1, PageHeight() / kUnitsPerRow), 0, 0, false, {}};
  // Reserved before the first page, since printBody needs it for each break; a footer its handler
  // skips keeps its rows.
  for (auto* b : L.bandsOf(TReportBandType::rbPageFooter)) L.footerRows += RowsFor(b->Height());

  if (dataSet_ && !dataSet_->Active()) dataSet_->Open();
  const bool empty = dataSet_ && dataSet_->IsEmpty();
  if (empty && !printIfEmpty_) return;
  L.newPage();
  if (!dataSet_) {
    L.printBody(TReportBandType::rbDetail);
  } else {
    // Grids on the dataset are not told about every row the report walks, and the row the
    // user was on is the current one again afterwards (a list printed before a sheet of its
    // current row must not hand the sheet its last row).
    struct Controles {
      TDataSet* ds;
      TDataSet::TBookmark linha;
      ~Controles() {
        // Runs on exceptions too, and an error must not leave a destructor, hence the catch.
        try {
          if (linha && ds->Active() && ds->BookmarkValid(linha)) ds->GotoBookmark(linha);
        } catch (...) {
          // A scroll handler's failure while going back is no failure of the report.
        }
        // Last, so that the controls wake up on the row just restored.
        ds->EnableControls();
      }
    } controles{dataSet_, dataSet_->GetBookmark()};
    // Comes after the guard is built, so that each disable is paired with its enable.
    dataSet_->DisableControls();
    for (dataSet_->First(); !dataSet_->Eof(); dataSet_->Next()) L.printBody(TReportBandType::rbDetail);
  }
  L.printBody(TReportBandType::rbSummary);
  L.finishPage(true);

  // Until now PageCount gave the pages so far; from here it gives the total. Each waiting text is
  // printed again with its own page's number in place.
  pageCount_ = static_cast<int>(pages_.size());
  for (const auto& d : L.deferred) {
    pageNumber_ = static_cast<int>(d.page) + 1;
    pages_[d.page].items_[d.item].text = d.printable->PrintText(*this);
  }
  pageNumber_ = pageCount_;
  const int columns = std::max(1, PageWidth() / kUnitsPerColumn);
  // Drawn last, because the grid copies the texts and must see the filled-in counts.
  for (auto& p : pages_) p.lines_ = RenderGrid(p.items_, columns, L.pageRows);
}

int TReport::PageCount() const { return pageCount_ ? pageCount_ : static_cast<int>(pages_.size()); }

TextPages TReport::PagesText() const {
  TextPages out;
  for (const auto& p : pages_) out.push_back(p.Lines());
  return out;
}

void TReport::PrintToPrinter() {
  // Pages already prepared, as in a preview, are printed as they are.
  if (pages_.empty()) Prepare();
  TReportPrinter::Default().Print(title_, PagesText());
}

void TReport::Print() {
  // Device names other than this exact one mean a preview.
  if (device_ == "Printer") {
    Prepare();
    PrintToPrinter();
  } else {
    Preview();
  }
}

void TReport::Preview() {
  Prepare();
  if (auto& h = PreviewHandler()) h(*this);
  else ShowReportPreviewWindow(*this);
}

void TReport::SetPreviewHandler(std::function<void(TReport&)> handler) {
  PreviewHandler() = std::move(handler);
}
