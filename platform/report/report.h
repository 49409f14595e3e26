// Reports over datasets: the stand-in for the banded report components (the listing base and
// the screens' printouts). A report is a page (A4, orientation, margins) with bands - title,
// page header, column header, detail, summary, page footer - that hold printables: labels,
// data fields, system data (date/time, page number, page count), images and lines. Printables
// may be created at run time.
//
// Positions and sizes are screen units (pixels at 96 per inch) relative to the band, as the
// original components keep them; a band is as wide as the page between its margins.
//
// Prepare() walks the dataset (from its first row; the detail band once when there is no
// dataset) and lays the bands out into pages, each page a list of placed texts plus its
// character grid (one column per 6 units, one row per 16 units) for the text and PDF sinks.
// Print() sends the pages to the printer (device "Printer") or shows them in the report's own
// preview window (device "Screen"). Errors of the dataset or of the events propagate.
// Components: owned by their owner; bands by the report, printables by their band.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/datetime.h"
#include "platform/print/sinks.h"
#include "platform/vcl/controls.h"

class TDataSet;
class TReport;
class TReportBand;

namespace report {
// Text grid of a page: one character column per 6 units, one row per 16 units.
constexpr int kUnitsPerColumn = 6;
constexpr int kUnitsPerRow = 16;
// Millimetres to screen units (96 per inch), rounded.
int MmToUnits(double mm);
}  // namespace report

enum class TPrinterOrientation { poPortrait, poLandscape };
enum class TReportBandType { rbTitle, rbPageHeader, rbColumnHeader, rbDetail, rbSummary, rbPageFooter };
enum class TReportSysDataType { rsDate, rsTime, rsDateTime, rsPageNumber, rsPageCount, rsPageOfCount };

// A text as placed on a page, in units from the top-left corner inside the margins.
struct PlacedText {
  enum class Kind { Text, Line, Image };
  Kind kind = Kind::Text;
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;
  TAlignment alignment = TAlignment::taLeftJustify;
  bool bold = false;
  int fontSize = 8;
  std::string name;  // of the printable it came from
};

class TReportPage {
 public:
  int Number() const { return number_; }
  const std::vector<PlacedText>& Items() const { return items_; }
  // The page as character lines (every row of the page, trailing blanks removed).
  TextPage Lines() const { return lines_; }
  // The text of the first item printed by the named printable ("" when absent).
  std::string TextOf(const std::string& printableName) const;

 private:
  friend class TReport;
  int number_ = 0;
  std::vector<PlacedText> items_;
  TextPage lines_;
};

// Something printed on a band.
class TReportPrintable : public TComponent {
 public:
  explicit TReportPrintable(TComponent* owner = nullptr) : TComponent(owner) {}
  std::string ClassName() const override { return "TReportPrintable"; }
  ~TReportPrintable() override;

  TReportBand* Band() const { return band_; }
  // Places it on a band (at the end of the band's list); nullptr takes it off.
  void SetBand(TReportBand* band);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { left_ = v; }
  void SetTop(int v) { top_ = v; }
  void SetWidth(int v) { width_ = v; }
  void SetHeight(int v) { height_ = v; }
  void SetBounds(int l, int t, int w, int h) { left_ = l; top_ = t; width_ = w; height_ = h; }
  int Right() const { return left_ + width_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  // Aligned to the band's edges instead of its own box.
  bool AlignToBand() const { return alignToBand_; }
  void SetAlignToBand(bool v) { alignToBand_ = v; }
  // Auto size: the box follows the text's width.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; }
  // Long texts wrap onto more rows inside the box's width (the band grows).
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }

  // The text it prints on the page being built.
  virtual std::string PrintText(const TReport& report) const = 0;
  virtual PlacedText::Kind Kind() const { return PlacedText::Kind::Text; }

 private:
  TReportBand* band_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 64, height_ = 17;
  bool enabled_ = true, alignToBand_ = false, autoSize_ = true, transparent_ = true,
       wordWrap_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TFont font_;
};

