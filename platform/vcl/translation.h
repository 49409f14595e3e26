// Translation components: a language dispatcher (one per module, in the data module) and the
// translation components owned by forms. A translation component holds, per language, the
// captions and hints of its form's components and message strings by key ("IDS_0"...).
// Languages are numbered from 1 (1 Portuguese, 2 Spanish, 3 English by default). Switching
// the dispatcher's language switches every linked component at once; an empty translation
// falls back to the first language's text.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/dialogs.h"

class TsiLang;

class TsiLangDispatcher : public TComponent {
 public:
  explicit TsiLangDispatcher(TComponent* owner = nullptr);
  ~TsiLangDispatcher() override;
  VCL_CLASS_NAME(TsiLangDispatcher)

  const std::vector<std::string>& Languages() const { return languages_; }
  void SetLanguages(std::vector<std::string> names) { languages_ = std::move(names); }
  int ActiveLanguage() const { return active_; }
  // Every linked translation component follows.
  void SetActiveLanguage(int lang);

 private:
  friend class TsiLang;
  std::vector<std::string> languages_{"Portuguese", "Spanish", "English"};
  int active_ = 1;
  std::vector<TsiLang*> linked_;
};

// Texts of one item in languages 1, 2, 3...
using TLangTexts = std::vector<std::string>;

class TsiLang : public TComponent {
 public:
  explicit TsiLang(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TsiLang() override;
  VCL_CLASS_NAME(TsiLang)

  // Links to a dispatcher (nullptr unlinks) and takes its active language.
  void SetLangDispatcher(TsiLangDispatcher* d);
  TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
  int ActiveLanguage() const { return active_; }
  // Applies the captions and hints of that language to the owner's components.
  void SetActiveLanguage(int lang);

  // `component` is a name among the owner's components, or the owner's own name.
  void AddCaption(const std::string& component, TLangTexts texts);
  void AddHint(const std::string& component, TLangTexts texts);
  void AddString(const std::string& key, TLangTexts texts);
  // The caption of the application's message boxes of a kind; applied with the language, so
  // the boxes shown afterwards carry the active language's caption.
  void AddDialogCaption(TMsgDlgType kind, TLangTexts texts);
  // The same for the message boxes' button captions.
  void AddDialogButton(TMsgDlgButtons button, TLangTexts texts);

  // The text in the active language ("" when the key is unknown or its text empty).
  std::string GetText(const std::string& key) const;
  // The text in the active language, else in the first language.
  std::string GetTextOrDefault(const std::string& key) const;
  // Applies the active language again (after adding translations).
  void Apply();

 private:
  friend class TsiLangDispatcher;
  struct Entry {
    std::string component;
    bool hint;
    TLangTexts texts;
  };
  static std::string Pick(const TLangTexts& t, int lang);
  TsiLangDispatcher* dispatcher_ = nullptr;
  int active_ = 1;
  std::vector<Entry> entries_;
  std::map<std::string, TLangTexts> strings_;
  std::vector<std::pair<TMsgDlgType, TLangTexts>> dialogCaptions_;
  std::vector<std::pair<TMsgDlgButtons, TLangTexts>> dialogButtons_;
};
