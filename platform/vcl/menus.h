// Pop-up menus and menu items. An item's short-cut fires (clicks the item) when the key is
// pressed in a control whose pop-up menu - or whose parent's, or whose form's - holds it; the
// form checks short-cuts before the key reaches any key event (see TForm::DispatchKey).
// Hidden items keep their short-cuts, as on the original platform; disabled ones do nothing.
#pragma once
#include <string>
#include <vector>

#include "platform/vcl/controls.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TMenuItem() override;
  VCL_CLASS_NAME(TMenuItem)

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c) { caption_ = c; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h) { hint_ = h; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut sc) { shortCut_ = sc; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool c) { checked_ = c; }
  bool IsLine() const { return caption_ == "-"; }

  // Sub-items. The parent item does not own them (the form does); freeing either unlinks.
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* ParentItem() const { return parent_; }
  // The enabled-or-not item with this short-cut, depth first, or nullptr.
  TMenuItem* FindShortCut(TShortCut sc);

  // Fires OnClick when the item is enabled.
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  std::string caption_, hint_;
  TShortCut shortCut_ = scNone;
  bool enabled_ = true, visible_ = true, checked_ = false;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner = nullptr);
  ~TPopupMenu() override;
  VCL_CLASS_NAME(TPopupMenu)

  TMenuItem& Items() { return *root_; }
  // Adds a new item owned by this menu's owner: caption, short-cut text ("Ctrl+Del", "" for
  // none), name.
  TMenuItem* AddItem(const std::string& name, const std::string& caption,
                     const std::string& shortCut = "", TNotifyEvent onClick = nullptr);
  // Clicks the item with this short-cut; true when one was found (a disabled one does
  // nothing but still takes the key).
  bool IsShortCut(TShortCut sc);
  void Popup(int x, int y);
  TNotifyEvent OnPopup;

 private:
  TMenuItem* root_;
};
