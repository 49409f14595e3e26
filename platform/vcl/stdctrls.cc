/*
 * Keeps the state of the controls and fires their events in a fixed order, without drawing
 * anything. In edits, typing and pasting go through SetSelText to SetText, which stores the text
 * and reports the change. A memo stores no lines: they are worked out from its text at each call,
 * and edits to lines are written back as a whole new text. The User methods wrap the plain setters
 * in the events that belong to a user's action.
 */
#include "platform/vcl/stdctrls.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/text.h"
#include "platform/vcl/forms.h"

// ---- TCustomEdit ----------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
}

std::string TCustomEdit::ApplyCase(const std::string& s) const {
  switch (charCase_) {
    case TEditCharCase::ecUpperCase: return AnsiUpperCase(s);
    case TEditCharCase::ecLowerCase: return AnsiLowerCase(s);
    default: return s;
  }
}

void TCustomEdit::SetMask(const std::string& mask) {
  if (mask == maskText_) return;
  // Must be read before the mask is replaced, since Text() strips with the mask in force. No
  // change event is fired here.
  std::string kept = Text();
  maskText_ = mask;
  mask_ = mask.empty() ? TEditMask() : TEditMask(mask);
  text_ = mask_.Empty() ? kept : mask_.Format(kept);
}

void TCustomEdit::SetTextQuiet(const std::string& t) {
  text_ = mask_.Empty() ? ApplyCase(t) : mask_.Format(t);
  int len = static_cast<int>(CharLength(text_));
  // The start is cut first because the length depends on it: start 8, length 2 on a new text of 5
  // characters become 5 and 0.
  selStart_ = std::min(selStart_, len);
  selLength_ = std::min(selLength_, len - selStart_);
}

void TCustomEdit::SetText(const std::string& t) {
  std::string v = mask_.Empty() ? ApplyCase(t) : mask_.Format(t);
  // Compared after case or mask is applied, so setting "abc" in an upper-case edit that holds
  // "ABC" is no change and fires nothing.
  if (v == text_) return;
  if (mask_.Empty()) {
    // Moved in, not copied again: a memo may take a whole file.
    text_ = std::move(v);
    int len = static_cast<int>(CharLength(text_));
    selStart_ = std::min(selStart_, len);
    selLength_ = std::min(selLength_, len - selStart_);
  } else {
    SetTextQuiet(v);
  }
  // Set before Change() so that whatever it calls already sees the edit as modified.
  modified_ = true;
  Change();
}

void TCustomEdit::SetSelStart(int s) {
  int len = static_cast<int>(CharLength(Text()));
  selStart_ = std::clamp(s, 0, len);
  // Moving the caret drops the selection, so a caller must set SelStart first and SelLength after
  // it.
  selLength_ = 0;
}

void TCustomEdit::SetSelLength(int n) {
  int len = static_cast<int>(CharLength(Text()));
  selLength_ = std::clamp(n, 0, len - selStart_);
}

std::string TCustomEdit::SelText() const { return CharCopy(Text(), selStart_ + 1, selLength_); }

void TCustomEdit::SetSelText(const std::string& s) {
  // Selection positions count characters, not bytes, hence UTF-32. With "abcde", start 1 and
  // length 2, inserting "X" gives "aXde" and the caret goes to 2.
  std::u32string t = ToU32(Text());
  std::u32string ins = ToU32(ApplyCase(s));
  // A start past the end would make replace() throw, so both values are limited to the text at
  // hand.
  size_t start = std::min<size_t>(static_cast<size_t>(selStart_), t.size());
  size_t len = std::min<size_t>(static_cast<size_t>(selLength_), t.size() - start);
  t.replace(start, len, ins);
  // Text that would end up too long is refused whole, not cut to fit; a maximum of 0 means no
  // limit.
  if (maxLength_ > 0 && static_cast<int>(t.size()) > maxLength_) return;
  int caret = static_cast<int>(start + ins.size());
  SetText(FromU32(t));
  // SetText only limits the old selection to the new length, so the caret is placed after it
  // returns.
  selStart_ = caret;
  selLength_ = 0;
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = static_cast<int>(CharLength(Text()));
}

