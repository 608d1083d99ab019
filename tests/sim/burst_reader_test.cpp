// How the virtual panel cuts what arrives into bursts, over a scripted line.
#include <gtest/gtest.h>

#include <deque>

#include "link/upload_steps.h"
#include "sim/upload_receiver.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Gives its reads one by one, then a quiet line for ever.
class TScriptedLine final : public TLineEnd {
 public:
  explicit TScriptedLine(std::deque<TBytes> reads) : reads_(std::move(reads)) {}
  TBytes Read(int) override {
    if (reads_.empty()) return {};
    TBytes next = std::move(reads_.front());
    reads_.pop_front();
    return next;
  }

 private:
  std::deque<TBytes> reads_;
};

// An upload's length of bytes behind the address character, each `fill`.
TBytes Upload(std::uint8_t fill) {
  TBytes bytes(kUploadStreamSize, fill);
  bytes[0] = kPanelAddress;
  return bytes;
}

TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TBytes Part(const TBytes& bytes, std::size_t from, std::size_t to) {
  return TBytes(bytes.begin() + from, bytes.begin() + to);
}

}  // namespace

TEST(BurstReader, AnUploadEndsAtItsExactLengthAndTheNextByteBeginsTheNextBurst) {
  const TBytes a = Upload(0xA5), b = Upload(0x5A), noise = {0x55, 0x55, 0x55};
  const TBytes both = Join({a, b});
  struct Case {
    const char* what;
    std::deque<TBytes> reads;  // an empty one is a quiet line
    std::vector<TBytes> bursts;
  };
  const Case cases[] = {
      {"two uploads in one read", {both}, {a, b}},
      {"two uploads cut anywhere",
       {Part(both, 0, 7), Part(both, 7, kUploadStreamSize + 1),
        Part(both, kUploadStreamSize + 1, both.size())},
       {a, b}},
      {"an upload with noise behind it", {Join({a, noise})}, {a, noise}},
      {"noise, a quiet line, an upload", {noise, {}, a}, {noise, a}},
      {"a short upload ends at a quiet line", {Part(a, 0, 5000), {}, b}, {Part(a, 0, 5000), b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScriptedLine line(c.reads);
    TBurstReader reader(line);
    std::size_t sent = 0;
    for (const TBytes& read : c.reads) sent += read.size();
    // A reader that waits for a burst never coming gives up instead of hanging.
    int asked = 0;
    const auto giveUp = [&] { return ++asked > 100; };
    for (const TBytes& expected : c.bursts) {
      const TBytes got = reader.Next(giveUp);
      EXPECT_EQ(got.size(), expected.size());
      EXPECT_TRUE(got == expected);
    }
    EXPECT_EQ(reader.Received(), sent);
  }
}
