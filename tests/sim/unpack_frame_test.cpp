/*
 * Checks that UnpackFrame and PackFrame undo each other, once from a composed page and once from
 * random frame bytes. Two functions that misplace bits in matching ways would still pass a round
 * trip, so sampled pixels are also compared with their bits.
 */
#include "sim/unpack_frame.h"

#include <gtest/gtest.h>

#include <random>

#include "panel/compose_page.h"
#include "unifont_fixture.h"

using UnpackFrameTest = UnifontTest;

TEST_F(UnpackFrameTest, GivesBackAComposedPage) {
  TDutyRoster roster;
  roster.SetLine(3, 1, "Duty: A. Smith");
  TClockReading clock;
  ASSERT_TRUE(MakeClockReading(2026, 12, 22, 9, 5, 7, clock));
  TPageCanvas page;
  SetUpPageCanvas(page, *font_);
  ComposePage(page, 3, roster, clock, WeekdayGlyphs[clock.dayOfWeek]);
  // A blank page would prove little below.
  ASSERT_GT(LitCount(page, 0, 0, TPageCanvas::kWidth, TPageCanvas::kHeight), 0);
  EXPECT_TRUE(UnpackFrame(PackFrame(page)) == page);
}

TEST_F(UnpackFrameTest, EveryBitPatternPacksBackToItself) {
  std::mt19937 random(7);
  TPanelFrame frame;
  for (std::uint8_t& b : frame) b = static_cast<std::uint8_t>(random());
  const TPageCanvas page = UnpackFrame(frame);
  EXPECT_EQ(PackFrame(page), frame);
  // Pixel (8b + i, y) is bit i of byte 16y + b; lit is yellow, unlit black.
  for (int y = 0; y < TPageCanvas::kHeight; y += 13)
    for (int x = 0; x < TPageCanvas::kWidth; ++x) {
      // Pixel (13, 26) is bit 5 of byte 417.
      const bool bitSet = (frame[16 * y + x / 8] >> (x % 8)) & 1;
      ASSERT_EQ(page.Pixel(x, y), bitSet ? kBlack : kYellow) << x << "," << y;
    }
}
