/*
 * Checks a page from the clock reading up to the pixels. A date and time become a TClockReading
 * with its weekday, the reading becomes two GBK text lines, and ComposePage draws those under the
 * four roster lines of one day. The pixel tests take their font from the Unifont fixture, and each
 * canvas goes through SetUpPageCanvas before anything is drawn on it.
 */
#include "panel/compose_page.h"

#include <gtest/gtest.h>

#include "text/gbk_text.h"
#include "unifont_fixture.h"

namespace {

// Seconds are fixed at 0. A date that does not exist is reported as a test failure, but the
// reading is still returned.
TClockReading At(int y, int mo, int d, int h, int mi) {
  TClockReading c;
  EXPECT_TRUE(MakeClockReading(y, mo, d, h, mi, 0, c));
  return c;
}

}  // namespace

TEST(ClockReading, WorksOutTheWeekdayAndRefusesDatesThatDoNotExist) {
  struct Case {
    int y, mo, d, h, mi, s;
    bool ok;
    int dayOfWeek;
  };
  // Weekdays run from 1 for Sunday to 7 for Saturday, so a Tuesday is 3. 2000 is a leap year and
  // 1900 is not, as a century year must divide by 400.
  const Case cases[] = {
      {2026, 12, 22, 9, 5, 7, true, 3},                                  // a Tuesday
      {2006, 3, 1, 9, 5, 0, true, 4},                                    // a Wednesday
      {2000, 2, 29, 0, 0, 0, true, 3},  {2007, 1, 7, 0, 0, 0, true, 1},  // a Sunday
      {1900, 2, 29, 0, 0, 0, false, 0}, {2026, 2, 30, 0, 0, 0, false, 0}, {2026, 13, 1, 0, 0, 0, false, 0},
      {2026, 1, 1, 24, 0, 0, false, 0}, {2026, 1, 1, 0, 60, 0, false, 0}, {2026, 1, 1, 0, 0, 60, false, 0},
  };
  for (const Case& c : cases) {
    TClockReading r;
    EXPECT_EQ(MakeClockReading(c.y, c.mo, c.d, c.h, c.mi, c.s, r), c.ok) << c.y << "-" << c.mo << "-" << c.d;
    // After a refusal the contents of r are left unchecked, so callers cannot rely on them.
    if (c.ok) {
      EXPECT_EQ(r, (TClockReading{c.y, c.mo, c.d, c.h, c.mi, c.s, c.dayOfWeek}));
    }
  }
}

TEST(PageLines, TimeAndDateAreZeroPaddedAndTheYearIsNot) {
  struct Case {
    TClockReading clock;
    const char16_t* timeLine;
    const char16_t* dateLine;
  };
  const Case cases[] = {
      {At(2006, 3, 1, 9, 5), u"  星期三 09:05", u" 2006年03月01日"},
      {At(2007, 1, 1, 0, 0), u"  星期一 00:00", u" 2007年01月01日"},
      {At(2007, 12, 31, 23, 59), u"  星期一 23:59", u" 2007年12月31日"},
      {At(2026, 12, 27, 12, 30), u"  星期日 12:30", u" 2026年12月27日"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GbkToUtf16(WeekdayTimeLine(c.clock, WeekdayGlyphs[c.clock.dayOfWeek])), c.timeLine);
    EXPECT_EQ(GbkToUtf16(DateLine(c.clock)), c.dateLine);
  }
}

TEST(PageLines, WeekdayGlyphsFollowThePlatformNumbering) {
  const char16_t* names[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六"};
  for (int dow = 1; dow <= 7; ++dow) EXPECT_EQ(GbkToUtf16(WeekdayGlyphs[dow]), names[dow - 1]);
}

using ComposePageTest = UnifontTest;

TEST_F(ComposePageTest, DrawsOnlyInsideTheSixRowBands) {
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, *font_);
  ComposePage(canvas, 1, TDutyRoster(), At(2006, 3, 1, 9, 5), WeekdayGlyphs[4]);
  for (int y = 0; y < TPageCanvas::kHeight; ++y) {
    // Bands are 16 pixels high and start every 24 from y = 4: 4 to 19, 28 to 43, up to 124 to 139.
    // For y = 20, (20 - 4) % 24 is 16, the first gap row. The y >= 4 test is needed because y = 0
    // gives -4, which is also below 16.
    const bool inBand = y >= 4 && (y - 4) % 24 < 16 && y < 4 + 24 * 6;
    if (!inBand) {
      EXPECT_EQ(LitCount(canvas, 0, y, 128, y + 1), 0) << "row y=" << y;
    }
  }
  // Without this a page left blank would pass the loop above.
  for (int k = 0; k < 6; ++k) EXPECT_GT(LitCount(canvas, 0, PageRowTop(k), 128, PageRowTop(k) + 16), 0) << k;
}

TEST_F(ComposePageTest, EachRowShowsItsLineAsTextOutDrawsIt) {
  TDutyRoster roster;
  roster.SetLine(5, 1, "Line one");
  roster.SetLine(5, 2, "");
  roster.SetLine(5, 3, "\xd6\xb5\xb0\xe0");
  // 40 cells of 8 pixels are 320, so this line runs past the 128-pixel page and must be cut at its
  // edge.
  roster.SetLine(5, 4, std::string(40, 'W'));
  const TClockReading clock = At(2026, 12, 27, 8, 7);  // a Sunday
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, *font_);
  // Old ink for ComposePage to wipe; the blank checks at the end rely on it having been there.
  canvas.TextOut(0, 0, "leftover from the previous page");
  ComposePage(canvas, 5, roster, clock, WeekdayGlyphs[clock.dayOfWeek]);

  const std::string rows[] = {
      "Line one",     "", "\xd6\xb5\xb0\xe0", std::string(40, 'W'), WeekdayTimeLine(clock, WeekdayGlyphs[1]),
      DateLine(clock)};
  for (int k = 0; k < 6; ++k)
    EXPECT_TRUE(SameBlock(canvas, 0, PageRowTop(k), Drawn(rows[k]), 0, 0, 128, 16)) << "row " << k;
  EXPECT_EQ(LitCount(canvas, 0, PageRowTop(1), 128, PageRowTop(1) + 16), 0);  // the empty line
  EXPECT_EQ(LitCount(canvas, 0, 0, 128, 4), 0);                               // the old page is gone
}

TEST_F(ComposePageTest, EveryDayCarriesTheSameWeekdayTimeAndDate) {
  // The clock says Sunday while the pages are for days 1 and 6, so the weekday shown must come
  // from the clock and not from the page.
  const TClockReading sunday = At(2026, 12, 27, 23, 59);
  TPageCanvas monday, saturday;
  SetUpPageCanvas(monday, *font_);
  SetUpPageCanvas(saturday, *font_);
  ComposePage(monday, 1, TDutyRoster(), sunday, WeekdayGlyphs[sunday.dayOfWeek]);
  ComposePage(saturday, 6, TDutyRoster(), sunday, WeekdayGlyphs[sunday.dayOfWeek]);
  // 40 rows take in both lines at once: 16 for the weekday and time, a gap of 8, and 16 for the
  // date.
  EXPECT_TRUE(SameBlock(monday, 0, PageRowTop(4), saturday, 0, PageRowTop(4), 128, 40));
  // "日" is the third full-width character of the weekday line, at x = 2 + 2 * 2 cells.
  EXPECT_TRUE(SameBlock(monday, 48, PageRowTop(4), Drawn("\xc8\xd5"), 0, 0, 16, 16));
}
