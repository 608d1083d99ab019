// A dated rota sent day after day while people change days in zhiban.ini:
// a day a person changed since the last send keeps the person's lines, and
// the send says so; a day nobody touched follows the rota.
#include <chrono>
#include <string>
#include <vector>

#include "calendar_days.h"
#include "virtual_panel_fixture.h"

namespace {

const char* const kDayNames[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};

// "2027-01-06": day `n` from this week's Monday (0), the week the sends pick.
std::string Date(int n) {
  using namespace std::chrono;
  return IsoDate(MondayOf(floor<days>(system_clock::now())) + days(n));
}

// "mon 2": a rota line of its own for each day and line.
std::string Line(const std::string& day, int line) { return day + " " + std::to_string(line); }

std::string Row(int n, const std::string& day) {
  std::string row = Date(n);
  for (int line = 1; line <= 4; ++line) {
    row += ',';
    row += Line(day, line);
  }
  return row + "\r\n";
}

// Monday to Thursday of this week (rows 2 to 5), Monday to Wednesday of the
// next (rows 6 to 8).
std::string TwoWeeks(const std::string& wednesdayLine1 = "wed 1", const std::string& mondayLine1 = "mon 1") {
  std::string rota = "date,line1,line2,line3,line4\r\n";
  rota += Row(0, "mon");
  rota.replace(rota.find("mon 1"), 5, mondayLine1);
  rota += Row(1, "tue") + Row(2, "wed") + Row(3, "thu");
  rota.replace(rota.find("wed 1"), 5, wednesdayLine1);
  return rota + Row(7, "mon2") + Row(8, "tue2") + Row(9, "wed2");
}

// The four lines as show --json writes them, the first one given or the rota's.
std::string Lines(const std::string& day, const std::string& first = "") {
  std::string out = "[\"" + (first.empty() ? Line(day, 1) : first) + "\"";
  for (int line = 2; line <= 4; ++line) {
    out += ", \"";
    out += Line(day, line);
    out += '"';
  }
  return out + "]";
}

// show --json's object of day `n` from this week's Monday, by where its lines came from.
std::string Head(int n) {
  return std::string("{\"name\": \"") + kDayNames[n % 7] + "\", \"date\": \"" + Date(n) + "\", \"from\": ";
}
std::string FromRota(int n, int row, const std::string& lines) {
  return Head(n) + "\"rota\", \"row\": " + std::to_string(row) + ", \"lines\": " + lines + "}";
}
std::string FromIni(int n, const std::string& lines) {
  return Head(n) + "\"zhiban.ini\", \"lines\": " + lines + "}";
}
std::string Changed(int n, int row, const std::string& rotaLines, bool rotaChanged,
                    const std::string& lines) {
  return Head(n) + "\"changed\", \"row\": " + std::to_string(row) + ", \"rota_lines\": " + rotaLines +
         ", \"rota_changed\": " + (rotaChanged ? "true" : "false") + ", \"lines\": " + lines + "}";
}

// The object of the day of `date` in show --json's output.
std::string DayObject(const std::string& out, const std::string& date) {
  const std::size_t at = out.find("\"date\": \"" + date + "\"");
  if (at == std::string::npos) return "";
  const std::size_t start = out.rfind('{', at);
  return out.substr(start, out.find('}', at) + 1 - start);
}

class RotaPlanTest : public VirtualPanelTest {
 protected:
  // A send as the daily timer makes it, to the panel's link.
  TRun Send(const std::string& options) { return Run("send --rota rota.csv --device com " + options); }

  void StartPanelOnCom(int uploads) {
    StartPanel({"--link", "com", "--out", "received", "--count", std::to_string(uploads)});
    const std::string slave = NextPanelLine();
    ASSERT_EQ(NextPanelLine(), "com -> " + slave);
  }
};

TEST_F(RotaPlanTest, TheNextSendKeepsADayAPersonChangedAndSaysSo) {
  WriteFile("rota.csv", TwoWeeks());
  StartPanelOnCom(3);
  const TRun first = Send("--log");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_TRUE(NextPanelLine().starts_with("upload 1: "));

  // Wednesday's officer calls in sick; the next daily send follows.
  ASSERT_EQ(Run("set --day 3 --line 2 'stands in: wang'").status, 0);
  const TRun next = Send("--log --quiet");
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err,
            "orvessa-cli send: 星期三 " + Date(2) +
                ": zhiban.ini's lines were changed since the last send and stand; rota.csv row 4 was "
                "not used\n");
  EXPECT_NE(next.out.find(", 3 of 7 days from rota.csv, 1 changed in zhiban.ini\n"), std::string::npos)
      << next.out;

