// TNumEdit: a single-line edit for numbers.
//
// Focused, it holds the plain number and filters what is typed (digits, one decimal separator,
// a sign that toggles, at most `Decimals` decimals). Unfocused, it shows the number with
// thousands separators (DisplayText). Leaving it outside [MinValue, MaxValue] (unless both are
// 0) calls OnOutOfRange (or beeps) and keeps the focus: the exit raises the silent abort.
// The decimal separator is the one of the library's format settings. Nothing is drawn; the
// pixel margins of the original painting have no headless counterpart.
#pragma once
#include <cstdint>
#include <string>

#include "platform/vcl/stdctrls.h"

class TNumEdit : public TCustomEdit {
 public:
  explicit TNumEdit(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TNumEdit)

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  uint8_t Decimals() const { return decimals_; }
  void SetDecimals(uint8_t d);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double v) { maxValue_ = v; }
  double MinValue() const { return minValue_; }
  void SetMinValue(double v) { minValue_ = v; }
  bool ShowSeparator() const { return showSeparator_; }
  void SetShowSeparator(bool v) { showSeparator_ = v; }

  double Value() const { return LeValor(); }
  void SetValue(double v) { AtribuiValor(v); }
  double LeValor() const;
  void AtribuiValor(double value);

  // "0" + every digit + the first decimal separator of the text, negated when the text starts
  // with "-" (thousands separators and any other character are dropped).
  static double TextoParaValor(const std::string& text);

  // What the control shows: the plain text while focused, else the formatted value.
  std::string DisplayText() const;

  // Beeps given by refused keys and out-of-range exits (the platform's beep, counted).
  int BeepCount() const { return beeps_; }

  TNotifyEvent OnOutOfRange;

  void KeyPress(char& key) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  std::string FixedText(double value) const;
  bool ValidaFaixa() const;
  void ValidaTecla(char& key);
  void TrocaSinal(char& key);
  void TrataSeparadorDecimal(char& key);
  void LimitaDecimais(char& key);
  bool TudoSelecionado() const;
  void Beep() { ++beeps_; }

  TAlignment alignment_ = TAlignment::taRightJustify;
  uint8_t decimals_ = 2;
  double maxValue_ = 0, minValue_ = 0;
  bool showSeparator_ = true;
  int beeps_ = 0;
};
