// orvessa-cli status: the send record read back, panel by panel.
#include <string>
#include <vector>

#include <memory>
#include <set>

#include "cli_fixture.h"
#include "panel_line.h"
#include "roster/send_record.h"
#include "test_locales.h"

namespace {

// Writes send records into zhiban.ini.sends, by hand or through real sends, then runs `status` and
// checks its exit status, its plain text and its JSON. Records made here share an origin and a
// duration, so a test states only the device, time, week and outcome it is about. Records must be
// appended before the run that is to see them, since each run reads the file afresh. Passing --at
// fixes the moment a run judges by, which keeps the expected warnings independent of the day the
// tests run.
TSendRecord Attempt(const std::string& device, const std::string& at, const std::string& week,
                    TSendResult result = TSendResult::Sent, const std::string& message = "") {
  TSendRecord r;
  // The record keeps the offset from UTC, while the times `status` prints, and so the expected
  // texts below, are without it.
  r.at = at + " +08:00";
  r.origin = "cli";
  r.device = device;
  r.week = week;
  r.result = result;
  r.message = message;
  r.seconds = 3.1;
  return r;
}

// What status --json says, flattened by a JSON reader of its own so that
// the object is checked to be JSON too: a line per device, "device: last
// result week at origin message", an unconfirmed delivery and the days not
// from zhiban.ini ("3:changed:4!" a person's lines over row 4, which changed
// too), "| last_sent week at" or none; then the warnings, then ok.
constexpr char kFlatten[] = R"py(/usr/bin/python3 -c 'import json,sys
d=json.load(sys.stdin)
def extra(l):
  e=[str(i+1)+":"+y["from"]+(":"+str(y["row"]) if "row" in y else "")+("!" if y.get("rota_changed") else "") for i,y in enumerate(l["days"]) if y["from"]!="zhiban.ini"]
  return (" unconfirmed" if not l["delivery_confirmed"] else "")+(" ["+" ".join(e)+"]" if e else "")
for x in d["devices"]:
  l=x["last"]; s=x["last_sent"]
  print(x["device"]+": "+" ".join([l["result"],l["week"],l["at"],l["origin"],l["message"]])+extra(l)+" | "+(s["week"]+" "+s["at"] if s else "none"))
for w in d["warnings"]: print("warning: "+w)
print("ok" if d["ok"] else "not ok")
assert d["record"]=="zhiban.ini.sends"')py";

// One record file and what `status` must say of it at a given moment. The flat text serves twice:
// whole against the JSON, and its warning lines one by one against the plain output.
struct TStatusCase {
  std::string situation;
  std::vector<TSendRecord> records;
  std::string tail;  // bytes after them
  std::string at;
  int status;
  std::string flat;
};

class StatusVerbTest : public CliTest {
 protected:
  // Python's error output goes into flat.txt as well, so when the JSON does not parse or the
  // script's assert fails, the traceback is shown as the failure message.
  std::string Flat(const std::string& json) {
    WriteFile("status.json", json);
    const std::string command =
        "cd '" + dir_.string() + "' && " + kFlatten + " < status.json > flat.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << Slurp("flat.txt");
    return Slurp("flat.txt");
  }
};

}  // namespace

