// send --notify against the desktop's notification service, played by
// python3-dbusmock's notification daemon template on a private session bus.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "calendar_days.h"
#include "cli_fixture.h"
#include "panel_line.h"
#include "test_locales.h"

namespace {

// What a shell command printed on stdout.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  ::pclose(pipe);
  return out;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class NotifyTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // A bus of the test's own: its address and its pid, a line each.
    const std::string started = Output("dbus-daemon --session --fork --print-address=1 --print-pid=1");
    const std::size_t cut = started.find('\n');
    ASSERT_NE(cut, std::string::npos) << started;
    address_ = started.substr(0, cut);
    busPid_ = std::stoi(started.substr(cut + 1));
    mock_ = ::fork();
    if (mock_ == 0) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::execl("/usr/bin/python3", "python3", "-m", "dbusmock", "--template", "notification_daemon", nullptr);
      ::_exit(127);
    }
    // Until the service has its name (a Python start on a loaded machine).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Bus("--dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
               "string:org.freedesktop.Notifications")
               .find("boolean true") == std::string::npos) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the mock never took its name";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  void TearDown() override {
    if (mock_ > 0) {
      ::kill(mock_, SIGTERM);
      ::waitpid(mock_, nullptr, 0);
    }
    if (busPid_ > 0) ::kill(busPid_, SIGTERM);
    CliTest::TearDown();
  }

  // dbus-send on the test's bus, its reply printed.
  std::string Bus(const std::string& args) const {
    return Output("DBUS_SESSION_BUS_ADDRESS='" + address_ + "' dbus-send --session --print-reply " + args +
                  " 2>&1");
  }
  // The calls the mock took so far, as dbus-send prints them.
  void ClearCalls() const {
    Bus("--dest=org.freedesktop.Notifications /org/freedesktop/Notifications "
        "org.freedesktop.DBus.Mock.ClearCalls");
  }
  std::string Calls() const {
    return Bus(
        "--dest=org.freedesktop.Notifications /org/freedesktop/Notifications "
        "org.freedesktop.DBus.Mock.GetCalls");
  }
  TRun Send(const std::string& args) const {
    return RunIn("DBUS_SESSION_BUS_ADDRESS='" + address_ + "'", "send " + args);
  }

  std::string address_;
  pid_t busPid_ = -1;
  pid_t mock_ = -1;
};

}  // namespace

TEST_F(NotifyTest, AFailedSendNotifiesOnceNamingTheDeviceAndASuccessNotAtAll) {
  const TRun plain = Run("send --device missing");
  const TRun failed = Send("--notify --device missing");
  // The send's own result is as without --notify.
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, plain.err);
  EXPECT_EQ(failed.err, "orvessa-cli send: Com error: missing: No such file or directory\n");
  const std::string calls = Calls();
  EXPECT_EQ(Count(calls, "string \"Notify\""), 1u) << calls;
  EXPECT_EQ(Count(calls, "string \"Duty panel missing: the week was not sent\""), 1u) << calls;
  EXPECT_EQ(Count(calls, "string \"Com error: missing: No such file or directory\""), 1u) << calls;

  ClearCalls();
  TPanelLine line;
  const TRun sent = Send("--notify --quiet --device " + line.Path());
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(line.Received().size(), kUploadBytes);
  EXPECT_EQ(Count(Calls(), "string \"Notify\""), 0u) << Calls();

  // Two devices, one of them missing: one notification, for that one.
  TPanelLine other;
  const TRun several = Send("--notify --quiet --device " + other.Path() + " --device gone");
  EXPECT_EQ(several.status, 1);
  EXPECT_EQ(Count(Calls(), "string \"Notify\""), 1u) << Calls();
  EXPECT_EQ(Count(Calls(), "string \"Duty panel gone: the week was not sent\""), 1u) << Calls();
}

