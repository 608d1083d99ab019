#pragma once

#include <poll.h>

#include "os/stop_signals.h"

// poll(2) on `fds` that gives up when a stop signal comes: throws EStopped
// once one came, before the wait or during it. Otherwise what poll returned
// (the number of `fds` with events, 0 at the time-out, -1 with errno), the
// events in `fds`.
int PollUnlessStopped(pollfd* fds, nfds_t count, int timeoutMs);

// A descriptor that is readable once a stop signal came (a self-pipe), for
// a loop of events to watch; -1 while no TStopSignals lives.
int StopWakeFd();
