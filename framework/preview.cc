/*
 * Builds the report preview window in code and connects its controls to the viewer ppViewer1.
 * Execute hands over the report and blocks until the window closes; entering NumEdit1 generates
 * the pages, once per display, with Executed as the guard. Field and viewer stay in step: leaving
 * the field or pressing Enter moves the viewer, and the viewer's page-change event writes the
 * number back. The field also handles the scrolling keys, so the zoom list hands the focus back to
 * it after a choice.
 */
#include "framework/preview.h"

#include <cmath>

namespace {
// The literal is above the largest signed 32-bit value, so it is written unsigned and converted,
// which yields a negative int32_t.
constexpr TColor clBtnShadow = int32_t(0xFF000010u);
}  // namespace

TF_Preview::TF_Preview(TComponent* owner) : TForm(owner) {
  SetName("F_Preview");
  SetCaption("Visualização");
  SetWindowState(TWindowState::wsMaximized);
  SetPosition(TPosition::poScreenCenter);
  OnShow = [this](TComponent* s) { FormShow(s); };

  Panel1 = NewControl<TPanel>(this, "Panel1", this);
  Panel1->SetAlign(TAlign::alTop);

  // The go-to-page field comes first in tab order: it takes the focus when the window opens.
  Label1 = NewControl<TLabel>(this, "Label1", Panel1);
  Label1->SetCaption("Paginação");
  NumEdit1 = NewControl<TNumEdit>(this, "NumEdit1", Panel1);
  NumEdit1->SetTabStop(true);
  NumEdit1->SetHint("Ir para a página ...");
  NumEdit1->SetShowHint(true);
  NumEdit1->SetAlignment(TAlignment::taCenter);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  NumEdit1->SetValue(1);
  NumEdit1->OnEnter = [this](TComponent* s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](TComponent* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { NumEdit1KeyDown(s, k, sh); };

  Label2 = NewControl<TLabel>(this, "Label2", Panel1);
  Label2->SetCaption("Zoom");
  AdrockComboBox1 = NewControl<TComboBox>(this, "AdrockComboBox1", Panel1);
  AdrockComboBox1->SetTabStop(true);
  AdrockComboBox1->Style = TComboBoxStyle::csDropDownList;
  // AdrockComboBox1Change compares these texts literally, so a changed caption must be changed
  // there too. A new percentage needs no code as long as it is a whole number followed by the
  // percent sign.
  for (const char* z : {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%",
                        "75%", "100%", "150%"})
    AdrockComboBox1->Items().Add(z);
  AdrockComboBox1->OnChange = [this](TComponent* s) { AdrockComboBox1Change(s); };

  auto button = [this](const char* name, const char* caption, const char* hint) {
    auto* b = NewControl<TSpeedButton>(this, name, Panel1);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
  };
  SpeedButton3 = button("SpeedButton3", "", "Primeira página");
  SpeedButton4 = button("SpeedButton4", "", "Página anterior");
  SpeedButton5 = button("SpeedButton5", "", "Próxima página");
  SpeedButton6 = button("SpeedButton6", "", "Última página");
  B_Imprime = button("B_Imprime", "&Imprime", "Imprimir o relatório");
  B_Sair = button("B_Sair", "&Sair", "Fechar a janela");
  // The handlers read ppViewer1 when clicked, not now, so they can be attached before the viewer
  // is created further down.
  SpeedButton3->OnClick = [this](TComponent*) { ppViewer1->FirstPage(); };
  SpeedButton4->OnClick = [this](TComponent*) { ppViewer1->PriorPage(); };
  SpeedButton5->OnClick = [this](TComponent*) { ppViewer1->NextPage(); };
  SpeedButton6->OnClick = [this](TComponent*) { ppViewer1->LastPage(); };
  B_Imprime->OnClick = [this](TComponent* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](TComponent* s) { B_SairClick(s); };

  ppViewer1 = NewControl<TReportViewer>(this, "ppViewer1", this);
  ppViewer1->SetAlign(TAlign::alClient);
  ppViewer1->SetPageColor(clWindow);
  ppViewer1->SetBackgroundColor(clBtnShadow);
  ppViewer1->SetDeadSpace(30);
  ppViewer1->SetZoomPercentage(100);
  ppViewer1->SetZoomSetting(TZoomSetting::zsPageWidth);
  ppViewer1->OnPageChange = [this](TComponent* s) { ppViewer1PageChange(s); };
  ppViewer1->OnStatusChange = [this](TComponent* s) { ppViewer1StatusChange(s); };

  L_Status = NewControl<TLabel>(this, "L_Status", this);
  L_Status->SetAlign(TAlign::alBottom);
  L_Status->SetCaption("...");

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  // The print and leave items click the buttons, so menu, shortcut and mouse share one path. The
  // other two items only move the focus.
  Imprime1 = PopupMenu1->AddItem("Imprime1", "Imprime", "Ctrl+P", [this](TComponent*) { B_Imprime->Click(); });
  IrParaPagina1 = PopupMenu1->AddItem("IrParaPagina1", "Ir para página ...", "Ctrl+G",
                                      [this](TComponent*) { NumEdit1->SetFocus(); });
  Zoom1 = PopupMenu1->AddItem("Zoom1", "Zoom", "Ctrl+Z", [this](TComponent*) { AdrockComboBox1->SetFocus(); });
  Sair1 = PopupMenu1->AddItem("Sair1", "Sair", "Esc", [this](TComponent*) { B_Sair->Click(); });
}

void TF_Preview::Execute(TReport* Report) {
  // The report must be in the viewer before the window shows, because the pages are generated
  // while ShowModal is running.
  ppViewer1->SetReport(Report);
  ShowModal();
}

void TF_Preview::FormShow(TComponent*) {
  // Reset on each show, so a window shown again generates the pages of its current report.
  Executed = false;
  // Shown only: the viewer starts at page width whatever the list says.
  AdrockComboBox1->SetItemIndex(0);
}

void TF_Preview::B_SairClick(TComponent*) { Close(); }

void TF_Preview::B_ImprimeClick(TComponent*) { ppViewer1->Print(); }

void TF_Preview::NumEdit1Enter(TComponent*) {
  // Coming back to the field from the menu or the zoom list must not generate the report again.
  // The flag is set after Generate returns, so if that throws, the next entry tries once more.
  if (Executed) return;
  ppViewer1->Generate();
  Executed = true;
}

void TF_Preview::NumEdit1Exit(TComponent*) {
  // Any fraction is dropped: 3.9 goes to page 3.
  ppViewer1->GotoPage(static_cast<int>(std::trunc(NumEdit1->Value())));
}

void TF_Preview::AdrockComboBox1Change(TComponent*) {
  // The choice is made on the text, not on the item index, so the order of the list can change
  // freely except for the first item, which FormShow selects.
  const std::string z = AdrockComboBox1->Text();
  if (z == "Largura da Página") {
    ppViewer1->SetZoomSetting(TZoomSetting::zsPageWidth);
  } else if (z == "Página Inteira") {
    ppViewer1->SetZoomSetting(TZoomSetting::zsWholePage);
  } else if (z == "Tamanho Normal") {
    ppViewer1->SetZoomPercentage(100);
  } else if (!z.empty() && z.back() == '%') {
    // Cuts the sign and converts the rest: "75%" becomes "75", then 75. An empty text matches no
    // branch and leaves the zoom as it is.
    ppViewer1->SetZoomPercentage(std::stoi(z.substr(0, z.size() - 1)));
  }
  NumEdit1->SetFocus();
}

// Runs for page moves made by the buttons and keys as well, so the field shows the page the viewer
// is really on.
void TF_Preview::ppViewer1PageChange(TComponent*) { NumEdit1->SetValue(ppViewer1->AbsolutePageNo()); }

void TF_Preview::ppViewer1StatusChange(TComponent*) { L_Status->SetCaption(ppViewer1->Status()); }

// Scrolls the viewer while the focus stays in the page field. No case changes Key, so the field's
// own handling of it is not cancelled here.
void TF_Preview::NumEdit1KeyDown(TComponent* Sender, Word& Key, TShiftState Shift) {
  auto& vert = ppViewer1->VertScrollBar();
  auto& horz = ppViewer1->HorzScrollBar();
  const bool ctrl = (Shift & ssCtrl) != 0;
  switch (Key) {
    case VK_RETURN:
      // Enter goes to the typed page exactly as leaving the field does, but keeps the focus.
      NumEdit1Exit(Sender);
      break;
    case VK_PRIOR:
      // Moves up within the page first; at the top it turns to the previous page and places the
      // bar at its end, so reading continues backwards.
      if (vert.Position() > 0) {
        ppViewer1->ScrollVert(-10);
      } else {
        ppViewer1->PriorPage();
        vert.SetPosition(vert.Range());
      }
      break;
    case VK_NEXT:
      // The lowest position is the range less the visible part: with a range of 1000 and 400
      // visible, that is 600. Only there does the key turn the page, starting the next one at the
      // top.
      if (vert.Position() != vert.Range() - vert.Visible()) {
        ppViewer1->ScrollVert(10);
      } else {
        ppViewer1->NextPage();
        vert.SetPosition(0);
      }
      break;
    case VK_END:
      // With Ctrl the key leaves for the last page; alone it stays on the current page and goes to
      // its end. Home below mirrors this.
      if (ctrl) ppViewer1->LastPage();
      else vert.SetPosition(vert.Range());
      break;
    case VK_HOME:
      if (ctrl) ppViewer1->FirstPage();
      else vert.SetPosition(0);
      break;
    case VK_LEFT:
      // Sideways steps use the scroll bar's own increment, while the up and down arrows scroll by
      // a fixed 1.
      horz.SetPosition(horz.Position() - horz.Increment());
      break;
    case VK_RIGHT:
      horz.SetPosition(horz.Position() + horz.Increment());
      break;
    case VK_UP:
      ppViewer1->ScrollVert(-1);
      break;
    case VK_DOWN:
      ppViewer1->ScrollVert(1);
      break;
    default:
      break;
  }
}
