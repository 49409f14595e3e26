#include "platform/db/dataset.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <list>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/spill.h"

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void DbError(const std::string& msg) { throw EDatabaseError(msg); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) DbError("Cannot open file " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool IsDateType(TFieldType t) { return t == ftDate || t == ftDateTime || t == ftTime; }

// A value converted to a field's type; "" becomes Null (Oracle's rule).
Variant ConvertForField(const Variant& v, TFieldType t) {
  if (v.IsNull()) return Variant::Null();
  if (v.IsString() && v.AsBlob().empty()) return Variant::Null();
  switch (t) {
    case ftString:
    case ftMemo:
      if (v.IsString()) return v;
      if (v.VarType() == Variant::Type::Blob) return Variant(v.AsBlob());
      return Variant(v.AsString());
    case ftInteger: {
      if (v.VarType() == Variant::Type::Integer || v.VarType() == Variant::Type::Int64) return v;
      int64_t i = v.IsString() ? StrToInt(Trim(v.AsBlob())) : v.AsInteger();
      if (i >= INT32_MIN && i <= INT32_MAX) return Variant(static_cast<int>(i));
      return Variant(i);
    }
    case ftFloat:
      if (v.VarType() == Variant::Type::Double) return v;
      return Variant(v.IsString() ? StrToFloat(Trim(v.AsBlob())) : v.AsFloat());
    case ftDate:
    case ftDateTime:
    case ftTime:
      if (v.VarType() == Variant::Type::DateTime) return v;
      if (v.IsString()) {
        TDateTime dt;
        if (TryIsoToDateTime(v.AsBlob(), dt)) return Variant::FromDateTime(dt);
        return Variant::FromDateTime(StrToDateTime(Trim(v.AsBlob())));
      }
      return Variant::FromDateTime(v.AsDateTime());
    case ftBoolean:
      if (v.IsString()) {
        const std::string& s = v.AsBlob();
        if (SameText(s, "True") || s == "1" || SameText(s, "T") || SameText(s, "S")) return Variant(true);
        if (SameText(s, "False") || s == "0" || SameText(s, "F") || SameText(s, "N")) return Variant(false);
        throw EConvertError("'" + s + "' is not a valid boolean value");
      }
      return Variant(v.AsBoolean());
    case ftBlob:
      if (v.VarType() == Variant::Type::Blob) return v;
      return Variant::FromBlob(v.IsString() ? v.AsBlob() : v.AsString());
    case ftUnknown:
      return v;
  }
  return v;
}

// Date-times that differ by less than a millisecond are one moment: a key built by adding
// hours and minutes is a hair off the value read back from the database.
bool SameMoment(TDateTime a, TDateTime b) { return std::llround(a * 86400000.0) == std::llround(b * 86400000.0); }

bool ValuesMatch(const Variant& field, const Variant& key, TFieldType t, const TLocateOptions& o) {
  if (field.IsNull() || key.IsNull()) return field.IsNull() && key.IsNull();
  bool textual = t == ftString || t == ftMemo || o.partialKey || o.caseInsensitive || t == ftUnknown;
  if (!textual || (t != ftString && t != ftMemo && !key.IsString())) {
    if (t == ftInteger || t == ftFloat) return field.AsFloat() == key.AsFloat();
    if (IsDateType(t)) return SameMoment(field.AsDateTime(), ConvertForField(key, t).AsDateTime());
    if (t == ftBoolean) return field.AsBoolean() == key.AsBoolean();
  }
  std::string a = field.AsString(), b = key.AsString();
  if (o.caseInsensitive) {
    a = AnsiUpperCase(a);
    b = AnsiUpperCase(b);
  }
  if (o.partialKey) return a.compare(0, b.size(), b) == 0;
  return a == b;
}

std::vector<std::string> SplitFieldNames(const std::string& names) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : names) {
    if (c == ';') {
      out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!Trim(cur).empty() || out.empty()) out.push_back(Trim(cur));
  return out;
}

}  // namespace

// --- TParam / TParams -------------------------------------------------------------------------

void TParam::SetValue(const Variant& v) {
  value_ = v;
  bound_ = true;
  if (dataType_ == ftUnknown) {
    switch (v.VarType()) {
      case Variant::Type::Integer:
      case Variant::Type::Int64: dataType_ = ftInteger; break;
      case Variant::Type::Double: dataType_ = ftFloat; break;
      case Variant::Type::String: dataType_ = ftString; break;
      case Variant::Type::DateTime: dataType_ = ftDateTime; break;
      case Variant::Type::Boolean: dataType_ = ftBoolean; break;
      case Variant::Type::Blob: dataType_ = ftBlob; break;
      default: break;
    }
  }
}
void TParam::SetAsString(const std::string& v) { dataType_ = ftString; value_.AssignString(v); bound_ = true; }
void TParam::SetAsInteger(int64_t v) {
  dataType_ = ftInteger;
  value_.SetInteger(v);
  bound_ = true;
}
void TParam::SetAsFloat(double v) { dataType_ = ftFloat; value_ = Variant(v); bound_ = true; }
void TParam::SetAsDate(TDateTime v) { dataType_ = ftDate; value_ = Variant::FromDateTime(std::floor(v)); bound_ = true; }
void TParam::SetAsDateTime(TDateTime v) { dataType_ = ftDateTime; value_ = Variant::FromDateTime(v); bound_ = true; }
void TParam::SetAsBoolean(bool v) { dataType_ = ftBoolean; value_ = Variant(v); bound_ = true; }
void TParam::SetAsMemo(const std::string& v) { dataType_ = ftMemo; value_ = Variant(v); bound_ = true; }
void TParam::SetAsBlob(const std::string& bytes) { dataType_ = ftBlob; value_ = Variant::FromBlob(bytes); bound_ = true; }
void TParam::LoadFromFile(const std::string& path, TFieldType type) {
  std::string bytes = ReadFileBytes(path);
  if (type == ftMemo) SetAsMemo(bytes);
  else SetAsBlob(bytes);
}

TParam* TParams::FindParam(const std::string& name) const {
  for (const auto& p : items_)
    if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}
