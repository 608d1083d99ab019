#include "roster/exchange/roster_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "roster/exchange/csv_table.h"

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
    for (int i = 0; i < TDutyRoster::kLines; ++i) read.SetLineAt(i, "old");
    RosterFromCsv(file, read);
    EXPECT_EQ(read, week);
  }
}

// Export then import gives back every line byte for byte; what a spreadsheet
// would run as a formula is exported behind an apostrophe.
TEST(RosterCsv, LinesComeBackByteForByteAndFormulasAsText) {
  struct Case {
    std::string line;
    std::string cell;  // as the UTF-8 file holds it, before quoting
  };
  const Case cases[] = {
      {"=1+1", "'=1+1"},
      {"+86 10 6688 1234", "'+86 10 6688 1234"},
      {"-", "'-"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"'", "''"},
      {"''=x", "'''=x"},
      {"'" + kGbkZhiBan, "''值班"},
      {"a=b, 'c'", "a=b, 'c'"},
      {" =x", " =x"},
      {"", ""},
      {kGbkZhiBan + "=", "值班="},
  };
  TDutyRoster roster;
  for (std::size_t i = 0; i < std::size(cases); ++i) roster.SetLineAt(static_cast<int>(i), cases[i].line);
  for (const TCsvEncoding encoding : {TCsvEncoding::Utf8, TCsvEncoding::Gbk}) {
    SCOPED_TRACE(encoding == TCsvEncoding::Utf8 ? "UTF-8" : "GBK");
    std::vector<TCsvLoss> losses;
    const std::string file = RosterToCsv(roster, encoding, &losses);
    EXPECT_TRUE(losses.empty());
    const std::vector<TCsvRecord> records = ParseCsv(file.substr(file.starts_with(kBom) ? kBom.size() : 0));
    if (encoding == TCsvEncoding::Utf8) {
      for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(records.at(1 + i / 4).at(1 + i % 4), cases[i].cell) << cases[i].line;
    }
    for (const std::optional<TCsvEncoding> told : {std::optional<TCsvEncoding>(), std::optional(encoding)}) {
      TDutyRoster read;
      RosterFromCsv(file, read, told);
      EXPECT_EQ(read, roster);
    }
  }
}

// A tab or CR in front gets the apostrophe too; neither comes back as it was.
TEST(RosterCsv, ExportSaysWhichLinesDoNotComeBack) {
  TDutyRoster roster;
  roster.SetLine(1, 1, "\tx");
  roster.SetLine(1, 2, "\r=x");
  roster.SetLine(2, 3, "\x81\xff " + kGbkZhiBan);  // bytes that begin no GBK character
  roster.SetLine(3, 4, "a\x7f");
  const std::string noGbk =
      "holds bytes that are no GBK character, written as U+FFFD; --encoding gbk writes them exactly";
  const std::string tab = "holds the control character U+0009, which reading the file back refuses";
  const std::string del = "holds the control character U+007F, which reading the file back refuses";
  struct Case {
    TCsvEncoding encoding;
    std::vector<TCsvLoss> losses;
  };
  const Case cases[] = {
      {TCsvEncoding::Utf8, {{1, 1, tab}, {2, 3, noGbk}, {3, 4, del}}},
      {TCsvEncoding::Gbk, {{1, 1, tab}, {3, 4, del}}},
  };
  for (const Case& c : cases) {
    std::vector<TCsvLoss> losses;
    const std::string file = RosterToCsv(roster, c.encoding, &losses);
    EXPECT_EQ(losses.size(), c.losses.size());
    for (std::size_t i = 0; i < std::min(losses.size(), c.losses.size()); ++i) {
      EXPECT_EQ(losses[i].day, c.losses[i].day);
      EXPECT_EQ(losses[i].line, c.losses[i].line);
      EXPECT_EQ(losses[i].why, c.losses[i].why);
    }
    const std::string monday = ",'\tx,\"'\r=x\",";
    EXPECT_NE(file.find(monday), std::string::npos) << file;
  }
  // What GBK keeps exactly comes back from it; the CR is a space, as the
  // settings file writes it.
  roster.SetLine(1, 1, "x");
  roster.SetLine(3, 4, "a");
  TDutyRoster read;
  RosterFromCsv(RosterToCsv(roster, TCsvEncoding::Gbk), read);
  EXPECT_EQ(read.Line(2, 3), roster.Line(2, 3));
  EXPECT_EQ(read.Line(1, 2), " =x");
}

