#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "link/bounded_call_linux.h"
#include "link/drain_bound.h"
#include "link/line_settings_linux.h"
#include "link/port_device_linux.h"
#include "link/link_error.h"
#include "link/serial_port.h"
#include "os/device_posix.h"
#include "os/stop_signals_posix.h"

namespace {

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The descriptor stays non-blocking, so that every wait on the line is a
// poll with a deadline rather than a write or drain that may never return.
class TPosixPort final : public TPanelPort {
 public:
  TPosixPort(TUniqueFd fd, std::string name, const termios& found)
      : fd_(std::move(fd)), name_(std::move(name)), found_(found), pty_(IsPseudoTerminal(fd_.Get())) {}
  ~TPosixPort() override { Close(); }
  TPosixPort(const TPosixPort&) = delete;
  TPosixPort& operator=(const TPosixPort&) = delete;

  void ApplyLineSettings(int speed, TParity parity) override {
    RequireOpen();
    // TCSETSW2 would wait for the queue without a bound; once it is empty
    // only the driver's own, bounded wait for the transmitter is left.
    Drain();
    ApplyLinuxLineSettings(fd_.Get(), name_, speed, parity, !pty_);
    speed_ = speed;
  }

  void Write(std::span<const std::uint8_t> bytes) override {
    RequireOpen();
    const milliseconds bound = DrainBound(Queued() + bytes.size(), speed_);
    const TClock::time_point deadline = TClock::now() + bound;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_.Get(), bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EAGAIN) {
        WaitWritable(deadline, bound);
      } else if (n == 0 || errno != EINTR) {
        throw PortSystemError(kCannotWriteTo, name_, n < 0 ? errno : EIO);
      }
    }
  }

  void Drain() override {
    RequireOpen();
    std::size_t queued = Queued();
    const milliseconds bound = DrainBound(queued, speed_);
    const TClock::time_point deadline = TClock::now() + bound;
    while (queued > 0) {
      const TClock::time_point now = TClock::now();
      if (now >= deadline) Stuck(bound);
      // Look again about when half of what is queued should have left.
      const milliseconds half = LineTime(queued, speed_) / 2;
      SleepUnlessStopped(std::min(std::chrono::ceil<milliseconds>(deadline - now),
                                  std::clamp(half, milliseconds(1), milliseconds(100))));
      queued = Queued();
    }
    // The queue is empty; what the chip still holds leaves within what is
    // left of the bound, or the line is stuck.
    const int fd = fd_.Get();
    const auto left = std::chrono::ceil<milliseconds>(deadline - TClock::now());
    if (CallWithin(std::max(left, milliseconds(1)), [fd] { return ::tcdrain(fd); }) != 0) {
      if (errno == ETIMEDOUT) Stuck(bound);
      throw PortSystemError(kCannotWriteTo, name_, errno);
    }
    // A hung-up line (the other end of a pseudo-terminal closed, an adapter
    // pulled out) took its last bytes nowhere.
    pollfd p{fd_.Get(), POLLOUT, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) != 0)
      throw PortSystemError(kCannotWriteTo, name_, EIO);
  }

  const std::string& Name() const override { return name_; }

  void Close() override {
    if (!fd_.IsOpen()) return;
    // What a stuck line still holds would keep close() waiting for the
    // driver's closing time (30 s); nothing of it is wanted any more, nor
    // after a stop signal.
    if (stuck_ || StopSignal() != 0) ::tcflush(fd_.Get(), TCOFLUSH);
    // The line may be the system console: hand it back as it was found.
    ::tcsetattr(fd_.Get(), TCSANOW, &found_);
    fd_.Close();  // releases the lock as well
  }

 private:
  void RequireOpen() const {
    if (!fd_.IsOpen()) throw std::logic_error(name_ + " is closed");
  }

  std::size_t Queued() const {
    int queued = 0;
    if (::ioctl(fd_.Get(), TIOCOUTQ, &queued) != 0) throw PortSystemError(kCannotWriteTo, name_, errno);
    return queued > 0 ? static_cast<std::size_t>(queued) : 0;
  }

  void WaitWritable(TClock::time_point deadline, milliseconds bound) {
    for (;;) {
      const auto left = std::chrono::ceil<milliseconds>(deadline - TClock::now());
      if (left.count() <= 0) Stuck(bound);
      pollfd p{fd_.Get(), POLLOUT, 0};
      const int rc = PollUnlessStopped(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
      if (rc > 0) return;  // writable, or an error the next write reports
      if (rc < 0 && errno != EINTR) throw PortSystemError(kCannotWriteTo, name_, errno);
    }
  }

  [[noreturn]] void Stuck(milliseconds bound) {
    stuck_ = true;
    throw LineDidNotDrain(name_, bound);
  }

  TUniqueFd fd_;
  std::string name_;
  termios found_;
  bool pty_;
  int speed_ = 0;
  bool stuck_ = false;
};

