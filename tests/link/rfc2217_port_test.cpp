#include "link/rfc2217_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "fake_com_port_server.h"
#include "link/link_error.h"

namespace {

using std::chrono::milliseconds;
using TClock = std::chrono::steady_clock;
using TBehaviour = TFakeComPortServer::TBehaviour;

// What a loaded machine may add to a bound the port keeps.
constexpr milliseconds kLoadMargin{2000};

// Short bounds, so that the failures show quickly; a wait that ran to the
// usual bounds (5 s, 3 s) would outlast either with the margin.
TRfc2217Options QuickOptions() {
  // Messages give these bounds in whole seconds, so both 300 ms and 500 ms appear as "1 s" in the
  // expected texts below.
  TRfc2217Options options;
  options.connectBound = milliseconds(500);
  options.answerBound = milliseconds(300);
  return options;
}

// The settings and data the server saw, without the Telnet negotiation.
std::vector<std::string> SettingsAndData(TFakeComPortServer& server) {
  std::vector<std::string> seen;
  // rfind with position 0 matches at the start of the name, so this is a prefix test. The order of
  // events is kept, which the callers compare.
  for (const std::string& e : server.EventNames())
    if (e.rfind("set ", 0) == 0 || e.rfind("data ", 0) == 0) seen.push_back(e);
  return seen;
}

milliseconds Since(TClock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(TClock::now() - start);
}

TEST(Rfc2217Port, SettingsComeFirstThenEachParityChangeWaitsForTheBytesBeforeIt) {
  TFakeComPortServer server;
  ASSERT_NE(server.Port(), 0);
  TRfc2217Options options = QuickOptions();
  options.parityPause = milliseconds(50);
  TPortOpening opening = OpenRfc2217Device(server.Device(), options);
  ASSERT_TRUE(opening) << PortFailureText(opening.failure);
  TPanelPort& port = *opening.port;
  EXPECT_EQ(port.Name(), server.Device());

  port.ApplyLineSettings(57600, TParity::Mark);
  const std::uint8_t address = 0x01;
  // From here, not from when the server read the byte: a loaded machine may
  // let the fake server read it late.
  const TClock::time_point written = TClock::now();
  port.Write({&address, 1});
  port.ApplyLineSettings(57600, TParity::Space);
  const std::vector<std::uint8_t> data(3000, 0x5A);
  port.Write(data);
  port.Drain();
  port.Close();

  EXPECT_EQ(SettingsAndData(server),
            (std::vector<std::string>{"set 10 64", "set 1 57600", "set 2 8", "set 4 1", "set 5 1", "set 3 4",
                                      "data 1", "set 3 5", "data 3000"}));
  // The space parity waited for the address byte's line time and the pause.
  const std::vector<TFakeComPortServer::TEvent> events = server.Events();
  auto at = [&](const std::string& what) {
    return std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.what == what; })->at;
  };
  EXPECT_GE(at("set 3 5") - written, milliseconds(50));
  // Drain waited for the line time of the data (3,000 bytes: 573 ms).
  EXPECT_GE(TClock::now() - at("data 3000"), milliseconds(500));
}

