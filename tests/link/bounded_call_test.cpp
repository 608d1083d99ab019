// The bound on a wait the kernel would keep up for ever.
#include "link/bounded_call_linux.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "process_state.h"

namespace {

TEST(CallWithin, EndsAWaitThatNeverEndsAtItsLimit) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  char byte = 0;
  // A read from a pipe nobody writes to stands in for tcdrain on a stuck line.
  const auto start = std::chrono::steady_clock::now();
  errno = 0;
  EXPECT_EQ(
      CallWithin(std::chrono::milliseconds(200), [&] { return static_cast<int>(::read(fds[0], &byte, 1)); }),
      -1);
  EXPECT_EQ(errno, ETIMEDOUT);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(200));
  EXPECT_LT(took, std::chrono::milliseconds(200) + std::chrono::seconds(2));  // a loaded machine's margin

  // A call that returns at once is left alone, and the signal's handling is as it was.
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  EXPECT_EQ(CallWithin(std::chrono::milliseconds(200),
                       [&] { return static_cast<int>(::read(fds[0], &byte, 1)) - 1; }),
            0);
  EXPECT_EQ(byte, 'x');
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGRTMIN, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  ::close(fds[0]);
  ::close(fds[1]);
}

// Uploads to several panels wait in several threads at once: one that ends
// leaves the others' wake-up in place (without it their timer's signal would
// end the process).
TEST(CallWithin, ThreadsWaitingAtOnceEachEndAtTheirOwnLimit) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  struct TWaiter {
    std::atomic<pid_t> tid{0};
    std::atomic<bool> ended{false};
    int result = 0;
    int err = 0;
  };
  auto wait = [&](int ms, TWaiter& w) {
    w.tid = ::gettid();
    char byte = 0;
    w.result =
        CallWithin(std::chrono::milliseconds(ms), [&] { return static_cast<int>(::read(fds[0], &byte, 1)); });
    w.err = errno;
    w.ended = true;
  };
  auto reading = [](const TWaiter& w) { return w.tid != 0 && InSystemCall(::getpid(), w.tid, SYS_read); };
  // The first to start is the first to end, while the other still waits.
  TWaiter shortWait, longWait;
  std::thread shorter([&] { wait(1000, shortWait); });
  EXPECT_TRUE(WaitUntil([&] { return reading(shortWait); }));
  std::thread longer([&] { wait(2000, longWait); });
  const bool bothWaiting = WaitUntil([&] { return reading(longWait); });
  EXPECT_TRUE(bothWaiting && !shortWait.ended);
  shorter.join();
  EXPECT_FALSE(longWait.ended);
  longer.join();
  EXPECT_EQ(shortWait.result, -1);
  EXPECT_EQ(shortWait.err, ETIMEDOUT);
  EXPECT_EQ(longWait.result, -1);
  EXPECT_EQ(longWait.err, ETIMEDOUT);
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGRTMIN, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
