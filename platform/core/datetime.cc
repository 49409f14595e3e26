/*
 * Converts between calendar fields, ISO text and serial day numbers, and supplies the current time
 * from a replaceable clock. Encoding counts days from year 1 and shifts them to the 1899-12-30
 * base; decoding goes through Split, which separates day and milliseconds, and then reverses the
 * count. Now is the single reader of the clock, so Date and Time follow whatever source is set.
 * That source is shared by all threads and guarded by a mutex.
 */
#include "platform/core/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/core/exceptions.h"

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int64_t kDateDelta = 693594;

// Days of the year before each month, indexed by leap year and then by month from 1; column 0 is
// padding. March starts after 59 days, or 60 in a leap year.
constexpr int kDaysBefore[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

struct ClockState {
  std::mutex mu;
  std::function<TDateTime()> source;
};

ClockState& State() {
  static ClockState s;
  return s;
}

TDateTime SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  // A leap second can be reported as 60, which EncodeTime would reject with an exception, so
  // seconds are capped at 59.
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                    static_cast<int>(ts.tv_nsec / 1000000));
}

// Splits a date-time into whole days since 1899-12-30 and milliseconds of the day. The time of
// day of a negative value is its absolute fraction, as in the original run-time library; a
// fraction that rounds up to a full day moves on to the next day.
void Split(TDateTime dt, int64_t& days, int64_t& ms) {
  // Far outside years 1-9999 (or not a number): no meaningful date, decode as zeros.
  if (!std::isfinite(dt) || std::fabs(dt) > 1e7) {
    // This day number makes the count in DecodeDate exactly 0, which it turns into year, month and
    // day 0.
    days = -kDateDelta;
    ms = 0;
    return;
  }
  const double whole = std::trunc(dt);
  days = static_cast<int64_t>(whole);
  // The fraction is taken without its sign: -1.25 gives day -1 and 21600000 ms, that is 06:00 on
  // 1899-12-29. Rounding can reach a full day: 1.999999999 gives 86400000 ms, which the next step
  // turns into day 2 at 00:00.
  ms = std::llround(std::fabs(dt - whole) * kMSecsPerDay);
  if (ms >= kMSecsPerDay) {
    ms -= kMSecsPerDay;
    days += dt < 0 ? -1 : 1;
  }
}

std::string Err(const char* fmt, int a, int b, int c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  const int64_t y = year - 1;
  // Whole years before this one, their leap days, then the days within the year. For 1900-01-01:
  // 1899 * 365 + 474 - 18 + 4 + 0 + 1 = 693596, less 693594 gives 2.
  const int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBefore[IsLeapYear(year)][month] + day;
  out = static_cast<double>(n - kDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      msec < 0 || msec > 999)
    return false;
  // The 60.0 keeps the arithmetic in floating point, so the division yields a fraction: 06:00 is
  // 21600000 / 86400000 = 0.25.
  out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r))
    throw EConvertError(Err("Invalid argument to date encode (%d, %d, %d)", year, month, day));
  return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, minute, second, msec, r))
    throw EConvertError(Err("Invalid argument to time encode (%d, %d, %d)", hour, minute, second));
  return r;
}

void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day) {
  int64_t days, ms;
  Split(dt, days, ms);
  int64_t n = days + kDateDelta;  // 1 = 0001-01-01
  if (n <= 0) {
    year = month = day = 0;
    return;
  }
  --n;
  int64_t y = 1;
  const int64_t d400 = 146097, d100 = 36524, d4 = 1461;
  // Peels off cycles of 400, 100, 4 and 1 years from the 0-based day count; the remainder is the
  // day within the year.
  y += (n / d400) * 400;
  n %= d400;
  int64_t c = n / d100;
  // The last day of a 400-year cycle would start a fifth century. For 2000-12-31, n is 146096 and
  // n / 36524 is 4; held at 3, it leaves 36524 days, which lead to 1997 and then, through the same
  // cap on k, to day 365 of 2000.
  if (c == 4) c = 3;
  y += c * 100;
  n -= c * d100;
  y += (n / d4) * 4;
  n %= d4;
  int64_t k = n / 365;
  if (k == 4) k = 3;
  y += k;
  n -= k * 365;  // 0-based day of year
  const bool leap = IsLeapYear(static_cast<int>(y));
  // Searches back from December for the last month that starts on or before day n.
  int m = 12;
  while (m > 1 && kDaysBefore[leap][m] > n) --m;
  year = static_cast<uint16_t>(y);
  month = static_cast<uint16_t>(m);
  day = static_cast<uint16_t>(n - kDaysBefore[leap][m] + 1);
}

