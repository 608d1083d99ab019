/*
 * Records the first stop signal in an atomic and sets an event that waits can watch. The event is
 * created before the handlers go in and closed only after the previous ones are back.
 * SleepUnlessStopped waits on it in a loop and throws once a signal is recorded; with no event it
 * uses a plain Sleep.
 */
#include "os/stop_signals_win32.h"
#include "text/message_text.h"

#include <atomic>
#include <csignal>
#include <stdexcept>

namespace {

// The C runtime calls a handler on a thread of its own for Ctrl-C and
// Ctrl-Break, and puts the default handling back before it does.
std::atomic<int> gSignal{0};
HANDLE gWake = nullptr;
std::vector<void (*)(int)> gPrevious;

extern "C" void RecordStop(int signal) {
  // Without this a second Ctrl-C would meet the default handling and end the program.
  std::signal(signal, RecordStop);
  int none = 0;
  // Only the first signal replaces the 0; later ones leave it.
  gSignal.compare_exchange_strong(none, signal);
  ::SetEvent(gWake);
}

}  // namespace

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGBREAK:
      return "SIGBREAK";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "signal " + std::to_string(signal);
  }
}

const std::vector<int>& TStopSignals::TaskSignals() {
  static const std::vector<int> signals = {SIGINT, SIGBREAK, SIGTERM};
  return signals;
}

TStopSignals::TStopSignals(const std::vector<int>& which) : signals_(which) {
  if (gWake) throw std::logic_error("TStopSignals: one at a time");
  // Manual reset: once set it stays set, so later waits return at once too.
  gWake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!gWake) throw std::runtime_error(Tr("cannot watch for signals"));
  gSignal = 0;
  gPrevious.clear();
  for (const int s : signals_) gPrevious.push_back(std::signal(s, RecordStop));
}

TStopSignals::~TStopSignals() {
  for (std::size_t i = 0; i < signals_.size(); ++i) std::signal(signals_[i], gPrevious[i]);
  ::CloseHandle(gWake);
  gWake = nullptr;
}

int StopSignal() { return gSignal.load(); }

HANDLE StopWakeEvent() { return gWake; }

void SleepUnlessStopped(std::chrono::milliseconds duration) {
  ThrowIfStopped();
  using TClock = std::chrono::steady_clock;
  const TClock::time_point end = TClock::now() + duration;
  for (TClock::time_point now = TClock::now(); now < end; now = TClock::now()) {
    // Rounded up, so that a remainder below a millisecond does not become a wait of 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
    if (gWake)
      ::WaitForSingleObject(gWake, static_cast<DWORD>(left));
    else
      ::Sleep(static_cast<DWORD>(left));
    ThrowIfStopped();
  }
}

void IgnoreBrokenPipes() {}
