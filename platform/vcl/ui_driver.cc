/*
 * Turns scripted user actions into calls on a form's components. An action finds its target by
 * path, checks that a user could reach it, and then passes the work to Run(), which routes
 * exceptions to the application and pumps its messages. Faults found before Run() go straight to
 * the calling script. Actions that need the focus move it first and drop the rest if the form's
 * active control is not the target afterwards. RunModal() is the way back in: the application
 * calls it for a modal form, and the handler it starts may use these same actions.
 */
#include "platform/vcl/ui_driver.h"

#include "platform/core/text.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

namespace {

TComponent* FindDeep(const TComponent& owner, const std::string& name) {
  // Directly owned components win over deeper ones. After that the first owned component's whole
  // subtree is searched before the second's, so a match three levels down in the first beats one
  // two levels down in the second.
  if (TComponent* c = owner.FindComponent(name)) return c;
  for (int i = 0; i < owner.ComponentCount(); ++i)
    if (TComponent* c = FindDeep(*owner.Components(i), name)) return c;
  return nullptr;
}

void MemoTexts(const TComponent& c, std::string& out) {
  // The line break goes in only once out holds text, so the result never starts with one because
  // of the first memo.
  if (auto* m = dynamic_cast<const TCustomMemo*>(&c)) out += (out.empty() ? "" : "\n") + m->Text();
  for (int i = 0; i < c.ComponentCount(); ++i) MemoTexts(*c.Components(i), out);
}

std::string Describe(const TComponent& c) {
  return "'" + c.Name() + "' (" + c.ClassName() + ")";
}

void RequireUsable(const TComponent& c) {
  // Components that are neither controls nor menu items pass unchecked; the callers reject them by
  // type.
  if (auto* ctl = dynamic_cast<const TControl*>(&c)) {
    // Showing() decides, and the other flags only word the message. A control that is itself
    // visible and enabled but still not showing gets the note about its container.
    if (!ctl->Showing())
      throw EUiScriptError("Control " + Describe(c) + " is " +
                           (ctl->Visible() ? "disabled" : "hidden") +
                           (ctl->Visible() && ctl->Enabled() ? " (inside a hidden or disabled container)" : "") +
                           ": a user cannot reach it");
  } else if (auto* mi = dynamic_cast<const TMenuItem*>(&c)) {
    // Tested before visibility, so an item both disabled and hidden is reported as disabled.
    if (!mi->Enabled()) throw EUiScriptError("Menu item " + Describe(c) + " is disabled");
    if (!mi->Visible()) throw EUiScriptError("Menu item " + Describe(c) + " is hidden (its short-cut still works)");
  }
}

}  // namespace

TUiDriver::TUiDriver(TApplication& app) : app_(app), previous_(app.ModalDriver()) {
  app_.SetModalDriver(this);
}

TUiDriver::~TUiDriver() {
  // Puts the earlier driver back only while this one is still installed, so a driver set later
  // keeps its place.
  if (app_.ModalDriver() == this) app_.SetModalDriver(previous_);
}

void TUiDriver::OnModal(const std::string& formNameOrClass, TModalHandler handler) {
  // Registering the same name again, in whatever case, replaces the earlier handler.
  handlers_[UpperCase(formNameOrClass)] = std::move(handler);
}

void TUiDriver::RunModal(TForm& form) {
  TModalRecord rec{form.Name(), form.ClassName(), false, mrNone};
  auto it = handlers_.find(UpperCase(form.Name()));
  // An unnamed form goes by its class alone, even if a handler was registered under an empty name.
  if (form.Name().empty() || it == handlers_.end()) it = handlers_.find(UpperCase(form.ClassName()));
  // An index is kept, not a reference: a handler that opens a nested modal form appends to
  // modalLog_, which may move the records.
  size_t index = modalLog_.size();
  modalLog_.push_back(rec);
  if (it != handlers_.end()) {
    modalLog_[index].Handled = true;
    TModalHandler h = it->second;  // a handler may replace handlers while it runs
    h(form);
  } else {
    MemoTexts(form, modalLog_[index].Text);
  }
  // A form still visible here was not closed by its handler, or had none, and counts as cancelled.
  // If the handler throws, this line is skipped and the record keeps mrNone.
  modalLog_[index].Result = form.Visible() ? mrCancel : form.ModalResult();
}