class TReportLabel : public TReportPrintable {
 public:
  using TReportPrintable::TReportPrintable;
  std::string ClassName() const override { return "TReportLabel"; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  std::string PrintText(const TReport&) const override { return caption_; }

 private:
  std::string caption_;
};

// A field of a dataset: its display text on the current row (memos print whole).
class TReportDBText : public TReportPrintable {
 public:
  using TReportPrintable::TReportPrintable;
  std::string ClassName() const override { return "TReportDBText"; }
  ~TReportDBText() override;
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);
  const std::string& DataField() const { return dataField_; }
  void SetDataField(std::string f) { dataField_ = std::move(f); }
  // Raises the dataset's field-not-found error for an unknown field.
  std::string PrintText(const TReport& report) const override;

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  TDataSet* dataSet_ = nullptr;
  std::string dataField_;
};

// Printing date/time, page number or page count. Text precedes the value.
class TReportSysData : public TReportPrintable {
 public:
  using TReportPrintable::TReportPrintable;
  std::string ClassName() const override { return "TReportSysData"; }
  TReportSysDataType Data() const { return data_; }
  void SetData(TReportSysDataType d) { data_ = d; }
  const std::string& Text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  // FormatDateTime pattern for the date kinds; empty: short date, long time.
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string f) { displayFormat_ = std::move(f); }
  std::string PrintText(const TReport& report) const override;

 private:
  TReportSysDataType data_ = TReportSysDataType::rsDateTime;
  std::string text_;
  std::string displayFormat_;
};

// A picture (its bytes); Stretch fits it to the box. Not drawn on the text grid.
class TReportImage : public TReportPrintable {
 public:
  using TReportPrintable::TReportPrintable;
  std::string ClassName() const override { return "TReportImage"; }
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string bytes) { picture_ = std::move(bytes); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; }
  std::string PrintText(const TReport&) const override { return {}; }
  PlacedText::Kind Kind() const override { return PlacedText::Kind::Image; }

 private:
  std::string picture_;
  bool stretch_ = false;
};

// A horizontal line across its box.
class TReportShape : public TReportPrintable {
 public:
  using TReportPrintable::TReportPrintable;
  std::string ClassName() const override { return "TReportShape"; }
  std::string PrintText(const TReport&) const override { return {}; }
  PlacedText::Kind Kind() const override { return PlacedText::Kind::Line; }
};

class TReportBand : public TComponent {
 public:
  // Use TReport::AddBand; owned by the report.
  TReportBand(TReport* report, TReportBandType type);
  ~TReportBand() override;
  std::string ClassName() const override { return "TReportBand"; }

  TReport* Report() const { return report_; }
  TReportBandType BandType() const { return type_; }
  int Height() const { return height_; }
  void SetHeight(int v) { height_ = v; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  // A line drawn along the band's top edge.
  bool FrameTop() const { return frameTop_; }
  void SetFrameTop(bool v) { frameTop_ = v; }
  // The page width between the margins.
  int Width() const;

  // Printables on the band, in the order they were placed.
  const std::vector<TReportPrintable*>& Printables() const { return printables_; }
  // Creates a printable of class P owned by the report and placed on this band.
  template <class P>
  P* Add(const std::string& name = {}) {
    P* p = new P(printableOwner());
    if (!name.empty()) p->SetName(name);
    p->SetBand(this);
    return p;
  }
  // Creates a printable placed 10 units right of the rightmost printable already on the band.
  template <class P>
  P* AddPrintable(const std::string& name = {}) {
    int left = 0;
    bool any = false;
    for (auto* q : printables_) {
      left = any ? std::max(left, q->Right()) : q->Right();
      any = true;
    }
    P* p = Add<P>(name);
    p->SetLeft(any ? left + 10 : 0);
    return p;
  }

  // Before the band prints on the current row; PrintBand := false skips it.
  std::function<void(TReportBand* Sender, bool& PrintBand)> BeforePrint;

 private:
  friend class TReportPrintable;
  TComponent* printableOwner() const;
  TReport* report_;
  TReportBandType type_;
  int height_ = 24;
  bool enabled_ = true;
  bool frameTop_ = false;
  TColor color_ = clWhite;
  std::vector<TReportPrintable*> printables_;
};

class TReport : public TComponent {
 public:
  explicit TReport(TComponent* owner = nullptr);
  ~TReport() override;
  std::string ClassName() const override { return "TReport"; }

