#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "link/device_opening.h"
#include "link/parallel_upload.h"
#include "link/port_wait.h"
#include "link/serial_port.h"
#include "link/speed_text.h"
#include "link/upload.h"
#include "link/week_send.h"
#include "os/desktop_notice.h"
#include "os/io_error.h"
#include "roster/send_record.h"
#include "os/stop_signals.h"
#include "roster/exchange/calendar_date.h"
#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/console_text.h"
#include "tools/orvessa-cli/option_words.h"
#include "tools/orvessa-cli/progress_bar.h"
#include "tools/orvessa-cli/rota_args.h"
#include "tools/orvessa-cli/terminal.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

using TClock = std::chrono::steady_clock;

// The line speed for the bar's time left; 0 (no time shown) for a speed text
// the upload itself will refuse.
int BarSpeed(const TLinkSettings& link) {
  try {
    return SpeedFromText(link.SpeedText());
  } catch (const std::exception&) {
    return 0;
  }
}

std::optional<TUploadProgressBar> ProgressBar(const TCliArgs& args, const TLinkSettings& link) {
  std::optional<TUploadProgressBar> bar;
  if (!args.Has("quiet") && IsTerminal(stderr)) bar.emplace(stderr, BarSpeed(link), TerminalColumns(stderr));
  return bar;
}

// `open`, waiting its turn for a port that another upload holds, within
// --wait; the wait is told on stderr unless --quiet.
TPortOpener WaitingTurn(const TCliArgs& args, TPortOpener open) {
  const int wait = *args.Int("wait");
  const bool quiet = args.Has("quiet");
  return WaitingPortOpener(
      std::move(open), std::chrono::seconds(wait), SystemUploadServices().pause,
      [wait, quiet](const TPortFailure& held) {
        if (!quiet)
          WriteText(stderr, "orvessa-cli send: " +
                                Tr("%s; waiting up to %s s", {PortFailureText(held), std::to_string(wait)}) +
                                "\n");
      });
}

// After the week reached a panel: each day kept for a person said on stderr
// (--quiet too), its rota days kept in the settings file and their base,
// then --log's line, "sent the week of 2027-01-04 to com1 in 3.1 s", and of
// those `unconfirmed` (the devices whose server did not say the bytes left
// its line) "; delivery not confirmed by the server".
void Sent(const TCliArgs& args, const TRotaWeek& week, const TDutyRoster& madeOver,
          const std::string& devices, double seconds, const std::string& unconfirmed) {
  RotaWeekSent(args, "send", week, madeOver);
  if (!args.Has("log")) return;
  const std::string delivery = unconfirmed.empty() ? ""
                               : unconfirmed == devices
                                   ? Tr("; delivery not confirmed by the server")
                                   : Tr("; delivery to %s not confirmed by the server", {unconfirmed});
  WriteText(stdout, Tr("sent the week of %s to %s in %s",
                       {IsoDateText(week.days[0].date), devices, SecondsText(seconds)}) +
                        RotaDaysText(args, week) + delivery + "\n");
}

// "sent in 3.1 s", "Com error: Permission denied ...", "interrupted by SIGINT
// after 4096 of 16136 bytes": how a device's upload ended, in the user's
// words; an error's message that begins with the device's name does not
// say it again.
std::string OutcomeText(const std::string& device, const TTargetResult& result) {
  if (result.done)
    return result.deliveryConfirmed
               ? Tr("sent in %s", {SecondsText(result.took.count())})
               : Tr("sent in %s, delivery not confirmed by the server", {SecondsText(result.took.count())});
  if (result.stopSignal != 0) return FailureText(result);
  if (result.portFailure) return Tr("%s: %s", {kComErrorText, PortFailureReason(*result.portFailure)});
  const std::string named = Tr("%s: %s", {device, ""});
  return result.error.starts_with(named) ? result.error.substr(named.size()) : result.error;
}

// "/dev/com2: sent in 3.1 s".
std::string ResultLine(const std::string& device, const TTargetResult& result) {
  return Tr("%s: %s", {device, OutcomeText(device, result)});
}

// The settings file's send record (with --ini -, that of zhiban.ini here),
// its failures in the system's words.
class TCliRecord : public TSendRecorder {
 public:
  explicit TCliRecord(const std::string& settings) : file_(settings), path_(SendRecordPath(settings)) {}
  void Record(const TSendRecord& record) override {
    try {
      file_.Record(record);
    } catch (const EInOutError& e) {
      throw ERunError(Tr("cannot write %s: %s", {path_, e.SystemText().empty() ? e.what() : e.SystemText()}));
    }
  }

 private:
  TSendRecordFile file_;
  std::string path_;
};

