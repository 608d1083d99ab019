/*
 * Checks date and time fields against the Gregorian calendar and fills a reading with them and the
 * computed weekday.
 */
#include "panel/clock_reading.h"

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// 0 = Sunday, for the proleptic Gregorian calendar (Sakamoto's method).
int WeekdayFromSunday(int y, int m, int d) {
  static constexpr int kOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day shifts only the dates after it.
  // For 2024-02-29: 2023 + 505 - 20 + 5 + 3 + 29 = 2545, and 2545 % 7 = 4, Thursday.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + kOffset[m - 1] + d) % 7;
}

}  // namespace

bool MakeClockReading(int year, int month, int day, int hour, int minute, int second, TClockReading& out) {
  // The month is checked before DaysInMonth uses it as an index. On failure `out` is left
  // untouched.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  out = {year, month, day, hour, minute, second, WeekdayFromSunday(year, month, day) + 1};
  return true;
}
