// The dated rota: what show --json --rota reports of a week, what the other
// verbs make of it, and rota --template.
#include <sys/stat.h>

#include <array>
#include <vector>

#include "calendar_days.h"
#include "cli_fixture.h"

namespace {

using TDates = std::array<const char*, 7>;

// Monday first, as in the other weeks, so weekday `day` has its date at index day - 1.
constexpr TDates kMarchWeek = {"2027-03-08", "2027-03-09", "2027-03-10", "2027-03-11",
                               "2027-03-12", "2027-03-13", "2027-03-14"};
constexpr TDates kMonthEndWeek = {"2027-03-29", "2027-03-30", "2027-03-31", "2027-04-01",
                                  "2027-04-02", "2027-04-03", "2027-04-04"};
constexpr TDates kYearEndWeek = {"2026-12-28", "2026-12-29", "2026-12-30", "2026-12-31",
                                 "2027-01-01", "2027-01-02", "2027-01-03"};

constexpr const char* kDayNames[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};

// Texts are built by appending: GCC 12 at -O3 takes a string put in front
// of another for an overlapping copy (a false -Wrestrict).

// "d3 l2": Wednesday's second line in DistinctSettings.
std::string SettingsLine(int day, int line) {
  std::string text = "d";
  text += std::to_string(day);
  text += " l";
  text += std::to_string(line);
  return text;
}

// zhiban.ini with a line of its own everywhere.
std::string DistinctSettings() {
  std::string ini = "1\r\n0\r\n";
  for (int day = 1; day <= 7; ++day)
    for (int line = 1; line <= 4; ++line) {
      ini += SettingsLine(day, line);
      ini += "\r\n";
    }
  return ini;
}

// A day a rota gives: its weekday (1 = Monday), its row and its four lines.
struct TRotaDay {
  int day;
  // Counts the CSV's rows from 1, a header and blank rows included, so the first date under a
  // header is in row 2.
  int row;
  std::array<const char*, 4> lines;
};

// Adds the quotes and escapes nothing: the text must already be in the form JSON gives it. That is
// why a rota line holding quotes is written with backslashes in the cases below.
std::string JsonString(const std::string& text) {
  std::string json = "\"";
  json += text;
  json += "\"";
  return json;
}

// The "days" show --json prints: `rota`'s days from their rows, the others
// from DistinctSettings.
std::string ExpectedDays(const TDates& dates, const std::vector<TRotaDay>& rota) {
  // The layout is matched to the last space and comma, so a change in how show prints its days has
  // to be made here too. Each day carries its date, whether or not the rota gives it.
  std::string out = "  \"days\": [\n";
  for (int day = 1; day <= 7; ++day) {
    // Stays null for a day the rota leaves out, which then takes its lines from the settings and
    // has no "row". Otherwise it points into `rota`, which outlives the loop.
    const TRotaDay* given = nullptr;
    for (const TRotaDay& r : rota)
      if (r.day == day) given = &r;
    out += "    {\"name\": ";
    out += JsonString(kDayNames[day - 1]);
    out += ", \"date\": ";
    out += JsonString(dates[day - 1]);
    out += ", \"from\": ";
    if (given) {
      out += "\"rota\", \"row\": ";
      out += std::to_string(given->row);
    } else {
      out += "\"zhiban.ini\"";
    }
    out += ", \"lines\": [";
    for (int line = 1; line <= 4; ++line) {
      out += JsonString(given ? given->lines[line - 1] : SettingsLine(day, line));
      out += line < 4 ? ", " : "";
    }
    out += day < 7 ? "]},\n" : "]}\n";
  }
  out += "  ]\n";
  return out;
}

const std::string kRotaMember = ",\n  \"rota\": ";

// The "days" of show --json's object, up to the "rota" after them.
std::string DaysOf(const std::string& json) {
  const std::size_t at = json.find("  \"days\": [\n");
  const std::size_t end = json.find(kRotaMember, at);
  if (at == std::string::npos || end == std::string::npos) return json;
  return json.substr(at, end - at) + "\n";
}

// The "rota" member's value, the last of the object.
std::string RotaOf(const std::string& json) {
  const std::size_t at = json.find(kRotaMember);
  return at == std::string::npos
             ? json
             : json.substr(at + kRotaMember.size(), json.size() - at - kRotaMember.size() - 3);
}

// The "rota" show --json prints for rota.csv: the week asked for, and how
// many of the rota's rows lie in it.
std::string ExpectedRota(const TDates& dates, std::size_t rows) {
  std::string out = "{\"file\": \"rota.csv\", \"week_from\": ";
  out += JsonString(dates.front());
  out += ", \"week_to\": ";
  out += JsonString(dates.back());
  out += ", \"rows_in_week\": ";
  out += std::to_string(rows);
  out += "}";
  return out;
}

using RotaTest = CliTest;

TEST_F(RotaTest, ShowJsonReportsTheWeekEachRotaFileGivesAtAFixedMoment) {
  WriteSettings(DistinctSettings());
  struct Case {
    const char* what;
    std::string file;
    const char* at;
    TDates dates;
    std::vector<TRotaDay> days;
  };
  const Case cases[] = {
      {"ISO dates under a header, UTF-8 without a mark",
       "date,line1,line2,line3,line4\r\n2027-03-08,值班领导  张三,b,c,d\r\n2027-03-10,e,f,g,h\r\n",
       "2027-03-10 12:00:00",
       kMarchWeek,
       {{1, 2, {"值班领导  张三", "b", "c", "d"}}, {3, 3, {"e", "f", "g", "h"}}}},
      {"slashes, no header, a byte-order mark, a Sunday's moment",
       "\xEF\xBB\xBF"
       "2027/3/9,a,b,c,d\r\n2027/03/14,,,,\r\n",
       "2027-03-14 23:59:59",
       kMarchWeek,
       {{2, 1, {"a", "b", "c", "d"}}, {7, 2, {"", "", "", ""}}}},
      {"年月日 in GBK, LF line ends",
       "2027\xC4\xEA"
       "3\xD4\xC2"
       "12\xC8\xD5,\xD5\xC5\xC8\xFD,b,c,d\n",
       "2027-03-08 00:00:00",
       kMarchWeek,
       {{5, 1, {"张三", "b", "c", "d"}}}},
      {"the week across a month end",
       "2027-03-29,a,b,c,d\n2027-04-04,e,f,g,h\n2027-04-05,x,x,x,x\n",
       "2027-04-01 08:00:00",
       kMonthEndWeek,
       {{1, 1, {"a", "b", "c", "d"}}, {7, 2, {"e", "f", "g", "h"}}}},
      {"the week across a year end, three forms",
       "DATE,line1,line2,line3,line4\n2026-12-31,a,b,c,d\n2027/1/1,元旦,,,\n2027年1月3日,e,f,g,h\n",
       "2027-01-01 00:00:01",
       kYearEndWeek,
       {{4, 2, {"a", "b", "c", "d"}}, {5, 3, {"元旦", "", "", ""}}, {7, 4, {"e", "f", "g", "h"}}}},
      {"rows of other weeks only",
       "2027-03-07,a,b,c,d\n2027-03-15,a,b,c,d\n",
       "2027-03-10 12:00:00",
       kMarchWeek,
       {}},
      {"an empty rota", "", "2027-03-10 12:00:00", kMarchWeek, {}},
      {"blank rows and empty cells after the fifth, the apostrophe, quotes and a line break",
       "date,line1,line2,line3,line4,,\n,,,,,,\n\n2027-03-11,'=A1,''x,\"a, \"\"b\"\"\",\"two\nlines\",,\n",
       "2027-03-10 12:00:00",
       kMarchWeek,
       {{4, 4, {"=A1", "'x", "a, \\\"b\\\"", "two lines"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("rota.csv", c.file);
    const TRun run = Run(std::string("show --json --rota rota.csv --at '") + c.at + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(DaysOf(run.out), ExpectedDays(c.dates, c.days));
    EXPECT_EQ(RotaOf(run.out), ExpectedRota(c.dates, c.days.size()));
  }
}

// `text` with "{0}" to "{6}" the days of the week from `monday` and "{far}"
// a day ten weeks on.
std::string Dated(std::string text, std::chrono::sys_days monday) {
  for (int day = 0; day <= 7; ++day) {
    std::string mark = "{";
    mark += day == 7 ? "far" : std::to_string(day);
    mark += "}";
    const std::string date = IsoDate(monday + std::chrono::days(day == 7 ? 70 : day));
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), date);
  }
  return text;
}

// The verbs that take --rota, each at a moment whose week starts on `monday`:
// send at now (it opens no port: none is given that exists), the others at
// the Wednesday of 2027-03-08.
struct TVerbAt {
  std::string verb;
  std::string at;
  std::chrono::sys_days monday;
};
std::vector<TVerbAt> VerbsAt() {
  using namespace std::chrono;
  const sys_days march = sys_days(year(2027) / March / 8);
  return {{"show --json", " --at '2027-03-10 12:00:00'", march},
          {"stream --out out.bin", " --at '2027-03-10 12:00:00'", march},
          {"render --out out.png", " --at '2027-03-10 12:00:00'", march},
          {"send --device not-a-port", "", MondayOf(floor<days>(system_clock::now()))}};
}

TEST_F(RotaTest, BadRowOfTheWeekOrADateTwiceIsOneMessageNamingTheFileTheRowAndTheCell) {
  WriteSettings(DistinctSettings());
  struct Case {
    std::string file;
    std::string err;
  };
  const Case cases[] = {
      {"date,line1,line2,line3,line4\n{0},a,b,c,d\n{0},e,f,g,h\n",
       "rota.csv: row 3, column 1: {0} is given twice, in row 2 too"},
      // Twice in another week, one of them bad: which row was meant is unknown.
      {"{far},a,b,c,d\n{1},a,b,c,d\n{far},a,b\n",
       "rota.csv: row 3, column 1: {far} is given twice, in row 1 too"},
      {"{0},a,b\n", "rota.csv: row 1, column 4: a row has a date and four lines, this one 3 cells"},
      {"{far},a,b,c,d\n{6},a,b,c,d,e\n",
       "rota.csv: row 2, column 6: a day has four lines: nothing may follow the fourth"},
      {"{far},a,b\x07,c,d\n{1},a,b\x07,c,d\n",
       "rota.csv: row 2, column 3: a roster line cannot hold the control character U+0007"},
      {"{2},a,🙂,c,d\n", "rota.csv: row 1, column 3: '🙂' (U+1F642) has no GBK form"},
      {"{3},a,b,c," + std::string(32769, 'd') + "\n",
       "rota.csv: row 1, column 5: 32769 bytes in GBK, more than the 32768 a roster line may hold"},
      // The file itself: no row can be trusted.
      {"{far},\"a,b,c,d\n", "rota.csv: row 1, column 2: a quote is never closed"},
  };
  for (const TVerbAt& v : VerbsAt()) {
    SCOPED_TRACE(v.verb);
    for (const Case& c : cases) {
      SCOPED_TRACE(Dated(c.file, v.monday));
      WriteFile("rota.csv", Dated(c.file, v.monday));
      // Nothing shown, written or sent: send opens no port.
      const TRun run = Run(v.verb + " --rota rota.csv" + v.at);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      std::string err = "orvessa-cli ";
      err += v.verb.substr(0, v.verb.find(' '));
      err += ": ";
      err += Dated(c.err, v.monday);
      err += "\n";
      EXPECT_EQ(run.err, err);
      EXPECT_EQ(Entries(), (std::set<std::string>{"rota.csv", "zhiban.ini"}));
    }
  }
  const TRun missing = Run("show --rota nope.csv");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "orvessa-cli show: cannot read nope.csv: no such file\n");
  const TRun atAlone = Run("show --at '2027-03-10 12:00:00'");
  EXPECT_EQ(atAlone.status, 2);
  EXPECT_TRUE(atAlone.err.starts_with("orvessa-cli show: --at picks a week of --rota, which is not given\n"))
      << atAlone.err;
}

TEST_F(RotaTest, BadRowWithNoDateOrOfAnotherWeekIsToldAndTheWeekComesFromTheGoodRows) {
  WriteSettings(DistinctSettings());
  const char* const kGood = "{1},x1,x2,x3,x4\n";
  struct Case {
    std::string row;  // put after the good row
    std::string told;
  };
  const Case cases[] = {
      // A date that is none, months ahead, as a typing slip makes one.
      {"2027-06-31,a,b,c,d\n", "row 2, column 1: not a date: give 2027-01-04, 2027/1/4 or 2027年1月4日"},
      {",a,b,c,d\n", "row 2, column 1: no date: a row's first cell is its date"},
      {"08.03.2027,a,b\n", "row 2, column 1: not a date: give 2027-01-04, 2027/1/4 or 2027年1月4日"},
      {"{far},a,b\n", "row 2, column 4: a row has a date and four lines, this one 3 cells"},
      {"{far},a,b,c,d,e\n", "row 2, column 6: a day has four lines: nothing may follow the fourth"},
      {"{far},a,🙂,c,d\n", "row 2, column 3: '🙂' (U+1F642) has no GBK form"},
  };
  for (const TVerbAt& v : VerbsAt()) {
    SCOPED_TRACE(v.verb);
    // What the verb leaves: show's output, stream's and render's file; send's is its error.
    const std::size_t out = v.verb.find("out.");
    const std::string file = out == std::string::npos ? "stdout.txt" : v.verb.substr(out);
    WriteFile("rota.csv", Dated(kGood, v.monday));
    const TRun good = Run(v.verb + " --rota rota.csv" + v.at);
    const std::string made = Slurp(file);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.row);
      std::filesystem::remove(dir_ / file);
      WriteFile("rota.csv", Dated(kGood + c.row, v.monday));
      const TRun run = Run(v.verb + " --rota rota.csv" + v.at);
      // The week is the good rows' (send goes on to its port), the bad row told.
      EXPECT_EQ(run.status, good.status);
      std::string told = "orvessa-cli ";
      told += v.verb.substr(0, v.verb.find(' '));
      told += ": rota.csv: ";
      told += Dated(c.told, v.monday);
      told += "; the row is skipped\n";
      EXPECT_EQ(run.err, told + good.err);
      EXPECT_TRUE(Slurp(file) == made);
    }
  }
}

// DistinctSettings with Tuesday and Sunday as kRotaOfTwoDays gives them,
// in GBK: 二 is B6 FE, 日 C8 D5.
std::string SettingsWithRotaDays() {
  // Has the same layout as DistinctSettings, which it must keep to: the test below needs the two
  // files to differ in Tuesday's and Sunday's lines alone.
  std::string ini = "1\r\n0\r\n";
  for (int day = 1; day <= 7; ++day)
    for (int line = 1; line <= 4; ++line) {
      if (day == 2) {
        // The space belongs to the line and also ends the hex escape, so the number has to be
        // appended after it.
        ini += "\xB6\xFE ";
        ini += std::to_string(line);
      } else {
        ini += day == 7 ? "\xC8\xD5" : SettingsLine(day, line);
      }
      ini += "\r\n";
    }
  return ini;
}

// The days the week of 2027-03-10 takes from it, among others' rows.
const char kRotaOfTwoDays[] =
    "date,line1,line2,line3,line4\r\n2027-03-07,x,x,x,x\r\n2027-03-09,二 1,二 2,二 3,二 4\r\n"
    "2027-03-14,日,日,日,日\r\n2027-03-15,y,y,y,y\r\n";

TEST_F(RotaTest, StreamFramesAndRenderOfARotaAreThoseOfASettingsFileHoldingItsLines) {
  WriteFile("rota.csv", kRotaOfTwoDays);
  WriteFile("merged.ini", SettingsWithRotaDays());
  WriteSettings(DistinctSettings());
  const std::string before = Slurp("zhiban.ini");
  for (const char* verb : {"stream --out", "frames --out", "render --out"}) {
    SCOPED_TRACE(verb);
    // The output name sits in the middle of the arguments, so %s holds its place until `out` puts
    // a name there.
    const std::string run = std::string(verb) + " %s.bin --at '2027-03-10 12:00:00' ";
    // Gives the exit status of a run that writes name.bin. Each verb overwrites the three files of
    // the verb before it, so they have to be compared within the same round.
    auto out = [&](const char* name, const std::string& more) {
      std::string args = run;
      args.replace(args.find("%s"), 2, name);
      return Run(args + more).status;
    };
    ASSERT_EQ(out("rota", "--rota rota.csv"), 0);
    ASSERT_EQ(out("merged", "--ini merged.ini"), 0);
    ASSERT_EQ(out("plain", ""), 0);
    // Comparing inside EXPECT_TRUE keeps the binary contents out of a failure message.
    EXPECT_TRUE(Slurp("rota.bin") == Slurp("merged.bin"));
    // Without this, a tool that ignored both --rota and --ini would pass the comparison above.
    EXPECT_FALSE(Slurp("rota.bin") == Slurp("plain.bin"));
  }
  // The rota from standard input, as a relay over ssh sends it; not both
  // files from there.
  ASSERT_EQ(RunIn("", "stream --at '2027-03-10 12:00:00' --out piped.bin --rota - <rota.csv").status, 0);
  // The loop left render's picture in merged.bin, so the stream is written again for the
  // comparison.
  ASSERT_EQ(Run("stream --at '2027-03-10 12:00:00' --out merged.bin --ini merged.ini").status, 0);
  EXPECT_TRUE(Slurp("piped.bin") == Slurp("merged.bin"));
  const TRun both = Run("stream --at '2027-03-10 12:00:00' --out both.bin --rota - --ini - <rota.csv");
  EXPECT_EQ(both.status, 2);
  EXPECT_TRUE(both.err.starts_with("orvessa-cli stream: --ini and --rota cannot both read standard input\n"))
      << both.err;
  // A week the rota does not list is zhiban.ini's.
  ASSERT_EQ(Run("stream --at '2027-03-24 12:00:00' --out rota.bin --rota rota.csv").status, 0);
  // 24 March lies in the week from 22 to 28 March, for which the rota has no row. The plain stream
  // is made anew for that week, since the bytes are compared at the same moment.
  ASSERT_EQ(Run("stream --at '2027-03-24 12:00:00' --out plain.bin").status, 0);
  EXPECT_TRUE(Slurp("rota.bin") == Slurp("plain.bin"));
  EXPECT_EQ(Slurp("zhiban.ini"), before);
  // The full list also shows that the refused run left no both.bin and that no temporary stayed
  // behind.
  EXPECT_EQ(Entries(), (std::set<std::string>{"merged.bin", "merged.ini", "piped.bin", "plain.bin",
                                              "rota.bin", "rota.csv", "zhiban.ini"}));
}

TEST_F(RotaTest, RotaFromAPipeIsReadAndANameThatIsNoFileSaysWhatItIs) {
  WriteFile("rota.csv", kRotaOfTwoDays);
  WriteSettings(DistinctSettings());
  ASSERT_EQ(Run("stream --at '2027-03-10 12:00:00' --out file.bin --rota rota.csv").status, 0);
  std::filesystem::create_directory(dir_ / "plans");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* before;  // shell commands before the run
    const char* rota;
    int status;
    const char* err;
  };
  const Case cases[] = {
      // A pipe by name, as <(...) gives one, and a FIFO with its writer.
      {"cat rota.csv |", "/dev/stdin", 0, ""},
      {"(cat rota.csv >fifo &) &&", "fifo", 0, ""},
      {"", "plans", 1, "cannot read plans: a directory, not a file"},
      {"", "/dev/null", 1, "cannot read /dev/null: a device, not a file"},
      // No rota came, as for --ini -: not a rota of no days.
      {"</dev/null", "-", 1, "standard input is empty: no rota came"},
      {": |", "-", 1, "standard input is empty: no rota came"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.rota);
    const TRun run =
        RunIn(c.before, std::string("stream --at '2027-03-10 12:00:00' --out out.bin --rota ") + c.rota);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, *c.err ? std::string("orvessa-cli stream: ") + c.err + "\n" : "");
    if (c.status == 0)
      EXPECT_TRUE(Slurp("out.bin") == Slurp("file.bin"));
    else
      EXPECT_FALSE(Exists("out.bin"));
    std::filesystem::remove(dir_ / "out.bin");
  }
}

