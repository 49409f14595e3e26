/*
 * Drives data-aware controls and grids over one four-row dataset and checks when a value passes
 * between control and field. Edits hold typed text until they lose the focus or the dataset posts,
 * while check boxes, radio groups and look-up combos write at once. The grid tests add selection,
 * cell validation, drawing and button events. The dataset's current row is shared by the controls
 * on the form, so a click or key in one of them changes what the others show, and the order of the
 * steps within a test matters.
 */
#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "vcl_fixture.h"

namespace {

// A form editing an in-memory order list: CODIGO (integer), NOME (text), ATIVO ("1"/"0"),
// FORMA ('L', 'B', 'M').
class TF_Pedidos : public TForm {
 public:
  explicit TF_Pedidos(TComponent* owner) : TForm(owner) {
    SetName("F_Pedidos");
    Q = new TClientDataSet(this);
    Q->SetName("Q_Pedidos");
    Q->FieldDefs().Add("CODIGO", ftInteger);
    Q->FieldDefs().Add("NOME", ftString, 40);
    Q->FieldDefs().Add("ATIVO", ftString, 1);
    Q->FieldDefs().Add("FORMA", ftString, 1);
    Q->CreateDataSet();
    const char* names[] = {"Alfa", "Beta", "Gama", "Delta"};
    for (int i = 0; i < 4; ++i) {
      Q->Append();
      Q->FieldByName("CODIGO")->SetAsInteger(i + 1);
      Q->FieldByName("NOME")->SetAsString(names[i]);
      // Odd i gives "0", so rows 1 and 3 are active and rows 2 and 4 are not; later checks rely on
      // this pattern.
      Q->FieldByName("ATIVO")->SetAsString(i % 2 ? "0" : "1");
      Q->FieldByName("FORMA")->SetAsString("L");
      Q->Post();
    }
    Q->First();
    DS = new TDataSource(this);
    DS->SetName("DS_Pedidos");
    DS->SetDataSet(Q);
    DBEdt_Codigo = NewControl<TDBEdit>(this, "DBEdt_Codigo", this);
    DBEdt_Codigo->SetDataSource(DS);
    DBEdt_Codigo->SetDataField("CODIGO");
    DBEdt_Nome = NewControl<TDBEdit>(this, "DBEdt_Nome", this);
    DBEdt_Nome->SetDataSource(DS);
    DBEdt_Nome->SetDataField("NOME");
    DBChk_Ativo = NewControl<TDBCheckBox>(this, "DBChk_Ativo", this);
    DBChk_Ativo->ValueChecked = "1";
    DBChk_Ativo->ValueUnchecked = "0";
    DBChk_Ativo->SetDataSource(DS);
    DBChk_Ativo->SetDataField("ATIVO");
    rgFormaEntrada = NewControl<TDBRadioGroup>(this, "rgFormaEntrada", this);
    // Items are the captions shown and Values the texts stored, paired by position: "Manual" at
    // index 2 stores "M".
    rgFormaEntrada->Items().SetCommaText("Leitor,Balança,Manual");
    rgFormaEntrada->Values().SetCommaText("L,B,M");
    rgFormaEntrada->SetDataSource(DS);
    rgFormaEntrada->SetDataField("FORMA");
    Grid = NewControl<TDBGrid>(this, "DBGrid1", this);
    // Without this flag the grid would not keep several rows marked.
    Grid->Options |= dgMultiSelect;
    Grid->SetDataSource(DS);
  }
  VCL_CLASS_NAME(TF_Pedidos)

  TClientDataSet* Q;
  TDataSource* DS;
  TDBEdit *DBEdt_Codigo, *DBEdt_Nome;
  TDBCheckBox* DBChk_Ativo;
  TDBRadioGroup* rgFormaEntrada;
  TDBGrid* Grid;
};

}  // namespace