TEST(Rfc2217Port, EveryByteArrivesAsWrittenWithEachFFDoubledOnTheWire) {
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);
  all.insert(all.end(), {0xFF, 0xFF, 0x0D, 0x0A, 0x0D, 0x00});
  struct Case {
    bool refuseBinary;
    std::size_t sizeOnServer;  // after 0xFF undoubled
  };
  // Without binary transmission each CR goes as CR NUL (three CRs here).
  for (const Case c : {Case{false, all.size()}, Case{true, all.size() + 3}}) {
    TBehaviour behaviour;
    behaviour.refuseBinary = c.refuseBinary;
    TFakeComPortServer server(behaviour);
    TPortOpening opening = OpenRfc2217Device(server.Device(), QuickOptions());
    EXPECT_TRUE(opening) << PortFailureText(opening.failure);
    if (!opening) continue;
    opening.port->ApplyLineSettings(115200, TParity::Space);
    opening.port->Write(all);
    opening.port->Close();
    std::vector<std::uint8_t> got = server.Data();
    EXPECT_EQ(got.size(), c.sizeOnServer) << c.refuseBinary;
    if (c.refuseBinary) {
      for (std::size_t i = 0; i + 1 < got.size(); ++i)
        if (got[i] == '\r') got.erase(got.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    EXPECT_EQ(got, all) << c.refuseBinary;
  }
}

TEST(Rfc2217Port, OnlyWhatChangedIsAskedForAgain) {
  TFakeComPortServer server;
  TPortOpening opening = OpenRfc2217Device(server.Device(), QuickOptions());
  ASSERT_TRUE(opening) << PortFailureText(opening.failure);
  opening.port->ApplyLineSettings(9600, TParity::Mark);
  opening.port->ApplyLineSettings(9600, TParity::Mark);
  opening.port->ApplyLineSettings(19200, TParity::Mark);
  opening.port->ApplyLineSettings(19200, TParity::Space);
  opening.port->Close();
  EXPECT_EQ(SettingsAndData(server),
            (std::vector<std::string>{"set 10 64", "set 1 9600", "set 2 8", "set 4 1", "set 5 1", "set 3 4",
                                      "set 1 19200", "set 3 5"}));
}

// The port asks to be told when the server's transmitter is empty; a server
// that tells it has the parity change and the end wait for its word, and
// only its word confirms the delivery.
TEST(Rfc2217Port, AServerThatTellsItsTransmitterEmptyIsWaitedForAndConfirms) {
  using TLineState = TBehaviour::TLineState;
  struct Case {
    const char* name;
    TLineState lineState;
    bool confirmed;
  };
  const Case cases[] = {
      {"ignores the mask", TLineState::Ignored, false},
      {"takes the mask, never tells", TLineState::Taken, false},
      {"tells", TLineState::Told, true},
  };
  constexpr milliseconds kUart{
      150};  // far beyond the bytes' line time and the pause, within the answer bound
  for (const Case& c : cases) {
    TBehaviour behaviour;
    behaviour.lineState = c.lineState;
    behaviour.emptyAfter = kUart;
    TFakeComPortServer server(behaviour);
    const TRfc2217Options options = QuickOptions();
    TPortOpening opening = OpenRfc2217Device(server.Device(), options);
    ASSERT_TRUE(opening) << PortFailureText(opening.failure);
    TPanelPort& port = *opening.port;
    const auto start = TClock::now();
    port.ApplyLineSettings(115200, TParity::Mark);
    const std::uint8_t address = 0x01;
    port.Write({&address, 1});
    port.ApplyLineSettings(115200, TParity::Space);
    const std::vector<std::uint8_t> data(100, 0x5A);
    port.Write(data);
    port.Drain();
    const milliseconds took = Since(start);
    EXPECT_EQ(port.DeliveryConfirmed(), c.confirmed) << c.name;
    port.Close();

    const std::vector<std::string> names = server.EventNames();
    const auto told = std::count(names.begin(), names.end(), "told empty");
    if (c.lineState == TLineState::Told) {
      // Told after each run of data, and the space parity asked for only then.
      EXPECT_EQ(told, 2) << c.name;
      const auto space = std::find(names.begin(), names.end(), "set 3 5");
      const auto firstTold = std::find(names.begin(), names.end(), "told empty");
      EXPECT_LT(firstTold, space) << c.name;
      EXPECT_GE(took, 2 * kUart) << c.name;
    } else {
      EXPECT_EQ(told, 0) << c.name;
    }
    // A server that took the mask and says nothing costs each wait its answer bound, no more.
    const milliseconds bound = c.lineState == TLineState::Taken  ? 2 * options.answerBound
                               : c.lineState == TLineState::Told ? 2 * kUart
                                                                 : milliseconds(0);
    EXPECT_LT(took, bound + milliseconds(1000)) << c.name;
  }
}

TEST(Rfc2217Port, DataWaitsWhileTheServerAsksToHoldBack) {
  TBehaviour behaviour;
  // The hold starts after command 3 with value 5, the space parity asked for below, so it is in
  // force when the byte is written.
  behaviour.suspendAfter = std::pair<std::uint8_t, std::uint32_t>(3, 5);
  behaviour.suspendFor = milliseconds(200);
  TFakeComPortServer server(behaviour);
  TPortOpening opening = OpenRfc2217Device(server.Device(), QuickOptions());
  ASSERT_TRUE(opening) << PortFailureText(opening.failure);
  opening.port->ApplyLineSettings(115200, TParity::Space);
  const std::uint8_t byte = 0x42;
  opening.port->Write({&byte, 1});
  opening.port->Close();
  const auto events = server.Events();
  // An assertion that stops the test, since the gap below is measured from the event just before
  // the data. The 150 ms leaves room under the 200 ms hold.
  ASSERT_EQ(events.back().what, "data 1");
  EXPECT_GE(events.back().at - events[events.size() - 2].at, milliseconds(150));
}

// Each way a server lets the client down: the message, within the bound.
TEST(Rfc2217Port, AServerThatFailsGivesItsReasonWithinTheBound) {
  struct Case {
    const char* name;
    TBehaviour behaviour;
    bool opens;
    std::string message;  // after the device's name and ": "
  };
  auto answering = [](std::function<std::optional<std::uint32_t>(std::uint8_t, std::uint32_t)> f) {
    TBehaviour b;
    b.answer = std::move(f);
    return b;
  };
  auto option = [](TBehaviour::TOption o) {
    TBehaviour b;
    b.comPort = o;
    return b;
  };
  const std::vector<Case> cases = {
      {"no answer to the option", option(TBehaviour::TOption::Silent), false,
       "the server does not do COM port control (RFC 2217): no answer to the option within 1 s"},
      {"option refused", option(TBehaviour::TOption::Refuse), false,
       "the server does not do COM port control (RFC 2217): it refused the option"},
      {"even parity set instead",
       answering([](std::uint8_t c, std::uint32_t v) { return c == 3 ? std::uint32_t{3} : v; }), true,
       "the server set even parity, not mark parity"},
      {"another speed set",
       answering([](std::uint8_t c, std::uint32_t v) { return c == 1 ? std::uint32_t{9600} : v; }), true,
       "the server set 9600 bit/s, not 57600 bit/s"},
      {"stop bits not confirmed",
       answering([](std::uint8_t c, std::uint32_t v) { return c == 4 ? std::nullopt : std::optional(v); }),
       true, "the server did not confirm 1 stop bit within 1 s"},
  };
  for (const Case& c : cases) {
    TFakeComPortServer server(c.behaviour);
    const auto start = TClock::now();
    TPortOpening opening = OpenRfc2217Device(server.Device(), QuickOptions());
    EXPECT_EQ(static_cast<bool>(opening), c.opens) << c.name;
    if (static_cast<bool>(opening) != c.opens) continue;
    std::string message;
    if (!opening) {
      message = PortFailureText(opening.failure);
    } else {
      try {
        opening.port->ApplyLineSettings(57600, TParity::Mark);
      } catch (const ELinkError& e) {
        message = e.what();
      }
    }
    EXPECT_EQ(message, server.Device() + ": " + c.message) << c.name;
    // One wait ran out: the connection's or an answer's.
    EXPECT_LT(Since(start), QuickOptions().connectBound + QuickOptions().answerBound + kLoadMargin) << c.name;
  }
}

TEST(Rfc2217Port, AServerThatClosesMidUploadFailsTheWrite) {
  TBehaviour behaviour;
  behaviour.closeAfterData = 1000;
  TFakeComPortServer server(behaviour);
  TPortOpening opening = OpenRfc2217Device(server.Device(), QuickOptions());
  ASSERT_TRUE(opening) << PortFailureText(opening.failure);
  opening.port->ApplyLineSettings(57600, TParity::Space);
  const std::vector<std::uint8_t> frame(2304, 0x33);
  const auto start = TClock::now();
  std::string message;
  try {
    for (int i = 0; i < 50; ++i) opening.port->Write(frame);
    opening.port->Drain();
  } catch (const ELinkError& e) {
    message = e.what();
  }
  const std::string prefix = "Cannot write to " + server.Device() + ": ";
  EXPECT_EQ(message, prefix + "the server closed the connection");
  // At once, not after the line time of all it was given (20 s).
  EXPECT_LT(Since(start), QuickOptions().answerBound + kLoadMargin);
}

TEST(Rfc2217Port, NoServerOrABadAddressIsAFailureToOpen) {
  // A port nothing listens on: bound, then let go.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &size), 0);
  ::close(probe);
  const std::string closed = "rfc2217://127.0.0.1:" + std::to_string(ntohs(a.sin_port));

  struct Case {
    std::string device;
    std::string text;
  };
  for (const Case& c : {Case{closed, "Connection refused"}, Case{"rfc2217://", "not rfc2217://HOST:PORT"},
                        Case{"rfc2217://127.0.0.1", "not rfc2217://HOST:PORT"},
                        Case{"rfc2217://127.0.0.1:0", "not rfc2217://HOST:PORT"},
                        Case{"rfc2217://127.0.0.1:65536", "not rfc2217://HOST:PORT"},
                        Case{"rfc2217://:4000", "not rfc2217://HOST:PORT"},
                        Case{"rfc2217://127.0.0.1:40x0", "not rfc2217://HOST:PORT"}}) {
    const TPortOpening opening = OpenRfc2217Device(c.device, QuickOptions());
    EXPECT_FALSE(opening) << c.device;
    if (opening) continue;
    EXPECT_EQ(opening.failure.device, c.device);
    EXPECT_EQ(PortFailureText(opening.failure), c.device + ": " + c.text);
  }
}

TEST(Rfc2217Port, AServerThatNeverAcceptsTimesOutWithinTheConnectBound) {
  // A listener whose queue is full: the kernel drops further connections'
  // first packets, so a client waits as for a host that does not answer.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 2; ++i) {
    fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  const std::string device = "rfc2217://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  const auto start = TClock::now();
  const TPortOpening opening = OpenRfc2217Device(device, QuickOptions());
  const milliseconds took = Since(start);
  for (int fd : fillers) ::close(fd);
  ::close(listener);
  ASSERT_FALSE(opening);
  EXPECT_EQ(PortFailureText(opening.failure), device + ": no answer within 1 s (connection timed out)");
  EXPECT_GE(took, QuickOptions().connectBound - milliseconds(50));
  EXPECT_LT(took, QuickOptions().connectBound + kLoadMargin);
}

}  // namespace
