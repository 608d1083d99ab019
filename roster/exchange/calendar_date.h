#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

// A day of the calendar (roster/calendar.h), for the dated rota.
struct TDate {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31

  friend auto operator<=>(const TDate&, const TDate&) = default;
};

// Whether year (1..9999), month and day name a day that exists.
bool IsRealDate(const TDate& date);

// `date` moved by `days` (negative: back); across months and years.
TDate AddDays(const TDate& date, int days);

// 1 = Monday ... 7 = Sunday, the roster's numbering of days.
int RosterDayOf(const TDate& date);

// The Monday of the week (Monday to Sunday) that holds `date`.
TDate MondayOf(const TDate& date);

// "2027-01-04".
std::string IsoDateText(const TDate& date);

// A date as spreadsheets in Chinese locales write one, in UTF-8:
// "2027-01-04", "2027/1/4" or "2027年1月4日", a four-digit year, one or two
// digits of month and day; nullopt for anything else and for a day that
// does not exist.
std::optional<TDate> ParseSpreadsheetDate(std::string_view utf8);