TEST_F(RotaTest, ShowLabelsEachDayWithItsDateAndWhereItsLinesCameFrom) {
  WriteFile("rota.csv", kRotaOfTwoDays);
  WriteSettings(DistinctSettings());
  // Late on Sunday is still the week from 8 March. The rows for 7 and 15 March lie one day outside
  // it at either end, yet they count as rows: with the header as row 1, 9 March is row 3 and 14
  // March row 4.
  const TRun run = Run("show --rota rota.csv --at '2027-03-14 23:00:00'");
  EXPECT_EQ(run.status, 0) << run.err;
  std::string labels;
  // Collects each label from its day name up to and including the line end. The search then goes
  // on from that line end, so the loop moves forward and takes a line once.
  for (std::size_t at = 0; (at = run.out.find("星期", at)) != std::string::npos; at = run.out.find('\n', at))
    labels += run.out.substr(at, run.out.find('\n', at) - at + 1);
  EXPECT_EQ(labels,
            "星期一 2027-03-08, from zhiban.ini\n"
            "星期二 2027-03-09, from rota.csv row 3\n"
            "星期三 2027-03-10, from zhiban.ini\n"
            "星期四 2027-03-11, from zhiban.ini\n"
            "星期五 2027-03-12, from zhiban.ini\n"
            "星期六 2027-03-13, from zhiban.ini\n"
            "星期日 2027-03-14, from rota.csv row 4\n");
  // The labels alone would not show that the rota's text stands under them, so one day is checked
  // together with its first line.
  EXPECT_NE(run.out.find("星期二 2027-03-09, from rota.csv row 3\n  line 1: 二 1\n"), std::string::npos)
      << run.out;
}

