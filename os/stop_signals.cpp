/*
 * Turns a recorded stop signal into an exception whose message names it.
 */
#include "os/stop_signals.h"

#include "text/message_text.h"

EStopped::EStopped(int signal) : EStopped(signal, Tr("interrupted by %s", {SignalName(signal)})) {}

void ThrowIfStopped() {
  if (const int signal = StopSignal(); signal != 0) throw EStopped(signal);
}
