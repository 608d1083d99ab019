#pragma once

#include <gtest/gtest.h>

#include <string>

#include "panel/clock_reading.h"
#include "panel/glyph_source.h"
#include "panel/page_canvas.h"
#include "panel/page_font.h"
#include "roster/duty_roster.h"

// Tests draw with GNU Unifont whatever else is installed, so their pixels do
// not depend on the machine. Loaded once per test binary.
inline const TPageFont& TestPageFont() {
  static const TPageFont font(OpenUnifontGlyphSource());
  return font;
}

// A canvas set up as the window sets up its own.
inline TPageCanvas SetUpTestCanvas() {
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, TestPageFont());
  return canvas;
}

// The reading of a local time that exists.
inline TClockReading At(int y, int mo, int d, int h, int mi, int s) {
  TClockReading c;
  EXPECT_TRUE(MakeClockReading(y, mo, d, h, mi, s, c));
  return c;
}

// A week whose days differ, so a frame put in the wrong place shows.
inline TDutyRoster DistinctWeek() {
  TDutyRoster roster;
  for (int day = 1; day <= TDutyRoster::kDays; ++day) roster.SetLine(day, 2, "day " + std::to_string(day));
  return roster;
}
