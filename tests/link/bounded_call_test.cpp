// The bound on a wait the kernel would keep up for ever.
#include "link/bounded_call_linux.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include <thread>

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
  EXPECT_LT(took, std::chrono::milliseconds(1000));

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
  auto wait = [&](int ms, int& result, int& err) {
    char byte = 0;
    result =
        CallWithin(std::chrono::milliseconds(ms), [&] { return static_cast<int>(::read(fds[0], &byte, 1)); });
    err = errno;
  };
  int shortResult = 0, shortErr = 0, longResult = 0, longErr = 0;
  // The first to start is the first to end.
  std::thread shorter([&] { wait(100, shortResult, shortErr); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::thread longer([&] { wait(300, longResult, longErr); });
  shorter.join();
  longer.join();
  EXPECT_EQ(shortResult, -1);
  EXPECT_EQ(shortErr, ETIMEDOUT);
  EXPECT_EQ(longResult, -1);
  EXPECT_EQ(longErr, ETIMEDOUT);
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGRTMIN, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
