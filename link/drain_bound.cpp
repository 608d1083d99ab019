/*
 * Works out how long the line may take to send, and builds the error for one that takes longer.
 */
#include "link/drain_bound.h"

#include <algorithm>

#include "text/message_text.h"

namespace {

constexpr long long kBitsPerCharacter = 11;
constexpr int kSpeedBeforeSet = 1200;
constexpr long long kSlackMs = 2000;

}  // namespace

std::chrono::milliseconds LineTime(std::size_t bytes, int speed) {
  const long long bitsPerSecond = speed > 0 ? speed : kSpeedBeforeSet;
  // Adding bitsPerSecond - 1 before dividing rounds up: 1 byte at 9600 bit/s is 11000 / 9600, so 2
  // ms.
  return std::chrono::milliseconds(
      (static_cast<long long>(bytes) * kBitsPerCharacter * 1000 + bitsPerSecond - 1) / bitsPerSecond);
}

std::chrono::milliseconds DrainBound(std::size_t bytes, int speed) {
  return 3 * LineTime(bytes, speed) + std::chrono::milliseconds(kSlackMs);
}

ELinkError LineDidNotDrain(const std::string& portName, std::chrono::milliseconds bound) {
  // Rounds to the nearest second: 2499 ms gives 2, 2500 ms gives 3.
  const long long seconds = std::max<long long>(1, (bound.count() + 500) / 1000);
  return ELinkError(
      Tr("Cannot write to %s: the line did not drain in %s s; hardware flow control may be holding it back",
         {portName, std::to_string(seconds)}));
}