TParam& TParams::ParamByName(const std::string& name) const {
  if (TParam* p = FindParam(name)) return *p;
  DbError("Parameter '" + name + "' not found");
}
TParam& TParams::CreateParam(TFieldType type, const std::string& name, TParamType paramType) {
  items_.push_back(std::make_unique<TParam>(name, type, paramType));
  return *items_.back();
}
void TParams::Assign(const TParams& o) {
  if (this == &o) return;
  items_.clear();
  for (const auto& p : o.items_) items_.push_back(std::make_unique<TParam>(*p));
}
void TParams::AssignValues(const TParams& old) {
  for (auto& p : items_)
    if (TParam* q = old.FindParam(p->Name())) {
      std::string name = p->Name();
      *p = *q;
      p->SetName(std::move(name));
    }
}
Variant TParams::ParamValues(const std::string& name) const {
  TParam* p = FindParam(name);
  return p ? p->Value() : Variant::Null();
}

// --- TFieldDefs -------------------------------------------------------------------------------

void TFieldDefs::Add(const std::string& name, TFieldType type, int size, bool required) {
  if (IndexOf(name) >= 0) DbError("Duplicate field name '" + name + "'");
  defs_.push_back(TFieldDef{name, type, size, required});
}
int TFieldDefs::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < defs_.size(); ++i)
    if (SameText(defs_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

// --- TField -----------------------------------------------------------------------------------

TField::TField(TDataSet* ds, int index, std::string fieldName, TFieldType type, int size)
    : dataSet_(ds), index_(index), fieldName_(std::move(fieldName)), dataType_(type), size_(size) {}

int TField::DisplayWidth() const {
  if (displayWidth_ > 0) return displayWidth_;
  switch (dataType_) {
    case ftString: return size_ > 0 ? size_ : 20;
    case ftInteger: return 11;
    case ftDateTime: return 18;
    default: return 10;
  }
}
int TField::Alignment() const { return IsNumeric() ? 1 : 0; }

Variant TField::Value() const { return dataSet_->GetFieldValue(index_); }
void TField::SetValue(const Variant& v) { dataSet_->SetFieldValue(this, v); }
Variant TField::OldValue() const { return dataSet_->GetOldFieldValue(index_); }
// Texts and numbers as read from the database are taken as they are, without the format
// settings a conversion would look up.
std::string TField::AsString() const {
  const Variant& v = dataSet_->GetFieldValue(index_);
  return v.IsString() ? v.HeldBytes() : v.AsString();
}
int TField::AsInteger() const {
  const Variant& v = dataSet_->GetFieldValue(index_);
  if (v.IsNull()) return 0;
  const Variant::Type t = v.VarType();
  int64_t i = t == Variant::Type::Integer || t == Variant::Type::Int64 ? v.HeldInteger() : v.AsInteger();
  if (i < INT32_MIN || i > INT32_MAX) throw EConvertError("'" + v.AsString() + "' is not a valid integer value");
  return static_cast<int>(i);
}
double TField::AsFloat() const {
  const Variant& v = dataSet_->GetFieldValue(index_);
  if (v.VarType() == Variant::Type::Double) return v.HeldDouble();
  return v.IsNull() ? 0.0 : v.AsFloat();
}
TDateTime TField::AsDateTime() const {
  const Variant& v = dataSet_->GetFieldValue(index_);
  return v.IsNull() ? 0.0 : v.AsDateTime();
}
bool TField::AsBoolean() const {
  const Variant& v = dataSet_->GetFieldValue(index_);
  if (v.IsNull()) return false;
  if (v.IsString()) return ConvertForField(v, ftBoolean).AsBoolean();
  return v.AsBoolean();
}
void TField::SetAsString(const std::string& v) { SetValue(Variant(v)); }
void TField::SetAsInteger(int64_t v) { SetValue(Variant(v)); }
void TField::SetAsFloat(double v) { SetValue(Variant(v)); }
void TField::SetAsDateTime(TDateTime v) { SetValue(Variant::FromDateTime(v)); }
void TField::SetAsBoolean(bool v) { SetValue(Variant(v)); }

std::string TField::DisplayText() const {
  Variant v = Value();
  if (v.IsNull()) return "";
  if (!displayFormat_.empty()) {
    if (IsNumeric()) return FormatFloat(displayFormat_, v.AsFloat());
    if (IsDateType(dataType_)) return FormatDateTime(displayFormat_, v.AsDateTime());
  }
  return v.AsString();
}
std::string TField::Text() const {
  Variant v = Value();
  if (v.IsNull()) return "";
  if (!editFormat_.empty() && IsNumeric()) return FormatFloat(editFormat_, v.AsFloat());
  return v.AsString();
}
bool TField::Modified() const { return dataSet_->FieldModified(index_); }
void TField::LoadFromFile(const std::string& path) { SetValue(Variant::FromBlob(ReadFileBytes(path))); }

// --- data links and sources -------------------------------------------------------------------

TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* ds) {
  if (ds == dataSource_) return;
  if (dataSource_) {
    auto& v = dataSource_->links_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  dataSource_ = ds;
  if (ds) ds->links_.push_back(this);
  ActiveChanged();
}
TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }
bool TDataLink::Active() const { TDataSet* d = DataSet(); return d && d->Active(); }
bool TDataLink::Editing() const {
  TDataSet* d = DataSet();
  return d && (d->State() == dsEdit || d->State() == dsInsert);
}
bool TDataLink::Edit() {
  if (dataSource_ && !Editing()) dataSource_->Edit();
  return Editing();
}

TDataSource::~TDataSource() {
  // Quietly: handlers may belong to objects already gone.
  if (dataSet_) dataSet_->RemoveDataSource(this);
  dataSet_ = nullptr;
  for (TDataLink* l : links_) l->dataSource_ = nullptr;
  links_.clear();
}
void TDataSource::SetDataSet(TDataSet* ds) {
  if (ds == dataSet_) return;
  if (dataSet_) dataSet_->RemoveDataSource(this);
  dataSet_ = ds;
  if (ds) ds->AddDataSource(this);
  Notify(Event::ActiveChanged);
}
TDataSetState TDataSource::State() const { return dataSet_ ? dataSet_->State() : dsInactive; }
void TDataSource::Edit() {
  if (autoEdit_ && dataSet_ && dataSet_->State() == dsBrowse) dataSet_->Edit();
}
void TDataSource::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
}
void TDataSource::Notify(Event e, TField* field, int distance) {
  std::vector<TDataLink*> links = links_;  // a handler may unhook a link
  switch (e) {
    case Event::ActiveChanged:
      for (TDataLink* l : links) l->ActiveChanged();
      if (OnStateChange) OnStateChange(this);
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case Event::DataSetChanged:
      for (TDataLink* l : links) l->DataSetChanged();
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case Event::Scrolled:
      for (TDataLink* l : links) l->DataSetScrolled(distance);
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case Event::RecordChanged:
      for (TDataLink* l : links) l->RecordChanged(field);
      if (OnDataChange) OnDataChange(this, field);
      break;
    case Event::StateChanged:
      for (TDataLink* l : links) l->EditingChanged();
      if (OnStateChange) OnStateChange(this);
      break;
    case Event::UpdateData:
      for (TDataLink* l : links) l->UpdateData();
      if (OnUpdateData) OnUpdateData(this);
      break;
  }
}

