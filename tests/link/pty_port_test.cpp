// The POSIX port over pseudo-terminals: the real system calls, no hardware.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <numeric>
#include <thread>
#include <vector>

#include "link/link_error.h"
#include "link/port_device_linux.h"
#include "link/serial_port.h"
#include "link/speed_text.h"
#include "link/upload.h"
#include "line_speed_probe.h"
#include "pty_fill.h"
#include "test_page.h"

namespace {

using TClock = std::chrono::steady_clock;

// The real port, with the time each write began and ended: when its bytes
// were handed to the line.
class TTimedPort final : public TPanelPort {
 public:
  struct TWrite {
    std::size_t size;
    TClock::time_point began;
    TClock::time_point ended;
  };

  TTimedPort(std::unique_ptr<TPanelPort> port, std::vector<TWrite>& writes)
      : port_(std::move(port)), writes_(writes) {}

  void ApplyLineSettings(int speed, TParity parity) override { port_->ApplyLineSettings(speed, parity); }
  void Write(std::span<const std::uint8_t> bytes) override {
    const TClock::time_point began = TClock::now();
    port_->Write(bytes);
    writes_.push_back({bytes.size(), began, TClock::now()});
  }
  void Drain() override { port_->Drain(); }
  bool DeliveryConfirmed() const override { return port_->DeliveryConfirmed(); }
  const std::string& Name() const override { return port_->Name(); }
  void Close() override { port_->Close(); }

 private:
  std::unique_ptr<TPanelPort> port_;
  std::vector<TWrite>& writes_;
};

// Reads a pseudo-terminal's master on a thread of its own while an upload
// runs, up to `count` bytes: however long the sender takes to start, the
// reading goes on until the test asks what came (the sender has ended then)
// and the line has been quiet for two seconds since.
class TMasterReader {
 public:
  TMasterReader(int master, std::size_t count)
      : thread_([this, master, count] {
          std::uint8_t chunk[4096];
          while (got_.size() < count) {
            const bool ended = ended_;
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, ended ? 2000 : 50) != 1) {
              if (ended) return;
              continue;
            }
            const ssize_t r = ::read(master, chunk, sizeof chunk);
            if (r <= 0) return;
            got_.insert(got_.end(), chunk, chunk + r);
          }
        }) {}
  ~TMasterReader() { Got(); }
  TMasterReader(const TMasterReader&) = delete;
  TMasterReader& operator=(const TMasterReader&) = delete;

  // Everything the master got, once the reading has ended.
  const std::vector<std::uint8_t>& Got() {
    ended_ = true;
    if (thread_.joinable()) thread_.join();
    return got_;
  }

 private:
  std::atomic<bool> ended_{false};
  std::vector<std::uint8_t> got_;
  std::thread thread_;  // last: it starts once the rest is made
};

class PtyPortTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[256];
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    path_ = name;
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
  }

  // What arrives at the master: `count` bytes, fewer when nothing comes for
  // two seconds, more when more follow within 20 ms (a cooked line adds some).
  std::vector<std::uint8_t> ReadMaster(std::size_t count) const {
    std::vector<std::uint8_t> got;
    std::uint8_t chunk[4096];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, got.size() < count ? 2000 : 20) == 1) {
      const ssize_t r = ::read(master_, chunk, sizeof chunk);
      if (r <= 0) break;
      got.insert(got.end(), chunk, chunk + r);
    }
    return got;
  }

  termios SlaveTermios() const {
    termios t{};
    EXPECT_EQ(::tcgetattr(slave_, &t), 0);
    return t;
  }

  bool SlaveExclusive() const {
    int held = 0;
    EXPECT_EQ(::ioctl(slave_, TIOCGEXCL, &held), 0);
    return held != 0;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

TEST_F(PtyPortTest, EveryByteValueArrivesUnchanged) {
  auto port = OpenPanelDevice(path_).port;
  ASSERT_TRUE(port);
  EXPECT_EQ(port->Name(), path_);
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);  // 0x0A, 0x0D, 0x11, 0x13, 0x00, 0xFF among them
  port->Write(all);
  EXPECT_EQ(ReadMaster(all.size()), all);
}

