#include "framework/num_edit.h"

#include <gtest/gtest.h>

#include "base_forms_fixture.h"

namespace {

class NumEditTest : public BaseFormsTest {
 protected:
  NumEditTest() {
    form = TForm::Create<TForm>(&app());
    form->SetName("F_Numeros");
    num = NewControl<TNumEdit>(form, "NumEdit1", form);
    outro = NewControl<TEdit>(form, "Edit1", form);
    outro->SetTabStop(true);
    form->Show();
    ui().Focus("Edit1");
  }
  // Focuses the edit with `text` and the caret at `caret` (nothing selected).
  void Prepara(const std::string& text, int caret) {
    ui().Focus("NumEdit1");
    num->SetText(text);
    num->SetSelStart(caret);
  }
  std::string Tecla(char key) {
    num->KeyPress(key);
    return num->Text();
  }

  TForm* form;
  TNumEdit* num;
  TEdit* outro;
};

TEST_F(NumEditTest, TextReadsAsValue) {
  struct Caso {
    const char* texto;
    double valor;
  } casos[] = {{"1.234,56", 1234.56}, {"-", 0},     {"", 0},          {"-12,5", -12.5},
               {"12,3,4", 12.34},     {"abc", 0},   {"R$ 7,25", 7.25}, {"-0,00", 0}};
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(TNumEdit::TextoParaValor(c.texto), c.valor) << c.texto;
  num->SetText("NumEdit1");  // the design-time display reads as 0
  EXPECT_EQ(num->Value(), 0);
}

TEST_F(NumEditTest, ValueIsWrittenFixedAndShownWithSeparatorsWhenUnfocused) {
  num->SetValue(1234567.891);
  EXPECT_EQ(num->Text(), "1234567,89");
  EXPECT_EQ(num->DisplayText(), "1.234.567,89");
  num->SetShowSeparator(false);
  EXPECT_EQ(num->DisplayText(), "1234567,89");
  num->SetDecimals(0);
  EXPECT_EQ(num->Text(), "1234568");
  num->SetValue(-0.0);
  EXPECT_EQ(num->Text(), "0");
  // Focused, the plain text is shown, all selected.
  num->SetDecimals(2);
  num->SetValue(12.5);
  ui().Focus("NumEdit1");
  EXPECT_EQ(num->DisplayText(), "12,50");
  EXPECT_EQ(num->SelLength(), 5);
}

TEST_F(NumEditTest, KeysAreFiltered) {
  // Letters are refused with a beep; "." becomes the decimal separator.
  Prepara("12", 2);
  EXPECT_EQ(Tecla('a'), "12");
  EXPECT_EQ(num->BeepCount(), 1);
  EXPECT_EQ(Tecla('.'), "12,");
  EXPECT_EQ(Tecla('5'), "12,5");
  // A second separator only moves the caret behind the first.
  Prepara("12,34", 1);
  EXPECT_EQ(Tecla(','), "12,34");
  EXPECT_EQ(num->SelStart(), 3);
  // A separator typed before more than Decimals digits cuts them.
  Prepara("12345", 2);
  EXPECT_EQ(Tecla(','), "12,34");
  // Without decimals the separator is refused.
  num->SetDecimals(0);
  Prepara("12", 2);
  int beeps = num->BeepCount();
  EXPECT_EQ(Tecla(','), "12");
  EXPECT_EQ(num->BeepCount(), beeps + 1);
  num->SetDecimals(2);
  // In front of a negative number only the sign is accepted.
  Prepara("-12,00", 0);
  EXPECT_EQ(Tecla('5'), "-12,00");
}

TEST_F(NumEditTest, MinusTogglesTheSignKeepingTheCaretOnItsDigit) {
  Prepara("12,50", 2);
  EXPECT_EQ(Tecla('-'), "-12,50");
  EXPECT_EQ(num->SelStart(), 3);
  EXPECT_EQ(Tecla('-'), "12,50");
  EXPECT_EQ(num->SelStart(), 2);
  Prepara("0,00", 1);
  EXPECT_EQ(Tecla('-'), "0,00");
  // With everything selected the sign replaces the text.
  Prepara("12,50", 0);
  num->SelectAll();
  EXPECT_EQ(Tecla('-'), "-");
}

TEST_F(NumEditTest, FullDecimalsAreOverwrittenNotExtended) {
  Prepara("12,34", 3);
  EXPECT_EQ(Tecla('5'), "12,53");
  EXPECT_EQ(num->SelStart(), 4);
  Prepara("12,34", 5);
  int beeps = num->BeepCount();
  EXPECT_EQ(Tecla('9'), "12,34");
  EXPECT_EQ(num->BeepCount(), beeps + 1);
  Prepara("12,34", 4);
  EXPECT_EQ(Tecla('\b'), "12,4");
}

TEST_F(NumEditTest, LeavingOutsideTheRangeKeepsTheFocus) {
  int foraDaFaixa = 0;
  num->OnOutOfRange = [&](TComponent*) { ++foraDaFaixa; };
  num->SetMinValue(1);
  num->SetMaxValue(10);
  ui().Type("NumEdit1", "11");
  EXPECT_EQ(foraDaFaixa, 1);
  EXPECT_EQ(form->ActiveControl(), num);
  EXPECT_TRUE(num->Focused());
  EXPECT_EQ(num->SelLength(), 2);
  // Without a handler it beeps instead.
  num->OnOutOfRange = nullptr;
  int beeps = num->BeepCount();
  ui().Leave();
  EXPECT_EQ(num->BeepCount(), beeps + 1);
  EXPECT_TRUE(num->Focused());
  ui().Type("NumEdit1", "10");
  EXPECT_FALSE(num->Focused());
  // Range 0 to 0 takes any value.
  num->SetMinValue(0);
  num->SetMaxValue(0);
  ui().Type("NumEdit1", "-99999");
  EXPECT_FALSE(num->Focused());
  EXPECT_EQ(num->Value(), -99999);
}

}  // namespace
