// The Win32 port with its system calls watched: what reaches the driver, in
// which order, and what a refusal does to an upload. Two things Wine cannot
// show are tested on Linux only (pty_port_test.cpp): Wine lets a second
// handle open a port that is held, and over a pseudo-terminal it cannot read
// the parity back through GetCommState.
#include "link/serial_port_win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "link/link_error.h"
#include "link/upload.h"
#include "os/stop_signals.h"
#include "test_page.h"

namespace {

// What the driver reports before the port is touched: nothing at its default.
DCB DriverState() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = 9600;
  dcb.fBinary = 1;
  dcb.fParity = 1;
  dcb.fOutxCtsFlow = 1;
  dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
  dcb.fRtsControl = RTS_CONTROL_TOGGLE;
  dcb.fOutX = 1;
  dcb.XonLim = 123;
  dcb.XoffLim = 45;
  dcb.ByteSize = 7;
  dcb.Parity = EVENPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  dcb.EvtChar = 0x7E;
  return dcb;
}

// What the port handed to its system calls: "queue", "flush", "get",
// "get timeouts", "set", "timeouts", "write N", "purge", "close", the
// settings of each "set", the time-outs of each "timeouts" and the bytes
// written.
struct TCallLog {
  std::vector<std::string> calls;
  std::vector<DCB> applied;
  std::vector<COMMTIMEOUTS> timeouts;
  std::vector<std::uint8_t> bytes;
};

// The time-outs the driver has before the port touches them.
COMMTIMEOUTS DriverTimeouts() {
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = 7;
  return t;
}

// The calls go to `log`; the one whose log line starts with `failing` fails
// with `error`. Each write takes at most `maxWrite` bytes; the output queue
// holds `queued` bytes for ever. Ctrl-C may come during a call (StopDuring).
class TWatchedPort final : public TWin32Port {
 public:
  TWatchedPort(std::shared_ptr<TCallLog> log, std::string failing = "", DWORD maxWrite = 1u << 30,
               DWORD queued = 0)
      : TWin32Port(reinterpret_cast<HANDLE>(0x1234), "com3"),
        log_(std::move(log)),
        failing_(std::move(failing)),
        maxWrite_(maxWrite),
        queued_(queued) {}
  ~TWatchedPort() override { Close(); }

  // From now on SIGINT comes during the calls whose log line starts with
  // `call`; a write it comes during takes nothing and fails, as a
  // cancelled one does. The queue holds `queued` bytes from now on.
  void StopDuring(std::string call, DWORD queued) {
    stopDuring_ = std::move(call);
    queued_ = queued;
  }

 protected:
  BOOL Flush(HANDLE) override { return Log("flush"); }
  BOOL GetState(HANDLE, DCB* dcb) override {
    *dcb = DriverState();
    return Log("get");
  }
  BOOL SetState(HANDLE, DCB* dcb) override {
    log_->applied.push_back(*dcb);
    return Log("set");
  }
  BOOL GetTimeouts(HANDLE, COMMTIMEOUTS* timeouts) override {
    *timeouts = DriverTimeouts();
    return Log("get timeouts");
  }
  BOOL SetTimeouts(HANDLE, COMMTIMEOUTS* timeouts) override {
    log_->timeouts.push_back(*timeouts);
    return Log("timeouts");
  }
  BOOL QueuedBytes(HANDLE, DWORD* queued) override {
    *queued = queued_;
    return Log("queue");
  }
  BOOL DropOutput(HANDLE) override { return Log("purge"); }
  BOOL WriteSome(HANDLE, const void* data, DWORD size, DWORD* written) override {
    *written = 0;
    if (!Log("write " + std::to_string(size))) return FALSE;
    if (stopDuring_ == "write") {
      ::SetLastError(ERROR_OPERATION_ABORTED);
      return FALSE;
    }
    *written = std::min(size, maxWrite_);
    const auto* p = static_cast<const std::uint8_t*>(data);
    log_->bytes.insert(log_->bytes.end(), p, p + *written);
    return TRUE;
  }
  BOOL CloseDevice(HANDLE) override { return Log("close"); }

