/*
 * Turns keystrokes and values into the text of a numeric edit and back. The text is the only store
 * of the number: AtribuiValor and SetDecimals write it through FixedText, and LeValor parses it
 * again through TextoParaValor. KeyPress passes the key by reference through four filters; one
 * that sets it to 0 has consumed or refused it, and the later ones then leave it alone. Entering
 * the field reformats the text, and leaving it checks the range.
 */
#include "framework/num_edit.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/text.h"

namespace {

char DecimalSeparator() { return FormatSettings().DecimalSeparator; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Control characters of copy, paste and cut.
constexpr char kCopy = 3, kPaste = 22, kCut = 24, kBackspace = 8;

// Character position of the first decimal separator, -1 when none.
int SeparatorPos(const std::string& text) {
  int64_t p = CharPos(std::string(1, DecimalSeparator()), text);
  return static_cast<int>(p) - 1;
}

}  // namespace

TNumEdit::TNumEdit(TComponent* owner) : TCustomEdit(owner) {
  SetTabStop(true);
  SetColor(clWindow);
}

void TNumEdit::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  if (Focused()) SelectAll();
}

void TNumEdit::SetDecimals(uint8_t d) {
  // Decimals dropped here are gone, since the text is the store: 12.75 set to 0 decimals becomes
  // 13, and going back to 2 gives 13.00.
  double v = LeValor();
  decimals_ = d;
  SetText(FixedText(v));
  if (Focused()) SelectAll();
}

double TNumEdit::TextoParaValor(const std::string& text) {
  const char sep = DecimalSeparator();
  // The leading 0 makes empty text read as 0 and ",5" as 0.5. With a comma as separator,
  // "-1.234,56" builds "01234.56" and returns -1234.56. The separator becomes a point because
  // from_chars expects one whatever the locale.
  std::string built = "0";
  bool sepSeen = false;
  for (char c : text) {
    if (IsDigit(c)) {
      built += c;
    } else if (c == sep && !sepSeen) {
      built += '.';
      sepSeen = true;
    }
  }
  double value = 0;
  std::from_chars(built.data(), built.data() + built.size(), value);
  if (built != "0" && !text.empty() && text[0] == '-') value = -value;
  return value;
}

double TNumEdit::LeValor() const {
  if (Text() == Name()) return 0;  // the design-time display shows the control's name
  return TextoParaValor(Text());
}

std::string TNumEdit::FixedText(double value) const {
  if (value == 0) value = 0;  // no "-0"
  char buf[400];
  // Fixed notation, at most 20 significant digits as the original conversion gives.
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals_), value);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = DecimalSeparator();
  return s;
}

void TNumEdit::AtribuiValor(double value) {
  SetText(FixedText(value));
  if (Focused()) SelectAll();
}

std::string TNumEdit::DisplayText() const {
  if (Focused()) return Text();
  std::string fmt = showSeparator_ ? ",0" : "0";
  if (decimals_ > 0) fmt += "." + std::string(decimals_, '0');
  return FormatFloat(fmt, LeValor());
}

// Also true for empty text, where 0 == 0, so a minus sign typed into an empty field passes
// TrocaSinal and is typed.
bool TNumEdit::TudoSelecionado() const {
  return SelLength() == static_cast<int>(CharLength(Text()));
}

bool TNumEdit::ValidaFaixa() const {
  if (minValue_ == 0 && maxValue_ == 0) return true;
  double v = LeValor();
  return minValue_ <= v && v <= maxValue_;
}

void TNumEdit::DoEnter() {
  SetText(FixedText(LeValor()));
  TCustomEdit::DoEnter();
  SelectAll();
}

void TNumEdit::DoExit() {
  if (!ValidaFaixa()) {
    if (OnOutOfRange)
      OnOutOfRange(this);
    else
      Beep();
    SelectAll();
    // Leaving is not completed: the form keeps the focus here.
    Abort();
  }
  TCustomEdit::DoExit();
}

void TNumEdit::ValidaTecla(char& key) {
  if (key == 0) return;
  if (key == ',' || key == '.') key = DecimalSeparator();
  const char sep = DecimalSeparator();
  bool accepted = IsDigit(key) || key == sep || key == '-' || key == kBackspace || key == kCopy ||
                  key == kPaste || key == kCut;
  // With a negative number and the caret before its sign, a typed character would land left of the
  // minus.
  if (accepted && LeValor() < 0 && SelStart() == 0 && SelLength() == 0 && key != '-')
    accepted = false;
  if (accepted && key == sep && decimals_ == 0) accepted = false;
  if (!accepted) {
    key = 0;
    Beep();
  }
}

void TNumEdit::TrocaSinal(char& key) {
  if (key != '-' || TudoSelecionado()) return;
  key = 0;
  double v = LeValor();
  int caret = SelStart();
  // "12,50" with the caret at 2 becomes "-12,50" with the caret at 3, the same spot between the
  // digits. A value of 0 stays unsigned, and the key is swallowed all the same.
  if (v > 0) {
    SetText("-" + Text());
    SetSelStart(caret + 1);
  } else if (v < 0) {
    SetText(CharDelete(Text(), 1, 1));
    SetSelStart(caret > 0 ? caret - 1 : 0);
  }
}

void TNumEdit::TrataSeparadorDecimal(char& key) {
  if (key == 0 || key != DecimalSeparator() || TudoSelecionado()) return;
  const std::string text = Text();
  int sep = SeparatorPos(text);
  if (sep >= 0) {
    SetSelStart(sep + 1);
    SetSelLength(0);
    key = 0;
    return;
  }
  int caret = SelStart();
  // "123456" with the caret at 2 and 2 decimals is cut to "1234", so the separator typed next
  // gives "12,34".
  if (CharLength(text) - caret > decimals_) {
    SetText(CharCopy(text, 1, caret + decimals_));
    SetSelStart(caret);
  }
}

void TNumEdit::LimitaDecimais(char& key) {
  if (key == 0 || key == kBackspace) return;
  const std::string text = Text();
  int sep = SeparatorPos(text);
  int caret = SelStart();
  int len = static_cast<int>(CharLength(text));
  if (sep < 0 || caret <= sep || SelLength() != 0) return;
  // "1,23" with 2 decimals is full. A 9 typed at caret 2 shortens it to "1,2" and lands there,
  // giving "1,92"; at the end, caret 4, it is refused.
  if (len - sep - 1 < decimals_) return;
  if (caret < len) {
    // The typed digit takes the place of the last one.
    SetText(CharCopy(text, 1, len - 1));
    SetSelStart(caret);
  } else {
    key = 0;
    Beep();
  }
}

void TNumEdit::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
  ValidaTecla(key);
  TrocaSinal(key);
  TrataSeparadorDecimal(key);
  LimitaDecimais(key);
  if (key == 0) return;
  // The edit's own typing, without firing the key-press event a second time.
  TKeyPressEvent saved = std::move(OnKeyPress);
  OnKeyPress = nullptr;
  try {
    TCustomEdit::KeyPress(key);
  } catch (...) {
    // The handler must come back even when the typing throws, or the event would stay
    // disconnected.
    OnKeyPress = std::move(saved);
    throw;
  }
  OnKeyPress = std::move(saved);
}
