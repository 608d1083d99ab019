// orvessa-cli send stopped by a signal mid-upload: the exit status of that
// signal, one line saying how far it got, the line as it was found.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>

#include <chrono>
#include <regex>
#include <thread>

#include "cli_fixture.h"
#include "fake_com_port_server.h"
#include "process_state.h"
#include "pty_fill.h"

namespace {

using TClock = std::chrono::steady_clock;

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
    send_.reset();
    CliTest::TearDown();
  }

  // Starts `orvessa-cli send <args>` in the test's directory, its stdout
  // and stderr into stdout.txt and stderr.txt.
  void StartSend(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ORVESSA_CLI, "send"};
    argv.insert(argv.end(), args.begin(), args.end());
    send_ = std::make_unique<TChild>(argv, dir_, TChildOutput::File(dir_ / "stdout.txt"),
                                     TChildOutput::File(dir_ / "stderr.txt"));
  }

  // Its exit status; a signal that is not taken leaves it to its line's
  // drain bound, long after this.
  int SendStatus() { return send_->WaitWithin(std::chrono::seconds(30)); }

  std::unique_ptr<TChild> send_;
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
    // Waiting for room on the full line: what it has written so far is not
    // the upload's (the sanitizers' start-up writes some).
    EXPECT_TRUE(WaitUntil([&] {
      return HoldsOpen(send_->Pid(), line.path) && SomeThreadInSystemCall(send_->Pid(), SYS_poll);
    }));
    const auto startedWith = BytesWritten(send_->Pid());
    line.MakeRoom();
    // Into the room: past the address and the clock.
    EXPECT_TRUE(WaitUntil([&] { return BytesWritten(send_->Pid()) > startedWith + 8; }));
    EXPECT_TRUE(send_->Signal(c.signal));
    EXPECT_EQ(SendStatus(), c.status);
    const std::size_t received = line.UploadBytesIn(line.Read(1 << 20, 200));

    const std::string err = Slurp("stderr.txt");
    std::smatch m;
    const bool said =
        std::regex_match(err, m,
                         std::regex(std::string("orvessa-cli send: interrupted by ") + c.name +
                                    " after (\\d+) of " + std::to_string(kUploadBytes) + " bytes\n"));
    EXPECT_TRUE(said) << err;
    // Mid-upload: past the address and the clock, short of the end. The
    // count is what the port had taken; what the line still held when the
    // signal came is dropped, not sent.
    const std::size_t taken = said ? std::stoul(m[1]) : 0;
    EXPECT_GT(taken, 8u);
    EXPECT_LT(taken, kUploadBytes);
    EXPECT_LE(received, taken);
    EXPECT_EQ(Slurp("stdout.txt"), "");
    ExpectSameSettings(line.Settings(), before);
    // The record says it as the send did.
    const std::string told = err.substr(std::string("orvessa-cli send: ").size(), err.size() - 19);
    EXPECT_NE(Run("status --json").out.find("\"result\": \"interrupted\", \"message\": \"" + told + "\""),
              std::string::npos)
        << told;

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
  constexpr int kPauseMs = 10000;
  TPtyLine first, second;
  const termios before = first.Settings();
  TFakeComPortServer server;
  ASSERT_GT(server.Port(), 0);
  StartSend({"--device", first.path, "--device", second.path, "--device", server.Device(), "--parity-pause",
             std::to_string(kPauseMs)});
  first.MakeRoom();
  second.MakeRoom();
  // Each upload under way: both lines open, the server in its pause.
  ASSERT_TRUE(WaitUntil([&] {
    return HoldsOpen(send_->Pid(), first.path) && HoldsOpen(send_->Pid(), second.path) &&
           server.DataSize() > 0;
  }));
  ASSERT_TRUE(send_->Signal(SIGINT));
  const auto signalled = TClock::now();
  EXPECT_EQ(SendStatus(), 130);
  // Before the network server's pause is over, which began before the signal.
  EXPECT_LT(TClock::now() - signalled, std::chrono::seconds(kPauseMs / 1000));
  const std::string sent = " after \\d+ of " + std::to_string(kUploadBytes) + " bytes\n";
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
