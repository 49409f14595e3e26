// The data grid: rows of a data source's dataset, columns bound to fields by name.
//
// Without columns of its own the grid shows one column per visible field (rebuilt when the
// dataset opens). SelectedIndex is the column with the cursor; the current row is the
// dataset's. With dgMultiSelect the user marks rows: SelectedRows holds one bookmark per
// marked row, in the order they were marked. Keys: Up/Down move the dataset, Left/Right and
// Tab (with dgTabs) move the column, Ctrl+Home/End go to the first/last row.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/vcl/controls.h"

class TCustomDBGrid;

struct TColumnTitle {
  std::string Caption;
  TAlignment Alignment = TAlignment::taLeftJustify;
  TColor Color = clBtnFace;
};

class TColumn {
 public:
  explicit TColumn(TCustomDBGrid& grid) : grid_(grid) {}
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& f) { fieldName_ = f; }
  // The bound field of the grid's dataset (nullptr while closed or absent).
  TField* Field() const;
  TColumnTitle& Title() { return title_; }
  const TColumnTitle& Title() const { return title_; }
  int Width = 64;
  bool Visible = true;
  bool ReadOnly = false;
  TColor Color = clWindow;
  int Index() const;
  TCustomDBGrid& Grid() const { return grid_; }

 private:
  TCustomDBGrid& grid_;
  std::string fieldName_;
  TColumnTitle title_;
};

class TDBGridColumns {
 public:
  explicit TDBGridColumns(TCustomDBGrid& grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(items_.size()); }
  TColumn& Items(int i) const { return *items_.at(static_cast<size_t>(i)); }
  TColumn& operator[](int i) const { return Items(i); }
  // Adds a column of the grid's own (the grid stops following the dataset's fields).
  TColumn& Add();
  TColumn& Add(const std::string& fieldName, const std::string& title = "", int width = 64);
  void Clear();
  // The first column bound to this field (ignoring case), or nullptr.
  TColumn* ByFieldName(const std::string& fieldName) const;
  bool Custom() const { return custom_; }

 private:
  friend class TCustomDBGrid;
  TCustomDBGrid& grid_;
  std::vector<std::unique_ptr<TColumn>> items_;
  bool custom_ = false;
};

using TBookmark = TDataSet::TBookmark;

// The marked rows of a multi-select grid.
class TBookmarkList {
 public:
  explicit TBookmarkList(TCustomDBGrid& grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(items_.size()); }
  const TBookmark& Items(int i) const { return items_.at(static_cast<size_t>(i)); }
  const TBookmark& operator[](int i) const { return Items(i); }
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool selected);
  void Clear() { items_.clear(); }
  // Drops bookmarks whose rows are gone.
  void Refresh();
  // Marks every row of the dataset.
  void SelectAll();

 private:
  int IndexOfCurrent() const;
  TCustomDBGrid& grid_;
  std::vector<TBookmark> items_;
};

using TDBGridOptions = unsigned;
constexpr TDBGridOptions dgEditing = 1u << 0, dgAlwaysShowEditor = 1u << 1, dgTitles = 1u << 2,
                         dgIndicator = 1u << 3, dgColumnResize = 1u << 4, dgColLines = 1u << 5,
                         dgRowLines = 1u << 6, dgTabs = 1u << 7, dgRowSelect = 1u << 8,
                         dgAlwaysShowSelection = 1u << 9, dgConfirmDelete = 1u << 10,
                         dgCancelOnExit = 1u << 11, dgMultiSelect = 1u << 12;
constexpr TDBGridOptions dgDefaultOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize |
                                            dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                                            dgCancelOnExit;

using TDBGridClickEvent = std::function<void(TColumn* Column)>;

class TCustomDBGrid : public TWinControl {
 public:
  explicit TCustomDBGrid(TComponent* owner = nullptr);
  ~TCustomDBGrid() override;
  VCL_CLASS_NAME(TCustomDBGrid)

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;

  TDBGridColumns& Columns() { return columns_; }
  const TDBGridColumns& Columns() const { return columns_; }
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int i);
  TField* SelectedField() const;
  void SetSelectedField(TField* f);
  TDBGridOptions Options = dgDefaultOptions;
  TBookmarkList& SelectedRows() { return selectedRows_; }
  bool WantTabs() const override { return (Options & dgTabs) != 0; }

  // The user's cell edit: the dataset goes into edit and the column's field takes the text.
  void SetCellText(int column, const std::string& text);
  // The user's click on a row (RecNo): moves there; with dgMultiSelect and `ctrl` the row's
  // mark toggles, without `ctrl` the marks are replaced by this row.
  void ClickRow(int recNo, bool ctrl = false);
  // The user's click on a title.
  void TitleClick(int column);

  TDBGridClickEvent OnTitleClick;
  TDBGridClickEvent OnCellClick;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;

  void KeyDown(Word& key, TShiftState shift) override;

 private:
  class Link;
  friend class TDBGridColumns;
  void LayoutChanged();
  std::unique_ptr<Link> link_;
  TDBGridColumns columns_;
  TBookmarkList selectedRows_;
  int selectedIndex_ = 0;
};

class TDBGrid : public TCustomDBGrid {
 public:
  using TCustomDBGrid::TCustomDBGrid;
  VCL_CLASS_NAME(TDBGrid)
};
