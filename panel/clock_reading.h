#pragma once

#include <chrono>

// One reading of the local clock, split into calendar fields.
struct TClockReading {
  int year = 2000;    // four digits
  int month = 1;      // 1..12
  int day = 1;        // 1..31
  int hour = 0;       // 0..23
  int minute = 0;     // 0..59
  int second = 0;     // 0..59
  int dayOfWeek = 7;  // the platform's numbering: 1 = Sunday ... 7 = Saturday

  // The day of the week dayOfWeek numbers.
  std::chrono::weekday Weekday() const { return std::chrono::weekday(static_cast<unsigned>(dayOfWeek - 1)); }

  friend bool operator==(const TClockReading&, const TClockReading&) = default;
};

// The local clock, now.
TClockReading ReadLocalClock();

// The reading of a local date and time given as fields; the day of the week
// is worked out (roster/calendar.h). Returns false when the date or time
// does not exist.
bool MakeClockReading(int year, int month, int day, int hour, int minute, int second, TClockReading& out);