TForm& TUiDriver::ActiveForm() const {
  // Modal forms come first, since the innermost one blocks those beneath it.
  if (!app_.ModalForms().empty()) return *app_.ModalForms().back();
  if (TForm* f = app_.Screen().ActiveForm()) return *f;
  throw EUiScriptError("No form is showing");
}

TComponent& TUiDriver::Find(TForm& form, const std::string& path) const {
  TComponent* c = &form;
  size_t start = 0;
  bool first = true;
  // For "Frame1.Edit1" the first pass takes "Frame1" from position 0 and the second "Edit1" from
  // position 7. Using <= means that the empty part after a trailing dot is looked up too, instead
  // of being ignored.
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    TComponent* next = c->FindComponent(part);
    // Only the first part is searched for in depth. Later parts must be owned directly by the
    // component before them, so a dotted path pins down which of several equal names is meant.
    if (!next && first) next = FindDeep(*c, part);
    if (!next)
      throw EUiScriptError("No component '" + part + "' in " + Describe(*c) +
                           (path != part ? " (path '" + path + "')" : ""));
    c = next;
    first = false;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return *c;
}

void TUiDriver::Run(const std::function<void()>& action, TComponent* sender) {
  try {
    action();
  } catch (...) {
    // Messages are pumped below even after a failed action, unless HandleException() itself
    // throws; in that case the exception reaches the caller and the pump is skipped.
    app_.HandleException(sender, std::current_exception());
  }
  app_.ProcessMessages();
}

void TUiDriver::Focus(TForm& form, const std::string& path) {
  auto* w = dynamic_cast<TWinControl*>(&Find(form, path));
  if (!w) throw EUiScriptError("'" + path + "' cannot take the focus");
  RequireUsable(*w);
  // A refused focus is not reported here. Callers that depend on it compare ActiveControl()
  // afterwards, as PressKey() does.
  Run([&] { form.SetActiveControl(w); }, w);
}

void TUiDriver::Type(TForm& form, const std::string& path, const std::string& text, bool leave) {
  TComponent& c = Find(form, path);
  RequireUsable(c);
  auto* w = dynamic_cast<TWinControl*>(&c);
  auto* edit = dynamic_cast<TCustomEdit*>(&c);
  auto* combo = dynamic_cast<TCustomComboBox*>(&c);
  if (!w || (!edit && !combo)) throw EUiScriptError("Cannot type into " + Describe(c));
  if (w->ReadOnly()) throw EUiScriptError("Control " + Describe(c) + " is read-only");
  bool focused = false;
  Run([&] {
    form.SetActiveControl(w);
    // Read inside the action, before Run() pumps messages that might move the focus again.
    focused = form.ActiveControl() == w;
  }, w);
  // An exit handler that refused to let the focus go leaves the text where it was.
  if (!focused) return;
  // Taken after the focus has moved, so that text changed by exit or enter handlers is not
  // mistaken for the result of typing.
  const std::string before = edit ? edit->Text() : combo->Text();
  Run([&] {
    if (edit) {
      edit->SetText(text);
      edit->SelectAll();
    } else {
      combo->UserType(text);
    }
  }, w);
  const std::string after = edit ? edit->Text() : combo->Text();
  // Unchanged text is a fault only if the request differed by more than case. A control holding
  // "ABC" that turns a typed "abc" into capitals ends as it began, and that passes.
  if (after == before && AnsiUpperCase(before) != AnsiUpperCase(text))
    throw EUiScriptError("Control " + Describe(c) + " refused the text \"" + text +
                         "\" (its dataset cannot edit now?)");
  // Typing may have moved the focus or closed the form's editing, so the focus is taken away only
  // if this control still has it.
  if (leave && form.ActiveControl() == w) Leave(form);
}

