// TCP_INFO_v0 (the count of bytes the server has not acknowledged) comes
// with Windows 10 1703; the headers declare it only for that version.
#define NTDDI_VERSION 0x0A000003

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

#include <algorithm>
#include <mutex>

#include "link/net_stream.h"
#include "os/stop_signals.h"
#include "os/windows_error_text_win32.h"
#include "text/message_text.h"

namespace {

using TClock = TNetStream::TClock;

constexpr std::string_view kClosed = TrLater("the server closed the connection");

// `err` is a Winsock code, not an errno value. The three codes for a connection that is gone share
// one text, the same that ReceiveSome gives for an orderly close.
ENetError NetError(int err) {
  return ENetError(err == WSAECONNRESET || err == WSAECONNABORTED || err == WSAESHUTDOWN
                       ? Tr(kClosed)
                       : WindowsErrorText(static_cast<DWORD>(err)));
}

// Winsock is started once for the process and left running.
void StartWinsock() {
  // Several threads may connect at once: the first starts Winsock and the others wait in call_once
  // until `started` is set. The result is kept, so after a failed start each later call throws the
  // same error without trying again.
  static std::once_flag once;
  static int started = -1;
  std::call_once(once, [] {
    WSADATA data{};
    started = ::WSAStartup(MAKEWORD(2, 2), &data);
  });
  if (started != 0) throw NetError(started);
}

// Winsock's select cannot wait on the stop's event as well, so it waits in
// slices this short and a stop signal ends the wait within one.
constexpr long long kStopSliceMs = 50;

// select until `deadline`, a slice at a time; throws EStopped as soon
// as a stop signal came. What select returned: 0 once the time ran out.
int SelectUnlessStopped(fd_set* readable, fd_set* writable, fd_set* failed, TClock::time_point deadline) {
  // select overwrites the sets with its result and leaves them empty after a timeout, so each
  // further slice needs the sets as they were asked. A null set stays null and is not restored.
  const fd_set asked[3] = {readable ? *readable : fd_set{}, writable ? *writable : fd_set{},
                           failed ? *failed : fd_set{}};
  for (;;) {
    // Looked at before each slice, the first included, so a stop that came earlier ends the call
    // before select runs.
    ThrowIfStopped();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
    // With 120 ms left the slices are 50, 50 and 20 ms; the last one covers all that is left and
    // its result is returned, even 0. A past deadline gives a slice of 0, one look without
    // waiting.
    const long long ms = std::clamp<long long>(left, 0, kStopSliceMs);
    // The slice goes into the microseconds field: 50 ms is 50000, well below the second that field
    // must stay under.
    timeval slice{0, static_cast<long>(ms * 1000)};
    const int rc = ::select(0, readable, writable, failed, &slice);
    // Ready sockets and SOCKET_ERROR both leave here; the caller tells them apart.
    if (rc != 0 || left <= ms) return rc;
    if (readable) *readable = asked[0];
    if (writable) *writable = asked[1];
    if (failed) *failed = asked[2];
  }
}

// The socket closes itself on every way out.
class TSocket {
 public:
  explicit TSocket(SOCKET s) : s_(s) {}
  ~TSocket() {
    if (s_ != INVALID_SOCKET) ::closesocket(s_);
  }
  // The source is left with INVALID_SOCKET, so the socket is closed once, by its last holder, as
  // it moves from ConnectOne into the stream.
  TSocket(TSocket&& other) noexcept : s_(other.s_) { other.s_ = INVALID_SOCKET; }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  TSocket& operator=(TSocket&&) = delete;

  SOCKET Get() const { return s_; }

 private:
  SOCKET s_;
};

// Relies on ConnectOne having made the socket non-blocking: that is why send and recv answer
// WSAEWOULDBLOCK instead of waiting.
class TWinsockStream final : public TNetStream {
 public:
  explicit TWinsockStream(TSocket s) : s_(std::move(s)) {}

  TReady Wait(bool toSend, TClock::time_point deadline) override {
    for (;;) {
      // Built anew each round, because a select that timed out has emptied them.
      fd_set readable, writable, failed;
      FD_ZERO(&readable);
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s_.Get(), &readable);
      FD_SET(s_.Get(), &failed);
      if (toSend) FD_SET(s_.Get(), &writable);
      const int rc = SelectUnlessStopped(&readable, &writable, &failed, deadline);
      if (rc == SOCKET_ERROR) throw NetError(::WSAGetLastError());
      // A socket in the failed set counts as readable, which sends the caller on to ReceiveSome,
      // where a failure shows.
      if (rc > 0)
        return {FD_ISSET(s_.Get(), &readable) || FD_ISSET(s_.Get(), &failed),
                FD_ISSET(s_.Get(), &writable) != 0};
      if (TClock::now() >= deadline) return {};
    }
  }

