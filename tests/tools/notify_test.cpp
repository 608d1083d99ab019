// send --notify against the desktop's notification service, played by
// python3-dbusmock's notification daemon template on a private session bus.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli_fixture.h"
#include "panel_line.h"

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

  Bus("--dest=org.freedesktop.Notifications /org/freedesktop/Notifications "
      "org.freedesktop.DBus.Mock.ClearCalls");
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
