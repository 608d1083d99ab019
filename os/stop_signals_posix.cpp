/*
 * Records the first stop signal in an atomic and makes it visible to poll through a self-pipe.
 * TStopSignals opens the pipe before it installs the handlers, and restores the old handlers
 * before it closes the pipe. PollUnlessStopped watches the read end beside the caller's
 * descriptors and turns a recorded signal into EStopped; SleepUnlessStopped is the same wait
 * without descriptors.
 */
#include "os/stop_signals_posix.h"
#include "text/message_text.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// What the handler touches: a lock-free atomic and a write(2), nothing else.
std::atomic<int> gSignal{0};
std::atomic<int> gWakeWrite{-1};
int gWakeRead = -1;
std::vector<struct sigaction> gPrevious;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RecordStop(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  int none = 0;
  // Succeeds only while gSignal is 0, so a SIGTERM after a SIGINT leaves SIGINT recorded.
  gSignal.compare_exchange_strong(none, signal);
  // A full pipe has woken its readers already.
  if (const int fd = gWakeWrite.load(); fd >= 0 && ::write(fd, "!", 1) < 0) {
  }
  errno = saved;
}

}  // namespace

std::string SignalName(int signal) {
  const char* name = ::sigabbrev_np(signal);
  return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

const std::vector<int>& TStopSignals::TaskSignals() {
  static const std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP};
  return signals;
}

TStopSignals::TStopSignals(const std::vector<int>& which) : signals_(which) {
  if (gWakeRead >= 0) throw std::logic_error("TStopSignals: one at a time");
  int wake[2];
  // Non-blocking, so that the handler's write cannot hang on a full pipe.
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error(Tr("cannot watch for signals: %s", {std::strerror(errno)}));
  gWakeRead = wake[0];
  gWakeWrite = wake[1];
  gSignal = 0;
  struct sigaction stop {};
  stop.sa_handler = RecordStop;
  sigemptyset(&stop.sa_mask);
  // Holds back the other watched signals on this thread while one is being handled.
  for (const int s : signals_) sigaddset(&stop.sa_mask, s);
  // Restarted: code that knows nothing of the stop sees no EINTR from it.
  stop.sa_flags = SA_RESTART;
  gPrevious.assign(signals_.size(), {});
  for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &stop, &gPrevious[i]);
}

TStopSignals::~TStopSignals() {
  for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &gPrevious[i], nullptr);
  ::close(gWakeWrite.exchange(-1));
  ::close(gWakeRead);
  gWakeRead = -1;
}

int StopSignal() { return gSignal.load(); }

int StopWakeFd() { return gWakeRead; }

int PollUnlessStopped(pollfd* fds, nfds_t count, int timeoutMs) {
  ThrowIfStopped();
  std::vector<pollfd> all(fds, fds + count);
  if (gWakeRead >= 0) all.push_back({gWakeRead, POLLIN, 0});
  const int rc = ::poll(all.data(), all.size(), timeoutMs);
  // A signal makes poll fail with EINTR even under SA_RESTART, so the stop is tested before the
  // result, and errno is kept for the caller.
  const int err = errno;
  ThrowIfStopped();
  std::copy_n(all.begin(), count, fds);
  if (rc <= 0) {
    errno = err;
    return rc;
  }
  // Counts the caller's descriptors alone, without the pipe's entry.
  return static_cast<int>(std::count_if(fds, fds + count, [](const pollfd& p) { return p.revents != 0; }));
}

void SleepUnlessStopped(std::chrono::milliseconds duration) {
  using TClock = std::chrono::steady_clock;
  const TClock::time_point end = TClock::now() + duration;
  for (TClock::time_point now = TClock::now(); now < end; now = TClock::now()) {
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on a time-out of 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
    // Slices of at most a minute keep the value within an int; the loop covers the rest.
    PollUnlessStopped(nullptr, 0, static_cast<int>(std::min<long long>(left, 60000)));
  }
}

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }
