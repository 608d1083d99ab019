// The panel's end of the line on a pseudo-terminal, and bursts read from it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <numeric>
#include <thread>

#include "sim/line_end.h"
#include "sim/upload_receiver.h"

namespace {

// Opens the slave as a plain program would (no raw mode of its own), writes
// and closes it again.
void WriteToSlave(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

bool Never() { return false; }

}  // namespace

TEST(PtyLineEnd, SplitsBurstsAtAQuietLineAndOutlivesItsSenders) {
  auto line = OpenPtyLineEnd();
  const std::string slave = line->SlavePath();
  ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);  // 0x0A among them, which a cooked terminal sends as 0x0D 0x0A
  const std::vector<std::uint8_t> second(20000, 0x5A);  // more than the terminal buffers at once
  std::jthread sender([&] {
    WriteToSlave(slave, all);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // an upload's own pauses are shorter
    WriteToSlave(slave, all);
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * kResyncGapMs));
    WriteToSlave(slave, second);
  });
  std::vector<std::uint8_t> first = all;
  first.insert(first.end(), all.begin(), all.end());
  TBurstReader reader(*line);
  try {
    EXPECT_EQ(reader.Next(Never), first);
    EXPECT_EQ(reader.Next(Never), second);
  } catch (const std::exception& e) {
    line.reset();  // the sender's writes fail now instead of blocking the join
    FAIL() << e.what();
  }
}

TEST(PtyLineEnd, BurstReaderGivesUpWhenStopped) {
  const auto line = OpenPtyLineEnd();
  int asked = 0;
  const auto start = std::chrono::steady_clock::now();
  TBurstReader reader(*line);
  EXPECT_TRUE(reader.Next([&] { return ++asked > 2; }).empty());
  EXPECT_EQ(asked, 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4 * kResyncGapMs));
}

TEST(BurstReader, KeepsAtMostTheCapFromASenderThatNeverPauses) {
  // 64 KiB at every read, then quiet: far more than the cap.
  class TFlood final : public TLineEnd {
   public:
    std::vector<std::uint8_t> Read(int) override {
      return reads_++ < 40 ? std::vector<std::uint8_t>(64 * 1024, 0x55) : std::vector<std::uint8_t>();
    }
    int reads_ = 0;
  } flood;
  TBurstReader reader(flood);
  const std::vector<std::uint8_t> burst = reader.Next(Never);
  EXPECT_EQ(burst.size(), kMaxBurstBytes);
  EXPECT_EQ(flood.reads_, 41);  // the rest was still read, up to the quiet line
  EXPECT_EQ(reader.Received(), 40u * 64 * 1024);
}
