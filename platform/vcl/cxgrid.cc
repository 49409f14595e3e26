/*
 * Implements a grid view without drawing, over rows held in memory or over a dataset, as chosen
 * when the view is constructed. Records count from 0 here and from 1 in the dataset, and the data
 * controller converts between them. Clicks and keys reach the data controller, which moves the
 * focused record; over a dataset that is a scroll, reported back through Link to the view's event.
 * Reading a cell of another record also moves the dataset for a moment, and moving_ keeps Link
 * from taking this for a move by the user.
 */
#include "platform/vcl/cxgrid.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/core/text.h"

namespace {

// Runs `f` with the dataset moved to `record`, then puts it back, controls disabled.
template <class F>
auto AtRecord(TDataSet& ds, int record, bool& moving, F f) {
  int saved = ds.RecNo();
  // On the right record already, nothing is moved or disabled: RecNo 5 serves record 4 directly.
  if (saved == record + 1) return f();
  // Set before the dataset is touched, so that Link ignores the notifications the excursion
  // causes.
  moving = true;
  ds.DisableControls();
  struct Restore {
    TDataSet& ds;
    int saved;
    bool& moving;
    // Runs after `f` has produced its result, and also when the move or `f` throws. Exceptions are
    // swallowed because one leaving a destructor would end the program. Controls are enabled while
    // `moving` is still true, so a notification released at that point does not clear the
    // selection.
    ~Restore() {
      try {
        if (saved > 0) ds.SetRecNo(saved);
      } catch (...) {
      }
      ds.EnableControls();
      moving = false;
    }
  } restore{ds, saved, moving};
  ds.SetRecNo(record + 1);
  return f();
}

}  // namespace

// ---- data controller ------------------------------------------------------------------------

class TcxGridDataController::Link : public TDataLink {
 public:
  explicit Link(TcxGridDataController& dc) : dc_(dc) {}
  ~Link() override { alive_ = false; }
  void ActiveChanged() override { Reloaded(); }
  void DataSetChanged() override { Reloaded(); }
  void DataSetScrolled(int) override {
    if (!alive_ || dc_.moving_) return;
    // The record left behind is not known here, so handlers get -1 as the previous record; views
    // over their own rows pass the real one.
    dc_.view_.FocusedRecordMoved(-1);
  }

 private:
  void Reloaded() {
    // The selection holds record numbers, which may stand for other rows once the data has been
    // reloaded.
    if (alive_ && !dc_.moving_) dc_.ClearSelection();
  }
  TcxGridDataController& dc_;
  bool alive_ = true;
};

TcxGridDataController::TcxGridDataController(TcxCustomGridTableView& view, bool db)
    : view_(view), db_(db), link_(std::make_unique<Link>(*this)) {}

TcxGridDataController::~TcxGridDataController() = default;

TDataSource* TcxGridDataController::DataSource() const { return link_->DataSource(); }
void TcxGridDataController::SetDataSource(TDataSource* ds) { link_->SetDataSource(ds); }
TDataSet* TcxGridDataController::DataSet() const { return link_->DataSet(); }

bool TcxGridDataController::HasRecord(int record) const {
  if (record < 0) return false;
  if (!db_) return record < static_cast<int>(rows_.size());
  TDataSet* ds = DataSet();
  return ds && ds->RecordExists(record + 1);  // rows up to it only: a long list is not read to its end
}

int TcxGridDataController::RecordCount() const {
  if (!db_) return static_cast<int>(rows_.size());
  TDataSet* ds = DataSet();
  // A missing or closed dataset counts as empty. For a bounds check HasRecord is cheaper on a long
  // list.
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

Variant TcxGridDataController::Values(int record, int column) const {
  if (!HasRecord(record))
    throw EInvalidOperation("Record index out of bounds (" + std::to_string(record) + ")");
  TcxGridColumn* c = view_.Columns(column);
  if (!db_) {
    const auto& row = rows_[static_cast<size_t>(record)];
    // A row may hold fewer cells than there are columns, as after AppendRecord; the cells it lacks
    // read as Null.
    return static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)] : Variant::Null();
  }
  TDataSet* ds = DataSet();
  return AtRecord(*ds, record, moving_, [&] {
    TField* f = ds->FindField(c->DataBinding.FieldName);
    return f ? f->Value() : Variant::Null();
  });
}

