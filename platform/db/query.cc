/*
 * Runs a SQL text as a dataset and writes edited rows back through a second set of statements.
 * Changing the text only marks it stale; the next run, Prepare or Params call parses it, then the
 * parameters are bound and handed to the connection. The database is looked up by name on first
 * need and remembered until it disconnects, is renamed or goes away. A detail query takes unbound
 * parameters from its master's current row and reopens as the master moves. The in-memory dataset
 * opens on field definitions alone, and each opening must be granted by CreateDataSet or
 * EmptyDataSet.
 */
#include "platform/db/query.h"

#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "platform/db/sql_params.h"

// The SQL lines tell the query when they change.
class TQuery::SqlLines : public TStrings {
 public:
  explicit SqlLines(TQuery* q) : q_(q) {}

 protected:
  void Changed() override { q_->sqlChanged(); }

 private:
  TQuery* q_;
};

// Follows the master: a scroll or a change of its rows reopens the detail.
class TQuery::MasterLink : public TDataLink {
 public:
  explicit MasterLink(TQuery* q) : q_(q) {}
  void DataSetChanged() override { q_->MasterChanged(); }
  void DataSetScrolled(int) override { q_->MasterChanged(); }

 private:
  TQuery* q_;
};

TQuery::TQuery(TComponent* owner)
    : TDataSet(owner), sql_(std::make_unique<SqlLines>(this)), masterLink_(std::make_unique<MasterLink>(this)) {}

TQuery::~TQuery() {
  masterLink_->SetDataSource(nullptr);
  attachTo(nullptr);
}

TStrings& TQuery::SQL() { return *sql_; }
const TStrings& TQuery::SQL() const { return *sql_; }

void TQuery::SetDatabaseName(const std::string& name) {
  if (Active()) Close();
  databaseName_ = name;
  // The mark vouched for the old name, so it goes with it; connection() takes a new one once a
  // database is matched.
  nameMark_ = 0;
}

TDatabase* TQuery::Database() const { return Session().FindDatabase(databaseName_); }

// Registration and free notification move as a pair, the old database released before the new one
// is joined. Passing the current database returns early, so it is not registered twice; null only
// detaches.
void TQuery::attachTo(TDatabase* d) {
  if (registeredDb_ == d) return;
  if (registeredDb_) {
    registeredDb_->UnregisterDataSet(this);
    RemoveFreeNotification(registeredDb_);
  }
  registeredDb_ = d;
  if (d) {
    d->RegisterDataSet(this);
    FreeNotification(d);
  }
}

// A component being removed is only forgotten, with no call back into it. With registeredDb_
// cleared, the next connection() goes to the session by name.
void TQuery::Notification(TComponent* c, TOperation op) {
  TDataSet::Notification(c, op);
  if (op != TOperation::opRemove) return;
  if (c == registeredDb_) registeredDb_ = nullptr;
  if (c == updateObject_) updateObject_ = nullptr;
  if (c == masterSource_) {
    masterSource_ = nullptr;
    masterLink_->SetDataSource(nullptr);
  }
}

db::Connection& TQuery::connection() {
  // The database found last time is kept while it lives, connected, and both names stay.
  TDatabase* d = registeredDb_;
  // Equal marks stand in for comparing the names on each run.
  if (d && d->Connected() && d->NameMark() == nameMark_) return d->Connection();
  // When the mark differs, the same database is still kept if its name matches, ignoring case;
  // otherwise the session opens one by name.
  d = d && d->Connected() && (d->DatabaseName() == databaseName_ || SameText(d->DatabaseName(), databaseName_))
          ? d
          : Session().OpenDatabase(databaseName_);
  attachTo(d);
  nameMark_ = d->NameMark();
  return d->Connection();
}

// An open result belongs to the old text, so it is closed. Parsing waits for syncParams(), so a
// text built from ten added lines is parsed once, not ten times.
void TQuery::sqlChanged() {
  if (Active()) Close();
  parsed_ = false;
  prepared_ = false;
}

