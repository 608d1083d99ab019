// orvessa-cli serve: the week on a web page, edited and sent from any
// browser in the office (web/).
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>

#include "link/device_opening.h"
#include "link/upload.h"
#include "link/week_send.h"
#include "os/io_error.h"
#include "os/owner_file.h"
#include "os/stop_signals.h"
#include "panel/page_image.h"
#include "panel/week_pages.h"
#include "roster/send_record.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/console_text.h"
#include "tools/orvessa-cli/rota_args.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "tools/orvessa-cli/verbs.h"
#include "text/message_text.h"
#include "web/host_rules.h"
#include "web/http_server.h"
#include "web/password_hash.h"
#include "web/random_bytes.h"
#include "web/web_app.h"

namespace {

constexpr std::size_t kSaltBytes = 16;

// The page's drawing and sending, as render --day and send do them: with
// --rota, a day a person changed since the last send keeps the person's
// lines, and a send that reached a panel writes the rota's days back.
class TToolPanels final : public TWebPanels {
 public:
  TToolPanels(const TCliArgs& args, std::optional<TRota> rota)
      : args_(args),
        rota_(std::move(rota)),
        devices_(args.Values("device")),
        parityPause_(*args.Int("parity-pause")),
        picture_(LoadCliPanel(args)),
        upload_(LoadCliPanel(args)) {}

  std::vector<std::uint8_t> DayPicture(const TSettingsFields& fields, int day) override {
    const TClockReading clock = ReadLocalClock();
    const std::lock_guard lock(pictureMutex_);
    const TDutyRoster roster =
        WeekAtUntold(args_, CurrentRota(), clock, fields.roster, RotaBaseUntold(args_)).roster;
    return EncodePng(PagesSideBySide(ComposeWeekPages(roster, clock, picture_.canvas, day, day), 1));
  }

  // To serve's --devices, else to the file's port, all at once (SendWeek,
  // origin "web", each attempt in the settings file's send record).
  std::vector<TSendOutcome> Send(const TSettingsFields& fields) override {
    const std::lock_guard lock(uploadMutex_);
    const TUploadServices services = SystemUploadServices();
    std::vector<TSendTarget> targets;
    if (devices_.empty())
      targets.push_back(
          {"", [services, port = fields.link.PortNumber()] { return services.openPort(port); }});
    for (const std::string& device : devices_)
      targets.push_back(
          {device, [device, pause = parityPause_] { return OpenDeviceOrServer(device, pause); }});
    // A rota that cannot be read now fails the Send before any port is opened.
    const std::optional<TRota> rota = CurrentRota();
    const TRotaBase base = RotaBaseFromArgs(args_, "serve");
    TRotaWeek week;
    const TSendOrder order{[&](const TClockReading& clock) {
                             week = WeekAtUntold(args_, rota, clock, fields.roster, base);
                             return WeekToSend(week);
                           },
                           fields.link.SpeedText(), std::move(targets), "web"};
    TSendRecordFile record(SettingsPath(args_));
    const TWeekSent sent = SendWeek(order, upload_.canvas, services, &record);
    for (const std::string& error : sent.recordErrors)
      WriteText(stderr, "orvessa-cli serve: " + error + "\n");
    if (std::ranges::any_of(sent.results, &TTargetResult::done)) {
      // The panels have the week whatever becomes of its write-back.
      try {
        RotaWeekSent(args_, "serve", week, fields.roster);
      } catch (const ERunError& e) {
        WriteText(stderr, std::string("orvessa-cli serve: ") + e.what() + "\n");
      }
    }
    std::vector<TSendOutcome> outcomes;
    for (std::size_t i = 0; i < sent.results.size(); ++i) {
      const TTargetResult& r = sent.results[i];
      TSendOutcome outcome{sent.devices[i], r.done, r.deliveryConfirmed, {}};
      if (r.portFailure) {
        outcome.error = Tr("%s: %s", {kComErrorText, PortFailureReason(*r.portFailure)});
      } else if (!r.done) {
        const std::string prefix = Tr("%s: %s", {outcome.device, ""});
        outcome.error = r.error.starts_with(prefix) ? r.error.substr(prefix.size()) : r.error;
      }
      outcomes.push_back(std::move(outcome));
    }
    return outcomes;
  }

 private:
  // The rota as it is now, so that a planner's change reaches the next
  // picture and Send without a restart; one read from standard input stays
  // as it came. Throws ERunError as RotaFromArgs does.
  std::optional<TRota> CurrentRota() const {
    if (!args_.Has("rota") || args_.Value("rota") == "-") return rota_;
    return RotaFromArgs(args_);
  }

