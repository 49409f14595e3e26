// The UI driver: acts on headless forms as a user would. Tests and the reference host's
// scripts use this one API.
//
// Each user action (Focus, Type, Click, PressKey...) runs as one message of the application's
// loop: an Exception escaping the form's code goes to the application (EAbort silently, others
// to OnException or an error box), then the application processes messages (a modal form whose
// ModalResult was set closes; released forms are freed). Script faults - a control that does
// not exist, is disabled or hidden, an unscripted question - raise EUiScriptError and are never
// swallowed.
//
// Modal forms: while a driver exists it is the application's modal driver. ShowModal calls the
// handler registered for the form's name or class (name first); the handler drives the form and
// closes it. Without a handler - or when the handler leaves the form open - the form is closed
// as cancelled (mrCancel). Every modal show is logged. Handlers may open nested modal forms.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"

class TUiDriver : public IModalDriver {
 public:
  explicit TUiDriver(TApplication& app = Application());
  ~TUiDriver() override;
  TUiDriver(const TUiDriver&) = delete;
  TUiDriver& operator=(const TUiDriver&) = delete;

  TApplication& App() const { return app_; }

  // ---- modal forms
  using TModalHandler = std::function<void(TForm&)>;
  void OnModal(const std::string& formNameOrClass, TModalHandler handler);
  template <class F>
  void OnModal(const std::string& formNameOrClass, std::function<void(F&)> handler) {
    OnModal(formNameOrClass, [h = std::move(handler)](TForm& f) {
      auto* typed = dynamic_cast<F*>(&f);
      if (!typed) throw EUiScriptError("Modal form '" + f.Name() + "' is a " + f.ClassName());
      h(*typed);
    });
  }
  void ClearModalHandlers() { handlers_.clear(); }
  struct TModalRecord {
    std::string FormName;
    std::string FormClass;
    bool Handled = false;
    TModalResult Result = mrNone;
    std::string Text;  // an unhandled form's memo texts, for the report of who failed to drive it
  };
  const std::vector<TModalRecord>& ModalLog() const { return modalLog_; }
  // Forgets the modal shows logged so far (a long-running host keeps only what it still reads).
  void ClearModalLog() { std::vector<TModalRecord>().swap(modalLog_); }
  // Sets the active modal form's ModalResult and lets it close (its OnClose may refuse).
  void CloseModal(TModalResult result = mrCancel);
  // The user closes the form with the window's close button.
  void CloseForm(TForm& form);

  // The form actions go to: the innermost modal form, else the active form.
  TForm& ActiveForm() const;

  // ---- finding controls: "Name" or a dotted path through owned components ("Frame1.Edit1").
  // A single name not owned by the form directly is looked for among owned components' own
  // components, depth first.
  TComponent& Find(const std::string& path) const { return Find(ActiveForm(), path); }
  TComponent& Find(TForm& form, const std::string& path) const;
  template <class T>
  T& Find(const std::string& path) const { return Find<T>(ActiveForm(), path); }
  template <class T>
  T& Find(TForm& form, const std::string& path) const {
    TComponent& c = Find(form, path);
    auto* t = dynamic_cast<T*>(&c);
    if (!t) throw EUiScriptError("'" + path + "' is a " + c.ClassName() + ", not the kind asked");
    return *t;
  }

  // ---- user actions on the active form (or the form given)
  void Focus(const std::string& path) { Focus(ActiveForm(), path); }
  void Focus(TForm& form, const std::string& path);
  // Focuses the control (the previous one's exit runs), sets its text (OnChange), then, when
  // `leave`, takes the focus away (its exit runs: a data-aware edit writes its field).
  void Type(const std::string& path, const std::string& text, bool leave = true) {
    Type(ActiveForm(), path, text, leave);
  }
  void Type(TForm& form, const std::string& path, const std::string& text, bool leave = true);
  // Takes the focus away from the focused control (its exit runs).
  void Leave() { Leave(ActiveForm()); }
  void Leave(TForm& form);
  // Buttons, speed buttons, check boxes (toggle), radio buttons, menu items, any control with
  // OnClick. A focusable control takes the focus first, as under the mouse.
  void Click(const std::string& path) { Click(ActiveForm(), path); }
  void Click(TForm& form, const std::string& path);
  void DblClick(const std::string& path) { DblClick(ActiveForm(), path); }
  void DblClick(TForm& form, const std::string& path);
  // Ticks or unticks a check box (clicks only when the state differs).
  void Check(const std::string& path, bool checked) { Check(ActiveForm(), path, checked); }
  void Check(TForm& form, const std::string& path, bool checked);
  // Radio groups, combo boxes (a user's pick), page controls (sheet index).
  void SelectItem(const std::string& path, int index) { SelectItem(ActiveForm(), path, index); }
  void SelectItem(TForm& form, const std::string& path, int index);
  void SelectItem(const std::string& path, const std::string& item) {
    SelectItem(ActiveForm(), path, item);
  }
  void SelectItem(TForm& form, const std::string& path, const std::string& item);
  // Data grids (TDBGrid), rows by RecNo (1-based): a click focuses the grid and moves to the
  // row; with multi-select and `ctrl` the row's mark toggles, otherwise the marks become it.
  void ClickGridRow(const std::string& path, int recNo, bool ctrl = false);
  // Marks exactly these rows, in this order (the first one clicked, the others ctrl-clicked).
  void SelectGridRows(const std::string& path, const std::vector<int>& recNos);
  void EditGridCell(const std::string& path, const std::string& fieldName, const std::string& text);
  void ClickGridTitle(const std::string& path, const std::string& fieldName);
  // DevExpress views (by the view's or its grid control's name), records 0-based, columns by
  // name or field name.
  void ClickCell(const std::string& view, int record, const std::string& column = "", bool ctrl = false);
  void DblClickCell(const std::string& view, int record, const std::string& column = "");
  void SelectRecords(const std::string& view, const std::vector<int>& records);
  void EditCell(const std::string& view, int record, const std::string& column, const Variant& value);
  void ClickHeader(const std::string& view, const std::string& column);
  void ClickCellButton(const std::string& view, int record, const std::string& column, int button = 0);

  // Keys go to the focused control of the active form (through the form's short-cuts and key
  // preview); with a path, that control is focused first.
  void PressKey(Word key, TShiftState shift = 0);
  void PressKey(const std::string& path, Word key, TShiftState shift = 0);
  // "Ctrl+Del", "Alt+Enter", "Esc", "F3".
  void PressShortCut(const std::string& text);
  // Runs code as one message of the loop (its exceptions are routed as a handler's would be).
  void Run(const std::function<void()>& action, TComponent* sender = nullptr);

  // ---- message boxes
  void Answer(TModalResult answer) { app_.Responder().Enqueue(answer); }
  void SetDefaultAnswer(std::optional<TModalResult> a) { app_.Responder().SetDefaultAnswer(a); }
  const std::vector<TShownMessage>& Messages() const { return app_.Responder().Shown(); }
  std::vector<std::string> MessageTexts() const;
  const TShownMessage& LastMessage() const;
  void ClearMessages() { app_.Responder().ClearShown(); }
  // File dialogs.
  void ChooseFile(const std::string& path) { app_.Responder().EnqueueFile(path); }
  void CancelFileDialog() { app_.Responder().EnqueueFile(std::nullopt); }

  void RunModal(TForm& form) override;

 private:
  TApplication& app_;
  IModalDriver* previous_;
  std::map<std::string, TModalHandler> handlers_;  // keys upper-cased
  std::vector<TModalRecord> modalLog_;
};
