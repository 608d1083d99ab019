#pragma once

#include <exception>

// The tool's exit statuses (docs/errors.md gives the kind of error behind each).
inline constexpr int kExitFailed = 1;  // a verb failed
inline constexpr int kExitUsage = 2;   // bad arguments, or no verb

// The status the tool ends with when `error` ended a verb: kExitUsage for
// EUsageError, 128 + the signal for EStopped, kExitFailed for every other kind.
int ExitStatusOf(const std::exception& error);