TEST_F(PtyPortTest, UploadArrivesByteForByte) {
  TClockReading clock;
  // Header 0x0A 0x03 0x0A 0x0D 0x11 0x13 0x00: bytes a cooked line would change.
  ASSERT_TRUE(MakeClockReading(2010, 10, 13, 17, 19, 0, clock));
  TDutyRoster roster;
  roster.SetLine(3, 1, "\xbb\xd5\xb6\xf5\xb0\xa9");  // 徽鄂癌: their strokes pack into those too
  TLinkSettings link;
  TPageCanvas scratch = SetUpTestCanvas();
  const std::vector<std::uint8_t> expected = UploadStream(roster, scratch, clock);
  ASSERT_EQ(expected.size(), kUploadStreamSize);
  for (std::uint8_t b : {0x0A, 0x0D, 0x11, 0x13, 0x00, 0xFF})
    ASSERT_NE(std::find(expected.begin() + 8, expected.end(), b), expected.end()) << int(b);

  TMasterReader reader(master_, kUploadStreamSize);
  TPageCanvas canvas = SetUpTestCanvas();
  const TUploadServices services{[&](int) { return OpenPanelDevice(path_); }, [&] { return clock; },
                                 [](int) {}};
  TUploadStatus result = TUploadStatus::ComError;
  EXPECT_NO_THROW(result = SendRosterToPanel(roster, link, canvas, services).status);
  EXPECT_EQ(result, TUploadStatus::Done);
  EXPECT_EQ(reader.Got(), expected);
}

TEST_F(PtyPortTest, HeldPortDoesNotOpenAgainUntilReleased) {
  // Each holder takes the port and returns how to let go of it. The tests
  // run as root, which TIOCEXCL alone does not stop.
  using THolder = std::function<std::function<void()>()>;
  const std::pair<const char*, THolder> holders[] = {
      {"an earlier handle",
       [&]() -> std::function<void()> {
         auto first = std::make_shared<std::unique_ptr<TPanelPort>>(OpenPanelDevice(path_).port);
         EXPECT_TRUE(*first);
         // A lock, not the exclusive mode, which would outlive a killed upload.
         EXPECT_FALSE(SlaveExclusive());
         return [first] { ClosePanelPort(*first); };
       }},
      {"another program's lock",
       [&]() -> std::function<void()> {
         const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
         EXPECT_EQ(::flock(fd, LOCK_EX), 0);
         return [fd] { ::close(fd); };
       }},
      {"another program's exclusive mode",
       [&]() -> std::function<void()> {
         EXPECT_EQ(::ioctl(slave_, TIOCEXCL), 0);
         return [this] { ::ioctl(slave_, TIOCNXCL); };
       }},
  };
  for (const auto& [what, hold] : holders) {
    SCOPED_TRACE(what);
    const std::function<void()> release = hold();
    const TPortOpening refused = OpenPanelDevice(path_);
    EXPECT_FALSE(refused);
    EXPECT_EQ(PortFailureText(refused.failure), path_ + ": held by another program");
    release();
    auto again = OpenPanelDevice(path_).port;
    EXPECT_TRUE(again);
    ClosePanelPort(again);
    EXPECT_FALSE(again);
    EXPECT_FALSE(SlaveExclusive());  // others may open it now
  }
}

TEST_F(PtyPortTest, LineModeReachesTheTerminal) {
  auto port = OpenPanelDevice(path_).port;
  ASSERT_TRUE(port);
  EXPECT_EQ(SlaveTermios().c_oflag & OPOST, 0u);
  EXPECT_NE(SlaveTermios().c_cflag & CLOCAL, 0u);
  // A pseudo-terminal keeps CMSPAR and PARODD but always clears PARENB.
  struct Case {
    const char* speedText;
    TParity parity;
    unsigned speed;
    bool odd;
  };
  const Case cases[] = {
      {"57600", TParity::Mark, 57600, true},
      {"57600", TParity::Space, 57600, false},
      {" $2580", TParity::Mark, 9600, true},
      {"12345", TParity::Space, 12345, false},  // no Bxxx names it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speedText);
    port->ApplyLineSettings(SpeedFromText(c.speedText), c.parity);
    const termios t = SlaveTermios();
    EXPECT_EQ(TerminalOutputSpeed(slave_), c.speed);
    EXPECT_NE(t.c_cflag & CMSPAR, 0u);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
  }
}

