/*
 * Checks how a dialog derived from TF_Single_Form5 handles Enter and Esc. TF_Dialogo adds an edit,
 * a memo and a two-column grid, and the test presses keys in each while the dialog runs modally.
 */
#include "framework/single_form5.h"

#include <gtest/gtest.h>

#include "base_forms_fixture.h"
#include "platform/vcl/dbgrids.h"

namespace {

// A dialog as the system's own derive from the base.
class TF_Dialogo : public TF_Single_Form5 {
 public:
  explicit TF_Dialogo(TComponent* owner) : TF_Single_Form5(owner) {
    SetName("F_Dialogo");
    Edit1 = NewControl<TEdit>(this, "Edit1", this);
    Memo1 = NewControl<TMemo>(this, "Memo1", this);
    Grade = NewControl<TDBGrid>(this, "Grade", this);
    // The casts give the braced list one element type, which the loop needs because the three
    // pointer types differ.
    for (TWinControl* c : {static_cast<TWinControl*>(Edit1), static_cast<TWinControl*>(Memo1),
                           static_cast<TWinControl*>(Grade)})
      c->SetTabStop(true);
    Grade->Columns().Add("CODIGO");
    Grade->Columns().Add("NOME");
    SetActiveControl(Edit1);
  }
  TEdit* Edit1;
  TMemo* Memo1;
  TDBGrid* Grade;
};

using SingleForm5Test = BaseFormsTest;

TEST_F(SingleForm5Test, EnterMovesOnExceptInMemoAndWrapsInAGridEscCloses) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  ui().OnModal("F_Dialogo", [&](TForm&) {
    EXPECT_TRUE(f->Edit1->Focused());
    ui().PressKey(VK_RETURN);
    EXPECT_TRUE(f->Memo1->Focused());
    // A memo keeps Enter for itself and starts a new line.
    ui().PressKey(VK_RETURN);
    EXPECT_TRUE(f->Memo1->Focused());
    EXPECT_EQ(f->Memo1->Text(), "\r\n");
    ui().Focus("Grade");
    // Column 1 is the last of two, so Enter goes back to column 0.
    f->Grade->SetSelectedIndex(1);
    ui().PressKey(VK_RETURN);
    EXPECT_EQ(f->Grade->SelectedIndex(), 0);
    // Esc closes whichever control has the focus.
    ui().PressShortCut("Esc");
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_FALSE(f->Visible());
  f->Free();
}

}  // namespace
