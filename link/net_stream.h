#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the network connection, in the system's words or plain ones
// ("Connection refused", "the server closed the connection"); whoever
// catches it names the server.
class ENetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A TCP connection to a server. No call blocks: each returns at once, and
// Wait is the one wait, up to its deadline. Destroying it closes it.
class TNetStream {
 public:
  using TClock = std::chrono::steady_clock;

  virtual ~TNetStream() = default;

  struct TReady {
    bool readable = false;  // bytes have come, or the server has closed
    bool writable = false;  // the system takes bytes
  };
  // Waits until the stream is readable or, when `toSend`, writable, or
  // until `deadline` (both false then). A stop signal (os/stop_signals.h)
  // ends the wait with EStopped: at once on Linux, within 50 ms on Windows.
  virtual TReady Wait(bool toSend, TClock::time_point deadline) = 0;

  // Hands over as much of `bytes` as the system takes now, perhaps none.
  // ENetError when the connection has failed.
  virtual std::size_t SendSome(std::span<const std::uint8_t> bytes) = 0;

  // What has come so far (empty when nothing has). ENetError "the server
  // closed the connection" once it has, or the system's words for a failure.
  virtual std::vector<std::uint8_t> ReceiveSome() = 0;

  // How many bytes handed over the server has not acknowledged yet; 0 when
  // the system cannot tell.
  virtual std::size_t Unacknowledged() = 0;
};

// A connection to `host` (a name, an IPv4 address or an IPv6 address) at
// TCP `port`, made by `deadline`. ENetError in plain words when there is
// none: "Connection refused", "no answer within 5 s", "no such host ...".
// A name is looked up within the resolver's own time limits; a stop signal
// ends the wait for the connection as it ends Wait.
std::unique_ptr<TNetStream> ConnectTcp(const std::string& host, const std::string& port,
                                       TNetStream::TClock::time_point deadline);