  // --- page
  TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation o) { orientation_ = o; }
  // Paper in millimetres (A4 by default: 210 x 297, given for portrait).
  void SetPaperSize(double widthMm, double heightMm) { paperW_ = widthMm; paperH_ = heightMm; }
  void SetMargins(double leftMm, double topMm, double rightMm, double bottomMm);
  // The printable area in units, for the current orientation.
  int PageWidth() const;
  int PageHeight() const;
  // The whole sheet in units, margins included.
  int PaperWidth() const;
  int PaperHeight() const;

  const std::string& ReportTitle() const { return title_; }
  void SetReportTitle(std::string t) { title_ = std::move(t); }
  // The page header prints on the first page too / the page footer on the last page too.
  bool FirstPageHeader() const { return firstPageHeader_; }
  void SetFirstPageHeader(bool v) { firstPageHeader_ = v; }
  bool LastPageFooter() const { return lastPageFooter_; }
  void SetLastPageFooter(bool v) { lastPageFooter_ = v; }
  // With an empty dataset the page still prints (without detail lines).
  bool PrintIfEmpty() const { return printIfEmpty_; }
  void SetPrintIfEmpty(bool v) { printIfEmpty_ = v; }

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);

  // --- bands
  TReportBand* AddBand(TReportBandType type, const std::string& name = {});
  const std::vector<TReportBand*>& Bands() const { return bands_; }
  TReportBand* Band(TReportBandType type) const;  // the first of that type, or nullptr

  // --- output
  // "Screen" (the report's own preview) or "Printer".
  const std::string& DeviceType() const { return device_; }
  void SetDeviceType(std::string d) { device_ = std::move(d); }
  bool AllowPrintToFile() const { return allowPrintToFile_; }
  void SetAllowPrintToFile(bool v) { allowPrintToFile_ = v; }

  // Lays the report out into pages (BeforePrint first).
  void Prepare();
  const std::vector<TReportPage>& Pages() const { return pages_; }
  int PageCount() const;
  // The prepared pages as character lines, for the sinks.
  TextPages PagesText() const;
  // Prepares and, by the device, prints or previews.
  void Print();
  // Prepares and shows the report's own preview modally.
  void Preview();
  // Sends the prepared pages (prepared now when there are none) to the printer.
  void PrintToPrinter();

  // While preparing: the page being built, and the total once known.
  int PageNumber() const { return pageNumber_; }
  // The printing date and time (taken at Prepare).
  TDateTime PrintDateTime() const { return printTime_; }

  std::function<void(TReport* Sender, bool& PrintReport)> BeforePrint;

  // Where Preview() shows the pages: the report preview window by default (set by the
  // preview module); tests may put a hook here.
  static void SetPreviewHandler(std::function<void(TReport&)> handler);

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  friend class TReportBand;
  struct Layout;
  void removeBand(TReportBand* b);

  TPrinterOrientation orientation_ = TPrinterOrientation::poPortrait;
  double paperW_ = 210, paperH_ = 297;
  double marginL_ = 10, marginT_ = 10, marginR_ = 10, marginB_ = 10;
  std::string title_;
  bool firstPageHeader_ = true, lastPageFooter_ = true, printIfEmpty_ = true;
  bool allowPrintToFile_ = false;
  std::string device_ = "Screen";
  TDataSet* dataSet_ = nullptr;
  std::vector<TReportBand*> bands_;
  std::vector<TReportPage> pages_;
  int pageNumber_ = 0;
  int pageCount_ = 0;
  TDateTime printTime_ = 0;
};
