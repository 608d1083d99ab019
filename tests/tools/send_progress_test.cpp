// orvessa-cli send: the progress bar on a terminal, and nothing otherwise.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>

#include <regex>
#include <thread>

#include "cli_fixture.h"

namespace {

class SendProgressTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    char name[64];
    ASSERT_EQ(::openpty(&deviceMaster_, &deviceSlave_, name, nullptr, nullptr), 0);
    device_ = name;
  }
  void TearDown() override {
    ::close(deviceMaster_);
    ::close(deviceSlave_);
    CliTest::TearDown();
  }

  // `send` to the device, stderr on a terminal of its own, `columns` wide
  // (0: one that does not say); what the device received and what the
  // terminal showed.
  std::pair<std::string, std::string> SendWithTerminal(const std::string& extra, int* status,
                                                       unsigned short columns = 0) {
    int errMaster = -1, errSlave = -1;
    winsize size{};
    size.ws_col = columns;
    size.ws_row = columns > 0 ? 24 : 0;
    EXPECT_EQ(::openpty(&errMaster, &errSlave, nullptr, nullptr, &size), 0);
    std::string line;
    std::thread reader([&] { line = Drain(deviceMaster_, 5000, kUploadBytes); });
    TChild send({"/bin/sh", "-c", "exec '" ORVESSA_CLI "' send --device " + device_ + extra + " >stdout.txt"},
                dir_, {}, TChildOutput::Fd(errSlave));
    ::close(errSlave);
    const std::string shown = Drain(errMaster, 10000);
    *status = send.Wait();
    reader.join();
    ::close(errMaster);
    return {line, shown};
  }

  int deviceMaster_ = -1;
  int deviceSlave_ = -1;
  std::string device_;
};

TEST_F(SendProgressTest, TerminalShowsTheBarUpToTheWholeUploadThenTheTimeTaken) {
  int status = -1;
  const auto [line, shown] = SendWithTerminal("", &status);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_EQ(line.size(), kUploadBytes);
  // Redrawn in place with CR; the last bar is the whole upload, 57600 bit/s.
  EXPECT_EQ(shown.rfind('\r', 0), 0u) << shown;
  EXPECT_NE(shown.find("\r[....................] 1 of 16,136 bytes, 3.1 s left"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r[####################] 16,136 of 16,136 bytes, 0.0 s left\r"), std::string::npos)
      << shown;
  // Blanks cover the longer bar; the terminal turns the line break into CR LF.
  EXPECT_TRUE(std::regex_search(shown, std::regex("\rsent 16,136 bytes in [0-9]+\\.[0-9] s +\r\n$")))
      << shown;
  EXPECT_EQ(Slurp("stdout.txt"), "");
}

TEST_F(SendProgressTest, NarrowTerminalGetsAShorterBarInOneRow) {
  int status = -1;
  const auto [line, shown] = SendWithTerminal("", &status, 50);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_EQ(line.size(), kUploadBytes);
  // Each redraw within 49 columns: the words keep their 34, the bar gets 12 cells.
  std::size_t at = 0;
  for (std::size_t next; (next = shown.find_first_of("\r\n", at)) != std::string::npos; at = next + 1)
    EXPECT_LE(next - at, 49u) << shown.substr(at, next - at);
  EXPECT_NE(shown.find("\r[############] 16,136 of 16,136 bytes, 0.0 s left\r"), std::string::npos) << shown;
  EXPECT_TRUE(std::regex_search(shown, std::regex("\rsent 16,136 bytes in [0-9]+\\.[0-9] s +\r\n$")))
      << shown;
}

TEST_F(SendProgressTest, NoBarWithQuietOrWhenStderrIsNoTerminal) {
  int status = -1;
  const auto [line, shown] = SendWithTerminal(" --quiet", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(line.size(), kUploadBytes);
  EXPECT_EQ(shown, "");

  std::string received;
  std::thread reader([&] { received = Drain(deviceMaster_, 5000, kUploadBytes); });
  const TRun run = Run("send --device " + device_);
  reader.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(received.size(), kUploadBytes);
}

}  // namespace
