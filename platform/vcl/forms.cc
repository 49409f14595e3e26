/*
 * Runs the life of forms: creation, showing, activation, focus, key dispatch, modal loops, closing
 * and destruction, plus the application and screen that track them. Each form registers with one
 * application, whose screen holds the live forms, their stacking order and the active form, and
 * whose modal stack holds the running modal forms. Closing and freeing are split in two: Close on
 * a modal form and Release only leave a mark, which ProcessMessages or the end of ShowModal acts
 * on later. Event handlers can move the focus, hide forms or free them, so state is set before a
 * handler runs and tested again after it.
 */
#include "platform/vcl/forms.h"

#include <algorithm>

#include "platform/core/text.h"
#include "platform/vcl/menus.h"

namespace {

TApplication* g_current = nullptr;

TApplication& DefaultApplication() {
  // Lives until exit; a function-local static keeps initialisation order safe.
  static TApplication* app = new TApplication();
  return *app;
}

// Fires OnDestroy of the forms and data modules `owner` owns while they are still whole
// (the owner's own destructor is about to delete them).
void BeforeDestroyOwned(TComponent* owner) {
  for (int i = owner->ComponentCount() - 1; i >= 0; --i) {
    // Freeing one component can take others with it, so the count is read again. With five
    // components, if the first Free removes two, index 3 is skipped and the walk goes on at 2.
    if (i >= owner->ComponentCount()) continue;
    TComponent* c = owner->Components(i);
    if (auto* f = dynamic_cast<TForm*>(c)) {
      f->Free();
    } else if (auto* d = dynamic_cast<TDataModule*>(c)) {
      d->Free();
    }
  }
}

}  // namespace

// ---- TForm ----------------------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  // A form belongs to the application that (directly or through its owners) owns it.
  app_ = nullptr;
  // The nearest application up the owner chain wins; a form with none above it joins the current
  // one. app_ must be set before the form can register with its screen.
  for (TComponent* o = owner; o; o = o->Owner())
    if (auto* a = dynamic_cast<TApplication*>(o)) {
      app_ = a;
      break;
    }
  if (!app_) app_ = &TApplication::Current();
  app_->screen_.forms_.push_back(this);
  visible_ = false;  // a form starts hidden; no events yet
  SetTabStop(false);
}

TForm::~TForm() {
  // Owned forms go first, while this form is still registered. After that, every pointer the
  // application and screen hold to this form is removed, since none of them may outlive it.
  // OnDestroy is not fired here: Free does that.
  BeforeDestroyOwned(this);
  activeControl_ = nullptr;
  auto& forms = app_->screen_.forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  auto& z = app_->screen_.zorder_;
  z.erase(std::remove(z.begin(), z.end(), this), z.end());
  if (app_->screen_.activeForm_ == this) app_->screen_.activeForm_ = nullptr;
  auto& ms = app_->modalStack_;
  ms.erase(std::remove(ms.begin(), ms.end(), this), ms.end());
  if (app_->mainForm_ == this) app_->mainForm_ = nullptr;
}