TEST_F(StatusVerbTest, TellsEachPanelsWeekAndWhatNeedsALook) {
  const TSendRecord monday = Attempt("/dev/com1", "2027-01-04 00:05:02", "2027-01-04");
  // Later than the Monday send to the same device, so the last attempt and the last successful
  // send are two different records, and both must be reported.
  const TSendRecord failed = Attempt("/dev/com1", "2027-01-05 00:05:03", "2027-01-04", TSendResult::Failed,
                                     "Com error: /dev/com1: held by another program");
  const TSendRecord stopped =
      Attempt("/dev/com1", "2027-01-05 09:00:00", "2027-01-04", TSendResult::Interrupted,
              "interrupted by SIGINT after 4096 of 16136 bytes");
  const TSendRecord older = Attempt("/dev/com2", "2026-12-28 00:05:00", "2026-12-28");
  TSendRecord overPerson = monday;
  // The three days trace to "1:rota:2", "2:changed:3" and "3:changed:4!": the number is the rota
  // row, the second flag turns rota into changed, and the third adds the mark. Index 0 is Monday.
  // Only the day with both flags set, Wednesday, brings a warning.
  overPerson.days[0] = {2, false, false};
  overPerson.days[1] = {3, true, false};
  overPerson.days[2] = {4, true, true};
  overPerson.skippedRows = {"row 9, column 1: 2027-13-01 is no date"};
  TSendRecord unconfirmed = monday;
  unconfirmed.deliveryUnconfirmed = true;
  // The two spaces after cli are no slip: the empty message is still joined with a space, and the
  // separator brings its own.
  const std::string monLine =
      "/dev/com1: sent 2027-01-04 2027-01-04 00:05:02 cli  | 2027-01-04 2027-01-04 00:05:02\n";
  // The second and third cases sit on either side of the week's end: Sunday 23:59:59 still counts
  // as the week sent and exits 0, and one second later, Monday 00:00:00, the same record is out of
  // date and exits 1.
  const TStatusCase cases[] = {
      {"first send: nothing yet",
       {},
       "",
       "2027-01-04 08:00:00",
       1,
       "warning: nothing has ever been sent to a panel (zhiban.ini.sends holds no send)\nnot ok\n"},
      {"a send this week", {monday}, "", "2027-01-10 23:59:59", 0, monLine + "ok\n"},
      {"a week later",
       {monday},
       "",
       "2027-01-11 00:00:00",
       1,
       monLine + "warning: /dev/com1 shows the week of 2027-01-04, not the week of 2027-01-11\nnot ok\n"},
      {"a failed send after a good one",
       {monday, failed},
       "",
       "2027-01-05 08:00:00",
       1,
       "/dev/com1: failed 2027-01-04 2027-01-05 00:05:03 cli Com error: /dev/com1: held by another program | "
       "2027-01-04 2027-01-04 00:05:02\n"
       "warning: /dev/com1: the last send, at 2027-01-05 00:05:03, failed: Com error: /dev/com1: held by "
       "another program\nnot ok\n"},
      {"an interrupted one, never sent",
       {stopped},
       "",
       "2027-01-05 10:00:00",
       1,
       "/dev/com1: interrupted 2027-01-04 2027-01-05 09:00:00 cli interrupted by SIGINT after 4096 of 16136 "
       "bytes | none\n"
       "warning: /dev/com1: the last send, at 2027-01-05 09:00:00, was interrupted: interrupted by SIGINT "
       "after 4096 of 16136 bytes\n"
       "warning: /dev/com1: no send to it has ever succeeded, so what it shows is not known\nnot ok\n"},
      {"several devices, one behind",
       {older, monday},
       "",
       "2027-01-06 12:00:00",
       1,
       monLine + "/dev/com2: sent 2026-12-28 2026-12-28 00:05:00 cli  | 2026-12-28 2026-12-28 00:05:00\n" +
           "warning: /dev/com2 shows the week of 2026-12-28, not the week of 2027-01-04\nnot ok\n"},
      {"a person's day over a rota row that changed too, a bad rota row skipped",
       {overPerson},
       "",
       "2027-01-05 08:00:00",
       1,
       "/dev/com1: sent 2027-01-04 2027-01-04 00:05:02 cli  [1:rota:2 2:changed:3 3:changed:4!] | 2027-01-04 "
       "2027-01-04 00:05:02\n"
       "warning: /dev/com1 shows a person's lines for 星期三 2027-01-06; the rota's row 4 for that day "
       "differs "
       "and was not used\n"
       "warning: /dev/com1 shows the week of 2027-01-04, made without a row of the rota that could not be "
       "read: "
       "row 9, column 1: 2027-13-01 is no date\nnot ok\n"},
      {"a server that did not confirm the delivery: told, no warning",
       {unconfirmed},
       "",
       "2027-01-05 08:00:00",
       0,
       "/dev/com1: sent 2027-01-04 2027-01-04 00:05:02 cli  unconfirmed | 2027-01-04 2027-01-04 "
       "00:05:02\nok\n"},
      {"a damaged record tail",
       {monday},
       SendRecordLine(older).substr(0, 50),
       "2027-01-06 12:00:00",
       1,
       monLine + "warning: zhiban.ini.sends: line 2 is damaged and was passed over\nnot ok\n"},
  };
  for (const TStatusCase& c : cases) {
    // Each case needs a file of its own records only; the first case, with no records and no tail,
    // runs with no file at all.
    std::filesystem::remove(dir_ / "zhiban.ini.sends");
    for (const TSendRecord& r : c.records) AppendSendRecord((dir_ / "zhiban.ini.sends").string(), r);
    if (!c.tail.empty()) std::ofstream(dir_ / "zhiban.ini.sends", std::ios::app | std::ios::binary) << c.tail;
    const TRun run = Run("status --at '" + c.at + "' --json");
    EXPECT_EQ(run.status, c.status) << c.situation;
    EXPECT_EQ(run.err, "") << c.situation;
    EXPECT_EQ(Flat(run.out), c.flat) << c.situation << "\n" << run.out;
    // The plain text says the same warnings.
    const TRun text = Run("status --at '" + c.at + "'");
    EXPECT_EQ(text.status, c.status) << c.situation;
    // Takes each warning from its start up to the line break and looks for it in the plain text;
    // starting again at at + 1 moves past the one just checked.
    for (std::size_t at = c.flat.find("warning: "); at != std::string::npos;
         at = c.flat.find("warning: ", at + 1))
      EXPECT_NE(text.out.find(c.flat.substr(at, c.flat.find('\n', at) - at)), std::string::npos)
          << c.situation << "\n"
          << text.out;
  }
}

