// The daily send as the package installs it: the user units (and the web
// page's) pass systemd-analyze, and the service's command line, run as systemd runs it,
// loads the rota's week into a virtual panel.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "calendar_days.h"
#include "child_process.h"
#include "deb_package_fixture.h"

namespace {

using namespace deb_test;

const fs::path kUnits = "usr/lib/systemd/user";

// The settings of a unit file's section: "ExecStart" -> its value.
std::map<std::string, std::string> Section(const std::string& unit, const std::string& name) {
  std::map<std::string, std::string> values;
  std::istringstream in(unit);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[")) inside = line == "[" + name + "]";
    const std::size_t equals = line.find('=');
    if (inside && !line.starts_with("#") && equals != std::string::npos)
      values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// What systemd makes of a command line free of quotes, backslashes and
// variables: its words split at blanks, %h the home folder.
std::vector<std::string> CommandWords(const std::string& line, const std::string& home) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    for (std::size_t at; (at = word.find("%h")) != std::string::npos;) word.replace(at, 2, home);
    words.push_back(word);
  }
  return words;
}

// A child running `argv` in `dir` with only `env`, its output in files.
std::unique_ptr<TChild> Spawn(const std::vector<std::string>& argv, const fs::path& dir,
                              const std::vector<std::string>& env, const fs::path& out, const fs::path& err) {
  return std::make_unique<TChild>(argv, dir, TChildOutput::File(out), TChildOutput::File(err), env);
}

// The exit status of `child`; -2 when it did not end within 20 s.
int StatusOf(TChild& child) { return child.WaitWithin(std::chrono::seconds(20)); }

// Waits up to 10 s for `path` to hold a line that begins with `start`; that line.
std::string LineOf(const fs::path& path, const std::string& start) {
  for (int i = 0; i < 1000; ++i) {
    std::istringstream in(Slurp(path));
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(start)) return line;
    ::usleep(10000);
  }
  return "";
}

TEST_F(DebPackageTest, DailySendUnitsPassSystemdAnalyzeAndRunDailyAndAfterAMissedDay) {
  const fs::path units = *dir_ / "units";
  fs::create_directories(units);
  fs::create_directories(*dir_ / "runtime");
  for (const char* name : {"orvessa-send.service", "orvessa-send.timer", "orvessa-send@.service",
                           "orvessa-send@.timer", "orvessa-web.service"}) {
    std::string unit = Slurp(Root() / kUnits / name);
    ASSERT_FALSE(unit.empty()) << name << " is not in the package";
    // verify looks for the tool where the package puts it; here it is in the unpacked root.
    for (std::size_t at; (at = unit.find(" /usr/bin/orvessa-cli")) != std::string::npos ||
                         (at = unit.find("=/usr/bin/orvessa-cli")) != std::string::npos;)
      unit.replace(at + 1, 20, (Root() / "usr/bin/orvessa-cli").string());
    std::ofstream(units / name, std::ios::binary) << unit;
  }
  // The manual page its Documentation names is the package's.
  const TShellRun verify = RunMerged(
      "MANPATH=" + Quoted(Root() / "usr/share/man") + " XDG_RUNTIME_DIR=" + Quoted(*dir_ / "runtime") +
      " systemd-analyze --user verify " + Quoted(units / "orvessa-send.timer") + " " +
      Quoted(units / "orvessa-send.service") + " " + Quoted(units / "orvessa-send@hall.timer") + " " +
      Quoted(units / "orvessa-send@hall.service") + " " + Quoted(units / "orvessa-web.service"));
  EXPECT_EQ(verify.status, 0) << verify.out;
  EXPECT_EQ(verify.out, "");

  const auto timer = Section(Slurp(Root() / kUnits / "orvessa-send.timer"), "Timer");
  EXPECT_EQ(timer.at("OnCalendar"), "*-*-* 00:05:00");
  EXPECT_EQ(timer.at("Persistent"), "true");
  EXPECT_EQ(Section(Slurp(Root() / kUnits / "orvessa-send.timer"), "Install").at("WantedBy"),
            "timers.target");
  // The plain send and each panel's own, alike but for their options file;
  // a failure notified and tried again three times five minutes apart
  // within the start limit, a usage error not.
  for (const std::string name : {"orvessa-send", "orvessa-send@"}) {
    SCOPED_TRACE(name);
    const std::string unit = Slurp(Root() / kUnits / (name + ".service"));
    const auto service = Section(unit, "Service");
    EXPECT_EQ(service.at("Type"), "oneshot");
    EXPECT_EQ(service.at("WorkingDirectory"), "%h");
    EXPECT_EQ(service.at("Restart"), "on-failure");
    EXPECT_EQ(service.at("RestartSec"), "5min");
    EXPECT_EQ(service.at("RestartPreventExitStatus"), "2");
    EXPECT_EQ(Section(unit, "Unit").at("StartLimitBurst"), "4");
    EXPECT_EQ(Section(unit, "Unit").at("StartLimitIntervalSec"), "30min");
    const std::string conf = name == "orvessa-send" ? "send.conf" : "%i.conf";
    EXPECT_EQ(service.at("ExecStart"),
              "/usr/bin/orvessa-cli send --log --notify --options %h/.config/orvessa/" + conf);
    const auto timer = Section(Slurp(Root() / kUnits / (name + ".timer")), "Timer");
    EXPECT_EQ(timer.at("OnCalendar"), "*-*-* 00:05:00");
    EXPECT_EQ(timer.at("Persistent"), "true");
  }
}

