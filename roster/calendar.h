#pragma once

#include <chrono>
#include <optional>

// The one calendar of the roster, the rota's dates and the panel's clock:
// std::chrono's proleptic Gregorian calendar, years 1 to 9999.

// The day `year`-`month`-`day`; nullopt when the year lies outside 1..9999
// or the month has no such day.
std::optional<std::chrono::year_month_day> CalendarDay(int year, int month, int day);

// The roster's numbering of the days of a week, which the panel's clock
// takes too: 1 = Monday ... 7 = Sunday.
int RosterDayOf(std::chrono::weekday weekday);
