#include "link/upload.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/verbs.h"

int RunStream(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"ini", "at", "out"});
  const std::string& out = args.Required("out");
  const TClockReading clock = ClockFromArgs(args);
  TCliPanel panel = LoadCliPanel(args);
  const std::vector<std::uint8_t> bytes = UploadStream(panel.roster, panel.canvas, clock);
  WriteFileAtomically(out, bytes.data(), bytes.size());
  return 0;
}
