/*
 * Checks the conversion between a week's roster, whose lines are held in GBK, and a CSV file in
 * UTF-8 or GBK. Export is compared with text written out by hand, import with the roster that was
 * exported, and bad files with the exact message they must raise. Three of the tests share
 * MixedRoster, a few odd lines set among the defaults that a new roster starts with.
 */
#include "tools/orvessa-cli/roster_csv.h"

#include <gtest/gtest.h>

#include "tools/orvessa-cli/csv_table.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHeader = "day,line1,line2,line3,line4\r\n";
const char* const kDays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
// The default lines in UTF-8, and two in GBK.
const std::string kDefaults = "值班领导  周某甲,分局总值  吴某乙,指 挥 室  郑某丙,值 班 员  冯某丁";
const std::string kGbkZhiBan = "\xd6\xb5\xb0\xe0";            // 值班
const std::string kGbkXingQiYi = "\xd0\xc7\xc6\xda\xd2\xbb";  // 星期一

// A roster whose lines show where they went: quoting, commas, GBK text.
TDutyRoster MixedRoster() {
  TDutyRoster roster;
  roster.SetLine(1, 2, "a,b");
  roster.SetLine(2, 1, "say \"hi\"");
  roster.SetLine(3, 4, "");
  // Blanks at both ends are part of the line and have to survive the trip, though they call for no
  // quotes.
  roster.SetLine(7, 3, " " + kGbkZhiBan + " ");
  return roster;
}

// The same week as a UTF-8 file, written out by hand.
std::string MixedRosterUtf8() {
  std::string csv = kHeader;
  csv += "星期一,值班领导  周某甲,\"a,b\",指 挥 室  郑某丙,值 班 员  冯某丁\r\n";
  csv += "星期二,\"say \"\"hi\"\"\",分局总值  吴某乙,指 挥 室  郑某丙,值 班 员  冯某丁\r\n";
  csv += "星期三,值班领导  周某甲,分局总值  吴某乙,指 挥 室  郑某丙,\r\n";
  for (int day = 4; day <= 6; ++day) csv += std::string(kDays[day - 1]) + "," + kDefaults + "\r\n";
  csv += "星期日,值班领导  周某甲,分局总值  吴某乙, 值班 ,值 班 员  冯某丁\r\n";
  return csv;
}

TEST(RosterCsv, ExportsUtf8WithAByteOrderMarkOrGbkAsTheLinesAre) {
  EXPECT_EQ(RosterToCsv(MixedRoster(), TCsvEncoding::Utf8), kBom + MixedRosterUtf8());

  TDutyRoster roster;
  roster.SetLine(1, 1, kGbkZhiBan + ",");
  const std::string gbk = RosterToCsv(roster, TCsvEncoding::Gbk);
  // The comma in Monday's first line forces quotes; the second line is the default at index 1,
  // counted from 0, its GBK bytes unconverted.
  const std::string mondayStart =
      kHeader + kGbkXingQiYi + ",\"" + kGbkZhiBan + ",\"," + kDefaultRosterLines[1] + ",";
  EXPECT_EQ(gbk.substr(0, mondayStart.size()), mondayStart);
  EXPECT_EQ(gbk.find(kBom), std::string::npos);
}

TEST(RosterCsv, ReadsBackEveryEncodingItWritesAndUtf8WithoutAMark) {
  const TDutyRoster week = MixedRoster();
  const std::string utf8 = RosterToCsv(week, TCsvEncoding::Utf8);
  for (const std::string& file : {utf8, utf8.substr(kBom.size()), RosterToCsv(week, TCsvEncoding::Gbk)}) {
    TDutyRoster read;
    // Days 4 to 6 of the week equal the defaults, so a fresh roster would match there even if the
    // reader skipped them; "old" makes a skipped line show.
    for (int i = 0; i < TDutyRoster::kLines; ++i) read.SetLineAt(i, "old");
    RosterFromCsv(file, read);
    EXPECT_EQ(read, week);
  }
}

TEST(RosterCsv, DayColumnTakesNamesNumbersOrTheRowsPlace) {
  // Sunday first by name, Monday by number, the rest by their place.
  std::string csv = "日期,甲,乙,丙,丁\r\n星期日,sun\r\n1,mon,,,m4\r\n";
  // An unnamed row takes the day of its place after the header, not the next free day: r3 is the
  // third such row and goes to day 3, though day 2 is still open until the last row.
  csv += ",r3\n,r4\n,r5\n,r6\n";
  csv += "2,tue,,,,,\r\n,,,,\r\n\r\n";  // empty fields and rows at the end are passed over
  TDutyRoster roster;
  RosterFromCsv(csv, roster);
  EXPECT_EQ(roster.Line(7, 1), "sun");
  EXPECT_EQ(roster.Line(7, 2), "");  // lines left out are empty
  EXPECT_EQ(roster.Line(1, 1), "mon");
  EXPECT_EQ(roster.Line(1, 4), "m4");
  EXPECT_EQ(roster.Line(2, 1), "tue");
  for (int day : {3, 4, 5, 6}) {
    const std::string number = std::to_string(day);
    EXPECT_EQ(roster.Line(day, 1), "r" + number) << day;
  }
}

TEST(RosterCsv, RefusesBadInputAtItsRowAndColumnAndChangesNothing) {
  std::string week;
  for (int day = 1; day <= 7; ++day) week += std::string(kDays[day - 1]) + "," + kDefaults + "\r\n";
  // Cuts the text just before Sunday's row. With the header as row 1, six days fill rows 2 to 7,
  // so the missing one is reported at row 8.
  const std::string sixDays = week.substr(0, week.rfind("星期日"));
  struct Case {
    const char* name;
    std::string csv;
    const char* what;
  };
  const Case cases[] = {
      {"a missing day", kHeader + sixDays, "row 8, column 1: no row for 星期日"},
      {"a fifth line", kHeader + "1,a,b,c,d,e\r\n",
       "row 2, column 6: a day has four lines: nothing may follow the fourth"},
      {"a line break in a line", kHeader + "1,\"a\nb\"\r\n",
       "row 2, column 2: a roster line cannot hold a line break"},
      {"no GBK form", kHeader + "1,ok,x😀\r\n", "row 2, column 3: '😀' (U+1F600) has no GBK form"},
      {"a malformed quote", kHeader + "1,a\"b\r\n", "row 2, column 2: a quote inside an unquoted field"},
      {"a day twice", kHeader + "星期二,a\r\n2,b\r\n", "row 3, column 1: 星期二 is given twice"},
      {"not a day", kHeader + "Monday,a\r\n",
       "row 2, column 1: not a day: give 星期一 ... 星期日, 1 ... 7 or nothing"},
      {"an eighth day", kHeader + week + ",late\r\n", "row 9, column 1: a week has seven days"},
      // Neither UTF-8 nor GBK: 0x81 leads a pair that 0x20 cannot end.
      {"bytes that are no GBK", kHeader + "1,\x81 x\r\n",
       "row 2, column 2: byte 0x81 is neither UTF-8 nor GBK"},
      {"no rows", "", "row 2, column 1: no row for 星期一"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDutyRoster roster = MixedRoster();
    try {
      RosterFromCsv(c.csv, roster);
      ADD_FAILURE() << "no error";
    } catch (const ECsvError& e) {
      EXPECT_STREQ(e.what(), c.what);
    }
    // Starting from the mixed week shows a reset to the defaults as well as a half-applied file,
    // such as the one whose good Tuesday row comes before its repeat.
    EXPECT_EQ(roster, MixedRoster());
  }
}

}  // namespace
