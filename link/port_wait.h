#pragma once

#include <chrono>
#include <functional>

#include "link/serial_port.h"

// How often a held port is tried again.
inline constexpr int kPortRetryMs = 100;

// An opener that waits its turn: while `open` finds the port held by another
// program (TPortFault::Held), it pauses kPortRetryMs with `pause` and tries
// again, until the pauses reach `bound`; then the hold is the failure. Any
// other failure, and every opened port, is returned at once. `waiting`, when
// given, hears of the first hold before the first pause. A zero bound tries
// once.
TPortOpener WaitingPortOpener(TPortOpener open, std::chrono::milliseconds bound,
                              std::function<void(int milliseconds)> pause,
                              std::function<void(const TPortFailure&)> waiting = {});
