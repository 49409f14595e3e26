// TReportViewer: the page viewer of the report preview. It shows one page of a report at a
// zoom (page width, whole page or a percentage) inside its client area, with a dead space
// around the page, and scrolls it by line increments.
//
// The viewer holds no pages of its own: Generate() prepares the report, and the page numbers,
// page count and printing work on the report's prepared pages. Scroll positions are kept
// inside [0, Range - visible size]. Page changes fire OnPageChange; every change of the status
// text fires OnStatusChange.
#pragma once
#include <functional>
#include <string>

#include "platform/vcl/controls.h"

class TReport;

enum class TZoomSetting { zsPageWidth, zsWholePage, zsPercentage };

class TViewerScrollBar {
 public:
  int Position() const { return position_; }
  // Clamped to [0, Range - Visible].
  void SetPosition(int p);
  int Range() const { return range_; }
  int Visible() const { return visible_; }
  int Increment() const { return increment_; }
  int Max() const { return range_ > visible_ ? range_ - visible_ : 0; }

 private:
  friend class TReportViewer;
  int position_ = 0, range_ = 0, visible_ = 0, increment_ = 8;
};

class TReportViewer : public TWinControl {
 public:
  explicit TReportViewer(TComponent* owner = nullptr);
  ~TReportViewer() override;
  VCL_CLASS_NAME(TReportViewer)

  TReport* Report() const { return report_; }
  void SetReport(TReport* r);

  // Prepares the report's pages and shows the first.
  void Generate();
  // Shows the pages the report already holds, without preparing it again.
  void ShowPrepared();
  bool Generated() const { return generated_; }
  int PageCount() const;
  int AbsolutePageNo() const { return page_; }
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }
  // Numbers outside 1..PageCount go to the nearest page.
  void GotoPage(int n);

  TZoomSetting ZoomSetting() const { return zoomSetting_; }
  void SetZoomSetting(TZoomSetting z);
  // The percentage in use (computed for page width and whole page).
  int ZoomPercentage() const;
  // Sets a fixed percentage (zsPercentage).
  void SetZoomPercentage(int pct);

  int DeadSpace() const { return deadSpace_; }
  void SetDeadSpace(int d) { deadSpace_ = d; layout(); }
  TColor PageColor() const { return pageColor_; }
  void SetPageColor(TColor c) { pageColor_ = c; }
  TColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(TColor c) { background_ = c; }

  TViewerScrollBar& VertScrollBar() { return vert_; }
  TViewerScrollBar& HorzScrollBar() { return horz_; }
  // Scrolls by a number of increments (negative: up/left).
  void ScrollVert(int increments);
  void ScrollHorz(int increments);

  const std::string& Status() const { return status_; }

  // Sends the report's pages to the printer (preparing them when the viewer has not).
  void Print();

  TNotifyEvent OnPageChange;
  TNotifyEvent OnStatusChange;

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  void layout();
  void setStatus(std::string s);

  TReport* report_ = nullptr;
  bool generated_ = false;
  int page_ = 0;
  TZoomSetting zoomSetting_ = TZoomSetting::zsPageWidth;
  int percentage_ = 100;
  int deadSpace_ = 30;
  TColor pageColor_ = clWindow;
  TColor background_ = clBtnFace;
  TViewerScrollBar vert_, horz_;
  std::string status_;
};
