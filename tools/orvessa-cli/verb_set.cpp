// orvessa-cli set: changes one roster line, the port or the speed in the
// settings file, with the window's own load and save.
#include <algorithm>

#include "tools/orvessa-cli/argument_text.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/roster_text.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

// The index of `text` in the speed list; the file keeps nothing else.
int SpeedChoiceOf(const std::string& text) {
  const auto& list = TLinkSettings::kSpeedList;
  const auto it = std::find(list.begin(), list.end(), text);
  if (it == list.end())
    throw EUsageError("--speed must be " + list[0] + " or " + list[1] + ", not '" + text +
                      "': the settings file keeps only which entry of that list is chosen");
  return static_cast<int>(it - list.begin());
}

}  // namespace

int RunSet(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"ini", "day", "line", "port", "speed"}, {}, 1);
  const bool line = args.Has("day") || args.Has("line") || !args.Positional().empty();
  if (line && (!args.Has("day") || !args.Has("line") || args.Positional().empty()))
    throw EUsageError("a roster line needs --day, --line and the text");
  if (!line && !args.Has("port") && !args.Has("speed"))
    throw EUsageError("nothing to set: give --day and --line with a text, --port or --speed");
  const int day = args.IntValue("day", 1, TDutyRoster::kDays, 0);
  const int lineNumber = args.IntValue("line", 1, TDutyRoster::kLinesPerDay, 0);
  const int port = args.IntValue("port", TLinkSettings::kMinPort, TLinkSettings::kMaxPort, 0);
  const int speedChoice = args.Has("speed") ? SpeedChoiceOf(args.Value("speed")) : TLinkSettings::kNoChoice;
  std::string text;
  if (line) {
    try {
      text = RosterLineFromArgument(argv, args.PositionalIndex(0));
    } catch (const ERosterTextError& e) {
      throw ERunError(std::string("the text: ") + e.what());
    }
  }

  // Nothing is written unless the file loaded whole.
  TDutyRoster roster;
  TLinkSettings link;
  LoadCliSettings(args, roster, link);
  if (line) roster.SetLine(day, lineNumber, std::move(text));
  if (port != 0) link.SetPortNumber(port);
  if (args.Has("speed")) link.SelectSpeed(speedChoice);
  SaveCliSettings(args, roster, link);
  return 0;
}