void TCustomEdit::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  // The inherited call takes the key by reference; a key set to 0 there is used up.
  if (key == 0) return;
  // Where char is signed, bytes from 0x80 up are negative and would fail the test for 32 and
  // above.
  const unsigned char k = static_cast<unsigned char>(key);
  // Handled ahead of the read-only test, so copying also works in a read-only edit.
  if (k == 3) {  // Ctrl+C
    if (selLength_ > 0) Clipboard().SetAsText(SelText());
    return;
  }
  if (ReadOnly()) return;
  if (k == 8) {
    // With nothing selected, backspace selects the character before the caret and deletes it as a
    // selection; at the start of the text it does nothing.
    if (selLength_ == 0 && selStart_ > 0) {
      --selStart_;
      selLength_ = 1;
    }
    if (selLength_ > 0) SetSelText("");
  } else if (k == 22) {
    // Pasting takes the same path as typing, so letter case and maximum length apply to it too.
    SetSelText(Clipboard().AsText());
  } else if (k == 24) {
    if (selLength_ > 0) {
      Clipboard().SetAsText(SelText());
      SetSelText("");
    }
  } else if (k >= 32) {
    SetSelText(std::string(1, key));
  }
}

// ---- Memo -----------------------------------------------------------------------------------

namespace {

// For a piece ended by wrapping, next equals start + len; after a hard break it also skips the
// break characters.
struct Segment {
  size_t start;  // in characters of the whole text
  size_t len;
  size_t next;   // where the following line starts (after a hard break)
};

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Splits the text into shown lines; a trailing empty line (after a final break) is dropped.
std::vector<Segment> Segments(const std::u32string& t, bool wrap, int width) {
  std::vector<Segment> out;
  size_t i = 0, n = t.size();
  while (i <= n) {
    size_t e = i;
    while (e < n && t[e] != U'\r' && t[e] != U'\n') ++e;
    size_t next = e;
    // CR LF counts as one break; a CR or LF alone is a break as well.
    if (e < n) next = (t[e] == U'\r' && e + 1 < n && t[e + 1] == U'\n') ? e + 2 : e + 1;
    size_t p = i;
    if (wrap && width > 0) {
      const size_t w = static_cast<size_t>(width);
      // Cuts pieces while the rest is wider than the width. With width 5, "hello big world"
      // becomes "hello ", "big " and "world": the pieces together still hold every character.
      while (e - p > w) {
        size_t cut;
        if (IsBlank(t[p + w])) {
          cut = p + w;
          while (cut < e && IsBlank(t[cut])) ++cut;  // blanks hang at the end of the line
        } else {
          // Goes back to the start of the word that crosses the edge. A word wider than the line
          // has no such place and is cut at the width: "abcdef" at 3 gives "abc" and "def". The
          // cut is past p either way, so the loop moves on.
          size_t b = p + w;
          while (b > p && !IsBlank(t[b - 1])) --b;
          cut = (b > p) ? b : p + w;
        }
        // Only blanks are left up to the break: they stay on this last piece instead of making a
        // line of their own.
        if (cut >= e) break;
        out.push_back({p, cut - p, cut});
        p = cut;
      }
    }
    out.push_back({p, e - p, next});
    if (e >= n) break;
    i = next;
    if (i == n) break;  // text ends with a line break: no extra empty line
  }
  // The loop gives an empty text one empty line; a memo without text must count 0 lines.
  if (n == 0) out.clear();
  return out;
}

}  // namespace

// The line list only stores the reference here, so handing over a memo still under construction is
// fine.
TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(*this) {}