void TUiDriver::Leave(TForm& form) {
  Run([&] { form.SetActiveControl(nullptr); }, &form);
}

void TUiDriver::Click(TForm& form, const std::string& path) {
  TComponent& c = Find(form, path);
  RequireUsable(c);
  if (auto* mi = dynamic_cast<TMenuItem*>(&c)) {
    // Menu items never take the focus, so the previous control's exit does not run.
    Run([&] { mi->Click(); }, mi);
    return;
  }
  auto* ctl = dynamic_cast<TControl*>(&c);
  if (!ctl) throw EUiScriptError("Cannot click " + Describe(c));
  auto* w = dynamic_cast<TWinControl*>(ctl);
  Run([&] {
    // The form is itself a windowed control, but it cannot be its own active control. Focus change
    // and click share one message: an exception from the exit handler also stops the click.
    if (w && w->TabStop() && w != &form) {
      form.SetActiveControl(w);
      if (form.ActiveControl() != w) return;  // an exit handler kept the focus
    }
    if (auto* cb = dynamic_cast<TCheckBox*>(ctl)) {
      // A read-only box still takes the focus but keeps its state.
      if (!cb->ReadOnly()) cb->Toggle();
    } else if (auto* rb = dynamic_cast<TRadioButton*>(ctl)) {
      // Set rather than toggled, so clicking a radio button that is already on leaves it on.
      rb->SetChecked(true);
    } else {
      ctl->Click();
    }
  }, ctl);
}

void TUiDriver::DblClick(TForm& form, const std::string& path) {
  auto* ctl = dynamic_cast<TControl*>(&Find(form, path));
  if (!ctl) throw EUiScriptError("Cannot double-click '" + path + "'");
  RequireUsable(*ctl);
  auto* w = dynamic_cast<TWinControl*>(ctl);
  Run([&] {
    if (w && w->TabStop() && w != &form) {
      form.SetActiveControl(w);
      if (form.ActiveControl() != w) return;
    }
    // Only the double-click is sent; no Click() comes before it.
    ctl->DblClick();
  }, ctl);
}

void TUiDriver::Check(TForm& form, const std::string& path, bool checked) {
  auto* cb = dynamic_cast<TCheckBox*>(&Find(form, path));
  if (!cb) throw EUiScriptError("'" + path + "' is not a check box");
  // Goes through Click() for the focus and reach checks. A disabled box already in the wanted
  // state therefore raises nothing.
  if (cb->Checked() != checked) Click(form, path);
}

void TUiDriver::SelectItem(TForm& form, const std::string& path, int index) {
  TComponent& c = Find(form, path);
  RequireUsable(c);
  if (auto* rg = dynamic_cast<TRadioGroup*>(&c)) {
    // Indexes run from 0, and -1 is refused, so this method cannot clear a selection. The same
    // range rule holds in the branches below.
    if (index < 0 || index >= rg->Items().Count())
      throw EUiScriptError("Radio group " + Describe(c) + " has no item " + std::to_string(index));
    if (rg->ReadOnly()) throw EUiScriptError("Radio group " + Describe(c) + " is read-only");
    Run([&] {
      form.SetActiveControl(rg);
      // If the focus was refused, the selection stays as it was and no fault is raised.
      if (form.ActiveControl() == rg) rg->SetItemIndex(index);
    }, rg);
  } else if (auto* cb = dynamic_cast<TCustomComboBox*>(&c)) {
    if (index < 0 || index >= cb->Items().Count())
      throw EUiScriptError("Combo box " + Describe(c) + " has no item " + std::to_string(index));
    Run([&] {
      form.SetActiveControl(cb);
      if (form.ActiveControl() == cb) cb->UserSelect(index);
    }, cb);
  } else if (auto* lk = dynamic_cast<TDBLookupComboBox*>(&c)) {
    if (index < 0 || index >= static_cast<int>(lk->ListItems().size()))
      throw EUiScriptError("Look-up combo " + Describe(c) + " has no item " + std::to_string(index));
    if (lk->ReadOnly()) throw EUiScriptError("Look-up combo " + Describe(c) + " is read-only");
    Run([&] {
      form.SetActiveControl(lk);
      if (form.ActiveControl() == lk) lk->UserSelect(index);
    }, lk);
  } else if (auto* pc = dynamic_cast<TPageControl*>(&c)) {
    if (index < 0 || index >= pc->PageCount())
      throw EUiScriptError("Page control " + Describe(c) + " has no sheet " + std::to_string(index));
    // Changing sheets does not move the focus to the page control first, unlike the other kinds.
    Run([&] { pc->UserSelectPage(pc->Pages(index)); }, pc);
  } else {
    throw EUiScriptError("Cannot select an item of " + Describe(c));
  }
}

