// The data-access layer's dataset model: fields, parameters, datasets, data sources and the
// data links that data-aware controls hang on.
//
// A dataset fetches its rows as they are needed: Open reads the first, moving on reads more;
// RecordCount, Last, Append and a Locate that finds nothing read them all. Rows beyond a few
// thousand are kept in a private temporary file and read back when visited, so memory does not
// grow with the result; rows with changes stay in memory. The rows a dataset shows are those of
// the moment it opened, or at the latest of the session's first write after that (the session
// hands the dataset the rest of its rows then). One row is current; in dsEdit/dsInsert the
// current row is a copy (the edit buffer) until Post or Cancel.
// Field objects belong to their dataset and stay valid while its column list is unchanged
// (reopening the same statement keeps them). Errors are EDatabaseError; a before-event that
// throws (EAbort included) stops the operation and leaves the state as it was.
// Not thread-safe: datasets live on the UI thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/variant.h"
#include "platform/db/driver.h"

class TDataSet;
class TDataSource;
class TField;

using TFieldType = db::FieldType;
inline constexpr TFieldType ftUnknown = db::FieldType::Unknown;
inline constexpr TFieldType ftString = db::FieldType::String;
inline constexpr TFieldType ftInteger = db::FieldType::Integer;
inline constexpr TFieldType ftFloat = db::FieldType::Float;
inline constexpr TFieldType ftDate = db::FieldType::Date;
inline constexpr TFieldType ftDateTime = db::FieldType::DateTime;
inline constexpr TFieldType ftTime = db::FieldType::Time;
inline constexpr TFieldType ftBoolean = db::FieldType::Boolean;
inline constexpr TFieldType ftMemo = db::FieldType::Memo;
inline constexpr TFieldType ftBlob = db::FieldType::Blob;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
using enum TDataSetState;

enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
using enum TUpdateStatus;

enum class TUpdateKind { ukModify, ukInsert, ukDelete };
using enum TUpdateKind;

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
using enum TParamType;

enum class TLocateOption { loCaseInsensitive, loPartialKey };
struct TLocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;
  TLocateOptions() = default;
  TLocateOptions(std::initializer_list<TLocateOption> opts) {
    for (auto o : opts) (o == TLocateOption::loCaseInsensitive ? caseInsensitive : partialKey) = true;
  }
};

// ---------------------------------------------------------------------------------------------
// TParam / TParams: statement parameters, also used as a plain list of named values.

class TParam {
 public:
  TParam(std::string name, TFieldType type = ftUnknown, TParamType paramType = ptInput)
      : name_(std::move(name)), dataType_(type), paramType_(paramType) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType t) { dataType_ = t; }
  TParamType ParamType() const { return paramType_; }
  void SetParamType(TParamType t) { paramType_ = t; }
  bool Bound() const { return bound_; }

  const Variant& Value() const { return value_; }
  void SetValue(const Variant& v);  // type taken from the value when still unknown
  bool IsNull() const { return value_.IsNull(); }
  // Typed null: keeps the data type.
  void Clear() { value_ = Variant::Null(); bound_ = true; }

  std::string AsString() const { return value_.AsString(); }
  int64_t AsInteger() const { return value_.AsInteger(); }
  double AsFloat() const { return value_.AsFloat(); }
  TDateTime AsDateTime() const { return value_.AsDateTime(); }
  bool AsBoolean() const { return value_.AsBoolean(); }
  const std::string& AsBlob() const { return value_.AsBlob(); }

  void SetAsString(const std::string& v);
  void SetAsInteger(int64_t v);
  void SetAsFloat(double v);
  void SetAsDate(TDateTime v);      // date part only
  void SetAsDateTime(TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsMemo(const std::string& v);  // CLOB
  void SetAsBlob(const std::string& bytes);
  // Loads a file's bytes (BLOB or CLOB); raises EDatabaseError when it cannot be read.
  void LoadFromFile(const std::string& path, TFieldType type = ftBlob);

 private:
  std::string name_;
  TFieldType dataType_;
  TParamType paramType_;
  Variant value_ = Variant::Null();
  bool bound_ = false;
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams& o) { Assign(o); }
  TParams& operator=(const TParams& o) { Assign(o); return *this; }

  int Count() const { return static_cast<int>(items_.size()); }
  TParam& Items(int i) const { return *items_.at(static_cast<size_t>(i)); }
  TParam& operator[](int i) const { return Items(i); }
  // Raises EDatabaseError "Parameter 'X' not found" when absent. Names ignore case.
  TParam& ParamByName(const std::string& name) const;
  TParam* FindParam(const std::string& name) const;
  TParam& CreateParam(TFieldType type, const std::string& name, TParamType paramType = ptInput);
  void Clear() { items_.clear(); }
  void Assign(const TParams& o);
  // Keeps the values of same-named params of `old` (used when a statement text changes).
  void AssignValues(const TParams& old);
  // The value of the named param (Null when absent).
  Variant ParamValues(const std::string& name) const;

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