// On every run the check is all there is: it is inlined, the parse stays out of the way.
[[gnu::always_inline]] inline void TQuery::syncParams() {
  // Changed() tells of every change but those it cannot see.
  if (parsed_ && (!sql_->Unwatched() || sql_->Lines() == parsedLines_)) [[likely]] return;
  [this]() __attribute__((noinline, cold)) {
    parsedLines_ = sql_->Lines();
    text_ = sql_->Text();
    // The text is sent without the trailing line break the line list adds.
    if (text_.size() >= 2 && text_.compare(text_.size() - 2, 2, "\r\n") == 0) text_.resize(text_.size() - 2);
    // The new list is filled from the old one before replacing it, so values set before an edit of
    // the SQL are carried over.
    TParams fresh;
    for (const auto& n : db::ParamNames(text_)) fresh.CreateParam(ftUnknown, n, ptInput);
    fresh.AssignValues(params_);
    params_ = fresh;
    // Set last: if the parse throws, the next call tries again.
    parsed_ = true;
  }();
}

TParams& TQuery::Params() {
  syncParams();
  return params_;
}

std::string TQuery::Text() const {
  std::string t = sql_->Text();
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
  return t;
}

void TQuery::Prepare() {
  syncParams();
  prepared_ = true;
}

// Fills a buffer reused from run to run. Its entries may point into params_, so the result holds
// only until the parameters or the SQL change.
const std::vector<db::BoundParam>& TQuery::boundParams() {
  syncParams();
  TDataSet* master = masterSource_ ? masterSource_->DataSet() : nullptr;
  bindBuf_.resize(static_cast<size_t>(params_.Count()));
  for (int i = 0; i < params_.Count(); ++i) {
    TParam& p = params_[i];
    db::BoundParam& b = bindBuf_[static_cast<size_t>(i)];
    if (b.name != p.Name()) b.name = p.Name();  // most often the same as last time
    b.type = p.DataType();
    b.ref = &p.Value();  // lent for the run, not copied
    // A value the program bound wins over the master. With master field ID at 7 and :ID unbound, 7
    // is copied in and ref cleared so that the lent value no longer applies. A type already set on
    // the parameter is kept.
    if (!p.Bound() && master && master->Active()) {
      if (TField* f = master->FindField(p.Name())) {
        b.value = f->Value();
        b.ref = nullptr;
        if (b.type == ftUnknown) b.type = f->DataType();
      }
    }
  }
  return bindBuf_;
}

void TQuery::InternalOpen(std::vector<db::ColumnInfo>& columns) {
  db::Connection& conn = connection();
  conn.Reopen(cursor_, text_, boundParams());
  // Columns are filled in only when KeepColumns() declines the cursor's shape; otherwise the
  // caller's list is left as it came.
  if (!KeepColumns(cursor_->Shape())) columns = cursor_->Columns();
  rowsAffected_ = cursor_->RowsAffected();
  // Before the session writes, the rows still in the engine come over.
  if (!cursor_->OnDetach) cursor_->OnDetach = [this] { FetchAllRows(); };
}

bool TQuery::InternalFetch(std::vector<Variant>& row) { return cursor_ && cursor_->Fetch(row); }

void TQuery::ExecSQL() {
  db::Connection& conn = connection();
  rowsAffected_ = conn.Reexecute(kept_, text_, boundParams()).rowsAffected;
}

void TQuery::SetDataSource(TDataSource* ds) {
  if (ds == masterSource_) return;
  // Checked before anything is changed, so a refused source leaves the present master linked.
  if (ds && ds->DataSet() == this) throw EDatabaseError("Circular datalinks are not allowed");
  if (masterSource_) RemoveFreeNotification(masterSource_);
  masterSource_ = ds;
  if (ds) FreeNotification(ds);
  masterLink_->SetDataSource(ds);
}

void TQuery::MasterChanged() {
  // A closed detail stays closed, and one being edited or inserted into is not reopened under the
  // user's changes.
  if (!Active() || State() != dsBrowse) return;
  Close();
  Open();
}

void TQuery::SetUpdateObject(TUpdateSQL* u) {
  if (updateObject_) {
    RemoveFreeNotification(updateObject_);
    // The old object may since have been given to another query; its back pointer is cleared only
    // if it still leads here.
    if (updateObject_->DataSet() == this) updateObject_->SetDataSet(nullptr);
  }
  updateObject_ = u;
  if (u) {
    FreeNotification(u);
    u->SetDataSet(this);
  }
}

