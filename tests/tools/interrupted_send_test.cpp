// orvessa-cli send stopped by a signal mid-upload: the exit status of that
// signal, one line saying how far it got, the line as it was found.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <regex>
#include <thread>

#include "cli_fixture.h"
#include "fake_com_port_server.h"
#include "pty_fill.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr std::size_t kUploadBytes = 16136;

// A pseudo-terminal standing in for a port, its far end read by the test.
struct TPtyLine {
  // Its line full already, as a panel's whose adapter holds CTS low: a
  // writer waits for room.
  TPtyLine() {
    char name[64];
    EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    FillLine(path);
    // Not what the upload sets: cooked, echoing, at 9600 bit/s.
    termios t{};
    EXPECT_EQ(::tcgetattr(slave, &t), 0);
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO;
    t.c_cc[VMIN] = 3;
    EXPECT_EQ(::cfsetspeed(&t, B9600), 0);
    EXPECT_EQ(::tcsetattr(slave, TCSANOW, &t), 0);
  }
  ~TPtyLine() {
    ::close(master);
    ::close(slave);
  }
  TPtyLine(const TPtyLine&) = delete;
  TPtyLine& operator=(const TPtyLine&) = delete;

  termios Settings() const {
    termios t{};
    EXPECT_EQ(::tcgetattr(slave, &t), 0);
    return t;
  }

  // What has come, until `count` bytes or nothing more for `quietMs`.
  std::string Read(std::size_t count, int quietMs) {
    std::string got;
    char chunk[4096];
    pollfd p{master, POLLIN, 0};
    while (got.size() < count && ::poll(&p, 1, quietMs) == 1) {
      const ssize_t n = ::read(master, chunk, std::min(sizeof chunk, count - got.size()));
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }

  // Room for this much of the upload, which a waiting writer then fills.
  void MakeRoom() { EXPECT_EQ(Read(kRoom, 5000).size(), kRoom); }

  // Of what the far end got, the upload's bytes: from its address byte on,
  // after the filling.
  std::size_t UploadBytesIn(const std::string& got) const {
    const std::size_t address = got.find('\x01');
    return address == std::string::npos ? 0 : got.size() - address;
  }

  static constexpr std::size_t kRoom = 6000;
  int master = -1;
  int slave = -1;
  std::string path;
};

void ExpectSameSettings(const termios& after, const termios& before) {
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.c_cc), NCCS),
            std::string(reinterpret_cast<const char*>(before.c_cc), NCCS));
  EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
}

class InterruptedSendTest : public CliTest {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    CliTest::TearDown();
  }

  // Starts `orvessa-cli send <args>` in the test's directory, its stdout
  // and stderr into stdout.txt and stderr.txt.
  void StartSend(const std::vector<std::string>& args) {
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      const int out = ::open((dir_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (::chdir(dir_.c_str()) != 0 || out < 0 || err < 0) ::_exit(126);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<const char*> argv{ORVESSA_CLI, "send"};
      for (const std::string& a : args) argv.push_back(a.c_str());
      argv.push_back(nullptr);
      ::execv(ORVESSA_CLI, const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
  }

  pid_t child_ = -1;
};

// The sender has filled what room the line had and waits for more.
TEST_F(InterruptedSendTest, StopsMidUploadRestoresTheLineAndSaysHowManyBytesWentOut) {
  const struct {
    int signal;
    const char* name;
    int status;
  } cases[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}, {SIGHUP, "SIGHUP", 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPtyLine line;
    const termios before = line.Settings();
    StartSend({"--device", line.path});
    line.MakeRoom();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it fills the room meanwhile
    ASSERT_EQ(::kill(child_, c.signal), 0);
    const auto signalled = TClock::now();
    EXPECT_EQ(ExitStatusWithin(child_, std::chrono::seconds(5)), c.status);
    EXPECT_LT(TClock::now() - signalled, std::chrono::seconds(2));
    const std::size_t received = line.UploadBytesIn(line.Read(1 << 20, 200));

    const std::string err = Slurp("stderr.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(err, m,
                                 std::regex(std::string("orvessa-cli send: interrupted by ") + c.name +
                                            " after (\\d+) of 16136 bytes\n")))
        << err;
    // Mid-upload: past the address and the clock, short of the end. The
    // count is what the port had taken; what the line still held when the
    // signal came is dropped, not sent.
    const std::size_t taken = std::stoul(m[1]);
    EXPECT_GT(taken, 8u);
    EXPECT_LT(taken, kUploadBytes);
    EXPECT_LE(received, taken);
    EXPECT_EQ(Slurp("stdout.txt"), "");
    ExpectSameSettings(line.Settings(), before);

    // Released: the next send has the port and the whole upload arrives.
    std::size_t again = 0;
    std::thread reader([&] { again = line.Read(kUploadBytes, 5000).size(); });
    const TRun next = Run("send --device " + line.path);
    reader.join();
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(again, kUploadBytes);
  }
}

// Several devices, one of them behind a network serial server that is in
// its pause after the address byte: each stops, each says how far it got.
TEST_F(InterruptedSendTest, SeveralDevicesEachStopAndTheLastLineSaysSo) {
  TPtyLine first, second;
  const termios before = first.Settings();
  TFakeComPortServer server;
  ASSERT_GT(server.Port(), 0);
  StartSend({"--device", first.path, "--device", second.path, "--device", server.Device(), "--parity-pause",
             "10000"});
  first.MakeRoom();
  second.MakeRoom();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::kill(child_, SIGINT), 0);
  const auto signalled = TClock::now();
  EXPECT_EQ(ExitStatusWithin(child_, std::chrono::seconds(5)), 130);
  // Well before the network server's pause of 10 s is over.
  EXPECT_LT(TClock::now() - signalled, std::chrono::seconds(2));
  const std::string sent = " after \\d+ of 16136 bytes\n";
  const std::string err = Slurp("stderr.txt");
  EXPECT_TRUE(std::regex_match(
      err, std::regex(first.path + ": interrupted by SIGINT" + sent + second.path +
                      ": interrupted by SIGINT" + sent + server.Device() + ": interrupted by SIGINT" + sent +
                      "orvessa-cli send: interrupted by SIGINT\n")))
      << err;
  ExpectSameSettings(first.Settings(), before);
  ExpectSameSettings(second.Settings(), before);
}

}  // namespace