void TcxGridDataController::SetValues(int record, int column, const Variant& v) {
  if (!HasRecord(record))
    throw EInvalidOperation("Record index out of bounds (" + std::to_string(record) + ")");
  TcxGridColumn* c = view_.Columns(column);
  if (!db_) {
    auto& row = rows_[static_cast<size_t>(record)];
    // The row grows just far enough for this cell: writing column 3 of an empty row makes four
    // cells, with 0 to 2 Null.
    if (row.size() <= static_cast<size_t>(column)) row.resize(static_cast<size_t>(column) + 1, Variant::Null());
    row[static_cast<size_t>(column)] = v;
    return;
  }
  // A DB value is written on the record the user is on.
  SetFocusedRecordIndex(record);
  TField* f = DataSet()->FieldByName(c->DataBinding.FieldName);
  // Edit and SetValue act on the dataset's current record, hence the move before them. The record
  // is not posted here, so the value waits in the edit until someone else posts it.
  if (!link_->Edit()) throw EInvalidOperation("The dataset of '" + view_.Name() + "' cannot edit");
  f->SetValue(v);
}

int TcxGridDataController::FocusedRecordIndex() const {
  if (!db_) return focused_ < static_cast<int>(rows_.size()) ? focused_ : -1;
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return -1;
  return ds->RecNo() - 1;
}

void TcxGridDataController::SetFocusedRecordIndex(int record) {
  // The previous index is read before the move so that the event can report it. Focusing the
  // record that already has the focus fires nothing.
  int prev = FocusedRecordIndex();
  if (record < -1 || (record >= 0 && !HasRecord(record)))
    throw EInvalidOperation("Record index out of bounds (" + std::to_string(record) + ")");
  if (record == prev) return;
  if (!db_) {
    focused_ = record;
    // Called after focused_ is set, because the view asks this controller for the new index when
    // it fires the event.
    view_.FocusedRecordMoved(prev);
    return;
  }
  // A dataset cannot be left without a current record this way, so -1 is accepted but has no
  // effect; in a view over its own rows it removes the focus.
  if (record < 0) return;
  DataSet()->SetRecNo(record + 1);  // the scroll notification tells the view
}

void TcxGridDataController::SetRecordCount(int n) {
  // Added rows are empty and read as Null. When the list shrinks, selected numbers past the end
  // are dropped and the focus moves to the last row: with 3 rows left, focus on 5 becomes 2, and
  // with none left it becomes -1. No event is fired.
  rows_.resize(static_cast<size_t>(std::max(n, 0)));
  selected_.erase(std::remove_if(selected_.begin(), selected_.end(), [n](int r) { return r >= n; }),
                  selected_.end());
  if (focused_ >= n) focused_ = n - 1;
}

int TcxGridDataController::AppendRecord() {
  rows_.emplace_back();
  return static_cast<int>(rows_.size()) - 1;
}

void TcxGridDataController::DeleteRecord(int record) {
  if (record < 0 || record >= static_cast<int>(rows_.size())) return;
  rows_.erase(rows_.begin() + record);
  // The rows behind the deleted one move down by one, so the stored numbers would name the wrong
  // records.
  selected_.clear();
  if (focused_ >= static_cast<int>(rows_.size())) focused_ = static_cast<int>(rows_.size()) - 1;
}

bool TcxGridDataController::IsRowSelected(int record) const {
  return std::find(selected_.begin(), selected_.end(), record) != selected_.end();
}

void TcxGridDataController::ChangeRowSelection(int record, bool selected) {
  if (!HasRecord(record)) return;
  auto it = std::find(selected_.begin(), selected_.end(), record);
  // Numbers are kept in the order of selection, not of the records, and without duplicates.
  if (selected && it == selected_.end()) selected_.push_back(record);
  if (!selected && it != selected_.end()) selected_.erase(it);
}

void TcxGridDataController::SelectAll() {
  selected_.clear();
  for (int i = 0; i < RecordCount(); ++i) selected_.push_back(i);
}

// ---- records, controller --------------------------------------------------------------------

Variant TcxGridRecord::Values(int column) const {
  // A record object is a view and a number, without values of its own. It reads at the time of the
  // call, so after a deletion or a reload it shows whatever row now has that number.
  return view_->DataController().Values(record_, column);
}

void TcxGridTableController::SetFocusedColumn(TcxGridColumn* c) {
  // A column of another view is ignored without an error; nullptr takes the focus away from the
  // columns.
  if (c && c->GridView() != &view_) return;
  focusedColumn_ = c;
}

int TcxGridTableController::FocusedColumnIndex() const {
  return focusedColumn_ ? focusedColumn_->Index() : -1;
}

int TcxGridTableController::FocusedRecordIndex() const {
  return view_.DataController().FocusedRecordIndex();
}

