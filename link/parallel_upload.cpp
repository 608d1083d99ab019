/*
 * Runs one upload on several ports side by side and gathers how each ended. Each target runs
 * `play`, which opens its port, fetches the shared steps through `playable`, plays them and
 * closes, writing only to its own slot of `results`. One mutex guards the making of the steps, the
 * other the calls of the events.
 */
#include "link/parallel_upload.h"

#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "link/step_player.h"
#include "os/stop_signals.h"
#include "text/message_text.h"

std::vector<TTargetResult> PlayOnEveryTarget(const std::function<TPlayable()>& compose,
                                             const std::vector<TUploadTarget>& targets,
                                             const std::function<void(int milliseconds)>& pause,
                                             const TTargetEvents& events) {
  using TClock = std::chrono::steady_clock;
  const TClock::time_point start = TClock::now();
  std::vector<TTargetResult> results(targets.size());
  std::mutex reporting;
  // Made by the first target whose port opened; the others wait for it.
  std::mutex composing;
  std::optional<TPlayable> made;
  std::exception_ptr composeFailed;
  // The lock is held while `compose` runs, so later targets wait and then find either the steps or
  // the failure; keeping the failure stops a second call. The reference stays good without the
  // lock, as `made` is not assigned again and outlives the threads.
  const auto playable = [&]() -> const TPlayable& {
    const std::lock_guard lock(composing);
    if (!made && !composeFailed) {
      try {
        made = compose();
      } catch (...) {
        composeFailed = std::current_exception();
      }
    }
    if (composeFailed) std::rethrow_exception(composeFailed);
    return *made;
  };
  auto play = [&](std::size_t i) {
    TTargetResult& result = results[i];
    try {
      TPortOpening opening = targets[i].open();
      if (!opening) {
        result.device = opening.failure.device;
        result.portFailure = std::move(opening.failure);
      } else {
        result.device = opening.port->Name();
        const TPlayable& what = playable();
        PlayUploadSteps(what.steps, *opening.port, what.speed, pause,
                        [&](std::size_t sent, std::size_t total) {
                          const std::lock_guard lock(reporting);
                          result.sent = sent;
                          if (events.progress) events.progress(i, sent, total);
                        });
        // Asked before the port is closed. `done` comes last, so an exception while closing still
        // counts as a failure.
        result.deliveryConfirmed = opening.port->DeliveryConfirmed();
        ClosePanelPort(opening.port);
        result.done = true;
      }
    } catch (const EStopped& e) {
      result.error = e.what();
      result.stopSignal = e.Signal();
      result.failure = std::current_exception();
    } catch (const std::exception& e) {
      result.error = e.what();
      result.failure = std::current_exception();
    } catch (...) {
      // Nothing may escape `play`: an exception leaving a thread's function would end the process.
      result.error = Tr("unknown failure");
      result.failure = std::current_exception();
    }
    // Counted from the common start, so waiting for another target's `compose` is included.
    result.took = TClock::now() - start;
    const std::lock_guard lock(reporting);
    if (events.ended) events.ended(i, result);
  };
  // A window's one port stays on the window's thread, as its callbacks expect.
  if (targets.size() == 1) {
    play(0);
    return results;
  }
  std::vector<std::thread> threads;
  threads.reserve(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) threads.emplace_back(play, i);
  // The threads use this function's locals by reference, so it must not return before all have
  // ended.
  for (std::thread& t : threads) t.join();
  return results;
}

std::vector<TTargetResult> PlayOnEveryTarget(const TUploadSteps& steps, int speed,
                                             const std::vector<TUploadTarget>& targets,
                                             const std::function<void(int milliseconds)>& pause,
                                             const TTargetEvents& events) {
  return PlayOnEveryTarget([&] { return TPlayable{steps, speed}; }, targets, pause, events);
}
