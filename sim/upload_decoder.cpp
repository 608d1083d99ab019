/*
 * Checks the bytes of one upload and splits them into a clock and the daily frames. DecodeUpload
 * asks Fault first and copies only when that returns an empty text, so the copies rely on the size
 * already being exact. PanelClockInWords works on a clock alone and checks no ranges.
 */
#include "sim/upload_decoder.h"

#include <algorithm>
#include <cstdio>

#include "link/upload.h"

namespace {

constexpr std::size_t kHeaderAt = 1;
constexpr std::size_t kFramesAt = kHeaderAt + std::tuple_size_v<TPanelClock>;
// The offsets here and the upload's size are defined separately; the build stops when they no
// longer agree.
static_assert(kFramesAt + TDutyRoster::kDays * std::tuple_size_v<TPanelFrame> == kUploadStreamSize);

struct TClockField {
  const char* name;
  int min, max;
};

// In header order.
constexpr TClockField kClockFields[] = {
    {"year", 0, 99}, {"weekday", 1, 7}, {"month", 1, 12},  {"day", 1, 31},
    {"hour", 0, 23}, {"minute", 0, 59}, {"second", 0, 59},
};
// Fault uses one index for the table and the clock bytes, so each byte needs exactly one range.
static_assert(std::size(kClockFields) == std::tuple_size_v<TPanelClock>);

std::string Bytes(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// The order of the checks matters: an empty span has to be caught before bytes[0] is read, and a
// wrong size before the clock bytes are indexed.
std::string Fault(const std::span<const std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  const std::string expected = std::to_string(kUploadStreamSize);
  if (size == 0) return "empty: no bytes, an upload has " + expected;
  if (bytes[0] != kPanelAddress)
    return "no address character: the first byte is " + Hex(bytes[0]) + ", not " + Hex(kPanelAddress);
  if (size < kUploadStreamSize)
    return "short by " + Bytes(kUploadStreamSize - size) + ": " + std::to_string(size) + " of " + expected;
  if (size > kUploadStreamSize)
    return Bytes(size - kUploadStreamSize) + " too many: " + std::to_string(size) + ", not " + expected;
  for (std::size_t i = 0; i < std::size(kClockFields); ++i) {
    const TClockField& f = kClockFields[i];
    // A month of 13 is found at i = 2 and reported as "month 13 out of range 1 to 12 (clock byte
    // 3)".
    const int value = bytes[kHeaderAt + i];
    if (value < f.min || value > f.max)
      return std::string(f.name) + " " + std::to_string(value) + " out of range " + std::to_string(f.min) +
             " to " + std::to_string(f.max) + " (clock byte " + std::to_string(i + 1) + ")";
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
  // The frames lie back to back behind the clock, so each copy starts where the last one ended.
  auto frame = bytes.begin() + kFramesAt;
  for (TPanelFrame& f : upload.frames) {
    std::copy_n(frame, f.size(), f.begin());
    frame += f.size();
  }
  return result;
}

std::string PanelClockInWords(const TPanelClock& c) {
  char text[48];
  // The weekday is the second clock byte but is printed after the date, hence c[1] behind c[3].
  std::snprintf(text, sizeof text, "20%02d-%02d-%02d (weekday %d) %02d:%02d:%02d", c[0], c[2], c[3], c[1],
                c[4], c[5], c[6]);
  return text;
}