void TcxGridTableController::SetFocusedRecordIndex(int r) {
  view_.DataController().SetFocusedRecordIndex(r);
}

TcxGridRecord TcxGridTableController::FocusedRecord() const {
  int r = FocusedRecordIndex();
  // Raises instead of returning an empty record, so callers that may meet an empty view should
  // test FocusedRecordIndex for -1 first.
  if (r < 0) throw EInvalidOperation("View '" + view_.Name() + "' has no focused record");
  return TcxGridRecord(view_, r);
}

int TcxGridTableController::SelectedRecordCount() const {
  return view_.DataController().GetSelectedCount();
}

TcxGridRecord TcxGridTableController::SelectedRecords(int i) const {
  return TcxGridRecord(view_, view_.DataController().GetSelectedRowIndex(i));
}

void TcxGridTableController::ClearSelection() { view_.DataController().ClearSelection(); }
void TcxGridTableController::SelectAll() { view_.DataController().SelectAll(); }

// ---- footer summary ----------------------------------------------------------------------------

Variant TcxDataSummary::FooterSummaryValues(int i) const {
  const TcxGridTableSummaryItem& item = FooterSummaryItems.at(static_cast<size_t>(i));
  int column = item.Column ? item.Column->Index() : -1;
  // Counting is the one kind computed; other kinds, and items whose column is unset or gone, give
  // Null and so an empty text.
  if (column < 0 || item.Kind != skCount) return Variant::Null();
  int64_t n = 0;
  // Counts the records with a value in the column: four records with one Null give 3. Over a
  // dataset, reading a record other than the current one moves the cursor there and back, so the
  // cost grows with the list.
  for (int r = 0, count = dc_.RecordCount(); r < count; ++r)
    if (!dc_.Values(r, column).IsNull()) ++n;
  return Variant(n);
}

std::string TcxDataSummary::FooterSummaryTexts(int i) const {
  Variant v = FooterSummaryValues(i);
  if (v.IsNull()) return "";
  return FormatFloat(FooterSummaryItems.at(static_cast<size_t>(i)).Format, v.AsFloat());
}

// ---- columns --------------------------------------------------------------------------------

TcxGridColumn::~TcxGridColumn() {
  // The view points at its columns from the column list, the controller's focus and the footer
  // items; all three are cleared here so that none is left dangling. If the view went first, view_
  // is already nullptr and there is nothing to undo.
  if (view_) {
    auto& v = view_->columns_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (view_->controller_.focusedColumn_ == this) view_->controller_.focusedColumn_ = nullptr;
    for (auto& item : view_->DataController().Summary().FooterSummaryItems)
      if (item.Column == this) item.Column = nullptr;
  }
}

int TcxGridColumn::Index() const {
  // The position is searched on each call and shifts when an earlier column is destroyed, so it
  // should not be stored.
  if (!view_) return -1;
  auto& v = view_->columns_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

TField* TcxGridColumn::Field() const {
  if (!view_ || !view_->DataController().IsDB()) return nullptr;
  TDataSet* ds = view_->DataController().DataSet();
  if (!ds || !ds->Active() || DataBinding.FieldName.empty()) return nullptr;
  return ds->FindField(DataBinding.FieldName);
}

bool TcxGridColumn::Editable() const {
  // Column options, column properties and view options must all allow editing. Without a dataset
  // that is enough; with one, the field must also exist and be writable, in a dataset that can be
  // modified.
  if (!view_ || !Options.Editing || Properties.ReadOnly || !view_->OptionsData.Editing) return false;
  if (!view_->DataController().IsDB()) return true;
  TField* f = Field();
  return f && !f->ReadOnly() && f->DataSet()->CanModify();
}

// ---- views ----------------------------------------------------------------------------------

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* owner, bool db)
    : TComponent(owner), dataController_(std::make_unique<TcxGridDataController>(*this, db)),
      controller_(*this) {}

TcxCustomGridTableView::~TcxCustomGridTableView() {
  // Columns are detached, not deleted: their owner frees them, possibly later, and their
  // destructors must not reach into a view that is gone.
  for (TcxGridColumn* c : columns_) c->view_ = nullptr;
  columns_.clear();
  if (grid_) grid_->SetView(nullptr);
}