// Someone else holds the terminal in exclusive mode; root could open it anyway.
bool HeldByOther(int fd) {
  int held = 0;
  return ::ioctl(fd, TIOCGEXCL, &held) == 0 && held != 0;
}

TPortFault FaultOfOpen(int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return TPortFault::NotFound;
    case EACCES:
    case EPERM:
      return TPortFault::PermissionDenied;
    case EBUSY:
      return TPortFault::Held;  // another program's exclusive mode
    default:
      return TPortFault::Other;
  }
}

TPortOpening OpenDevice(const std::string& path, std::string name) {
  auto failure = [&](TPortFault fault, int err) {
    return TPortFailure{fault, path, err, err != 0 ? std::strerror(err) : ""};
  };
  // O_NONBLOCK: a missing carrier must not hang the open.
  TUniqueFd fd = OpenDeviceFd(path, O_RDWR | O_NONBLOCK);
  if (!fd.IsOpen()) return failure(FaultOfOpen(errno), errno);
  termios found{};
  if (::tcgetattr(fd.Get(), &found) != 0)
    return errno == ENOTTY ? failure(TPortFault::NotATerminal, 0) : failure(TPortFault::Other, errno);
  // flock, not the terminal's exclusive mode: the kernel drops a lock with
  // its process, while an exclusive mode left by a killed upload would
  // outlive it as long as anything else holds the line open, and keep every
  // later upload out. A program that holds the line exclusively is respected.
  if (HeldByOther(fd.Get())) return failure(TPortFault::Held, 0);
  if (!LockExclusiveNow(fd.Get()))
    return errno == EWOULDBLOCK ? failure(TPortFault::Held, 0) : failure(TPortFault::Other, errno);
  // From here the port puts the settings it found back on every way out.
  const int lineFd = fd.Get();
  auto port = std::make_unique<TPosixPort>(std::move(fd), std::move(name), found);
  // Raw both ways: no output processing (a default tty turns 0x0A into
  // 0x0D 0x0A), and no echo or flow control from anything the line sends.
  termios raw = found;
  ::cfmakeraw(&raw);
  raw.c_cflag |= CLOCAL | CREAD;
  if (::tcsetattr(lineFd, TCSANOW, &raw) != 0) return failure(TPortFault::Other, errno);
  return port;
}

}  // namespace

TPortOpening OpenPanelPort(int portNumber) {
  const std::string name = "com" + std::to_string(portNumber);
  // The same ports as on Windows, where beyond com9 a bare name is a file.
  if (portNumber < 1 || portNumber > 9)
    return TPortFailure{TPortFault::NotFound, name, 0, Tr("no such port")};
  return OpenDevice(PanelPortDevice(portNumber), name);
}

std::string PanelPortDevice(int portNumber, const std::string& devDir) {
  const std::string com = devDir + "/com" + std::to_string(portNumber);
  return NameExists(com) ? com : devDir + "/ttyS" + std::to_string(portNumber - 1);
}

TPortOpening OpenPanelDevice(const std::string& path) { return OpenDevice(path, path); }
