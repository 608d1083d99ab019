/*
 * Formats the current local time and appends the UTC offset that localtime_r reports for the same
 * moment.
 */
#include "os/local_moment.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::string LocalMomentText() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  if (t.tm_sec > 59) t.tm_sec = 59;  // a leap second
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  const long offset = std::labs(t.tm_gmtoff / 60);
  char zone[16];
  // A tm_gmtoff of -12600 gives 210 minutes and so -03:30.
  std::snprintf(zone, sizeof zone, " %c%02d:%02d", t.tm_gmtoff < 0 ? '-' : '+',
                static_cast<int>(offset / 60 % 100), static_cast<int>(offset % 60));
  return std::string(text, n) + zone;
}
