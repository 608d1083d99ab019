#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "text/hex_text.h"
#include "web/sha256.h"

// The SHA-256 of `bytes` in lower-case hex, as sha256sum prints it. For
// comparing output with a checked-in reference.
inline std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
  TSha256 hash;
  hash.Update(bytes);
  const TSha256::TDigest digest = hash.Final();
  return HexText(std::string(digest.begin(), digest.end()));
}
