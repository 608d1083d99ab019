#include "link/step_player.h"

#include <variant>

#include "os/stop_signals.h"

namespace {

template <class... F>
struct TOverloaded : F... {
  using F::operator()...;
};
// Said out loud for clang 14 (make fuzz), which does not deduce it for aggregates.
template <class... F>
TOverloaded(F...) -> TOverloaded<F...>;

}  // namespace

void PlayUploadSteps(const TUploadSteps& steps, TPanelPort& port, int speed,
                     const std::function<void(int milliseconds)>& pause, const TUploadProgress& progress) {
  const std::size_t total = StepsByteCount(steps);
  std::size_t sent = 0;
  for (const TUploadStep& step : steps) {
    ThrowIfStopped();
    std::visit(TOverloaded{
                   [&](const TSetParity& set) { port.ApplyLineSettings(speed, set.parity); },
                   [&](const TWriteBytes& write) {
                     port.Write(write.bytes);
                     sent += write.bytes.size();
                     if (progress) progress(sent, total);
                   },
                   [&](const TPause& wait) { pause(wait.milliseconds); },
               },
               step);
  }
  ThrowIfStopped();
  // A line that hangs up after taking the last bytes has not delivered them.
  port.Drain();
}
