#include "link/step_player.h"

#include <gtest/gtest.h>

#include "fake_port.h"
#include "link/link_error.h"

namespace {

// Steps no upload has, so that only the player's own order shows: a write
// before any parity, two pauses in a row.
const TUploadSteps kSteps = {TWriteBytes{{0x41, 0x42}},  TPause{5},          TSetParity{TParity::Mark},
                             TWriteBytes{{0x01}},        TPause{3},          TPause{4},
                             TSetParity{TParity::Space}, TWriteBytes{{0x07}}};

// Plays kSteps on a fake port at 9,600 bit/s, the pause and progress in the
// port's log; `failingCall` (counting the port's calls from 0) throws, as does
// the pause or the progress when told so.
struct TPlay {
  int failingCall = -1;
  bool pauseThrows = false;
  bool progressThrows = false;

  std::vector<std::string> Calls() const {
    auto log = std::make_shared<TPortLog>();
    TFakePort port(log, failingCall);
    try {
      PlayUploadSteps(
          kSteps, port, 9600,
          [&](int ms) {
            log->calls.push_back("pause " + std::to_string(ms));
            if (pauseThrows) throw ELinkError("stopped");
          },
          [&](std::size_t sent, std::size_t total) {
            log->calls.push_back(std::to_string(sent) + " of " + std::to_string(total));
            if (progressThrows) throw ELinkError("stopped");
          });
    } catch (const ELinkError&) {
      log->calls.push_back("thrown");
    }
    // Still open: closing is for the port's owner.
    return log->calls;
  }
};

TEST(PlayUploadSteps, PlaysInOrderAtTheLinesSpeedCountsEveryWriteAndDrainsAtTheEnd) {
  EXPECT_EQ(TPlay{}.Calls(), (std::vector<std::string>{"write 2", "2 of 4", "pause 5", "mode 9600 mark",
                                                       "byte 01", "3 of 4", "pause 3", "pause 4",
                                                       "mode 9600 space", "byte 07", "4 of 4", "drain"}));
}

TEST(PlayUploadSteps, WhateverThrowsEndsThePlayAtThatStep) {
  struct Case {
    const char* what;
    TPlay play;
    std::vector<std::string> calls;
  };
  // The port's calls: 0 write, 1 mark, 2 write, 3 space, 4 write, 5 drain.
  const Case cases[] = {
      {"the first write", {.failingCall = 0}, {"thrown"}},
      {"a parity change", {.failingCall = 1}, {"write 2", "2 of 4", "pause 5", "thrown"}},
      {"the drain",
       {.failingCall = 5},
       {"write 2", "2 of 4", "pause 5", "mode 9600 mark", "byte 01", "3 of 4", "pause 3", "pause 4",
        "mode 9600 space", "byte 07", "4 of 4", "thrown"}},
      {"the pause", {.pauseThrows = true}, {"write 2", "2 of 4", "pause 5", "thrown"}},
      {"the progress", {.progressThrows = true}, {"write 2", "2 of 4", "thrown"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.play.Calls(), c.calls) << c.what;
}

}  // namespace