TEST_F(VclTest, DataAwareEditWritesItsFieldOnExitBeforeOnExitRuns) {
  auto* f = TForm::Create<TF_Pedidos>(&app());
  std::string seenOnExit;
  // The handler reads the field, not the control, so it proves that the value was stored before
  // OnExit ran.
  f->DBEdt_Nome->OnExit = [&](TComponent*) { seenOnExit = f->Q->FieldByName("NOME")->AsString(); };
  f->Show();
  EXPECT_EQ(f->DBEdt_Nome->Text(), "Alfa");
  // The last argument false leaves the focus in the edit, so the text is still pending although
  // the dataset is already in dsEdit.
  ui().Type("DBEdt_Nome", "Alfa Ltda", false);
  EXPECT_EQ(f->Q->State(), dsEdit);
  EXPECT_EQ(f->Q->FieldByName("NOME")->AsString(), "Alfa");  // not yet: still in the control
  ui().Focus("DBEdt_Codigo");
  EXPECT_EQ(seenOnExit, "Alfa Ltda");
  // A text the field refuses raises from the exit: the error is shown and the focus stays.
  ui().Type("DBEdt_Codigo", "12x");
  // "12x" is no integer, so the write to CODIGO fails and the user is held in the control until
  // the text is corrected.
  EXPECT_EQ(f->ActiveControl(), f->DBEdt_Codigo);
  EXPECT_EQ(ui().Messages().size(), 1u);
  EXPECT_EQ(ui().LastMessage().Kind, TMsgDlgType::mtError);
  // Without the false argument typing also leaves the control, and that exit is what stores 12 in
  // the field.
  ui().Type("DBEdt_Codigo", "12");
  EXPECT_EQ(f->Q->FieldByName("CODIGO")->AsInteger(), 12);
  // Posting hands over text still pending in a focused control.
  ui().Type("DBEdt_Nome", "Alfa SA", false);
  // No exit has happened here, so Post itself has to collect the text from the edit before it
  // stores the row.
  f->Q->Post();
  EXPECT_EQ(f->Q->FieldByName("NOME")->AsString(), "Alfa SA");
  // Scrolling shows the next row; a closed dataset refuses typing.
  f->Q->Next();
  EXPECT_EQ(f->DBEdt_Nome->Text(), "Beta");
  f->Q->Close();
  EXPECT_EQ(f->DBEdt_Nome->Text(), "");
  EXPECT_THROW(ui().Type("DBEdt_Nome", "x"), EUiScriptError);
}

TEST_F(VclTest, DataAwareEditFollowsTheFieldsEditMask) {
  auto* f = TForm::Create<TF_Pedidos>(&app());
  // In this mask ">" turns letters to upper case, L asks for a letter and 0 for a digit. The 0 in
  // the second part keeps literals out of the stored value, so abc1234 is displayed as ABC-1234
  // but saved as ABC1234.
  f->Q->FieldByName("NOME")->SetEditMask(">LLL-0000;0;_");
  f->Show();
  ui().Type("DBEdt_Nome", "abc1234");
  EXPECT_EQ(f->DBEdt_Nome->EditText(), "ABC-1234");
  EXPECT_EQ(f->DBEdt_Nome->Text(), "ABC1234");
  EXPECT_EQ(f->Q->FieldByName("NOME")->AsString(), "ABC1234");
}

TEST_F(VclTest, DataAwareChoicesWriteAtOnceWithoutClicksOnLoad) {
  auto* f = TForm::Create<TF_Pedidos>(&app());
  int clicks = 0;
  f->DBChk_Ativo->OnClick = [&](TComponent*) {
    ++clicks;
    // The field must already hold the new value when OnClick runs, so a handler may read either
    // side.
    EXPECT_EQ(f->Q->FieldByName("ATIVO")->AsString(), f->DBChk_Ativo->Checked() ? "1" : "0");
  };
  f->Show();
  EXPECT_TRUE(f->DBChk_Ativo->Checked());
  // Values given after the field is linked still read the current row.
  auto* tarde = NewControl<TDBCheckBox>(f, "DBChk_Tarde", f);
  tarde->SetDataSource(f->DS);
  tarde->SetDataField("ATIVO");
  // No checked value has been set yet, so the "1" in the field does not match and the box reads
  // unchecked. Setting ValueChecked compares again, with no scroll or reload needed.
  EXPECT_FALSE(tarde->Checked());
  tarde->ValueChecked = "1";
  EXPECT_TRUE(tarde->Checked());
  f->Q->Next();  // row 2 is inactive
  EXPECT_FALSE(f->DBChk_Ativo->Checked());
  // Showing the form and scrolling to row 2 both changed the box, yet neither counts as a click.
  EXPECT_EQ(clicks, 0);
  ui().Click("DBChk_Ativo");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f->Q->FieldByName("ATIVO")->AsString(), "1");
  ui().SelectItem("rgFormaEntrada", "Manual");
  EXPECT_EQ(f->Q->FieldByName("FORMA")->AsString(), "M");
  // Cancel drops both pending changes of row 2: FORMA goes back from "M" to "L", which is index 0,
  // and ATIVO back to "0".
  f->Q->Cancel();
  EXPECT_EQ(f->rgFormaEntrada->ItemIndex(), 0);
  EXPECT_FALSE(f->DBChk_Ativo->Checked());

  // A look-up combo lists its source's rows and stores the key.
  auto* tipos = new TClientDataSet(f);
  tipos->FieldDefs().Add("CODIGO", ftString, 1);
  tipos->FieldDefs().Add("DESCRICAO", ftString, 20);
  tipos->CreateDataSet();
  for (auto [c, d] : {std::pair{"L", "Leitor"}, {"B", "Balança"}}) {
    tipos->Append();
    tipos->FieldByName("CODIGO")->SetAsString(c);
    tipos->FieldByName("DESCRICAO")->SetAsString(d);
    tipos->Post();
  }
  auto* dsTipos = new TDataSource(f);
  dsTipos->SetDataSet(tipos);
  auto* lk = NewControl<TDBLookupComboBox>(f, "DBLookupComboBox1", f);
  lk->SetListSource(dsTipos);
  lk->KeyField = "CODIGO";
  lk->ListField = "DESCRICAO";
  lk->SetDataSource(f->DS);
  lk->SetDataField("FORMA");
  bool closedUp = false;
  // The flag turns true only if the key "B" is already in FORMA when the list closes.
  lk->OnCloseUp = [&](TComponent*) { closedUp = f->Q->FieldByName("FORMA")->AsString() == "B"; };
  // Row 2 holds "L", which is looked up in KeyField and shown through ListField as "Leitor".
  EXPECT_EQ(lk->Text(), "Leitor");
  ui().SelectItem("DBLookupComboBox1", "Balança");
  EXPECT_TRUE(closedUp);
  EXPECT_EQ(lk->Text(), "Balança");
}