 private:
  BOOL Log(const std::string& call) {
    log_->calls.push_back(call);
    if (!stopDuring_.empty() && call.rfind(stopDuring_, 0) == 0) std::raise(SIGINT);
    if (failing_.empty() || call.rfind(failing_, 0) != 0) return TRUE;
    ::SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  std::shared_ptr<TCallLog> log_;
  std::string failing_;
  DWORD maxWrite_;
  DWORD queued_;
  std::string stopDuring_;
};

// An upload whose port is a watched one.
TUploadServices WatchedUpload(std::shared_ptr<TCallLog> log, const std::string& failing, DWORD maxWrite,
                              const TClockReading& clock) {
  return {[=](int) { return std::make_unique<TWatchedPort>(log, failing, maxWrite); }, [=] { return clock; },
          [](int) {}};
}

TClockReading Tuesday() {
  TClockReading clock;
  EXPECT_TRUE(MakeClockReading(2026, 12, 22, 9, 5, 7, clock));
  return clock;
}

TEST(Win32Port, ChangesSpeedFormatAndParityAndKeepsTheRest) {
  // msPerByte: three times a character's 11 bits at that speed, whole ms, at least 1.
  struct Case {
    int speed;
    TParity parity;
    BYTE parityValue;
    DWORD msPerByte;
  };
  for (const Case c :
       {Case{57600, TParity::Mark, MARKPARITY, 1}, Case{115200, TParity::Space, SPACEPARITY, 1},
        Case{12345, TParity::Mark, MARKPARITY, 2}, Case{1200, TParity::Space, SPACEPARITY, 27}}) {
    SCOPED_TRACE(c.speed);
    auto log = std::make_shared<TCallLog>();
    TWatchedPort port(log);
    port.ApplyLineSettings(c.speed, c.parity);
    // Bytes written before leave with the parity they were written under.
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"queue", "flush", "get", "get timeouts", "set", "timeouts"}));
    // Every write is bounded; the read time-outs stay as the driver had them.
    ASSERT_EQ(log->timeouts.size(), 1u);
    EXPECT_EQ(log->timeouts[0].WriteTotalTimeoutConstant, 2000u);
    EXPECT_EQ(log->timeouts[0].WriteTotalTimeoutMultiplier, c.msPerByte);
    EXPECT_EQ(log->timeouts[0].ReadIntervalTimeout, 7u);
    ASSERT_EQ(log->applied.size(), 1u);
    DCB expected = DriverState();
    expected.BaudRate = c.speed;
    expected.ByteSize = 8;
    expected.StopBits = ONESTOPBIT;
    expected.Parity = c.parityValue;
    EXPECT_EQ(std::memcmp(&log->applied[0], &expected, sizeof expected), 0);
  }
}

TEST(Win32Port, UploadSetsTheLineBeforeEachPartAndClosesAtTheEnd) {
  auto log = std::make_shared<TCallLog>();
  const TDutyRoster roster;
  TPageCanvas canvas = SetUpTestCanvas();
  // A driver may take a frame in parts.
  ASSERT_EQ(
      SendRosterToPanel(roster, TLinkSettings(), canvas, WatchedUpload(log, "", 1000, Tuesday())).status,
      TUploadStatus::Done);

  std::vector<std::string> expected = {"queue",   "flush", "get",   "get timeouts", "set", "timeouts",
                                       "write 1", "queue", "flush", "get",          "set", "timeouts"};
  expected.insert(expected.end(), 7, "write 1");
  for (int frame = 0; frame < 7; ++frame)
    expected.insert(expected.end(), {"write 2304", "write 1304", "write 304"});
  // Drained before the close, which gives the driver its settings back.
  expected.insert(expected.end(), {"queue", "set", "timeouts", "close"});
  EXPECT_EQ(log->calls, expected);
  ASSERT_EQ(log->applied.size(), 3u);
  EXPECT_EQ(log->applied[0].Parity, MARKPARITY);
  EXPECT_EQ(log->applied[1].Parity, SPACEPARITY);
  const DCB found = DriverState();
  EXPECT_EQ(std::memcmp(&log->applied[2], &found, sizeof found), 0);
  ASSERT_EQ(log->timeouts.size(), 3u);
  EXPECT_EQ(log->timeouts[2].WriteTotalTimeoutConstant, 0u);
  TPageCanvas scratch = SetUpTestCanvas();
  EXPECT_EQ(log->bytes, UploadStream(roster, scratch, Tuesday()));
}

