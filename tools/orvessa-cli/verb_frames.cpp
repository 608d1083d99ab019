#include "panel/panel_frame.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/verbs.h"
#include "tools/orvessa-cli/week_pages.h"

int RunFrames(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"at", "out"});
  const std::string& out = args.Required("out");
  const TClockReading clock = ClockFromArgs(args);
  TDutyRoster roster;
  TLinkSettings link;
  LoadCliSettings(roster, link);
  const auto font = LoadCliPageFont();
  std::vector<std::uint8_t> bytes;
  for (const TPageCanvas& page : ComposeWeekPages(roster, clock, *font)) {
    const TPanelFrame frame = PackFrame(page);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  WriteFileAtomically(out, bytes.data(), bytes.size());
  return 0;
}
