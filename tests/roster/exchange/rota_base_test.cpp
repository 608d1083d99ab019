#include "roster/exchange/rota_base.h"

#include <gtest/gtest.h>

#include "roster/exchange/csv_table.h"
#include "roster/exchange/rota.h"

namespace {

const TDate kMonday{2027, 1, 4};
const std::string kHeader = "date,line1,line2,line3,line4\r\n";

// Lines a careless format would not give back: GBK whose second bytes are
// ASCII letters, a formula's sign, an apostrophe, a comma and a quote, a blank.
const TDayLines kAwkward = {"\xd6\xb5\xb0\xe0\x81\x40", "=1+1", "'quoted", "a,\"b\" "};

TEST(RotaBase, GivesBackEveryLineByteForByte) {
  TRotaBase base;
  base[kMonday] = kAwkward;
  base[AddDays(kMonday, 2)] = {"", "", "", ""};
  const std::string text = RotaBaseText(base);
  EXPECT_TRUE(text.starts_with(kHeader + "2027-01-04,")) << text;
  EXPECT_EQ(ParseRotaBase(text), base);
  EXPECT_EQ(ParseRotaBase(kHeader), TRotaBase{});
}

TEST(RotaBase, RefusesAFileThatIsNoBase) {
  struct Case {
    std::string bytes;
    std::size_t row, column;
  };
  const Case cases[] = {
      {"", 1, 1},                                    // empty: the header too is gone
      {"2027-01-04,a,b,c,d\r\n", 1, 1},              // no header
      {kHeader + "2027-01-04,a,b,c\r\n", 2, 1},      // a line short
      {kHeader + "2027-01-04,a,b,c,d,e\r\n", 2, 1},  // a line over
      {kHeader + "2027/1/4,a,b,c,d\r\n", 2, 1},      // a date as a spreadsheet writes it
      {kHeader + "2027-02-30,a,b,c,d\r\n", 2, 1},    // a day that does not exist
      {kHeader + "2027-01-04,a,b,c,d\r\n2027-01-04,a,b,c,d\r\n", 3, 1},
      {kHeader + "2027-01-04,a,\"b,c,d\r\n", 2, 3},    // cut short inside a quote
      {kHeader + "2027-01-04,a,b\x07,c,d\r\n", 2, 3},  // a control character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      ParseRotaBase(c.bytes);
      ADD_FAILURE() << "taken as a base";
    } catch (const ECsvError& e) {
      EXPECT_EQ(e.Row(), c.row);
      EXPECT_EQ(e.Column(), c.column);
    }
  }
}

// A rota listing Monday to Wednesday of the week, and the settings holding
// what a send of it left: each day's base its row.
struct TSent {
  TRota rota;
  TDutyRoster settings;
  TRotaBase base;
};

TSent SentWeek() {
  TSent sent;
  for (int day = 1; day <= 3; ++day) {
    TRotaRow row{static_cast<std::size_t>(day + 1), {}};
    for (int line = 1; line <= 4; ++line) row.lines[line - 1] = 'r' + std::to_string(day * 10 + line);
    sent.rota.days[AddDays(kMonday, day - 1)] = row;
    sent.base[AddDays(kMonday, day - 1)] = row.lines;
    for (int line = 1; line <= 4; ++line) sent.settings.SetLine(day, line, row.lines[line - 1]);
  }
  return sent;
}

TEST(RotaBase, ADayChangedWhileTheSendRanKeepsItsChangeAndItsBaseMovesOn) {
  TSent sent = SentWeek();
  sent.base.clear();  // never sent before
  sent.rota.days[kMonday].lines[0] = "new";
  sent.rota.days[AddDays(kMonday, 1)].lines[0] = "new too";
  const TRotaWeek week = WeekOfRota(sent.rota, kMonday, sent.settings, sent.base);
  // Meanwhile a person changes Tuesday, and an old date lies in the base.
  TDutyRoster now = sent.settings;
  now.SetLine(2, 3, "set meanwhile");
  TRotaBase base;
  base[AddDays(kMonday, -7 * kRotaBaseWeeks - 1)] = kAwkward;
  base[AddDays(kMonday, -7 * kRotaBaseWeeks)] = kAwkward;

  EXPECT_TRUE(KeepRotaDays(week, sent.settings, now, base));
  EXPECT_EQ(now.Line(1, 1), "new");
  EXPECT_EQ(now.Line(2, 1), "r21");
  EXPECT_EQ(now.Line(2, 3), "set meanwhile");
  TRotaBase expected;
  expected[AddDays(kMonday, -7 * kRotaBaseWeeks)] = kAwkward;
  for (int day = 1; day <= 3; ++day)
    expected[AddDays(kMonday, day - 1)] = sent.rota.days[AddDays(kMonday, day - 1)].lines;
  EXPECT_EQ(base, expected);
  // So the next send keeps Tuesday for the person, and names the row it did not use.
  const TRotaWeek next = WeekOfRota(sent.rota, kMonday, now, base);
  EXPECT_EQ(next.days[1].from, TDayFrom::Changed);
  EXPECT_FALSE(next.days[1].rotaChanged);
  EXPECT_EQ(next.days[1].rotaLines, sent.rota.days[AddDays(kMonday, 1)].lines);
  EXPECT_EQ(next.roster.Line(2, 3), "set meanwhile");
  EXPECT_EQ(next.days[0].from, TDayFrom::Rota);
  EXPECT_EQ(next.days[3].from, TDayFrom::Settings);
}

TEST(RotaBase, ADayKeptForAPersonMovesNeitherTheFileNorItsBase) {
  TSent sent = SentWeek();
  sent.settings.SetLine(3, 2, "person");
  sent.rota.days[AddDays(kMonday, 2)].lines[1] = "planner";
  const TRotaWeek week = WeekOfRota(sent.rota, kMonday, sent.settings, sent.base);
  ASSERT_EQ(week.days[2].from, TDayFrom::Changed);
  EXPECT_TRUE(week.days[2].rotaChanged);
  TDutyRoster now = sent.settings;
  TRotaBase base = sent.base;
  EXPECT_FALSE(KeepRotaDays(week, sent.settings, now, base));
  EXPECT_EQ(now, sent.settings);
  EXPECT_EQ(base, sent.base);
}

}  // namespace