// --- the row store -----------------------------------------------------------------------------

// The rows of an open dataset in their order. Rows come from the source (a query's cursor) as
// far as the dataset has asked for them; fetched rows live in blocks, of which the most recently
// used stay in memory and the others go to the spill file, to be read back when visited.
// Rows that carry changes (edited, inserted, pending cached updates) are pinned: held in memory
// for as long as the dataset is open. A row is known by its id: its fetch number, or a number of
// its own for an inserted row.
class TDataSet::Store {
 public:
  static constexpr uint64_t kInserted = uint64_t{1} << 62;

  // Rows come from the dataset's InternalFetch.
  explicit Store(TDataSet& source) : source_(source) {}

  // Rows come from the source again, from the first.
  void Reset() {
    Clear();
    more_ = true;
  }
  void Clear() {
    more_ = false;
    Touched();
    if (fetched_ == 0 && identity_ && pinned_.empty()) return;  // holds nothing (an emptied block at most)
    if (Short()) {
      std::vector<RowPtr>& rows = blocks_.front().rows;
      if (rows.size() == 1 && rows.front().use_count() == (lastRow_ == rows.front() ? 2 : 1)) {
        // A keyed look-up reopened again and again: its one row, held by no one else, stays where
        // it is to be the next opening's first, filled in place.
        Empty(*rows.front());
        refill_ = true;
        fetched_ = 0;
        return;
      }
    }
    LetGo();
  }

  int Known() const { return static_cast<int>(identity_ ? fetched_ : order_.size()); }
  bool Complete() const { return !more_; }

  // Fetches until position n exists or the source ends; true when it exists.
  bool Reach(int n) {
    while (n >= Known() && more_ && !fetching_) FetchOne();
    return n >= 0 && n < Known();
  }
  void FetchAll() {
    while (more_ && !fetching_) FetchOne();
  }

  uint64_t IdAt(int i) const { return identity_ ? static_cast<uint64_t>(i) : order_[static_cast<size_t>(i)]; }

  // The row at i when it is the one looked at last and still there; nullptr when unsure.
  Row* Looked(int i) const { return i == lastPos_ && version_ == lastVersion_ ? lastRow_.get() : nullptr; }
  // Valid until the next call.
  const RowPtr& At(int i) {
    if (i == lastPos_ && version_ == lastVersion_) return lastRow_;
    const uint64_t id = IdAt(i);
    if (auto it = pinned_.empty() ? pinned_.end() : pinned_.find(id); it != pinned_.end()) {
      lastRow_ = it->second;
    } else {
      Block& b = Load(static_cast<size_t>(id / kBlock));
      lastRow_ = b.rows[static_cast<size_t>(id % kBlock)];
    }
    lastPos_ = i;
    lastVersion_ = version_;
    return lastRow_;
  }
  // The row at i, held in memory from now on (it is about to change).
  RowPtr Pin(int i) {
    RowPtr r = At(i);
    pinned_.emplace(r->id, r);
    return r;
  }
  double OrdAt(int i) {
    const uint64_t id = IdAt(i);
    if (id & kInserted) return pinned_.at(id)->ord;
    return static_cast<double>(id + 1);
  }
  // The position of the row with this id; -1 when it is not in the dataset.
  int Find(uint64_t id) const {
    if (identity_) return id < fetched_ ? static_cast<int>(id) : -1;
    for (size_t i = 0; i < order_.size(); ++i)
      if (order_[i] == id) return static_cast<int>(i);
    return -1;
  }

