/*
 * Builds an upload as a flat list of parity, write and pause steps, and reduces such a list to its
 * byte count or its bytes. No port is touched here: the order of the list carries the protocol.
 */
#include "link/upload_steps.h"

#include "link/panel_clock.h"
#include "panel/compose_page.h"
#include "panel/panel_frame.h"

TUploadSteps UploadSteps(const TDutyRoster& roster, TPageCanvas& canvas, const TClockReading& clock) {
  TUploadSteps steps;
  steps.push_back(TSetParity{TParity::Mark});
  steps.push_back(TWriteBytes{{kPanelAddress}});
  steps.push_back(TPause{kUploadPauseMs});
  // Has to follow the address byte and precede the clock: everything from here on is data, which
  // the panel knows by the parity bit.
  steps.push_back(TSetParity{TParity::Space});
  for (std::uint8_t byte : MakePanelClock(clock)) {
    steps.push_back(TWriteBytes{{byte}});
    steps.push_back(TPause{kUploadPauseMs});
  }
  // One write per frame: the line carries the same bytes as 2,304 single
  // writes, and USB adapters are slow at single bytes.
  ComposeWeek(canvas, roster, clock, [&](int) {
    // Packed inside the callback, because the next day's page is drawn on the same canvas.
    const TPanelFrame frame = PackFrame(canvas);
    steps.push_back(TWriteBytes{{frame.begin(), frame.end()}});
  });
  return steps;
}

// For an upload the sum is 1 + 7 + 7 * 2,304 = 16,136; parity and pause steps add nothing.
std::size_t StepsByteCount(const TUploadSteps& steps) {
  std::size_t count = 0;
  for (const TUploadStep& step : steps)
    if (const auto* write = std::get_if<TWriteBytes>(&step)) count += write->bytes.size();
  return count;
}

std::vector<std::uint8_t> StepsBytes(const TUploadSteps& steps) {
  std::vector<std::uint8_t> bytes;
  // The size is counted first, so the inserts below never reallocate.
  bytes.reserve(StepsByteCount(steps));
  for (const TUploadStep& step : steps)
    if (const auto* write = std::get_if<TWriteBytes>(&step))
      bytes.insert(bytes.end(), write->bytes.begin(), write->bytes.end());
  return bytes;
}

std::vector<std::uint8_t> UploadStream(const TDutyRoster& roster, TPageCanvas& canvas,
                                       const TClockReading& clock) {
  return StepsBytes(UploadSteps(roster, canvas, clock));
}
