// DevExpress-style grids, headless: a grid control (TcxGrid) showing one view through its
// level; table views, banded table views and their data-aware (DB) forms.
//
// A view and its columns are components of the form (found by name). A DB view's records are
// the rows of its data controller's dataset (record index = RecNo - 1; the focused record is the
// dataset's current row); a plain view keeps its own values. Selected records are kept in the
// order the user selected them and are forgotten when the data is reloaded or changed. Reading
// a DB record other than the current one moves the dataset there and back with its controls
// disabled.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/vcl/controls.h"

class TcxCustomGridTableView;
class TcxGrid;

enum class TcxDataSortOrder { soNone, soAscending, soDescending };
using enum TcxDataSortOrder;

struct TcxColumnOptions {
  bool Editing = true;
  bool Focusing = true;
  bool Sorting = true;
  bool Filtering = true;
  bool Moving = true;
};

struct TcxColumnProperties {
  bool ReadOnly = false;
  // Before a user's value is accepted: set Error (and ErrorText) or throw to refuse it.
  std::function<void(TComponent* Sender, Variant& DisplayValue, std::string& ErrorText,
                     bool& Error)>
      OnValidate;
  // After a user's value was stored.
  std::function<void(TComponent* Sender)> OnEditValueChanged;
  // The cell's edit button (button editors): Sender is the column.
  std::function<void(TComponent* Sender, int ButtonIndex)> OnButtonClick;
};

struct TcxDataBinding {
  std::string FieldName;
};

struct TcxBandPosition {
  int BandIndex = 0;
  int ColIndex = 0;
  int RowIndex = 0;
};

class TcxGridColumn : public TComponent {
 public:
  explicit TcxGridColumn(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TcxGridColumn() override;
  VCL_CLASS_NAME(TcxGridColumn)

  TcxCustomGridTableView* GridView() const { return view_; }
  int Index() const;
  std::string Caption;
  int Width = 64;
  bool Visible = true;
  TcxDataSortOrder SortOrder = soNone;
  TcxColumnOptions Options;
  TcxColumnProperties Properties;
  TcxDataBinding DataBinding;
  TcxBandPosition Position;
  TColor HeaderColor = clBtnFace;
  // The bound field of a DB view (nullptr for a plain view, a closed dataset or no field).
  TField* Field() const;
  // Editable by the user: column, view and dataset allow it.
  bool Editable() const;

 private:
  friend class TcxCustomGridTableView;
  TcxCustomGridTableView* view_ = nullptr;
};

class TcxGridDBColumn : public TcxGridColumn {
 public:
  using TcxGridColumn::TcxGridColumn;
  VCL_CLASS_NAME(TcxGridDBColumn)
};

class TcxGridBandedColumn : public TcxGridColumn {
 public:
  using TcxGridColumn::TcxGridColumn;
  VCL_CLASS_NAME(TcxGridBandedColumn)
};

class TcxGridDBBandedColumn : public TcxGridColumn {
 public:
  using TcxGridColumn::TcxGridColumn;
  VCL_CLASS_NAME(TcxGridDBBandedColumn)
};

struct TcxGridBand {
  std::string Caption;
  bool Visible = true;
  int Width = 0;
  TColor HeaderColor = clBtnFace;      // the band header's style colour
  TColor HeaderTextColor = clWindowText;
};

enum class TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
using enum TcxSummaryKind;

// A footer summary item: Kind over Column's values, shown with FormatFloat(Format, value).
// Only counting is offered (the count of non-null values of the column).
struct TcxGridTableSummaryItem {
  TcxGridColumn* Column = nullptr;
  TcxSummaryKind Kind = skNone;
  std::string Format;
};

class TcxGridDataController;

// The footer summary of a view's records, computed on demand from the current records.
class TcxDataSummary {
 public:
  explicit TcxDataSummary(const TcxGridDataController& dc) : dc_(dc) {}
  std::vector<TcxGridTableSummaryItem> FooterSummaryItems;
  // Null for an item whose kind is not offered or whose column is gone.
  Variant FooterSummaryValues(int i) const;
  // What the footer shows: the value formatted with the item's format ("" when null).
  std::string FooterSummaryTexts(int i) const;

 private:
  const TcxGridDataController& dc_;
};

// Records of a view: a plain view's own values, or a DB view's dataset rows.
class TcxGridDataController {
 public:
  explicit TcxGridDataController(TcxCustomGridTableView& view, bool db);
  ~TcxGridDataController();
  bool IsDB() const { return db_; }

