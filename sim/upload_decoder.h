#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/panel_clock.h"
#include "panel/panel_frame.h"
#include "roster/duty_roster.h"

// What one upload carries.
struct TDecodedUpload {
  TPanelClock clock;
  std::array<TPanelFrame, TDutyRoster::kDays> frames;  // Monday first
};

// An upload read back, or what is wrong with it.
struct TUploadDecoding {
  std::optional<TDecodedUpload> upload;  // set when the bytes are a well-formed upload
  std::string fault;                     // otherwise what is wrong; empty when upload is set
};

// Reads the bytes an upload puts on the line: the address character 0x01,
// the clock header and seven frames, kUploadStreamSize bytes in all. The first
// fault found, in this order, is described in plain words: no bytes at all;
// a first byte that is not 0x01; too few or too many bytes ("short by 3
// bytes", "1 byte too many"); a clock byte out of its range ("month 13 ...").
// The clock bytes are only checked one by one: 31 February passes. Any input
// is safe to hand in.
TUploadDecoding DecodeUpload(std::span<const std::uint8_t> bytes);

// The clock of a header in words: "2026-12-22 (weekday 2) 09:05:07", the year
// as 20YY.
std::string PanelClockInWords(const TPanelClock& clock);