void TCustomMemo::KeyPress(char& key) {
  if (key == '\r' && wantReturns_) {
    // Calls past TCustomEdit, whose handler ignores Enter. With WantReturns off, Enter does go
    // there and inserts nothing.
    TWinControl::KeyPress(key);
    if (key == 0 || ReadOnly()) return;
    SetSelText("\r\n");
    return;
  }
  TCustomEdit::KeyPress(key);
}

// Splits the whole text again at each call, as Strings does; to walk through all lines, ToVector
// splits only once.
int TMemoLines::Count() const {
  return static_cast<int>(
      Segments(ToU32(memo_.Text()), memo_.WordWrap(), memo_.WrapColumns()).size());
}

std::string TMemoLines::Strings(int i) const {
  auto t = ToU32(memo_.Text());
  auto segs = Segments(t, memo_.WordWrap(), memo_.WrapColumns());
  if (i < 0 || i >= static_cast<int>(segs.size()))
    throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
  const Segment& s = segs[static_cast<size_t>(i)];
  return FromU32(t.substr(s.start, s.len));
}

std::vector<std::string> TMemoLines::ToVector() const {
  auto t = ToU32(memo_.Text());
  std::vector<std::string> out;
  for (const Segment& s : Segments(t, memo_.WordWrap(), memo_.WrapColumns()))
    out.push_back(FromU32(t.substr(s.start, s.len)));
  return out;
}

void TMemoLines::SetStrings(int i, const std::string& s) {
  auto t = ToU32(memo_.Text());
  auto segs = Segments(t, memo_.WordWrap(), memo_.WrapColumns());
  if (i < 0 || i >= static_cast<int>(segs.size()))
    throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
  const Segment& g = segs[static_cast<size_t>(i)];
  // Replaces only the characters of the shown line; the break after it stays. Line breaks inside s
  // make further lines.
  t.replace(g.start, g.len, ToU32(s));
  memo_.SetText(FromU32(t));
}

int TMemoLines::Add(const std::string& s) {
  std::string t = memo_.Text();
  // Ends an unfinished last line first: adding "b" to "a" gives "a\r\nb\r\n" and returns 1. If the
  // new line wraps, the result is the index of its last piece.
  if (!t.empty() && t.back() != '\n' && t.back() != '\r') t += "\r\n";
  memo_.SetText(t + s + "\r\n");
  return Count() - 1;
}

void TMemoLines::Insert(int i, const std::string& s) {
  auto t = ToU32(memo_.Text());
  auto segs = Segments(t, memo_.WordWrap(), memo_.WrapColumns());
  if (i < 0 || i > static_cast<int>(segs.size()))
    throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
  // An index equal to the count has no line to insert before, so it means append.
  if (i == static_cast<int>(segs.size())) {
    Add(s);
    return;
  }
  t.insert(segs[static_cast<size_t>(i)].start, ToU32(s + "\r\n"));
  memo_.SetText(FromU32(t));
}

void TMemoLines::Delete(int i) {
  auto t = ToU32(memo_.Text());
  auto segs = Segments(t, memo_.WordWrap(), memo_.WrapColumns());
  if (i < 0 || i >= static_cast<int>(segs.size()))
    throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
  const Segment& g = segs[static_cast<size_t>(i)];
  // The line goes with the break that ends it; the last line leaves the break before it.
  size_t end = (i + 1 < static_cast<int>(segs.size())) ? segs[static_cast<size_t>(i) + 1].start
                                                       : std::max(g.next, g.start + g.len);
  t.erase(g.start, end - g.start);
  memo_.SetText(FromU32(t));
}

void TMemoLines::Clear() { memo_.SetText(""); }

// The memo's own text: soft (wrapping) breaks are not characters of it.
std::string TMemoLines::Text() const { return memo_.Text(); }

void TMemoLines::SetText(const std::string& t) { memo_.SetText(t); }

// Takes the whole list as one text, so the memo reports at most one change.
void TMemoLines::Assign(const TStrings& s) { memo_.SetText(s.Text()); }

