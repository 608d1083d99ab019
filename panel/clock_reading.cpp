/*
 * Validates a date and time and fills the reading, weekday included, only when both hold;
 * otherwise the output stays untouched.
 */
#include "panel/clock_reading.h"

#include <optional>

#include "roster/calendar.h"

bool MakeClockReading(int year, int month, int day, int hour, int minute, int second, TClockReading& out) {
  const std::optional<std::chrono::year_month_day> date = CalendarDay(year, month, day);
  if (!date || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  const std::chrono::weekday weekday(static_cast<std::chrono::sys_days>(*date));
  // c_encoding counts Sunday as 0, so the stored weekday runs from 1 for Sunday to 7 for Saturday.
  out = {year, month, day, hour, minute, second, static_cast<int>(weekday.c_encoding()) + 1};
  return true;
}
