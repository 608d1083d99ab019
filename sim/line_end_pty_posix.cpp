#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "sim/line_end.h"
#include "link/link_error.h"

namespace {

class TPosixPtyLineEnd final : public TPtyLineEnd {
 public:
  TPosixPtyLineEnd(int master, int slave, std::string path)
      : master_(master), slave_(slave), path_(std::move(path)) {}
  ~TPosixPtyLineEnd() override {
    ::close(slave_);
    ::close(master_);
  }
  TPosixPtyLineEnd(const TPosixPtyLineEnd&) = delete;
  TPosixPtyLineEnd& operator=(const TPosixPtyLineEnd&) = delete;

  std::vector<std::uint8_t> Read(int timeoutMs) override {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    pollfd p{master_, POLLIN, 0};
    for (;;) {
      const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
      const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) throw PortSystemError("wait for", path_, errno);
      if (ready == 0) return {};
      std::vector<std::uint8_t> bytes(4096);
      const ssize_t n = ::read(master_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw PortSystemError("read from", path_, n < 0 ? errno : EIO);
      bytes.resize(static_cast<std::size_t>(n));
      return bytes;
    }
  }

  const std::string& SlavePath() const override { return path_; }

 private:
  int master_;
  int slave_;
  std::string path_;
};

// Closes a descriptor unless set-up completes and hands it on.
struct TFd {
  int fd = -1;
  ~TFd() {
    if (fd >= 0) ::close(fd);
  }
  int Release() { return std::exchange(fd, -1); }
};

}  // namespace

std::unique_ptr<TPtyLineEnd> OpenPtyLineEnd() {
  const std::string what = "a pseudo-terminal";
  TFd master{::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)};
  if (master.fd < 0 || ::grantpt(master.fd) != 0 || ::unlockpt(master.fd) != 0)
    throw PortSystemError("open", what, errno);
  char path[128];
  if (::ptsname_r(master.fd, path, sizeof path) != 0) throw PortSystemError("open", what, errno);
  TFd slave{::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC)};
  if (slave.fd < 0) throw PortSystemError("open", path, errno);
  // Raw, so no byte of an upload is translated or taken as a control
  // character, whatever the sender leaves set.
  termios t{};
  if (::tcgetattr(slave.fd, &t) != 0) throw PortSystemError("read the settings of", path, errno);
  ::cfmakeraw(&t);
  if (::tcsetattr(slave.fd, TCSANOW, &t) != 0) throw PortSystemError("set up", path, errno);
  auto line = std::make_unique<TPosixPtyLineEnd>(master.fd, slave.fd, path);
  master.Release();
  slave.Release();
  return line;
}
