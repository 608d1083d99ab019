/*
 * Reads UTC once, converts that reading to local time and derives the offset from the pair, so
 * that both belong to the same moment.
 */
#include "os/local_moment.h"

#include <cstdio>
#include <cstdlib>

#include "os/win32_api.h"

std::string LocalMomentText() {
  SYSTEMTIME utc{}, local{};
  ::GetSystemTime(&utc);
  // When the conversion fails the time stays in UTC and the offset comes out as +00:00.
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  // The offset is the difference of the two readings, summer time included.
  FILETIME u{}, l{};
  ::SystemTimeToFileTime(&utc, &u);
  ::SystemTimeToFileTime(&local, &l);
  const auto ticks = [](const FILETIME& f) {
    return (static_cast<long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
  };
  // A tick is 100 ns; eight hours ahead gives 480 minutes, shown as +08:00.
  const long offset = static_cast<long>((ticks(l) - ticks(u)) / (10'000'000LL * 60));
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %c%02ld:%02ld", local.wYear, local.wMonth,
                local.wDay, local.wHour, local.wMinute, local.wSecond, offset < 0 ? '-' : '+',
                std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}