TcxGridColumn* TcxCustomGridTableView::CreateColumn(const std::string& name) {
  // Columns belong to the view's owner, beside the view itself; a view without an owner owns them.
  TComponent* owner = Owner() ? Owner() : this;
  bool db = dataController_->IsDB();
  // A view counts as banded when it has bands or when its class name says so, which covers a
  // banded view whose bands are not set up yet.
  bool banded = !bands_.empty() || ClassName().find("Banded") != std::string::npos;
  TcxGridColumn* c;
  if (db) c = banded ? static_cast<TcxGridColumn*>(new TcxGridDBBandedColumn(owner)) : new TcxGridDBColumn(owner);
  else c = banded ? static_cast<TcxGridColumn*>(new TcxGridBandedColumn(owner)) : new TcxGridColumn(owner);
  c->SetName(name);
  c->view_ = this;
  columns_.push_back(c);
  return c;
}

TcxGridColumn* TcxCustomGridTableView::GetColumnByFieldName(const std::string& fieldName) const {
  for (TcxGridColumn* c : columns_)
    if (SameText(c->DataBinding.FieldName, fieldName)) return c;
  return nullptr;
}

int TcxCustomGridTableView::VisibleColumnCount() const {
  return static_cast<int>(std::count_if(columns_.begin(), columns_.end(),
                                        [](const TcxGridColumn* c) { return c->Visible; }));
}

void TcxCustomGridTableView::FocusedRecordMoved(int previous) {
  if (OnFocusedRecordChanged) OnFocusedRecordChanged(this, previous, dataController_->FocusedRecordIndex());
}

void TcxCustomGridTableView::CellClick(int record, TcxGridColumn* column, bool ctrl) {
  if (column && column->GridView() != this)
    throw EInvalidOperation("Column '" + column->Name() + "' is not in view '" + Name() + "'");
  // The focus moves first, so a record out of range raises before the column focus or the
  // selection has changed.
  dataController_->SetFocusedRecordIndex(record);
  if (column && column->Options.Focusing) controller_.SetFocusedColumn(column);
  // Ctrl toggles the one record and keeps the rest; any other click leaves it as the sole
  // selection. With 2 and 4 selected, a Ctrl click on 4 leaves 2, and a plain click on 4 leaves 4.
  if (OptionsSelection.MultiSelect && ctrl) {
    dataController_->ChangeRowSelection(record, !dataController_->IsRowSelected(record));
  } else {
    dataController_->ClearSelection();
    dataController_->ChangeRowSelection(record, true);
  }
  bool handled = false;
  if (OnCellClick) OnCellClick(this, column, record, handled);
}

void TcxCustomGridTableView::CellDblClick(int record, TcxGridColumn* column) {
  // A double click includes a complete plain click, with its event and its single selection. The
  // view's OnDblClick follows only when the cell handler has not set `handled`.
  CellClick(record, column);
  bool handled = false;
  if (OnCellDblClick) OnCellDblClick(this, column, record, handled);
  if (!handled && OnDblClick) OnDblClick(this);
}

void TcxCustomGridTableView::HeaderClick(TcxGridColumn* column) {
  if (OnColumnHeaderClick) OnColumnHeaderClick(this, column);
}

void TcxCustomGridTableView::CellButtonClick(int record, TcxGridColumn* column, int buttonIndex) {
  if (!column || column->GridView() != this)
    throw EInvalidOperation("No such column in view '" + Name() + "'");
  // Record and column are focused before the handler runs, so it can read the row of the button as
  // the focused one.
  dataController_->SetFocusedRecordIndex(record);
  controller_.SetFocusedColumn(column);
  if (column->Properties.OnButtonClick) column->Properties.OnButtonClick(column, buttonIndex);
}

TcxCanvas TcxCustomGridTableView::DrawCell(int record, TcxGridColumn* column) {
  // Nothing is painted: the result is the canvas as the handler left it. The highlight colours are
  // set beforehand so that the handler can replace them. With a column given, a record out of
  // range raises while its value is read.
  TcxCellDrawInfo info{record, column, dataController_->IsRowSelected(record),
                       dataController_->FocusedRecordIndex() == record,
                       column ? dataController_->Values(record, column->Index()) : Variant::Null(),
                       TcxGridRecord(*this, record)};
  TcxCanvas canvas;
  if (info.Selected) {
    canvas.Brush.Color = clHighlight;
    canvas.Font.Color = clHighlightText;
  }
  bool done = false;
  if (OnCustomDrawCell) OnCustomDrawCell(this, canvas, info, done);
  return canvas;
}

