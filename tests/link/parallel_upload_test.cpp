/*
 * Plays one prepared upload on several fake ports and checks what each port received, how each
 * target ended and how the events arrived. The fixture builds the steps once and keeps a log per
 * target, which can still be read when the port is gone. One test mixes a whole upload with a
 * refused opening and a failing call; the other shows that targets overlap in time.
 */
#include "link/parallel_upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fake_port.h"
#include "test_page.h"

namespace {

using namespace std::chrono_literals;

class ParallelUploadTest : public testing::Test {
 protected:
  void SetUp() override {
    TPageCanvas canvas = SetUpTestCanvas();
    steps = UploadSteps(DistinctWeek(), canvas, At(2026, 12, 22, 9, 5, 7));
  }

  // A target whose fake port logs into logs[i] and fails at call `failingCall`.
  TUploadTarget Target(const std::string& name, int failingCall = -1) {
    // Logs are added in the order of the calls, so logs[i] matches targets[i] only when targets
    // are made in order.
    auto log = logs.emplace_back(std::make_shared<TPortLog>());
    return {name,
            [log, failingCall]() -> TPortOpening { return std::make_unique<TFakePort>(log, failingCall); }};
  }

  // A real pause.
  static void Pause(int) { std::this_thread::sleep_for(5ms); }

  // A pause that lasts until another target pauses too, or 20 s have gone
  // by; after that, each pause is over at once.
  std::function<void(int)> MeetingPause() {
    return [this](int) {
      std::unique_lock lock(mutex);
      mostAtOnce = std::max(mostAtOnce, ++pausing);
      met.notify_all();
      // Waiting releases the mutex, so a second target can enter and raise mostAtOnce to 2. The
      // condition tests that peak, not pausing, which may have dropped again before the first
      // wakes. After one timeout gaveUp skips later waits, so targets played in turn cost 20 s
      // once, not at each pause.
      if (!gaveUp) gaveUp = !met.wait_for(lock, 20s, [this] { return mostAtOnce >= 2; });
      --pausing;
    };
  }

  TUploadSteps steps;
  std::vector<std::shared_ptr<TPortLog>> logs;
  std::mutex mutex;
  std::condition_variable met;
  int pausing = 0;
  int mostAtOnce = 0;
  bool gaveUp = false;
};

TEST_F(ParallelUploadTest, OneFailureEndsThatTargetAloneAndTheOthersGetTheWholeUpload) {
  std::vector<TUploadTarget> targets = {Target("/dev/com2"), Target("/dev/com3"),
                                        Target("/dev/com4", 12)};  // the third frame fails
  // Only the opener is replaced; this target's log stays, so logs[2] still belongs to the third.
  targets[1].open = [] {
    return TPortOpening(TPortFailure{TPortFault::PermissionDenied, "/dev/com3", 13, "Permission denied"});
  };
  std::vector<std::size_t> endedOrder;
  std::vector<std::size_t> lastSent(targets.size(), 0);
  std::atomic<bool> inEvent{false};
  bool overlapped = false;
  // exchange returns the old value: true means another event had begun and not yet cleared the
  // flag.
  auto enter = [&] { overlapped = overlapped || inEvent.exchange(true); };
  TTargetEvents events;
  events.progress = [&](std::size_t i, std::size_t sent, std::size_t total) {
    enter();
    EXPECT_GT(sent, lastSent[i]);
    EXPECT_EQ(total, kUploadStreamSize);
    lastSent[i] = sent;
    inEvent = false;
  };
  events.ended = [&](std::size_t i, const TTargetResult&) {
    enter();
    endedOrder.push_back(i);
    inEvent = false;
  };

  const std::vector<TTargetResult> results = PlayOnEveryTarget(steps, 57600, targets, Pause, events);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0].done);
  EXPECT_EQ(logs[0]->bytes, StepsBytes(steps));
  EXPECT_EQ(logs[0]->calls.back(), "close");
  EXPECT_EQ(lastSent[0], kUploadStreamSize);

  EXPECT_FALSE(results[1].done);
  ASSERT_TRUE(results[1].portFailure);
  EXPECT_EQ(results[1].portFailure->fault, TPortFault::PermissionDenied);
  EXPECT_EQ(lastSent[1], 0u);

  EXPECT_FALSE(results[2].done);
  EXPECT_FALSE(results[2].portFailure);
  EXPECT_EQ(results[2].error, TFakePort::kFailure);
  EXPECT_EQ(logs[2]->calls.back(), "close");
  // The 8 single bytes and two whole frames make 4616; the frame that failed is not counted.
  EXPECT_EQ(lastSent[2], 8u + 2 * 2304);

  // Targets may end in any order; once sorted, the list shows that each ended exactly once.
  std::sort(endedOrder.begin(), endedOrder.end());
  EXPECT_EQ(endedOrder, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_FALSE(overlapped);
  for (const TTargetResult& r : results) EXPECT_GT(r.took, 0s);
}

TEST_F(ParallelUploadTest, TargetsPlayAtOnceEachWithTheWholeSteps) {
  std::vector<TUploadTarget> targets;
  for (int i = 0; i < 4; ++i) targets.push_back(Target("com" + std::to_string(i + 1)));
  const std::vector<TTargetResult> results = PlayOnEveryTarget(steps, 9600, targets, MeetingPause());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_TRUE(results[i].done) << i;
    EXPECT_EQ(logs[i]->bytes, StepsBytes(steps)) << i;
    EXPECT_EQ(logs[i]->calls.front(), "mode 9600 mark") << i;
  }
  // Played one after the other, no two targets would ever pause at once.
  EXPECT_GE(mostAtOnce, 2);
}

}  // namespace
