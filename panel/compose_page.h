#pragma once

#include <array>
#include <string>
#include <string_view>

#include "panel/clock_reading.h"
#include "panel/page_canvas.h"
#include "roster/duty_roster.h"

// The one-character weekday names in GBK, indexed by the platform's
// day-of-week number: [1] = "日" (Sunday) ... [7] = "六" (Saturday).
// Index 0 is unused.
extern const std::array<std::string, 8> WeekdayGlyphs;

// The top of text row k (0..5) of a page.
constexpr int PageRowTop(int k) { return 4 + 24 * k; }

// "  星期W HH:MM" and " YYYY年MM月DD日", in GBK.
std::string WeekdayTimeLine(const TClockReading& clock, std::string_view weekdayName);
std::string DateLine(const TClockReading& clock);

// Draws the page of `day` (1 = Monday ... 7 = Sunday) on a canvas that has
// been set up: the canvas filled black, the day's four roster lines in rows
// 0 to 3, the weekday and time line in row 4 and the date line in row 5.
// Only year, month, day, hour and minute of `clock` are shown.
void ComposePage(TPageCanvas& canvas, int day, const TDutyRoster& roster,
                 const TClockReading& clock, std::string_view weekdayName);
