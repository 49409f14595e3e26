/*
 * Pins down how a Variant converts to text, numbers, dates and booleans, and when two of them
 * compare equal. Conversions to text, float, integer and date read the fixture's format settings,
 * left at their defaults, which here mean a decimal comma and day/month/year dates; the boolean
 * and blob ones take no settings. A default-built variant and Null both give empty text, yet as a
 * float the first gives 0 while Null raises EConvertError.
 */
#include "platform/core/variant.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"

namespace {

class VariantTest : public ::testing::Test {
 protected:
  TFormatSettings fs;
};

TEST_F(VariantTest, ToText) {
  EXPECT_EQ(Variant().AsString(fs), "");
  EXPECT_EQ(Variant::Null().AsString(fs), "");
  EXPECT_EQ(Variant(true).AsString(fs), "True");
  EXPECT_EQ(Variant(42).AsString(fs), "42");
  EXPECT_EQ(Variant(int64_t{12345678901}).AsString(fs), "12345678901");
  EXPECT_EQ(Variant(1234.5).AsString(fs), "1234,5");
  EXPECT_EQ(Variant("abc").AsString(fs), "abc");
  // A date with no day fraction prints without a time; the next case adds 8/24 of a day and gets
  // one.
  EXPECT_EQ(Variant::FromDateTime(EncodeDate(2024, 3, 5)).AsString(fs), "05/03/2024");
  EXPECT_EQ(Variant::FromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(8, 0, 0, 0)).AsString(fs),
            "05/03/2024 08:00:00");
}

TEST_F(VariantTest, ToNumber) {
  EXPECT_DOUBLE_EQ(Variant("1,5").AsFloat(fs), 1.5);
  EXPECT_DOUBLE_EQ(Variant(" 2 ").AsFloat(fs), 2);
  EXPECT_DOUBLE_EQ(Variant(7).AsFloat(fs), 7);
  EXPECT_DOUBLE_EQ(Variant().AsFloat(fs), 0);
  // The pair 2.5 and 3.5 is needed: 2 rules out rounding halves up, 4 rules out truncation.
  EXPECT_EQ(Variant(2.5).AsInteger(fs), 2);  // banker's rounding
  EXPECT_EQ(Variant(3.5).AsInteger(fs), 4);
  EXPECT_EQ(Variant(-2.5).AsInteger(fs), -2);
  EXPECT_EQ(Variant("12").AsInteger(fs), 12);
  EXPECT_EQ(Variant("12,5").AsInteger(fs), 12);
  // True is -1 as an integer, not 1.
  EXPECT_EQ(Variant(true).AsInteger(fs), -1);
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant(0).AsBoolean());
  EXPECT_TRUE(Variant(2.0).AsBoolean());
}

TEST_F(VariantTest, BadInputRaisesConvertError) {
  struct {
    Variant v;
    const char* message;
    int which;  // 0 float, 1 integer, 2 date, 3 boolean
  } const cases[] = {
      {Variant("abc"), "'abc' is not a valid floating point value", 0},
      {Variant("abc"), "'abc' is not a valid integer value", 1},
      {Variant("abc"), "'abc' is not a valid date and time", 2},
      {Variant("abc"), "'abc' is not a valid boolean value", 3},
      {Variant::Null(), "Could not convert variant of type (Null) into type (Double)", 0},
      {Variant::Null(), "Could not convert variant of type (Null) into type (Integer)", 1},
      {Variant::Null(), "Could not convert variant of type (Null) into type (Date)", 2},
  };
  for (const auto& c : cases) {
    try {
      switch (c.which) {
        case 0: c.v.AsFloat(fs); break;
        case 1: c.v.AsInteger(fs); break;
        case 2: c.v.AsDateTime(fs); break;
        default: c.v.AsBoolean(); break;
      }
      // Reached only if the conversion returned instead of throwing; the failure is non-fatal, so
      // the remaining cases still run.
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(VariantTest, ToDate) {
  const TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 0, 0, 0);
  EXPECT_DOUBLE_EQ(Variant("05/03/2024 14:00").AsDateTime(fs), dt);
  EXPECT_DOUBLE_EQ(Variant("2024-03-05 14:00:00").AsDateTime(fs), dt);
  EXPECT_DOUBLE_EQ(Variant::FromDateTime(dt).AsDateTime(fs), dt);
  // A number is taken as a day count: 45292 is 1 January 2024, and 64 days later is 5 March.
  EXPECT_DOUBLE_EQ(Variant(45356).AsDateTime(fs), EncodeDate(2024, 3, 5));
}

TEST_F(VariantTest, Equality) {
  EXPECT_EQ(Variant(1), Variant(int64_t{1}));
  EXPECT_EQ(Variant(1), Variant(1.0));
  // Equality crosses numeric types but does not turn text into a number.
  EXPECT_NE(Variant(1), Variant("1"));
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_NE(Variant::Null(), Variant());
  EXPECT_NE(Variant("a"), Variant("A"));
  EXPECT_EQ(Variant::FromBlob("x").AsBlob(), "x");
  EXPECT_EQ(Variant::Null().AsBlob(), "");
}

}  // namespace