TEST(Win32Port, ARefusalStopsTheUploadAndThePortIsClosed) {
  struct Case {
    const char* failing;
    std::size_t callsBeforeClose;
    const char* message;
  };
  // Once the driver's settings were read, the close puts them back ("set",
  // "timeouts") before it closes.
  for (const Case c :
       {Case{"queue", 1, "Cannot write to com3: "}, Case{"get", 3, "Cannot read the settings of com3: "},
        Case{"get timeouts", 4, "Cannot read the settings of com3: "},
        Case{"set", 7, "Cannot set the line of com3: "}, Case{"timeouts", 8, "Cannot set the line of com3: "},
        Case{"write", 9, "Cannot write to com3: "}}) {
    SCOPED_TRACE(c.failing);
    auto log = std::make_shared<TCallLog>();
    TPageCanvas canvas = SetUpTestCanvas();
    std::string message;
    try {
      SendRosterToPanel(TDutyRoster(), TLinkSettings(), canvas,
                        WatchedUpload(log, c.failing, 1u << 30, Tuesday()));
      ADD_FAILURE() << "upload went on";
    } catch (const ELinkError& e) {
      message = e.what();
    }
    // The system's own words follow, without their line end or full stop.
    ASSERT_GT(message.size(), std::strlen(c.message)) << message;
    EXPECT_EQ(message.substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    EXPECT_NE(message.back(), '.') << message;
    ASSERT_EQ(log->calls.size(), c.callsBeforeClose + 1);
    EXPECT_EQ(log->calls.back(), "close");
  }
}

// FlushFileBuffers may fail on a driver that does not support it; the pause
// after the address character lets the byte leave.
TEST(Win32Port, FailedFlushDoesNotAbandonTheUpload) {
  auto log = std::make_shared<TCallLog>();
  const TDutyRoster roster;
  TPageCanvas canvas = SetUpTestCanvas();
  EXPECT_EQ(
      SendRosterToPanel(roster, TLinkSettings(), canvas, WatchedUpload(log, "flush", 1u << 30, Tuesday()))
          .status,
      TUploadStatus::Done);
  TPageCanvas scratch = SetUpTestCanvas();
  EXPECT_EQ(log->bytes, UploadStream(roster, scratch, Tuesday()));
}

// A line held back (flow control, CTS low) ends in the bound, and what it
// still holds is dropped so that the close does not wait for it either.
TEST(Win32Port, LineThatDoesNotDrainFailsWithinItsBound) {
  struct Case {
    const char* what;
    DWORD maxWrite;
    DWORD queued;
  };
  for (const Case c : {Case{"a write that takes nothing", 0, 0}, Case{"a queue that stays", 1u << 30, 10}}) {
    SCOPED_TRACE(c.what);
    auto log = std::make_shared<TCallLog>();
    const auto start = std::chrono::steady_clock::now();
    std::string message;
    {
      TWatchedPort port(log, "", c.maxWrite, c.queued);
      try {
        port.Write(std::vector<std::uint8_t>(10, 0x20));
        port.Drain();
        ADD_FAILURE() << "drained";
      } catch (const ELinkError& e) {
        message = e.what();
      }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(
        message,
        "Cannot write to com3: the line did not drain in 2 s; hardware flow control may be holding it back");
    ASSERT_GE(log->calls.size(), 2u);
    EXPECT_EQ(log->calls[log->calls.size() - 2], "purge");
  }
}

// Ctrl-C while a write waits for room or the line drains ends the wait at
// once, well within the bound of 2 s: what the line still holds is dropped,
// and the driver gets back the settings it had.
TEST(Win32Port, StopSignalEndsAWaitingWriteOrDrainAtOnce) {
  struct Case {
    const char* during;
    DWORD queued;
    std::vector<std::string> calls;  // after the line was set
  };
  const std::vector<std::string> closing = {"purge", "set", "timeouts", "close"};
  for (const Case& c : {Case{"write", 0, {"write 10"}}, Case{"queue", 10, {"write 10", "queue"}}}) {
    SCOPED_TRACE(c.during);
    const TStopSignals stopSignals;
    auto log = std::make_shared<TCallLog>();
    int signal = 0;
    {
      TWatchedPort port(log);
      port.ApplyLineSettings(57600, TParity::Space);
      log->calls.clear();
      port.StopDuring(c.during, c.queued);
      const auto start = std::chrono::steady_clock::now();
      try {
        port.Write(std::vector<std::uint8_t>(10, 0x20));
        port.Drain();
        ADD_FAILURE() << "drained";
      } catch (const EStopped& e) {
        signal = e.Signal();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    }
    EXPECT_EQ(signal, SIGINT);
    std::vector<std::string> expected = c.calls;
    expected.insert(expected.end(), closing.begin(), closing.end());
    EXPECT_EQ(log->calls, expected);
    ASSERT_EQ(log->applied.size(), 2u);
    const DCB found = DriverState();
    EXPECT_EQ(std::memcmp(&log->applied[1], &found, sizeof found), 0);
  }
  // The signal stays recorded until the next TStopSignals: none for the tests that follow.
  const TStopSignals none(std::vector<int>{});
}

TEST(Win32Port, SpeedsNoLineCanRunAtAreRefusedBeforeTheDriverIsAsked) {
  for (const int speed : {0, -1, -57600}) {
    auto log = std::make_shared<TCallLog>();
    TWatchedPort port(log);
    try {
      port.ApplyLineSettings(speed, TParity::Mark);
      ADD_FAILURE() << speed << " accepted";
    } catch (const ELinkError& e) {
      EXPECT_EQ(e.what(), "com3 does not accept the speed " + std::to_string(speed));
    }
    EXPECT_TRUE(log->calls.empty());
  }
}

TEST(Win32Port, PortsOutsideOneToNineAndMissingDevicesDoNotOpen) {
  EXPECT_FALSE(OpenPanelPort(0));
  EXPECT_FALSE(OpenPanelPort(10));
  const TPortOpening missing = OpenPanelDevice("ORVESSA-NO-SUCH-PORT");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.failure.fault, TPortFault::NotFound);
  EXPECT_EQ(PortFailureText(missing.failure).rfind("ORVESSA-NO-SUCH-PORT: ", 0), 0u);
}

// A real port, held while a second open is tried.
TEST(Win32Port, HeldPortDoesNotOpenAgainUntilReleased) {
  const char* number = std::getenv("ORVESSA_TEST_COM");
  if (!number) GTEST_SKIP() << "set ORVESSA_TEST_COM to the number of a free port to run this";
  const int port = std::atoi(number);
  auto first = OpenPanelPort(port).port;
  ASSERT_TRUE(first) << "com" << port;
  EXPECT_FALSE(OpenPanelPort(port));
  ClosePanelPort(first);
  auto again = OpenPanelPort(port).port;
  EXPECT_TRUE(again);
}

}  // namespace
