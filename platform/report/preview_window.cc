/*
 * Builds a maximized window holding a page viewer with print and close buttons, and runs it
 * modally on a prepared report.
 */
#include "platform/report/preview_window.h"

#include "platform/report/report.h"

TReportPreviewWindow::TReportPreviewWindow(TComponent* owner) : TForm(owner) {
  SetName("ReportPreviewWindow");
  SetWindowState(TWindowState::wsMaximized);
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  B_Imprime = NewControl<TButton>(this, "B_Imprime", this);
  B_Imprime->SetCaption("&Imprimir");
  B_Imprime->SetTabStop(true);
  // Viewer is looked up at the click, so it may be created further down.
  B_Imprime->OnClick = [this](TComponent*) { Viewer->Print(); };
  B_Fechar = NewControl<TButton>(this, "B_Fechar", this);
  B_Fechar->SetCaption("&Fechar");
  B_Fechar->SetTabStop(true);
  B_Fechar->OnClick = [this](TComponent*) { Close(); };
  Viewer = NewControl<TReportViewer>(this, "Viewer", this);
  Viewer->SetAlign(TAlign::alClient);
  Viewer->SetZoomSetting(TZoomSetting::zsWholePage);
  PopupMenu1->AddItem("Fechar1", "Fechar", "Esc", [this](TComponent*) { B_Fechar->Click(); });
}

void ShowReportPreviewWindow(TReport& report) {
  auto* w = TForm::Create<TReportPreviewWindow>(&Application());
  // Frees the window on each way out, including an exception from the viewer or the modal loop.
  struct Freer {
    TReportPreviewWindow* w;
    ~Freer() { w->Free(); }
  } freer{w};
  w->SetCaption(report.ReportTitle());
  w->Viewer->SetReport(&report);
  w->Viewer->ShowPrepared();
  w->ShowModal();
}
