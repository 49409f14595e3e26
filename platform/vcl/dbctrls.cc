/*
 * Keeps each control in step with one field of a dataset through its link. Data flows in when the
 * link calls onDataChange, which reloads the control from the field. Edits, memos and combo boxes
 * flow back late: a user change only marks the link modified, and DoExit has UpdateRecord write
 * it. Check boxes, radio groups and look-up combos write to the field at once, with writing_ set
 * so that the write doesn't reload them halfway. In both cases link_.Edit() comes before the
 * control changes, so a refusal leaves it as it was.
 */
#include "platform/vcl/dbctrls.h"

#include "platform/core/text.h"
#include "platform/vcl/forms.h"

namespace {

// Keeps empty parts: "Y;" gives "Y" and "", and an empty list gives one empty string. The result
// therefore has at least one element, which SetState relies on when it calls front().
std::vector<std::string> SplitValues(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t semi = list.find(';', start);
    out.push_back(list.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

// An entry must match as a whole, ignoring case: "y" matches "Yes;Y" but "Ye" does not. Spaces
// around a semicolon count as part of the entry.
bool MatchesAny(const std::string& text, const std::string& list) {
  for (const auto& v : SplitValues(list))
    if (SameText(v, text)) return true;
  return false;
}

}  // namespace

// ---- TFieldDataLink -------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const std::string& name) {
  fieldName_ = name;
  // A pending change is dropped here, not written to the old field or carried over to the new one.
  Reset();
}

TField* TFieldDataLink::Field() const {
  TDataSet* ds = DataSet();
  // Looked up afresh on every call, so no field pointer is kept across a close or reopen of the
  // dataset. Callers must expect null.
  if (!ds || !ds->Active() || fieldName_.empty()) return nullptr;
  return ds->FindField(fieldName_);
}

void TFieldDataLink::Reset() {
  modified_ = false;
  if (onDataChange) onDataChange();
}

void TFieldDataLink::RecordChanged(TField* f) {
  // A notice raised by UpdateRecord's own write must not reset the link and reload the control in
  // the middle of it.
  if (updating_) return;
  // A null field means the whole record changed.
  if (!f || f == Field()) Reset();
}

// If the write throws, modified_ stays set, so the user's input is still pending and a later call
// tries again. With no field to write to, the pending change is simply dropped.
void TFieldDataLink::UpdateRecord() {
  if (!modified_) return;
  updating_ = true;
  try {
    if (Field() && onUpdateData) onUpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
  modified_ = false;
}

bool TFieldDataLink::CanModify() const {
  TField* f = Field();
  return f && !f->ReadOnly() && f->DataSet()->CanModify();
}

// ---- TDBEdit --------------------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner), link_(*this) {
  link_.onDataChange = [this] { LoadFromField(); };
  // Field() needs no null check here because UpdateRecord tests it just before calling.
  link_.onUpdateData = [this] { link_.Field()->SetText(Text()); };
}

void TDBEdit::LoadFromField() {
  TField* f = Field();
  if (!f) {
    // SetText would ask the dataset for edit mode; merely showing a value must not do that.
    SetTextQuiet("");
    return;
  }
  // The field's edit mask is the control's.
  SetMask(f->EditMask());
  SetTextQuiet(Focused() || !f->EditMask().empty() ? f->Text() : f->DisplayText());
}

bool TDBEdit::ReadOnly() const {
  // Without a field name only the control's own flag counts. With one, a closed dataset or missing
  // field also makes the control read-only, since CanModify is false without a field.
  return TCustomEdit::ReadOnly() || (!DataField().empty() && !link_.CanModify());
}

void TDBEdit::SetText(const std::string& t) {
  // Setting the same text must not put the dataset into edit mode.
  if (t == Text()) return;
  if (!DataField().empty() && link_.DataSource()) {
    if (ReadOnly() || !link_.Edit()) return;  // the dataset cannot take a change now
  }
  TCustomEdit::SetText(t);
  if (Field()) link_.SetModified();
}

void TDBEdit::DoEnter() {
  // Reloading would overwrite input still pending from a failed exit, so it is done only when
  // nothing is pending.
  if (!link_.Modified()) LoadFromField();
  TCustomEdit::DoEnter();
}

void TDBEdit::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    // The rejected text stays, selected for retyping, and the rethrow skips the inherited exit
    // handling.
    SelectAll();
    throw;
  }
  // Masked fields are left out because LoadFromField gives them the edit text with or without
  // focus.
  if (!link_.Modified()) {
    // Leaving shows the field's display text again.
    if (TField* f = Field(); f && f->EditMask().empty()) SetTextQuiet(f->DisplayText());
  }
  TCustomEdit::DoExit();
}

