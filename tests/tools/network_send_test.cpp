// orvessa-cli send to a network serial server: through Debian's ser2net to a
// virtual panel, and against servers that let the client down.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "fake_com_port_server.h"
#include "panel_line.h"
#include "process_state.h"
#include "virtual_panel_fixture.h"

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using TClock = std::chrono::steady_clock;

// What a loaded machine may add to a bound the tool keeps.
constexpr milliseconds kLoadMargin{2000};

namespace {

// A TCP port on 127.0.0.1 that nothing listens on just now.
int FreeLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(probe);
  return ntohs(a.sin_port);
}

// Whether something listens on 127.0.0.1:port, from the kernel's table.
bool Listening(int port) {
  std::ifstream table("/proc/net/tcp");
  char local[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, address, remote, state;
    fields >> slot >> address >> remote >> state;
    if (address == local && state == "0A") return true;
  }
  return false;
}

// ser2net serving `device` over RFC 2217 on 127.0.0.1, run under strace,
// which writes the ioctls and writes ser2net makes on the device to
// `trace`. It runs in a process group of its own that is killed on every way
// out; should the test itself be killed first, strace dies with it and
// `timeout` ends ser2net after 20 s.
class TSer2net {
 public:
  TSer2net(const std::string& device, const fs::path& trace, const fs::path& log)
      : port_(FreeLoopbackPort()) {
    const std::string config = "connection: &panel#  accepter: telnet(rfc2217),tcp,127.0.0.1," +
                               std::to_string(port_) + "#  connector: serialdev," + device +
                               ",57600n81,local";
    const std::vector<std::string> args = {
        "strace",       "-f",          "-qq",  "-e",           "trace=ioctl,write,writev",
        "-e",           "signal=none", "-P",   device,         "-xx",
        "-s",           "100000",      "-o",   trace.string(), "timeout",
        "--foreground", "-s",          "KILL", "20",           "ser2net",
        "-n",           "-u",          "-Y",   config};
    ser2net_ = std::make_unique<TChild>(args, fs::path(), TChildOutput::File(log), TChildOutput::File(log));
  }

  std::string Device() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }

  // Whether ser2net listens, waiting while it starts.
  bool Ready() {
    return WaitUntil([&] { return Listening(port_) || ser2net_->WaitWithin(milliseconds(0)) != -2; }) &&
           Listening(port_);
  }

  // Ends ser2net, the process that wrote `trace`'s first line, with
  // SIGTERM, so that strace ends after it and writes out its whole trace;
  // waits for that.
  void Stop(const std::string& trace) {
    const pid_t traced = static_cast<pid_t>(std::atoi(trace.c_str()));
    if (traced <= 0 || ::getpgid(traced) != ser2net_->Pid()) return;
    ::kill(traced, SIGTERM);
    ser2net_->WaitWithin(seconds(20));
  }

 private:
  int port_;
  std::unique_ptr<TChild> ser2net_;  // strace, in a group with timeout and ser2net
};

// What ser2net did on the line, in order: "mark", "space" or "none" for a
// change of the line's settings, "write" for bytes written.
struct TLineEvent {
  std::string what;
  std::vector<std::uint8_t> bytes;  // of a write: those the call took
};

std::vector<std::uint8_t> HexEscapes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t at = text.find("\\x"); at != std::string::npos; at = text.find("\\x", at + 4))
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(at + 2, 2), nullptr, 16)));
  return bytes;
}

// The trace's events; a line it cannot read is an event "unread: <line>".
std::vector<TLineEvent> LineEvents(const std::string& trace) {
  std::vector<TLineEvent> events;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("ioctl(") != std::string::npos) {
      if (line.find("TCSETS") == std::string::npos) continue;
      const std::size_t at = line.find("c_cflag=");
      const std::string cflag = line.substr(at, line.find(',', at) - at);
      const bool sticky =
          cflag.find("PARENB") != std::string::npos && cflag.find("CMSPAR") != std::string::npos;
      events.push_back({!sticky ? "none" : cflag.find("PARODD") != std::string::npos ? "mark" : "space", {}});
    } else if (line.find("write") != std::string::npos && line.find("<unfinished") == std::string::npos) {
      const std::size_t result = line.rfind(") = ");
      if (result == std::string::npos) {
        events.push_back({"unread: " + line, {}});
        continue;
      }
      std::vector<std::uint8_t> bytes = HexEscapes(line.substr(0, result));
      bytes.resize(std::min<std::size_t>(bytes.size(), std::stoul(line.substr(result + 4))));
      events.push_back({"write", bytes});
    } else if (!line.empty()) {
      events.push_back({"unread: " + line, {}});
    }
  }
  return events;
}

}  // namespace