void TForm::AfterConstruction() {
  if (created_) return;
  // Set before the handler runs, so a nested call cannot fire OnCreate twice.
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TForm::BeforeDestruction() {
  if (destroyFired_) return;
  destroyFired_ = true;
  if (OnDestroy) OnDestroy(this);
}

void TForm::Free() {
  BeforeDestruction();
  delete this;
}

// Only marks the form, so it can be called from the form's own handlers. ProcessMessages deletes
// it later.
void TForm::Release() { released_ = true; }

void TForm::SetVisible(bool v) {
  if (v == Visible()) return;
  TControl::SetVisible(v);
  if (v) {
    if (OnShow) OnShow(this);
    // OnShow may have hidden the form again, so visibility is tested once more before activating.
    if (Visible()) Activate();
  } else {
    if (OnHide) OnHide(this);
    // Read before Deactivate clears the active form; otherwise no other window would ever be
    // brought forward.
    bool wasActive = Active();
    Deactivate();
    // The next activation then chooses a control and runs its enter handlers afresh.
    focusEntered_ = false;
    // The window under it becomes the active one (a modal form's caller is reactivated by
    // ShowModal itself).
    if (wasActive && !modal_)
      if (TForm* next = app_->screen_.TopVisibleForm(this)) next->Activate();
  }
}

bool TForm::CanFocus() const { return Visible() && Enabled(); }

bool TForm::Active() const { return app_->screen_.activeForm_ == this; }

void TForm::Activate() {
  TScreen& s = app_->screen_;
  if (s.activeForm_ == this) return;
  TForm* prev = s.activeForm_;
  // Changed before any handler runs, so the previous form's OnDeactivate already sees the new
  // active form. The back of zorder_ is the top.
  s.activeForm_ = this;
  s.zorder_.erase(std::remove(s.zorder_.begin(), s.zorder_.end(), this), s.zorder_.end());
  s.zorder_.push_back(this);
  if (prev && s.IsAlive(prev) && prev->OnDeactivate) prev->OnDeactivate(prev);
  if (OnActivate) OnActivate(this);
  FocusInitialControl();
}

void TForm::Deactivate() {
  TScreen& s = app_->screen_;
  if (s.activeForm_ != this) return;
  s.activeForm_ = nullptr;
  if (OnDeactivate) OnDeactivate(this);
}

void TForm::FocusInitialControl() {
  // A form whose control already has the focus keeps it when reactivated, and no enter events fire
  // again.
  if (focusEntered_ || !Visible()) return;
  TWinControl* c = activeControl_;
  // The remembered control is preferred; if it cannot take the focus, the first tab stop that can
  // is used.
  if (!c || !c->CanFocus()) {
    c = nullptr;
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    for (TWinControl* w : list)
      if (w->TabStop() && w->CanFocus()) {
        c = w;
        break;
      }
  }
  activeControl_ = nullptr;
  if (c) SetActiveControl(c);
}

void TForm::ForgetControl(const TControl* c) {
  if (c == this) return;
  auto* w = dynamic_cast<const TWinControl*>(c);
  // Removing a container also takes away the focused control inside it. Both pointers are dropped
  // so that later focus changes never touch a control that has left.
  if (activeControl_ && (c == activeControl_ || (w && w->ContainsControl(activeControl_)))) {
    activeControl_ = nullptr;
    focusEntered_ = false;
  }
  if (exiting_ && (c == exiting_ || (w && w->ContainsControl(exiting_)))) exiting_ = nullptr;
}

void TForm::SetActiveControl(TWinControl* c) {
  if (c == this) c = nullptr;
  // A hidden form may remember a control that cannot take the focus yet; FocusInitialControl
  // checks it when the form is activated.
  if (c && (GetParentForm(c) != this || (Visible() && !c->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (!Visible()) {
    activeControl_ = c;
    focusEntered_ = false;
    return;
  }
  if (exiting_ && c == exiting_ && !focusEntered_) {
    // An exit handler puts the focus back on its own control: it simply stays there.
    activeControl_ = c;
    focusEntered_ = true;
    return;
  }
  // Only a control that was really entered gets exit handlers; one merely remembered does not.
  TWinControl* old = focusEntered_ ? activeControl_ : nullptr;
  if (old == c && (c == nullptr || focusEntered_)) return;
  if (old) {
    // While `old` runs its exit handlers the focus is nowhere; a handler that moves the focus
    // itself (or puts it back on `old`) wins over this change.
    focusEntered_ = false;
    TWinControl* outerExiting = exiting_;
    exiting_ = old;
    // Restores exiting_ on every way out, including the early return and a throw, so focus changes
    // nested inside exit handlers unwind in order.
    struct ExitingScope {
      TWinControl*& slot;
      TWinControl* saved;
      ~ExitingScope() { slot = saved; }
    } scope{exiting_, outerExiting};
    try {
      // Exits run from the old control outwards and stop at the first parent that also holds the
      // new one. Moving from an edit on panel A to one on panel B exits the edit, then A; the
      // enters below then run B before its edit.
      for (TWinControl* x = old; x && x != this && !(c && x->ContainsControl(c));
           x = x->Parent()) {
        x->DoExit();
        if (focusEntered_) return;  // a handler moved the focus
      }
    } catch (...) {
      // A raising exit handler keeps the focus on the old control, which is how a refused field
      // value holds the user there. If a handler has already moved the focus, that move stands.
      if (!focusEntered_) {
        activeControl_ = old;
        focusEntered_ = true;
      }
      throw;
    }
  }
  activeControl_ = c;
  if (!c) return;
  focusEntered_ = true;
  std::vector<TWinControl*> chain;
  for (TWinControl* x = c; x && x != this && !(old && x->ContainsControl(old)); x = x->Parent())
    chain.push_back(x);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->DoEnter();
    // The newer change has run its own enter handlers, so the rest of this chain is dropped.
    if (activeControl_ != c) return;  // an enter handler moved the focus on
  }
}

void TForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return;
  int n = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[static_cast<size_t>(i)] == current) start = i;
  // For a control not in the list, start is set so that the first step lands on an end: with three
  // controls, forward gives (2+1)%3 = 0 and backward (0-1+3)%3 = 2.
  if (start < 0) start = forward ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    int i = forward ? (start + step) % n : (start - step + n) % n;
    TWinControl* w = list[static_cast<size_t>(i)];
    if (w == current) break;
    if ((!checkTabStop || w->TabStop()) && w->CanFocus()) {
      SetActiveControl(w);
      return;
    }
  }
}