TEST_F(StatusVerbTest, TwelveSendsAtOnceLeaveTwelveWholeRecords) {
  constexpr int kSends = 12;
  std::vector<std::unique_ptr<TPanelLine>> lines;
  std::string sends;
  for (int i = 0; i < kSends; ++i) {
    lines.push_back(std::make_unique<TPanelLine>());
    ASSERT_FALSE(lines.back()->Path().empty());
    // The trailing & puts each send in the background, so the twelve run side by side and append
    // to the same record file.
    sends += "'" ORVESSA_CLI "' send --quiet --device " + lines.back()->Path() + " & ";
  }
  // The wait holds the shell until every send has ended. Without operands it returns 0 whatever
  // the sends returned, so how each one went is read from its record below.
  const std::string command = "cd '" + dir_.string() + "' && { " + sends + "wait; }";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const TSendRecordReading reading = ReadSendRecord((dir_ / "zhiban.ini.sends").string());
  EXPECT_TRUE(reading.damagedLines.empty());
  // Twelve records, together with each of the twelve devices being found below, leave exactly one
  // record per device: none lost and none doubled.
  ASSERT_EQ(reading.records.size(), static_cast<std::size_t>(kSends));
  std::set<std::string> devices;
  for (const TSendRecord& r : reading.records) {
    devices.insert(r.device);
    EXPECT_EQ(r.result, TSendResult::Sent) << r.device << ": " << r.message;
    EXPECT_EQ(r.origin, "cli");
  }
  for (const auto& line : lines) {
    EXPECT_EQ(devices.count(line->Path()), 1u) << line->Path();
    EXPECT_EQ(line->Received().size(), kUploadBytes);
  }
  // status names each of them, with no warning for this week.
  const TRun run = Run("status");
  EXPECT_EQ(run.status, 0) << run.out;
  for (const auto& line : lines)
    EXPECT_NE(run.out.find(line->Path() + ": shows the week of "), std::string::npos);
}

