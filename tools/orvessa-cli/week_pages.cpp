#include "tools/orvessa-cli/week_pages.h"

#include "panel/compose_page.h"

std::vector<TPageCanvas> ComposeWeekPages(const TDutyRoster& roster, const TClockReading& clock,
                                          const TPageFont& font, int first, int last) {
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, font);
  std::vector<TPageCanvas> pages;
  for (int day = first; day <= last; ++day) {
    ComposePage(canvas, day, roster, clock, WeekdayGlyphs[clock.dayOfWeek]);
    pages.push_back(canvas);
  }
  return pages;
}
