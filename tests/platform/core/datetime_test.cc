/*
 * Checks the TDateTime number, which counts whole days from 1899-12-30 and keeps the time of day
 * in its fraction, against calendar fields and ISO text. Later tests build their inputs with
 * EncodeDate and EncodeTime, so they lean on the known serials of the first table. The clock is
 * shared state: the test that pins it must release it before it ends.
 */
#include "platform/core/datetime.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"

namespace {

// 1900-03-01 is 61 because 1900-01-01 is 2 and January and February add 31 + 28: 1900 is no leap
// year.
TEST(DateTime, EncodeDecodeRoundTrip) {
  struct {
    int y, m, d;
    double serial;
  } const cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 31, 1},     {1900, 1, 1, 2},       {1899, 12, 29, -1},
      {2000, 1, 1, 36526},   {2000, 2, 29, 36585},  {2024, 3, 5, 45356},   {9999, 12, 31, 2958465},
      {1, 1, 1, -693593},    {1900, 3, 1, 61},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    uint16_t y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

TEST(DateTime, TimeOfDay) {
  const TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59, 999);
  const TSystemTime t = DecodeDateTime(dt);
  EXPECT_EQ(t.Year, 2024);
  EXPECT_EQ(t.Day, 5);
  EXPECT_EQ(t.Hour, 23);
  EXPECT_EQ(t.Minute, 59);
  EXPECT_EQ(t.Second, 59);
  EXPECT_EQ(t.MilliSecond, 999);
  // A fraction a hair below midnight rounds onto the next day, never to hour 24.
  const TSystemTime next = DecodeDateTime(EncodeDate(2024, 3, 5) + 0.99999999999);
  EXPECT_EQ(next.Day, 6);
  EXPECT_EQ(next.Hour, 0);
  // Before 1899-12-30 the time of day is the absolute fraction.
  const TSystemTime before = DecodeDateTime(-1.25);
  // -1.25 splits into day -1 and 0.25 of a day, 06:00 on the 29th; rounding down to -2 would give
  // 18:00 on the 28th.
  EXPECT_EQ(before.Day, 29);
  EXPECT_EQ(before.Hour, 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // a Tuesday
  EXPECT_EQ(DayOfWeek(0), 7);
  EXPECT_EQ(DayOfWeek(-1), 6);
}

TEST(DateTime, PinnedClock) {
  const TDateTime pinned = EncodeDate(2025, 7, 1) + EncodeTime(8, 30, 0, 0);
  Clock::Pin(pinned);
  EXPECT_EQ(Now(), pinned);
  EXPECT_EQ(Date(), EncodeDate(2025, 7, 1));
  EXPECT_DOUBLE_EQ(Time(), EncodeTime(8, 30, 0, 0));
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this line and the pin
  // doesn't leak into later tests.
  Clock::Unpin();
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST(DateTime, IsoText) {
  const TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
  EXPECT_EQ(DateTimeToIso(dt), "2024-03-05 14:07:09");
  struct {
    const char* text;
    bool ok;
    double value;
  } const cases[] = {
      {"2024-03-05 14:07:09", true, dt},
      {"2024-03-05T14:07:09", true, dt},
      {"2024-03-05", true, EncodeDate(2024, 3, 5)},
      {"2024-03-05 14:07", true, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0)},
      {"2024-03-05 14:07:09.5", true, dt + EncodeTime(0, 0, 0, 500)},
      {"2024-02-30", false, 0},
      {"2024-3-5", false, 0},
      {"2024-03-05 14", false, 0},
      {"2024-03-05 14:07:09x", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    // The odd start value exposes a parser that returns true without writing its result.
    TDateTime out = -999;
    EXPECT_EQ(TryIsoToDateTime(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(out, c.value) << c.text;
    }
  }
  TDateTime old;
  // The text must become -1.25. Adding 0.25 to -1 gives -0.75, which reads back as 1899-12-30
  // 18:00.
  ASSERT_TRUE(TryIsoToDateTime("1899-12-29 06:00:00", old));
  EXPECT_EQ(DateTimeToIso(old), "1899-12-29 06:00:00");
}

}  // namespace
