/*
 * Keeps a form's captions and hints, the message boxes' texts and keyed strings in step with one
 * language number. A dispatcher passes its number to the components in linked_, and each stores it
 * and runs Apply(), which writes the texts out. The link is held on both sides, so each destructor
 * clears the other's pointer.
 */
#include "platform/vcl/translation.h"

#include <algorithm>

#include "platform/core/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"

TsiLangDispatcher::TsiLangDispatcher(TComponent* owner) : TComponent(owner) {}

TsiLangDispatcher::~TsiLangDispatcher() {
  for (TsiLang* l : linked_) l->dispatcher_ = nullptr;
}

void TsiLangDispatcher::SetActiveLanguage(int lang) {
  active_ = lang;
  // Iterates over a copy, because a link or unlink during the loop would change linked_ and
  // invalidate its iterators.
  auto linked = linked_;
  for (TsiLang* l : linked) l->SetActiveLanguage(lang);
}

TsiLang::~TsiLang() { SetLangDispatcher(nullptr); }

void TsiLang::SetLangDispatcher(TsiLangDispatcher* d) {
  if (dispatcher_) {
    auto& v = dispatcher_->linked_;
    // Unlinking first also keeps a second link to the same dispatcher from listing this component
    // twice.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  dispatcher_ = d;
  if (d) {
    d->linked_.push_back(this);
    SetActiveLanguage(d->ActiveLanguage());
  }
}

void TsiLang::SetActiveLanguage(int lang) {
  active_ = lang;
  Apply();
}

void TsiLang::AddCaption(const std::string& component, TLangTexts texts) {
  // Nothing reaches the screen until Apply() runs. Of two entries for one component, the later
  // wins.
  entries_.push_back({component, false, std::move(texts)});
}

void TsiLang::AddHint(const std::string& component, TLangTexts texts) {
  entries_.push_back({component, true, std::move(texts)});
}

void TsiLang::AddString(const std::string& key, TLangTexts texts) {
  strings_[key] = std::move(texts);
}

std::string TsiLang::Pick(const TLangTexts& t, int lang) {
  // With texts {"Sim", ""}, languages 2 and 3 both give "Sim": one is empty, the other out of
  // range.
  if (lang >= 1 && static_cast<size_t>(lang) <= t.size() && !t[static_cast<size_t>(lang) - 1].empty())
    return t[static_cast<size_t>(lang) - 1];
  return t.empty() ? "" : t.front();
}

std::string TsiLang::GetText(const std::string& key) const {
  auto it = strings_.find(key);
  // Unlike Pick(), there is no fallback to the first language here.
  if (it == strings_.end() || active_ < 1 || static_cast<size_t>(active_) > it->second.size())
    return "";
  return it->second[static_cast<size_t>(active_) - 1];
}

std::string TsiLang::GetTextOrDefault(const std::string& key) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? "" : Pick(it->second, active_);
}

void TsiLang::AddDialogCaption(TMsgDlgType kind, TLangTexts texts) {
  dialogCaptions_.emplace_back(kind, std::move(texts));
}

void TsiLang::AddDialogButton(TMsgDlgButtons button, TLangTexts texts) {
  dialogButtons_.emplace_back(button, std::move(texts));
}

void TsiLang::Apply() {
  TComponent* owner = Owner();
  if (!owner) return;
  for (const auto& [kind, texts] : dialogCaptions_)
    Application().SetDialogCaption(kind, Pick(texts, active_));
  for (const auto& [button, texts] : dialogButtons_)
    Application().SetButtonCaption(button, Pick(texts, active_));
  for (const Entry& e : entries_) {
    TComponent* c = SameText(owner->Name(), e.component) ? owner : owner->FindComponent(e.component);
    // A name that matches no component is skipped without an error.
    if (!c) continue;
    std::string text = Pick(e.texts, active_);
    if (auto* ctl = dynamic_cast<TControl*>(c)) {
      if (e.hint) ctl->SetHint(text);
      else ctl->SetCaption(text);
    } else if (auto* mi = dynamic_cast<TMenuItem*>(c)) {
      if (e.hint) mi->SetHint(text);
      else mi->SetCaption(text);
    }
  }
}