// ---------------------------------------------------------------------------------------------
// TField: one column of a dataset. Reads and writes go to the dataset's current row
// (or its edit buffer).

class TField {
 public:
  TField(TDataSet* ds, int index, std::string fieldName, TFieldType type, int size);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  int Index() const { return index_; }
  int FieldNo() const { return index_ + 1; }
  const std::string& FieldName() const { return fieldName_; }
  TFieldType DataType() const { return dataType_; }
  int Size() const { return size_; }
  bool IsBlob() const { return dataType_ == ftBlob || dataType_ == ftMemo; }
  bool IsNumeric() const { return dataType_ == ftInteger || dataType_ == ftFloat; }

  const std::string& DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(std::string s) { displayLabel_ = std::move(s); }
  int DisplayWidth() const;
  void SetDisplayWidth(int w) { displayWidth_ = w; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  bool Required() const { return required_; }
  void SetRequired(bool v) { required_ = v; }
  // FormatFloat / FormatDateTime pattern for DisplayText (floats, dates).
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string f) { displayFormat_ = std::move(f); }
  const std::string& EditFormat() const { return editFormat_; }
  void SetEditFormat(std::string f) { editFormat_ = std::move(f); }
  const std::string& EditMask() const { return editMask_; }
  void SetEditMask(std::string m) { editMask_ = std::move(m); }
  int Alignment() const;  // 0 left, 1 right (numbers)

  // Current value (edit buffer in edit/insert).
  Variant Value() const;
  void SetValue(const Variant& v);
  Variant OldValue() const;  // value as read from the database (or before cached changes)
  Variant NewValue() const { return Value(); }
  bool IsNull() const { return Value().IsNull(); }
  void Clear() { SetValue(Variant::Null()); }

  std::string AsString() const;  // Null -> ""
  int AsInteger() const;         // Null -> 0; EConvertError beyond 32 bits, as the original
  double AsFloat() const;        // Null -> 0
  TDateTime AsDateTime() const;  // Null -> 0
  bool AsBoolean() const;        // Null -> false
  Variant AsVariant() const { return Value(); }
  void SetAsString(const std::string& v);  // converted to the field's type; "" -> Null
  void SetAsInteger(int64_t v);
  void SetAsFloat(double v);
  void SetAsDateTime(TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsVariant(const Variant& v) { SetValue(v); }

  // Text for display (DisplayFormat applied) and for editing (EditFormat, else plain text).
  std::string DisplayText() const;
  std::string Text() const;
  void SetText(const std::string& v) { SetAsString(v); }

  // Large objects: set when the content was written in the current edit.
  bool Modified() const;
  bool BlobModified() const { return Modified(); }
  void LoadFromFile(const std::string& path);

  std::function<void(TField*)> OnValidate;  // before a value is stored; throw to refuse
  std::function<void(TField*)> OnChange;    // after a value was stored

 private:
  friend class TDataSet;
  TDataSet* dataSet_;
  int index_;
  std::string fieldName_;
  TFieldType dataType_;
  int size_;
  std::string displayLabel_;
  int displayWidth_ = 0;
  bool visible_ = true;
  bool readOnly_ = false;
  bool required_ = false;
  std::string displayFormat_, editFormat_, editMask_;
};

// Field definitions of an in-memory dataset.
struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftString;
  int Size = 0;
  bool Required = false;
};

class TFieldDefs {
 public:
  int Count() const { return static_cast<int>(defs_.size()); }
  const TFieldDef& Items(int i) const { return defs_.at(static_cast<size_t>(i)); }
  // Raises EDatabaseError "Duplicate field name 'X'" for a name already defined.
  void Add(const std::string& name, TFieldType type, int size = 0, bool required = false);
  int IndexOf(const std::string& name) const;
  void Clear() { defs_.clear(); }

 private:
  std::vector<TFieldDef> defs_;
};

