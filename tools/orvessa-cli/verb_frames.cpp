#include "link/upload.h"
#include "panel/panel_frame.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/verbs.h"

int RunFrames(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"ini", "at", "out"});
  const std::string& out = args.Required("out");
  const TClockReading clock = ClockFromArgs(args);
  TCliPanel panel = LoadCliPanel(args);
  // The frames close the upload, after its address character and clock header.
  const std::vector<std::uint8_t> stream = UploadStream(panel.roster, panel.canvas, clock);
  const std::size_t frames = TDutyRoster::kDays * sizeof(TPanelFrame);
  WriteFileAtomically(out, stream.data() + stream.size() - frames, frames);
  return 0;
}
