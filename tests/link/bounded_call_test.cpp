// The bound on a wait the kernel would keep up for ever.
#include "link/bounded_call_linux.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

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

}  // namespace
