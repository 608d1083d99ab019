#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "os/stop_signals.h"
#include "sim/line_end.h"
#include "link/upload.h"
#include "sim/upload_decoder.h"
#include "sim/upload_receiver.h"
#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/console_text.h"
#include "tools/orvessa-cli/upload_pages.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

// A symbolic link to the slave, so a sender finds it under a port name.
// Removed again at the end, unless something else has taken its place.
class TSlaveLink {
 public:
  TSlaveLink(std::filesystem::path path, std::filesystem::path slave)
      : path_(std::move(path)), slave_(std::move(slave)) {
    std::error_code error;
    std::filesystem::create_symlink(slave_, path_, error);
    if (error) throw ERunError(Tr("cannot make the link %s: %s", {path_.string(), error.message()}));
  }
  ~TSlaveLink() {
    std::error_code error;
    if (std::filesystem::read_symlink(path_, error) == slave_) std::filesystem::remove(path_, error);
  }
  TSlaveLink(const TSlaveLink&) = delete;
  TSlaveLink& operator=(const TSlaveLink&) = delete;

 private:
  std::filesystem::path path_;
  std::filesystem::path slave_;
};

// A panel whose reader has gone ends, its link removed, rather than go on unheard.
void PrintLine(std::FILE* to, const std::string& line) {
  WriteText(to, line + "\n");
  if (std::fflush(to) != 0 && to == stdout)
    throw ERunError(Tr("cannot write to standard output: %s", {std::strerror(errno)}));
}

int RunPanel(const TCliArgs& args, TVerbInputs&) {
  const int count = args.Int("count").value_or(0);
  const std::filesystem::path out = args.Has("out") ? args.Value("out") : "";
  // Ctrl-C, kill and a hang-up end the panel at its next look at the line,
  // so the link and the terminal are cleaned up.
  const TStopSignals stopSignals;
  const auto line = OpenPtyLineEnd();
  PrintLine(stdout, line->SlavePath());
  std::optional<TSlaveLink> link;
  if (args.Has("link")) {
    link.emplace(args.Value("link"), line->SlavePath());
    PrintLine(stdout, args.Value("link") + " -> " + line->SlavePath());
  }

  TBurstReader reader(*line);
  int uploads = 0;
  int malformed = 0;
  while (count == 0 || uploads < count) {
    const std::vector<std::uint8_t> burst = reader.Next([] { return StopSignal() != 0; });
    if (burst.empty()) break;
    const TUploadDecoding decoding = DecodeUpload(burst);
    // Only what starts with the address character is an upload; the rest is
    // noise on the line, such as the tail of an upload joined too late.
    if (burst.front() != kPanelAddress) {
      PrintLine(stderr, Tr("ignored %s bytes: %s", {std::to_string(burst.size()), decoding.fault}));
      continue;
    }
    const std::string number = std::to_string(++uploads);
    if (!decoding.upload) {
      ++malformed;
      PrintLine(stderr, Tr("upload %s: %s", {number, decoding.fault}));
      continue;
    }
    const std::string dir = (out / ("upload-" + std::to_string(uploads))).string();
    WriteUploadPages(*decoding.upload, dir);
    PrintLine(stdout,
              Tr("upload %s: %s, pages in %s", {number, PanelClockInWords(decoding.upload->clock), dir}));
  }
  if (const int signal = StopSignal(); signal != 0)
    throw EStopped(signal, uploads == 1 ? Tr("interrupted by %s after 1 upload, %s bytes received",
                                             {SignalName(signal), std::to_string(reader.Received())})
                                        : Tr("interrupted by %s after %s uploads, %s bytes received",
                                             {SignalName(signal), std::to_string(uploads),
                                              std::to_string(reader.Received())}));
  if (malformed > 0)
    throw ERunError(Tr("%s of %s uploads malformed", {std::to_string(malformed), std::to_string(uploads)}));
  return 0;
}

constexpr TOption kOptions[] = {
    {.name = "link",
     .argument = "PATH",
     .help = TrLater("a link to the terminal's device, for the sender to open"),
     .completion = TCompletion::Devices},
    {.name = "out",
     .argument = "DIR",
     .help = TrLater("write each upload's pages there as PNG files"),
     .completion = TCompletion::Files},
    {.name = "count",
     .argument = "N",
     .help = TrLater("end after N uploads"),
     .range = TRange{1, TRange::kNoLimit}},
};

}  // namespace

const TVerb kPanelVerb = {
    "panel", RunPanel, TrLater("Plays the panel on a pseudo-terminal and decodes every upload it receives."),
    kOptions};
