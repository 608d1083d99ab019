// orvessa-cli set: changes one roster line, the port or the speed in the
// settings file, with the window's own load and save.
#include <algorithm>

#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "roster/exchange/roster_text.h"
#include "roster/line_cap.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

// The index of `text` in the speed list; the file keeps nothing else.
int SpeedChoiceOf(const std::string& text) {
  const auto& list = TLinkSettings::kSpeedList;
  // A text that matches no entry gives the list's size, one past the last index, not an error; the
  // speed option below names the same list as its choices.
  return static_cast<int>(std::find(list.begin(), list.end(), text) - list.begin());
}

// Every check and the text's conversion come before UpdateCliSettings, so a refused argument ends
// the verb with no field changed. A roster line, the port and the speed may be given together and
// go through one update.
int RunSet(const TCliArgs& args, TVerbInputs&) {
  // Any one of the three parts asks for a roster line, and then all three must be there: --day 2
  // with --port 3 alone is refused, port and all.
  const bool line = args.Has("day") || args.Has("line") || !args.Positional().empty();
  if (line && (!args.Has("day") || !args.Has("line") || args.Positional().empty()))
    throw EUsageError(Tr("a roster line needs --day, --line and the text"));
  if (!line && !args.Has("port") && !args.Has("speed"))
    throw EUsageError(Tr("nothing to set: give --day and --line with a text, --port or --speed"));
  std::string text;
  if (line) {
    try {
      // UTF-8, as every argument (ProgramArguments).
      text = RosterLineFromUtf8(args.Args().at(args.PositionalIndex(0)));
    } catch (const ERosterTextError& e) {
      throw ERunError(Tr("the text: %s", {e.what()}));
    }
    // Checks the converted text, the same bytes SetLine is given below, not the UTF-8 argument.
    CheckRosterLine(*args.Int("day"), *args.Int("line"), text);
  }

  // Nothing is written unless the file loaded whole.
  UpdateCliSettings(args, [&](TSettingsFields& fields) {
    // The move uses up the text, so this callback is good for one call only.
    if (line) fields.roster.SetLine(*args.Int("day"), *args.Int("line"), std::move(text));
    if (args.Has("port")) fields.link.SetPortNumber(*args.Int("port"));
    if (args.Has("speed")) fields.link.SelectSpeed(SpeedChoiceOf(args.Value("speed")));
    return true;
  });
  return 0;
}

// The entry without a name is the positional text RunSet reads.
constexpr TOption kOptions[] = {
    kIniOption,
    {.name = "day",
     .argument = "N",
     .help = TrLater("the day whose line TEXT becomes, Monday = 1"),
     .joinsNext = true,
     .range = TRange{1, TDutyRoster::kDays}},
    {.name = "line",
     .argument = "N",
     .help = TrLater("which of its lines"),
     .joinsNext = true,
     .range = TRange{1, TDutyRoster::kLinesPerDay}},
    {.argument = "TEXT", .help = TrLater("the line as typed, kept as GBK")},
    {.name = "port",
     .argument = "N",
     .help = TrLater("the serial port"),
     .range = TRange{TLinkSettings::kMinPort, TLinkSettings::kMaxPort}},
    {.name = "speed",
     .argument = "TEXT",
     .help = TrLater("an entry of the speed list"),
     .choices = TLinkSettings::kSpeedList,
     .whyChoices = TrLater("the settings file keeps only which entry of that list is chosen")},
};

}  // namespace

const TVerb kSetVerb = {
    "set", RunSet, TrLater("Changes the settings file as the window would and saves it as the window does."),
    kOptions};