  int RecordCount() const;
  // Record `record` (from 0) exists; a DB view fetches its dataset up to it only.
  bool HasRecord(int record) const;
  // Value of a record (0-based) in a column (by column index).
  Variant Values(int record, int column) const;
  void SetValues(int record, int column, const Variant& v);
  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int record);

  // DB views.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;
  std::string KeyFieldNames;

  // Plain views.
  void SetRecordCount(int n);
  int AppendRecord();
  void DeleteRecord(int record);

  void BeginUpdate() { ++locks_; }
  void EndUpdate() { if (locks_ > 0) --locks_; }

  // Selection (record indices, in selection order).
  int GetSelectedCount() const { return static_cast<int>(selected_.size()); }
  int GetSelectedRowIndex(int i) const { return selected_.at(static_cast<size_t>(i)); }
  bool IsRowSelected(int record) const;
  void ChangeRowSelection(int record, bool selected);
  void ClearSelection() { selected_.clear(); }
  void SelectAll();

  TcxDataSummary& Summary() { return summary_; }
  const TcxDataSummary& Summary() const { return summary_; }

 private:
  class Link;
  friend class Link;
  TcxCustomGridTableView& view_;
  bool db_;
  std::unique_ptr<Link> link_;
  std::vector<std::vector<Variant>> rows_;  // plain views
  int focused_ = -1;                        // plain views
  std::vector<int> selected_;
  int locks_ = 0;
  mutable bool moving_ = false;  // our own navigation of the dataset
  TcxDataSummary summary_{*this};
};

// A record as the controller hands it out.
class TcxGridRecord {
 public:
  TcxGridRecord(const TcxCustomGridTableView& view, int record) : view_(&view), record_(record) {}
  int RecordIndex() const { return record_; }
  int Index() const { return record_; }
  Variant Values(int column) const;

 private:
  const TcxCustomGridTableView* view_;
  int record_;
};

class TcxGridTableController {
 public:
  explicit TcxGridTableController(TcxCustomGridTableView& view) : view_(view) {}
  TcxGridColumn* FocusedColumn() const { return focusedColumn_; }
  void SetFocusedColumn(TcxGridColumn* c);
  int FocusedColumnIndex() const;
  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int r);
  int FocusedRowIndex() const { return FocusedRecordIndex(); }
  void SetFocusedRowIndex(int r) { SetFocusedRecordIndex(r); }
  bool HasFocusedRecord() const { return FocusedRecordIndex() >= 0; }
  TcxGridRecord FocusedRecord() const;
  int SelectedRecordCount() const;
  TcxGridRecord SelectedRecords(int i) const;
  int SelectedRowCount() const { return SelectedRecordCount(); }
  TcxGridRecord SelectedRows(int i) const { return SelectedRecords(i); }
  void ClearSelection();
  void SelectAll();

 private:
  friend class TcxGridColumn;
  TcxCustomGridTableView& view_;
  TcxGridColumn* focusedColumn_ = nullptr;
};

struct TcxOptionsSelection {
  bool MultiSelect = false;
  bool CellSelect = true;
};

struct TcxOptionsData {
  bool Editing = true;
  bool Inserting = true;
  bool Deleting = true;
  bool Appending = false;
};

struct TcxOptionsView {
  bool Footer = false;  // the footer row with the summary items under the records
};

struct TcxOptionsBehavior {
  bool GoToNextCellOnEnter = false;
  bool FocusCellOnTab = false;
};

// What a cell is drawn with; a custom-draw handler changes it.
struct TcxCanvas {
  struct {
    TColor Color = clWindow;
  } Brush;
  struct {
    TColor Color = clWindowText;
  } Font;
};

struct TcxCellDrawInfo {
  int RecordIndex = -1;
  TcxGridColumn* Item = nullptr;
  bool Selected = false;
  bool Focused = false;
  Variant Value;
  TcxGridRecord GridRecord;
};

using TcxCustomDrawCellEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCanvas& Canvas,
                                                  const TcxCellDrawInfo& ViewInfo, bool& Done)>;

using TcxCellEvent = std::function<void(TcxCustomGridTableView* Sender, TcxGridColumn* Column,
                                        int RecordIndex, bool& Handled)>;

class TcxCustomGridTableView : public TComponent {
 public:
  TcxCustomGridTableView(TComponent* owner, bool db);
  ~TcxCustomGridTableView() override;
  VCL_CLASS_NAME(TcxCustomGridTableView)

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TcxGridColumn* Columns(int i) const { return columns_.at(static_cast<size_t>(i)); }
  // Creates a column owned by the view's owner (the form), named.
  TcxGridColumn* CreateColumn(const std::string& name = "");
  TcxGridColumn* GetColumnByFieldName(const std::string& fieldName) const;
  int VisibleColumnCount() const;

