#include "link/upload.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/verbs.h"

int RunSend(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"device"});
  TDutyRoster roster;
  TLinkSettings link;
  LoadCliSettings(roster, link);
  const auto font = LoadCliPageFont();
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, *font);
  TUploadServices services = SystemUploadServices();
  if (args.Has("device"))
    services.openPort = [path = args.Value("device")](int) { return OpenPanelDevice(path); };
  if (SendRosterToPanel(roster, link, canvas, services) == TUploadResult::ComError)
    throw ERunError(std::string(kComErrorText));
  return 0;
}
