/*
 * Builds a clock reading from Windows local time, with weekdays 1 (Sunday) to 7.
 */
#include "panel/clock_reading.h"

#include <windows.h>

TClockReading ReadLocalClock() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  // wDayOfWeek counts from 0 = Sunday.
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wDayOfWeek + 1};
}
