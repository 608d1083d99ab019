#include "roster/exchange/calendar_date.h"

#include <cstdio>

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01, and back (H. Hinnant's civil-calendar algorithms).
long long DaysFromCivil(const TDate& date) {
  const int y = date.year - (date.month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097LL + dayOfEra - 719468;
}

TDate CivilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const int dayOfEra = static_cast<int>(days - era * 146097);
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int mp = (5 * dayOfYear + 2) / 153;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(yearOfEra + era * 400) + (month <= 2), month, dayOfYear - (153 * mp + 2) / 5 + 1};
}

// Reads `count` to `most` ASCII digits at `at`; -1 when there are fewer.
int Digits(std::string_view text, std::size_t& at, std::size_t count, std::size_t most) {
  int value = 0;
  std::size_t n = 0;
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

bool IsRealDate(const TDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

TDate AddDays(const TDate& date, int days) { return CivilFromDays(DaysFromCivil(date) + days); }

int RosterDayOf(const TDate& date) {
  // 1970-01-01 was a Thursday.
  const long long fromMonday = (DaysFromCivil(date) + 3) % 7;
  return static_cast<int>(fromMonday < 0 ? fromMonday + 7 : fromMonday) + 1;
}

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
    if (date.day < 0 || !Skip(utf8, at, form.afterDay) || at != utf8.size()) continue;
    return IsRealDate(date) ? std::optional(date) : std::nullopt;
  }
  return std::nullopt;
}
