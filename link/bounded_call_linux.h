#pragma once

#include <chrono>
#include <functional>

// Runs `call`, a blocking system call that a signal interrupts (it fails
// with EINTR), at most for `limit`: a timer then signals this thread, so
// that the call returns. Another signal meanwhile only makes it try again.
// Returns what `call` returned, errno ETIMEDOUT when the time ran out.
// For waits the kernel offers no time-out of its own: tcdrain waits for a
// USB adapter's chip to send what it holds, for ever while CTS is low.
int CallWithin(std::chrono::milliseconds limit, const std::function<int()>& call);
