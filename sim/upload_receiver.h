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

// The next burst on the line: every byte from the first that arrives until
// the line has been quiet for kResyncGapMs, up to kMaxBurstBytes. Waits for the first byte as long
// as it takes. Returns empty once `stopped()` is true; it is asked after each
// read, at least every kResyncGapMs. Throws ELinkError as the line does.
std::vector<std::uint8_t> ReadBurst(TLineEnd& line, const std::function<bool()>& stopped);
