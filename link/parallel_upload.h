#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "link/upload_steps.h"

// One upload to several panels at once.

// One of the panels: its name for the results, and how its port opens.
struct TUploadTarget {
  std::string name;
  std::function<TPortOpening()> open;
};

// How the upload to one target ended.
struct TTargetResult {
  bool done = false;
  bool deliveryConfirmed = false;           // when done: TPanelPort::DeliveryConfirmed
  std::optional<TPortFailure> portFailure;  // when its port did not open
  std::string error;                        // what else stopped it: the error's message
  int stopSignal = 0;                       // when that was a stop signal (EStopped)
  std::exception_ptr failure;               // what was thrown, to throw again
  std::size_t sent = 0;                     // the bytes its port took
  std::string device;                       // the port's name (TPanelPort::Name), or the failure's device
  std::chrono::duration<double> took{};     // from the start until it ended
};

// What the targets' threads report while they run, one report at a time.
struct TTargetEvents {
  // Target `target`'s port has taken `sent` of the `total` bytes.
  std::function<void(std::size_t target, std::size_t sent, std::size_t total)> progress;
  // Target `target` has ended so.
  std::function<void(std::size_t target, const TTargetResult& result)> ended;
};

// What every target plays: the steps, at `speed` bit/s.
struct TPlayable {
  TUploadSteps steps;
  int speed = 0;
};

// Plays on every target at once what `compose` makes, each target on a
// thread of its own: it opens the target's port; the first to have its port
// open calls `compose`, once, and every other waits for that; then it plays
// the steps (PlayUploadSteps,
// with `pause`, which must be safe to call from several threads) and closes
// the port on every way out. A target's failure (no port, a refused
// setting, a failed write, anything thrown) ends that target alone; the
// others go on; what `compose` throws fails every target whose port opened,
// and `compose` is not called when no port opens. A stop signal ends every
// target at its next step. One target plays on the calling thread. Returns
// once every target has ended, the results in the targets' order. The
// events' calls never overlap; they come from the targets' threads.
std::vector<TTargetResult> PlayOnEveryTarget(const std::function<TPlayable()>& compose,
                                             const std::vector<TUploadTarget>& targets,
                                             const std::function<void(int milliseconds)>& pause,
                                             const TTargetEvents& events = {});

// The same with steps made beforehand.
std::vector<TTargetResult> PlayOnEveryTarget(const TUploadSteps& steps, int speed,
                                             const std::vector<TUploadTarget>& targets,
                                             const std::function<void(int milliseconds)>& pause,
                                             const TTargetEvents& events = {});
