#include "link/upload.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/verbs.h"

int RunSend(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"device"});
  TCliPanel panel = LoadCliPanel();
  TUploadServices services = SystemUploadServices();
  if (args.Has("device"))
    services.openPort = [path = args.Value("device")](int) { return OpenPanelDevice(path); };
  if (SendRosterToPanel(panel.roster, panel.link, panel.canvas, services) == TUploadResult::ComError)
    throw ERunError(std::string(kComErrorText));
  return 0;
}
