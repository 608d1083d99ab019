#include <chrono>
#include <optional>

#include "link/rfc2217_port.h"
#include "link/speed_text.h"
#include "link/upload.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/progress_bar.h"
#include "tools/orvessa-cli/terminal.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

// The line speed for the bar's time left; 0 (no time shown) for a speed text
// the upload itself will refuse.
int BarSpeed(const TLinkSettings& link) {
  try {
    return SpeedFromText(link.SpeedText());
  } catch (const std::exception&) {
    return 0;
  }
}

int RunSend(const TCliArgs& args) {
  TCliPanel panel = LoadCliPanel(args);
  TUploadServices services = SystemUploadServices();
  if (args.Has("device"))
    services.openPort = [path = args.Value("device")](int) {
      return IsRfc2217Device(path) ? OpenRfc2217Device(path) : OpenPanelDevice(path);
    };

  std::optional<TUploadProgressBar> bar;
  if (!args.Has("quiet") && IsTerminal(stderr))
    bar.emplace(stderr, BarSpeed(panel.link), TerminalColumns(stderr));
  std::size_t sent = 0;
  const auto start = std::chrono::steady_clock::now();
  TUploadResult result;
  try {
    result = SendRosterToPanel(panel.roster, panel.link, panel.canvas, services,
                               [&](std::size_t n, std::size_t total) {
                                 sent = n;
                                 if (bar) bar->Show(n, total);
                               });
  } catch (...) {
    // The error's message goes on a line of its own.
    if (bar && sent > 0) std::fputc('\n', stderr);
    throw;
  }
  if (result.status == TUploadStatus::ComError) throw ERunError(ComErrorWithReason(result.portFailure));
  // The port is closed, so every byte has left the machine.
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (bar) bar->Finish(sent, took.count());
  return 0;
}

constexpr TOption kOptions[] = {
    kIniOption,
    {.name = "device",
     .argument = "PATH",
     .help = "this terminal device instead of the settings' port",
     .completion = TCompletion::Devices},
    {.name = "quiet", .help = "no progress bar and no closing line"},
};

}  // namespace

const TVerb kSendVerb = {"send", RunSend,
                         "Loads the week into the panel as the Send button does; on a terminal a\n"
                         "progress bar on stderr. \"Com error\" when the port cannot be opened.",
                         kOptions};
