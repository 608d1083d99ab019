#include <algorithm>

#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/page_image.h"
#include "tools/orvessa-cli/verbs.h"
#include "tools/orvessa-cli/week_pages.h"

namespace {

constexpr int kMaxPictureSide = 8192;

}  // namespace

int RunRender(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"ini", "at", "day", "scale", "out"});
  const std::string& out = args.Required("out");
  const TClockReading clock = ClockFromArgs(args);
  const int day = args.IntValue("day", 1, 7, 0);
  // The picture stays within what a screen shows: 8,192 pixels a side.
  const int pageCount = day == 0 ? TDutyRoster::kDays : 1;
  const int maxScale =
      std::min(kMaxPictureSide / (pageCount * TPageCanvas::kWidth), kMaxPictureSide / TPageCanvas::kHeight);
  const int scale = args.IntValue("scale", 1, maxScale, 1);
  TCliPanel panel = LoadCliPanel(args);
  const auto pages = day == 0 ? ComposeWeekPages(panel.roster, clock, panel.canvas)
                              : ComposeWeekPages(panel.roster, clock, panel.canvas, day, day);
  const auto png = EncodePng(PagesSideBySide(pages, scale));
  WriteFileAtomically(out, png.data(), png.size());
  return 0;
}
