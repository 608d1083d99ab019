// The frames of the default week at one moment against a reference made once
// and looked at as a picture: a fault that every drawing and packing path
// shares (Linux and Windows, ComposePage and TextOut) still changes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/compose_page.h"
#include "panel/panel_frame.h"
#include "roster/duty_roster.h"
#include "sha256.h"
#include "test_page.h"

namespace {

TEST(Sha256, GivesTheDigestsOfTheStandardsExamples) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the padding needs a block of its own.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes(c.message.begin(), c.message.end());
    EXPECT_EQ(Sha256Hex(bytes), c.digest) << c.message.size() << " bytes";
  }
}

// Monday to Sunday of the default roster at 09:05 on Tuesday 22 December
// 2026, in GNU Unifont, packed: made with
//   orvessa-cli frames --at "2026-12-22 09:05:07" --out frames.bin
// beside no zhiban.ini, and looked at page by page (orvessa-cli stream, then
// decode): the four default lines, "  星期二 09:05", " 2026年12月22日".
constexpr char kDefaultWeekFramesSha256[] =
    "82e6668ea0f00da8ece9678739d56ada8754275fa68660962636c183f1c38c42";

TEST(DefaultWeek, FramesAtAFixedMomentAreTheOnesLookedAt) {
  TPageCanvas canvas = SetUpTestCanvas();
  std::vector<std::uint8_t> frames;
  ComposeWeek(canvas, TDutyRoster(), At(2026, 12, 22, 9, 5, 7), [&](int) {
    const TPanelFrame frame = PackFrame(canvas);
    frames.insert(frames.end(), frame.begin(), frame.end());
  });
  ASSERT_EQ(frames.size(), 7u * sizeof(TPanelFrame));
  EXPECT_EQ(Sha256Hex(frames), kDefaultWeekFramesSha256)
      << "the pages changed; look at them with orvessa-cli render --at \"2026-12-22 09:05:07\"";
}

}  // namespace
