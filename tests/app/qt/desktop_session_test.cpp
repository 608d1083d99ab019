#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include <vector>

#include "app/qt/desktop_session.h"
#include "os/file_lock.h"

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

// An X server of the test's own on a display it picks itself, ended by its
// process id; the window's program runs on it as on a desktop.
class TXvfb {
 public:
  TXvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The whole line: Xvfb writes the number and its newline apart, and
    // ends when the second write finds the pipe closed.
    std::string line;
    char chunk[16];
    while (pid_ > 0 && line.find('\n') == std::string::npos) {
      const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      line.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    const std::size_t end = line.find('\n');
    if (end == std::string::npos || end == 0) return;
    display_.assign(1, ':').append(line, 0, end);
  }
  ~TXvfb() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;

  // Empty when the server did not start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The window's program on the display, in `dir`, its standard output and
// error into dir/output.txt.
pid_t StartWindow(const std::filesystem::path& dir, const std::string& display) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int log = ::open((dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::chdir(dir.c_str()) != 0 || log < 0 || ::setenv("DISPLAY", display.c_str(), 1) != 0 ||
        ::unsetenv("QT_QPA_PLATFORM") != 0 || ::unsetenv("WAYLAND_DISPLAY") != 0)
      ::_exit(126);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::execl(ORVESSA_APP, ORVESSA_APP, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// Whether process `pid` has a window mapped on the display by now.
bool ShowsAWindow(pid_t pid, const std::string& display) {
  const std::string command = "DISPLAY=" + display + " xdotool search --onlyvisible --pid " +
                              std::to_string(pid) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Waits up to `bound` for `child` to end: its wait status, or -1 when it
// had to be killed.
int WaitForEnd(pid_t child, std::chrono::seconds bound) {
  const auto ends = std::chrono::steady_clock::now() + bound;
  int raw = 0;
  while (::waitpid(child, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > ends) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &raw, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return raw;
}

class ShownWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb_.Display().empty()) << "Xvfb did not start";
    std::string pattern = (std::filesystem::temp_directory_path() / "shown-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts the window and waits until it is shown.
  pid_t StartShown() {
    const pid_t child = StartWindow(dir_, xvfb_.Display());
    const auto ends = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ShowsAWindow(child, xvfb_.Display()) && std::chrono::steady_clock::now() < ends)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ShowsAWindow(child, xvfb_.Display())) << Slurp(dir_ / "output.txt");
    return child;
  }

  TXvfb xvfb_;
  std::filesystem::path dir_;
};

// The window is up and running its event loop when the signal comes.
TEST_F(ShownWindowTest, SigtermOrSighupOnceShownSavesAndEnds) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::ofstream(dir_ / "zhiban.ini", std::ios::binary) << "3\r\n0\r\n";
    const pid_t child = StartShown();
    ASSERT_EQ(::kill(child, signal), 0);
    const int raw = WaitForEnd(child, std::chrono::seconds(10));
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw << ": " << Slurp(dir_ / "output.txt");
    const std::string saved = Slurp(dir_ / "zhiban.ini");
    EXPECT_EQ(saved.rfind("3\r\n0\r\n", 0), 0u) << saved;
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 30) << saved;
  }
}

// The session ends while another program holds the file's lock: after the
// lock's 5 s the values are kept beside the file, standard error says so
// and the status is 1; the next start takes them back and saves them.
TEST_F(ShownWindowTest, SigtermWhileTheSaveCannotBeMadeKeepsTheValuesAndFails) {
  std::ofstream(dir_ / "zhiban.ini", std::ios::binary) << "4\r\n1\r\n";
  {
    const auto lock = LockFileForUpdate((dir_ / "zhiban.ini").string());
    const pid_t child = StartShown();
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    const int raw = WaitForEnd(child, std::chrono::seconds(20));
    EXPECT_GE(std::chrono::steady_clock::now() - signalled, kFileLockWait);
    const std::string output = Slurp(dir_ / "output.txt");
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw << ": " << output;
    EXPECT_NE(output.find("zhiban.ini not saved"), std::string::npos) << output;
    EXPECT_NE(output.find("kept in zhiban.ini.unsaved"), std::string::npos) << output;
  }
  EXPECT_EQ(Slurp(dir_ / "zhiban.ini"), "4\r\n1\r\n");
  const std::string kept = Slurp(dir_ / "zhiban.ini.unsaved");
  EXPECT_EQ(kept.rfind("4\r\n1\r\n", 0), 0u) << kept;
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 60) << kept;

  // What the window kept is its own: a change made to the file since stays.
  std::ofstream(dir_ / "zhiban.ini", std::ios::binary | std::ios::app) << "changed since\r\n";
  const pid_t again = StartShown();
  ASSERT_EQ(::kill(again, SIGTERM), 0);
  const int raw = WaitForEnd(again, std::chrono::seconds(10));
  const std::string output = Slurp(dir_ / "output.txt");
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw << ": " << output;
  EXPECT_NE(output.find("took back"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "zhiban.ini.unsaved"));
  const std::string saved = Slurp(dir_ / "zhiban.ini");
  EXPECT_EQ(saved.rfind("4\r\n1\r\nchanged since\r\n", 0), 0u) << saved;
}

}  // namespace
