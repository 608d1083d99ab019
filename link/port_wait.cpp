/*
 * Wraps a port opener in a retry loop that outlasts a temporary hold.
 */
#include "link/port_wait.h"

#include <algorithm>
#include <utility>

TPortOpener WaitingPortOpener(TPortOpener open, std::chrono::milliseconds bound,
                              std::function<void(int milliseconds)> pause,
                              std::function<void(const TPortFailure&)> waiting) {
  return [open = std::move(open), bound, pause = std::move(pause),
          waiting = std::move(waiting)](int portNumber) -> TPortOpening {
    long long waited = 0;
    for (;;) {
      TPortOpening opening = open(portNumber);
      // `waited` counts the pauses alone, not the time spent in open(). With a bound of 250 the
      // pauses are 100, 100 and 50, and the fourth try is final.
      if (opening || opening.failure.fault != TPortFault::Held || waited >= bound.count()) return opening;
      if (waited == 0 && waiting) waiting(opening.failure);
      const int step = static_cast<int>(std::min<long long>(kPortRetryMs, bound.count() - waited));
      pause(step);
      waited += step;
    }
  };
}
