#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/line_end.h"

// A quiet line for this long ends what came before it: an upload, or the
// remains of a broken one, so the next 0x01 starts afresh. An upload's own
// pauses are 10 ms.
inline constexpr int kResyncGapMs = 200;

// What a burst keeps at most; a sender that never pauses must not fill the
// memory. Bytes beyond it are read and dropped.
inline constexpr std::size_t kMaxBurstBytes = 1 << 20;

// Reads a line burst by burst, as the panel tells uploads apart.
class TBurstReader {
 public:
  explicit TBurstReader(TLineEnd& line) : line_(line) {}

  // The next burst on the line: every byte from the first that arrives until
  // the line has been quiet for kResyncGapMs, up to kMaxBurstBytes; but a
  // burst that begins with the address character ends at an upload's exact
  // length, and the byte after it begins the next burst, so two uploads sent
  // with no gap between them are two. Waits for the first byte as long as it
  // takes. Returns empty once `stopped()` is true; it is asked after each
  // read, at least every kResyncGapMs. Throws ELinkError as the line does.
  std::vector<std::uint8_t> Next(const std::function<bool()>& stopped);

  // Every byte read from the line so far, kept or dropped.
  std::size_t Received() const { return received_; }

 private:
  TLineEnd& line_;
  std::vector<std::uint8_t> ahead_;  // read beyond the last burst: the next one's start
  std::size_t received_ = 0;
};