void TForm::SelectFirst() {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  for (TWinControl* w : list)
    if (w->TabStop() && w->CanFocus()) {
      SetActiveControl(w);
      return;
    }
}

bool TForm::IsShortCut(TShortCut sc) {
  if (sc == scNone) return false;
  TControl* start = (focusEntered_ && activeControl_) ? static_cast<TControl*>(activeControl_)
                                                      : static_cast<TControl*>(this);
  // Menus are asked from the focused control outwards, ending with the form, so the innermost one
  // that takes the key wins.
  for (TControl* c = start; c; c = c->Parent())
    if (c->PopupMenu() && c->PopupMenu()->IsShortCut(sc)) return true;
  return false;
}

void TForm::DispatchKey(Word key, TShiftState shift) {
  TWinControl* target = (focusEntered_ && activeControl_) ? activeControl_ : this;
  // Shortcuts come before everything else; a key taken by a menu produces neither key events nor a
  // character.
  if (IsShortCut(ShortCut(key, shift))) return;
  if (key == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !target->WantTabs()) {
    // With no focused control, null makes the search start at the first control, or at the last
    // one with Shift.
    SelectNext(target == this ? nullptr : target, !(shift & ssShift));
    return;
  }
  // The character message comes from the key as typed, whatever the key-down handlers did
  // to their copy of the key (the platform translates the message before dispatching it).
  const char typed = KeyToChar(key, shift);
  Word k = key;
  // A preview handler can set k to 0 to keep the key from the control. Preview is skipped when the
  // form is itself the target.
  if (keyPreview_ && target != this && OnKeyDown) OnKeyDown(this, k, shift);
  if (k != 0) target->KeyDown(k, shift);
  if (!typed) return;
  char ch = typed;
  if (keyPreview_ && target != this && OnKeyPress) OnKeyPress(this, ch);
  if (ch != 0) target->KeyPress(ch);
}

void TForm::Show() {
  SetVisible(true);
  // Needed for a form that is already visible, where SetVisible does nothing; otherwise it returns
  // at once.
  Activate();
}

TModalResult TForm::ShowModal() {
  if (Visible() || !Enabled() || modal_)
    throw EInvalidOperation("Cannot make a visible window modal");
  TScreen& s = app_->screen_;
  TForm* previous = s.activeForm_;
  modal_ = true;
  modalResult_ = mrNone;
  app_->modalStack_.push_back(this);
  auto finish = [&] {
    auto& ms = app_->modalStack_;
    ms.erase(std::remove(ms.begin(), ms.end(), this), ms.end());
    // modal_ is still true here, so hiding does not activate whichever form lies below. The form
    // active before the call is reactivated instead, if it still exists and is visible.
    if (Visible()) SetVisible(false);
    modal_ = false;
    if (previous && s.IsAlive(previous) && previous->Visible()) previous->Activate();
  };
  try {
    Show();
    if (IModalDriver* d = app_->modalDriver_) d->RunModal(*this);
    // Reached with the form still open when the driver returned without closing it, or when no
    // driver is set. A result already chosen is kept and still goes through OnCloseQuery and
    // OnClose.
    if (Visible()) {
      // Nobody closed the form: it is closed as the window's close button would.
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      if (!CloseModal())
        throw EUnscriptedDialog("Modal form '" + Name() + "' (" + ClassName() +
                                ") stayed open: its OnClose kept it open after the script "
                                "finished with it");
    }
  } catch (...) {
    finish();
    throw;
  }
  // Copied before finish, whose hide and activation handlers could change it.
  TModalResult r = modalResult_;
  finish();
  return r;
}

