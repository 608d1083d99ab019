/*
 * Draws the days `first` to `last`, both included, one after another on the caller's canvas and
 * keeps a copy of each; `first` beyond `last` gives none.
 */
#include "tools/orvessa-cli/week_pages.h"

#include "panel/compose_page.h"

std::vector<TPageCanvas> ComposeWeekPages(const TDutyRoster& roster, const TClockReading& clock,
                                          TPageCanvas& canvas, int first, int last) {
  std::vector<TPageCanvas> pages;
  for (int day = first; day <= last; ++day) {
    ComposePage(canvas, day, roster, clock, WeekdayGlyphs[clock.dayOfWeek]);
    pages.push_back(canvas);
  }
  return pages;
}