void TUiDriver::SelectItem(TForm& form, const std::string& path, const std::string& item) {
  TComponent& c = Find(form, path);
  // Stays -1 until a match is found. The text is only turned into an index here; reach, range and
  // read-only checks are left to the overload that takes an index.
  int index = -1;
  if (auto* rg = dynamic_cast<TRadioGroup*>(&c)) index = rg->Items().IndexOf(item);
  else if (auto* cb = dynamic_cast<TCustomComboBox*>(&c)) index = cb->Items().IndexOf(item);
  else if (auto* lk = dynamic_cast<TDBLookupComboBox*>(&c)) {
    // The displayed text is compared exactly. The loop runs to the end, so for texts "A", "B", "A"
    // the item "A" gives index 2.
    auto items = lk->ListItems();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].second == item) index = static_cast<int>(i);
  } else if (auto* pc = dynamic_cast<TPageControl*>(&c)) {
    // A sheet matches by name, ignoring case, or by exact caption; the last match wins.
    for (int i = 0; i < pc->PageCount(); ++i)
      if (SameText(pc->Pages(i)->Name(), item) || pc->Pages(i)->Caption() == item) index = i;
  } else {
    throw EUiScriptError("Cannot select an item of " + Describe(c));
  }
  if (index < 0) throw EUiScriptError(Describe(c) + " has no item '" + item + "'");
  SelectItem(form, path, index);
}

void TUiDriver::PressKey(Word key, TShiftState shift) {
  TForm& form = ActiveForm();
  Run([&] { form.DispatchKey(key, shift); }, &form);
}

void TUiDriver::PressKey(const std::string& path, Word key, TShiftState shift) {
  TForm& form = ActiveForm();
  Focus(form, path);
  auto* w = dynamic_cast<TWinControl*>(&Find(form, path));
  // Without this check the key would go to whichever control kept the focus.
  if (form.ActiveControl() != w) return;  // the focus did not get there
  // Looks up the active form again, so the key goes to the form that is active after the focus
  // change.
  PressKey(key, shift);
}

void TUiDriver::PressShortCut(const std::string& text) {
  TShortCut sc = TextToShortCut(text);
  // Raised before any key is sent, so a misspelt short-cut is a script fault and not a silent
  // no-op.
  if (sc == scNone) throw EUiScriptError("Unknown short-cut '" + text + "'");
  Word key;
  TShiftState shift;
  ShortCutToKey(sc, key, shift);
  PressKey(key, shift);
}

void TUiDriver::CloseModal(TModalResult result) {
  if (app_.ModalForms().empty()) throw EUiScriptError("No modal form is showing");
  TForm& form = *app_.ModalForms().back();
  // Setting the result only asks for the close; it is the message pump in Run() that carries it
  // out.
  Run([&] { form.SetModalResult(result); }, &form);
}

void TUiDriver::CloseForm(TForm& form) {
  Run([&] { form.Close(); }, &form);
}

