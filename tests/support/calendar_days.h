#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// Days of the calendar for tests that plan a rota around today, worked out
// with the standard library rather than the code under test.

// "2027-01-04".
inline std::string IsoDate(std::chrono::sys_days day) {
  const std::chrono::year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// The Monday of the week that holds `day`.
inline std::chrono::sys_days MondayOf(std::chrono::sys_days day) {
  return day - (std::chrono::weekday(day) - std::chrono::Monday);
}