bool TForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

bool TForm::CloseModal() {
  try {
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
      action = TCloseAction::caHide;
      if (OnClose) OnClose(this, action);
    }
    if (action == TCloseAction::caNone) {
      // Clearing the result keeps the form open; otherwise ProcessMessages would try to close it
      // again on its next pass.
      modalResult_ = mrNone;
      return false;
    }
    if (action == TCloseAction::caFree) Release();
  } catch (...) {
    // The platform's modal loop reports the error and keeps the form open.
    modalResult_ = mrNone;
    // Errors that HandleException does not catch, such as an unscripted dialog, pass on through
    // here to the caller.
    app_->HandleException(this, std::current_exception());
    return false;
  }
  SetVisible(false);
  return true;
}

void TForm::Close() {
  if (modal_) {
    // Only sets the result. The close handlers run later in CloseModal, which may still refuse.
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case TCloseAction::caNone: break;
    case TCloseAction::caHide: SetVisible(false); break;
    case TCloseAction::caMinimize: windowState_ = TWindowState::wsMinimized; break;
    case TCloseAction::caFree:
      // Hidden at once but deleted later, because this method may be running inside one of the
      // form's own handlers.
      SetVisible(false);
      Release();
      break;
  }
}

void TForm::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
}

TForm* GetParentForm(const TControl* c) {
  // The search starts at the control itself, so a form is its own parent form.
  for (; c; c = c->Parent())
    if (auto* f = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(f);
  return nullptr;
}

// ---- TDataModule, TScreen, cursor -----------------------------------------------------------

void TDataModule::Free() {
  if (OnDestroy) {
    // Taken out before the call so that it cannot fire twice. It runs before the owned forms and
    // modules are freed, so it can still use them.
    auto handler = std::move(OnDestroy);
    OnDestroy = nullptr;
    handler(this);
  }
  BeforeDestroyOwned(this);
  delete this;
}

TForm* TScreen::FindForm(const std::string& name) const {
  for (TForm* f : forms_)
    if (SameText(f->Name(), name)) return f;
  return nullptr;
}

TForm* TScreen::TopVisibleForm(const TForm* except) const {
  // Forms enter zorder_ when activated, so the most recently activated visible form is found
  // first.
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
    if (*it != except && (*it)->Visible()) return *it;
  return nullptr;
}

bool TScreen::IsAlive(const TForm* f) const {
  // Compares addresses only and never reads through the pointer, so it may be asked about a form
  // already deleted.
  return std::find(forms_.begin(), forms_.end(), f) != forms_.end();
}

// The screen is kept by reference, so the cursor is restored on the same screen even if the
// current application changes meanwhile.
TCursorGuard::TCursorGuard(TCursor c) : screen_(Screen()), saved_(screen_.Cursor()) {
  screen_.SetCursor(c);
}

TCursorGuard::~TCursorGuard() { screen_.SetCursor(saved_); }

// ---- TFormClasses ---------------------------------------------------------------------------

void TFormClasses::Register(const std::string& className, TFactory factory) {
  // Names are stored in upper case, so lookups ignore case; registering a name again replaces its
  // factory.
  factories_[UpperCase(className)] = factory;
}

TFormClasses::TFactory TFormClasses::Find(const std::string& className) const {
  auto it = factories_.find(UpperCase(className));
  return it == factories_.end() ? nullptr : it->second;
}

TFormClasses& FormClasses() {
  static TFormClasses classes;
  return classes;
}

// ---- TApplication ---------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr), formClasses_(&::FormClasses()) {
  SetName("Application");
}

TApplication::~TApplication() {
  BeforeDestroyOwned(this);
  // Cleared before Current() is called below; otherwise the forms would be handed back to the
  // application being destroyed.
  if (g_current == this) g_current = nullptr;
  // Forms nobody owns outlive this object: they move to the process default (created only
  // then, so that unloading a module that freed its forms creates nothing).
  if (!screen_.forms_.empty() && this != &Current()) {
    TApplication& fallback = Current();
    for (TForm* f : screen_.forms_) {
      // A form's destructor reaches its screen through app_, so that pointer must move along with
      // the registration.
      f->app_ = &fallback;
      fallback.screen_.forms_.push_back(f);
    }
  }
  screen_.forms_.clear();
}

