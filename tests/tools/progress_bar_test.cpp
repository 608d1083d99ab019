#include "tools/orvessa-cli/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(UploadProgress, LineShowsBytesAndTheTimeTheRestNeedsOnTheLine) {
  struct Case {
    std::size_t sent;
    int speed;
    const char* line;
  };
  const Case cases[] = {
      // 16,136 bytes of 11 bits at 9,600 bit/s: 18.5 s.
      {0, 9600, "[....................] 0 of 16,136 bytes, 18.5 s left"},
      {8 + 3 * 2304, 9600, "[########............] 6,920 of 16,136 bytes, 10.6 s left"},
      {16136, 57600, "[####################] 16,136 of 16,136 bytes, 0.0 s left"},
      {1, 115200, "[....................] 1 of 16,136 bytes, 1.5 s left"},
      {4000, 0, "[####................] 4,000 of 16,136 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(UploadProgressLine(c.sent, 16136, c.speed), c.line);
  EXPECT_EQ(UploadDoneLine(16136, 18.54), "sent 16,136 bytes in 18.5 s");
}

TEST(UploadProgress, BarRedrawsInPlaceAndEndsWithTheDoneLine) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  TUploadProgressBar bar(f, 0);
  bar.Show(8, 16136);
  bar.Show(16136, 16136);
  bar.Finish(16136, 0.26);
  std::rewind(f);
  char text[512] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  // The done line is shorter than the bar: blanks cover the rest of it.
  const std::string done = "sent 16,136 bytes in 0.3 s";
  const std::string first = UploadProgressLine(8, 16136, 0);
  const std::string full = UploadProgressLine(16136, 16136, 0);
  EXPECT_EQ(std::string(text, n),
            "\r" + first + "\r" + full + "\r" + done + std::string(full.size() - done.size(), ' ') + "\n");
}

}  // namespace
