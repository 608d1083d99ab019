// The POSIX port over pseudo-terminals: the real system calls, no hardware.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <numeric>
#include <thread>

#include "link/link_error.h"
#include "link/serial_port.h"
#include "link/upload.h"
#include "line_speed_probe.h"
#include "test_page.h"

namespace {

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
  auto port = OpenPanelDevice(path_);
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

  std::vector<std::uint8_t> got;
  std::thread reader([&] { got = ReadMaster(kUploadStreamSize); });
  TPageCanvas canvas = SetUpTestCanvas();
  const TUploadServices services{[&](int) { return OpenPanelDevice(path_); },
                                 [&] { return clock; }, [](int) {}};
  TUploadResult result = TUploadResult::ComError;
  EXPECT_NO_THROW(result = SendRosterToPanel(roster, link, canvas, services));
  reader.join();
  EXPECT_EQ(result, TUploadResult::Done);
  EXPECT_EQ(got, expected);
}

TEST_F(PtyPortTest, HeldPortDoesNotOpenAgainUntilReleased) {
  // Each holder takes the port and returns how to let go of it. The tests
  // run as root, which TIOCEXCL alone does not stop.
  using THolder = std::function<std::function<void()>()>;
  const std::pair<const char*, THolder> holders[] = {
      {"an earlier handle",
       [&]() -> std::function<void()> {
         auto first = std::make_shared<std::unique_ptr<TPanelPort>>(OpenPanelDevice(path_));
         EXPECT_TRUE(*first);
         EXPECT_TRUE(SlaveExclusive());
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
    EXPECT_FALSE(OpenPanelDevice(path_));
    release();
    auto again = OpenPanelDevice(path_);
    EXPECT_TRUE(again);
    ClosePanelPort(again);
    EXPECT_FALSE(again);
    EXPECT_FALSE(SlaveExclusive());  // others may open it now
  }
}

TEST_F(PtyPortTest, LineModeReachesTheTerminal) {
  auto port = OpenPanelDevice(path_);
  ASSERT_TRUE(port);
  EXPECT_EQ(SlaveTermios().c_oflag & OPOST, 0u);
  EXPECT_NE(SlaveTermios().c_cflag & CLOCAL, 0u);
  // A pseudo-terminal keeps CMSPAR and PARODD but always clears PARENB.
  struct Case { const char* speedText; TParity parity; unsigned speed; bool odd; };
  const Case cases[] = {
      {"57600", TParity::Mark, 57600, true},
      {"57600", TParity::Space, 57600, false},
      {" $2580", TParity::Mark, 9600, true},
      {"12345", TParity::Space, 12345, false},  // no Bxxx names it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speedText);
    SetLineMode(*port, c.speedText, c.parity);
    const termios t = SlaveTermios();
    EXPECT_EQ(TerminalOutputSpeed(slave_), c.speed);
    EXPECT_NE(t.c_cflag & CMSPAR, 0u);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
  }
}

TEST_F(PtyPortTest, SpeedsNoLineCanRunAtAreRefused) {
  auto port = OpenPanelDevice(path_);
  ASSERT_TRUE(port);
  for (const char* text : {"0", "-1", "-57600"}) {
    try {
      SetLineMode(*port, text, TParity::Mark);
      ADD_FAILURE() << text << " accepted";
    } catch (const ELinkError& e) {
      EXPECT_EQ(e.what(), path_ + " does not accept the speed " + text);
    }
  }
}

TEST_F(PtyPortTest, WriteAfterTheOtherEndWentAwayFails) {
  auto port = OpenPanelDevice(path_);
  ASSERT_TRUE(port);
  ::close(master_);
  master_ = -1;
  try {
    WritePortByte(*port, 0x01);
    ADD_FAILURE() << "write succeeded";
  } catch (const ELinkError& e) {
    EXPECT_EQ(e.what(), "Cannot write to " + path_ + ": Input/output error");
  }
}

// Refused before any device is looked at, as on Windows.
TEST(PanelPort, NumbersOutsideOneToNineDoNotOpen) {
  for (int number : {-1, 0, 10, 65535}) EXPECT_FALSE(OpenPanelPort(number)) << number;
}

TEST(PanelDevice, WhatIsNoTerminalDoesNotOpen) {
  EXPECT_FALSE(OpenPanelDevice("/dev/null"));
  EXPECT_FALSE(OpenPanelDevice("/nonexistent/ttyUSB0"));
}

}  // namespace