TEST_F(VclTest, GridMultiSelectKeepsBookmarksOfTheMarkedRows) {
  auto* f = TForm::Create<TF_Pedidos>(&app());
  f->Show();
  // No columns were created by hand, so the grid makes one per dataset field, in field order.
  EXPECT_EQ(f->Grid->Columns().Count(), 4);
  // Grid rows are numbered from 1 here. Marking 3, 1, 4 and unmarking 4 leaves 3, 1: the list
  // keeps the order of marking, not the order of the rows.
  ui().SelectGridRows("DBGrid1", {3, 1, 4});
  ui().ClickGridRow("DBGrid1", 4, true);  // ctrl-click again: unmarked
  // This is a reference to the grid's own list, so the later counts follow each change without
  // fetching it again.
  auto& rows = f->Grid->SelectedRows();
  ASSERT_EQ(rows.Count(), 2);
  std::vector<int64_t> codes;
  for (int i = 0; i < rows.Count(); ++i) {
    // Going to a bookmark moves the shared dataset, so after the loop the current row is the one
    // with code 1.
    f->Q->GotoBookmark(rows[i]);
    codes.push_back(f->Q->FieldByName("CODIGO")->AsInteger());
  }
  EXPECT_EQ(codes, (std::vector<int64_t>{3, 1}));
  // A marked row that is deleted leaves the list.
  f->Q->GotoBookmark(rows[0]);
  f->Q->Delete();
  EXPECT_EQ(rows.Count(), 1);
  // A plain click replaces the marks; titles report their column.
  ui().ClickGridRow("DBGrid1", 2);
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_TRUE(rows.CurrentRowSelected());
  std::string clicked;
  f->Grid->OnTitleClick = [&](TColumn* c) { clicked = c->FieldName(); };
  ui().ClickGridTitle("DBGrid1", "NOME");
  EXPECT_EQ(clicked, "NOME");
  // Enter-style column moves: Right past the last column stays, the form decides wrapping.
  f->Grid->SetSelectedIndex(3);
  EXPECT_EQ(f->Grid->SelectedField()->FieldName(), "FORMA");
  ui().EditGridCell("DBGrid1", "NOME", "Zeta");
  EXPECT_EQ(f->Q->FieldByName("NOME")->AsString(), "Zeta");
  EXPECT_EQ(f->Grid->SelectedIndex(), 1);
}

