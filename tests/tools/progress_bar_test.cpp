#include "tools/orvessa-cli/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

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

TEST(UploadProgress, LineFitsTheWidthGivenTheBarGivingWayFirst) {
  struct Case {
    std::size_t sent;
    std::size_t width;
    const char* line;
  };
  // At 9,600 bit/s the longest words, "16,136 of 16,136 bytes, 18.5 s
  // left", take 35 characters and the bar's brackets 3 more.
  const Case cases[] = {
      {8 + 3 * 2304, 58, "[########............] 6,920 of 16,136 bytes, 10.6 s left"},
      {8 + 3 * 2304, 48, "[####......] 6,920 of 16,136 bytes, 10.6 s left"},
      {0, 48, "[..........] 0 of 16,136 bytes, 18.5 s left"},  // the same bar all through
      {16136, 48, "[##########] 16,136 of 16,136 bytes, 0.0 s left"},
      {8 + 3 * 2304, 43, "[##...] 6,920 of 16,136 bytes, 10.6 s left"},
      {8 + 3 * 2304, 42, "6,920 of 16,136 bytes, 10.6 s left"},  // no bar of 4 cells
      {8 + 3 * 2304, 20, "6,920 of 16,136 byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(UploadProgressLine(c.sent, 16136, 9600, c.width), c.line) << c.width;
}

// What a bar on a terminal `columns` wide draws for `use`.
std::string Drawn(int speed, int columns, const std::function<void(TUploadProgressBar&)>& use) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return "";
  TUploadProgressBar bar(f, speed, columns);
  use(bar);
  std::rewind(f);
  char text[512] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  return std::string(text, n);
}

TEST(UploadProgress, BarRedrawsInPlaceAndEndsWithTheDoneLine) {
  const std::string shown = Drawn(0, 0, [](TUploadProgressBar& bar) {
    bar.Show(8, 16136);
    bar.Show(16136, 16136);
    bar.Finish(16136, 0.26);
  });
  // The done line is shorter than the bar: blanks cover the rest of it.
  const std::string done = "sent 16,136 bytes in 0.3 s";
  const std::string first = UploadProgressLine(8, 16136, 0);
  const std::string full = UploadProgressLine(16136, 16136, 0);
  EXPECT_EQ(shown,
            "\r" + first + "\r" + full + "\r" + done + std::string(full.size() - done.size(), ' ') + "\n");
}

TEST(UploadProgress, BarOnANarrowTerminalStaysInOneRow) {
  // 30 columns: 29 characters at most, so that none falls in the last one.
  const std::string shown = Drawn(57600, 30, [](TUploadProgressBar& bar) {
    bar.Show(0, 16136);
    bar.Show(16136, 16136);
    bar.Finish(16136, 3.14);
  });
  EXPECT_EQ(
      shown,
      "\r0 of 16,136 bytes, 3.1 s left\r16,136 of 16,136 bytes, 0.0 s\rsent 16,136 bytes in 3.1 s   \n");
}

TEST(UploadProgress, SeveralUploadsShowTheSlowestStillRunning) {
  TSlowestUpload uploads(3);
  EXPECT_EQ(uploads.Sent(0, 2000, 16136), 0u);  // the others have sent nothing yet
  EXPECT_EQ(uploads.Sent(1, 500, 16136), 0u);
  EXPECT_EQ(uploads.Sent(2, 9000, 16136), 500u);
  // One that failed holds the bar back no longer.
  uploads.Ended(1);
  EXPECT_EQ(uploads.Sent(0, 3000, 16136), 3000u);
  EXPECT_EQ(uploads.Sent(0, 16136, 16136), 9000u);
  uploads.Ended(0);
  uploads.Ended(2);
  EXPECT_EQ(uploads.Sent(2, 16136, 16136), 16136u);
}

}  // namespace
