/*
 * Maintains the tree of parents and children and tells the form when a control can no longer hold
 * the focus. A parent keeps two lists, controls_ with all children and tabList_ with the windowed
 * ones in tab order, and both must change together. The form is found by walking up the parents,
 * so it has to be told before a link is cut. The event methods just call their handler when one is
 * set.
 */
#include "platform/vcl/controls.h"

#include <algorithm>

#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (TForm* f = ParentForm()) f->ForgetControl(this);
  if (parent_) {
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    auto& t = parent_->tabList_;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
    parent_ = nullptr;
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    // Must run while parent_ still leads to the old form; after the assignment below, ParentForm
    // would find the new form or none.
    if (TForm* f = ParentForm()) f->ForgetControl(this);
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    auto& t = parent_->tabList_;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->controls_.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this)) parent_->tabList_.push_back(w);
  }
}

TForm* TControl::ParentForm() const { return GetParentForm(this); }

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // A control that goes away takes the focus with it, as a hidden window loses it.
  if (!v)
    if (TForm* f = ParentForm(); f && f != this) f->ForgetControl(this);
}

void TControl::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (!e)
    if (TForm* f = ParentForm(); f && f != this) f->ForgetControl(this);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return true;
}

void TControl::SetPopupMenu(TPopupMenu* m) {
  // The old menu is unregistered before the pointer is replaced, so Notification has to compare
  // with the current menu alone.
  if (popupMenu_) RemoveFreeNotification(popupMenu_);
  popupMenu_ = m;
  if (m) FreeNotification(m);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == TOperation::opRemove && c == popupMenu_) popupMenu_ = nullptr;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The platform frees child controls with their parent, whoever owns them.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    // Detaching first takes the child out of controls_, which lets the loop end and leaves its
    // destructor no parent to update. The back is read afresh on each pass because deleting one
    // child may remove others.
    c->SetParent(nullptr);
    delete c;
  }
}

void TWinControl::SetParent(TWinControl* parent) {
  // Checked before anything changes, so a refused parent leaves the tree as it was. A cycle would
  // make the walks up the parents endless.
  if (parent && (parent == this || ContainsControl(parent)))
    throw EInvalidOperation("Control '" + Name() + "' cannot have itself as parent");
  TControl::SetParent(parent);
}

bool TWinControl::ContainsControl(const TControl* c) const {
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& t = Parent()->tabList_;
  auto it = std::find(t.begin(), t.end(), this);
  return it == t.end() ? -1 : static_cast<int>(it - t.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& t = Parent()->tabList_;
  // The order counts among the remaining siblings: moving A to 2 in A, B, C leaves B, C, then
  // gives B, C, A. An order out of range puts the control last.
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
  if (order < 0 || order > static_cast<int>(t.size())) order = static_cast<int>(t.size());
  t.insert(t.begin() + order, this);
}

bool TWinControl::CanFocus() const {
  TForm* f = ParentForm();
  if (!f) return false;
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TForm* f = ParentForm();
  return f && f->ActiveControl() == this && f->focusEntered_;
}

void TWinControl::SetFocus() {
  TForm* f = ParentForm();
  if (!f || !CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (f == this) return;
  f->SetActiveControl(this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& out) const {
  // Appends to `out` without clearing it, and tests neither visibility nor TabStop.
  for (TWinControl* c : tabList_) {
    out.push_back(c);
    c->GetTabOrderList(out);
  }
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::Change() {
  if (OnChange) OnChange(this);
}
