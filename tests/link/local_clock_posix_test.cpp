// The clock an upload sends is the local one: read in a zone far from UTC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "link/panel_clock.h"
#include "link/upload_steps.h"
#include "panel/local_clock_posix.h"
#include "test_page.h"

namespace {

// TZ set for as long as it lives, then as it was.
class TZone {
 public:
  explicit TZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TZone() {
    if (was_)
      ::setenv("TZ", was_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  TZone(const TZone&) = delete;
  TZone& operator=(const TZone&) = delete;

 private:
  std::optional<std::string> was_;
};

}  // namespace

TEST(LocalClock, TheUploadsHeaderCarriesShanghaiTimeAlsoWhereTheUtcDateDiffers) {
  const TZone shanghai("Asia/Shanghai");  // UTC+8, no summer time
  struct Case {
    std::time_t moment;
    const char* utc;
    TPanelClock header;  // year % 100, weekday (Monday = 1), month, day, hour, minute, second
  };
  const Case cases[] = {
      {1797901507, "2026-12-22 01:05:07 Tuesday", {26, 2, 12, 22, 9, 5, 7}},
      {1798734600, "2026-12-31 16:30:00 Thursday", {27, 5, 1, 1, 0, 30, 0}},
      {1799006400, "2027-01-03 20:00:00 Sunday", {27, 1, 1, 4, 4, 0, 0}},
  };
  TPageCanvas canvas = SetUpTestCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utc);
    const std::vector<std::uint8_t> stream = UploadStream(TDutyRoster(), canvas, LocalClockAt(c.moment));
    EXPECT_EQ(stream.size(), kUploadStreamSize);
    if (stream.size() < 8) continue;
    TPanelClock header{};
    std::copy(stream.begin() + 1, stream.begin() + 1 + header.size(), header.begin());
    EXPECT_EQ(header, c.header);
  }
}