class NetworkSendTest : public VirtualPanelTest {};

TEST_F(NetworkSendTest, Ser2netCarriesTheWeekWithTheAddressByteAloneUnderMarkParity) {
  // At 115200 bit/s, which ser2net is asked to change to from its 57600.
  std::string settings = DistinctWeekSettings();
  settings[3] = '1';
  WriteSettings(settings);
  StartPanel({"--out", "received", "--count", "1"});
  const std::string slave = NextPanelLine();
  ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
  TSer2net ser2net(slave, dir_ / "trace.txt", dir_ / "ser2net.txt");
  ASSERT_TRUE(ser2net.Ready()) << "ser2net (scripts/setup.sh test installs it): " << Slurp("ser2net.txt");

  const auto start = TClock::now();
  const TRun send = Run("send --log --device " + ser2net.Device());
  const auto took = TClock::now() - start;
  ASSERT_EQ(send.status, 0) << send.err;
  EXPECT_EQ(send.err, "");
  // ser2net, over a pseudo-terminal at least, does not tell when its line is empty.
  EXPECT_TRUE(send.out.ends_with(" s; delivery not confirmed by the server\n")) << send.out;
  // The line time of 16,136 bytes at 115200 bit/s is 1.5 s; the send waits for it.
  EXPECT_GE(took, milliseconds(1540));

  const std::string received = NextPanelLine();
  const std::string prefix = "upload 1: ", suffix = ", pages in received/upload-1";
  ASSERT_EQ(received.rfind(prefix, 0), 0u) << received << Slurp("panel-err.txt");
  EXPECT_EQ(PanelStatus(), 0) << Slurp("panel-err.txt");
  const std::string at =
      AtOf(received.substr(prefix.size(), received.size() - prefix.size() - suffix.size()));
  ExpectPagesRenderedAt("received/upload-1", at);

  ser2net.Stop(Slurp("trace.txt"));
  std::vector<TLineEvent> events = LineEvents(Slurp("trace.txt"));
  // Closing, ser2net puts back the line's settings; up to the last write is
  // what counts.
  while (!events.empty() && events.back().what != "write") events.pop_back();
  std::string order;  // "mark", "space" and "1" (a write of N bytes: N) with changes
  std::vector<std::uint8_t> written;
  std::string parity = "none";
  for (const TLineEvent& e : events) {
    ASSERT_EQ(e.what.rfind("unread", 0), std::string::npos) << e.what;
    if (e.what != "write") {
      if (e.what != parity) order += (order.empty() ? "" : ", ") + e.what;
      parity = e.what;
      continue;
    }
    if (written.empty()) {
      order += ", " + std::to_string(e.bytes.size());
      EXPECT_EQ(e.bytes, std::vector<std::uint8_t>{0x01});
    } else {
      // Every write after the address byte's is under space parity.
      EXPECT_EQ(parity, "space") << "a write at byte " << written.size();
    }
    written.insert(written.end(), e.bytes.begin(), e.bytes.end());
  }
  // From its own settings (no parity) to mark, the address byte on its own,
  // then space before anything else is written.
  EXPECT_EQ(order, "mark, 1, space");

  // On the line exactly the upload's bytes: each 0xFF once, though sent twice.
  ASSERT_EQ(Run("stream --at '" + at + "' --out stream.bin").status, 0);
  const std::string stream = Slurp("stream.bin");
  EXPECT_GT(std::count(stream.begin(), stream.end(), '\xFF'), 1000);
  EXPECT_EQ(std::string(written.begin(), written.end()), stream);
}

