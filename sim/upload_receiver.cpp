/*
 * Cuts a line's bytes into bursts, by length when a burst starts with the address character and
 * has enough bytes, otherwise by silence. Bytes beyond an upload's length wait in ahead_ for the
 * next call.
 */
#include "sim/upload_receiver.h"

#include <algorithm>

#include "link/upload_steps.h"

std::vector<std::uint8_t> TBurstReader::Next(const std::function<bool()>& stopped) {
  std::vector<std::uint8_t> burst = std::move(ahead_);
  ahead_.clear();
  while (!stopped()) {
    // Tested before reading, so a whole upload left over in ahead_ is returned without waiting on
    // the line.
    if (!burst.empty() && burst.front() == kPanelAddress && burst.size() >= kUploadStreamSize) {
      ahead_.assign(burst.begin() + kUploadStreamSize, burst.end());
      burst.resize(kUploadStreamSize);
      return burst;
    }
    const std::vector<std::uint8_t> got = line_.Read(kResyncGapMs);
    received_ += got.size();
    if (got.empty() && !burst.empty()) return burst;
    const std::size_t room = kMaxBurstBytes - burst.size();
    burst.insert(burst.end(), got.begin(), got.begin() + std::min(room, got.size()));
  }
  return {};
}