  uint64_t NewId() { return kInserted | ++inserted_; }
  void Insert(int at, RowPtr row) {
    Materialize();
    pinned_[row->id] = row;
    order_.insert(order_.begin() + at, row->id);
    Touched();
  }
  void Erase(int at) {
    Materialize();
    pinned_.erase(order_[static_cast<size_t>(at)]);
    order_.erase(order_.begin() + at);
    Touched();
  }
  // A row back at the place its ord gives it (a cancelled delete).
  void Restore(RowPtr row) {
    Materialize();
    int lo = 0, hi = Known();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (OrdAt(mid) < row->ord) lo = mid + 1;
      else hi = mid;
    }
    pinned_[row->id] = row;
    order_.insert(order_.begin() + lo, row->id);
    Touched();
  }

  template <class F>
  void ForEachPinned(F f) const {
    for (const auto& [id, r] : pinned_) f(r);
  }

 private:
  // Rows stay in blocks of this many; this many blocks stay in memory.
  static constexpr uint64_t kBlock = 64;
  static constexpr size_t kBlocksInMemory = 32;

  struct Block {
    std::vector<RowPtr> rows;  // empty while only in the spill file
    db::SpillFile::Place place;
    std::list<size_t>::iterator lru;
    bool resident = false;
  };

  void Touched() { ++version_; }
  // One block, in memory, in fetch order, nothing pinned.
  bool Short() const { return identity_ && pinned_.empty() && blocks_.size() == 1 && blocks_.front().place.offset < 0; }

  // The rows go; a short result's block stays, emptied, and its first row object is filled again
  // in place.
  [[gnu::noinline]] void LetGo() {
    lastRow_.reset();
    if (Short()) {
      std::vector<RowPtr>& rows = blocks_.front().rows;
      // (A spare left by a fetch past the end holds no values to fill.)
      if ((!spareRow_ || spareRow_->values.empty()) && rows.front().use_count() == 1) Spare(std::move(rows.front()));
      rows.clear();
      fetched_ = 0;
    } else {
      Drop();
    }
  }

  // Lets every row go.
  void Drop() {
    fetched_ = 0;
    order_.clear();
    order_.shrink_to_fit();
    identity_ = true;
    pinned_.clear();
    refill_ = false;
    // A reopened dataset takes its first block's storage, list node and first row again; the
    // row only when nothing else holds it.
    if (!blocks_.empty() && spareRows_.capacity() == 0) {
      std::vector<RowPtr>& rows = blocks_.front().rows;
      if (!spareRow_ && !rows.empty() && rows.front().use_count() == 1) Spare(std::move(rows.front()));
      spareRows_ = std::move(rows);
      spareRows_.clear();
    }
    blocks_.clear();
    spareLru_.splice(spareLru_.end(), lru_);
    spill_.Clear();
  }

  // A row object kept for the next fetch; its values stay for the source to read into in place.
  void Spare(RowPtr r) {
    spareRow_ = std::move(r);
    Empty(*spareRow_);
  }
  static void Empty(Row& r) {
    db::KeepForReuse(r.values);
    r.original.clear();
    r.written.reset();
  }

  void Materialize() {
    if (!identity_) return;
    order_.resize(fetched_);
    for (uint64_t k = 0; k < fetched_; ++k) order_[k] = k;
    identity_ = false;
  }

  void FetchOne() {
    if (refill_) return Refill();
    // The row object of an earlier opening is filled in place when there is one.
    RowPtr r = spareRow_ ? std::move(spareRow_) : std::make_shared<Row>();
    bool got;
    try {
      got = Pull(*r);
    } catch (...) {
      spareRow_ = std::move(r);
      throw;
    }
    if (!got) {
      spareRow_ = std::move(r);
      more_ = false;
      return;
    }
    const uint64_t k = fetched_;
    if (k / kBlock >= blocks_.size()) {
      blocks_.emplace_back();
      if (blocks_.size() == 1) std::swap(blocks_.back().rows, spareRows_);
      Resident(blocks_.size() - 1);
    }
    Block& b = blocks_.back();
    Number(*r, k);
    if (identity_) {  // most often the row looked at next
      lastPos_ = static_cast<int>(k);
      lastVersion_ = version_;
      lastRow_ = r;
    }
    b.rows.push_back(std::move(r));
    ++fetched_;
    if (!identity_) order_.push_back(k);
    if (b.rows.size() == kBlock) Evict();
  }

  // The source's next row into r's values; false after the last.
  bool Pull(Row& r) {
    fetching_ = true;
    try {
      const bool got = source_.InternalFetch(r.values);
      fetching_ = false;
      return got;
    } catch (...) {
      fetching_ = false;
      r.values.clear();
      throw;
    }
  }
  static void Number(Row& r, uint64_t k) {
    r.status = usUnmodified;
    r.changeSeq = 0;
    r.id = k;
    r.ord = static_cast<double>(k + 1);
  }

  // The first row again, into the row object the last opening left in its place.
  void Refill() {
    const RowPtr& r = blocks_.front().rows.front();
    if (!Pull(*r)) {
      more_ = false;
      return;
    }
    refill_ = false;
    Number(*r, 0);
    lastPos_ = 0;
    lastVersion_ = version_;
    if (lastRow_ != r) lastRow_ = r;
    fetched_ = 1;
  }

  void Resident(size_t index) {
    Block& b = blocks_[index];
    if (b.resident) {
      if (b.lru != lru_.begin()) lru_.splice(lru_.begin(), lru_, b.lru);
      return;
    }
    if (spareLru_.empty()) {
      lru_.push_front(index);
    } else {
      lru_.splice(lru_.begin(), spareLru_, spareLru_.begin());
      lru_.front() = index;
    }
    b.lru = lru_.begin();
    b.resident = true;
  }

  Block& Load(size_t index) {
    Block& b = blocks_[index];
    if (!b.resident) {
      std::vector<std::vector<Variant>> rows;
      spill_.Read(b.place, rows);
      b.rows.reserve(rows.size());
      const uint64_t first = index * kBlock;
      for (size_t j = 0; j < rows.size(); ++j) {
        auto r = std::make_shared<Row>();
        r->values = std::move(rows[j]);
        r->id = first + j;
        r->ord = static_cast<double>(r->id + 1);
        b.rows.push_back(std::move(r));
      }
      Resident(index);
      Evict();
    } else {
      Resident(index);
    }
    return b;
  }

  // Full blocks beyond the budget leave memory, least recently used first; a block goes to the
  // spill file the first time it leaves. Without a spill file the rows stay in memory.
  void Evict() {
    while (lru_.size() > kBlocksInMemory) {
      const size_t index = lru_.back();
      Block& b = blocks_[index];
      if (b.rows.size() < kBlock && index + 1 == blocks_.size() && more_) return;  // still filling
      if (b.place.offset < 0) {
        try {
          b.place = spill_.Write(b.rows.size(), [&b](size_t j) -> const std::vector<Variant>& { return b.rows[j]->values; });
        } catch (const EDatabaseError&) {
          return;
        }
      }
      b.rows.clear();
      b.rows.shrink_to_fit();
      b.resident = false;
      lru_.pop_back();
    }
  }

  TDataSet& source_;
  bool more_ = false;  // the source may have rows not yet fetched
  bool fetching_ = false;
  uint64_t fetched_ = 0;
  uint64_t inserted_ = 0;
  bool identity_ = true;          // the order is the fetch order: order_ is not kept
  bool refill_ = false;           // the first block holds one emptied row object, none fetched
  std::vector<uint64_t> order_;   // ids by position once rows were inserted or deleted
  std::unordered_map<uint64_t, RowPtr> pinned_;
  std::vector<Block> blocks_;
  std::list<size_t> lru_;         // resident blocks, most recent first
  std::list<size_t> spareLru_;    // nodes of an earlier opening
  std::vector<RowPtr> spareRows_;  // the first block's storage of an earlier opening
  RowPtr spareRow_;                // a row object of an earlier opening, emptied
  db::SpillFile spill_;
  uint64_t version_ = 0;          // changes whenever a position may hold another row
  int lastPos_ = -1;
  uint64_t lastVersion_ = ~uint64_t{0};
  RowPtr lastRow_;
};

