#include "link/drain_bound.h"

#include <gtest/gtest.h>

namespace {

// The whole upload at the usual speeds, one character, and a port whose
// speed was never set.
TEST(DrainBound, IsThreeLineTimesPlusTwoSeconds) {
  struct Case {
    std::size_t bytes;
    int speed;
    long long lineMs;
    long long boundMs;
    const char* said;
  };
  for (const Case c :
       {Case{16136, 57600, 3082, 11246, "11 s"}, Case{16136, 115200, 1541, 6623, "7 s"},
        Case{1, 57600, 1, 2003, "2 s"}, Case{100, 0, 917, 4751, "5 s"}, Case{0, 9600, 0, 2000, "2 s"}}) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(LineTime(c.bytes, c.speed).count(), c.lineMs);
    EXPECT_EQ(DrainBound(c.bytes, c.speed).count(), c.boundMs);
    EXPECT_EQ(LineDidNotDrain("com1", DrainBound(c.bytes, c.speed)).what(),
              std::string("Cannot write to com1: the line did not drain in ") + c.said +
                  "; hardware flow control may be holding it back");
  }
}

}  // namespace
