// orvessa-cli show [--json] [--rota FILE]: what the settings file holds, read
// as the program reads it, or the week a rota makes of it.
#include <cstdio>
#include <optional>
#include <string>

#include "panel/page_canvas.h"
#include "text/gbk_text.h"
#include "text/hex_text.h"
#include "text/utf8_text.h"
#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/console_text.h"
#include "tools/orvessa-cli/json_text.h"
#include "tools/orvessa-cli/rota_args.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

// One string per roster line, in file order, made by `text`.
template <typename F>
std::string JsonLines(const TDutyRoster& roster, F text) {
  // JSON allows no comma after the last element, so the last line gets only a line feed.
  std::string out = "[\n";
  for (int i = 0; i < TDutyRoster::kLines; ++i)
    out += "    " + JsonString(text(roster.LineAt(i))) + (i + 1 < TDutyRoster::kLines ? ",\n" : "\n");
  return out + "  ]";
}

std::string JsonDayLines(const TDayLines& lines) {
  std::string out = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonString(GbkToUtf8(lines[i]));
  }
  return out + "]";
}

// Where a day of a rota's week took its lines, as JSON members; a day kept
// for a person with the rota's row it stands over.
std::string JsonSource(const TRotaDay& day) {
  std::string out = "\"date\": \"" + IsoDateText(day.date) + "\", \"from\": ";
  const std::string row = std::to_string(day.rotaRow.value_or(0));
  switch (day.from) {
    case TDayFrom::Settings:
      out += "\"zhiban.ini\"";
      break;
    case TDayFrom::Rota:
      out += "\"rota\", \"row\": " + row;
      break;
    case TDayFrom::Changed:
      out += "\"changed\", \"row\": " + row + ", \"rota_lines\": " + JsonDayLines(day.rotaLines) +
             ", \"rota_changed\": " + (day.rotaChanged ? "true" : "false");
      break;
  }
  return out + ", ";
}

// Seven objects, Monday first: the day's name, with a rota its date and
// where its lines came from, and its four lines.
std::string JsonDays(const TDutyRoster& roster, const std::optional<TRotaWeek>& week) {
  // Days and lines count from 1 in the roster, while the captions and the week's days are indexed
  // from 0, hence day - 1.
  std::string out = "[\n";
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    out += "    {\"name\": " + JsonString(kDayTabCaptions[day - 1]) + ", ";
    if (week) out += JsonSource(week->days[day - 1]);
    out += "\"lines\": [";
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      out += JsonString(GbkToUtf8(roster.Line(day, line))) + (line < TDutyRoster::kLinesPerDay ? ", " : "");
    out += day < TDutyRoster::kDays ? "]},\n" : "]}\n";
  }
  return out + "  ]";
}

std::size_t RotaRowsInWeek(const TRotaWeek& week) {
  std::size_t rows = 0;
  for (const TRotaDay& day : week.days) rows += day.rotaRow.has_value();
  return rows;
}

// The rota and the week it was asked for, and how many of its rows lie there.
std::string JsonRota(const std::string& name, const TRotaWeek& week) {
  return "{\"file\": " + JsonString(name) + ", \"week_from\": \"" + IsoDateText(week.days.front().date) +
         "\", \"week_to\": \"" + IsoDateText(week.days.back().date) +
         "\", \"rows_in_week\": " + std::to_string(RotaRowsInWeek(week)) + "}";
}

std::string Json(const TCliArgs& args, const TDutyRoster& roster, const TLinkSettings& link,
                 const std::optional<TRotaWeek>& week, const std::optional<std::string>& error) {
  std::string out = "{\n";
  out += "  \"port\": " + std::to_string(link.PortNumber()) + ",\n";
  out += "  \"speed_choice\": " + std::to_string(link.SpeedChoice()) + ",\n";
  out += "  \"speed_text\": " + JsonString(GbkToUtf8(link.SpeedText())) + ",\n";
  out += "  \"lines\": " + JsonLines(roster, GbkToUtf8) + ",\n";
  out += "  \"lines_hex\": " + JsonLines(roster, HexText) + ",\n";
  out += "  \"days\": " + JsonDays(roster, week);
  if (week) out += ",\n  \"rota\": " + JsonRota(InputName(args.Value("rota")), *week);
  if (error) out += ",\n  \"error\": " + JsonString(*error);
  return out + "\n}\n";
}

