/*
 * Turns a nonzero StopSignal() into an exception whose message names the signal.
 */
#include "os/stop_signals.h"

EStopped::EStopped(int signal) : EStopped(signal, "interrupted by " + SignalName(signal)) {}

void ThrowIfStopped() {
  if (const int signal = StopSignal(); signal != 0) throw EStopped(signal);
}
