/*
 * Reads a speed setting strictly from left to right, spaces, then prefix or sign, then digits, and
 * judges whether a reported speed is near the wanted one.
 */
#include "link/speed_text.h"

#include <cstdint>
#include <string>

#include "text/gbk_text.h"
#include "text/message_text.h"

namespace {

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int SpeedFromText(std::string_view text) {
  auto fail = [text]() -> int {
    // The text is GBK, as the settings keep it; a message is UTF-8.
    throw EConvertError(Tr("'%s' is not a valid integer value", {GbkToUtf8(text)}));
  };
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return fail();
  int base = 10;
  bool negative = false;
  if (text.substr(i, 1) == "$") {
    base = 16;
    i += 1;
  } else if (text.substr(i, 2) == "0x") {
    base = 16;
    i += 2;
  } else if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    i += 1;
  }
  if (i == text.size()) return fail();
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;  // magnitude of the lowest int
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return fail();
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) return fail();  // also keeps long digit runs from overflowing
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // The loop lets a magnitude of exactly 2147483648 through because "-2147483648" is a valid int;
  // without the minus sign it is one too high and is refused here.
  if (value >= kLimit) return fail();
  return static_cast<int>(value);
}

bool SpeedWithinTolerance(unsigned got, int wanted) {
  const std::int64_t diff = std::int64_t{got} - wanted;
  // Multiplying by 50 keeps the 2 % test in whole numbers: with 9600 wanted, a difference of 192
  // gives 9600 and passes, while 193 gives 9650 and fails.
  return (diff < 0 ? -diff : diff) * 50 <= wanted;
}
