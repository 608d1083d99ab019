/*
 * Computes SHA-256, HMAC on top of it, and PBKDF2 on top of that. Input gathers in a 64-byte
 * block, which is compressed into eight state words whenever it is full; Final sends its padding
 * down the same path and then reads the words out. HMAC restarts from copies of two keyed hash
 * states for each message, which PBKDF2 does once per round.
 */
#include "web/sha256.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must be 1 to 31: at 0 the left shift would be by 32, which is undefined for a 32-bit value.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

using TBytes = std::span<const std::uint8_t>;

// HMAC-SHA256 (RFC 2104) with its key absorbed once: each message costs
// two hashes of a block or so, as PBKDF2's rounds need.
class THmacSha256 {
 public:
  explicit THmacSha256(TBytes key) {
    std::array<std::uint8_t, 64> padded{};
    // A key longer than a block is replaced by its digest and a shorter one is filled up with
    // zeros: 100 bytes become 32 digest bytes and 32 zeros.
    if (key.size() > padded.size()) {
      TSha256 h;
      h.Update(key);
      const TSha256::TDigest d = h.Final();
      std::copy(d.begin(), d.end(), padded.begin());
    } else {
      std::copy(key.begin(), key.end(), padded.begin());
    }
    std::array<std::uint8_t, 64> pad;
    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = padded[i] ^ 0x36;
    // Exactly one block, so it is compressed at once and copies start with nothing waiting.
    inner_.Update(pad);
    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = padded[i] ^ 0x5c;
    outer_.Update(pad);
  }

  // Works on copies, so the keyed states stay as constructed and serve any number of messages. The
  // two parts are hashed as if joined.
  TSha256::TDigest Of(TBytes first, TBytes second = {}) const {
    TSha256 inner = inner_;
    inner.Update(first);
    inner.Update(second);
    const TSha256::TDigest d = inner.Final();
    TSha256 outer = outer_;
    outer.Update(d);
    return outer.Final();
  }

 private:
  TSha256 inner_;
  TSha256 outer_;
};

}  // namespace

void TSha256::Compress(const std::uint8_t* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | block[4 * i + 3];
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    // Unsigned sums wrap modulo 2^32, as the algorithm requires here and in the rounds.
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // The binding copies the state, so state_ keeps the old values for the addition at the end.
  auto [a, b, c, d, e, f, g, h] = state_;
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i) state_[i] += add[i];
}

// With 60 bytes waiting and 10 given, 4 complete the block and 6 wait in the next. Between calls
// filled_ is always below 64.
void TSha256::Update(std::span<const std::uint8_t> bytes) {
  length_ += bytes.size();
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), block_.size() - filled_);
    std::copy_n(bytes.begin(), take, block_.begin() + filled_);
    filled_ += take;
    bytes = bytes.subspan(take);
    if (filled_ == block_.size()) {
      Compress(block_.data());
      filled_ = 0;
    }
  }
}

TSha256::TDigest TSha256::Final() {
  // A 1 bit, zeros up to 56 mod 64, the length in bits big-endian.
  const std::uint64_t bits = length_ * 8;
  static constexpr std::uint8_t kOne[1] = {0x80};
  static constexpr std::uint8_t kZeros[64] = {};
  // The bit count had to be taken first, as padding goes through Update and adds to length_.
  Update(kOne);
  // With filled_ at 4 this is (64 + 56 - 4) % 64 = 52 zeros; at 60 it is 60, running into another
  // block. Adding 64 first keeps the unsigned difference from wrapping.
  Update(std::span(kZeros, (block_.size() + 56 - filled_) % block_.size()));
  std::uint8_t size[8];
  for (int i = 0; i < 8; ++i) size[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Update(size);
  TDigest digest;
  // Most significant byte first: byte 5 is state_[1] >> 16.
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

std::vector<std::uint8_t> Pbkdf2HmacSha256(std::span<const std::uint8_t> password,
                                           std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                           std::size_t size) {
  const THmacSha256 prf(password);
  std::vector<std::uint8_t> derived;
  // Each pass gives up to 32 bytes, so 40 take two passes. Block numbers start at 1, as PBKDF2
  // defines them.
  for (std::uint32_t block = 1; derived.size() < size; ++block) {
    const std::uint8_t index[4] = {static_cast<std::uint8_t>(block >> 24),
                                   static_cast<std::uint8_t>(block >> 16),
                                   static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
    TSha256::TDigest u = prf.Of(salt, index);
    TSha256::TDigest t = u;
    // The first call above counts as a round, so the loop starts at 1. `u` chains from round to
    // round while `t` gathers the XOR.
    for (std::uint32_t i = 1; i < iterations; ++i) {
      u = prf.Of(u);
      for (std::size_t k = 0; k < t.size(); ++k) t[k] ^= u[k];
    }
    derived.insert(derived.end(), t.begin(), std::min(t.end(), t.begin() + (size - derived.size())));
  }
  return derived;
}