void TQuery::ApplyRecord(const Row& row, TUpdateKind kind) {
  // Without an update object the changes stay local: nothing is generated.
  if (!updateObject_) return;
  std::vector<Variant> none;
  // An inserted row has no earlier values; Apply() then binds Null for its OLD_ parameters.
  const std::vector<Variant>& oldValues = kind == ukInsert ? none : row.original;
  updateObject_->Apply(kind, connection(), FieldList(), row.values, oldValues);
}

db::TransactionMarkPtr TQuery::ApplyTransaction() {
  if (!updateObject_) return nullptr;
  return connection().CurrentTransaction();
}

// --- TUpdateSQL -------------------------------------------------------------------------------

TStrings& TUpdateSQL::SQL(TUpdateKind kind) {
  switch (kind) {
    case ukInsert: return insertSQL_;
    case ukDelete: return deleteSQL_;
    default: return modifySQL_;
  }
}

void TUpdateSQL::Apply(TUpdateKind kind, db::Connection& conn, const std::vector<std::unique_ptr<TField>>& fields,
                       const std::vector<Variant>& newValues, const std::vector<Variant>& oldValues) {
  std::string text = SQL(kind).Text();
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  // A statement that is only a comment is how a screen says "nothing to write".
  if (db::IsOnlyComments(text)) return;
  auto fieldIndex = [&](const std::string& name) -> int {
    for (const auto& f : fields)
      if (SameText(f->FieldName(), name)) return f->Index();
    return -1;
  };
  std::vector<db::BoundParam> params;
  for (const auto& name : db::ParamNames(text)) {
    db::BoundParam b;
    b.name = name;
    int idx = fieldIndex(name);
    bool old = false;
    // The full name is tried first, so a real field called OLD_CODE wins. Otherwise :OLD_ID
    // becomes field ID, read from the values before the edit.
    if (idx < 0 && name.size() > 4 && SameText(name.substr(0, 4), "OLD_")) {
      idx = fieldIndex(name.substr(4));
      old = true;
    }
    // Thrown while parameters are still being gathered, so nothing has been executed.
    if (idx < 0) throw EDatabaseError("Field '" + name + "' not found for update parameter :" + name);
    const auto& src = old ? oldValues : newValues;
    size_t i = static_cast<size_t>(idx);
    b.value = i < src.size() ? src[i] : Variant::Null();
    // The type comes from the field, so a Null still carries one. A field's Index() must equal its
    // position in the list, since it also selects the value.
    b.type = fields[i]->DataType();
    params.push_back(std::move(b));
  }
  conn.Execute(text, params);
}

// --- TClientDataSet ---------------------------------------------------------------------------

void TClientDataSet::CreateDataSet() {
  if (fieldDefs_.Count() == 0) throw EDatabaseError("Field definitions are missing");
  Close();
  // Permission for one opening, used up by InternalOpen(); it is withdrawn if Open() fails, so a
  // later plain Open() is still refused.
  created_ = true;
  try {
    Open();
  } catch (...) {
    created_ = false;
    throw;
  }
  // Must follow Open(); columns are listed in definition order, so field i belongs to definition
  // i.
  for (int i = 0; i < fieldDefs_.Count(); ++i) Fields(i)->SetRequired(fieldDefs_.Items(i).Required);
}

void TClientDataSet::EmptyDataSet() {
  if (!Active()) return;
  Cancel();
  // Reopening rebuilds an empty row set with the same fields.
  Close();
  // The earlier opening used up the permission, so it is granted again.
  created_ = true;
  Open();
}

void TClientDataSet::InternalOpen(std::vector<db::ColumnInfo>& columns) {
  if (!created_) throw EDatabaseError(Name() + ": Missing data provider or data packet");
  created_ = false;  // a closed client dataset loses its rows, as the original
  columns.clear();
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TFieldDef& d = fieldDefs_.Items(i);
    columns.push_back(db::ColumnInfo{d.Name, d.DataType, d.Size});
  }
}