TEST_F(PtyPortTest, SpeedsNoLineCanRunAtAreRefused) {
  auto port = OpenPanelDevice(path_).port;
  ASSERT_TRUE(port);
  for (const char* text : {"0", "-1", "-57600"}) {
    try {
      port->ApplyLineSettings(SpeedFromText(text), TParity::Mark);
      ADD_FAILURE() << text << " accepted";
    } catch (const ELinkError& e) {
      EXPECT_EQ(e.what(), path_ + " does not accept the speed " + text);
    }
  }
}

TEST_F(PtyPortTest, WriteAfterTheOtherEndWentAwayFails) {
  auto port = OpenPanelDevice(path_).port;
  ASSERT_TRUE(port);
  ::close(master_);
  master_ = -1;
  try {
    const std::uint8_t byte = 0x01;
    port->Write(std::span(&byte, 1));
    ADD_FAILURE() << "write succeeded";
  } catch (const ELinkError& e) {
    EXPECT_EQ(e.what(), "Cannot write to " + path_ + ": Input/output error");
  }
}

// Refused before any device is looked at, as on Windows: the failure names
// the port, not a /dev/ttyS device, and carries no system error.
TEST(PanelPort, NumbersOutsideOneToNineDoNotOpen) {
  for (int number : {-1, 0, 10, 65535}) {
    const TPortOpening opening = OpenPanelPort(number);
    EXPECT_FALSE(opening) << number;
    EXPECT_EQ(opening.failure.fault, TPortFault::NotFound) << number;
    EXPECT_EQ(opening.failure.device, "com" + std::to_string(number));
    EXPECT_EQ(opening.failure.systemError, 0) << number;
  }
}

// Port N is comN when that name exists, else ttyS(N-1), looked up in a
// folder of the test's own, so no real device is touched.
TEST(PanelPort, NumberNamesComNWhereItExistsAndTtySOneBelowOtherwise) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "port-dev-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string dev = pattern;
  fs::create_symlink(dev + "/gone", dev + "/com3");  // an unplugged adapter's link
  fs::create_symlink(dev + "/ttyUSB0", dev + "/com7");
  std::ofstream(dev + "/ttyUSB0").close();
  const char* expected[] = {"ttyS0", "ttyS1", "com3", "ttyS3", "ttyS4", "ttyS5", "com7", "ttyS7", "ttyS8"};
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(PanelPortDevice(n, dev), dev + "/" + expected[n - 1]) << n;
  fs::remove_all(dev);
}

TEST(PanelDevice, WhatDoesNotOpenSaysWhy) {
  struct Case {
    const char* path;
    TPortFault fault;
    const char* text;
  };
  for (const Case c : {Case{"/dev/null", TPortFault::NotATerminal, "/dev/null: not a terminal"},
                       Case{"/nonexistent/ttyUSB0", TPortFault::NotFound,
                            "/nonexistent/ttyUSB0: No such file or directory"}}) {
    const TPortOpening opening = OpenPanelDevice(c.path);
    EXPECT_FALSE(opening);
    EXPECT_EQ(opening.failure.fault, c.fault);
    EXPECT_EQ(PortFailureText(opening.failure), c.text);
  }
}

// A user who may not open the device is told how to get the right to.
TEST_F(PtyPortTest, PermissionDeniedSaysWhichGroupToJoin) {
  ASSERT_EQ(::fchmod(slave_, 0600), 0);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root passes every permission check: the child gives that up first.
    if (::geteuid() != 0 ? ::fchmod(slave_, 0) != 0 : ::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(3);
    const TPortOpening opening = OpenPanelDevice(path_);
    const std::string text = opening ? "opened" : PortFailureText(opening.failure);
    ::_exit(::write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 5);
  }
  ::close(pipeFds[1]);
  char text[512] = {};
  const ssize_t n = ::read(pipeFds[0], text, sizeof text - 1);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(text).rfind(path_ + ": Permission denied (join the group that owns it, dialout", 0),
            0u)
      << text;
}

TEST_F(PtyPortTest, LineThatDoesNotDrainEndsTheUploadWithinItsBound) {
  FillLine(path_);
  TPageCanvas canvas = SetUpTestCanvas();
  TClockReading clock;
  ASSERT_TRUE(MakeClockReading(2026, 12, 22, 9, 5, 7, clock));
  const TUploadServices services{[&](int) { return OpenPanelDevice(path_); }, [&] { return clock; },
                                 [](int) {}};
  const auto start = std::chrono::steady_clock::now();
  std::string message;
  try {
    SendRosterToPanel(TDutyRoster(), TLinkSettings(), canvas, services);
  } catch (const ELinkError& e) {
    message = e.what();
  }
  const auto took = std::chrono::steady_clock::now() - start;
  // The address character at 57,600 bit/s: 3 x 0.2 ms + 2 s.
  EXPECT_EQ(message, "Cannot write to " + path_ +
                         ": the line did not drain in 2 s; hardware flow control may be holding it back");
  EXPECT_GE(took, std::chrono::seconds(2));
  EXPECT_LT(took, std::chrono::seconds(4));
  // Closed, and not locked against the next try.
  auto again = OpenPanelDevice(path_).port;
  EXPECT_TRUE(again);
}