TEST(RosterCsv, EncodingIsToldOrFound) {
  const std::string restOfWeek = "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n";
  struct Case {
    const char* name;
    std::string mondayCell;
    std::optional<TCsvEncoding> told;
    std::string mondayLine;  // GBK
  };
  const Case cases[] = {
      // 值班: the first two bytes are well-formed UTF-8 too, the rest not.
      {"GBK, found", kGbkZhiBan, std::nullopt, kGbkZhiBan},
      {"GBK, told", kGbkZhiBan, TCsvEncoding::Gbk, kGbkZhiBan},
      // C3 A9 is "茅" in GBK and "é" in UTF-8.
      {"valid UTF-8, told GBK", "\xc3\xa9", TCsvEncoding::Gbk, "\xc3\xa9"},
      {"valid UTF-8, found", "\xc3\xa9", std::nullopt, "\xa8\xa6"},
      {"ASCII, told UTF-8", "ab", TCsvEncoding::Utf8, "ab"},
      {"ASCII, told GBK", "ab", TCsvEncoding::Gbk, "ab"},
      // "é" in UTF-8, then 0x81 0x40, "丂" in GBK, whose 0x81 is no UTF-8:
      // one well-formed character against one stray byte is not mostly UTF-8.
      {"as much UTF-8 as not, found GBK", "\xc3\xa9\x81\x40", std::nullopt, "\xc3\xa9\x81\x40"},
      // A lone lead byte and one that begins nothing stay as they are.
      {"bytes no GBK character", "\x81 \xff", std::nullopt, "\x81 \xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDutyRoster roster;
    try {
      RosterFromCsv(kHeader + "1," + c.mondayCell + restOfWeek, roster, c.told);
    } catch (const ECsvError& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(roster.Line(1, 1), c.mondayLine);
  }
}

TEST(RosterCsv, DayColumnTakesNamesNumbersOrTheRowsPlace) {
  // Sunday first by name, Monday by number, the rest by their place.
  std::string csv = "日期,甲,乙,丙,丁\r\n星期日,sun\r\n1,mon,,,m4\r\n";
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
  const std::string sixDays = week.substr(0, week.rfind("星期日"));
  struct Case {
    const char* name;
    std::string csv;
    const char* what;
    std::optional<TCsvEncoding> told = std::nullopt;
  };
  const Case cases[] = {
      {"a missing day", kHeader + sixDays, "row 8, column 1: no row for 星期日"},
      {"a fifth line", kHeader + "1,a,b,c,d,e\r\n",
       "row 2, column 6: a day has four lines: nothing may follow the fourth"},
      {"a control character", kHeader + "1,\"a\nb\",a\tb\r\n",
       "row 2, column 3: a roster line cannot hold the control character U+0009"},
      {"a NUL in GBK", kHeader + "1," + kGbkZhiBan + std::string(1, '\0') + "\r\n",
       "row 2, column 2: a roster line cannot hold the control character U+0000"},
      {"no GBK form", kHeader + "1,ok,x😀\r\n", "row 2, column 3: '😀' (U+1F600) has no GBK form"},
      {"a malformed quote", kHeader + "1,a\"b\r\n", "row 2, column 2: a quote inside an unquoted field"},
      {"a day twice", kHeader + "星期二,a\r\n2,b\r\n", "row 3, column 1: 星期二 is given twice"},
      {"not a day", kHeader + "Monday,a\r\n",
       "row 2, column 1: not a day: give 星期一 ... 星期日, 1 ... 7 or nothing"},
      {"an eighth day", kHeader + week + ",late\r\n", "row 9, column 1: a week has seven days"},
      {"no rows", "", "row 2, column 1: no row for 星期一"},
      // Chinese in UTF-8 and one "é" in Latin-1, in a quoted cell after a
      // line break: 29 + 2 + 15 + 1 + 6 bytes come before it.
      {"almost UTF-8", kHeader + "1,\"值班\n领导\",\"x,caf\xe9\"\r\n",
       "row 2, column 3: byte 0xE9 at offset 53 is not UTF-8, though most of the file is: save it as UTF-8 "
       "again, or give --encoding gbk if it is GBK"},
      // One more well-formed character than stray bytes: 29 + 2 + 4 bytes
      // come before the stray one.
      {"one more UTF-8 than not", kHeader + "1,\xc3\xa9\xc3\xa9\x81\x40\r\n",
       "row 2, column 2: byte 0x81 at offset 35 is not UTF-8, though most of the file is: save it as UTF-8 "
       "again, or give --encoding gbk if it is GBK"},
      // The offset counts the mark.
      {"a mark, then Latin-1", kBom + kHeader + "1,caf\xe9\r\n",
       "row 2, column 2: byte 0xE9 at offset 37 is not UTF-8, which the file's byte-order mark says it is"},
      // 值 is well-formed UTF-8 as well, 班 is not.
      {"GBK told UTF-8", kHeader + "1," + kGbkZhiBan + "\r\n",
       "row 2, column 2: byte 0xB0 at offset 33 is not UTF-8", TCsvEncoding::Utf8},
      {"a mark told GBK", kBom + kHeader + week,
       "row 1, column 1: the file starts with a UTF-8 byte-order mark: it is UTF-8, not GBK",
       TCsvEncoding::Gbk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDutyRoster roster = MixedRoster();
    try {
      RosterFromCsv(c.csv, roster, c.told);
      ADD_FAILURE() << "no error";
    } catch (const ECsvError& e) {
      EXPECT_STREQ(e.what(), c.what);
    }
    EXPECT_EQ(roster, MixedRoster());
  }
}

}  // namespace
