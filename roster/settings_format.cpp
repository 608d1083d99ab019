#include "roster/settings_format.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "os/io_error.h"

namespace {

constexpr std::size_t kMaxTokenBytes = 32;
constexpr std::size_t kMaxHexDigits = 8;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// Hex is unsigned: all 8 digits may be used, "$FFFFFFFF" is -1.
std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxHexDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigitValue(c);
    if (d < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseToken(std::string_view token) {
  if (token.starts_with("0x") || token.starts_with("0X")) return ParseHex(token.substr(2));
  if (token.starts_with('$') || token.starts_with('x') || token.starts_with('X'))
    return ParseHex(token.substr(1));
  if (token.starts_with('-')) return ParseDecimal(token.substr(1), true);
  if (token.starts_with('+')) return ParseDecimal(token.substr(1), false);
  return ParseDecimal(token, false);
}

class TFieldReader {
 public:
  explicit TFieldReader(std::string_view bytes) : bytes_(bytes) {}

  // Blanks and line breaks before the number are passed over, so a number
  // may come from a later line; the end of the file reads as 0.
  std::int32_t ReadInteger() {
    while (pos_ < bytes_.size() && IsBlank(bytes_[pos_])) ++pos_;
    if (pos_ == bytes_.size()) return 0;
    const std::size_t start = pos_;
    // Only the first 32 bytes of a run form the number; the rest of the
    // run goes with the rest of the line.
    while (pos_ < bytes_.size() && !IsBlank(bytes_[pos_]) && pos_ - start < kMaxTokenBytes) ++pos_;
    const std::optional<std::int32_t> value = ParseToken(bytes_.substr(start, pos_ - start));
    if (!value) throw EInOutError::AtLine(EInOutError::kInvalidNumericInput, LineAt(start));
    SkipPastLineFeed();
    return *value;
  }

  // A CR is never part of the text, wherever it stands.
  std::string ReadText() {
    std::string text;
    while (pos_ < bytes_.size() && bytes_[pos_] != '\n') {
      if (bytes_[pos_] != '\r') text += bytes_[pos_];
      ++pos_;
    }
    if (pos_ < bytes_.size()) ++pos_;
    return text;
  }

 private:
  // The file's line `pos` lies on, from 1.
  int LineAt(std::size_t pos) const {
    return 1 + static_cast<int>(std::count(bytes_.begin(), bytes_.begin() + pos, '\n'));
  }

  void SkipPastLineFeed() {
    const std::size_t lf = bytes_.find('\n', pos_);
    pos_ = lf == std::string_view::npos ? bytes_.size() : lf + 1;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

void ParseSettings(std::string_view bytes, TDutyRoster& roster, TLinkSettings& link) {
  TFieldReader reader(bytes);
  // The spin control's position is a signed 16-bit value.
  link.SetPortNumber(static_cast<std::int16_t>(static_cast<std::uint16_t>(reader.ReadInteger())));
  link.SelectSpeed(reader.ReadInteger());
  for (int i = 0; i < TDutyRoster::kLines; ++i) roster.SetLineAt(i, reader.ReadText());
}

std::string FormatSettings(const TDutyRoster& roster, const TLinkSettings& link) {
  std::string out = std::to_string(link.PortNumber()) + "\r\n";
  out += std::to_string(link.SpeedChoice()) + "\r\n";
  for (int i = 0; i < TDutyRoster::kLines; ++i) {
    // The format has no escape: a line break inside a line would shift
    // every later line by one on the next start.
    for (const char c : roster.LineAt(i)) out += c == '\r' || c == '\n' ? ' ' : c;
    out += "\r\n";
  }
  return out;
}
