#pragma once

#include <array>
#include <functional>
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
// A roster line starts at the page's left edge and is cut after
// TPageCanvas::kRowCells cells (TextCells), halfway through a character if
// need be.
// Only year, month, day, hour and minute of `clock` are shown.
void ComposePage(TPageCanvas& canvas, int day, const TDutyRoster& roster, const TClockReading& clock,
                 std::string_view weekdayName);

// Draws the pages of days `first` to `last` (1 = Monday) one after another on
// `canvas`, as one upload at `clock` does: every page carries the weekday name
// of that moment, WeekdayGlyphs[clock.dayOfWeek]. Calls `drawn(day)` after
// each page, while the canvas holds it; Sunday's page, or `last`'s, stays.
void ComposeWeek(TPageCanvas& canvas, const TDutyRoster& roster, const TClockReading& clock,
                 const std::function<void(int day)>& drawn, int first = 1, int last = TDutyRoster::kDays);