// What a bookmark holds: the row's id in one opening of the dataset.
struct TDataSet::BookmarkData {
  uint64_t opening;
  uint64_t id;
};

// --- TDataSet ---------------------------------------------------------------------------------

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), store_(std::make_unique<Store>(*this)) {}

TDataSet::~TDataSet() {
  // Sources forget this dataset; their links hear it, their event handlers do not.
  for (TDataSource* ds : std::vector<TDataSource*>(dataSources_)) {
    ds->dataSet_ = nullptr;
    for (TDataLink* l : std::vector<TDataLink*>(ds->links_)) l->ActiveChanged();
  }
}

void TDataSet::AddDataSource(TDataSource* ds) {
  if (std::find(dataSources_.begin(), dataSources_.end(), ds) == dataSources_.end()) dataSources_.push_back(ds);
}
void TDataSet::RemoveDataSource(TDataSource* ds) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), ds), dataSources_.end());
}

void TDataSet::dataEvent(TDataSource::Event e, TField* f, int distance) {
  if (disableCount_ > 0) {
    // Frozen controls learn about everything at EnableControls; state changes still pass.
    if (e != TDataSource::Event::StateChanged && e != TDataSource::Event::UpdateData) {
      changedWhileDisabled_ = true;
      return;
    }
  }
  for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
    if (ds->Enabled()) ds->Notify(e, f, distance);
}

void TDataSet::setState(TDataSetState s) {
  if (state_ == s) return;
  state_ = s;
  DataEvent(TDataSource::Event::StateChanged);
}

void TDataSet::CheckActive() const {
  if (state_ == dsInactive) DbError("Cannot perform this operation on a closed dataset");
}
void TDataSet::CheckBrowse() const {
  CheckActive();
  if (state_ != dsBrowse) DbError("Dataset not in browse mode");
}

int TDataSet::rowCount() const { return store_->Known(); }
bool TDataSet::reach(int index) const { return store_->Reach(index); }
void TDataSet::FetchAllRows() { store_->FetchAll(); }

void TDataSet::BuildFields(const std::vector<db::ColumnInfo>& columns) {
  bool same = columns.size() == fields_.size();
  for (size_t i = 0; same && i < columns.size(); ++i)
    same = fields_[i]->fieldName_ == columns[i].name || SameText(fields_[i]->fieldName_, columns[i].name);
  if (same) {
    // The same columns keep their field objects, which handlers and controls hold on to; an
    // expression column takes its type from its values, so the type may change on reopen.
    for (size_t i = 0; i < columns.size(); ++i) {
      fields_[i]->dataType_ = columns[i].type;
      fields_[i]->size_ = columns[i].size;
    }
    return;
  }
  fields_.clear();
  for (size_t i = 0; i < columns.size(); ++i) {
    for (size_t j = 0; j < i; ++j)
      if (SameText(columns[j].name, columns[i].name)) DbError("Duplicate field name '" + columns[i].name + "'");
    fields_.push_back(std::make_unique<TField>(this, static_cast<int>(i), columns[i].name, columns[i].type, columns[i].size));
  }
}

void TDataSet::Open() {
  if (Active()) return;
  runEvent(BeforeOpen);
  store_->Clear();
  try {
    openedShape_ = 0;
    InternalOpen(columns_);
    if (openedShape_ == 0 || openedShape_ != fieldsShape_) {
      fieldsShape_ = 0;
      BuildFields(columns_);
      fieldsShape_ = openedShape_;
    }
    store_->Reset();
    ++opening_;
    deleted_.clear();
    editBuffer_.reset();
    cur_ = reach(0) ? 0 : -1;
  } catch (...) {
    store_->Clear();
    InternalClose();
    throw;
  }
  bof_ = true;
  eof_ = cur_ < 0;
  modified_ = false;
  state_ = dsBrowse;
  DataEvent(TDataSource::Event::ActiveChanged);
  runEvent(AfterOpen);
  if (cur_ >= 0) runEvent(AfterScroll);
}

void TDataSet::Close() {
  if (!Active()) return;
  runEvent(BeforeClose);
  InternalClose();
  store_->Clear();
  deleted_.clear();
  editBuffer_.reset();
  cur_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
  state_ = dsInactive;
  DataEvent(TDataSource::Event::ActiveChanged);
  runEvent(AfterClose);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  Close();
  Open();
}

TField* TDataSet::Fields(int i) const {
  if (i < 0 || i >= FieldCount()) DbError("List index out of bounds (" + std::to_string(i) + ")");
  return fields_[static_cast<size_t>(i)].get();
}
TField* TDataSet::FindField(const std::string& name) const {
  for (const auto& f : fields_)
    if (SameText(f->fieldName_, name)) return f.get();
  return nullptr;
}
TField* TDataSet::FieldByName(const std::string& name) const {
  if (TField* f = FindField(name)) return f;
  DbError(Name().empty() ? "Field '" + name + "' not found" : Name() + ": Field '" + name + "' not found");
}
void TDataSet::GetFieldNames(TStrings& list) const {
  list.Clear();
  for (const auto& f : fields_) list.Add(f->fieldName_);
}

TDataSet::Row* TDataSet::currentRow() const {
  if (cur_ < 0) return nullptr;
  if (Row* r = store_->Looked(cur_)) return r;  // field reads of one row, one after another
  if (cur_ >= rowCount()) return nullptr;
  return store_->At(cur_).get();
}

