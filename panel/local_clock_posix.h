#pragma once

#include <ctime>

#include "panel/clock_reading.h"

// The local clock at `moment`, in the time zone TZ names (the system's when
// unset): what ReadLocalClock gives at that moment.
TClockReading LocalClockAt(std::time_t moment);
