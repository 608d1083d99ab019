#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

// A task ended early by a signal that asks the program to end: what() is
// "interrupted by SIGINT", or what the task adds to that.
class EStopped : public std::runtime_error {
 public:
  explicit EStopped(int signal);
  EStopped(int signal, const std::string& message) : std::runtime_error(message), signal_(signal) {}

  int Signal() const { return signal_; }
  // What a shell shows for a program that signal ended: 128 + its number.
  int ExitStatus() const { return 128 + signal_; }

 private:
  int signal_;
};

// "SIGINT" for SIGINT.
std::string SignalName(int signal);

// While one lives, the signals it was given no longer end the program: each
// only records itself for StopSignal and wakes the waits that watch for it
// (SleepUnlessStopped; on Linux PollUnlessStopped, StopWakeFd; on Windows
// StopWakeEvent), and the task ends at its next step, putting back what it
// changed. At its end the handling from before comes back. One at a time in
// a process.
class TStopSignals {
 public:
  // The signals that ask a task to end: Ctrl-C (SIGINT), kill (SIGTERM) and
  // a hang-up (SIGHUP); on Windows Ctrl-C, Ctrl-Break (SIGBREAK) and SIGTERM.
  static const std::vector<int>& TaskSignals();

  explicit TStopSignals(const std::vector<int>& which = TaskSignals());
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

 private:
  std::vector<int> signals_;
};

// The first signal that came while a TStopSignals lived; 0 when none did.
// Safe from any thread.
int StopSignal();

// Throws EStopped once a signal came.
void ThrowIfStopped();

// Waits `duration`, or throws EStopped as soon as a signal comes.
void SleepUnlessStopped(std::chrono::milliseconds duration);

// From now on a write to a pipe or socket whose reader has gone fails with
// EPIPE, for the writer to report, instead of ending the program silently
// (SIGPIPE); a program started from here inherits that. Windows has no such
// signal: nothing to do there.
void IgnoreBrokenPipes();