TEST_F(StatusVerbTest, WithARotaItWarnsOfTheDaysTheRotaNowGivesOtherwise) {
  TSendRecord sent = Attempt("/dev/com1", "2027-01-04 00:05:02", "2027-01-04");
  // SetLine counts days from 1, so day 2 is Tuesday 2027-01-05, the date of the rota row below;
  // the days array counts from 0, so days[4] is Friday.
  for (int line = 1; line <= 4; ++line) sent.roster.SetLine(2, line, "duty " + std::to_string(line));
  AppendSendRecord((dir_ / "zhiban.ini.sends").string(), sent);
  const std::string header = "date,line1,line2,line3,line4\r\n";
  // The rota as it was sent: no warning.
  WriteFile("rota.csv", header + "2027-01-05,duty 1,duty 2,duty 3,duty 4\r\n");
  const TRun same = Run("status --rota rota.csv --at '2027-01-06 12:00:00'");
  EXPECT_EQ(same.status, 0) << same.out << same.err;
  // Tuesday changed since, and Friday planned anew; a day of another week is not the panel's.
  WriteFile("rota.csv", header + "2027-01-05,duty 1,duty 2,duty 3,someone else\r\n2027-01-08,a,b,c,d\r\n" +
                            "2027-01-12,a,b,c,d\r\n");
  // Only the fourth line of Tuesday differs from what was sent. Friday 2027-01-08 was empty in the
  // record and now has a row, and 2027-01-12 falls in the next week, so the warning must name
  // Tuesday and Friday alone.
  const TRun changed = Run("status --rota rota.csv --at '2027-01-06 12:00:00'");
  EXPECT_EQ(changed.status, 1);
  // A person's Friday stands over the rota's row: the rota saying otherwise there is no news.
  TSendRecord kept = sent;
  // One second later than the first send, which makes this the latest record of the device. The
  // offset is written out because the field is set directly and not through Attempt.
  kept.at = "2027-01-04 00:05:03 +08:00";
  kept.days[4] = {3, true, false};
  AppendSendRecord((dir_ / "zhiban.ini.sends").string(), kept);
  const TRun overKept = Run("status --rota rota.csv --at '2027-01-06 12:00:00'");
  // The line break right after Tuesday is part of the check: with Friday still listed, a comma
  // would stand there.
  EXPECT_NE(overKept.out.find("the rota now says otherwise for 星期二\n"), std::string::npos) << overKept.out;
  AppendSendRecord((dir_ / "zhiban.ini.sends").string(), sent);
  EXPECT_NE(
      changed.out.find("warning: /dev/com1 shows the week of 2027-01-04 as sent at 2027-01-04 00:05:02; the "
                       "rota now says otherwise for 星期二, 星期五\n"),
      std::string::npos)
      << changed.out;
}

TEST_F(StatusVerbTest, ReadsInTheLanguageOfTheLocaleAndItsJsonStaysAsItIs) {
  ASSERT_TRUE(MakeTestLocales(dir_ / "locales")) << "localedef failed";
  AppendSendRecord((dir_ / "zhiban.ini.sends").string(),
                   Attempt("/dev/com1", "2027-01-04 00:05:02", "2027-01-04"));
  // A failure after a success makes the text show both the last success and the last attempt, and
  // the later --at adds the warning of an old week, so one run covers all these translated lines.
  AppendSendRecord((dir_ / "zhiban.ini.sends").string(),
                   Attempt("/dev/com1", "2027-01-05 00:05:03", "2027-01-04", TSendResult::Failed,
                           "Com error: /dev/com1: held by another program"));
  const std::string zh = InLocale(dir_ / "locales", "LANG=zh_CN.UTF-8");
  const TRun text = RunIn(zh, "status --at '2027-01-11 08:00:00'");
  EXPECT_EQ(text.status, 1);
  // The failure message is expected as it was recorded, in English within the Chinese sentence;
  // the 3.1 seconds come from Attempt.
  EXPECT_EQ(text.out,
            "/dev/com1：显示 2027-01-04 起的一周\n"
            "  最近一次成功：已发送 2027-01-04 起的一周，于 2027-01-04 00:05:02（cli，3.1 秒）\n"
            "  最近一次尝试：发送 2027-01-04 起的一周失败，于 2027-01-05 00:05:03（cli，3.1 秒）：Com error: "
            "/dev/com1: held by another program\n"
            "警告：/dev/com1：最近一次发送（2027-01-05 00:05:03）失败：Com error: /dev/com1: held by another "
            "program\n"
            "警告：/dev/com1 显示的是 2027-01-04 起的一周，而不是 2027-01-11 起的一周\n");
  const std::string json = " --at '2027-01-11 08:00:00' --json";
  // The same records and the same moment under two locales must give identical bytes, so a program
  // reading the JSON need not care about the language.
  EXPECT_EQ(RunIn(zh, "status" + json).out, RunIn(InLocale(dir_ / "locales", "LANG=C"), "status" + json).out);
}
