/*
 * Checks that DecodeUpload undoes UploadStream and refuses malformed bytes with an exact message.
 * The stream is one address byte, seven clock bytes and then the days' frames from byte 8.
 * StreamAt builds good streams; one test compares their decoding with pages composed afresh, the
 * next damages a copy of one stream row by row. The last test covers the wording of the clock
 * bytes alone.
 */
#include "sim/upload_decoder.h"

#include <gtest/gtest.h>

#include <limits>

#include "link/upload.h"
#include "panel/compose_page.h"
#include "test_page.h"

namespace {

std::vector<std::uint8_t> StreamAt(const TClockReading& clock) {
  TPageCanvas canvas = SetUpTestCanvas();
  return UploadStream(DistinctWeek(), canvas, clock);
}

}  // namespace

TEST(DecodeUpload, GivesBackTheClockAndFramesTheStreamWasBuiltFrom) {
  // A Sunday (weekday byte 7) and the first and last moments the header holds.
  for (const TClockReading& clock :
       {At(2026, 12, 27, 21, 5, 7), At(2000, 1, 1, 0, 0, 0), At(2099, 12, 31, 23, 59, 59)}) {
    const TUploadDecoding decoding = DecodeUpload(StreamAt(clock));
    // Must stop the test here, since the lines below dereference the upload.
    ASSERT_TRUE(decoding.upload) << decoding.fault;
    EXPECT_EQ(decoding.fault, "");
    EXPECT_EQ(decoding.upload->clock, MakePanelClock(clock));
    TPageCanvas page = SetUpTestCanvas();
    for (int day = 1; day <= TDutyRoster::kDays; ++day) {
      // The pages are composed again with the stream's own clock and weekday glyph, so the
      // expected frames do not come from the decoder.
      ComposePage(page, day, DistinctWeek(), clock, WeekdayGlyphs[clock.dayOfWeek]);
      // Days count from 1 and frames from 0, so day 1 is frames[0].
      EXPECT_EQ(decoding.upload->frames[day - 1], PackFrame(page)) << clock.year << " day " << day;
    }
  }
}

TEST(DecodeUpload, NamesWhatIsWrongWithAMalformedUpload) {
  // Marks a row that changes no byte; no vector is long enough for it to be a real index.
  constexpr std::size_t kKeep = std::numeric_limits<std::size_t>::max();
  constexpr std::size_t kSize = kUploadStreamSize;
  // A good upload cut or grown to `size` (new bytes 0), then byte `at` set to
  // `value`; `fault` empty where the result is still a good upload.
  struct Case {
    std::size_t size, at;
    int value;
    const char* fault;
  };
  // Where two things are wrong, the order of checks shows: 16135 bytes starting with 0xFF are
  // reported for the address, not the length. As the address is byte 0, "clock byte 1" is also
  // index 1 of the stream.
  const Case cases[] = {
      {0, kKeep, 0, "empty: no bytes, an upload has 16136"},
      {kSize - 1, kKeep, 0, "short by 1 byte: 16135 of 16136"},
      {8, kKeep, 0, "short by 16128 bytes: 8 of 16136"},  // the header alone
      {1, kKeep, 0, "short by 16135 bytes: 1 of 16136"},
      {kSize + 1, kKeep, 0, "1 byte too many: 16137, not 16136"},
      {kSize + 2304, kKeep, 0, "2304 bytes too many: 18440, not 16136"},
      {kSize, 0, 0x00, "no address character: the first byte is 0x00, not 0x01"},
      {kSize, 0, 0x81, "no address character: the first byte is 0x81, not 0x01"},
      {kSize - 1, 0, 0xFF, "no address character: the first byte is 0xFF, not 0x01"},  // before length
      {kSize, 1, 100, "year 100 out of range 0 to 99 (clock byte 1)"},
      {kSize, 2, 0, "weekday 0 out of range 1 to 7 (clock byte 2)"},
      {kSize, 2, 8, "weekday 8 out of range 1 to 7 (clock byte 2)"},
      {kSize, 3, 0, "month 0 out of range 1 to 12 (clock byte 3)"},
      {kSize, 3, 13, "month 13 out of range 1 to 12 (clock byte 3)"},
      {kSize, 4, 0, "day 0 out of range 1 to 31 (clock byte 4)"},
      {kSize, 4, 32, "day 32 out of range 1 to 31 (clock byte 4)"},
      {kSize, 5, 24, "hour 24 out of range 0 to 23 (clock byte 5)"},
      {kSize, 6, 60, "minute 60 out of range 0 to 59 (clock byte 6)"},
      {kSize, 7, 255, "second 255 out of range 0 to 59 (clock byte 7)"},
      // The edges of each range pass, and only ranges are checked.
      {kSize, 1, 0, ""},
      {kSize, 1, 99, ""},
      {kSize, 2, 1, ""},
      {kSize, 2, 7, ""},
      {kSize, 3, 1, ""},
      {kSize, 3, 12, ""},
      {kSize, 4, 1, ""},
      {kSize, 4, 31, ""},  // in February
      {kSize, 5, 0, ""},
      {kSize, 5, 23, ""},
      {kSize, 6, 0, ""},
      {kSize, 7, 59, ""},
      {kSize, 8, 0x01, ""},  // frame bytes are any bytes
  };
  // A February date, so the row that sets day 31 makes an impossible date which still has to pass.
  const std::vector<std::uint8_t> good = StreamAt(At(2026, 2, 17, 11, 30, 45));
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one row's damage out of the next.
    std::vector<std::uint8_t> bytes = good;
    bytes.resize(c.size);
    if (c.at != kKeep) bytes[c.at] = static_cast<std::uint8_t>(c.value);
    const std::string where = "size " + std::to_string(c.size) + " byte " + std::to_string(c.at);
    const TUploadDecoding decoding = DecodeUpload(bytes);
    EXPECT_EQ(decoding.fault, c.fault) << where;
    // An upload must be present exactly when the expected fault is the empty string.
    EXPECT_EQ(decoding.upload.has_value(), *c.fault == '\0') << where;
    if (!decoding.upload) continue;
    EXPECT_TRUE(std::equal(decoding.upload->clock.begin(), decoding.upload->clock.end(), bytes.begin() + 1))
        << where;
    for (std::size_t day = 0; day < decoding.upload->frames.size(); ++day) {
      const TPanelFrame& frame = decoding.upload->frames[day];
      // Frame 0 starts at byte 8, right behind the clock, and each later one a frame's size
      // further on. The row that sets byte 8 to 0x01 must therefore find it as the first byte of
      // frames[0].
      EXPECT_TRUE(std::equal(frame.begin(), frame.end(), bytes.begin() + 8 + day * frame.size())) << where;
    }
  }
}

TEST(PanelClockInWords, ReadsTheHeaderInItsOwnOrder) {
  EXPECT_EQ(PanelClockInWords({26, 2, 12, 22, 9, 5, 7}), "2026-12-22 (weekday 2) 09:05:07");
  // The weekday is the second byte but is printed after the date, and it is taken as sent: 31
  // January 2000 was a Monday, yet the 7 appears unchanged. Year byte 0 reads as 2000.
  EXPECT_EQ(PanelClockInWords({0, 7, 1, 31, 23, 59, 58}), "2000-01-31 (weekday 7) 23:59:58");
}