  // zhiban.ini keeps the correction beside the rota's days, and the panel got that week.
  const TRun shown = Run("show");
  EXPECT_NE(shown.out.find("星期二\n  line 1: tue 1\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("星期三\n  line 1: wed 1\n  line 2: stands in: wang\n  line 3: wed 3\n"),
            std::string::npos)
      << shown.out;
  const std::string received = NextPanelLine();
  ASSERT_TRUE(received.starts_with("upload 2: ")) << received;
  ExpectPagesRenderedAt("received/upload-2", AtOf(received.substr(10, received.find(',') - 10)));
  // The record says Wednesday went with the person's lines over row 4, with nothing to warn of.
  const TRun status = Run("status --json");
  EXPECT_EQ(status.status, 0) << status.out;
  EXPECT_NE(
      status.out.find(R"({"from": "rota", "row": 3}, {"from": "changed", "row": 4, "rota_changed": false}, )"
                      R"({"from": "rota", "row": 5})"),
      std::string::npos)
      << status.out;

  // A damaged base is told and taken as none: the send does not fail, and
  // every day the rota lists, Wednesday too, is the rota's again.
  WriteFile("zhiban.ini.rota-base", Slurp("zhiban.ini.rota-base") + Date(3) + ",cut short\r\n");
  const TRun damaged = Send("--quiet");
  ASSERT_EQ(damaged.status, 0) << damaged.err;
  EXPECT_EQ(
      damaged.err,
      "orvessa-cli send: zhiban.ini.rota-base: row 6, column 1: a row has a date and four lines, this one 2 "
      "cells; taken as none: every day the rota lists is taken from it\n");
  EXPECT_NE(Run("show").out.find("星期三\n  line 1: wed 1\n  line 2: wed 2\n"), std::string::npos);
}

TEST_F(RotaPlanTest, ARowChangedInTheRotaAfterAPersonChangedTheDayIsTold) {
  WriteFile("rota.csv", TwoWeeks());
  StartPanelOnCom(2);
  ASSERT_EQ(Send("--quiet").status, 0);
  ASSERT_EQ(Run("set --day 3 --line 2 'stands in: wang'").status, 0);
  WriteFile("rota.csv", TwoWeeks("planner"));
  const TRun next = Send("--quiet");
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err, "orvessa-cli send: 星期三 " + Date(2) +
                          ": zhiban.ini's lines were changed since the last send and stand; rota.csv row 4 "
                          "differs from what the last send took and was not used\n");
  EXPECT_NE(Run("show").out.find("星期三\n  line 1: wed 1\n  line 2: stands in: wang\n"), std::string::npos);
  // status tells the planner too, and the rota differing there is that, not a stale panel.
  const TRun status = Run("status --rota rota.csv");
  EXPECT_EQ(status.status, 1);
  EXPECT_EQ(status.out.substr(status.out.find("warning: ")),
            "warning: com shows a person's lines for 星期三 " + Date(2) +
                "; the rota's row 4 for that day differs and was not used\n")
      << status.out;
}

TEST_F(RotaPlanTest, ShowLabelsEachDayRotaZhibanIniOrChangedAndANewWeekStartsFromTheRota) {
  WriteFile("rota.csv", TwoWeeks());
  StartPanelOnCom(1);
  ASSERT_EQ(Send("--quiet").status, 0);
  // A person changes Tuesday and Wednesday; the planner changes Monday and Wednesday.
  ASSERT_EQ(Run("set --day 2 --line 1 person").status, 0);
  ASSERT_EQ(Run("set --day 3 --line 1 person").status, 0);
  WriteFile("rota.csv", TwoWeeks("planner", "planner"));

  const std::string thisWeek = Date(4) + " 12:00:00", nextWeek = Date(8) + " 12:00:00";
  const std::string friday = R"(["", "day 5", "", ""])";
  struct Case {
    std::string at;
    int n;  // the day, from this week's Monday
    std::string json;
  };
  const Case cases[] = {
      // Unchanged in zhiban.ini: the rota's row, changed there or not.
      {thisWeek, 0, FromRota(0, 2, Lines("mon", "planner"))},
      {thisWeek, 3, FromRota(3, 5, Lines("thu"))},
      // Changed by the person: the person's lines, over the row.
      {thisWeek, 1, Changed(1, 3, Lines("tue"), false, Lines("tue", "person"))},
      // Changed on both sides: still the person's, the rota's change told.
      {thisWeek, 2, Changed(2, 4, Lines("wed", "planner"), true, Lines("wed", "person"))},
      {thisWeek, 4, FromIni(4, friday)},
      // The next week has no base yet: the rota's rows, over the person's lines too.
      {nextWeek, 7, FromRota(7, 6, Lines("mon2"))},
      {nextWeek, 8, FromRota(8, 7, Lines("tue2"))},
      {nextWeek, 9, FromRota(9, 8, Lines("wed2"))},
      {nextWeek, 11, FromIni(11, friday)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at + " day " + std::to_string(c.n));
    const TRun run = Run("show --json --rota rota.csv --at '" + c.at + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(DayObject(run.out, Date(c.n)), c.json);
  }

  // The text says the same, with the row not used.
  const TRun text = Run("show --rota rota.csv --at '" + thisWeek + "'");
  EXPECT_NE(text.out.find("星期三 " + Date(2) +
                          ", changed in zhiban.ini, over rota.csv row 4, which was changed too\n"
                          "  line 1: person\n  line 2: wed 2\n  line 3: wed 3\n  line 4: wed 4\n"
                          "  not used, rota.csv row 4:\n    line 1: planner\n    line 2: wed 2\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("星期二 " + Date(1) + ", changed in zhiban.ini, over rota.csv row 3\n"),
            std::string::npos);

  // A damaged base is none: said, and every listed day is the rota's.
  WriteFile("zhiban.ini.rota-base", "date,line1\r\n");
  const TRun damaged = Run("show --json --rota rota.csv --at '" + thisWeek + "'");
  ASSERT_EQ(damaged.status, 0) << damaged.err;
  EXPECT_EQ(damaged.err,
            "orvessa-cli show: zhiban.ini.rota-base: row 1, column 1: not a rota base: its first row is "
            "date,line1,line2,line3,line4; taken as none: every day the rota lists is taken from it\n");
  EXPECT_EQ(DayObject(damaged.out, Date(1)), FromRota(1, 3, Lines("tue")));
}

}  // namespace
