#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/message_text.h"
#include "panel/clock_reading.h"
#include "panel/page_canvas.h"
#include "panel/page_font.h"
#include "roster/duty_roster.h"
#include "roster/link_settings.h"
#include "roster/settings_file.h"
#include "roster/settings_update.h"
#include "roster/exchange/calendar_date.h"
#include "tools/orvessa-cli/cli_args.h"

// A failure while running, in the tool's words: the tool prints the message
// (exit status: ExitStatusOf).
class ERunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options several verbs share.
inline constexpr TOption kIniOption = {.name = "ini",
                                       .argument = "PATH",
                                       .help = TrLater("the settings file"),
                                       .completion = TCompletion::Files,
                                       .byDefault = kSettingsFileName};
// The same for a verb that only reads it, which can take it from standard
// input: a relay over ssh to the PC beside the panel.
inline constexpr TOption kIniInputOption = {
    .name = "ini",
    .argument = "PATH",
    .help = TrLater("the settings file; - reads it from standard input"),
    .completion = TCompletion::Files,
    .byDefault = kSettingsFileName};
// --device, with what the devices are for, and the pause rfc2217:// devices take.
constexpr TOption DeviceOption(std::string_view help) {
  return {.name = "device",
          .argument = "PATH",
          .help = help,
          .completion = TCompletion::Devices,
          .repeats = true};
}
inline constexpr TOption kParityPauseOption = {.name = "parity-pause",
                                               .argument = "MS",
                                               .help = TrLater("rfc2217's pause after the address byte"),
                                               .byDefault = "10",
                                               .range = TRange{10, 10000}};
// EUsageError for an empty --device and for one device given twice, under
// one name or two (DeviceKey: a terminal and a link to it, COM5 and com5).
void RefuseRepeatedDevices(const std::vector<std::string>& devices);

// --at, with what the clock is for.
constexpr TOption AtOption(std::string_view help) {
  return {.name = "at", .argument = "TIME", .help = help, .shape = "\"YYYY-MM-DD HH:MM:SS\""};
}
// A file the verb cannot do without, such as --out FILE.
constexpr TOption FileOption(std::string_view name, std::string_view argument, std::string_view help) {
  return {
      .name = name, .argument = argument, .help = help, .completion = TCompletion::Files, .required = true};
}

// The clock of --at "YYYY-MM-DD HH:MM:SS" (local time), or the local clock now.
TClockReading ClockFromArgs(const TCliArgs& args);

// The date a clock reading falls on.
TDate DateOfClock(const TClockReading& clock);

// The settings file a verb works on: --ini PATH, or "zhiban.ini" in the
// working directory as the program reads it. For verbs that take kIniOption.
std::string SettingsPath(const TCliArgs& args);

// The roster and link settings the program would use: the settings file read
// with the program's rules, the defaults when there is none. "-" reads the
// file's bytes from standard input (ReadInputFile), where nothing at all is
// a failure, not the defaults: a relay whose sender failed. On a load error
// throws ERunError naming the file ("cannot read zb.ini: Permission denied",
// "standard input: ..."), and the line for a fault in the content ("zb.ini:
// line 2: Invalid numeric input"); the values read before the failure are
// left in place.
void LoadCliSettings(const TCliArgs& args, TDutyRoster& roster, TLinkSettings& link);

// A change of the settings file (UpdateSettingsFile): its lock taken within
// kFileLockWait, the file read as LoadCliSettings reads it, `change`, and
// the window's own save when `change` returns true. EUsageError for --ini -
// (standard input is not written back), before anything is read;
// EFileLockTimeout when the lock is not had within the wait; ERunError
// naming the file when it cannot be read (as LoadCliSettings) or written
// ("cannot write zb.ini: Permission denied", and so when the lock cannot be
// taken); what `change` throws, as it is. `saved` runs after, still under
// the lock (UpdateSettingsFile).
void UpdateCliSettings(const TCliArgs& args, const TSettingsChange& change,
                       const std::function<void()>& saved = {});

// What a verb that draws pages works with: the roster and link settings the
// program would use, the page font it finds and a canvas set up with it.
struct TCliPanel {
  TDutyRoster roster;
  TLinkSettings link;
  std::unique_ptr<TPageFont> font;
  TPageCanvas canvas;
};

// LoadCliSettings, then the page font; EPageFontError when there is none.
TCliPanel LoadCliPanel(const TCliArgs& args);

// Writes `size` bytes to what `path` names, and promises for each kind of
// target what TFileStore::ReplaceFile does:
// - a regular file (or a link to one) is replaced whole or, on failure, left
//   as it was, except in the cases ReplaceFile rewrites in place (a folder
//   the user may not write, several hard links), where a failure may leave
//   it partly written;
// - a device, FIFO or terminal, or a link to one, is written in place, and
//   may have taken part of the bytes when the write fails;
// - "-" is standard output, written and flushed, likewise not undone.
// ERunError with the system's words on failure ("cannot write /dev/full: No
// space left on device").
void WriteOutputFile(const std::string& path, const void* data, std::size_t size);

// At most `limit` bytes from the start of the file, pipe or device at
// `path`; "-" is standard input. ERunError with the system's words when it
// cannot be read ("cannot read week.bin: No such file or directory").
std::string ReadFileAtMost(const std::string& path, std::size_t limit);

// The bytes of the regular file at `path` (TFileStore::ReadFile), of a
// pipe there (a FIFO, <(...)) until its writer ends it, or of standard input
// for "-", at most TFileStore::kMaxFileBytes. ERunError naming it
// when it cannot be read, is too large or is something else ("cannot read
// week.csv: no such file", "cannot read plans: a directory, not a file").
std::string ReadInputFile(const std::string& path);

// The bytes of the regular file at `path`, or nullopt when there is nothing
// of that name. ERunError naming it when it cannot be read, is too large or
// is something else, a pipe too: nothing here waits for a writer.
std::optional<std::string> ReadFileIfAny(const std::string& path);

// How messages name an input `path`: "-" is "standard input".
std::string InputName(const std::string& path);
