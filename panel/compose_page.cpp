/*
 * Lays out duty pages as GBK text on a canvas, one page per weekday. ComposeWeek picks the weekday
 * name once and has ComposePage draw each day in turn on the same canvas, handing over to the
 * callback between pages. The strings are spelled as byte escapes because the canvas takes GBK,
 * not the source's UTF-8.
 */
#include "panel/compose_page.h"

#include <cstdio>

const std::array<std::string, 8> WeekdayGlyphs = {
    "",
    "\xc8\xd5",  // 日
    "\xd2\xbb",  // 一
    "\xb6\xfe",  // 二
    "\xc8\xfd",  // 三
    "\xcb\xc4",  // 四
    "\xce\xe5",  // 五
    "\xc1\xf9",  // 六
};

namespace {

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

std::string WeekdayTimeLine(const TClockReading& clock, std::string_view weekdayName) {
  std::string line = "  \xd0\xc7\xc6\xda";  // "  星期"
  line += weekdayName;
  line += ' ';
  line += TwoDigits(clock.hour);
  line += ':';
  line += TwoDigits(clock.minute);
  return line;
}

std::string DateLine(const TClockReading& clock) {
  std::string line = " ";
  line += std::to_string(clock.year);
  line += "\xc4\xea";  // 年
  line += TwoDigits(clock.month);
  line += "\xd4\xc2";  // 月
  line += TwoDigits(clock.day);
  line += "\xc8\xd5";  // 日
  return line;
}

void ComposePage(TPageCanvas& canvas, int day, const TDutyRoster& roster, const TClockReading& clock,
                 std::string_view weekdayName) {
  // Clears what the previous day's page left, as the canvas is reused.
  canvas.FillAll();
  for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
    canvas.TextOut(0, PageRowTop(line - 1), roster.Line(day, line));
  canvas.TextOut(0, PageRowTop(4), WeekdayTimeLine(clock, weekdayName));
  canvas.TextOut(0, PageRowTop(5), DateLine(clock));
}

void ComposeWeek(TPageCanvas& canvas, const TDutyRoster& roster, const TClockReading& clock,
                 const std::function<void(int day)>& drawn, int first, int last) {
  // A day number beyond 7 makes at() throw before anything is drawn.
  const std::string& weekdayName = WeekdayGlyphs.at(clock.dayOfWeek);
  for (int day = first; day <= last; ++day) {
    ComposePage(canvas, day, roster, clock, weekdayName);
    // The callback must take what it needs now: the next page overwrites the canvas.
    drawn(day);
  }
}
