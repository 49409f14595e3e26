/*
 * Keeps a data grid's columns, cursor column and row marks in step with the dataset behind its
 * data link. The link calls back into the grid: a change of active state rebuilds the automatic
 * columns, while a data change only drops dead marks. Columns hold field names rather than field
 * pointers, so each lookup goes through the grid to the dataset of that moment. Marks are read and
 * set for the dataset's current row, so a row click has to move the dataset before it touches
 * them.
 */
#include "platform/vcl/dbgrids.h"

#include <algorithm>

#include "platform/core/text.h"

class TCustomDBGrid::Link : public TDataLink {
 public:
  explicit Link(TCustomDBGrid& g) : grid_(g) {}
  ~Link() override { alive_ = false; }
  void ActiveChanged() override {
    if (alive_) grid_.LayoutChanged();
  }
  // Columns are not rebuilt here, so pointers to them survive a data change; only marks whose rows
  // have gone are dropped.
  void DataSetChanged() override {
    if (alive_) grid_.selectedRows_.Refresh();
  }

 private:
  TCustomDBGrid& grid_;
  bool alive_ = true;
};

// ---- columns --------------------------------------------------------------------------------

TField* TColumn::Field() const {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active() || fieldName_.empty()) return nullptr;
  return ds->FindField(fieldName_);
}

int TColumn::Index() const {
  for (int i = 0; i < grid_.Columns().Count(); ++i)
    if (&grid_.Columns()[i] == this) return i;
  return -1;
}

TColumn& TDBGridColumns::Add() {
  // The first column of the grid's own throws away the automatic ones, so references to those die
  // here. Later calls append after the columns already added.
  if (!custom_) items_.clear();
  custom_ = true;
  items_.push_back(std::make_unique<TColumn>(grid_));
  return *items_.back();
}

TColumn& TDBGridColumns::Add(const std::string& fieldName, const std::string& title, int width) {
  TColumn& c = Add();
  c.SetFieldName(fieldName);
  c.Title().Caption = title.empty() ? fieldName : title;
  c.Width = width;
  return c;
}

void TDBGridColumns::Clear() {
  items_.clear();
  // Must be reset before LayoutChanged, which returns early for a grid with its own columns and
  // would leave this one with none.
  custom_ = false;
  grid_.LayoutChanged();
}

TColumn* TDBGridColumns::ByFieldName(const std::string& fieldName) const {
  for (const auto& c : items_)
    if (SameText(c->FieldName(), fieldName)) return c.get();
  return nullptr;
}

// ---- selected rows --------------------------------------------------------------------------

int TBookmarkList::IndexOfCurrent() const {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return -1;
  TBookmark cur = ds->GetBookmark();
  // The dataset decides whether two bookmarks mean the same row (0 is a match). The result is a
  // position in marking order, or -1.
  for (size_t i = 0; i < items_.size(); ++i)
    if (ds->CompareBookmarks(items_[i], cur) == 0) return static_cast<int>(i);
  return -1;
}

bool TBookmarkList::CurrentRowSelected() const { return IndexOfCurrent() >= 0; }

void TBookmarkList::SetCurrentRowSelected(bool selected) {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  int i = IndexOfCurrent();
  // Looking the row up first keeps it from being marked twice, and makes unmarking a row without a
  // mark do nothing.
  if (selected && i < 0) items_.push_back(ds->GetBookmark());
  if (!selected && i >= 0) items_.erase(items_.begin() + i);
}

void TBookmarkList::Refresh() {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active()) {
    items_.clear();
    return;
  }
  // The surviving bookmarks keep their relative order, so the list stays in marking order.
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [ds](const TBookmark& b) { return !ds->BookmarkValid(b); }),
               items_.end());
}

void TBookmarkList::SelectAll() {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active()) return;
  items_.clear();
  // The walk below moves the dataset, so the current row is remembered and restored. Controls stay
  // disabled meanwhile and are enabled again on both the normal and the failing path.
  TBookmark here = ds->GetBookmark();
  ds->DisableControls();
  try {
    for (ds->First(); !ds->Eof(); ds->Next()) items_.push_back(ds->GetBookmark());
    if (here) ds->GotoBookmark(here);
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
}

