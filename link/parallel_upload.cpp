#include "link/parallel_upload.h"

#include <exception>
#include <mutex>
#include <thread>

#include "link/step_player.h"
#include "os/stop_signals.h"
#include "text/message_text.h"

std::vector<TTargetResult> PlayOnEveryTarget(const TUploadSteps& steps, int speed,
                                             const std::vector<TUploadTarget>& targets,
                                             const std::function<void(int milliseconds)>& pause,
                                             const TTargetEvents& events) {
  using TClock = std::chrono::steady_clock;
  const TClock::time_point start = TClock::now();
  std::vector<TTargetResult> results(targets.size());
  std::mutex reporting;
  auto play = [&](std::size_t i) {
    TTargetResult& result = results[i];
    try {
      TPortOpening opening = targets[i].open();
      if (!opening) {
        result.portFailure = std::move(opening.failure);
      } else {
        PlayUploadSteps(steps, *opening.port, speed, pause, [&](std::size_t sent, std::size_t total) {
          const std::lock_guard lock(reporting);
          if (events.progress) events.progress(i, sent, total);
        });
        result.deliveryConfirmed = opening.port->DeliveryConfirmed();
        ClosePanelPort(opening.port);
        result.done = true;
      }
    } catch (const EStopped& e) {
      result.error = e.what();
      result.stopSignal = e.Signal();
    } catch (const std::exception& e) {
      result.error = e.what();
    } catch (...) {
      result.error = Tr("unknown failure");
    }
    result.took = TClock::now() - start;
    const std::lock_guard lock(reporting);
    if (events.ended) events.ended(i, result);
  };
  std::vector<std::thread> threads;
  threads.reserve(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) threads.emplace_back(play, i);
  for (std::thread& t : threads) t.join();
  return results;
}
