/*
 * Covers the two sets of values kept under roster/: the duty lines, addressed by day and line or
 * by one running index, and the serial link's port and speed. They treat bad input differently: a
 * day or line out of range throws, a port number is pulled into range, and an unknown speed index
 * empties the text.
 */
#include "roster/duty_roster.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "text/gbk_text.h"
#include "roster/link_settings.h"

TEST(DutyRoster, DefaultsAreTheFourSixteenByteLinesOnEveryDay) {
  const std::u16string expected[] = {u"值班领导  周某甲", u"分局总值  吴某乙", u"指 挥 室  郑某丙",
                                     u"值 班 员  冯某丁"};
  const TDutyRoster roster;
  for (int day = 1; day <= 7; ++day) {
    for (int line = 1; line <= 4; ++line) {
      SCOPED_TRACE(testing::Message() << "day " << day << " line " << line);
      EXPECT_EQ(roster.Line(day, line).size(), 16u);
      EXPECT_EQ(GbkToUtf16(roster.Line(day, line)), expected[line - 1]);
    }
  }
}

TEST(DutyRoster, LinesAreKeptWholeAndInRosterOrder) {
  TDutyRoster roster;
  const std::string longLine(300, 'x');
  roster.SetLine(3, 2, longLine);
  roster.SetLine(7, 4, "");
  roster.SetLine(1, 1, "  blanks kept  ");
  EXPECT_EQ(roster.Line(3, 2), longLine);
  // The index is (day - 1) * 4 + (line - 1), counted from 0: 2 * 4 + 1 = 9.
  EXPECT_EQ(roster.LineAt(9), longLine);  // day 3 line 2 is the tenth line
  EXPECT_EQ(roster.LineAt(27), "");
  EXPECT_EQ(roster.LineAt(0), "  blanks kept  ");
}

TEST(DutyRoster, EditBoxesFollowDayAndLine) {
  struct Case {
    int day, line, box;
  };
  for (const Case c : {Case{1, 1, 2}, Case{1, 4, 5}, Case{2, 1, 6}, Case{4, 3, 16}, Case{7, 4, 29}}) {
    EXPECT_EQ(EditBoxNumber(c.day, c.line), c.box) << c.day << "/" << c.line;
    EXPECT_EQ(RosterIndex(c.day, c.line), c.box - 2);
  }
  EXPECT_THROW(RosterIndex(0, 1), std::out_of_range);
  EXPECT_THROW(RosterIndex(8, 1), std::out_of_range);
  EXPECT_THROW(RosterIndex(1, 5), std::out_of_range);
  EXPECT_THROW(TDutyRoster().Line(1, 0), std::out_of_range);
}

TEST(LinkSettings, DefaultsArePortOneAndTheFirstSpeed) {
  const TLinkSettings link;
  EXPECT_EQ(link.PortNumber(), 1);
  EXPECT_EQ(link.SpeedText(), "57600");
  EXPECT_EQ(link.SpeedChoice(), 0);
}

TEST(LinkSettings, PortNumberStaysWithinOneToNine) {
  struct Case {
    int given, kept;
  };
  for (const Case c :
       {Case{-32768, 1}, Case{0, 1}, Case{1, 1}, Case{5, 5}, Case{9, 9}, Case{10, 9}, Case{32767, 9}}) {
    TLinkSettings link;
    link.SetPortNumber(c.given);
    EXPECT_EQ(link.PortNumber(), c.kept) << c.given;
  }
}

TEST(LinkSettings, SelectingASpeedReplacesOrEmptiesTheText) {
  struct Case {
    int index;
    int choice;
    const char* text;
  };
  for (const Case c :
       {Case{0, 0, "57600"}, Case{1, 1, "115200"}, Case{-1, -1, ""}, Case{-5, -1, ""}, Case{2, -1, ""}}) {
    TLinkSettings link;
    // A text that is neither of the two speeds offered, so one left untouched cannot pass for one
    // replaced or emptied.
    link.SetSpeedText("9600");
    link.SelectSpeed(c.index);
    EXPECT_EQ(link.SpeedChoice(), c.choice) << c.index;
    EXPECT_EQ(link.SpeedText(), c.text) << c.index;
  }
}
