// TDateTime: days since 1899-12-30, the fraction being the time of day.
// Date, Time and Now read a clock that tests can pin.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

using TDateTime = double;

struct TSystemTime {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// Raise EConvertError on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day);
void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& msec);
TSystemTime DecodeDateTime(TDateTime dt);
int DayOfWeek(TDateTime dt);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The workstation clock. Pinned clocks return the pinned value until unpinned.
TDateTime Now();
TDateTime Date();  // Now() without the time of day
TDateTime Time();  // Now() without the date

class Clock {
 public:
  static void Pin(TDateTime value);
  static void Set(std::function<TDateTime()> source);
  static void Unpin();  // back to the system clock (local time)
};

// ISO text as the database stores dates: "YYYY-MM-DD HH:MM:SS".
std::string DateTimeToIso(TDateTime dt);
// Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" (and a "T" separator,
// optional fraction of seconds). Returns false on anything else.
bool TryIsoToDateTime(const std::string& text, TDateTime& out);
