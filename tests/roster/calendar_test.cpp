/*
 * Checks over one table that CalendarDay accepts just the dates that exist and that RosterDayOf
 * counts Monday as 1 and Sunday as 7. An accepted date goes on through sys_days to its weekday; a
 * refused one ends its row early.
 */
#include "roster/calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Calendar, DaysThatExistAndTheirNumberInTheRosterWeek) {
  struct Case {
    int year, month, day;
    int rosterDay;  // 0: no such day
  };
  const Case cases[] = {
      {1970, 1, 1, 4},   {2027, 1, 4, 1},  {2027, 1, 3, 7},  // a Sunday is the week's last day
      {2026, 12, 22, 2}, {2000, 2, 29, 2}, {2024, 2, 29, 4},  {2400, 2, 29, 2},  {1900, 2, 29, 0},
      {2100, 2, 29, 0},  {2027, 2, 29, 0},  // no leap day in these years
      {2027, 4, 30, 5},  {2027, 4, 31, 0}, {2027, 12, 31, 5}, {2027, 12, 32, 0}, {1, 1, 1, 1},
      {9999, 12, 31, 5}, {0, 12, 31, 0},   {10000, 1, 1, 0},  {2027, 0, 10, 0},  {2027, 13, 1, 0},
      {2027, 1, 0, 0},   {2027, -1, 1, 0}, {2027, 1, 257, 0}, {2027, 257, 1, 0},  // would be day 1 and month
                                                                                  // 1 in a byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    const auto date = CalendarDay(c.year, c.month, c.day);
    // Roster days start at 1, which leaves 0 free to mean refusal: {2027, 2, 29, 0} expects no
    // value, {2027, 1, 3, 7} expects a date.
    EXPECT_EQ(date.has_value(), c.rosterDay != 0);
    if (!date) continue;
    // Guards against a date that exists but is not the one asked for.
    EXPECT_EQ(int(date->year()), c.year);
    EXPECT_EQ(unsigned(date->month()), unsigned(c.month));
    EXPECT_EQ(unsigned(date->day()), unsigned(c.day));
    EXPECT_EQ(RosterDayOf(std::chrono::weekday(std::chrono::sys_days(*date))), c.rosterDay);
  }
}

}  // namespace
