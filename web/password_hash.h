#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A password file's line that is no hash this program writes.
class EPasswordFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// PBKDF2-HMAC-SHA256 at the iterations OWASP's password-storage guidance
// asks for, a 16-byte random salt and a 32-byte key.
inline constexpr std::uint32_t kPasswordIterations = 600000;

// The line a password file holds for `password`:
// "pbkdf2-sha256$600000$<salt, hex>$<key, hex>". The same on every system.
std::string PasswordHashLine(std::string_view password, std::string_view salt,
                             std::uint32_t iterations = kPasswordIterations);

// Whether `password` is the one `line` (PasswordHashLine's form, a line end
// after it allowed) was made from; the comparison takes the same time for
// any wrong password. Throws EPasswordFileError for a line of another form or
// with fewer iterations than kPasswordIterations.
bool PasswordMatches(std::string_view line, std::string_view password);
