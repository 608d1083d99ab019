// The panel's end of the line on a pseudo-terminal, and bursts read from it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(PtyLineEnd, SplitsBurstsAtAQuietLineAndOutlivesItsSenders) {
  auto line = OpenPtyLineEnd();
  const std::string slave = line->SlavePath();
  ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);  // 0x0A among them, which a cooked terminal sends as 0x0D 0x0A
  const std::vector<std::uint8_t> second(20000, 0x5A);  // more than the terminal buffers at once
  // One sender's bytes make one burst; the next sender opens the line once
  // the reader has ended that burst at the quiet line.
  std::atomic<bool> firstRead{false};
  std::jthread sender([&] {
    WriteToSlave(slave, Join(all, all));
    while (!firstRead) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    WriteToSlave(slave, second);
  });
  TBurstReader reader(*line);
  try {
    EXPECT_EQ(reader.Next(Never), Join(all, all));
    firstRead = true;
    EXPECT_EQ(reader.Next(Never), second);
  } catch (const std::exception& e) {
    firstRead = true;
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