const Variant& TDataSet::GetFieldValue(int index) const {
  // Most often a field of the row read last.
  const Row* r = state_ == dsBrowse && cur_ >= 0 ? store_->Looked(cur_) : nullptr;
  if (r && index >= 0 && static_cast<size_t>(index) < r->values.size()) return r->values[static_cast<size_t>(index)];
  static const Variant kNull = Variant::Null();
  r = (state_ == dsEdit || state_ == dsInsert) ? editBuffer_.get() : currentRow();
  if (!r || index < 0 || static_cast<size_t>(index) >= r->values.size()) return kNull;
  return r->values[static_cast<size_t>(index)];
}

Variant TDataSet::GetOldFieldValue(int index) const {
  if (state_ == dsInsert) return Variant::Null();
  const Row* r = currentRow();
  if (!r) return Variant::Null();
  size_t i = static_cast<size_t>(index);
  if (r->status == usInserted) return Variant::Null();
  if ((r->status == usModified || r->status == usDeleted) && i < r->original.size()) return r->original[i];
  return i < r->values.size() ? r->values[i] : Variant::Null();
}

bool TDataSet::FieldModified(int index) const {
  size_t i = static_cast<size_t>(index);
  return (state_ == dsEdit || state_ == dsInsert) && i < blobModified_.size() && blobModified_[i];
}

void TDataSet::SetFieldValue(TField* field, const Variant& v) {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) DbError("Dataset not in edit or insert mode");
  if (field->readOnly_) DbError("Field '" + field->fieldName_ + "' cannot be modified");
  size_t i = static_cast<size_t>(field->index_);
  Variant nv = ConvertForField(v, field->dataType_);
  // A string field holds at most Size characters; longer text is cut, as the original's
  // fixed-size record buffers did.
  if (field->dataType_ == ftString && field->size_ > 0 && nv.IsString() && CharLength(nv.AsBlob()) > field->size_)
    nv = Variant(CharCopy(nv.AsBlob(), 1, field->size_));
  Variant old = editBuffer_->values[i];
  editBuffer_->values[i] = nv;
  if (field->OnValidate) {
    try {
      field->OnValidate(field);
    } catch (...) {
      editBuffer_->values[i] = old;
      throw;
    }
  }
  modified_ = true;
  if (i < blobModified_.size()) blobModified_[i] = true;
  if (field->OnChange) field->OnChange(field);
  DataEvent(TDataSource::Event::RecordChanged, field);
}

void TDataSet::doScroll(int newIndex, bool bofFlag, bool eofFlag) {
  int old = cur_;
  cur_ = newIndex;
  bof_ = bofFlag;
  eof_ = eofFlag;
  if (old != cur_) DataEvent(TDataSource::Event::Scrolled, nullptr, cur_ - old);
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  runEvent(BeforeScroll);
  const bool any = reach(0);
  doScroll(any ? 0 : -1, true, !any);
  runEvent(AfterScroll);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  runEvent(BeforeScroll);
  store_->FetchAll();
  doScroll(rowCount() - 1, rowCount() == 0, true);
  runEvent(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  runEvent(BeforeScroll);
  int target = cur_;
  bool bof = false, eof = false;
  if (!reach(0)) {
    bof = eof = true;
  } else if (distance > 0) {
    if (eof_) {
      eof = true;  // already past the end: nothing moves
    } else {
      target = cur_ + distance;
      if (!reach(target)) { target = rowCount() - 1; eof = true; }
    }
  } else if (distance < 0) {
    if (bof_) {
      bof = true;
    } else {
      target = cur_ + distance;
      if (target < 0) { target = 0; bof = true; }
    }
  } else {
    bof = bof_;
    eof = eof_;
  }
  int moved = target - cur_;
  doScroll(target, bof, eof);
  runEvent(AfterScroll);
  return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

bool TDataSet::IsEmpty() const { return !reach(0) && state_ != dsInsert; }

int TDataSet::RecordCount() const {
  CheckActive();
  store_->FetchAll();
  return rowCount();
}
bool TDataSet::RecordExists(int recNo) const { return Active() && reach(recNo - 1); }
int TDataSet::RecNo() const {
  if (state_ == dsInsert || cur_ < 0) return -1;
  return cur_ + 1;
}
void TDataSet::SetRecNo(int n) {
  CheckActive();
  CheckBrowseMode();
  if (n < 1 || !reach(n - 1)) return;
  runEvent(BeforeScroll);
  doScroll(n - 1, false, false);
  runEvent(AfterScroll);
}

bool TDataSet::Locate(const std::string& keyFields, const Variant& value, TLocateOptions options) {
  return Locate(keyFields, std::vector<Variant>{value}, options);
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<Variant>& values, TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<std::string> names = SplitFieldNames(keyFields);
  if (names.size() != values.size()) DbError("Locate: " + std::to_string(names.size()) + " fields but " + std::to_string(values.size()) + " values");
  std::vector<TField*> fs;
  for (const auto& n : names) fs.push_back(FieldByName(n));
  for (int r = 0; reach(r); ++r) {
    RowPtr row = store_->At(r);
    bool match = true;
    for (size_t k = 0; match && k < fs.size(); ++k)
      match = ValuesMatch(row->values[static_cast<size_t>(fs[k]->index_)], values[k], fs[k]->dataType_, options);
    if (match) {
      runEvent(BeforeScroll);
      doScroll(r, false, false);
      runEvent(AfterScroll);
      return true;
    }
  }
  return false;
}

Variant TDataSet::Lookup(const std::string& keyFields, const Variant& value, const std::string& resultField) {
  CheckActive();
  TField* key = FieldByName(keyFields);
  TField* res = FieldByName(resultField);
  for (int r = 0; reach(r); ++r) {
    RowPtr row = store_->At(r);
    if (ValuesMatch(row->values[static_cast<size_t>(key->index_)], value, key->dataType_, {}))
      return row->values[static_cast<size_t>(res->index_)];
  }
  return Variant::Null();
}

TDataSet::TBookmark TDataSet::GetBookmark() const {
  Row* r = currentRow();
  if (!r || state_ == dsInsert) return nullptr;
  return std::make_shared<const BookmarkData>(BookmarkData{opening_, r->id});
}
int TDataSet::bookmarkPosition(const TBookmark& b) const {
  if (!b || !Active()) return -1;
  const auto* d = static_cast<const BookmarkData*>(b.get());
  return d->opening == opening_ ? store_->Find(d->id) : -1;
}
bool TDataSet::BookmarkValid(const TBookmark& b) const { return bookmarkPosition(b) >= 0; }
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  const auto* x = static_cast<const BookmarkData*>(a.get());
  const auto* y = static_cast<const BookmarkData*>(b.get());
  if (x->opening == y->opening && x->id == y->id) return 0;
  const int i = bookmarkPosition(a), j = bookmarkPosition(b);
  return i < j ? -1 : 1;
}
void TDataSet::GotoBookmark(const TBookmark& b) {
  CheckActive();
  CheckBrowseMode();
  const int i = bookmarkPosition(b);
  if (i < 0) DbError("Record not found");
  runEvent(BeforeScroll);
  doScroll(i, false, false);
  runEvent(AfterScroll);
}

void TDataSet::startEditBuffer(bool inserting) {
  if (inserting) {
    editBuffer_ = std::make_shared<Row>();
    editBuffer_->values.assign(fields_.size(), Variant::Null());
  } else {
    editBuffer_ = std::make_shared<Row>(*store_->At(cur_));
  }
  blobModified_.assign(fields_.size(), false);
  modified_ = false;
}

void TDataSet::Insert() {
  CheckActive();
  if (readOnly_) DbError("Cannot modify a read-only dataset");
  CheckBrowseMode();
  runEvent(BeforeInsert);
  runEvent(BeforeScroll);
  startEditBuffer(true);
  insertAt_ = cur_ < 0 ? 0 : cur_;
  setState(dsInsert);
  try {
    runEvent(OnNewRecord);
  } catch (...) {
    editBuffer_.reset();
    setState(dsBrowse);
    throw;
  }
  modified_ = false;
  DataEvent(TDataSource::Event::DataSetChanged);
  runEvent(AfterInsert);
  runEvent(AfterScroll);
}

void TDataSet::Append() {
  CheckActive();
  if (readOnly_) DbError("Cannot modify a read-only dataset");
  CheckBrowseMode();
  runEvent(BeforeInsert);
  runEvent(BeforeScroll);
  // The new row goes after the last one: every row is fetched first.
  store_->FetchAll();
  startEditBuffer(true);
  insertAt_ = rowCount();
  setState(dsInsert);
  eof_ = true;
  try {
    runEvent(OnNewRecord);
  } catch (...) {
    editBuffer_.reset();
    setState(dsBrowse);
    throw;
  }
  modified_ = false;
  DataEvent(TDataSource::Event::DataSetChanged);
  runEvent(AfterInsert);
  runEvent(AfterScroll);
}

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (!reach(0)) {
    Insert();
    return;
  }
  if (readOnly_) DbError("Cannot modify a read-only dataset");
  runEvent(BeforeEdit);
  startEditBuffer(false);
  setState(dsEdit);
  runEvent(AfterEdit);
}

