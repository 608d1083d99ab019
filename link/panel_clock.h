#pragma once

#include <array>
#include <cstdint>

#include "panel/clock_reading.h"

// The clock header of an upload, plain numbers (not BCD): year % 100,
// weekday (Monday = 1 ... Sunday = 7), month, day, hour, minute, second.
using TPanelClock = std::array<std::uint8_t, 7>;

// The header for one clock reading; every byte comes from that reading.
TPanelClock MakePanelClock(const TClockReading& clock);
