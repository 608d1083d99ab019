#pragma once

#include <vector>

#include "panel/clock_reading.h"
#include "panel/page_canvas.h"
#include "roster/duty_roster.h"

// The pages of days first..last (Monday = 1) as one upload at `clock` draws
// them on `canvas`: every page carries the weekday name of that moment.
std::vector<TPageCanvas> ComposeWeekPages(const TDutyRoster& roster, const TClockReading& clock,
                                          TPageCanvas& canvas, int first = 1, int last = 7);
