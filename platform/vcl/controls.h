// Headless controls: the state and events of the original platform's controls, nothing drawn.
//
// A control has an Owner (who frees it, and by whom it is found by name) and a Parent (the
// container it sits in, which gives visibility, enabled state and tab order). A parent frees the
// child controls still inside it when it is destroyed, as the original platform does.
// Events are std::function members named as the platform names them (OnClick, OnExit...).
// Focus lives in the form (see forms.h); a control asks its form to move the focus.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/graphics.h"
#include "platform/core/exceptions.h"
#include "platform/vcl/keys.h"

class TWinControl;
class TForm;
class TPopupMenu;

using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TKeyEvent = std::function<void(TComponent* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TComponent* Sender, char& Key)>;

// Colours: platform/core/graphics.h

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TFont {
  std::string Name = "Tahoma";
  int Size = 8;
  TColor Color = clWindowText;
  bool Bold = false;
};

// Raised on operations the platform refuses (focusing a hidden control, showing a visible
// form modally...). Message texts are the platform's.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

#define VCL_CLASS_NAME(cls) \
  std::string ClassName() const override { return #cls; }

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;
  VCL_CLASS_NAME(TControl)

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The form this control sits in (walking parents), or nullptr.
  TForm* ParentForm() const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool e);
  // Visible and enabled here and in every parent up to the form (the form itself included).
  bool Showing() const;

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& c) { caption_ = c; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h) { hint_ = h; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  virtual bool ReadOnly() const { return readOnly_; }
  virtual void SetReadOnly(bool r) { readOnly_ = r; }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a) { align_ = a; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { left_ = v; }
  void SetTop(int v) { top_ = v; }
  void SetWidth(int v) { width_ = v; }
  void SetHeight(int v) { height_ = v; }
  void SetBounds(int l, int t, int w, int h) { left_ = l; top_ = t; width_ = w; height_ = h; }

  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* m);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  // Nothing is drawn: repaint requests are accepted and ignored.
  void Repaint() {}
  void Invalidate() {}
  void Update() {}
  // Fires OnClick (buttons and check boxes add their own effect first).
  virtual void Click();
  virtual void DblClick();

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  friend class TWinControl;
  friend class TForm;
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  bool readOnly_ = false;
  bool showHint_ = false;
  std::string caption_;
  std::string hint_;
  TColor color_ = clBtnFace;
  TFont font_;
  TAlign align_ = TAlign::alNone;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TPopupMenu* popupMenu_ = nullptr;
};

// A control that can hold other controls and take the focus.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner = nullptr);
  ~TWinControl() override;
  VCL_CLASS_NAME(TWinControl)

  void SetParent(TWinControl* parent) override;
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
  // True when `c` is this control or sits somewhere inside it.
  bool ContainsControl(const TControl* c) const;

  // Position among the parent's windowed children; setting it shifts the others.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  // Visible and enabled up to its form, and the form is visible.
  virtual bool CanFocus() const;
  bool Focused() const;
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot.
  void SetFocus();
  // The focusable windowed controls inside this one, in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& out) const;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TNotifyEvent OnChange;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // Key handling of the control itself, after the form's key preview: fires OnKeyDown /
  // OnKeyPress, then the control's own reaction when the key is still there (non-zero).
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // Focus events. Data-aware controls hand their text to the field in DoExit before OnExit;
  // an exception from DoExit keeps the focus where it was.
  virtual void DoEnter();
  virtual void DoExit();
  // Whether the control takes Enter as text (memos) and Tab (grids with tabs).
  virtual bool WantReturns() const { return false; }
  virtual bool WantTabs() const { return false; }

 protected:
  virtual void Change();  // fires OnChange

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
};

// A control that never takes the focus (labels, speed buttons, images, bevels).
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  VCL_CLASS_NAME(TGraphicControl)
};

// Creates a control owned by `owner`, named, placed in `parent` (may be nullptr).
template <class T>
T* NewControl(TComponent* owner, const std::string& name, TWinControl* parent = nullptr) {
  T* c = new T(owner);
  c->SetName(name);
  if (parent) c->SetParent(parent);
  return c;
}
