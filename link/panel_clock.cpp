/*
 * Packs one clock reading into seven plain bytes, with the weekday renumbered.
 */
#include "link/panel_clock.h"

TPanelClock MakePanelClock(const TClockReading& clock) {
  const int weekday = clock.dayOfWeek - 1;  // the platform counts from Sunday = 1
  auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
  // Sunday comes in as 1, becomes 0 and is sent as 7; Monday, 2, is sent as 1.
  return {byte(clock.year % 100), byte(weekday == 0 ? 7 : weekday),
          byte(clock.month),      byte(clock.day),
          byte(clock.hour),       byte(clock.minute),
          byte(clock.second)};
}
