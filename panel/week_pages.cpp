/*
 * Gathers a run of days as separate pages by copying the one shared canvas each time ComposeWeek
 * calls back.
 */
#include "panel/week_pages.h"

#include "panel/compose_page.h"

std::vector<TPageCanvas> ComposeWeekPages(const TDutyRoster& roster, const TClockReading& clock,
                                          TPageCanvas& canvas, int first, int last) {
  std::vector<TPageCanvas> pages;
  ComposeWeek(
      canvas, roster, clock, [&](int) { pages.push_back(canvas); }, first, last);
  return pages;
}