// ---------------------------------------------------------------------------------------------
// Data links: how data-aware controls follow a dataset through a data source.

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;
  bool Active() const;
  bool Editing() const;
  // Puts the dataset into edit when the data source allows it (AutoEdit); true when editing.
  bool Edit();

  // Notifications (default: nothing).
  virtual void ActiveChanged() {}
  virtual void DataSetChanged() {}             // rows changed (open, post, delete, reopen...)
  virtual void DataSetScrolled(int /*distance*/) {}
  virtual void RecordChanged(TField* /*field*/) {}  // a field of the current row changed
  virtual void EditingChanged() {}
  virtual void UpdateData() {}  // before post: controls hand their pending text to the field

 private:
  friend class TDataSource;
  friend class TDataSet;
  TDataSource* dataSource_ = nullptr;
};

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TDataSource() override;
  std::string ClassName() const override { return "TDataSource"; }

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);
  TDataSetState State() const;
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool v) { autoEdit_ = v; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  void Edit();  // puts the dataset into edit when AutoEdit and browsing

  std::function<void(TDataSource*, TField*)> OnDataChange;  // field nullptr: whole record/scroll
  std::function<void(TDataSource*)> OnStateChange;
  std::function<void(TDataSource*)> OnUpdateData;

  const std::vector<TDataLink*>& Links() const { return links_; }

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  friend class TDataLink;
  friend class TDataSet;
  enum class Event { ActiveChanged, DataSetChanged, Scrolled, RecordChanged, StateChanged, UpdateData };
  void Notify(Event e, TField* field = nullptr, int distance = 0);
  TDataSet* dataSet_ = nullptr;
  bool autoEdit_ = true;
  bool enabled_ = true;
  std::vector<TDataLink*> links_;
};

// ---------------------------------------------------------------------------------------------
// TDataSet: rows in memory, navigation, editing, cached updates and events.