TEST_F(NotifyTest, WithoutASessionBusTheSendEndsAsWithoutNotify) {
  const TRun plain = Run("send --device missing");
  const TRun nobus = RunIn("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus XDG_RUNTIME_DIR=/nonexistent",
                           "send --notify --device missing");
  EXPECT_EQ(nobus.status, plain.status);
  EXPECT_EQ(nobus.err, plain.err);
}

TEST_F(NotifyTest, AWeekSentOverARotaConflictOrWithoutABadRowIsAWarningToLookAt) {
  using namespace std::chrono;
  const std::string wednesday = IsoDate(MondayOf(floor<days>(system_clock::now())) + days(2));
  const auto rota = [&](const std::string& line1) {
    // Row 3 is cut short and dated in a week far off: skipped, and told.
    WriteFile("rota.csv", "date,line1,line2,line3,line4\r\n" + wednesday + "," + line1 +
                              ",b,c,d\r\n2099-01-05,cut short\r\n");
  };
  const std::string skipped =
      "rota.csv: row 3, column 3: a row has a date and four lines, this one 2 cells; "
      "the row is skipped";
  // Each send to a line of its own, which takes one upload.
  const auto send = [&] {
    TPanelLine line;
    const TRun run = Send("--notify --quiet --rota rota.csv --device " + line.Path());
    EXPECT_EQ(line.Received().size(), kUploadBytes);
    return std::make_pair(run, line.Path());
  };
  rota("a");
  const auto [first, device] = send();
  ASSERT_EQ(first.status, 0) << first.err;
  std::string calls = Calls();
  EXPECT_EQ(Count(calls, "string \"Notify\""), 1u) << calls;
  EXPECT_EQ(Count(calls, "string \"Duty panel " + device + ": the week was sent; the rota needs a look\""),
            1u)
      << calls;
  EXPECT_EQ(Count(calls, "string \"dialog-warning\""), 1u) << calls;
  EXPECT_EQ(Count(calls, "string \"" + skipped + "\""), 1u) << calls;

  // A person changes Wednesday, the planner too: both lines in one notice.
  ClearCalls();
  ASSERT_EQ(Run("set --day 3 --line 1 person").status, 0);
  rota("planner");
  ASSERT_EQ(send().first.status, 0);
  calls = Calls();
  EXPECT_EQ(Count(calls, "string \"Notify\""), 1u) << calls;
  EXPECT_NE(
      calls.find("星期三 " + wednesday +
                 ": zhiban.ini's lines were changed since the last send and stand; rota.csv row 2 differs "
                 "from what the last send took and was not used\n" +
                 skipped + "\""),
      std::string::npos)
      << calls;

  // The rota mended and agreeing with the person's day: nothing to look at.
  ClearCalls();
  WriteFile("rota.csv", "date,line1,line2,line3,line4\r\n" + wednesday + ",person,b,c,d\r\n");
  ASSERT_EQ(send().first.status, 0);
  EXPECT_EQ(Count(Calls(), "string \"Notify\""), 0u) << Calls();
}

TEST_F(NotifyTest, TheNotificationSpeaksTheLanguageOfTheLocale) {
  ASSERT_TRUE(MakeTestLocales(dir_ / "locales")) << "localedef failed";
  const TRun failed =
      RunIn(InLocale(dir_ / "locales", "LANG=zh_CN.UTF-8") + " DBUS_SESSION_BUS_ADDRESS='" + address_ + "'",
            "send --notify --device missing");
  EXPECT_EQ(failed.status, 1);
  const std::string calls = Calls();
  EXPECT_EQ(Count(calls, "string \"Notify\""), 1u) << calls;
  EXPECT_EQ(Count(calls, "string \"值班显示屏 missing：这一周没有发送出去\""), 1u) << calls;
  // "Com error" keeps its form; the system's own words are in Chinese too.
  EXPECT_EQ(Count(calls, "string \"Com error：missing：没有那个文件或目录\""), 1u) << calls;
}