void TcxCustomGridTableView::EditCell(int record, TcxGridColumn* column, const Variant& value) {
  if (!column || column->GridView() != this || !column->Editable())
    throw EInvalidOperation("Cell of column '" + (column ? column->Name() : std::string("?")) +
                            "' in view '" + Name() + "' is not editable");
  // The focus moves before validation, so a rejected value leaves the cell focused and its content
  // unchanged. OnEditValueChanged fires after the value has been stored, and a handler reading the
  // cell finds the new one.
  dataController_->SetFocusedRecordIndex(record);
  controller_.SetFocusedColumn(column);
  Variant v = value;
  if (column->Properties.OnValidate) {
    std::string errorText;
    bool error = false;
    column->Properties.OnValidate(column, v, errorText, error);
    if (error) throw Exception(errorText.empty() ? "Invalid value" : errorText);
  }
  dataController_->SetValues(record, column->Index(), v);
  if (column->Properties.OnEditValueChanged) column->Properties.OnEditValueChanged(column);
}

void TcxCustomGridTableView::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
}

// ---- grid control ---------------------------------------------------------------------------

TcxGrid::TcxGrid(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
}

TcxGrid::~TcxGrid() {
  // The grid does not own its view; it merely drops the link back to itself.
  if (view_) view_->grid_ = nullptr;
}

void TcxGrid::SetView(TcxCustomGridTableView* v) {
  // Grid and view are paired one to one. The old view is released first, then the new one is taken
  // from any other grid showing it, which is left without a view. Setting the same view again
  // restores the link just cleared.
  if (view_) view_->grid_ = nullptr;
  view_ = v;
  if (v) {
    if (v->grid_ && v->grid_ != this) v->grid_->view_ = nullptr;
    v->grid_ = this;
  }
}

void TcxGrid::Notification(TComponent* c, TOperation op) { TWinControl::Notification(c, op); }

bool TcxGrid::WantTabs() const { return view_ && view_->OptionsBehavior.FocusCellOnTab; }

void TcxGrid::KeyDown(Word& key, TShiftState shift) {
  // The grid's handler comes first, then the view's, then the built-in reaction; a handler that
  // sets the key to 0 stops those after it.
  TWinControl::KeyDown(key, shift);
  if (key == 0 || !view_) return;
  if (view_->OnKeyDown) view_->OnKeyDown(view_, key, shift);
  if (key == 0) return;
  auto& dc = view_->DataController();
  auto& ctl = view_->Controller();
  int n = dc.RecordCount();
  int cur = dc.FocusedRecordIndex();
  auto moveColumn = [&](int delta) {
    int count = view_->ColumnCount();
    if (count == 0) return;
    int i = ctl.FocusedColumnIndex();
    for (int step = 0; step < count; ++step) {
      // Adding `count` keeps the sum from going negative and wraps at both ends: of four columns,
      // 3 steps right to 0 and 0 steps left to 3. Hidden and unfocusable columns are passed over,
      // and after `count` steps the search gives up with the focus unchanged.
      i = (i + delta + count) % count;
      TcxGridColumn* c = view_->Columns(i);
      if (c->Visible && c->Options.Focusing) {
        ctl.SetFocusedColumn(c);
        return;
      }
    }
  };
  switch (key) {
    // Records do not wrap as columns do. With no focused record `cur` is -1, so Down goes to the
    // first record and Up does nothing.
    case VK_DOWN: if (cur + 1 < n) dc.SetFocusedRecordIndex(cur + 1); break;
    case VK_UP: if (cur > 0) dc.SetFocusedRecordIndex(cur - 1); break;
    case VK_HOME: if ((shift & ssCtrl) && n > 0) dc.SetFocusedRecordIndex(0); break;
    case VK_END: if ((shift & ssCtrl) && n > 0) dc.SetFocusedRecordIndex(n - 1); break;
    case VK_LEFT: moveColumn(-1); break;
    case VK_RIGHT: moveColumn(1); break;
    case VK_TAB: moveColumn((shift & ssShift) ? -1 : 1); break;
    case VK_RETURN: if (view_->OptionsBehavior.GoToNextCellOnEnter) moveColumn(1); break;
    default: break;
  }
}

void TcxGrid::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (key != 0 && view_ && view_->OnKeyPress) view_->OnKeyPress(view_, key);
}

void TcxGrid::DblClick() {
  TWinControl::DblClick();
  if (!view_) return;
  bool handled = false;
  // Unlike CellDblClick of the view, this acts on the record already focused and changes neither
  // focus nor selection. With no focused record the cell event is skipped and OnDblClick of the
  // view fires directly.
  int r = view_->DataController().FocusedRecordIndex();
  if (view_->OnCellDblClick && r >= 0)
    view_->OnCellDblClick(view_, view_->Controller().FocusedColumn(), r, handled);
  if (!handled && view_->OnDblClick) view_->OnDblClick(view_);
}
