/*
 * Shows one page of a report at a time and keeps the page number, zoom, scroll ranges and status
 * text in step. The pages stay in the report; until Generate or ShowPrepared marks them as ready,
 * the page count reads 0 and GotoPage does nothing. Changes of report, page, zoom or dead space go
 * through layout, which recomputes both scroll bars.
 */
#include "platform/report/viewer.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"

void TViewerScrollBar::SetPosition(int p) { position_ = std::clamp(p, 0, Max()); }

TReportViewer::TReportViewer(TComponent* owner) : TWinControl(owner) {
  // A maximized preview's client area on a common screen.
  SetBounds(0, 0, 1000, 640);
}

// Detaching through SetReport withdraws the free notification, so the report keeps no link to a
// destroyed viewer.
TReportViewer::~TReportViewer() { SetReport(nullptr); }

void TReportViewer::SetReport(TReport* r) {
  if (report_ == r) return;
  if (report_) RemoveFreeNotification(report_);
  report_ = r;
  if (report_) FreeNotification(report_);
  generated_ = false;
  page_ = 0;
  layout();
}

void TReportViewer::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  if (op == TOperation::opRemove && c == report_) {
    report_ = nullptr;
    generated_ = false;
    page_ = 0;
  }
}

void TReportViewer::Generate() {
  if (!report_) return;
  setStatus("Gerando páginas...");
  report_->Prepare();
  generated_ = true;
  // Resetting to 0 makes GotoPage(1) count as a change, so OnPageChange fires even if page 1 was
  // already showing.
  page_ = 0;
  GotoPage(1);
  // With no pages GotoPage returns before setting a status, so the progress text is cleared here.
  if (PageCount() == 0) setStatus("");
}

void TReportViewer::ShowPrepared() {
  if (!report_) return;
  generated_ = true;
  page_ = 0;
  GotoPage(1);
}

int TReportViewer::PageCount() const { return report_ && generated_ ? report_->PageCount() : 0; }

void TReportViewer::GotoPage(int n) {
  const int count = PageCount();
  if (count == 0) return;
  n = std::clamp(n, 1, count);
  const bool changed = n != page_;
  page_ = n;
  layout();
  setStatus("Página " + IntToStr(page_) + " de " + IntToStr(count));
  if (changed && OnPageChange) OnPageChange(this);
}

void TReportViewer::SetZoomSetting(TZoomSetting z) {
  zoomSetting_ = z;
  layout();
}

void TReportViewer::SetZoomPercentage(int pct) {
  percentage_ = std::max(1, pct);
  zoomSetting_ = TZoomSetting::zsPercentage;
  layout();
}

int TReportViewer::ZoomPercentage() const {
  if (zoomSetting_ == TZoomSetting::zsPercentage || !report_) return percentage_;
  const int w = std::max(1, Width() - 2 * deadSpace_);
  const int h = std::max(1, Height() - 2 * deadSpace_);
  const int byWidth = w * 100 / std::max(1, report_->PaperWidth());
  if (zoomSetting_ == TZoomSetting::zsPageWidth) return std::max(1, byWidth);
  // The tighter side wins: a 794 by 1123 sheet in a 1000 by 640 viewer with dead space 30 gives
  // min(118, 51) = 51.
  return std::max(1, std::min(byWidth, h * 100 / std::max(1, report_->PaperHeight())));
}

void TReportViewer::layout() {
  const int zoom = ZoomPercentage();
  const int pw = report_ ? report_->PaperWidth() * zoom / 100 : 0;
  const int ph = report_ ? report_->PaperHeight() * zoom / 100 : 0;
  horz_.range_ = pw + 2 * deadSpace_;
  horz_.visible_ = Width();
  vert_.range_ = ph + 2 * deadSpace_;
  vert_.visible_ = Height();
  // Setting the same position again clamps it to the new range, which may have shrunk.
  horz_.SetPosition(horz_.position_);
  vert_.SetPosition(vert_.position_);
}

void TReportViewer::ScrollVert(int increments) {
  vert_.SetPosition(vert_.position_ + increments * vert_.increment_);
}

void TReportViewer::ScrollHorz(int increments) {
  horz_.SetPosition(horz_.position_ + increments * horz_.increment_);
}

void TReportViewer::Print() {
  if (!report_) return;
  if (!generated_) Generate();
  report_->PrintToPrinter();
}

void TReportViewer::setStatus(std::string s) {
  if (s == status_) return;
  status_ = std::move(s);
  if (OnStatusChange) OnStatusChange(this);
}