TEST_F(PtyPortTest, DrainAfterTheOtherEndWentAwayFails) {
  auto port = OpenPanelDevice(path_).port;
  ASSERT_TRUE(port);
  port->Write(std::vector<std::uint8_t>(1000, 0x20));
  // The bytes were taken, but the panel's end closed before reading them all.
  ::close(master_);
  master_ = -1;
  try {
    port->Drain();
    ADD_FAILURE() << "drain succeeded";
  } catch (const ELinkError& e) {
    EXPECT_EQ(e.what(), "Cannot write to " + path_ + ": Input/output error");
  }
}

// An upload killed while something else holds the line open (here the
// test's own descriptor) must not keep the next one out.
TEST_F(PtyPortTest, KilledHolderDoesNotKeepTheLineLocked) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const TPortOpening opening = OpenPanelDevice(path_);
    const char got = opening ? 'y' : 'n';
    if (::write(ready[1], &got, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(got, 'y');
  EXPECT_FALSE(OpenPanelDevice(path_));  // held while it runs
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(SlaveExclusive());
  EXPECT_TRUE(OpenPanelDevice(path_));
}

TEST_F(PtyPortTest, CloseGivesTheLineBackAsItWasFound) {
  termios before = SlaveTermios();
  before.c_oflag |= OPOST | ONLCR;
  before.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(::cfsetospeed(&before, B9600), 0);
  ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &before), 0);
  before = SlaveTermios();
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "after a refused speed" : "after an upload's settings");
    auto port = OpenPanelDevice(path_).port;
    ASSERT_TRUE(port);
    EXPECT_EQ(SlaveTermios().c_oflag & OPOST, 0u);
    if (fails)
      EXPECT_THROW(port->ApplyLineSettings(0, TParity::Mark), ELinkError);
    else
      port->ApplyLineSettings(57600, TParity::Space);
    port.reset();
    const termios after = SlaveTermios();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(TerminalOutputSpeed(slave_), 9600u);
  }
}

// The real pauses, timed where the panel would see them: what arrives at the
// master, with the time each read brought it.
TEST_F(PtyPortTest, AddressByteAndEachClockByteAreFollowedByTenMillisecondsOfQuiet) {
  TClockReading clock;
  ASSERT_TRUE(MakeClockReading(2026, 12, 22, 9, 5, 7, clock));
  std::vector<TTimedPort::TWrite> writes;
  TUploadServices services = SystemUploadServices();
  services.openPort = [&](int) -> TPortOpening {
    TPortOpening opened = OpenPanelDevice(path_);
    if (!opened) return opened;
    return std::make_unique<TTimedPort>(std::move(opened.port), writes);
  };
  services.readClock = [&] { return clock; };
  TMasterReader reader(master_, kUploadStreamSize);
  TPageCanvas canvas = SetUpTestCanvas();
  EXPECT_EQ(SendRosterToPanel(TDutyRoster(), TLinkSettings(), canvas, services).status, TUploadStatus::Done);
  EXPECT_EQ(reader.Got().size(), kUploadStreamSize);
  // Timed where the bytes are handed to the line, on the clock the pause
  // sleeps by: the master's reader, which a loaded machine holds back at
  // any byte, would see two bytes closer together than they were sent.
  constexpr std::size_t kGaps = 8;  // after the address and each clock byte
  ASSERT_GT(writes.size(), kGaps);
  for (std::size_t i = 0; i < kGaps; ++i) {
    EXPECT_EQ(writes[i].size, 1u) << i;
    EXPECT_GE(writes[i + 1].began - writes[i].ended, std::chrono::milliseconds(kUploadPauseMs))
        << "after byte " << i << ": "
        << std::chrono::duration<double, std::milli>(writes[i + 1].began - writes[i].ended).count() << " ms";
  }
}

}  // namespace
