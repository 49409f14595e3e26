// Forms and the application object, headless.
//
// TApplication is the module's application object: it owns forms and data modules, routes
// exceptions that escape event handlers (HandleException: EAbort is swallowed, others go to
// OnException or to an error box), runs modal forms through its modal driver, frees released
// forms in ProcessMessages, and holds the screen cursor, the clipboard and the message-box
// responder. Each module has one; Application() is the current one (a process default unless
// a test installs its own with TApplication::SetCurrent).
//
// TForm: Show / ShowModal / Close with the platform's event order:
//   Show: OnShow, OnActivate, then the active control (or the first in tab order) gets OnEnter.
//   Close of a modeless form: OnCloseQuery, OnClose(Action) - caHide hides, caFree releases,
//   caMinimize minimizes, caNone keeps it open. Close of a modal form sets ModalResult to
//   mrCancel; a non-zero ModalResult closes the modal form (OnCloseQuery, OnClose; caNone keeps
//   it open and resets ModalResult) when the application next processes messages.
// OnCreate fires from CreateForm/TForm::Create after the derived constructor has built the
// controls; OnDestroy fires from Free()/Release() or from the owner's destruction, while the
// derived form is still whole. Deleting a form directly skips OnDestroy.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/dialogs.h"

class TApplication;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter,
                       poOwnerFormCenter };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow,
                              bsSizeToolWin };

using TCloseEvent = std::function<void(TComponent* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TComponent* Sender, bool& CanClose)>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner = nullptr);
  ~TForm() override;
  VCL_CLASS_NAME(TForm)

  // Builds a form of class F and fires its OnCreate.
  template <class F, class... Args>
  static F* Create(TComponent* owner, Args&&... args) {
    F* f = new F(owner, std::forward<Args>(args)...);
    f->AfterConstruction();
    return f;
  }
  // Fires OnCreate once; called by Create/CreateForm after the constructor.
  void AfterConstruction();
  // Fires OnDestroy (once) and frees the form.
  void Free();
  // Frees the form the next time the application processes messages.
  void Release();
  bool Released() const { return released_; }

  void SetVisible(bool v) override;
  bool CanFocus() const override;
  void Show();
  TModalResult ShowModal();
  void Close();
  bool CloseQuery();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }

  // The focused control. Setting it on a showing form moves the focus (exit and enter events);
  // nullptr takes the focus away (the old control's exit runs: pending edits are finished).
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* c);
  // Moves the focus to the next (or previous) focusable control in tab order, wrapping.
  void SelectNext(TWinControl* current, bool forward = true, bool checkTabStop = true);
  void SelectFirst();
  bool Active() const;

  // Delivers a key as the platform does: pop-up menu short-cuts of the focused control, its
  // parents and the form; Tab moves the focus; then OnKeyDown of the form (when KeyPreview)
  // and of the control; then the key's character to OnKeyPress of the form (when KeyPreview)
  // and of the control.
  void DispatchKey(Word key, TShiftState shift);
  // Finds an enabled pop-up item with this short-cut along the focused chain and clicks it.
  bool IsShortCut(TShortCut sc);

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s) { formStyle_ = s; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s) { windowState_ = s; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle b) { borderStyle_ = b; }
  TApplication& App() const { return *app_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  friend class TApplication;
  friend class TControl;
  friend class TWinControl;
  void BeforeDestruction();
  void Activate();
  void Deactivate();
  void FocusInitialControl();
  // Runs the close sequence of a modal form whose ModalResult was set; true when it closed.
  bool CloseModal();
  void ForgetControl(const TControl* c);

  TApplication* app_;
  TWinControl* activeControl_ = nullptr;
  TWinControl* exiting_ = nullptr;  // the control whose exit handlers are running
  bool focusEntered_ = false;  // the active control has received its enter event
  bool keyPreview_ = false;
  bool modal_ = false;
  bool created_ = false;
  bool destroyFired_ = false;
  bool released_ = false;
  TModalResult modalResult_ = mrNone;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  TWindowState windowState_ = TWindowState::wsNormal;
  TPosition position_ = TPosition::poDesigned;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
};

// A non-visual container (data module): owned components, OnCreate/OnDestroy.
class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* owner = nullptr) : TComponent(owner) {}
  VCL_CLASS_NAME(TDataModule)
  template <class D, class... Args>
  static D* Create(TComponent* owner, Args&&... args) {
    D* d = new D(owner, std::forward<Args>(args)...);
    if (d->OnCreate) d->OnCreate(d);
    return d;
  }
  // Fires OnDestroy and frees the module.
  void Free();
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
};

using TCursor = int;
constexpr TCursor crDefault = 0, crArrow = -2, crHourGlass = -11, crSQLWait = -17, crNo = -18,
                  crHandPoint = -21;