// With --notify, a failed send reaches the desktop, once for each device
// that did not get the week, and so does a week sent that the rota's planner
// should look at; without, or without a desktop, nothing.
class TNotices {
 public:
  explicit TNotices(const TCliArgs& args) : on_(args.Has("notify")) {}
  void Failed(const std::string& device, const std::string& reason) {
    given_ = true;
    if (on_)
      ShowDesktopNotice(TNoticeKind::Failure, Tr("Duty panel %s: the week was not sent", {device}), reason);
  }
  // A failure before any device was tried (the settings, the rota).
  void FailedBefore(const std::vector<std::string>& devices, const std::string& reason) {
    if (given_) return;
    std::string names;
    for (const std::string& d : devices) names += (names.empty() ? "" : ", ") + d;
    Failed(names.empty() ? Tr("port of zhiban.ini") : names, reason);
  }
  // The week reached `devices`, made over a person's change that the rota
  // disagrees with or without rota rows that could not be read: a line each.
  void NeedsALook(const std::string& devices, const std::vector<std::string>& lines) {
    if (!on_ || lines.empty()) return;
    std::string body;
    for (const std::string& line : lines) body += (body.empty() ? "" : "\n") + line;
    ShowDesktopNotice(TNoticeKind::Warning,
                      Tr("Duty panel %s: the week was sent; the rota needs a look", {devices}), body);
  }

 private:
  bool on_;
  bool given_ = false;
};

// What of a week sent the rota's planner should see: each day a person's
// lines stood over a rota row that changed too, each bad row skipped.
std::vector<std::string> RotaLooks(const TCliArgs& args, const TRotaWeek& week) {
  std::vector<std::string> lines;
  for (const TRotaDay& day : week.days)
    if (day.from == TDayFrom::Changed && day.rotaChanged) lines.push_back(ChangedDayText(args, day));
  for (const TRotaFault& fault : week.skipped) lines.push_back(SkippedRowText(args, fault));
  return lines;
}

// One device's failure, as the verb's own: a stop signal with how far it
// got, "Com error" with the reason, anything else as it was thrown.
[[noreturn]] void FailAsOne(const TTargetResult& r) {
  if (r.stopSignal != 0) throw EStopped(r.stopSignal, FailureText(r));
  if (r.portFailure) throw ERunError(ComErrorWithReason(*r.portFailure));
  std::rethrow_exception(r.failure);
}

// The same week, composed once from one clock reading, to every device at
// once; with several, a line for each, successes on standard output and
// failures on standard error.
int SendToEvery(TCliPanel& panel, const TCliArgs& args, const std::optional<TRota>& rota,
                const TRotaBase& base, std::vector<TSendTarget> targets, TNotices& notice) {
  // The week is made at the upload's clock reading; a bad one fails, and
  // skipped rows are told, before any port is waited for.
  WeekAt(args, "send", rota, SystemUploadServices().readClock(), panel.roster, base);
  TRotaWeek week;
  const TSendOrder order{[&](const TClockReading& clock) {
                           week = WeekAtUntold(args, rota, clock, panel.roster, base);
                           return WeekToSend(week);
                         },
                         panel.link.SpeedText(), std::move(targets), "cli"};
  // The bar follows the slowest device still at work.
  std::optional<TUploadProgressBar> bar = ProgressBar(args, panel.link);
  TSlowestUpload slowest(order.targets.size());
  bool drawn = false;
  TTargetEvents events;
  events.progress = [&](std::size_t i, std::size_t n, std::size_t total) {
    const std::size_t shown = slowest.Sent(i, n, total);
    if (bar) bar->Show(shown, total);
    drawn = true;
  };
  events.ended = [&](std::size_t i, const TTargetResult&) { slowest.Ended(i); };
  TCliRecord record(SettingsPath(args) == "-" ? std::string(kSettingsFileName) : SettingsPath(args));
  const auto start = TClock::now();
  const TWeekSent sent = SendWeek(order, panel.canvas, SystemUploadServices(), &record, events);
  const double took = std::chrono::duration<double>(TClock::now() - start).count();
  const std::vector<TTargetResult>& results = sent.results;
  const auto failed =
      std::count_if(results.begin(), results.end(), [](const TTargetResult& r) { return !r.done; });
  if (bar && failed < static_cast<long>(results.size())) {
    bar->Finish(kUploadStreamSize, took);
  } else if (bar && drawn) {
    // The error's message goes on a line of its own.
    WriteText(stderr, "\n");
  }
  for (const std::string& error : sent.recordErrors) WriteText(stderr, "orvessa-cli send: " + error + "\n");
  for (std::size_t i = 0; i < results.size(); ++i)
    if (!results[i].done)
      notice.Failed(sent.devices[i], results[i].portFailure ? ComErrorWithReason(*results[i].portFailure)
                                                            : OutcomeText(sent.devices[i], results[i]));
  if (results.size() == 1) {
    if (!results[0].done) FailAsOne(results[0]);
    notice.NeedsALook(sent.devices[0], RotaLooks(args, week));
    Sent(args, week, panel.roster, sent.devices[0], took,
         results[0].deliveryConfirmed ? "" : sent.devices[0]);
    return 0;
  }
  std::string reached, unconfirmed;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const std::string line = ResultLine(sent.devices[i], results[i]) + "\n";
    if (!results[i].done)
      WriteText(stderr, line);
    else if (!args.Has("quiet"))
      WriteText(stdout, line);
    if (results[i].done) reached += (reached.empty() ? "" : ", ") + sent.devices[i];
    if (results[i].done && !results[i].deliveryConfirmed)
      unconfirmed += (unconfirmed.empty() ? "" : ", ") + sent.devices[i];
  }
  if (!reached.empty()) {
    notice.NeedsALook(reached, RotaLooks(args, week));
    Sent(args, week, panel.roster, reached, took, unconfirmed);
  }
  for (const TTargetResult& r : results)
    if (r.stopSignal != 0) throw EStopped(r.stopSignal);
  if (failed > 0)
    throw ERunError(Tr("%s of %s devices failed", {std::to_string(failed), std::to_string(results.size())}));
  return 0;
}

