/*
 * Does date arithmetic by turning a TDate into a serial day count and back, and reads dates from
 * spreadsheet text by trying three fixed forms in turn. The arithmetic checks nothing itself, so a
 * date from outside has to pass IsRealDate first, as ParseSpreadsheetDate has it do.
 */
#include "roster/exchange/calendar_date.h"

#include <chrono>
#include <cstdio>

#include "roster/calendar.h"

namespace {

std::chrono::sys_days DaysOf(const TDate& date) {
  return std::chrono::year_month_day{std::chrono::year(date.year),
                                     std::chrono::month(static_cast<unsigned>(date.month)),
                                     std::chrono::day(static_cast<unsigned>(date.day))};
}

TDate DateOf(std::chrono::sys_days days) {
  const std::chrono::year_month_day date(days);
  return {int(date.year()), static_cast<int>(unsigned(date.month())), static_cast<int>(unsigned(date.day()))};
}

// Reads `count` to `most` ASCII digits at `at`; -1 when there are fewer.
int Digits(std::string_view text, std::size_t& at, std::size_t count, std::size_t most) {
  int value = 0;
  std::size_t n = 0;
  // Stopping at `most` leaves further digits for the next Skip to refuse: "20270-1-4" reads as
  // 2027, then has "0" where "-" is due.
  while (n < most && at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at++] - '0');
    ++n;
  }
  return n >= count ? value : -1;
}

bool Skip(std::string_view text, std::size_t& at, std::string_view what) {
  if (text.substr(at, what.size()) != what) return false;
  at += what.size();
  return true;
}

}  // namespace

bool IsRealDate(const TDate& date) { return CalendarDay(date.year, date.month, date.day).has_value(); }

TDate AddDays(const TDate& date, int days) { return DateOf(DaysOf(date) + std::chrono::days(days)); }

int RosterDayOf(const TDate& date) { return RosterDayOf(std::chrono::weekday(DaysOf(date))); }

// A Wednesday is day 3, so 1 - 3 = -2 days leads back to Monday; a Monday moves by 0.
TDate MondayOf(const TDate& date) { return AddDays(date, 1 - RosterDayOf(date)); }

std::string IsoDateText(const TDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::optional<TDate> ParseSpreadsheetDate(std::string_view utf8) {
  struct TForm {
    std::string_view afterYear, afterMonth, afterDay;
  };
  static constexpr TForm kForms[] = {{"-", "-", ""}, {"/", "/", ""}, {"年", "月", "日"}};
  for (const TForm& form : kForms) {
    std::size_t at = 0;
    TDate date;
    date.year = Digits(utf8, at, 4, 4);
    if (date.year < 0 || !Skip(utf8, at, form.afterYear)) continue;
    date.month = Digits(utf8, at, 1, 2);
    if (date.month < 0 || !Skip(utf8, at, form.afterMonth)) continue;
    date.day = Digits(utf8, at, 1, 2);
    // An empty afterDay matches without moving, so the end check is what refuses trailing text as
    // in "2027-01-04 08:00".
    if (date.day < 0 || !Skip(utf8, at, form.afterDay) || at != utf8.size()) continue;
    // Once a form fits, the answer is final: "2027-02-30" fits the first and gives nullopt without
    // trying the others.
    return IsRealDate(date) ? std::optional(date) : std::nullopt;
  }
  return std::nullopt;
}
