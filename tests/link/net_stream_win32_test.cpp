// The Winsock connection watches the stop while it waits: Ctrl-C during a
// send to a network server ends the wait at once, not at its bound.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "link/net_stream.h"
#include "os/stop_signals.h"

namespace {

using TClock = std::chrono::steady_clock;

// A server on 127.0.0.1 that takes the connection and never says a word.
class TSilentServer {
 public:
  TSilentServer() {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(listener_, 1) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port_ = std::to_string(ntohs(address.sin_port));
  }
  ~TSilentServer() {
    ::closesocket(listener_);
    ::WSACleanup();
  }
  const std::string& Port() const { return port_; }

 private:
  SOCKET listener_ = INVALID_SOCKET;
  std::string port_;
};

}  // namespace

TEST(WinsockStream, AStopSignalEndsAWaitForTheServerAtOnce) {
  TSilentServer server;
  ASSERT_FALSE(server.Port().empty());
  const auto stream = ConnectTcp("127.0.0.1", server.Port(), TClock::now() + std::chrono::seconds(10));
  int signal = 0;
  {
    const TStopSignals stopSignals;
    std::thread ctrlC([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::raise(SIGINT);
    });
    const auto start = TClock::now();
    try {
      stream->Wait(false, start + std::chrono::seconds(20));
      ADD_FAILURE() << "the silent server was waited for to the end";
    } catch (const EStopped& e) {
      signal = e.Signal();
    }
    ctrlC.join();
    EXPECT_LT(TClock::now() - start, std::chrono::seconds(2));
  }
  EXPECT_EQ(signal, SIGINT);
  // The signal stays recorded until the next TStopSignals: none for the tests that follow.
  const TStopSignals none(std::vector<int>{});
}