// "2027-01-04, from rota.csv row 3", "2027-01-05, from zhiban.ini",
// "2027-01-06, changed in zhiban.ini, over rota.csv row 5".
std::string TextSource(const TCliArgs& args, const TRotaDay& day) {
  const std::string rotaName = InputName(args.Value("rota")), row = std::to_string(day.rotaRow.value_or(0));
  switch (day.from) {
    case TDayFrom::Settings:
      return Tr("%s, from %s", {IsoDateText(day.date), InputName(SettingsPath(args))});
    case TDayFrom::Rota:
      return Tr("%s, from %s row %s", {IsoDateText(day.date), rotaName, row});
    case TDayFrom::Changed:
      break;
  }
  return day.rotaChanged ? Tr("%s, changed in %s, over %s row %s, which was changed too",
                              {IsoDateText(day.date), InputName(SettingsPath(args)), rotaName, row})
                         : Tr("%s, changed in %s, over %s row %s",
                              {IsoDateText(day.date), InputName(SettingsPath(args)), rotaName, row});
}

// "  line 2: 分局总值  吴某乙", marked when the page cannot show all of it.
std::string TextLine(const std::string& indent, int line, const std::string& text) {
  std::string out = indent + Tr("line %s: %s", {std::to_string(line), GbkToUtf8(text)});
  if (const int cells = TPageCanvas::TextCells(text); cells > TPageCanvas::kRowCells)
    out += "  " + Tr("[%s cells: the panel shows %s]",
                     {std::to_string(cells), std::to_string(TPageCanvas::kRowCells)});
  return out + "\n";
}

int RunShow(const TCliArgs& args, TVerbInputs&) {
  if (args.Has("at") && !args.Has("rota"))
    throw EUsageError(Tr("--at picks a week of --rota, which is not given"));
  // Built here, after that check; the settings' load error is shown, not thrown, in JSON.
  const TVerbInputs in = VerbInputs(args, "show", kNeedsClock | kNeedsRota | kNeedsRotaBase);
  const TClockReading& clock = in.clock;
  const std::optional<TRota>& rota = in.rota;
  TDutyRoster roster;
  TLinkSettings link;
  std::optional<std::string> error;
  try {
    LoadCliSettings(args, roster, link);
  } catch (const ERunError& e) {
    // The JSON shows how far the reading got; plain output shows only the error.
    if (!args.Has("json")) throw;
    error = e.what();
  }
  std::optional<TRotaWeek> week;
  if (rota) {
    week = WeekAt(args, "show", rota, clock, roster, in.rotaBase);
    roster = week->roster;
  }
  if (args.Has("json")) {
    WriteText(stdout, Json(args, roster, link, week, error));
    if (error) throw ERunError(*error);
    return 0;
  }
  std::string out = Tr("port: %s", {std::to_string(link.PortNumber())}) + "\n";
  out += Tr("speed: %s", {link.SpeedChoice() == TLinkSettings::kNoChoice ? Tr("none chosen")
                                                                         : GbkToUtf8(link.SpeedText())}) +
         "\n";
  // Otherwise every day would read "from zhiban.ini" with no word of why.
  if (week && RotaRowsInWeek(*week) == 0)
    out += Tr("%s has no row in the week %s to %s: every day is from %s",
              {InputName(args.Value("rota")), IsoDateText(week->days.front().date),
               IsoDateText(week->days.back().date), InputName(SettingsPath(args))}) +
           "\n";
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    out += kDayTabCaptions[day - 1];
    if (week) {
      out += ' ';
      out += TextSource(args, week->days[day - 1]);
    }
    out += '\n';
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      out += TextLine("  ", line, roster.Line(day, line));
    if (!week || week->days[day - 1].from != TDayFrom::Changed) continue;
    out += "  " +
           Tr("not used, %s row %s:",
              {InputName(args.Value("rota")), std::to_string(*week->days[day - 1].rotaRow)}) +
           "\n";
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      out += TextLine("    ", line, week->days[day - 1].rotaLines[line - 1]);
  }
  // A line may hold a NUL byte: all of `out` goes.
  WriteText(stdout, out);
  return 0;
}

constexpr TOption kOptions[] = {
    kIniInputOption,
    kRotaOption,
    AtOption(TrLater("the moment whose week the rota gives, local time (default now)")),
    {.name = "json", .help = TrLater("as one JSON object, the lines also as hexadecimal bytes")},
};

}  // namespace

const TVerb kShowVerb = {
    "show", RunShow,
    TrLater("Prints the settings file's values: the port, the speed, each day's lines; with\n"
            "a rota the week it gives, each day's date and where its lines came from."),
    kOptions};
