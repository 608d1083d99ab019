/*
 * Checks the limit on a roster line's size at its exact edge, for a lone line, for a line given
 * with its day and number, and for a whole roster. The last two must name the day and line in the
 * message.
 */
#include "roster/line_cap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t kCap = TDutyRoster::kMaxLineBytes;

TEST(LineCap, ALineUpToTheCapPassesOneByteMoreIsRefusedWithItsSize) {
  EXPECT_NO_THROW(CheckRosterLine(std::string(kCap, 'x')));
  EXPECT_NO_THROW(CheckRosterLine(7, 4, std::string(kCap, 'x')));
  // One byte over is the smallest size refused: 32768 + 1 gives the 32769 in the message.
  try {
    CheckRosterLine(std::string(kCap + 1, 'x'));
    ADD_FAILURE() << "not refused";
  } catch (const ERosterLineTooLong& e) {
    EXPECT_STREQ(e.what(), "32769 bytes in GBK, more than the 32768 a roster line may hold");
  }
  try {
    CheckRosterLine(2, 3, std::string(kCap + 2, 'x'));
    ADD_FAILURE() << "not refused";
  } catch (const ERosterLineTooLong& e) {
    EXPECT_STREQ(e.what(), "星期二 line 3 is 32770 bytes in GBK, more than the 32768 a roster line may hold");
  }
}

TEST(LineCap, TheRosterIsCheckedInRosterOrderAndTheFirstLongLineNamed) {
  TDutyRoster roster;
  EXPECT_NO_THROW(CheckRosterLines(roster));
  // Day 7 is set before day 3, so naming day 3 shows that roster order decides, not the order of
  // setting.
  roster.SetLine(7, 4, std::string(kCap + 1, 'x'));
  roster.SetLine(3, 2, std::string(kCap + 5, 'x'));
  try {
    CheckRosterLines(roster);
    ADD_FAILURE() << "not refused";
  } catch (const ERosterLineTooLong& e) {
    EXPECT_STREQ(e.what(), "星期三 line 2 is 32773 bytes in GBK, more than the 32768 a roster line may hold");
  }
}

}  // namespace
