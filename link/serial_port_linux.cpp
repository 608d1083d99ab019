#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "link/line_settings_linux.h"
#include "link/link_error.h"
#include "link/serial_port.h"

namespace {

// A descriptor being set up: closed again, and its exclusive mode cleared,
// unless set-up completes and the port takes it over.
struct TOpeningFd {
  int fd = -1;
  bool exclusive = false;
  ~TOpeningFd() {
    if (fd < 0) return;
    if (exclusive) ::ioctl(fd, TIOCNXCL);
    ::close(fd);
  }
};

class TPosixPort final : public TPanelPort {
 public:
  TPosixPort(int fd, std::string name) : fd_(fd), name_(std::move(name)), pty_(IsPseudoTerminal(fd)) {}
  ~TPosixPort() override { Close(); }
  TPosixPort(const TPosixPort&) = delete;
  TPosixPort& operator=(const TPosixPort&) = delete;

  void ApplyLineSettings(int speed, TParity parity) override {
    RequireOpen();
    ApplyLinuxLineSettings(fd_, name_, speed, parity, !pty_);
  }

  void Write(std::span<const std::uint8_t> bytes) override {
    RequireOpen();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw PortSystemError("write to", name_, n < 0 ? errno : EIO);
      done += static_cast<std::size_t>(n);
    }
  }

  const std::string& Name() const override { return name_; }

  void Close() override {
    if (fd_ < 0) return;
    // The exclusive mode outlives this descriptor while any other is open.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  void RequireOpen() const {
    if (fd_ < 0) throw std::logic_error(name_ + " is closed");
  }

  int fd_;
  std::string name_;
  bool pty_;
};

// Someone else holds the terminal in exclusive mode; root could open it anyway.
bool HeldByOther(int fd) {
  int held = 0;
  return ::ioctl(fd, TIOCGEXCL, &held) == 0 && held != 0;
}

std::unique_ptr<TPanelPort> OpenDevice(const std::string& path, std::string name) {
  TOpeningFd opening;
  // O_NONBLOCK: a missing carrier must not hang the open.
  opening.fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (opening.fd < 0) return nullptr;
  const int fd = opening.fd;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return nullptr;
  // TIOCEXCL alone does not stop root, and flock alone does not stop a program
  // that does not lock: take both.
  if (HeldByOther(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return nullptr;
  if (::ioctl(fd, TIOCEXCL) != 0) return nullptr;
  opening.exclusive = true;
  // Raw both ways: no output processing (a default tty turns 0x0A into
  // 0x0D 0x0A), and no echo or flow control from anything the line sends.
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return nullptr;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return nullptr;
  auto port = std::make_unique<TPosixPort>(fd, std::move(name));
  opening.fd = -1;
  return port;
}

}  // namespace

std::unique_ptr<TPanelPort> OpenPanelPort(int portNumber) {
  // The same ports as on Windows, where beyond com9 a bare name is a file.
  if (portNumber < 1 || portNumber > 9) return nullptr;
  const std::string name = "com" + std::to_string(portNumber);
  std::string path = "/dev/" + name;
  // A /dev/comN link whose device is gone must not fall back to a ttyS.
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) path = "/dev/ttyS" + std::to_string(portNumber - 1);
  return OpenDevice(path, name);
}

std::unique_ptr<TPanelPort> OpenPanelDevice(const std::string& path) { return OpenDevice(path, path); }
