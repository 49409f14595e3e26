/*
 * Pins how numbers and dates become text and how text is parsed back, with separators taken from a
 * TFormatSettings. The formatting tests run tables of format, value and expected text; the parsing
 * tests share a fixture that fixes the clock, since some dates are completed from the current
 * year. Parsing comes in three forms: one throws EConvertError, the Def form returns a fallback
 * and the Try form returns false.
 */
#include "platform/core/format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/exceptions.h"

namespace {

// Row type shared by the FormatFloat and FloatToStr tables; the FloatToStr loop reads only value
// and expected.
struct FloatCase {
  const char* format;
  double value;
  const char* expected;
};

TEST(FormatFloat, DelphiSemantics) {
  // In a format string the comma asks for grouping and the point marks the decimals, whatever the
  // settings say; these settings then print them as "." and ",".
  const TFormatSettings fs = TFormatSettings::Brazilian();
  const FloatCase cases[] = {
      // Rounding goes through the decimal form, half away from zero.
      {"0.00", 2.675, "2,68"},
      {"0.00", 1.005, "1,01"},
      {"0.00", -2.675, "-2,68"},
      {"0.00", 0.125, "0,13"},
      {"0", 0.5, "1"},
      {"0", -0.5, "-1"},
      {"0", 1.5, "2"},
      {"0", 2.5, "3"},
      // Grouping.
      {",0.000", 1234567.891, "1.234.567,891"},
      {",0.00", 1234.5, "1.234,50"},
      {",0.00", -1234.5, "-1.234,50"},
      {",0.00", 999.995, "1.000,00"},
      {"#,##0.00", 1234.5, "1.234,50"},
      {"#,##0.00", 0, "0,00"},
      {"#,##0.00", 12, "12,00"},
      {"#,##0.00", 123456789.126, "123.456.789,13"},
      // Fixed widths.
      {"00", 7, "07"},
      {"00", 123, "123"},
      {"000000", 42, "000042"},
      {"00000000000000", 1234567000195.0, "01234567000195"},
      {"00000000000000", 12345678000195.0, "12345678000195"},
      {"0", 0, "0"},
      {"0.00", 0, "0,00"},
      {"#", 0, ""},
      {"0.##", 1.5, "1,5"},
      {"0.##", 1, "1"},
      // Negative values that round to zero print as zero, without a minus sign.
      {"0.00", -0.004, "0,00"},
      {",0.000", -0.0001, "0,000"},
      {"0.00;(0.00)", -0.001, "0,00"},
      // Sections.
      {"0.00;(0.00)", -5, "(5,00)"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;(0.00);'zero'", 0.001, "zero"},
      {"0.00;;'zero'", -3, "-3,00"},
      {"0.00;", -3, "-3,00"},
      // Literals.
      {"'R$ '#,##0.00", 1500, "R$ 1.500,00"},
      {"0.0' kg'", 12.34, "12,3 kg"},
      {"\"#\"0", 5, "#5"},
      // Scientific.
      {"0.00E+00", 12345, "1,23E+04"},
      {"0.00E-00", 0.00012345, "1,23E-04"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value, fs), c.expected) << c.format << " " << c.value;
}

TEST(FormatFloat, UsesTheSettingsSeparators) {
  TFormatSettings us;
  us.DecimalSeparator = '.';
  us.ThousandSeparator = ',';
  EXPECT_EQ(FormatFloat(",0.00", -1234.5, us), "-1,234.50");
}

// General format keeps 15 significant digits, so 1/3 stops after fifteen 3s. The 15-digit integer
// prints in full, while 1e15 needs 16 digits and switches to an exponent, as does 0.00001 at the
// small end.
TEST(FloatToStr, GeneralFormat) {
  const TFormatSettings fs;
  const FloatCase cases[] = {
      {"", 0, "0"},          {"", 1.5, "1,5"},         {"", -2, "-2"},
      {"", 0.1, "0,1"},      {"", 2.675, "2,675"},     {"", 0.0001, "0,0001"},
      {"", 0.00001, "1E-5"}, {"", 1e15, "1E15"},       {"", 123456789012345.0, "123456789012345"},
      {"", 1.0 / 3, "0,333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, fs), c.expected) << c.value;
  EXPECT_EQ(IntToStr(-42), "-42");
}

struct DateCase {
  const char* format;
  const char* expected;
};

// The length of a run of letters selects the form, so yyyymmdd splits without separators, and
// upper case works like lower case. Text in either kind of quotes is copied as it is: the quoted
// dd stays dd while the next one becomes 05. With am/pm in the format, hour 14 prints as 2.
TEST(FormatDateTime, Tokens) {
  const TFormatSettings fs;
  const TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
  const DateCase cases[] = {
      {"dd/mm/yyyy", "05/03/2024"},
      {"d/m/yy", "5/3/24"},
      {"dd", "05"},
      {"mm", "03"},
      {"yy", "24"},
      {"yyyy", "2024"},
      {"hh", "14"},
      {"nn", "07"},
      {"ss", "09"},
      {"hh:nn", "14:07"},
      {"hh:mm", "14:07"},  // m after h is minutes
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"mm/yyyy", "03/2024"},
      {"dd/mm/yy hh:nn", "05/03/24 14:07"},
      {"DD/MM/YYYY", "05/03/2024"},
      {"mmmm", "março"},
      {"mmm", "mar"},
      {"dddd", "terça-feira"},
      {"ddd", "ter"},
      {"'Data: 'dd/mm", "Data: 05/03"},
      {"\"dd\"dd", "dd05"},
      {"dd' de 'mmmm' de 'yyyy", "05 de março de 2024"},
      {"ddddd", "05/03/2024"},
      {"c", "05/03/2024 14:07:09"},
      {"h:nn am/pm", "2:07 pm"},
      {"yyyymmdd", "20240305"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, dt, fs), c.expected) << c.format;
  // At exactly midnight DateTimeToStr leaves the time out, so callers can't count on a fixed
  // width.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), fs), "05/03/2024");
  EXPECT_EQ(DateToStr(dt, fs), "05/03/2024");
  EXPECT_EQ(TimeToStr(dt, fs), "14:07:09");
}

TEST(FormatDateTime, ValuesOutsideTheCalendarDoNotReadPastTheNameTables) {
  const TFormatSettings fs;
  // Neither value has a month, and an index computed from one could fall anywhere, so the name
  // tokens must yield empty text.
  EXPECT_EQ(FormatDateTime("mmmm", 1e300, fs), "");
  EXPECT_EQ(FormatDateTime("mmm", std::nan(""), fs), "");
}

// The slash and colon in a format are placeholders for the settings' separators, not literal
// characters.
TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
  TFormatSettings fs;
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", EncodeDate(2020, 1, 2) + EncodeTime(3, 4, 0, 0), fs),
            "02-01-2020 03.04");
}

// Fixes today at noon on 2026-06-15, so that dates with a missing or two-digit year give the same
// result in any year the tests run.
class Conversions : public ::testing::Test {
 protected:
  void SetUp() override { Clock::Pin(EncodeDate(2026, 6, 15) + 0.5); }
  // The test framework calls this even after a failed assertion in the body, so the pinned clock
  // doesn't reach other tests.
  void TearDown() override { Clock::Unpin(); }
  TFormatSettings fs;
};

TEST_F(Conversions, Integers) {
  EXPECT_EQ(StrToInt("123"), 123);
  EXPECT_EQ(StrToInt(" -45"), -45);
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_EQ(StrToInt("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToIntDef("", 7), 7);
  // A valid start isn't enough: 12a gives the fallback 7, not 12.
  EXPECT_EQ(StrToIntDef("12a", 7), 7);
  int64_t v = 0;
  EXPECT_FALSE(TryStrToInt("1.5", v));
  // One above INT64_MAX is refused instead of wrapping to a negative number.
  EXPECT_FALSE(TryStrToInt("9223372036854775808", v));
  try {
    StrToInt("abc");
    // Reached only if nothing was thrown; without it the test would pass when StrToInt accepts the
    // text.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
}

TEST_F(Conversions, Floats) {
  EXPECT_DOUBLE_EQ(StrToFloat("1,5", fs), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat(" -2,25 ", fs), -2.25);
  EXPECT_DOUBLE_EQ(StrToFloat("1E3", fs), 1000);
  EXPECT_DOUBLE_EQ(StrToFloat(",5", fs), 0.5);
  EXPECT_DOUBLE_EQ(StrToFloatDef("1.5", -1, fs), -1);  // "." is not the decimal separator
  // Grouping is output only: text that FormatFloat wrote with thousands separators can't be read
  // back by StrToFloat.
  EXPECT_DOUBLE_EQ(StrToFloatDef("1.234,5", -1, fs), -1);
  double d;
  EXPECT_FALSE(TryStrToFloat("", d, fs));
  EXPECT_FALSE(TryStrToFloat(",", d, fs));
  EXPECT_FALSE(TryStrToFloat("1e", d, fs));
  // Too large for a double: it is refused instead of becoming infinity.
  EXPECT_FALSE(TryStrToFloat("1e999", d, fs));
  try {
    StrToFloat("abc", fs);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
}

// With the year pinned at 2026, two-digit years land between 1976 and 2075: 76 gives 1976 and 75
// gives 2075. A date without a year takes the pinned one, so 7/8 is 2026-08-07.
TEST_F(Conversions, Dates) {
  struct {
    const char* text;
    int y, m, d;
  } const ok[] = {
      {"05/03/2024", 2024, 3, 5}, {"5/3/24", 2024, 3, 5},   {"5/3/76", 1976, 3, 5},
      {"5/3/75", 2075, 3, 5},     {"1/1/00", 2000, 1, 1},   {"31/12/1899", 1899, 12, 31},
      {"29/02/2024", 2024, 2, 29}, {"7/8", 2026, 8, 7},     {" 5 / 3 / 2024 ", 2024, 3, 5},
  };
  for (const auto& c : ok) EXPECT_EQ(StrToDate(c.text, fs), EncodeDate(c.y, c.m, c.d)) << c.text;
  // 01/13/2024 must fail instead of being reread as month first, and the separator has to be the
  // one in the settings.
  for (const char* bad : {"", "29/02/2023", "32/01/2024", "01/13/2024", "abc", "5/3/2024x", "5-3-2024"}) {
    TDateTime dt;
    EXPECT_FALSE(TryStrToDate(bad, dt, fs)) << bad;
  }
  EXPECT_EQ(StrToDateDef("x", 1.0, fs), 1.0);
  try {
    StrToDate("31/02/2024", fs);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'31/02/2024' is not a valid date");
  }
}

TEST_F(Conversions, TimesAndDateTimes) {
  EXPECT_DOUBLE_EQ(StrToTime("14:30", fs), EncodeTime(14, 30, 0, 0));
  EXPECT_DOUBLE_EQ(StrToTime("2:30:15 PM", fs), EncodeTime(14, 30, 15, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 14:30:00", fs),
                   EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024", fs), EncodeDate(2024, 3, 5));
  TDateTime t;
  EXPECT_FALSE(TryStrToTime("25:00", t, fs));
  // An hour without minutes is no time, and the date before it isn't returned alone: the whole
  // text fails.
  EXPECT_FALSE(TryStrToDateTime("05/03/2024 14", t, fs));
  EXPECT_THROW(StrToDateTime("x", fs), EConvertError);
}

}  // namespace
