/*
 * Checks when the program declines to open its window and how it ends when it does open. The
 * parameterized cases pass made-up environments to NoDesktopSessionMessage and look only at the
 * text it returns. The later tests start the built program as a separate process in a temporary
 * directory and judge it by exit status, output and the settings file left behind. The signal test
 * depends on order: it waits until the child handles the signal before sending it, and reaps the
 * child before reading the file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/qt/desktop_session.h"

namespace {

struct TCase {
  const char* what;
  std::map<std::string, std::string> environment;
  bool opens;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.what; }

class DesktopSessionTest : public testing::TestWithParam<TCase> {};

TEST_P(DesktopSessionTest, WindowOpensOnlyWithADisplayOrANamedPlatform) {
  const TCase& c = GetParam();
  // A name missing from the map gives a null pointer and one mapped to "" gives an empty string,
  // as getenv does, so "nothing" and "empty values" are separate cases.
  const std::string message = NoDesktopSessionMessage([&](const char* name) -> const char* {
    const auto found = c.environment.find(name);
    return found == c.environment.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(message.empty(), c.opens);
  if (!c.opens) {
    EXPECT_EQ(message.find('\n'), std::string::npos);
    for (const char* named :
         {"DISPLAY", "WAYLAND_DISPLAY", "orvessa-cli render", "orvessa-cli send", "orvessa-cli panel"})
      EXPECT_NE(message.find(named), std::string::npos) << named;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DesktopSessionTest,
    testing::Values(TCase{"nothing", {}, false},
                    TCase{"empty values", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
                    TCase{"unrelated", {{"TERM", "xterm"}, {"XDG_SESSION_TYPE", "tty"}}, false},
                    TCase{"X11", {{"DISPLAY", ":0"}}, true},
                    TCase{"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                    TCase{"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, true}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in these names, so "empty values"
      // becomes "emptyvalues".
      std::string name = info.param.what;
      std::erase(name, ' ');
      return name;
    });

std::string Slurp(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program itself, as `make run` starts it on a machine without a desktop.
TEST(DesktopSessionProgramTest, WithoutDisplayOneLineAndStatusOne) {
  std::string pattern = (std::filesystem::temp_directory_path() / "no-display-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  // The variables are removed in the child only. Even with no display, an inherited
  // QT_QPA_PLATFORM would let the window open.
  const std::string command = "cd '" + dir.string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" ORVESSA_APP
                              "' >stdout.txt 2>stderr.txt";
  // std::system returns a wait status rather than the exit code, so it is taken apart below.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = Slurp(dir / "stderr.txt");
  EXPECT_EQ(Slurp(dir / "stdout.txt"), "");
  ASSERT_FALSE(err.empty());
  // The first newline is also the last byte, so the message is exactly one finished line.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_NE(err.find("desktop session"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "zhiban.ini"));
  std::filesystem::remove_all(dir);
}

// Whether process `pid` handles `signal` itself by now (/proc's SigCgt).
bool Catches(pid_t pid, int signal) {
  // SigCgt is a hexadecimal mask with signal n at bit n - 1: SIGTERM, 15, is bit 14, or 0x4000. A
  // process already gone has no status file and gives false.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// A logout without a session manager or a service stop: the window saves as
// at the session's end (here the short file it read comes back whole) and
// the program ends.
TEST(WindowProgramTest, SigtermOrSighupSavesAsAtTheSessionsEndAndEnds) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::string pattern = (std::filesystem::temp_directory_path() / "signalled-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / "zhiban.ini", std::ios::binary) << "3\r\n0\r\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int log = ::open((dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (::chdir(dir.c_str()) != 0 || log < 0 || ::setenv("QT_QPA_PLATFORM", "offscreen", 1) != 0)
        ::_exit(126);
      ::dup2(log, 1);
      ::dup2(log, 2);
      ::execl(ORVESSA_APP, ORVESSA_APP, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    using TClock = std::chrono::steady_clock;
    const auto started = TClock::now() + std::chrono::seconds(10);
    // Before the handler is installed the signal's default action would kill the child without a
    // save.
    while (!Catches(child, signal) && TClock::now() < started)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(::kill(child, signal), 0);
    const auto ended = TClock::now() + std::chrono::seconds(10);
    int raw = 0;
    while (::waitpid(child, &raw, WNOHANG) == 0 && TClock::now() < ended)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Zero means the child still runs after ten seconds. If the loop above already reaped it, this
    // call fails instead and raw keeps the status found there.
    if (::waitpid(child, &raw, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &raw, 0);
      ADD_FAILURE() << "still running: " << Slurp(dir / "output.txt");
    }
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw << ": " << Slurp(dir / "output.txt");
    const std::string saved = Slurp(dir / "zhiban.ini");
    EXPECT_EQ(saved.rfind("3\r\n0\r\n", 0), 0u) << saved;
    // The port, the speed choice and 28 roster lines make 30, though the file read held only two.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 30) << saved;
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