std::vector<std::string> TUiDriver::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : Messages()) out.push_back(m.Text);
  return out;
}

const TShownMessage& TUiDriver::LastMessage() const {
  if (Messages().empty()) throw EUiScriptError("No message was shown");
  // Refers into the responder's list, so copy the message if it must outlast later boxes or
  // ClearMessages().
  return Messages().back();
}

// ---- grids ----------------------------------------------------------------------------------

namespace {

TcxCustomGridTableView& ViewOf(TComponent& c, const std::string& path) {
  if (auto* v = dynamic_cast<TcxCustomGridTableView*>(&c)) return *v;
  // Accepts the grid control as well and uses its active view. A grid without one is reported like
  // a component that is no grid.
  if (auto* g = dynamic_cast<TcxGrid*>(&c); g && g->ActiveView()) return *g->ActiveView();
  throw EUiScriptError("'" + path + "' is not a grid view");
}

TcxGridColumn* ColumnOf(TcxCustomGridTableView& v, const std::string& name) {
  // An empty name means the focused column, which may be null; EditCell() tests for that.
  if (name.empty()) return v.Controller().FocusedColumn();
  // Column names are tried before field names, so a column named like another column's field wins.
  for (int i = 0; i < v.ColumnCount(); ++i)
    if (SameText(v.Columns(i)->Name(), name)) return v.Columns(i);
  if (TcxGridColumn* c = v.GetColumnByFieldName(name)) return c;
  throw EUiScriptError("View '" + v.Name() + "' has no column '" + name + "'");
}

// A click or an edit on a grid: the grid takes the focus first, and a focus it refuses (a
// failed exit of the previous control) drops the action, as it would for a user.
void WhenFocused(TForm& form, TWinControl* grid, const std::function<void()>& action) {
  // A view without a grid control passes null, and the action then runs with no focus change.
  if (grid) {
    form.SetActiveControl(grid);
    if (form.ActiveControl() != grid) return;
  }
  action();
}

// The data grid at `path`, reachable by a user, and its column of the field.
TColumn* GridColumn(TCustomDBGrid& g, const std::string& path, const std::string& fieldName) {
  // Checked before the column, so an unreachable grid is reported first.
  RequireUsable(g);
  TColumn* col = g.Columns().ByFieldName(fieldName);
  if (!col) throw EUiScriptError("Grid '" + path + "' has no column of field '" + fieldName + "'");
  return col;
}

// The view at `path`, its grid control reachable by a user, and the column asked for.
struct CellTarget {
  TcxCustomGridTableView& view;
  // Null when no column was named and none has the focus.
  TcxGridColumn* column;
};

CellTarget CellOf(TUiDriver& d, TForm& form, const std::string& view, const std::string& column) {
  auto& v = ViewOf(d.Find(form, view), view);
  // A view is not a control itself, so reach is judged on the grid control that shows it, if there
  // is one.
  if (v.Control()) RequireUsable(*v.Control());
  return {v, ColumnOf(v, column)};
}

void RequireRecord(const CellTarget& t, const std::string& view, int record) {
  if (!t.view.DataController().HasRecord(record))
    throw EUiScriptError("View '" + view + "' has no record " + std::to_string(record));
}

}  // namespace

void TUiDriver::ClickGridRow(const std::string& path, int recNo, bool ctrl) {
  TForm& form = ActiveForm();
  auto& g = Find<TCustomDBGrid>(form, path);
  RequireUsable(g);
  Run([&] { WhenFocused(form, &g, [&] { g.ClickRow(recNo, ctrl); }); }, &g);
}