// The web page's service (verified with the daily send's units above): the
// page of the home folder's zhiban.ini, started at login once enabled.
TEST_F(DebPackageTest, WebServiceServesTheHomeFoldersWeekOnceEnabled) {
  const std::string unit = Slurp(Root() / kUnits / "orvessa-web.service");
  const auto service = Section(unit, "Service");
  EXPECT_EQ(service.at("ExecStart"), "/usr/bin/orvessa-cli serve");
  EXPECT_EQ(service.at("WorkingDirectory"), "%h");
  EXPECT_EQ(service.at("Restart"), "on-failure");
  EXPECT_EQ(Section(unit, "Install").at("WantedBy"), "default.target");
}

TEST_F(DebPackageTest, DailySendServiceRunAsSystemdRunsItLoadsTheRotasWeekIntoAVirtualPanel) {
  const auto service = Section(Slurp(Root() / kUnits / "orvessa-send.service"), "Service");
  const std::string exec = service.at("ExecStart");
  // Nothing in it for a shell or for systemd's quoting and variables.
  ASSERT_EQ(exec.find_first_of("\"'\\$;|&<>`"), std::string::npos) << exec;

  // A home of the test's own: its zhiban.ini, a rota for last, this and
  // next week, and send.conf naming the rota and the virtual panel's link.
  const fs::path home = *dir_ / "home dir";
  fs::create_directories(home / ".config/orvessa");
  std::string ini = "1\r\n0\r\n";
  for (int i = 0; i < 28; ++i) ini += "line " + std::to_string(i) + "\r\n";
  std::ofstream(home / "zhiban.ini", std::ios::binary) << ini;
  using namespace std::chrono;
  const sys_days today = floor<days>(system_clock::now());
  const sys_days monday = MondayOf(today);
  std::string rota =
      "\xEF\xBB\xBF"
      "date,line1,line2,line3,line4\r\n";
  for (int i = -7; i < 14; ++i) {
    const std::string date = IsoDate(monday + days(i));
    rota += date + ",值班 " + date + ",b,c,d\r\n";
  }
  std::ofstream(home / "值班表.csv", std::ios::binary) << rota;
  std::ofstream(home / ".config/orvessa/send.conf")
      << "# the duty panel\n--rota ~/值班表.csv\n--device '" << (home / "com2").string() << "'\n";

  const fs::path cli = Root() / "usr/bin/orvessa-cli";
  const std::vector<std::string> env = {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
  const std::unique_ptr<TChild> panel =
      Spawn({cli.string(), "panel", "--link", (home / "com2").string(), "--out", "received", "--count", "1"},
            *dir_, env, *dir_ / "panel.out", *dir_ / "panel.err");
  ASSERT_FALSE(LineOf(*dir_ / "panel.out", (home / "com2").string() + " -> ").empty())
      << Slurp(*dir_ / "panel.err");

  std::vector<std::string> argv = CommandWords(exec, home.string());
  ASSERT_EQ(argv.at(0), "/usr/bin/orvessa-cli");
  argv[0] = cli.string();
  // Without send.conf's --device it would go to a port of the machine.
  const std::string conf = (home / ".config/orvessa/send.conf").string();
  ASSERT_NE(std::find(argv.begin(), argv.end(), conf), argv.end()) << exec;
  const std::vector<std::string> words = CommandWords(service.at("WorkingDirectory"), home.string());
  ASSERT_EQ(words.size(), 1u);
  const std::unique_ptr<TChild> send = Spawn(argv, words[0], env, *dir_ / "send.out", *dir_ / "send.err");
  EXPECT_EQ(StatusOf(*send), 0) << Slurp(*dir_ / "send.err");
  const std::string logged = Slurp(*dir_ / "send.out");
  EXPECT_TRUE(logged.starts_with("sent the week of ")) << logged;
  EXPECT_NE(logged.find(" to " + (home / "com2").string() + " in "), std::string::npos) << logged;
  EXPECT_TRUE(logged.ends_with(", 7 of 7 days from " + (home / "值班表.csv").string() + "\n")) << logged;

  const std::string received = LineOf(*dir_ / "panel.out", "upload 1: ");
  EXPECT_EQ(StatusOf(*panel), 0) << Slurp(*dir_ / "panel.err");
  ASSERT_FALSE(received.empty()) << Slurp(*dir_ / "panel.out");
  // "upload 1: 2026-12-22 (weekday 2) 09:05:07, pages in ...": the pages
  // are those of the rota's week at that clock.
  const std::string clock = received.substr(10, received.find(',') - 10);
  const std::string at = clock.substr(0, 10) + clock.substr(clock.size() - 9);
  const TShellRun render =
      RunMerged("cd " + Quoted(home) + " && " + Quoted(cli) + " render --rota 值班表.csv --at '" + at +
                "' --scale 4 --out " + Quoted(*dir_ / "expected.png"));
  ASSERT_EQ(render.status, 0) << render.out;
  EXPECT_TRUE(Slurp(*dir_ / "received/upload-1/week.png") == Slurp(*dir_ / "expected.png"));
}

}  // namespace
