/*
 * Opens a TCP connection with POSIX sockets and moves bytes over it without blocking. ConnectTcp
 * resolves the host and hands its addresses in turn to ConnectOne; the first connected descriptor
 * moves into a TPosixNetStream, which owns it from then on. Connecting and Wait both sleep in
 * PollUntil, while sending and receiving return at once and leave the waiting to the caller.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/net_stream.h"
#include "text/message_text.h"
#include "os/stop_signals_posix.h"
#include "os/unique_fd.h"

namespace {

constexpr std::string_view kClosed = TrLater("the server closed the connection");

// The system's words, but one message for a server that has gone.
ENetError NetError(int err) {
  return ENetError(err == EPIPE || err == ECONNRESET ? Tr(kClosed) : std::string(std::strerror(err)));
}

using TClock = TNetStream::TClock;

// Rounds up, so 0.3 ms left gives 1 and poll does not spin on a zero timeout; a past deadline
// gives 0, a look without waiting. The cap keeps the count within int.
int MillisecondsLeft(TClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

// Waits for `events` on `fd` until `deadline`; the events that came, 0 when
// the time ran out.
short PollUntil(int fd, short events, TClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int rc = PollUnlessStopped(&p, 1, MillisecondsLeft(deadline));
    if (rc > 0) return p.revents;
    // An interrupted wait goes round again with its time reckoned anew from the deadline, so
    // interruptions do not lengthen it.
    if (rc < 0 && errno != EINTR) throw ENetError(std::strerror(errno));
    // Zero may only mean that the cap ran out: with 90 s to go, the first round waits 60 s and the
    // second 30 s.
    if (rc == 0 && TClock::now() >= deadline) return 0;
  }
}

class TPosixNetStream final : public TNetStream {
 public:
  explicit TPosixNetStream(TUniqueFd fd) : fd_(std::move(fd)) {}

  TReady Wait(bool toSend, TClock::time_point deadline) override {
    const short got = PollUntil(fd_.Get(), static_cast<short>(POLLIN | (toSend ? POLLOUT : 0)), deadline);
    // A hang-up or an error shows on the next read.
    return {(got & (POLLIN | POLLHUP | POLLERR)) != 0, (got & POLLOUT) != 0};
  }

  std::size_t SendSome(std::span<const std::uint8_t> bytes) override {
    for (;;) {
      // MSG_NOSIGNAL: a closed connection is an error here, not SIGPIPE.
      const ssize_t n = ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) return static_cast<std::size_t>(n);
      // A full send buffer is no failure; the caller waits for writable and offers the same bytes
      // again.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
      if (errno != EINTR) throw NetError(errno);
    }
  }

  std::vector<std::uint8_t> ReceiveSome() override {
    // One call takes 4096 bytes at most; what is left keeps the socket readable, so the next Wait
    // returns at once.
    std::vector<std::uint8_t> bytes(4096);
    for (;;) {
      const ssize_t n = ::recv(fd_.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT);
      if (n > 0) {
        bytes.resize(static_cast<std::size_t>(n));
        return bytes;
      }
      if (n == 0) throw ENetError(Tr(kClosed));
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
      if (errno != EINTR) throw NetError(errno);
    }
  }

  std::size_t Unacknowledged() override {
    int queued = 0;
    if (::ioctl(fd_.Get(), SIOCOUTQ, &queued) != 0) return 0;
    return queued > 0 ? static_cast<std::size_t>(queued) : 0;
  }

 private:
  TUniqueFd fd_;
};

// A connection to one address by `deadline`; ENetError otherwise.
TUniqueFd ConnectOne(const addrinfo& a, TClock::time_point deadline, long long boundSeconds) {
  TUniqueFd fd(::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol));
  if (!fd.IsOpen()) throw ENetError(std::strerror(errno));
  if (::connect(fd.Get(), a.ai_addr, a.ai_addrlen) != 0) {
    // EINPROGRESS is the usual answer of a non-blocking connect: the attempt goes on and poll
    // reports its end.
    if (errno != EINPROGRESS) throw ENetError(std::strerror(errno));
    if (PollUntil(fd.Get(), POLLOUT, deadline) == 0)
      throw ENetError(Tr("no answer within %s s (connection timed out)", {std::to_string(boundSeconds)}));
    // Writable only says that the attempt has ended; SO_ERROR says how, 0 meaning connected.
    int err = 0;
    socklen_t size = sizeof err;
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &err, &size) != 0) err = errno;
    if (err != 0) throw ENetError(std::strerror(err));
  }
  // The address byte and each setting go out at once, not gathered.
  const int on = 1;
  ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace

std::unique_ptr<TNetStream> ConnectTcp(const std::string& host, const std::string& port,
                                       TClock::time_point deadline) {
  // For the message only: 4.2 s left reads as 5, and never less than 1.
  const long long boundSeconds =
      std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(deadline - TClock::now()).count());
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
    throw ENetError(Tr("no such host (%s)", {::gai_strerror(rc)}));
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
  // The first address that answers; the first one's failure otherwise.
  std::string failure;
  // The addresses share one deadline; once it has passed, a later one gets a single look. Only
  // ENetError moves on to the next.
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    try {
      return std::make_unique<TPosixNetStream>(ConnectOne(*a, deadline, boundSeconds));
    } catch (const ENetError& e) {
      if (failure.empty()) failure = e.what();
    }
  }
  throw ENetError(failure);
}
