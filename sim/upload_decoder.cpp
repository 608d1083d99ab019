/*
 * Turns the raw bytes of an upload into a clock and frames, or into a sentence saying why they are
 * not one. Fault makes the checks and returns an empty string when none fails; DecodeUpload copies
 * only after that, relying on the exact length Fault has established. PanelClockInWords formats a
 * clock on its own and checks no ranges.
 */
#include "sim/upload_decoder.h"

#include <algorithm>
#include <cstdio>

#include "link/upload.h"
#include "text/message_text.h"

namespace {

constexpr std::size_t kHeaderAt = 1;
constexpr std::size_t kFramesAt = kHeaderAt + std::tuple_size_v<TPanelClock>;
// With seven clock bytes the frames start at byte 8; this ties the offsets to the length Fault
// demands.
static_assert(kFramesAt + TDutyRoster::kDays * std::tuple_size_v<TPanelFrame> == kUploadStreamSize);

// The name stays untranslated here; Fault translates it when it builds a message. Both bounds are
// themselves allowed values.
struct TClockField {
  const char* name;
  int min, max;
};

// In header order.
constexpr TClockField kClockFields[] = {
    {TrLater("year").data(), 0, 99},   {TrLater("weekday").data(), 1, 7}, {TrLater("month").data(), 1, 12},
    {TrLater("day").data(), 1, 31},    {TrLater("hour").data(), 0, 23},   {TrLater("minute").data(), 0, 59},
    {TrLater("second").data(), 0, 59},
};
static_assert(std::size(kClockFields) == std::tuple_size_v<TPanelClock>);

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// The order matters: the first byte is read only once there is one, the clock bytes only once the
// length is right.
std::string Fault(const std::span<const std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  const std::string expected = std::to_string(kUploadStreamSize);
  if (size == 0) return Tr("empty: no bytes, an upload has %s", {expected});
  if (bytes[0] != kPanelAddress)
    return Tr("no address character: the first byte is %s, not %s", {Hex(bytes[0]), Hex(kPanelAddress)});
  const std::string got = std::to_string(size);
  if (size < kUploadStreamSize) {
    const std::size_t missing = kUploadStreamSize - size;
    return missing == 1 ? Tr("short by 1 byte: %s of %s", {got, expected})
                        : Tr("short by %s bytes: %s of %s", {std::to_string(missing), got, expected});
  }
  if (size > kUploadStreamSize) {
    const std::size_t extra = size - kUploadStreamSize;
    return extra == 1 ? Tr("1 byte too many: %s, not %s", {got, expected})
                      : Tr("%s bytes too many: %s, not %s", {std::to_string(extra), got, expected});
  }
  for (std::size_t i = 0; i < std::size(kClockFields); ++i) {
    const TClockField& f = kClockFields[i];
    // A month of 13 is met at i = 2, in bytes[3], and reported as clock byte 3, counting from 1.
    const int value = bytes[kHeaderAt + i];
    if (value < f.min || value > f.max)
      return Tr("%s %s out of range %s to %s (clock byte %s)",
                {Tr(f.name), std::to_string(value), std::to_string(f.min), std::to_string(f.max),
                 std::to_string(i + 1)});
  }
  return {};
}

}  // namespace

TUploadDecoding DecodeUpload(std::span<const std::uint8_t> bytes) {
  TUploadDecoding result;
  result.fault = Fault(bytes);
  if (!result.fault.empty()) return result;
  TDecodedUpload& upload = result.upload.emplace();
  std::copy_n(bytes.begin() + kHeaderAt, upload.clock.size(), upload.clock.begin());
  auto frame = bytes.begin() + kFramesAt;
  for (TPanelFrame& f : upload.frames) {
    std::copy_n(frame, f.size(), f.begin());
    frame += f.size();
  }
  return result;
}

// The weekday comes second in the header, so the indexes jump: 26, 2, 12, 22, 9, 5, 7 gives
// "2026-12-22 (weekday 2) 09:05:07".
std::string PanelClockInWords(const TPanelClock& c) {
  char text[48];
  std::snprintf(text, sizeof text, "20%02d-%02d-%02d (weekday %d) %02d:%02d:%02d", c[0], c[2], c[3], c[1],
                c[4], c[5], c[6]);
  return text;
}
