#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "panel/clock_reading.h"
#include "panel/page_canvas.h"
#include "panel/page_font.h"
#include "roster/duty_roster.h"
#include "roster/link_settings.h"

// Bad arguments: the tool prints the message and a usage hint, exit status 2.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure while running: the tool prints the message, exit status 1.
class ERunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of one verb: "--name value" pairs and "--flag" switches.
class TCliArgs {
 public:
  // Parses args against the option names the verb takes; `flags` take no
  // value. Throws EUsageError on an unknown option, a missing value or a
  // repeated option, and on any positional argument beyond `maxPositional`.
  TCliArgs(const std::vector<std::string>& args, const std::vector<std::string>& valued,
           const std::vector<std::string>& flags = {}, std::size_t maxPositional = 0);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  const std::string& Value(const std::string& name) const { return values_.at(name); }
  const std::vector<std::string>& Positional() const { return positional_; }
  // Where positional argument i stands among the verb's arguments.
  std::size_t PositionalIndex(std::size_t i) const { return positionalIndex_.at(i); }
  // The value of a required option; EUsageError naming it when missing.
  const std::string& Required(const std::string& name) const;
  // An integer option within [min, max], or `fallback` when absent.
  int IntValue(const std::string& name, int min, int max, int fallback) const;

 private:
  std::map<std::string, std::string> values_;
  std::vector<std::string> positional_;
  std::vector<std::size_t> positionalIndex_;
};

// The clock of --at "YYYY-MM-DD HH:MM:SS" (local time), or the local clock now.
TClockReading ClockFromArgs(const TCliArgs& args);

// The settings file a verb works on: --ini PATH, or "zhiban.ini" in the
// working directory as the program reads it. Verbs that take it list "ini"
// among their valued options.
std::string SettingsPath(const TCliArgs& args);

// The roster and link settings the program would use: the settings file read
// with the program's rules, the defaults when there is none. On a load error
// throws ERunError with its message; the values read before the failure are
// left in place.
void LoadCliSettings(const TCliArgs& args, TDutyRoster& roster, TLinkSettings& link);

// Writes them to the settings file with the window's own save; ERunError with
// the save's message when it fails.
void SaveCliSettings(const TCliArgs& args, const TDutyRoster& roster, const TLinkSettings& link);

// What a verb that draws pages works with: the roster and link settings the
// program would use, the page font it finds and a canvas set up with it.
struct TCliPanel {
  TDutyRoster roster;
  TLinkSettings link;
  std::unique_ptr<TPageFont> font;
  TPageCanvas canvas;
};

// LoadCliSettings, then the page font; ERunError when there is none.
TCliPanel LoadCliPanel(const TCliArgs& args);

// Writes bytes to a file as the settings store replaces a file (whole or
// not at all; a device, FIFO or terminal, or a link to one, written in
// place); "-" is standard output. ERunError with the system's words on
// failure ("cannot write /dev/full: No space left on device").
void WriteFileAtomically(const std::string& path, const void* data, std::size_t size);

// At most `limit` bytes from the start of the file, pipe or device at
// `path`. ERunError with the system's words when it cannot be read.
std::string ReadFileAtMost(const std::string& path, std::size_t limit);
