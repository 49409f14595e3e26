// Standard controls, headless: edits, memo, labels, buttons, check boxes, radio groups,
// combo boxes, panels, page controls, progress bar, image, date/time edits, timer.
//
// Setting a text, a check or an item index from code fires the events the platform fires for
// it (OnChange of edits, OnClick of check boxes and radio groups); user-only events (a combo's
// OnSelect/OnCloseUp, a page control's OnChange) are fired by the UI driver's user actions.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/strings.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/mask.h"

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TCustomEdit)

  // With an edit mask: the text as kept (see mask.h); EditText is what the control shows.
  virtual std::string Text() const { return mask_.Empty() ? text_ : mask_.Strip(text_); }
  const std::string& EditText() const { return text_; }
  // Fires OnChange when the text changes. With a mask the text is taken as typed keys.
  virtual void SetText(const std::string& t);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c) { charCase_ = c; }
  bool Modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }
  // Selection and caret, in characters.
  int SelStart() const { return selStart_; }
  void SetSelStart(int s);
  int SelLength() const { return selLength_; }
  void SetSelLength(int n);
  std::string SelText() const;
  void SetSelText(const std::string& s);  // replaces the selection, fires OnChange
  void SelectAll();
  void Clear() { SetText(""); }

  // Typing: printable characters replace the selection, backspace deletes, Ctrl+C/V/X use the
  // clipboard; nothing when read-only.
  void KeyPress(char& key) override;

 protected:
  // Stores without events (data-aware controls showing their field).
  void SetTextQuiet(const std::string& t);
  std::string ApplyCase(const std::string& s) const;
  void SetMask(const std::string& mask);
  const TEditMask& Mask() const { return mask_; }

 private:
  TEditMask mask_;
  std::string maskText_;
  std::string text_;
  int maxLength_ = 0;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  bool modified_ = false;
  int selStart_ = 0, selLength_ = 0;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  VCL_CLASS_NAME(TEdit)
};

class TMaskEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  VCL_CLASS_NAME(TMaskEdit)
  const std::string& EditMask() const { return editMask_; }
  void SetEditMask(const std::string& m) {
    editMask_ = m;
    SetMask(m);
  }

 private:
  std::string editMask_;
};

class TCustomMemo;

// The lines of a memo as the control shows them: with WordWrap and a wrap width, a long line
// is shown (and counted, read and deleted) as several lines; otherwise lines are the hard lines
// of the text. A trailing line break does not make an extra line.
class TMemoLines {
 public:
  explicit TMemoLines(TCustomMemo& memo) : memo_(memo) {}
  int Count() const;
  std::string operator[](int i) const { return Strings(i); }
  std::string Strings(int i) const;
  void SetStrings(int i, const std::string& s);
  int Add(const std::string& s);
  void Insert(int i, const std::string& s);
  void Delete(int i);
  void Clear();
  std::string Text() const;
  void SetText(const std::string& t);
  void Assign(const TStrings& s);
  std::vector<std::string> ToVector() const;

 private:
  TCustomMemo& memo_;
};

class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TCustomMemo)
  TMemoLines& Lines() { return lines_; }
  const TMemoLines& Lines() const { return lines_; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool w) { wordWrap_ = w; }
  // Characters that fit on one shown line (the control's width in a fixed-pitch font);
  // 0 means no wrapping.
  int WrapColumns() const { return wrapColumns_; }
  void SetWrapColumns(int n) { wrapColumns_ = n; }
  bool WantReturns() const override { return wantReturns_; }
  void SetWantReturns(bool w) { wantReturns_ = w; }
  // Enter inserts a line break (CR LF) when WantReturns.
  void KeyPress(char& key) override;

 private:
  TMemoLines lines_;
  bool wordWrap_ = true;
  int wrapColumns_ = 0;
  bool wantReturns_ = true;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
  VCL_CLASS_NAME(TMemo)
};

class TLabel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  VCL_CLASS_NAME(TLabel)
  TWinControl* FocusControl = nullptr;
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool Transparent = true;
};

class TBevel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  VCL_CLASS_NAME(TBevel)
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TButton)
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Default() const { return default_; }
  void SetDefault(bool d) { default_ = d; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool c) { cancel_ = c; }
  // Gives the form the button's ModalResult, then fires OnClick.
  void Click() override;
  void KeyPress(char& key) override;  // Space clicks

 private:
  TModalResult modalResult_ = mrNone;
  bool default_ = false, cancel_ = false;
};

class TBitBtn : public TButton {
 public:
  using TButton::TButton;
  VCL_CLASS_NAME(TBitBtn)
};

class TSpeedButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  VCL_CLASS_NAME(TSpeedButton)
  bool Down = false;
  int GroupIndex = 0;
  bool Flat = false;
  bool AllowAllUp = false;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TCheckBox)
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  // Fires OnClick when the state changes, as the platform does.
  virtual void SetChecked(bool c) { SetState(c ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState s);
  bool AllowGrayed = false;
  // What a user's click does: the next state, then OnClick.
  virtual void Toggle();
  void KeyPress(char& key) override;  // Space toggles

 protected:
  void SetStateQuiet(TCheckBoxState s) { state_ = s; }

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TRadioButton)
  bool Checked() const { return checked_; }
  // Checking one unchecks the radio buttons beside it; fires OnClick when it becomes checked.
  void SetChecked(bool c);

 private:
  bool checked_ = false;
};

class TCustomGroupBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  VCL_CLASS_NAME(TCustomGroupBox)
};

class TGroupBox : public TCustomGroupBox {
 public:
  using TCustomGroupBox::TCustomGroupBox;
  VCL_CLASS_NAME(TGroupBox)
};

