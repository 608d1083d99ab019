#include "panel/local_clock_posix.h"

#include <ctime>

namespace {

TClockReading FromTm(const std::tm& t) {
  // A leap second (tm_sec 60) shows as 59: the panel takes 0..59.
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec,
          t.tm_wday + 1};
}

}  // namespace

TClockReading LocalClockAt(std::time_t moment) {
  std::tm t{};
  localtime_r(&moment, &t);
  return FromTm(t);
}

TClockReading ReadLocalClock() { return LocalClockAt(std::time(nullptr)); }
