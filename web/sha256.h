#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// SHA-256 (FIPS 180-4), fed in any pieces. A copy carries the state so far,
// which HMAC uses to absorb its padded key once.
class TSha256 {
 public:
  using TDigest = std::array<std::uint8_t, 32>;

  void Update(std::span<const std::uint8_t> bytes);
  // The digest of everything given; the object is spent afterwards.
  TDigest Final();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t length_ = 0;
};

// PBKDF2 (RFC 8018) with HMAC-SHA256 as its function: `size` bytes derived
// from `password` and `salt` over `iterations` rounds (at least 1).
std::vector<std::uint8_t> Pbkdf2HmacSha256(std::span<const std::uint8_t> password,
                                           std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                           std::size_t size);
