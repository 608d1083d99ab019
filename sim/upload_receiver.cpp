#include "sim/upload_receiver.h"

#include <algorithm>

std::vector<std::uint8_t> ReadBurst(TLineEnd& line, const std::function<bool()>& stopped) {
  std::vector<std::uint8_t> burst;
  while (!stopped()) {
    const std::vector<std::uint8_t> got = line.Read(kResyncGapMs);
    if (got.empty() && !burst.empty()) return burst;
    const std::size_t room = kMaxBurstBytes - burst.size();
    burst.insert(burst.end(), got.begin(), got.begin() + std::min(room, got.size()));
  }
  return {};
}