// ---- TDBMemo, TDBText -----------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* owner) : TCustomMemo(owner), link_(*this) {
  link_.onDataChange = [this] {
    TField* f = Field();
    SetTextQuiet(f ? f->AsString() : "");
  };
  link_.onUpdateData = [this] { link_.Field()->SetAsString(Text()); };
}

bool TDBMemo::ReadOnly() const {
  return TCustomMemo::ReadOnly() || (!DataField().empty() && !link_.CanModify());
}

void TDBMemo::SetText(const std::string& t) {
  if (t == Text()) return;
  if (!DataField().empty() && link_.DataSource()) {
    if (ReadOnly() || !link_.Edit()) return;
  }
  TCustomMemo::SetText(t);
  if (Field()) link_.SetModified();
}

void TDBMemo::DoExit() {
  // A failed write throws past the inherited DoExit, and the text stays pending.
  link_.UpdateRecord();
  TCustomMemo::DoExit();
}

TDBText::TDBText(TComponent* owner) : TGraphicControl(owner), link_(*this) {
  link_.onDataChange = [this] {
    TField* f = Field();
    SetCaption(f ? f->DisplayText() : "");
  };
}

// ---- TDBCheckBox ----------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCheckBox(owner), link_(*this) {
  link_.onDataChange = [this] {
    if (writing_) return;
    TField* f = Field();
    // The state for a null value or one found in neither list.
    TCheckBoxState s = AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked;
    if (f && !f->IsNull()) {
      // A boolean is turned into a word so that the same lists apply to it. ValueChecked is tried
      // first, so a value in both lists shows as checked.
      std::string text = f->DataType() == ftBoolean ? (f->AsBoolean() ? "True" : "False") : f->AsString();
      if (MatchesAny(text, ValueChecked)) s = TCheckBoxState::cbChecked;
      else if (MatchesAny(text, ValueUnchecked)) s = TCheckBoxState::cbUnchecked;
    }
    SetStateQuiet(s);
  };
}

bool TDBCheckBox::ReadOnly() const {
  return TCheckBox::ReadOnly() || (!DataField().empty() && !link_.CanModify());
}

void TDBCheckBox::SetState(TCheckBoxState s) {
  if (s == State()) return;
  if (TField* f = Field()) {
    if (ReadOnly() || !link_.Edit()) return;
    writing_ = true;
    try {
      // Grayed is stored as null. A text field gets the first entry of its list: with "Y;Yes",
      // checking stores "Y".
      if (s == TCheckBoxState::cbGrayed) f->Clear();
      else if (f->DataType() == ftBoolean) f->SetAsBoolean(s == TCheckBoxState::cbChecked);
      else f->SetAsString(SplitValues(s == TCheckBoxState::cbChecked ? static_cast<const std::string&>(ValueChecked)
                                                                     : ValueUnchecked).front());
    } catch (...) {
      writing_ = false;
      throw;
    }
    writing_ = false;
  }
  // Reached only when there is no field or it took the value; an exception leaves the old state
  // showing.
  TCheckBox::SetState(s);
}

// ---- TDBRadioGroup --------------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(TComponent* owner) : TRadioGroup(owner), link_(*this) {
  link_.onDataChange = [this] { LoadFromField(); };
}

void TDBRadioGroup::LoadFromField() {
  if (writing_) return;
  TField* f = Field();
  int index = -1;
  if (f && !f->IsNull()) {
    // The stored values are matched when there are some, otherwise the captions. Unlike the check
    // box, the comparison is exact, the first match wins and no match selects nothing.
    const TStrings& keys = values_.Count() > 0 ? values_ : Items();
    std::string text = f->AsString();
    for (int i = 0; i < keys.Count(); ++i)
      if (keys[i] == text) {
        index = i;
        break;
      }
  }
  SetItemIndexQuiet(index);
}

std::string TDBRadioGroup::Value() const {
  int i = ItemIndex();
  if (i < 0) return "";
  return i < values_.Count() ? values_[i] : Items()[i];
}

bool TDBRadioGroup::ReadOnly() const {
  return TRadioGroup::ReadOnly() || (!DataField().empty() && !link_.CanModify());
}

void TDBRadioGroup::SetItemIndex(int i) {
  // Clamped before the comparison: with three items, 7 becomes 2, which is no change if item 2 is
  // already selected. An empty group always ends at -1.
  if (i < -1) i = -1;
  if (i >= Items().Count()) i = Items().Count() - 1;
  if (i == ItemIndex()) return;
  if (TField* f = Field()) {
    if (ReadOnly() || !link_.Edit()) return;
    writing_ = true;
    try {
      // No selection is stored as null, which LoadFromField reads back as -1.
      if (i < 0) f->Clear();
      else f->SetAsString(i < values_.Count() ? values_[i] : Items()[i]);
    } catch (...) {
      writing_ = false;
      throw;
    }
    writing_ = false;
  }
  TRadioGroup::SetItemIndex(i);
}