void TUiDriver::SelectGridRows(const std::string& path, const std::vector<int>& recNos) {
  auto& g = Find<TCustomDBGrid>(path);
  // A single row is allowed without multi-select, since it needs only a plain click.
  if (!(g.Options & dgMultiSelect) && recNos.size() > 1)
    throw EUiScriptError("Grid '" + path + "' does not allow several rows to be marked");
  // Clearing first makes an empty list mean "no marks".
  Run([&] { g.SelectedRows().Clear(); }, &g);
  // For {3, 5}, row 3 gets a plain click and row 5 a ctrl-click. Ctrl toggles, so a row repeated
  // in the list would lose its mark again.
  for (size_t i = 0; i < recNos.size(); ++i) ClickGridRow(path, recNos[i], i > 0);
}

void TUiDriver::EditGridCell(const std::string& path, const std::string& fieldName,
                             const std::string& text) {
  TForm& form = ActiveForm();
  auto& g = Find<TCustomDBGrid>(form, path);
  TColumn* col = GridColumn(g, path, fieldName);
  // The column is found before the focus moves, so an unknown field raises without running any
  // exit handler.
  Run([&] { WhenFocused(form, &g, [&] { g.SetCellText(col->Index(), text); }); }, &g);
}

void TUiDriver::ClickGridTitle(const std::string& path, const std::string& fieldName) {
  auto& g = Find<TCustomDBGrid>(path);
  TColumn* col = GridColumn(g, path, fieldName);
  // Title clicks need a reachable grid but leave the focus where it is.
  Run([&] { g.TitleClick(col->Index()); }, &g);
}

void TUiDriver::ClickCell(const std::string& view, int record, const std::string& column, bool ctrl) {
  TForm& form = ActiveForm();
  const CellTarget t = CellOf(*this, form, view, column);
  // Checked ahead of Run(), so a wrong record number is a script fault and the focus has not moved
  // yet.
  RequireRecord(t, view, record);
  Run([&] { WhenFocused(form, t.view.Control(), [&] { t.view.CellClick(record, t.column, ctrl); }); }, &t.view);
}

void TUiDriver::DblClickCell(const std::string& view, int record, const std::string& column) {
  TForm& form = ActiveForm();
  const CellTarget t = CellOf(*this, form, view, column);
  RequireRecord(t, view, record);
  Run([&] { WhenFocused(form, t.view.Control(), [&] { t.view.CellDblClick(record, t.column); }); }, &t.view);
}

void TUiDriver::SelectRecords(const std::string& view, const std::vector<int>& records) {
  auto& v = ViewOf(Find(view), view);
  if (!v.OptionsSelection.MultiSelect && records.size() > 1)
    throw EUiScriptError("View '" + view + "' does not allow several records to be selected");
  // Each click is its own message and finds the view again. The empty column name stands for the
  // focused column, and an empty list leaves the current selection alone, unlike SelectGridRows().
  for (size_t i = 0; i < records.size(); ++i) ClickCell(view, records[i], "", i > 0);
}

void TUiDriver::EditCell(const std::string& view, int record, const std::string& column,
                         const Variant& value) {
  TForm& form = ActiveForm();
  const CellTarget t = CellOf(*this, form, view, column);
  // The null test comes first because an empty column name may yield no column.
  if (!t.column || !t.column->Editable())
    throw EUiScriptError("Column '" + column + "' of view '" + view + "' is not editable");
  Run([&] { WhenFocused(form, t.view.Control(), [&] { t.view.EditCell(record, t.column, value); }); }, &t.view);
}

void TUiDriver::ClickHeader(const std::string& view, const std::string& column) {
  auto& v = ViewOf(Find(view), view);
  TcxGridColumn* col = ColumnOf(v, column);
  // Neither the focus nor the grid's reach is involved here, only the view.
  Run([&] { v.HeaderClick(col); }, &v);
}

void TUiDriver::ClickCellButton(const std::string& view, int record, const std::string& column,
                                int button) {
  TForm& form = ActiveForm();
  const CellTarget t = CellOf(*this, form, view, column);
  RequireRecord(t, view, record);
  // The button number is passed on as given; only the record and column are checked here.
  Run([&] { WhenFocused(form, t.view.Control(), [&] { t.view.CellButtonClick(record, t.column, button); }); },
      &t.view);
}
