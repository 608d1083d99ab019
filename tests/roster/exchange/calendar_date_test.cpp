/*
 * Checks how dates are read from spreadsheet text and how days are counted on a TDate. The first
 * test holds ParseSpreadsheetDate to a few whole-text forms, with nullopt for what does not fit;
 * the second takes weekdays, week starts and day shifts across month, year and leap-day
 * boundaries.
 */
#include "roster/exchange/calendar_date.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarDate, SpreadsheetFormsAndWhatIsNoDate) {
  struct Case {
    const char* text;
    std::optional<TDate> date;
  };
  // The accepted rows have a four-digit year, one or two digits for month and day, and one style
  // of separator. Nothing may stand before or after: a leading blank or a trailing time refuses
  // the text.
  const Case cases[] = {
      {"2027-01-04", TDate{2027, 1, 4}},
      {"2027-1-4", TDate{2027, 1, 4}},
      {"2027/1/4", TDate{2027, 1, 4}},
      {"2027/12/31", TDate{2027, 12, 31}},
      {"2027年1月4日", TDate{2027, 1, 4}},
      {"2028年02月29日", TDate{2028, 2, 29}},
      {"2000-02-29", TDate{2000, 2, 29}},
      {"2027-02-29", std::nullopt},  // not a leap year
      {"1900/2/29", std::nullopt},   // nor is a century not divisible by 400
      {"2027-13-01", std::nullopt},
      {"2027-04-31", std::nullopt},
      {"2027-00-10", std::nullopt},
      {"2027-01-00", std::nullopt},
      {"2027-01-004", std::nullopt},
      {"27-01-04", std::nullopt},
      {"2027/01-04", std::nullopt},  // forms are not mixed
      {"2027年1月4", std::nullopt},
      {"2027-01-04 00:00", std::nullopt},
      {" 2027-01-04", std::nullopt},
      {"04.01.2027", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseSpreadsheetDate(c.text), c.date);
  }
}

TEST(CalendarDate, WeekdaysMondaysAndDaysAcrossMonthAndYearEnds) {
  struct Case {
    TDate date;
    int rosterDay;
    TDate monday;
  };
  // A date's Monday lies rosterDay - 1 days back: 2027-01-03 is day 7, so six days back gives
  // 2026-12-28.
  const Case cases[] = {
      {{1970, 1, 1}, 4, {1969, 12, 29}},   {{2027, 1, 4}, 1, {2027, 1, 4}},
      {{2027, 1, 3}, 7, {2026, 12, 28}},  // a Sunday: its week began last year
      {{2026, 12, 31}, 4, {2026, 12, 28}}, {{2027, 3, 1}, 1, {2027, 3, 1}},
      {{2028, 3, 1}, 3, {2028, 2, 28}},  // across a leap day
      {{2027, 5, 2}, 7, {2027, 4, 26}},    {{1900, 3, 1}, 4, {1900, 2, 26}},
      {{2400, 2, 29}, 2, {2400, 2, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IsoDateText(c.date));
    EXPECT_EQ(RosterDayOf(c.date), c.rosterDay);
    EXPECT_EQ(MondayOf(c.date), c.monday);
  }
  EXPECT_EQ(AddDays({2026, 12, 28}, 6), (TDate{2027, 1, 3}));
  EXPECT_EQ(AddDays({2028, 2, 27}, 2), (TDate{2028, 2, 29}));
  EXPECT_EQ(AddDays({2027, 1, 1}, -1), (TDate{2026, 12, 31}));
  // 52 weeks are 364 days, one short of the 365 to the same date next year, hence 3 January.
  EXPECT_EQ(AddDays({2027, 1, 4}, 7 * 52), (TDate{2028, 1, 3}));
  EXPECT_EQ(IsoDateText({987, 6, 5}), "0987-06-05");
}

}  // namespace