// ---- TDBComboBox ----------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent* owner) : TCustomComboBox(owner), link_(*this) {
  link_.onDataChange = [this] {
    TField* f = Field();
    TCustomComboBox::SetText(f ? f->Text() : "");
  };
  link_.onUpdateData = [this] { link_.Field()->SetText(Text()); };
}

bool TDBComboBox::ReadOnly() const {
  return TCustomComboBox::ReadOnly() || (!DataField().empty() && !link_.CanModify());
}

void TDBComboBox::UserSelect(int i) {
  // An unbound combo skips these checks and behaves like a plain one.
  if (Field() && (ReadOnly() || !link_.Edit())) return;
  TCustomComboBox::UserSelect(i);
  if (Field()) link_.SetModified();
}

void TDBComboBox::UserType(const std::string& t) {
  if (Field() && (ReadOnly() || !link_.Edit())) return;
  TCustomComboBox::UserType(t);
  if (Field()) link_.SetModified();
}

void TDBComboBox::DoExit() {
  link_.UpdateRecord();
  TCustomComboBox::DoExit();
}

// ---- TDBLookupComboBox ----------------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(TComponent* owner) : TWinControl(owner), link_(*this) {
  SetTabStop(true);
  SetColor(clWindow);
  link_.onDataChange = [this] {
    if (writing_) return;
    TField* f = Field();
    // Only the key is kept; Text() finds the words for it when asked.
    keyValue_ = f ? f->Value() : Variant::Null();
  };
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::SetListSource(TDataSource* ds) {
  // The old source is released first, and the new one must report its destruction so that
  // Notification can clear the pointer.
  if (listSource_) RemoveFreeNotification(listSource_);
  listSource_ = ds;
  if (ds) FreeNotification(ds);
}

void TDBLookupComboBox::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  if (op == TOperation::opRemove && c == listSource_) listSource_ = nullptr;
}

bool TDBLookupComboBox::ReadOnly() const {
  return TWinControl::ReadOnly() || (!DataField().empty() && !link_.CanModify());
}

// Changes the control only; UserSelect is what writes the field.
void TDBLookupComboBox::SetKeyValue(const Variant& v) { keyValue_ = v; }

std::vector<std::pair<Variant, std::string>> TDBLookupComboBox::ListItems() const {
  std::vector<std::pair<Variant, std::string>> out;
  TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
  if (!ds || !ds->Active() || KeyField.empty()) return out;
  // Only the first list field is shown: "Name;City" gives "Name".
  std::string shown = ListField.empty() ? KeyField : ListField.substr(0, ListField.find(';'));
  int saved = ds->RecNo();
  // The scan moves the dataset's current row, which linked controls must not follow. Both ways out
  // have to enable the controls again.
  ds->DisableControls();
  try {
    for (ds->First(); !ds->Eof(); ds->Next())
      out.emplace_back(ds->FieldByName(KeyField)->Value(), ds->FieldByName(shown)->DisplayText());
    // Without a current row there is no position to go back to.
    if (saved > 0) ds->SetRecNo(saved);
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  return out;
}

// Walks the whole list dataset on each call with a non-null key, so it is costly in a loop. A key
// missing from the list gives "".
std::string TDBLookupComboBox::Text() const {
  if (keyValue_.IsNull()) return "";
  for (const auto& [key, text] : ListItems())
    if (key == keyValue_) return text;
  return "";
}

void TDBLookupComboBox::UserSelect(int listIndex) {
  auto items = ListItems();
  if (listIndex < 0 || listIndex >= static_cast<int>(items.size()))
    throw EInvalidOperation("Look-up combo '" + Name() + "' has no item " + std::to_string(listIndex));
  if (OnDropDown) OnDropDown(this);
  const Variant& key = items[static_cast<size_t>(listIndex)].first;
  if (TField* f = Field()) {
    if (ReadOnly() || !link_.Edit()) return;
    writing_ = true;
    try {
      f->SetValue(key);
    } catch (...) {
      writing_ = false;
      throw;
    }
    writing_ = false;
  }
  // The reload was held back by writing_, so the key is set here, before Click() lets handlers
  // read it.
  keyValue_ = key;
  Click();
  if (OnCloseUp) OnCloseUp(this);
}