// ---- Buttons and check boxes ----------------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TButton::Click() {
  // The form gets the result before the click is passed on, so a click handler can still replace
  // it.
  if (TForm* f = ParentForm()) f->SetModalResult(modalResult_);
  TWinControl::Click();
}

void TButton::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  // A handler that changed the key in the inherited call thereby prevents the click.
  if (key == ' ') Click();
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TCheckBox::SetState(TCheckBoxState s) {
  if (s == state_) return;
  // Stored before Click() so that a handler reads the new state. Setting the same state again
  // fires nothing.
  state_ = s;
  Click();
}

void TCheckBox::Toggle() {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. A box grayed from
      // code goes on to checked even without AllowGrayed.
      SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbChecked); break;
    case TCheckBoxState::cbChecked: SetState(TCheckBoxState::cbUnchecked); break;
  }
}

void TCheckBox::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (key == ' ' && !ReadOnly()) Toggle();
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TRadioButton::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  // Unchecking is silent; only the button that becomes checked clicks.
  if (!c) return;
  // The group is made of the radio buttons with the same parent. They are cleared directly and
  // before Click(), so a handler finds just this one checked.
  if (Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this)
        r->checked_ = false;
  Click();
}

TRadioGroup::TRadioGroup(TComponent* owner) : TCustomGroupBox(owner) { SetTabStop(true); }

// The stored index can outlast removed items, so one past the end reads as -1.
int TRadioGroup::ItemIndex() const { return itemIndex_ < items_.Count() ? itemIndex_ : -1; }

void TRadioGroup::SetItemIndex(int i) {
  if (i < -1) i = -1;
  // With 3 items, 7 becomes 2; with none, the result is -1. Going to -1 fires no click.
  if (i >= items_.Count()) i = items_.Count() - 1;
  if (i == ItemIndex()) return;
  itemIndex_ = i;
  if (i >= 0) Click();
}

// ---- Combo box ------------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
}

int TCustomComboBox::ItemIndex() const { return itemIndex_ < items_.Count() ? itemIndex_ : -1; }

void TCustomComboBox::SetItemIndex(int i) {
  // Unlike the radio group, an index past the end selects nothing instead of the last item.
  if (i < -1 || i >= items_.Count()) i = -1;
  itemIndex_ = i;
  text_ = i >= 0 ? items_[i] : "";
}

void TCustomComboBox::SetText(const std::string& t) {
  text_ = t;
  // Text that matches no item is kept with index -1; among equal items the first one is taken.
  itemIndex_ = -1;
  for (int i = 0; i < items_.Count(); ++i)
    if (items_[i] == t) {
      itemIndex_ = i;
      break;
    }
}

void TCustomComboBox::UserSelect(int i) {
  if (i < 0 || i >= items_.Count())
    throw EInvalidOperation("Combo box '" + Name() + "' has no item " + std::to_string(i));
  if (OnDropDown) OnDropDown(this);
  // Worked out after OnDropDown, whose handler may alter the list or the selection, and before
  // SetItemIndex, which would hide the difference. OnSelect and OnCloseUp fire even when the same
  // item is picked again.
  bool changed = i != ItemIndex();
  SetItemIndex(i);
  if (changed) Change();
  if (OnSelect) OnSelect(this);
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::UserType(const std::string& t) {
  if (Style == TComboBoxStyle::csDropDownList)
    throw EInvalidOperation("Combo box '" + Name() + "' is a drop-down list: pick an item");
  if (t == text_) return;
  SetText(t);
  Change();
}

// ---- Page control ---------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {}

// Derived from the parent, so there is no second link to keep in step; null when the parent is not
// a page control.
TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* pc) {
  // Read before SetParent changes the answer. The old control is told after the move, when it can
  // see that the sheet is gone and choose another active one.
  TPageControl* old = PageControl();
  SetParent(pc);
  if (old) old->SheetsChanged();
  if (pc) pc->SheetsChanged();
}