  TcxGridDataController& DataController() { return *dataController_; }
  const TcxGridDataController& DataController() const { return *dataController_; }
  TcxGridTableController& Controller() { return controller_; }
  const TcxGridTableController& Controller() const { return controller_; }
  TcxOptionsSelection OptionsSelection;
  TcxOptionsData OptionsData;
  TcxOptionsBehavior OptionsBehavior;
  TcxOptionsView OptionsView;
  TcxGrid* Control() const { return grid_; }

  // Bands (banded views).
  std::vector<TcxGridBand>& Bands() { return bands_; }
  const std::vector<TcxGridBand>& Bands() const { return bands_; }

  // User actions (the UI driver's): click or double-click a cell, click a header, edit a cell.
  // A click focuses the record and the column; with MultiSelect and `ctrl` the record's
  // selection toggles, without `ctrl` the selection becomes that record.
  void CellClick(int record, TcxGridColumn* column, bool ctrl = false);
  void CellDblClick(int record, TcxGridColumn* column);
  void HeaderClick(TcxGridColumn* column);
  // The user presses the edit button of a cell (focuses it first).
  void CellButtonClick(int record, TcxGridColumn* column, int buttonIndex = 0);
  // Draws a cell headlessly: the colours it gets (selected cells highlighted), after
  // OnCustomDrawCell.
  TcxCanvas DrawCell(int record, TcxGridColumn* column);
  TcxCustomDrawCellEvent OnCustomDrawCell;
  // Validates (OnValidate), stores the value, fires OnEditValueChanged. Raises
  // EInvalidOperation when the cell is not editable and the validation's text when refused.
  void EditCell(int record, TcxGridColumn* column, const Variant& value);

  TcxCellEvent OnCellClick;
  TcxCellEvent OnCellDblClick;
  std::function<void(TcxCustomGridTableView* Sender, TcxGridColumn* Column)> OnColumnHeaderClick;
  std::function<void(TcxCustomGridTableView* Sender, int PrevRecord, int FocusedRecord)>
      OnFocusedRecordChanged;
  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  friend class TcxGridColumn;
  friend class TcxGrid;
  friend class TcxGridDataController;
  friend class TcxGridTableController;
  void FocusedRecordMoved(int previous);
  std::vector<TcxGridColumn*> columns_;
  std::unique_ptr<TcxGridDataController> dataController_;
  TcxGridTableController controller_;
  std::vector<TcxGridBand> bands_;
  TcxGrid* grid_ = nullptr;
};

class TcxGridTableView : public TcxCustomGridTableView {
 public:
  explicit TcxGridTableView(TComponent* owner = nullptr) : TcxCustomGridTableView(owner, false) {}
  VCL_CLASS_NAME(TcxGridTableView)
};

class TcxGridDBTableView : public TcxCustomGridTableView {
 public:
  explicit TcxGridDBTableView(TComponent* owner = nullptr) : TcxCustomGridTableView(owner, true) {}
  VCL_CLASS_NAME(TcxGridDBTableView)
};

class TcxGridBandedTableView : public TcxCustomGridTableView {
 public:
  explicit TcxGridBandedTableView(TComponent* owner = nullptr) : TcxCustomGridTableView(owner, false) {}
  VCL_CLASS_NAME(TcxGridBandedTableView)
};

class TcxGridDBBandedTableView : public TcxCustomGridTableView {
 public:
  explicit TcxGridDBBandedTableView(TComponent* owner = nullptr) : TcxCustomGridTableView(owner, true) {}
  VCL_CLASS_NAME(TcxGridDBBandedTableView)
};

// The grid control; it takes the focus and hands keys to its view (Up/Down move the focused
// record, Left/Right and Tab the focused column, Enter too with GoToNextCellOnEnter).
class TcxGrid : public TWinControl {
 public:
  explicit TcxGrid(TComponent* owner = nullptr);
  ~TcxGrid() override;
  VCL_CLASS_NAME(TcxGrid)
  // The view shown (its one level's view).
  TcxCustomGridTableView* ActiveView() const { return view_; }
  void SetView(TcxCustomGridTableView* v);
  TcxCustomGridTableView* FocusedView() const { return view_; }
  bool WantTabs() const override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void DblClick() override;

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  TcxCustomGridTableView* view_ = nullptr;
};