  std::size_t SendSome(std::span<const std::uint8_t> bytes) override {
    // send takes an int, so one call offers 1048576 bytes at most; the count returned tells the
    // caller where to go on.
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
    const int n = ::send(s_.Get(), reinterpret_cast<const char*>(bytes.data()), size, 0);
    if (n != SOCKET_ERROR) return static_cast<std::size_t>(n);
    const int err = ::WSAGetLastError();
    // The system's buffer is full: nothing was taken, and the same bytes are to be offered again
    // once writable.
    if (err == WSAEWOULDBLOCK) return 0;
    throw NetError(err);
  }

  std::vector<std::uint8_t> ReceiveSome() override {
    std::vector<std::uint8_t> bytes(4096);
    const int n = ::recv(s_.Get(), reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    if (n > 0) {
      bytes.resize(static_cast<std::size_t>(n));
      return bytes;
    }
    // The buffer is never empty, so 0 can only mean that the server closed its side; bytes that
    // came before the close have been returned first.
    if (n == 0) throw ENetError(Tr(kClosed));
    const int err = ::WSAGetLastError();
    if (err == WSAEWOULDBLOCK) return {};
    throw NetError(err);
  }

  std::size_t Unacknowledged() override {
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD size = 0;
    // The input, version 0, selects the TCP_INFO_v0 layout. A system that does not know the
    // request fails here, and 0 stands for "cannot tell".
    if (::WSAIoctl(s_.Get(), SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &size, nullptr,
                   nullptr) != 0)
      return 0;
    return info.BytesInFlight;
  }

 private:
  TSocket s_;
};

TSocket ConnectOne(const addrinfo& a, TClock::time_point deadline, long long boundSeconds) {
  TSocket s(::socket(a.ai_family, a.ai_socktype, a.ai_protocol));
  if (s.Get() == INVALID_SOCKET) throw NetError(::WSAGetLastError());
  u_long nonBlocking = 1;
  // Has to come before connect, which would otherwise block past the deadline and beyond the reach
  // of a stop signal.
  if (::ioctlsocket(s.Get(), FIONBIO, &nonBlocking) != 0) throw NetError(::WSAGetLastError());
  if (::connect(s.Get(), a.ai_addr, static_cast<int>(a.ai_addrlen)) != 0) {
    // WSAEWOULDBLOCK means that the attempt is under way.
    if (::WSAGetLastError() != WSAEWOULDBLOCK) throw NetError(::WSAGetLastError());
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s.Get(), &writable);
    // Winsock reports a failed attempt in this set, not in the writable one; without it a refused
    // connection would look like silence until the deadline.
    FD_SET(s.Get(), &failed);
    const int rc = SelectUnlessStopped(nullptr, &writable, &failed, deadline);
    if (rc == SOCKET_ERROR) throw NetError(::WSAGetLastError());
    if (rc == 0)
      throw ENetError(Tr("no answer within %s s (connection timed out)", {std::to_string(boundSeconds)}));
    // select only tells that the attempt ended; SO_ERROR holds its outcome, 0 for connected.
    int err = 0;
    int size = sizeof err;
    if (::getsockopt(s.Get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &size) != 0)
      err = ::WSAGetLastError();
    if (err != 0) throw NetError(err);
  }
  // The address byte and each setting go out at once, not gathered.
  const BOOL on = TRUE;
  ::setsockopt(s.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  return s;
}

}  // namespace

std::unique_ptr<TNetStream> ConnectTcp(const std::string& host, const std::string& port,
                                       TClock::time_point deadline) {
  // getaddrinfo needs Winsock started already.
  StartWinsock();
  const long long boundSeconds =
      std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(deadline - TClock::now()).count());
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
    throw ENetError(Tr("no such host (%s)", {WindowsErrorText(static_cast<DWORD>(rc))}));
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
  std::string failure;
  // The first address that connects is used and the rest are left untried. When none does, the
  // error is that of the first, not of the last. All share the one deadline.
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    try {
      return std::make_unique<TWinsockStream>(ConnectOne(*a, deadline, boundSeconds));
    } catch (const ENetError& e) {
      if (failure.empty()) failure = e.what();
    }
  }
  throw ENetError(failure);
}
