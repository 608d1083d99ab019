/*
 * Opens a raw pseudo-terminal and hands over an object that reads what senders write to its slave.
 * OpenPtyLineEnd opens the master, then the slave by the path it got with the master, and makes
 * the terminal raw before the caller can learn that path. Read waits on the master alone; the
 * slave descriptor is only held, so the master keeps a peer between senders.
 */
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "sim/line_end.h"
#include "link/link_error.h"
#include "os/device_posix.h"

namespace {

class TPosixPtyLineEnd final : public TPtyLineEnd {
 public:
  TPosixPtyLineEnd(TUniqueFd master, TUniqueFd slave, std::string path)
      : master_(std::move(master)), slave_(std::move(slave)), path_(std::move(path)) {}

  std::vector<std::uint8_t> Read(int timeoutMs) override {
    using namespace std::chrono;
    // Fixed once, so waits restarted after a signal share one limit: interrupted 150 ms into 200,
    // the next poll gets about 50.
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    pollfd p{master_.Get(), POLLIN, 0};
    for (;;) {
      const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
      // A negative timeout would make poll wait for ever; at 0 it still reports bytes already
      // there.
      const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) throw PortSystemError(TrLater("Cannot wait for %s: %s"), path_, errno);
      if (ready == 0) return {};
      std::vector<std::uint8_t> bytes(4096);
      const ssize_t n = ::read(master_.Get(), bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      // A read of zero bytes sets no errno, so EIO is reported for it.
      if (n <= 0) throw PortSystemError(TrLater("Cannot read from %s: %s"), path_, n < 0 ? errno : EIO);
      bytes.resize(static_cast<std::size_t>(n));
      return bytes;
    }
  }

  const std::string& SlavePath() const override { return path_; }

 private:
  TUniqueFd master_;
  TUniqueFd slave_;
  std::string path_;
};

}  // namespace

std::unique_ptr<TPtyLineEnd> OpenPtyLineEnd() {
  std::string path;
  TUniqueFd master = OpenPseudoTerminalMaster(path);
  if (!master.IsOpen()) throw PortSystemError(TrLater("Cannot open %s: %s"), Tr("a pseudo-terminal"), errno);
  TUniqueFd slave = OpenDeviceFd(path, O_RDWR);
  if (!slave.IsOpen()) throw PortSystemError(TrLater("Cannot open %s: %s"), path, errno);
  // Raw, so no byte of an upload is translated or taken as a control
  // character, whatever the sender leaves set.
  termios t{};
  // Read first because cfmakeraw changes only some of the settings.
  if (::tcgetattr(slave.Get(), &t) != 0) throw PortSystemError(kCannotReadSettingsOf, path, errno);
  ::cfmakeraw(&t);
  if (::tcsetattr(slave.Get(), TCSANOW, &t) != 0)
    throw PortSystemError(TrLater("Cannot set up %s: %s"), path, errno);
  return std::make_unique<TPosixPtyLineEnd>(std::move(master), std::move(slave), path);
}