  const TCliArgs& args_;
  std::optional<TRota> rota_;
  std::vector<std::string> devices_;
  std::chrono::milliseconds parityPause_;
  std::mutex pictureMutex_;
  TCliPanel picture_;
  std::mutex uploadMutex_;
  TCliPanel upload_;
};

struct TListen {
  std::string address;
  std::uint16_t port = 0;
};

// "127.0.0.1:8036", "[::1]:8036".
TListen ListenOf(const std::string& text) {
  const std::size_t colon = text.rfind(':');
  TListen listen;
  unsigned port = 0;
  const char* end = text.data() + text.size();
  const auto parsed = colon == std::string::npos ? std::from_chars_result{end, std::errc::invalid_argument}
                                                 : std::from_chars(text.data() + colon + 1, end, port);
  if (parsed.ec != std::errc() || parsed.ptr != end || port > 65535)
    throw EUsageError(Tr("--listen %s: give HOST:PORT, such as 127.0.0.1:8036", {text}));
  listen.address = text.substr(0, colon);
  if (listen.address.size() > 1 && listen.address.front() == '[' && listen.address.back() == ']')
    listen.address = listen.address.substr(1, listen.address.size() - 2);
  listen.port = static_cast<std::uint16_t>(port);
  return listen;
}

int SetPassword(const std::string& path) {
  std::string password;
  if (!std::getline(std::cin, password)) throw ERunError(Tr("no password on standard input"));
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) throw ERunError(Tr("the password is empty"));
  const std::string line = PasswordHashLine(password, RandomBytes(kSaltBytes)) + "\n";
  try {
    WriteOwnerOnlyFile(path, line);
  } catch (const EInOutError& e) {
    throw ERunError(Tr("cannot write %s: %s", {path, e.what()}));
  }
  return 0;
}

int RunServe(const TCliArgs& args, TVerbInputs&) {
  if (args.Has("set-password")) return SetPassword(args.Value("set-password"));
  const TListen listen = ListenOf(args.Value("listen"));
  const bool password = args.Has("password-file");
  if (!password && !IsLoopbackAddress(listen.address))
    throw EUsageError(Tr(
        "--listen %s lets other machines in: give --password-file FILE (made by serve --set-password FILE)",
        {args.Value("listen")}));
  RefuseRepeatedDevices(args.Values("device"));

  std::optional<std::string> hash;
  if (password) {
    const std::string bytes = ReadInputFile(args.Value("password-file"));
    hash = bytes.substr(0, bytes.find('\n'));
    try {
      PasswordMatches(*hash, "");
    } catch (const EPasswordFileError& e) {
      throw ERunError(Tr("%s: %s", {args.Value("password-file"), e.what()}));
    }
  }
  TToolPanels panels(args, RotaFromArgs(args));

  // Ctrl-C, kill or a hang-up end the server; a send at work stops at its next step.
  const TStopSignals stopSignals;
  // The rules need the port the server got, and the server hands requests on
  // as soon as it listens: until the page is made, they are answered 503.
  // The page outlives the server, which stops first.
  std::optional<TWebApp> app;
  std::atomic<TWebApp*> ready = nullptr;
  TWebServer server(listen.address, listen.port, [&ready](const TWebRequest& request) {
    TWebApp* app = ready.load();
    return app ? app->Handle(request) : PlainAnswer(503, "503 Service Unavailable");
  });
  app.emplace(TWebAppConfig{.store = SystemFileStore(),
                            .iniPath = SettingsPath(args),
                            .hosts = HostRulesFor(listen.address, server.Port(), args.Values("allow-host")),
                            .passwordHash = hash,
                            .panels = panels,
                            .sleep = [](std::chrono::milliseconds wait) { SleepUnlessStopped(wait); }});
  ready = &*app;
  const std::string host =
      listen.address.find(':') != std::string::npos ? "[" + listen.address + "]" : listen.address;
  // The address line is for scripts, which find the port in it: it stays as it is.
  WriteText(stdout, "serving http://" + host + ":" + std::to_string(server.Port()) + "/\n");
  std::fflush(stdout);
  try {
    for (;;) SleepUnlessStopped(std::chrono::hours(1));
  } catch (const EStopped&) {
    server.Stop();
  }
  return 0;
}

constexpr TOption kOptions[] = {
    kIniOption,
    kRotaOption,
    DeviceOption(TrLater("a device or rfc2217://HOST:PORT that Send sends to (default: the file's port)")),
    kParityPauseOption,
    {.name = "listen",
     .argument = "HOST:PORT",
     .help = TrLater(
         "the address to serve on; beyond this machine only with --password-file; port 0: any free one"),
     .byDefault = "127.0.0.1:8036"},
    {.name = "password-file",
     .argument = "FILE",
     .help = TrLater("the password's hash, made by --set-password: the page asks for the password"),
     .completion = TCompletion::Files},
    {.name = "allow-host",
     .argument = "NAME",
     .help = TrLater("one more name (NAME or NAME:PORT) the page may be reached by"),
     .repeats = true},
    {.name = "set-password",
     .argument = "FILE",
     .help = TrLater("read a password from stdin, write its salted hash to FILE (owner only) and end"),
     .completion = TCompletion::Files},
};

}  // namespace

const TVerb kServeVerb = {
    "serve", RunServe,
    TrLater("Serves the week on a web page: each day's lines and picture, the port and\n"
            "speed, Save and Send, for a browser on this machine or, with a password,\n"
            "on the office network. Ends on Ctrl-C or kill."),
    kOptions};