class TDataSet : public TComponent {
 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet*)>;
  using TBookmark = std::shared_ptr<const void>;  // opaque; valid while its row exists

  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;
  std::string ClassName() const override { return "TDataSet"; }

  // --- open / close
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool v) { v ? Open() : Close(); }
  TDataSetState State() const { return state_; }

  // --- fields
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int i) const;  // raises EDatabaseError when out of range
  TField* FieldByName(const std::string& name) const;  // raises "Field 'X' not found"
  TField* FindField(const std::string& name) const;    // nullptr when absent
  Variant FieldValues(const std::string& name) const { return FieldByName(name)->Value(); }
  void GetFieldNames(TStrings& list) const;

  // --- navigation
  void First();
  void Last();
  void Next();   // past the last row the last row stays current and Eof becomes true
  void Prior();  // before the first row the first row stays current and Bof becomes true
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const;
  int RecordCount() const;  // fetches every row
  // Whether row recNo (from 1) exists: fetches up to it only, as a grid does for the rows shown.
  bool RecordExists(int recNo) const;
  int RecNo() const;  // 1-based; -1 when empty or inserting
  void SetRecNo(int n);
  // Finds the first row whose fields (";"-separated names) equal the values; moves to it.
  bool Locate(const std::string& keyFields, const Variant& value, TLocateOptions options = {});
  bool Locate(const std::string& keyFields, const std::vector<Variant>& values, TLocateOptions options = {});
  Variant Lookup(const std::string& keyFields, const Variant& value, const std::string& resultField);
  TBookmark GetBookmark() const;          // valid until the dataset closes
  void GotoBookmark(const TBookmark& b);  // raises when the row is gone
  bool BookmarkValid(const TBookmark& b) const;
  // 0 when both mark the same row (nil marks alike), else -1 or 1 by their rows' order.
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
  void FreeBookmark(TBookmark&) {}

  // --- editing
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return modified_; }
  bool CanModify() const { return !readOnly_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  void CheckBrowseMode();  // posts a pending edit/insert
  void Refresh();

  // --- controls
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // --- cached updates
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool v);
  bool UpdatesPending() const;
  // Writes every pending change (in the order the rows were first changed) through
  // ApplyRecord. Does not commit; the cache stays pending until CommitUpdates, so a failed
  // apply can be rolled back and retried. A row already written in a unit of work that is
  // still open or was committed is not written again: only what changed since goes (a
  // modify, or a delete, from the values written). Writes lost with a rollback go again.
  void ApplyUpdates();
  void CommitUpdates();  // forgets the applied changes
  void CancelUpdates();  // undoes every pending change
  void RevertRecord();   // undoes the current row's pending change
  TUpdateStatus UpdateStatus() const;

  // --- events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord;

  // --- internals shared with fields, links and subclasses
  // The current row's value (Null without one); valid until the dataset moves or changes.
  const Variant& GetFieldValue(int index) const;
  Variant GetOldFieldValue(int index) const;
  void SetFieldValue(TField* field, const Variant& v);
  bool FieldModified(int index) const;
  void AddDataSource(TDataSource* ds);
  void RemoveDataSource(TDataSource* ds);

 protected:
  struct Written;  // the database's image of a row after ApplyUpdates (dataset.cc)
  struct Row {
    std::vector<Variant> values;
    std::vector<Variant> original;  // as read (filled when first changed)
    TUpdateStatus status = usUnmodified;
    uint64_t changeSeq = 0;         // order of first cached change
    double ord = 0;                 // place among the rows (restores deleted rows in place)
    uint64_t id = 0;                // the row's own number in this opening (bookmarks)
    std::shared_ptr<Written> written;  // what ApplyUpdates wrote for it (nullptr: nothing yet)
  };
  using RowPtr = std::shared_ptr<Row>;

  // Subclasses: produce the columns at Open (fields are built from them), then the rows one at a
  // time as the dataset asks (false after the last).
  virtual void InternalOpen(std::vector<db::ColumnInfo>& columns) = 0;
  // For InternalOpen: columns of a known shape (not 0) that the fields were built from last time
  // need not be produced again; true when `columns` are to be left as they are.
  bool KeepColumns(uint64_t shape) {
    openedShape_ = shape;
    return shape != 0 && shape == fieldsShape_;
  }
  virtual bool InternalFetch(std::vector<Variant>& /*row*/) { return false; }
  virtual void InternalClose() {}
  // Fetches the rows not yet fetched (the source must let go of them now).
  void FetchAllRows();
  // Writes one change outside cached updates (Post/Delete); default keeps it in memory only.
  virtual void InternalPost(Row& /*row*/, TUpdateKind /*kind*/) {}
  // Writes one cached change during ApplyUpdates (old values from row.original); default
  // writes nothing.
  virtual void ApplyRecord(const Row& /*row*/, TUpdateKind /*kind*/) {}
  // The unit of work ApplyRecord writes into now; nullptr when writes are not tracked (every
  // apply writes every pending change again).
  virtual db::TransactionMarkPtr ApplyTransaction() { return nullptr; }
  // The master scrolled: a detail reopens.
  virtual void MasterChanged() {}
  void DataEvent(TDataSource::Event e, TField* f = nullptr, int distance = 0) {
    if (!dataSources_.empty() || disableCount_ > 0) dataEvent(e, f, distance);  // most have none
  }
  void BuildFields(const std::vector<db::ColumnInfo>& columns);
  void FreeFields() {
    fields_.clear();
    fieldsShape_ = 0;
  }
  const std::vector<std::unique_ptr<TField>>& FieldList() const { return fields_; }
  void CheckActive() const;
  void CheckBrowse() const;

 private:
  friend class TDataSource;
  class Store;
  struct BookmarkData;
  int rowCount() const;         // rows fetched so far (and inserted, less deleted)
  bool reach(int index) const;  // fetches up to that row; true when it exists
  int bookmarkPosition(const TBookmark& b) const;
  void doScroll(int newIndex, bool bofFlag, bool eofFlag);
  void setState(TDataSetState s);
  void dataEvent(TDataSource::Event e, TField* f, int distance);
  Row* currentRow() const;
  void runEvent(const TDataSetNotifyEvent& e) { if (e) e(this); }
  void notifyDetails();
  void startEditBuffer(bool inserting);
  void validateRequired();

  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<db::ColumnInfo> columns_;  // of the last opening: a reopen fills it in place
  uint64_t openedShape_ = 0;       // of the columns InternalOpen produced
  uint64_t fieldsShape_ = 0;       // of the columns the fields were built from (0: unknown)
  std::unique_ptr<Store> store_;
  uint64_t opening_ = 0;           // counts the openings: bookmarks hold to one
  std::vector<RowPtr> deleted_;    // cached deletes not yet committed
  RowPtr editBuffer_;              // copy of the row being edited/inserted
  std::vector<bool> blobModified_;
  int cur_ = -1;                   // position of the current row; -1 when empty
  int insertAt_ = -1;
  bool bof_ = true, eof_ = true;
  bool modified_ = false;
  bool readOnly_ = false;
  bool cachedUpdates_ = false;
  uint64_t changeSeq_ = 0;
  int disableCount_ = 0;
  bool changedWhileDisabled_ = false;
  TDataSetState state_ = dsInactive;
  std::vector<TDataSource*> dataSources_;
};