void TTabSheet::SetTabVisible(bool v) {
  tabVisible_ = v;
  if (TPageControl* pc = PageControl()) pc->SheetsChanged();
}

// Sheets with hidden tabs count too, so this is not the position among the visible tabs.
int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  if (!pc) return -1;
  for (int i = 0; i < pc->PageCount(); ++i)
    if (pc->Pages(i) == this) return i;
  return -1;
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

int TPageControl::PageCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TTabSheet*>(Controls(i))) ++n;
  return n;
}

// Counts only the tab sheets among the child controls, so i can differ from the index in
// Controls().
TTabSheet* TPageControl::Pages(int i) const {
  int n = 0;
  for (int k = 0; k < ControlCount(); ++k)
    if (auto* s = dynamic_cast<TTabSheet*>(Controls(k))) {
      if (n == i) return s;
      ++n;
    }
  throw EInvalidOperation("List index out of bounds (" + std::to_string(i) + ")");
}

// Restores the rule that the active page is a sheet of this control with a visible tab, or null if
// there is none. Hiding the tab of active sheet 0 makes the first sheet with a visible tab active.
// No page events are fired.
void TPageControl::SheetsChanged() {
  if (activePage_ && (activePage_->PageControl() != this || !activePage_->TabVisible()))
    activePage_ = nullptr;
  if (!activePage_)
    for (int i = 0; i < PageCount(); ++i)
      if (Pages(i)->TabVisible()) {
        activePage_ = Pages(i);
        break;
      }
  for (int i = 0; i < PageCount(); ++i) Pages(i)->SetVisible(Pages(i) == activePage_);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A sheet of another control is ignored, while null is accepted and hides all sheets.
  if (page && page->PageControl() != this) return;
  activePage_ = page;
  for (int i = 0; i < PageCount(); ++i) Pages(i)->SetVisible(Pages(i) == activePage_);
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int i) {
  // An index out of range means no active page; Pages() would throw for it.
  SetActivePage(i >= 0 && i < PageCount() ? Pages(i) : nullptr);
}

void TPageControl::UserSelectPage(TTabSheet* page) {
  if (!page || page->PageControl() != this || !page->TabVisible())
    throw EInvalidOperation("Page control '" + Name() + "' has no visible sheet to select");
  if (page == activePage_) return;
  // Without a handler the switch goes ahead. OnChanging runs while the old page is still active,
  // so a refusal has nothing to undo.
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(page);
  Change();
}

// ---- Picture, date/time ---------------------------------------------------------------------

void TPicture::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Thrown before Data is touched, so the former picture stays when the file cannot be opened.
  if (!in) throw EInvalidOperation("Cannot open file \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  Data = ss.str();
  // The format is the lower-case extension: "Photo.JPG" gives "jpg", a path without a dot gives an
  // empty format.
  auto dot = path.rfind('.');
  Format = dot == std::string::npos ? "" : LowerCase(path.substr(dot + 1));
}

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
}

void TDateTimePicker::SetDateTime(TDateTime v) {
  if (v == value_) return;
  value_ = v;
  Change();
}

TDateTime TDateTimePicker::Date() const {
  // The whole part is the date and the fraction the time: 45000.75 splits into 45000 and 0.75. The
  // cast cuts toward zero, so a negative value gives no positive part.
  return static_cast<double>(static_cast<long long>(value_));
}

void TDateTimePicker::SetDate(TDateTime d) {
  // Only the whole part of d counts: on 45000.75, setting 45010.5 gives 45010.75. Both parts go in
  // with one call, so at most one change is reported.
  SetDateTime(static_cast<double>(static_cast<long long>(d)) + Time());
}

TDateTime TDateTimePicker::Time() const {
  return value_ - static_cast<double>(static_cast<long long>(value_));
}

void TDateTimePicker::SetTime(TDateTime t) {
  // The counterpart of SetDate: on 45000.75, setting 2.25 gives 45000.25.
  SetDateTime(Date() + (t - static_cast<double>(static_cast<long long>(t))));
}
