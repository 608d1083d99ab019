/*
 * Gathers incoming bytes into one burst, which ends at the first empty read after some data.
 */
#include "link/upload_receiver.h"

std::vector<std::uint8_t> ReadBurst(TLineEnd& line, const std::function<bool()>& stopped) {
  std::vector<std::uint8_t> burst;
  while (!stopped()) {
    const std::vector<std::uint8_t> got = line.Read(kResyncGapMs);
    if (got.empty() && !burst.empty()) return burst;
    burst.insert(burst.end(), got.begin(), got.end());
  }
  // A stop discards a partly gathered burst.
  return {};
}