TEST_F(VclTest, DevExpressViewFollowsItsDatasetAndKeepsSelectionOrder) {
  auto* f = TForm::Create<TF_Pedidos>(&app());
  auto* grid = NewControl<TcxGrid>(f, "cxGrid1", f);
  auto* view = new TcxGridDBTableView(f);
  view->SetName("cxGridDBTableView1");
  grid->SetView(view);
  view->DataController().SetDataSource(f->DS);
  view->OptionsSelection.MultiSelect = true;
  auto* colNome = view->CreateColumn("cxColNome");
  colNome->Caption = "Nome";
  colNome->DataBinding.FieldName = "NOME";
  auto* colCodigo = view->CreateColumn("cxColCodigo");
  colCodigo->DataBinding.FieldName = "CODIGO";
  colCodigo->Options.Editing = false;
  // Setting error refuses the edit and shows the text. The value must not reach the field and
  // OnEditValueChanged must not fire, which the "X0X" case checks.
  colNome->Properties.OnValidate = [](TComponent*, Variant& v, std::string& text, bool& error) {
    if (v.AsString().find('0') != std::string::npos) {
      error = true;
      text = "Campo somente com X.";
    }
  };
  int changed = 0;
  colNome->Properties.OnEditValueChanged = [&](TComponent*) { ++changed; };
  f->Show();
  EXPECT_EQ(view->DataController().RecordCount(), 4);
  // Record indexes start at 0 in this view, unlike the row numbers given to the DB grid: 2 is Gama
  // and 0 is Alfa, kept in the order they were picked.
  ui().SelectRecords("cxGridDBTableView1", {2, 0});
  ASSERT_EQ(view->Controller().SelectedRecordCount(), 2);
  EXPECT_EQ(view->Controller().SelectedRecords(0).Values(colNome->Index()).AsString(), "Gama");
  EXPECT_EQ(view->Controller().SelectedRecords(1).Values(colNome->Index()).AsString(), "Alfa");
  // Reading another record's value leaves the dataset where it was.
  EXPECT_EQ(f->Q->RecNo(), 1);
  // A click on a cell does three things: it focuses the column, moves the dataset to that record
  // and replaces the two selected records with this one.
  ui().ClickCell("cxGrid1", 1, "NOME");
  EXPECT_EQ(view->Controller().FocusedColumn(), colNome);
  EXPECT_EQ(f->Q->FieldByName("NOME")->AsString(), "Beta");
  EXPECT_EQ(view->Controller().SelectedRecordCount(), 1);
  ui().EditCell("cxGridDBTableView1", 1, "NOME", Variant("X0X"));
  EXPECT_EQ(ui().LastMessage().Text, "Campo somente com X.");
  EXPECT_EQ(changed, 0);
  ui().EditCell("cxGridDBTableView1", 1, "NOME", Variant("XXX"));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(f->Q->FieldByName("NOME")->AsString(), "XXX");
  // Editing is off for this column, so the script refuses the way a user would be stopped.
  EXPECT_THROW(ui().EditCell("cxGridDBTableView1", 1, "CODIGO", Variant(9)), EUiScriptError);
  // Keys move the focused record; reloading the data forgets the selection.
  f->Q->Post();
  // Record 1 has the focus after the edits, so one step down gives index 2.
  ui().PressKey(VK_DOWN);
  EXPECT_EQ(view->Controller().FocusedRecordIndex(), 2);
  ui().SelectRecords("cxGridDBTableView1", {0, 1});
  EXPECT_EQ(view->Controller().SelectedRecordCount(), 2);
  f->Q->EmptyDataSet();
  EXPECT_EQ(view->Controller().SelectedRecordCount(), 0);
  // Freeing the form in any order leaves no dangling links (LeakSanitizer/ASan watch this).
  f->Free();
}

TEST_F(VclTest, DevExpressCellsDrawAndButtonsReachTheirHandlers) {
  auto* f = TForm::Create<TF_Pedidos>(&app());
  auto* grid = NewControl<TcxGrid>(f, "cxGrid1", f);
  auto* view = new TcxGridDBTableView(f);
  view->SetName("ViewPedidos");
  grid->SetView(view);
  view->DataController().SetDataSource(f->DS);
  auto* colAtivo = view->CreateColumn("ColAtivo");
  colAtivo->DataBinding.FieldName = "ATIVO";
  auto* colNome = view->CreateColumn("ColNome");
  colNome->DataBinding.FieldName = "NOME";
  // Inactive rows on a yellow background; a selected row keeps white on navy.
  view->OnCustomDrawCell = [&](TcxCustomGridTableView*, TcxCanvas& c, const TcxCellDrawInfo& info, bool&) {
    // This test comes before the one for selection, so an inactive row stays yellow even when it
    // is selected.
    if (info.GridRecord.Values(colAtivo->Index()).AsString() == "0") {
      // TColor holds blue, green, red from high to low byte: 0xCEFFFF is full red and green with
      // less blue, a pale yellow, and 0x6A240A is mostly blue.
      c.Brush.Color = 0xCEFFFF;
      c.Font.Color = clBlack;
    } else if (info.Selected) {
      c.Brush.Color = 0x6A240A;
      c.Font.Color = clWhite;
    }
  };
  std::string chosen;
  colNome->Properties.OnButtonClick = [&](TComponent*, int) {
    chosen = f->Q->FieldByName("NOME")->AsString();
  };
  f->Show();
  ui().ClickCell("ViewPedidos", 2, "ColNome");
  // Record 2 is active and was just clicked, so it takes the selection colour. Record 1 is
  // inactive, and record 0 is neither, so it keeps the default background.
  EXPECT_EQ(view->DrawCell(2, colNome).Brush.Color, 0x6A240A);
  EXPECT_EQ(view->DrawCell(1, colNome).Brush.Color, 0xCEFFFF);
  EXPECT_EQ(view->DrawCell(0, colNome).Brush.Color, clWindow);
  // The dataset must move to record 3 before the handler runs, since the handler reads the current
  // row and expects Delta.
  ui().ClickCellButton("ViewPedidos", 3, "ColNome");
  EXPECT_EQ(chosen, "Delta");
}