// A week the rota has no row in says so, naming the rota and the week;
// one it has a row in, or a show without a rota, says nothing of it.
TEST_F(RotaTest, ShowSaysWhenTheRotaHasNoRowInTheWeek) {
  WriteFile("rota.csv", kRotaOfTwoDays);
  WriteSettings(DistinctSettings());
  struct Case {
    const char* args;
    const char* named;  // the rota as the line names it; nullptr: no line
  };
  for (const Case c : {Case{"--rota rota.csv --at '2027-03-22 00:00:00'", "rota.csv"},
                       Case{"--rota - --at '2027-03-28 23:59:59' <rota.csv", "standard input"},
                       Case{"--rota rota.csv --at '2027-03-14 23:59:59'", nullptr}, Case{"", nullptr}}) {
    SCOPED_TRACE(c.args);
    const TRun run = Run(std::string("show ") + c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    if (!c.named) {
      EXPECT_EQ(run.out.find("no row"), std::string::npos) << run.out;
      continue;
    }
    // Between the link settings and the days.
    std::string said = "\nspeed: 57600\n";
    said += c.named;
    said += " has no row in the week 2027-03-22 to 2027-03-28: every day is from zhiban.ini\n星期一 ";
    EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
  }
}

TEST_F(RotaTest, TemplateIsWholeWeeksOfTheSettingsLinesThatShowReadsBack) {
  WriteSettings(DistinctSettings());
  ASSERT_EQ(Run("rota --template t.csv --from 2027/3/31 --weeks 2").status, 0);
  std::string expected =
      "\xEF\xBB\xBF"
      "date,line1,line2,line3,line4\r\n";
  const char* dates[] = {"2027-03-29", "2027-03-30", "2027-03-31", "2027-04-01", "2027-04-02",
                         "2027-04-03", "2027-04-04", "2027-04-05", "2027-04-06", "2027-04-07",
                         "2027-04-08", "2027-04-09", "2027-04-10", "2027-04-11"};
  for (int i = 0; i < 14; ++i) {
    expected += dates[i];
    for (int line = 1; line <= 4; ++line) {
      expected += ",";
      expected += SettingsLine(i % 7 + 1, line);
    }
    expected += "\r\n";
  }
  EXPECT_EQ(Slurp("t.csv"), expected);

  // GBK, with the apostrophe before a line a spreadsheet would run; read back
  // as it was written, every day from the rota.
  WriteSettings("1\r\n0\r\n=SUM(A1)\r\n\xD5\xC5\xC8\xFD\r\n");
  ASSERT_EQ(Run("rota --template t.csv --from 2027-03-08 --weeks 1 --encoding gbk").status, 0);
  EXPECT_TRUE(Slurp("t.csv").starts_with(
      "date,line1,line2,line3,line4\r\n2027-03-08,'=SUM(A1),\xD5\xC5\xC8\xFD,,\r\n"))
      << Slurp("t.csv");
  const TRun shown = Run("show --json --rota t.csv --at '2027-03-08 09:00:00'");
  const TRun plain = Run("show --json");
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out.substr(0, shown.out.find("\"days\"")), plain.out.substr(0, plain.out.find("\"days\"")));
  for (int row = 2; row <= 8; ++row)
    EXPECT_NE(shown.out.find("\"from\": \"rota\", \"row\": " + std::to_string(row)), std::string::npos)
        << row;

  const TRun badDate = Run("rota --template t.csv --from 2027-02-30");
  EXPECT_EQ(badDate.status, 2);
  EXPECT_TRUE(
      badDate.err.starts_with("orvessa-cli rota: --from must be a date as 2027-01-04, 2027/1/4 or "
                              "2027年1月4日, not '2027-02-30'\n"))
      << badDate.err;

  // The last whole week a rota can hold is written and read back; a week
  // that runs into year 10000, which no rota holds, is refused, nothing written.
  WriteSettings(DistinctSettings());
  std::filesystem::remove(dir_ / "t.csv");
  ASSERT_EQ(Run("rota --template t.csv --from 9999-12-26 --weeks 1").status, 0);
  EXPECT_TRUE(Slurp("t.csv").ends_with("\r\n9999-12-26,d7 l1,d7 l2,d7 l3,d7 l4\r\n")) << Slurp("t.csv");
  const TRun last = Run("show --rota t.csv --at '9999-12-26 23:59:59'");
  EXPECT_EQ(last.status, 0) << last.err;
  std::filesystem::remove(dir_ / "t.csv");
  struct Case {
    const char* args;
    const char* monday;
  };
  for (const Case c :
       {Case{"--from 9999-12-31", "9999-12-27"}, Case{"--from 9999-11-03 --weeks 9", "9999-11-01"}}) {
    SCOPED_TRACE(c.args);
    const TRun beyond = Run(std::string("rota --template t.csv ") + c.args);
    EXPECT_EQ(beyond.status, 2);
    EXPECT_TRUE(beyond.err.starts_with(std::string("orvessa-cli rota: the weeks from ") + c.monday +
                                       " run past 9999-12-31, the last day a rota can hold\n"))
        << beyond.err;
    EXPECT_FALSE(Exists("t.csv"));
  }
}

}  // namespace