// The server's failures as a user sees them: exit 1 and one line, within the
// bound of the step that failed (3 s for an answer).
TEST_F(NetworkSendTest, AServerThatLetsTheClientDownGivesItsMessageWithinTheBound) {
  using TBehaviour = TFakeComPortServer::TBehaviour;
  struct Case {
    const char* name;
    TBehaviour behaviour;
    std::string message;  // after "orvessa-cli send: ", with DEVICE for the server
    milliseconds atLeast;
  };
  auto with = [](auto change) {
    TBehaviour b;
    change(b);
    return b;
  };
  const std::vector<Case> cases = {
      {"no answer to the option", with([](TBehaviour& b) { b.comPort = TBehaviour::TOption::Silent; }),
       "Com error: DEVICE: the server does not do COM port control (RFC 2217): no answer to the option "
       "within 3 s",
       milliseconds(2900)},
      {"option refused", with([](TBehaviour& b) { b.comPort = TBehaviour::TOption::Refuse; }),
       "Com error: DEVICE: the server does not do COM port control (RFC 2217): it refused the option",
       milliseconds(0)},
      {"space parity set for mark", with([](TBehaviour& b) {
         b.answer = [](std::uint8_t c, std::uint32_t v) { return c == 3 ? std::uint32_t{5} : v; };
       }),
       "DEVICE: the server set space parity, not mark parity", milliseconds(0)},
      {"closes mid-upload", with([](TBehaviour& b) { b.closeAfterData = 5000; }),
       "Cannot write to DEVICE: the server closed the connection", milliseconds(0)},
  };
  for (const Case& c : cases) {
    TFakeComPortServer server(c.behaviour);
    EXPECT_NE(server.Port(), 0) << c.name;
    const TRun send = Run("send --device " + server.Device());
    const auto ended = TClock::now();
    const auto events = server.Events();
    if (events.empty()) {
      ADD_FAILURE() << c.name << ": the send said nothing to the server: " << send.err;
      continue;
    }
    // From the send's first word to the server, so that its start-up does not count.
    const auto took = ended - events.front().at;
    std::string message = c.message;
    message.replace(message.find("DEVICE"), 6, server.Device());
    EXPECT_EQ(send.status, 1) << c.name;
    EXPECT_EQ(send.err, "orvessa-cli send: " + message + "\n") << c.name;
    EXPECT_GE(took, c.atLeast) << c.name;
    EXPECT_LT(took, c.atLeast + kLoadMargin) << c.name;
  }
}

TEST_F(NetworkSendTest, ParityPauseLengthensTheWaitBeforeSpaceParity) {
  for (const int pause : {10, 300}) {
    TFakeComPortBehaviour behaviour;
    behaviour.closeAfterData = 2;  // the address byte and one clock byte are enough to see
    behaviour.stampEachByte = true;
    TFakeComPortServer server(behaviour);
    const TRun send = Run("send --device " + server.Device() + " --parity-pause " + std::to_string(pause));
    EXPECT_EQ(send.status, 1) << send.err;
    const auto events = server.Events();
    auto at = [&](const std::string& what) {
      const auto e =
          std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.what == what; });
      return e == events.end() ? TClock::time_point() : e->at;
    };
    // When each reached the server's machine, however late its thread read them.
    const auto gap = at("set 3 5") - at("data 1");
    EXPECT_GE(gap, milliseconds(pause)) << pause;
    EXPECT_LT(gap, milliseconds(pause) + kLoadMargin) << pause;
  }
  const TRun tooShort = Run("send --device rfc2217://127.0.0.1:1 --parity-pause 5");
  EXPECT_EQ(tooShort.status, 2);
  EXPECT_EQ(
      tooShort.err.rfind("orvessa-cli send: --parity-pause must be a number from 10 to 10000, not '5'\n", 0),
      0u)
      << tooShort.err;
}

// Only a server that tells its transmitter empty confirms the delivery; the
// lines that say "sent" say so of the others.
TEST_F(NetworkSendTest, TheSentLineSaysWhenTheServerDidNotConfirmTheDelivery) {
  using TLineState = TFakeComPortBehaviour::TLineState;
  for (const TLineState state : {TLineState::Ignored, TLineState::Told}) {
    const bool confirms = state == TLineState::Told;
    TFakeComPortBehaviour behaviour;
    behaviour.lineState = state;
    behaviour.emptyAfter = milliseconds(20);
    TFakeComPortServer server(behaviour);
    const TRun one = Run("send --log --device " + server.Device());
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out.find("not confirmed") == std::string::npos, confirms) << one.out;
    EXPECT_TRUE(one.out.ends_with(confirms ? " s\n" : " s; delivery not confirmed by the server\n"))
        << one.out;

    TFakeComPortServer again(behaviour);
    TPanelLine line;
    const TRun both = Run("send --log --device " + again.Device() + " --device " + line.Path());
    ASSERT_EQ(both.status, 0) << both.err;
    std::istringstream lines(both.out);
    std::string serverLine, lineLine, logLine;
    std::getline(lines, serverLine);
    std::getline(lines, lineLine);
    std::getline(lines, logLine);
    EXPECT_EQ(serverLine.ends_with(" s, delivery not confirmed by the server"), !confirms) << serverLine;
    EXPECT_TRUE(lineLine.ends_with(" s")) << lineLine;
    EXPECT_EQ(logLine.ends_with(" s; delivery to " + again.Device() + " not confirmed by the server"),
              !confirms)
        << logLine;
    EXPECT_EQ(line.Received().size(), kUploadBytes);
  }
}
