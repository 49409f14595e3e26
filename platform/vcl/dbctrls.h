// Data-aware controls: each follows one field of a data source's dataset through a data link.
//
// Edits, memos and combo boxes show the field's text when the data changes and keep what the
// user types in the control; the text reaches the field when the control loses the focus (its
// exit, before OnExit runs) or when the dataset posts. A field that refuses the text (a bad
// number, a failing OnValidate) raises from the exit, and the focus stays in the control.
// Typing puts the dataset into edit first (when its data source allows); a control whose
// dataset cannot edit keeps its text. Check boxes, radio groups and look-up combos write their
// field as soon as the user changes them. Loading a value from the field fires no OnClick.
#pragma once
#include <string>

#include "platform/db/dataset.h"
#include "platform/vcl/stdctrls.h"

// The link of a one-field control. `onDataChange` reloads the control; `onUpdateData` writes
// the control's pending text to the field.
class TFieldDataLink : public TDataLink {
 public:
  explicit TFieldDataLink(TControl& control) : control_(control) {}
  // The control is going away: no more calls into it.
  ~TFieldDataLink() override {
    onDataChange = nullptr;
    onUpdateData = nullptr;
  }
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name);
  // The field, or nullptr while the dataset is closed or has no such field.
  TField* Field() const;
  bool Modified() const { return modified_; }
  void SetModified() { modified_ = true; }
  void Reset();           // reloads the control from the field
  void UpdateRecord();    // writes a pending change to the field
  bool CanModify() const;

  std::function<void()> onDataChange;
  std::function<void()> onUpdateData;

  void ActiveChanged() override { Reset(); }
  void DataSetChanged() override { Reset(); }
  void DataSetScrolled(int) override { Reset(); }
  void RecordChanged(TField* f) override;
  void UpdateData() override { UpdateRecord(); }

 private:
  TControl& control_;
  std::string fieldName_;
  bool modified_ = false;
  bool updating_ = false;
};

// Shared surface of the one-field controls.
#define VCL_DATA_FIELD_MEMBERS                                                    \
  TDataSource* DataSource() const { return link_.DataSource(); }                  \
  void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }                \
  const std::string& DataField() const { return link_.FieldName(); }              \
  void SetDataField(const std::string& f) { link_.SetFieldName(f); }              \
  TField* Field() const { return link_.Field(); }                                 \
  TFieldDataLink& DataLink() { return link_; }

class TDBEdit : public TCustomEdit {
 public:
  explicit TDBEdit(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TDBEdit)
  VCL_DATA_FIELD_MEMBERS
  bool ReadOnly() const override;
  // The user's (or code's) text: puts the dataset into edit; refused when it cannot edit.
  void SetText(const std::string& t) override;
  void DoExit() override;
  void DoEnter() override;

 protected:
  TFieldDataLink link_;

 private:
  void LoadFromField();
};

class TDBMemo : public TCustomMemo {
 public:
  explicit TDBMemo(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TDBMemo)
  VCL_DATA_FIELD_MEMBERS
  bool ReadOnly() const override;
  void SetText(const std::string& t) override;
  void DoExit() override;

 private:
  TFieldDataLink link_;
};

class TDBText : public TGraphicControl {
 public:
  explicit TDBText(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TDBText)
  VCL_DATA_FIELD_MEMBERS

 private:
  TFieldDataLink link_;
};

class TDBCheckBox : public TCheckBox {
 public:
  explicit TDBCheckBox(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TDBCheckBox)
  VCL_DATA_FIELD_MEMBERS
  // Field texts meaning checked / unchecked; several may be listed with ";" (the first one is
  // written). A boolean field compares "True"/"False". Assigning one reloads the box from its
  // field, as the platform's setters do: forms set them after linking the field.
  class TValores {
   public:
    TValores(TDBCheckBox& box, std::string v) : box_(box), v_(std::move(v)) {}
    TValores(const TValores&) = delete;
    TValores& operator=(const TValores&) = delete;
    TValores& operator=(std::string v) {
      v_ = std::move(v);
      if (box_.link_.Field()) box_.link_.Reset();
      return *this;
    }
    operator const std::string&() const { return v_; }

   private:
    TDBCheckBox& box_;
    std::string v_;
  };
  TValores ValueChecked{*this, "True"};
  TValores ValueUnchecked{*this, "False"};
  bool ReadOnly() const override;
  void SetState(TCheckBoxState s) override;

 private:
  TFieldDataLink link_;
  bool writing_ = false;
};

class TDBRadioGroup : public TRadioGroup {
 public:
  explicit TDBRadioGroup(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TDBRadioGroup)
  VCL_DATA_FIELD_MEMBERS
  // The field value of each item (by position); without values the item texts are stored.
  TStrings& Values() { return values_; }
  std::string Value() const;
  bool ReadOnly() const override;
  void SetItemIndex(int i) override;

 protected:
  // Forms fill the items and values after linking the field: each change shows the field again.
  void ItemsChanged() override { LoadFromField(); }

 private:
  void LoadFromField();
  TFieldDataLink link_;
  TWatchedStrings values_{[this] { LoadFromField(); }};
  bool writing_ = false;
};

class TDBComboBox : public TCustomComboBox {
 public:
  explicit TDBComboBox(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TDBComboBox)
  VCL_DATA_FIELD_MEMBERS
  bool ReadOnly() const override;
  void UserSelect(int i) override;
  void UserType(const std::string& t) override;
  void DoExit() override;

 private:
  TFieldDataLink link_;
};

// A combo whose items are the rows of ListSource: KeyField is stored in the data field,
// ListField shown.
class TDBLookupComboBox : public TWinControl {
 public:
  explicit TDBLookupComboBox(TComponent* owner = nullptr);
  ~TDBLookupComboBox() override;
  VCL_CLASS_NAME(TDBLookupComboBox)
  VCL_DATA_FIELD_MEMBERS
  TDataSource* ListSource() const { return listSource_; }
  void SetListSource(TDataSource* ds);
  std::string KeyField;
  std::string ListField;  // first of ";"-separated names is shown
  bool ReadOnly() const override;
  Variant KeyValue() const { return keyValue_; }
  void SetKeyValue(const Variant& v);  // from code: no events, no field write
  // The shown text: ListField of the list row whose key is KeyValue ("" when none).
  std::string Text() const;
  // The list's rows as (key, shown text), in list order.
  std::vector<std::pair<Variant, std::string>> ListItems() const;
  // What a user's pick does: OnDropDown, key, field written (dataset into edit), OnClick,
  // OnCloseUp.
  void UserSelect(int listIndex);
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  TFieldDataLink link_;
  TDataSource* listSource_ = nullptr;
  Variant keyValue_;
  bool writing_ = false;
};