void TDataSet::validateRequired() {
  for (const auto& f : fields_)
    if (f->required_ && editBuffer_->values[static_cast<size_t>(f->index_)].IsNull())
      DbError("Field '" + f->DisplayLabel() + "' must have a value");
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(TDataSource::Event::UpdateData);
  runEvent(BeforePost);
  validateRequired();
  if (state_ == dsEdit) {
    RowPtr pinned = store_->Pin(cur_);
    Row& row = *pinned;
    if (cachedUpdates_) {
      if (row.status == usUnmodified) {
        row.original = row.values;
        row.status = usModified;
        row.changeSeq = ++changeSeq_;
      }
    } else {
      InternalPost(*editBuffer_, ukModify);
    }
    row.values = std::move(editBuffer_->values);
  } else {
    RowPtr row = editBuffer_;
    row->original.clear();
    row->status = usUnmodified;
    if (cachedUpdates_) {
      row->status = usInserted;
      row->changeSeq = ++changeSeq_;
    } else {
      InternalPost(*row, ukInsert);
    }
    const int at = std::clamp(insertAt_, 0, rowCount());
    reach(at);
    double before = at > 0 ? store_->OrdAt(at - 1) : 0.0;
    double after = at < rowCount() ? store_->OrdAt(at) : before + 2.0;
    row->ord = (before + after) / 2;
    row->id = store_->NewId();
    store_->Insert(at, row);
    cur_ = at;
    eof_ = bof_ = false;
  }
  editBuffer_.reset();
  modified_ = false;
  setState(dsBrowse);
  DataEvent(TDataSource::Event::DataSetChanged);
  runEvent(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  runEvent(BeforeCancel);
  bool wasInsert = state_ == dsInsert;
  editBuffer_.reset();
  modified_ = false;
  setState(dsBrowse);
  if (wasInsert) {
    bof_ = cur_ <= 0;
    eof_ = !reach(0);
  }
  DataEvent(TDataSource::Event::DataSetChanged);
  runEvent(AfterCancel);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) {
    DataEvent(TDataSource::Event::UpdateData);
    if (modified_) Post();
    else Cancel();
  }
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (!reach(0)) DbError("Cannot perform this operation on an empty dataset");
  if (readOnly_) DbError("Cannot modify a read-only dataset");
  runEvent(BeforeDelete);
  runEvent(BeforeScroll);
  // An edit in progress is dropped by the delete.
  if (state_ == dsEdit) {
    editBuffer_.reset();
    modified_ = false;
    setState(dsBrowse);
  }
  RowPtr row = store_->At(cur_);
  if (cachedUpdates_) {
    if (row->status == usUnmodified) {
      row->original = row->values;
      row->changeSeq = ++changeSeq_;
    }
    if (row->status != usInserted) {
      row->status = usDeleted;
      deleted_.push_back(row);
    } else if (row->written) {
      deleted_.push_back(row);  // already written: the next apply takes it out again
    }
  } else {
    InternalPost(*row, ukDelete);
  }
  store_->Erase(cur_);
  // The row after the deleted one becomes current; the last one when it was the last.
  if (!reach(cur_)) cur_ = rowCount() - 1;
  eof_ = cur_ < 0;
  bof_ = cur_ < 0;
  DataEvent(TDataSource::Event::DataSetChanged);
  runEvent(AfterDelete);
  runEvent(AfterScroll);
}

