/*
 * Narrows one clock reading to the seven header bytes, in upload order; a year of 2007 gives the
 * byte 7.
 */
#include "link/panel_clock.h"

#include "roster/calendar.h"

TPanelClock MakePanelClock(const TClockReading& clock) {
  auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
  return {byte(clock.year % 100), byte(RosterDayOf(clock.Weekday())),
          byte(clock.month),      byte(clock.day),
          byte(clock.hour),       byte(clock.minute),
          byte(clock.second)};
}
