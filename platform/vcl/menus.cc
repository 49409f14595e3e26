/*
 * Links menu items into a tree through raw pointers and clicks the one whose short-cut was
 * pressed. Add and Remove change both ends of a link together, so an item has at most one parent.
 * A pop-up menu keeps its items under a root item of its own and searches from there.
 */
#include "platform/vcl/menus.h"

#include <algorithm>

TMenuItem::~TMenuItem() {
  // Unlinks upwards and downwards, so the tree keeps no pointer to this item; sub-items are not
  // deleted.
  if (parent_) parent_->Remove(this);
  for (TMenuItem* i : items_) i->parent_ = nullptr;
}

void TMenuItem::Add(TMenuItem* item) {
  if (!item || item->parent_ == this) return;
  if (item->parent_) item->parent_->Remove(item);
  items_.push_back(item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut sc) {
  // Without this test scNone would match the first item that has no short-cut.
  if (sc == scNone) return nullptr;
  for (TMenuItem* i : items_) {
    if (i->shortCut_ == sc) return i;
    if (TMenuItem* sub = i->FindShortCut(sc)) return sub;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(nullptr)) {}

// Deletes only the root, whose destructor merely unlinks the items under it.
TPopupMenu::~TPopupMenu() { delete root_; }

TMenuItem* TPopupMenu::AddItem(const std::string& name, const std::string& caption,
                               const std::string& shortCut, TNotifyEvent onClick) {
  auto* item = new TMenuItem(Owner() ? Owner() : this);
  item->SetName(name);
  item->SetCaption(caption);
  if (!shortCut.empty()) {
    TShortCut sc = TextToShortCut(shortCut);
    if (sc == scNone) throw EInvalidOperation("Invalid short-cut '" + shortCut + "'");
    item->SetShortCut(sc);
  }
  item->OnClick = std::move(onClick);
  root_->Add(item);
  return item;
}

bool TPopupMenu::IsShortCut(TShortCut sc) {
  TMenuItem* item = root_->FindShortCut(sc);
  if (!item) return false;
  // A disabled item on the way up blocks the click but still takes the key.
  for (TMenuItem* p = item->ParentItem(); p && p != root_; p = p->ParentItem())
    if (!p->Enabled()) return true;
  item->Click();
  return true;
}

void TPopupMenu::Popup(int, int) {
  if (OnPopup) OnPopup(this);
}