class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }
  TForm* ActiveForm() const { return activeForm_; }
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TForm* Forms(int i) const { return forms_.at(static_cast<size_t>(i)); }
  // A live form with this name (ignoring case), or nullptr.
  TForm* FindForm(const std::string& name) const;
  bool IsAlive(const TForm* f) const;

 private:
  friend class TForm;
  friend class TApplication;
  // The visible form activated last, other than `except`.
  TForm* TopVisibleForm(const TForm* except) const;
  TCursor cursor_ = crDefault;
  TForm* activeForm_ = nullptr;
  std::vector<TForm*> forms_;
  std::vector<TForm*> zorder_;  // activation order, last = most recent
};

// Sets the screen cursor for a scope and restores the previous one, also on exceptions.
class TCursorGuard {
 public:
  explicit TCursorGuard(TCursor c);
  ~TCursorGuard();
  TCursorGuard(const TCursorGuard&) = delete;
  TCursorGuard& operator=(const TCursorGuard&) = delete;

 private:
  TScreen& screen_;
  TCursor saved_;
};

class TClipboard {
 public:
  const std::string& AsText() const { return text_; }
  void SetAsText(const std::string& t) { text_ = t; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// Drives a modal form: called by ShowModal after the form is shown; returns when the form
// has a modal result (or leaves it to the application to close it as cancelled).
class IModalDriver {
 public:
  virtual ~IModalDriver() = default;
  virtual void RunModal(TForm& form) = 0;
};

// Form classes by name, as the class library's RegisterClass/GetClass keep them: a module
// registers the forms it builds by name in its start-up code. Every module that carries this
// platform has its own register, and an application object keeps the register of the module
// that created it, so whoever holds a library's application object builds that library's
// registered forms with the library's own code (its globals, its session).
class TFormClasses {
 public:
  // Builds the form owned by `owner` (OnCreate fired).
  using TFactory = TForm* (*)(TComponent* owner);
  void Register(const std::string& className, TFactory factory);
  // The factory of a registered class (case ignored), or nullptr.
  TFactory Find(const std::string& className) const;

 private:
  std::map<std::string, TFactory> factories_;  // keys upper-cased
};

// This module's register; built on first use, so start-up code of any order may register.
TFormClasses& FormClasses();

template <class F>
void RegisterFormClass(const std::string& className) {
  FormClasses().Register(className, [](TComponent* owner) -> TForm* { return TForm::Create<F>(owner); });
}

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  VCL_CLASS_NAME(TApplication)

  // The current application object (a process default unless SetCurrent installed another).
  static TApplication& Current();
  // Installs `app` as the current one (nullptr: back to the process default).
  static void SetCurrent(TApplication* app);

  template <class F>
  void CreateForm(F*& ref) {
    ref = TForm::Create<F>(this);
  }
  // The form classes registered by the module that created this application object.
  TFormClasses& FormClasses() const { return *formClasses_; }

  // Call inside a catch block (or with the caught exception): EAbort is swallowed, other
  // Exceptions go to OnException or to an error message box; anything that is not an
  // Exception (a fault of the caller or of a test script) is thrown again.
  void HandleException(TComponent* sender, std::exception_ptr e);
  void ShowException(const Exception& e);
  std::function<void(TComponent* Sender, Exception& E)> OnException;

  // Frees released forms and closes a modal form whose ModalResult was set.
  void ProcessMessages();

  // Message box of the application: returns IDOK, IDYES, ...
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);

  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* f) { mainForm_ = f; }
  uintptr_t Handle() const { return handle_; }
  void CreateHandle();
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }
  int HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(int ms) { hintHidePause_ = ms; }

  TScreen& Screen() { return screen_; }
  TClipboard& Clipboard() { return clipboard_; }
  TMessageResponder& Responder() { return responder_; }
  // Captions of MessageDlg boxes by kind (warning, error, information, confirmation).
  std::string DialogCaption(TMsgDlgType t) const;
  void SetDialogCaption(TMsgDlgType t, const std::string& caption);
  // Captions of MessageDlg buttons ("" = the platform's own).
  std::string ButtonCaption(TMsgDlgButtons button) const;
  void SetButtonCaption(TMsgDlgButtons button, const std::string& caption);

  void SetModalDriver(IModalDriver* d) { modalDriver_ = d; }
  IModalDriver* ModalDriver() const { return modalDriver_; }
  // Modal forms now running, innermost last.
  const std::vector<TForm*>& ModalForms() const { return modalStack_; }

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  friend class TForm;
  TScreen screen_;
  TClipboard clipboard_;
  TMessageResponder responder_;
  IModalDriver* modalDriver_ = nullptr;
  TFormClasses* formClasses_;
  std::vector<TForm*> modalStack_;
  TForm* mainForm_ = nullptr;
  uintptr_t handle_ = 0;
  std::string title_;
  int hintHidePause_ = 2500;
  std::string captions_[5] = {"Advertência", "Erro", "Informação", "Confirmação", ""};
  std::map<TMsgDlgButtons, std::string> buttonCaptions_;
};

TApplication& Application();
TScreen& Screen();
TClipboard& Clipboard();

// The innermost form containing `c`, or nullptr.
TForm* GetParentForm(const TControl* c);
