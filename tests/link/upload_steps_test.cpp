#include "link/upload_steps.h"

#include <gtest/gtest.h>

#include <optional>

#include "test_page.h"

namespace {

// Each write of an upload with the parity it goes out with and the pause
// that follows it: the address alone in mark parity, a gap after it and
// after each clock byte, the frames back to back.
TEST(UploadSteps, GiveEachWriteItsParityAndThePauseAfterIt) {
  struct Write {
    std::size_t size;
    TParity parity;
    int pauseAfter;  // ms, 0 for none
    bool operator==(const Write&) const = default;
  };
  std::vector<Write> expected = {{1, TParity::Mark, 10}};
  expected.insert(expected.end(), 7, {1, TParity::Space, 10});
  expected.insert(expected.end(), 7, {2304, TParity::Space, 0});

  TPageCanvas canvas = SetUpTestCanvas();
  const TUploadSteps steps = UploadSteps(DistinctWeek(), canvas, At(2026, 12, 22, 9, 5, 7));
  std::vector<Write> writes;
  std::optional<TParity> parity;  // none before the first TSetParity
  for (const TUploadStep& step : steps) {
    if (const auto* set = std::get_if<TSetParity>(&step)) {
      parity = set->parity;
    } else if (const auto* write = std::get_if<TWriteBytes>(&step)) {
      ASSERT_TRUE(parity) << "a write before the line's parity is set";
      writes.push_back({write->bytes.size(), *parity, 0});
    } else {
      ASSERT_FALSE(writes.empty()) << "a pause before the first write";
      writes.back().pauseAfter += std::get<TPause>(step).milliseconds;
    }
  }
  EXPECT_EQ(writes.size(), expected.size());
  for (std::size_t i = 0; i < std::min(writes.size(), expected.size()); ++i)
    EXPECT_TRUE(writes[i] == expected[i])
        << "write " << i << ": " << writes[i].size << " bytes, "
        << (writes[i].parity == TParity::Mark ? "mark" : "space") << ", pause " << writes[i].pauseAfter;
  EXPECT_EQ(std::get<TWriteBytes>(steps[1]).bytes, std::vector<std::uint8_t>{kPanelAddress});
  EXPECT_EQ(StepsByteCount(steps), kUploadStreamSize);
}

}  // namespace