// The arguments with those of --options FILE before them, each refusal of
// one of its words naming the file and the line; a missing FILE adds none,
// so that the scheduled send runs without one.
TCliArgs WithOptionsFile(const TCliArgs& given) {
  if (!given.Has("options")) return given;
  const std::string& path = given.Value("options");
  const std::optional<std::string> text = ReadFileIfAny(path);
  if (!text) return given;
  const char* home = std::getenv("HOME");
  std::vector<std::string> args;
  std::vector<std::string> where;
  for (TOptionWord& word : OptionWords(*text, home ? home : "", path)) {
    args.push_back(std::move(word.text));
    where.push_back(Tr("%s line %s", {path, std::to_string(word.line)}));
  }
  // Read alone first, so that a last option of the file takes no value from the command line.
  if (TCliArgs(args, kSendVerb.options, where).HelpAsked())
    throw EUsageError(Tr("%s: --help is no option to keep in a file", {path}));
  args.insert(args.end(), given.Args().begin(), given.Args().end());
  return TCliArgs(std::move(args), kSendVerb.options, std::move(where));
}

int SendWithNotice(const TCliArgs& args, TNotices& notice) {
  const std::vector<std::string> devices = args.Values("device");
  RefuseRepeatedDevices(devices);
  const std::chrono::milliseconds parityPause(*args.Int("parity-pause"));
  // Built here: some of the arguments come from --options FILE.
  TVerbInputs in = VerbInputs(args, "send", kNeedsRota | kNeedsCanvas | kNeedsRotaBase);
  const std::optional<TRota>& rota = in.rota;
  TCliPanel& panel = in.panel;
  std::vector<TSendTarget> targets;
  for (const std::string& device : devices)
    targets.push_back({device, [open = WaitingTurn(args, [device, parityPause](int) {
                                  return OpenDeviceOrServer(device, parityPause);
                                })] { return open(0); }});
  // Without --device, the port zhiban.ini names, known by its device's name.
  if (devices.empty())
    targets.push_back({"", [open = WaitingTurn(args, OpenPanelPort), port = panel.link.PortNumber()] {
                         return open(port);
                       }});
  return SendToEvery(panel, args, rota, in.rotaBase, std::move(targets), notice);
}

int RunSend(const TCliArgs& given, TVerbInputs&) {
  // Ctrl-C, kill or a hang-up end the upload at its next step, the line as
  // it was found; the tool then says how far it got.
  const TStopSignals stopSignals;
  const TCliArgs args = WithOptionsFile(given);
  TNotices notice(args);
  try {
    return SendWithNotice(args, notice);
  } catch (const EUsageError&) {
    throw;
  } catch (const std::exception& e) {
    notice.FailedBefore(args.Values("device"), e.what());
    throw;
  }
}

constexpr TOption kOptions[] = {
    kIniInputOption,
    kRotaOption,
    DeviceOption(TrLater("a device or rfc2217://HOST:PORT to send to")),
    kParityPauseOption,
    {.name = "wait",
     .argument = "SECONDS",
     .help = TrLater("how long to wait for a port another upload holds"),
     .byDefault = "10",
     .range = TRange{0, 600}},
    {.name = "quiet", .help = TrLater("no progress bar, no closing line, no word of a wait")},
    {.name = "log", .help = TrLater("one line on stdout when done: the week, the ports, the time taken")},
    {.name = "notify",
     .help = TrLater("a desktop notification when the send fails, naming the device and why, or when the "
                     "rota needs a look")},
    {.name = "options",
     .argument = "FILE",
     .help = TrLater("more options from FILE, blank-separated, # a comment (none when it is missing)"),
     .completion = TCompletion::Files},
};

}  // namespace

const TVerb kSendVerb = {
    "send", RunSend,
    TrLater("Loads the week into the panel as the Send button does; on a terminal a\n"
            "progress bar on stderr. Waits its turn for a port another upload holds;\n"
            "\"Com error\" when the port cannot be opened. Several devices get the same\n"
            "week at once, a line each."),
    kOptions};
