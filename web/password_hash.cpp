/*
 * Turns a password into one line of scheme, iteration count, salt and key, and checks a password
 * against such a line. PasswordMatches takes the line apart, derives a key again with the salt and
 * count found there, and compares the two keys.
 */
#include "web/password_hash.h"

#include <charconv>
#include <optional>
#include <span>
#include <vector>

#include "text/hex_text.h"
#include "web/sha256.h"
#include "text/message_text.h"

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kKeyBytes = 32;

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string DerivedKey(std::string_view password, std::string_view salt, std::uint32_t iterations) {
  const std::vector<std::uint8_t> key =
      Pbkdf2HmacSha256(BytesOf(password), BytesOf(salt), iterations, kKeyBytes);
  return std::string(key.begin(), key.end());
}

// The next "$"-separated part of `rest`.
std::string_view NextPart(std::string_view& rest) {
  const std::size_t end = rest.find('$');
  const std::string_view part = rest.substr(0, end);
  // After the last part `rest` becomes empty, so a line with too few parts yields empty ones,
  // which the checks in PasswordMatches turn down.
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

}  // namespace

std::string PasswordHashLine(std::string_view password, std::string_view salt, std::uint32_t iterations) {
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + HexText(salt) + "$" +
         HexText(DerivedKey(password, salt, iterations));
}

bool PasswordMatches(std::string_view line, std::string_view password) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::string_view rest = line;
  const std::string_view scheme = NextPart(rest);
  const std::string_view count = NextPart(rest);
  const std::optional<std::string> salt = BytesOfHex(NextPart(rest));
  const std::optional<std::string> key = BytesOfHex(rest);
  std::uint32_t iterations = 0;
  // from_chars stops at the first non-digit without an error, so "600000x" is caught by comparing
  // `end`; a count beyond 32 bits sets `error`.
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), iterations);
  if (scheme != kScheme || error != std::errc() || end != count.data() + count.size() || !salt ||
      salt->empty() || !key || key->size() != kKeyBytes)
    throw EPasswordFileError(Tr("not a password hash of orvessa-cli serve --set-password"));
  // Tested before the costly derivation. A higher count passes and is used as given.
  if (iterations < kPasswordIterations)
    throw EPasswordFileError(
        Tr("a password hash of fewer than %s iterations", {std::to_string(kPasswordIterations)}));
  return SameSecret(DerivedKey(password, *salt, iterations), *key);
}