TApplication& TApplication::Current() { return g_current ? *g_current : DefaultApplication(); }

void TApplication::SetCurrent(TApplication* app) { g_current = app; }

void TApplication::HandleException(TComponent* sender, std::exception_ptr e) {
  try {
    // Rethrowing lets the handlers pick by type. Anything that is neither EAbort nor Exception
    // leaves this method unhandled.
    std::rethrow_exception(e);
  } catch (EAbort&) {
    // The silent abort ends the operation without a message.
  } catch (Exception& ex) {
    if (OnException) {
      OnException(sender, ex);
    } else {
      ShowException(ex);
    }
  }
}

void TApplication::ShowException(const Exception& e) {
  MessageBox(e.Message(), title_, MB_OK | MB_ICONERROR);
}

void TApplication::ProcessMessages() {
  if (!modalStack_.empty()) {
    TForm* top = modalStack_.back();
    // Only the innermost modal form can close; those beneath wait until it has left the stack.
    if (top->Visible() && top->modalResult_ != mrNone) top->CloseModal();
  }
  // Collected first because Free changes forms_. Each one is checked again, since freeing a form
  // also frees the forms it owns. Forms still in a modal loop wait for a later call.
  std::vector<TForm*> released;
  for (TForm* f : screen_.forms_)
    if (f->released_) released.push_back(f);
  for (TForm* f : released)
    if (screen_.IsAlive(f) && std::find(modalStack_.begin(), modalStack_.end(), f) ==
                                  modalStack_.end())
      f->Free();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption,
                             unsigned flags) {
  TShownMessage m;
  m.Text = text;
  m.Caption = caption;
  m.Origin = "MessageBox";
  // Bits 4-7 give the icon and bits 0-3 the buttons: 0x124 (MB_YESNO, MB_ICONQUESTION,
  // MB_DEFBUTTON2) becomes a confirmation with Yes and No. The default-button flag lies outside
  // both masks and has no effect.
  switch (flags & 0xF0) {
    case MB_ICONERROR: m.Kind = TMsgDlgType::mtError; break;
    case MB_ICONQUESTION: m.Kind = TMsgDlgType::mtConfirmation; break;
    case MB_ICONWARNING: m.Kind = TMsgDlgType::mtWarning; break;
    case MB_ICONINFORMATION: m.Kind = TMsgDlgType::mtInformation; break;
    default: m.Kind = TMsgDlgType::mtCustom; break;
  }
  switch (flags & 0x0F) {
    case MB_OKCANCEL: m.Buttons = mbOKCancel; break;
    case MB_ABORTRETRYIGNORE: m.Buttons = mbAbortRetryIgnore; break;
    case MB_YESNOCANCEL: m.Buttons = mbYesNoCancel; break;
    case MB_YESNO: m.Buttons = mbYesNo; break;
    case MB_RETRYCANCEL: m.Buttons = mbRetry | mbCancel; break;
    default: m.Buttons = mbOK; break;
  }
  // Modal results and the box's ID results share their numbers (IDYES == mrYes ...).
  return responder_.Answer(std::move(m));
}

void TApplication::CreateHandle() {
  // The object's own address serves as a non-zero handle; repeated calls keep it.
  if (!handle_) handle_ = reinterpret_cast<uintptr_t>(this);
}

std::string TApplication::DialogCaption(TMsgDlgType t) const {
  return captions_[static_cast<int>(t)];
}

std::string TApplication::ButtonCaption(TMsgDlgButtons button) const {
  auto it = buttonCaptions_.find(button);
  // An empty result means no caption was set; MessageDlg then uses the button's built-in name.
  return it == buttonCaptions_.end() ? "" : it->second;
}

void TApplication::SetButtonCaption(TMsgDlgButtons button, const std::string& caption) {
  buttonCaptions_[button] = caption;
}

void TApplication::SetDialogCaption(TMsgDlgType t, const std::string& caption) {
  captions_[static_cast<int>(t)] = caption;
}

void TApplication::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
}

TApplication& Application() { return TApplication::Current(); }
TScreen& Screen() { return Application().Screen(); }
TClipboard& Clipboard() { return Application().Clipboard(); }