// ---- grid -----------------------------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(TComponent* owner)
    : TWinControl(owner), link_(std::make_unique<Link>(*this)), columns_(*this), selectedRows_(*this) {
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomDBGrid::~TCustomDBGrid() = default;

void TCustomDBGrid::SetDataSource(TDataSource* ds) { link_->SetDataSource(ds); }
TDataSource* TCustomDBGrid::DataSource() const { return link_->DataSource(); }
TDataSet* TCustomDBGrid::DataSet() const { return link_->DataSet(); }

void TCustomDBGrid::LayoutChanged() {
  // Comes before the early return because marks can go stale whether or not the columns are the
  // grid's own.
  selectedRows_.Refresh();
  if (columns_.custom_) return;
  columns_.items_.clear();
  TDataSet* ds = DataSet();
  if (ds && ds->Active())
    for (int i = 0; i < ds->FieldCount(); ++i) {
      TField* f = ds->Fields(i);
      if (!f->Visible()) continue;
      auto c = std::make_unique<TColumn>(*this);
      c->SetFieldName(f->FieldName());
      c->Title().Caption = f->DisplayLabel();
      columns_.items_.push_back(std::move(c));
    }
  // Fewer columns can leave the cursor past the end: with index 4 and three visible fields, it
  // goes back to column 0. No column events fire.
  if (selectedIndex_ >= columns_.Count()) selectedIndex_ = 0;
}

void TCustomDBGrid::SetSelectedIndex(int i) {
  // An index out of range is ignored without an error. The arrow and Tab keys rely on this: Left
  // on column 0 asks for -1 and nothing happens.
  if (i < 0 || i >= columns_.Count() || i == selectedIndex_) return;
  // The exit handler still sees the old index; the enter handler sees the new one.
  if (OnColExit) OnColExit(this);
  selectedIndex_ = i;
  if (OnColEnter) OnColEnter(this);
}

TField* TCustomDBGrid::SelectedField() const {
  if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count()) return nullptr;
  return columns_[selectedIndex_].Field();
}

void TCustomDBGrid::SetSelectedField(TField* f) {
  // The first column bound to the field wins; when no column matches, the cursor stays put.
  for (int i = 0; i < columns_.Count(); ++i)
    if (columns_[i].Field() == f) {
      SetSelectedIndex(i);
      return;
    }
}

void TCustomDBGrid::SetCellText(int column, const std::string& text) {
  if (column < 0 || column >= columns_.Count())
    throw EInvalidOperation("Grid '" + Name() + "' has no column " + std::to_string(column));
  TColumn& c = columns_[column];
  TField* f = c.Field();
  if (!f) throw EInvalidOperation("Column " + std::to_string(column) + " of grid '" + Name() + "' has no field");
  // Edit() is tested last because it changes the dataset's state: a read-only grid, column or
  // field is refused before the dataset is put into edit.
  if (ReadOnly() || c.ReadOnly || !(Options & dgEditing) || f->ReadOnly() || !link_->Edit())
    throw EInvalidOperation("Grid '" + Name() + "' cannot edit column '" + c.FieldName() + "'");
  SetSelectedIndex(column);
  f->SetText(text);
}

void TCustomDBGrid::ClickRow(int recNo, bool ctrl) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) throw EInvalidOperation("Grid '" + Name() + "' shows no rows");
  if (recNo < 1 || !ds->RecordExists(recNo))
    throw EInvalidOperation("Grid '" + Name() + "' has no row " + std::to_string(recNo));
  // The marks below apply to the current row, so the move has to come first.
  ds->SetRecNo(recNo);
  if (Options & dgMultiSelect) {
    if (ctrl) {
      selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
    } else {
      selectedRows_.Clear();
      selectedRows_.SetCurrentRowSelected(true);
    }
  }
  // The click names only a row, so the event gets the cursor column. The test covers a grid with
  // no columns.
  if (OnCellClick && selectedIndex_ < columns_.Count()) OnCellClick(&columns_[selectedIndex_]);
}

void TCustomDBGrid::TitleClick(int column) {
  if (column < 0 || column >= columns_.Count())
    throw EInvalidOperation("Grid '" + Name() + "' has no column " + std::to_string(column));
  if (OnTitleClick) OnTitleClick(&columns_[column]);
}

void TCustomDBGrid::KeyDown(Word& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // The inherited handler may set the key to 0 to swallow it.
  if (key == 0) return;
  TDataSet* ds = DataSet();
  bool active = ds && ds->Active();
  switch (key) {
    // CheckBrowseMode runs first, so if it raises, the row does not move.
    case VK_DOWN: if (active) { ds->CheckBrowseMode(); ds->Next(); } break;
    case VK_UP: if (active) { ds->CheckBrowseMode(); ds->Prior(); } break;
    case VK_NEXT: if (active) ds->MoveBy(10); break;
    case VK_PRIOR: if (active) ds->MoveBy(-10); break;
    case VK_HOME:
      // Ctrl chooses between rows and columns: with it the dataset moves, without it the column
      // cursor does.
      if (shift & ssCtrl) { if (active) ds->First(); } else SetSelectedIndex(0);
      break;
    case VK_END:
      if (shift & ssCtrl) { if (active) ds->Last(); } else SetSelectedIndex(columns_.Count() - 1);
      break;
    case VK_LEFT: SetSelectedIndex(selectedIndex_ - 1); break;
    case VK_RIGHT: SetSelectedIndex(selectedIndex_ + 1); break;
    case VK_TAB:
      if (shift & ssShift) SetSelectedIndex(selectedIndex_ - 1);
      else SetSelectedIndex(selectedIndex_ + 1);
      break;
    case VK_ESCAPE:
      if (active && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
      break;
    default: return;
  }
}
