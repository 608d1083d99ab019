/*
 * Turns plain integers into checked calendar dates, and weekdays into the roster's day numbers.
 */
#include "roster/calendar.h"

std::optional<std::chrono::year_month_day> CalendarDay(int year, int month, int day) {
  // Checked before the conversions: chrono's month and day keep only a byte.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // The range check lets day 31 through for every month; ok() turns down 30 February, and 29
  // February outside leap years.
  return date.ok() ? std::optional(date) : std::nullopt;
}

int RosterDayOf(std::chrono::weekday weekday) { return static_cast<int>(weekday.iso_encoding()); }
