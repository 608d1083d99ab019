#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "link/serial_port.h"
#include "panel/clock_reading.h"
#include "panel/page_canvas.h"
#include "roster/duty_roster.h"

inline constexpr std::uint8_t kPanelAddress = 0x01;
inline constexpr int kUploadPauseMs = 10;
// The address character, the 7 clock bytes and 7 frames of 2,304 bytes.
inline constexpr std::size_t kUploadStreamSize = 16136;

// The steps of an upload, as plain data, for whatever puts them on a line
// (PlayUploadSteps) or elsewhere (a file, a count, a test).

// From here on the line runs with `parity` (at the player's speed, 8 data
// bits, one stop bit).
struct TSetParity {
  TParity parity;
  bool operator==(const TSetParity&) const = default;
};

// These bytes on the line, in order, exactly as they are.
struct TWriteBytes {
  std::vector<std::uint8_t> bytes;
  bool operator==(const TWriteBytes&) const = default;
};

// A gap of at least `milliseconds` before the next step.
struct TPause {
  int milliseconds;
  bool operator==(const TPause&) const = default;
};

using TUploadStep = std::variant<TSetParity, TWriteBytes, TPause>;
using TUploadSteps = std::vector<TUploadStep>;

// The upload of `roster` at `clock`: mark parity, the address character
// 0x01, a pause of 10 ms; space parity, the clock header (MakePanelClock)
// one byte a write, each followed by a pause of 10 ms; then the frames of
// Monday to Sunday, one write each, no pause. The pages are drawn on
// `canvas` (set up with SetUpPageCanvas), every one with `clock`'s time,
// date and weekday name; Sunday's page stays on it.
TUploadSteps UploadSteps(const TDutyRoster& roster, TPageCanvas& canvas, const TClockReading& clock);

// How many bytes the steps write: kUploadStreamSize for an upload.
std::size_t StepsByteCount(const TUploadSteps& steps);

// The bytes the steps write, in order, without their pauses and parities.
std::vector<std::uint8_t> StepsBytes(const TUploadSteps& steps);

// StepsBytes(UploadSteps(...)): the kUploadStreamSize bytes an upload at
// `clock` puts on the line, leaving Sunday's page on `canvas`.
std::vector<std::uint8_t> UploadStream(const TDutyRoster& roster, TPageCanvas& canvas,
                                       const TClockReading& clock);