void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& msec) {
  int64_t days, ms;
  Split(dt, days, ms);
  hour = static_cast<uint16_t>(ms / 3600000);
  minute = static_cast<uint16_t>(ms / 60000 % 60);
  second = static_cast<uint16_t>(ms / 1000 % 60);
  msec = static_cast<uint16_t>(ms % 1000);
}

TSystemTime DecodeDateTime(TDateTime dt) {
  TSystemTime t;
  DecodeDate(dt, t.Year, t.Month, t.Day);
  DecodeTime(dt, t.Hour, t.Minute, t.Second, t.MilliSecond);
  return t;
}

int DayOfWeek(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  // 1899-12-30 was a Saturday.
  int64_t r = (days + 6) % 7;
  // The remainder keeps the sign of the dividend, so dates before the base need a shift: day -7
  // gives -1, then 6, and returns 7 for Saturday.
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

TDateTime Now() {
  std::function<TDateTime()> src;
  {
    std::lock_guard<std::mutex> lock(State().mu);
    // Copied under the lock and called after it is released, so a source may itself use Clock or
    // Now without deadlock.
    src = State().source;
  }
  return src ? src() : SystemNow();
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  // Re-encoded from its parts: a plain fraction of a large serial would carry its rounding noise.
  uint16_t h, m, s, ms;
  DecodeTime(Now(), h, m, s, ms);
  return EncodeTime(h, m, s, ms);
}

void Clock::Pin(TDateTime value) {
  Set([value] { return value; });
}

void Clock::Set(std::function<TDateTime()> source) {
  std::lock_guard<std::mutex> lock(State().mu);
  State().source = std::move(source);
}

// An empty function makes Now fall back to the system time.
void Clock::Unpin() { Set(nullptr); }

std::string DateTimeToIso(TDateTime dt) {
  const TSystemTime t = DecodeDateTime(dt);
  // Split accepts serials up to 1e7, which reach beyond year 29000; the fixed four-digit field
  // below would lose the leading digit.
  if (t.Year > 9999) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", t.Year, t.Month, t.Day, t.Hour,
                  t.Minute, t.Second);
    return buf;
  }
  // Written digit by digit: every date bound to a statement passes here.
  std::string s = "0000-00-00 00:00:00";
  auto put = [&s](size_t at, unsigned v, int digits) {
    for (int k = digits - 1; k >= 0; --k, v /= 10) s[at + static_cast<size_t>(k)] = static_cast<char>('0' + v % 10);
  };
  put(0, t.Year, 4);
  put(5, t.Month, 2);
  put(8, t.Day, 2);
  put(11, t.Hour, 2);
  put(14, t.Minute, 2);
  put(17, t.Second, 2);
  return s;
}

bool TryIsoToDateTime(const std::string& text, TDateTime& out) {
  size_t i = 0;
  // Reads exactly the given number of digits and moves i only on success, so "2024-1-05" fails at
  // the month.
  auto num = [&](size_t digits, int& v) {
    if (i + digits > text.size()) return false;
    v = 0;
    for (size_t k = 0; k < digits; ++k) {
      const char c = text[i + k];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    i += digits;
    return true;
  };
  auto ch = [&](char c) {
    if (i < text.size() && text[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
  if (!num(4, y) || !ch('-') || !num(2, mo) || !ch('-') || !num(2, d)) return false;
  if (i < text.size()) {
    if (!ch(' ') && !ch('T')) return false;
    if (!num(2, h) || !ch(':') || !num(2, mi)) return false;
    if (ch(':')) {
      if (!num(2, s)) return false;
      if (ch('.')) {
        // Milliseconds from the first three digits of the fraction.
        size_t digits = 0;
        int scale = 100;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
          // Each digit weighs a tenth of the one before: ".25" gives 200 + 50 = 250 ms. Digits
          // after the third are consumed but ignored.
          if (digits < 3) ms += (text[i] - '0') * scale;
          scale /= 10;
          ++digits;
          ++i;
        }
        if (digits == 0) return false;
      }
    }
    if (i != text.size()) return false;
  }
  TDateTime date, time;
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, s, ms, time)) return false;
  // Before 1899-12-30 the time of day counts away from zero, as the original stores it.
  out = date < 0 ? date - time : date + time;
  return true;
}
