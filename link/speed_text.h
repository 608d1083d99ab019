#pragma once

#include <stdexcept>
#include <string_view>

// A speed text that is not an integer: "'<text>' is not a valid integer
// value", the text quoted in UTF-8.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The speed text as an integer. Leading spaces are skipped; then either an
// optional sign and decimal digits, or "$" or "0x" and hexadecimal digits in
// either case (no sign before a hexadecimal number). The value must lie in
// -2147483648..2147483647, also when written in hexadecimal, so "$80000000"
// is rejected rather than read as a negative number. Anything else (other
// characters, trailing spaces, an empty text, a prefix or sign without
// digits) throws EConvertError "'<text>' is not a valid integer value",
// the GBK text quoted in UTF-8.
int SpeedFromText(std::string_view text);

// Whether a driver's or a server's `got` bit/s is close enough to the
// `wanted` speed: within 2 % (what a UART's clock divides to; the far end
// copes with that).
bool SpeedWithinTolerance(unsigned got, int wanted);
