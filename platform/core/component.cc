/*
 * Implements ownership and death notices between components. Each component keeps a list of what
 * it owns and a list of notification partners, and both kinds of link are held at both ends, so
 * that a destructor can undo them from either side. Destruction tells the partners first, then
 * frees the children, then leaves the owner.
 */
#include "platform/core/component.h"

#include <algorithm>

#include "platform/core/text.h"

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  // Tell the watchers first: they may still look at this object's name.
  auto watchers = freeNotifies_;
  // The loop runs over a copy, so a watcher that calls RemoveFreeNotification from its
  // Notification cannot disturb the iteration.
  freeNotifies_.clear();
  for (TComponent* w : watchers) {
    auto& v = w->freeNotifies_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    w->Notification(this, TOperation::opRemove);
  }
  // Free owned components, last created first.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    // Detaching first clears the child's owner_, so its destructor does not come back to edit this
    // list. The Notification this triggers is the base one, since derived parts are already
    // destroyed here.
    RemoveComponent(c);
    delete c;
  }
  if (owner_) owner_->RemoveComponent(this);
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& v = owner_->components_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // Unnamed components have an empty name, so an empty search would otherwise match the first of
  // them.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* c) {
  if (!c || c->owner_ == this) return;
  if (c->owner_) c->owner_->RemoveComponent(c);
  components_.push_back(c);
  c->owner_ = this;
  Notification(c, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it == components_.end()) return;
  components_.erase(it);
  c->owner_ = nullptr;
  Notification(c, TOperation::opRemove);
}

void TComponent::FreeNotification(TComponent* c) {
  if (!c || c == this) return;
  if (std::find(c->freeNotifies_.begin(), c->freeNotifies_.end(), this) == c->freeNotifies_.end())
    c->freeNotifies_.push_back(this);
  // Both directions, so whichever dies first unhooks itself from the other.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), c) == freeNotifies_.end())
    freeNotifies_.push_back(c);
}

void TComponent::RemoveFreeNotification(TComponent* c) {
  if (!c) return;
  auto& a = c->freeNotifies_;
  a.erase(std::remove(a.begin(), a.end(), this), a.end());
  auto& b = freeNotifies_;
  b.erase(std::remove(b.begin(), b.end(), c), b.end());
}

void TComponent::Notification(TComponent*, TOperation) {}