// A list that tells its owner of every change made through its operations.
class TWatchedStrings : public TStrings {
 public:
  explicit TWatchedStrings(std::function<void()> onChange) : onChange_(std::move(onChange)) {}

 protected:
  void Changed() override {
    if (onChange_) onChange_();
  }

 private:
  std::function<void()> onChange_;
};

class TRadioGroup : public TCustomGroupBox {
 public:
  explicit TRadioGroup(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TRadioGroup)
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  int ItemIndex() const;
  // Clamped to -1 .. Count-1; fires OnClick when it changes, as the platform does.
  virtual void SetItemIndex(int i);
  int Columns = 1;

 protected:
  void SetItemIndexQuiet(int i) { itemIndex_ = i; }
  // An item was added, changed or removed.
  virtual void ItemsChanged() {}

 private:
  TWatchedStrings items_{[this] { ItemsChanged(); }};
  int itemIndex_ = -1;
};

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
                            csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
 public:
  explicit TCustomComboBox(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TCustomComboBox)
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  int ItemIndex() const;
  // Selects without events; the text becomes the item (empty for -1).
  virtual void SetItemIndex(int i);
  virtual std::string Text() const { return text_; }
  // The text; the item index follows the item with that text (exact, else -1).
  virtual void SetText(const std::string& t);
  TComboBoxStyle Style = TComboBoxStyle::csDropDown;
  int DropDownCount = 8;
  bool Sorted = false;
  TNotifyEvent OnSelect;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  // What a user's pick does: OnDropDown, select, OnChange, OnSelect, OnCloseUp.
  virtual void UserSelect(int i);
  // What a user's typing does (not for drop-down lists): text, OnChange.
  virtual void UserType(const std::string& t);

 private:
  TStrings items_;
  int itemIndex_ = -1;
  std::string text_;
};

class TComboBox : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
  VCL_CLASS_NAME(TComboBox)
};

class TPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  VCL_CLASS_NAME(TPanel)
};

class TScrollBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  VCL_CLASS_NAME(TScrollBox)
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TTabSheet)
  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* pc);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  int PageIndex() const;

 private:
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TPageControl)
  int PageCount() const;
  TTabSheet* Pages(int i) const;
  TTabSheet* ActivePage() const { return activePage_; }
  // From code: no OnChanging/OnChange. Only the active sheet is visible.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  // What a user's tab click does: OnChanging (may refuse), switch, OnChange.
  void UserSelectPage(TTabSheet* page);
  std::function<void(TComponent* Sender, bool& AllowChange)> OnChanging;

 private:
  friend class TTabSheet;
  void SheetsChanged();
  TTabSheet* activePage_ = nullptr;
};

class TProgressBar : public TWinControl {
 public:
  using TWinControl::TWinControl;
  VCL_CLASS_NAME(TProgressBar)
  int Min = 0;
  int Max = 100;
  int Step = 10;
  int Position() const { return position_; }
  void SetPosition(int p) { position_ = p < Min ? Min : (p > Max ? Max : p); }
  void StepIt() { SetPosition(position_ + Step); }
  void StepBy(int d) { SetPosition(position_ + d); }

 private:
  int position_ = 0;
};

// Picture bytes (the image's file content) with its format ("jpg", "bmp", "png"...).
struct TPicture {
  std::string Data;
  std::string Format;
  bool Empty() const { return Data.empty(); }
  void Clear() { Data.clear(); Format.clear(); }
  void LoadFromFile(const std::string& path);  // raises EInvalidOperation when unreadable
};

class TImage : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  VCL_CLASS_NAME(TImage)
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  bool Stretch = false;
  bool Proportional = false;

 private:
  TPicture picture_;
};

enum class TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
 public:
  explicit TDateTimePicker(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TDateTimePicker)
  TDateTimeKind Kind = TDateTimeKind::dtkDate;
  bool ShowCheckbox = false;
  bool Checked = true;
  TDateTime DateTime() const { return value_; }
  // Fires OnChange when the value changes.
  void SetDateTime(TDateTime v);
  TDateTime Date() const;
  void SetDate(TDateTime d);  // keeps the time of day
  TDateTime Time() const;
  void SetTime(TDateTime t);  // keeps the date

 private:
  TDateTime value_ = 0;
};

// DevExpress date and time editors as the host forms use them: a value of 0 (or less) is
// "no date"; the time edit holds a time of day.
class TcxDateEdit : public TDateTimePicker {
 public:
  using TDateTimePicker::TDateTimePicker;
  VCL_CLASS_NAME(TcxDateEdit)
};

class TcxTimeEdit : public TDateTimePicker {
 public:
  explicit TcxTimeEdit(TComponent* owner = nullptr) : TDateTimePicker(owner) {
    Kind = TDateTimeKind::dtkTime;
  }
  VCL_CLASS_NAME(TcxTimeEdit)
};

class TcxCheckBox : public TCheckBox {
 public:
  using TCheckBox::TCheckBox;
  VCL_CLASS_NAME(TcxCheckBox)
};

class TcxRadioGroup : public TRadioGroup {
 public:
  using TRadioGroup::TRadioGroup;
  VCL_CLASS_NAME(TcxRadioGroup)
};

// A timer never ticks by itself: tests and scripts fire it (Tick) when they mean time passed.
class TTimer : public TComponent {
 public:
  using TComponent::TComponent;
  VCL_CLASS_NAME(TTimer)
  bool Enabled = true;
  int Interval = 1000;
  TNotifyEvent OnTimer;
  void Tick() {
    if (Enabled && OnTimer) OnTimer(this);
  }
};
