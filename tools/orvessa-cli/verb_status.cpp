// orvessa-cli status: what each panel shows, from the send record.
#include <cstdio>
#include <string>
#include <vector>

#include "roster/send_record.h"
#include "roster/send_status.h"
#include "os/io_error.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/console_text.h"
#include "tools/orvessa-cli/json_text.h"
#include "tools/orvessa-cli/progress_bar.h"
#include "tools/orvessa-cli/rota_args.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

// "2027-01-04 00:05:02" of "2027-01-04 00:05:02 +08:00".
std::string LocalTime(const std::string& at) { return at.substr(0, at.rfind(' ')); }

// 3.1, as the record keeps it.
std::string JsonSeconds(double seconds) {
  char text[32];
  // snprintf cuts the text rather than overrun the buffer.
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

// Where each day's lines came from, as show --rota --json says it.
std::string JsonDays(const TSendRecord& r) {
  // One object for each day. No rota row gives {"from": "zhiban.ini"}, whatever `kept` says; row 5
  // not kept gives {"from": "rota", "row": 5}; row 5 kept gives "changed", the row, and whether
  // the rota differs.
  std::string out = "[";
  for (std::size_t i = 0; i < r.days.size(); ++i) {
    const TDaySource& day = r.days[i];
    // The 0 only lets the text be built up front; a day without a row never prints it.
    const std::string row = std::to_string(day.rotaRow.value_or(0));
    out += std::string(i ? ", " : "") + "{\"from\": " +
           (!day.rotaRow ? std::string("\"zhiban.ini\"")
            : day.kept   ? "\"changed\", \"row\": " + row +
                             ", \"rota_changed\": " + (day.rotaDiffers ? "true" : "false")
                       : "\"rota\", \"row\": " + row) +
           "}";
  }
  return out + "]";
}

// Builds one attempt as a JSON object, indented to sit inside a device entry of Json, which uses
// it for the last attempt and the last sent one alike.
std::string JsonAttempt(const TSendRecord& r) {
  std::string skipped;
  for (const std::string& row : r.skippedRows) skipped += (skipped.empty() ? "" : ", ") + JsonString(row);
  return "{\"at\": " + JsonString(LocalTime(r.at)) + ", \"origin\": " + JsonString(r.origin) +
         ", \"week\": " + JsonString(r.week) +
         ", \"result\": " + JsonString(std::string(SendResultText(r.result))) +
         ", \"message\": " + JsonString(r.message) + ", \"seconds\": " + JsonSeconds(r.seconds) +
         ", \"delivery_confirmed\": " + (r.deliveryUnconfirmed ? "false" : "true") +
         ",\n      \"days\": " + JsonDays(r) + ", \"skipped_rows\": [" + skipped + "]}";
}

// Lays the answer out by hand, so brackets and commas must stay in step: an item after the first
// brings its own comma, and an empty list closes on the line it opened. "ok" is true exactly when
// RunStatus returns 0.
std::string Json(const std::string& record, const TSendStatus& status) {
  std::string out = "{\n  \"record\": " + JsonString(record) + ",\n  \"devices\": [";
  for (std::size_t i = 0; i < status.devices.size(); ++i) {
    const TDeviceSummary& d = status.devices[i];
    out += std::string(i ? "," : "") + "\n    {\"device\": " + JsonString(d.device) +
           ",\n     \"last\": " + JsonAttempt(d.last) +
           ",\n     \"last_sent\": " + (d.lastSent ? JsonAttempt(*d.lastSent) : std::string("null")) + "}";
  }
  out += status.devices.empty() ? "],\n" : "\n  ],\n";
  out += std::string("  \"ok\": ") + (status.warnings.empty() ? "true" : "false") + ",\n  \"warnings\": [";
  for (std::size_t i = 0; i < status.warnings.size(); ++i)
    out += std::string(i ? "," : "") + "\n    " + JsonString(WarningText(status.warnings[i]));
  return out + (status.warnings.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

// "sent the week of 2027-01-04 at 2027-01-04 00:05:02 (cli, 3.1 s)", in the
// user's words; the origin stays as the record names it.
std::string AttemptText(const TSendRecord& r) {
  const std::string at = LocalTime(r.at), seconds = SecondsText(r.seconds);
  // The formats below all take these four in this order. The views point into `r` and the two
  // locals above, so they must not outlive this call.
  const std::initializer_list<std::string_view> values = {r.week, at, r.origin, seconds};
  std::string out;
  switch (r.result) {
    case TSendResult::Sent:
      out = r.deliveryUnconfirmed
                ? Tr("sent the week of %s at %s (%s, %s, delivery not confirmed by the server)", values)
                : Tr("sent the week of %s at %s (%s, %s)", values);
      break;
    case TSendResult::Failed:
      out = Tr("failed to send the week of %s at %s (%s, %s)", values);
      break;
    case TSendResult::Interrupted:
      out = Tr("interrupted sending the week of %s at %s (%s, %s)", values);
      break;
  }
  // Without a message the sentence stands alone, so no colon is left hanging.
  return r.message.empty() ? out : Tr("%s: %s", {out, r.message});
}

// What a panel shows is taken from lastSent, not from the last attempt, so a device whose newest
// send failed still shows the earlier week and gets both lines.
std::string Text(const TSendStatus& status) {
  std::string out;
  for (const TDeviceSummary& d : status.devices) {
    out += (d.lastSent ? Tr("%s: shows the week of %s", {d.device, d.lastSent->week})
                       : Tr("%s: shows nothing known", {d.device})) +
           "\n";
    if (d.lastSent) out += Tr("  last sent:    %s", {AttemptText(*d.lastSent)}) + "\n";
    out += Tr("  last attempt: %s", {AttemptText(d.last)}) + "\n";
  }
  for (const TStatusWarning& w : status.warnings) out += Tr("warning: %s", {Tr(w.format, w.values)}) + "\n";
  return out;
}

// The days of the sent week that the rota lists now with other lines.
std::vector<int> RotaDiffers(const TRota& rota, const TSendRecord& sent) {
  // Days count from 1 for Monday: with sent.week 2027-01-04, day 3 looks up 2027-01-06. A week
  // that does not parse gives an empty list, the same as no difference.
  std::vector<int> days;
  const std::optional<TDate> monday = ParseSpreadsheetDate(sent.week);
  if (!monday) return days;
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    // A person's lines stand there; whether the rota changed too the record says.
    if (sent.days[day - 1].kept) continue;
    const auto row = rota.days.find(AddDays(*monday, day - 1));
    // A day that the rota does not list counts as no difference.
    if (row == rota.days.end()) continue;
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      if (row->second.lines[line - 1] != sent.roster.Line(day, line)) {
        // One differing line is enough; the break keeps a day from being listed twice.
        days.push_back(day);
        break;
      }
  }
  return days;
}

int RunStatus(const TCliArgs& args, TVerbInputs& in) {
  // Any day gives the Monday of its week: a clock on 2027-01-06 asks about 2027-01-04.
  const std::string week = IsoDateText(MondayOf(DateOfClock(in.clock)));
  const std::optional<TRota>& rota = in.rota;
  const std::string path = SendRecordPath(SettingsPath(args));
  TSendRecordReading reading;
  try {
    reading = ReadSendRecord(path);
  } catch (const EInOutError& e) {
    // The system's own text is preferred; what() stands in when there is none.
    throw ERunError(Tr("cannot read %s: %s", {path, e.SystemText().empty() ? e.what() : e.SystemText()}));
  }
  // Without a rota this stays an empty function object and is passed on as such. The lambda holds
  // the rota by reference, which works because `in` outlives the call below.
  TRotaDiffers differs;
  if (rota) differs = [&rota](const TSendRecord& sent) { return RotaDiffers(*rota, sent); };
  const TSendStatus status = SendStatusAt(reading, path, week, differs);
  WriteText(stdout, args.Has("json") ? Json(path, status) : Text(status));
  return status.warnings.empty() ? 0 : 1;
}

constexpr TOption kOptions[] = {
    kIniOption,
    kRotaOption,
    AtOption(TrLater("the moment whose week the panels should show, local time (default now)")),
    {.name = "json", .help = TrLater("as one JSON object")},
};

}  // namespace

// RunStatus reads in.clock and in.rota, hence the two needs; it still tests the rota, which is
// optional.
const TVerb kStatusVerb = {
    "status", RunStatus,
    TrLater("Says for each device in the send record which week its panel shows, since\n"
            "when, and how the last attempt ended; warns of what needs a look. Exit\n"
            "status 0 only when there is no warning."),
    kOptions, kNeedsClock | kNeedsRota};