void TDataSet::DisableControls() {
  if (disableCount_++ == 0) changedWhileDisabled_ = false;
}
void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && changedWhileDisabled_) {
    changedWhileDisabled_ = false;
    DataEvent(TDataSource::Event::DataSetChanged);
  }
}

void TDataSet::SetCachedUpdates(bool v) {
  if (v == cachedUpdates_) return;
  if (Active() && !v && UpdatesPending()) CancelUpdates();
  cachedUpdates_ = v;
}

bool TDataSet::UpdatesPending() const {
  if (!deleted_.empty()) return true;
  bool pending = false;
  store_->ForEachPinned([&](const RowPtr& r) { pending = pending || r->status != usUnmodified; });
  return pending;
}

// What the database holds for a row after ApplyUpdates wrote it: `durable` once its unit of
// work committed, `pending` while that unit is open. A rollback drops `pending`.
struct TDataSet::Written {
  struct Image {
    bool present = false;
    std::vector<Variant> values;
  };
  std::optional<Image> durable;
  std::optional<Image> pending;
  db::TransactionMarkPtr pendingIn;

  // The database's image of the row, or nullptr when the cache's own origin still holds.
  const Image* Held() {
    if (pending) {
      auto st = pendingIn->state();
      if (st == db::TransactionMark::State::Open) return &*pending;
      if (st == db::TransactionMark::State::Committed) durable = std::move(pending);
      pending.reset();
      pendingIn.reset();
    }
    return durable ? &*durable : nullptr;
  }
  void Wrote(const db::TransactionMarkPtr& in, Image image) {
    if (in->state() == db::TransactionMark::State::Open) {
      pending = std::move(image);
      pendingIn = in;
    } else {
      durable = std::move(image);
      pending.reset();
      pendingIn.reset();
    }
  }
};

void TDataSet::ApplyUpdates() {
  CheckActive();
  if (!cachedUpdates_) DbError("Cached updates not enabled");
  CheckBrowseMode();
  struct Change {
    RowPtr row;
    bool gone;  // deleted from the cache
  };
  std::vector<Change> changed;
  store_->ForEachPinned([&](const RowPtr& r) {
    if (r->status != usUnmodified || r->written) changed.push_back({r, false});  // written, then reverted
  });
  for (const auto& r : deleted_) changed.push_back({r, true});
  // In the order the rows were first changed; rows alike in that by their place.
  std::sort(changed.begin(), changed.end(), [](const Change& a, const Change& b) {
    if (a.row->changeSeq != b.row->changeSeq) return a.row->changeSeq < b.row->changeSeq;
    if (a.gone != b.gone) return !a.gone;
    return a.row->ord < b.row->ord;
  });
  for (const auto& c : changed) {
    Row& r = *c.row;
    // Taken before the write: a block that commits inside moves the session on to a new unit.
    db::TransactionMarkPtr mark = ApplyTransaction();
    const Written::Image* held = mark && r.written ? r.written->Held() : nullptr;
    if (!held) {
      // Nothing of ours in the database yet: the cached change as it stands (a row reverted,
      // or inserted and deleted again, has none).
      TUpdateKind kind = c.gone || r.status == usDeleted ? ukDelete : r.status == usInserted ? ukInsert : ukModify;
      if (r.status != usUnmodified && !(c.gone && r.status == usInserted)) ApplyRecord(r, kind);
    } else if (!held->present) {
      if (!c.gone) ApplyRecord(r, ukInsert);
    } else if (c.gone || held->values != r.values) {
      // Changed again since written: from the values the database holds now.
      Row from = r;
      from.original = held->values;
      ApplyRecord(from, c.gone ? ukDelete : ukModify);
    }
    if (!mark) continue;
    if (!r.written) r.written = std::make_shared<Written>();
    r.written->Wrote(mark, Written::Image{!c.gone, c.gone ? std::vector<Variant>{} : r.values});
  }
}

void TDataSet::CommitUpdates() {
  store_->ForEachPinned([](const RowPtr& r) {
    r->status = usUnmodified;
    r->original.clear();
    r->changeSeq = 0;
    r->written.reset();
  });
  deleted_.clear();
}

void TDataSet::CancelUpdates() {
  if (!Active()) return;
  Cancel();
  std::vector<RowPtr> inserted;
  store_->ForEachPinned([&](const RowPtr& r) {
    if (r->status == usInserted) {
      inserted.push_back(r);
      return;
    }
    if (r->status == usModified) r->values = r->original;
    r->status = usUnmodified;
    r->original.clear();
    r->changeSeq = 0;
    r->written.reset();
  });
  for (const RowPtr& r : inserted) store_->Erase(store_->Find(r->id));
  for (auto& r : deleted_) {
    if (r->status == usInserted) continue;  // inserted, written, then deleted in the cache
    r->values = r->original;
    r->status = usUnmodified;
    r->original.clear();
    r->changeSeq = 0;
    r->written.reset();
    store_->Restore(r);
  }
  deleted_.clear();
  if (cur_ >= rowCount()) cur_ = rowCount() - 1;
  if (cur_ < 0 && reach(0)) cur_ = 0;
  bof_ = cur_ <= 0;
  eof_ = rowCount() == 0;
  DataEvent(TDataSource::Event::DataSetChanged);
}

void TDataSet::RevertRecord() {
  CheckActive();
  Cancel();
  Row* r = currentRow();
  if (!r) return;
  if (r->status == usInserted) {
    if (r->written) deleted_.push_back(store_->At(cur_));  // the next apply takes it out
    store_->Erase(cur_);
    if (!reach(cur_)) cur_ = rowCount() - 1;
    eof_ = rowCount() == 0;
    bof_ = cur_ <= 0;
  } else if (r->status == usModified) {
    r->values = r->original;
    r->original.clear();
    r->status = usUnmodified;
    r->changeSeq = 0;
  }
  DataEvent(TDataSource::Event::DataSetChanged);
}

TUpdateStatus TDataSet::UpdateStatus() const {
  if (state_ == dsInsert) return usInserted;
  Row* r = currentRow();
  return r ? r->status : usUnmodified;
}
