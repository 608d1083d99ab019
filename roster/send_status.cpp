/*
 * Turns send records into one summary per device and a list of warnings. SendStatusAt folds the
 * records by device, reports the damaged lines, then goes through the devices in name order and
 * holds each one's last attempt and last success against the week asked for and, through a
 * callback, against the rota. A warning stays a format with its values until WarningText joins
 * them, so the values must stand in the order of the format's "%s" marks.
 */
#include "roster/send_status.h"

#include <chrono>
#include <cstdio>
#include <map>

#include "roster/calendar.h"
#include "roster/duty_roster.h"
#include "text/message_text.h"

namespace {

// "2027-01-04 00:05:02" of "2027-01-04 00:05:02 +08:00".
std::string LocalTime(const std::string& at) { return at.substr(0, at.rfind(' ')); }

// "2027-01-06": the day `index` (0 = Monday) of the week whose Monday is `week`.
std::string DateInWeek(const std::string& week, int index) {
  using namespace std::chrono;
  // The parts are cut at fixed places: "2027-01-04" gives 2027, 1 and 4. std::stoi throws on a
  // part that does not begin with a number, so `week` must have this shape.
  const std::optional<year_month_day> monday =
      CalendarDay(std::stoi(week.substr(0, 4)), std::stoi(week.substr(5, 2)), std::stoi(week.substr(8, 2)));
  // Without a calendar day to count from, the week's own text stands in for the date.
  if (!monday) return week;
  // Adding in sys_days carries over month and year ends: Monday 2026-12-28 with index 4 gives
  // 2027-01-01.
  const year_month_day day{sys_days{*monday} + days(index)};
  char text[16];
  // The remainders bound the width of each field, so the ten characters and the closing zero fit
  // in `text`.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()) % 10000,
                static_cast<unsigned>(day.month()) % 100, static_cast<unsigned>(day.day()) % 100);
  return text;
}

// What the last week sent to `device` needs a look for: each day a person's
// lines stood over a rota row that changed too, each rota row it lacks.
void WarnOfTheWeekSent(const std::string& device, const TSendRecord& sent,
                       std::vector<TStatusWarning>& warnings) {
  // `i` counts from 0 = Monday for the days, the captions and DateInWeek alike. A day flagged
  // without a row number is reported as row 0.
  for (int i = 0; i < TDutyRoster::kDays; ++i)
    if (sent.days[i].rotaDiffers)
      warnings.push_back({TrLater("%s shows a person's lines for %s %s; the rota's row %s for that day "
                                  "differs and was not used"),
                          {device, kDayTabCaptions[i], DateInWeek(sent.week, i),
                           std::to_string(sent.days[i].rotaRow.value_or(0))}});
  for (const std::string& row : sent.skippedRows)
    warnings.push_back({TrLater("%s shows the week of %s, made without a row of the rota that could not be "
                                "read: %s"),
                        {device, sent.week, row}});
}

}  // namespace

std::string WarningText(const TStatusWarning& warning) {
  return FillPlaceholders(warning.format, warning.values);
}

std::vector<TDeviceSummary> SummarizeByDevice(const std::vector<TSendRecord>& records) {
  // The map's key order is what gives the result its order by device name.
  std::map<std::string, TDeviceSummary> devices;
  for (const TSendRecord& r : records) {
    TDeviceSummary& summary = devices[r.device];
    summary.device = r.device;
    // Last means last in the vector, as the `at` times are not compared. After a Sent and then a
    // Failed record, `last` is the failure while `lastSent` still holds the success.
    summary.last = r;
    if (r.result == TSendResult::Sent) summary.lastSent = r;
  }
  std::vector<TDeviceSummary> out;
  for (auto& [name, summary] : devices) out.push_back(std::move(summary));
  return out;
}

TSendStatus SendStatusAt(const TSendRecordReading& reading, const std::string& recordName,
                         const std::string& week, const TRotaDiffers& rotaDiffers) {
  TSendStatus status{SummarizeByDevice(reading.records), {}};
  std::vector<TStatusWarning>& warnings = status.warnings;
  for (const std::size_t line : reading.damagedLines)
    warnings.push_back(
        {TrLater("%s: line %s is damaged and was passed over"), {recordName, std::to_string(line)}});
  if (status.devices.empty())
    warnings.push_back({TrLater("nothing has ever been sent to a panel (%s holds no send)"), {recordName}});
  for (const TDeviceSummary& d : status.devices) {
    if (d.last.result == TSendResult::Failed)
      warnings.push_back({TrLater("%s: the last send, at %s, failed: %s"),
                          {d.device, LocalTime(d.last.at), d.last.message}});
    if (d.last.result == TSendResult::Interrupted)
      warnings.push_back({TrLater("%s: the last send, at %s, was interrupted: %s"),
                          {d.device, LocalTime(d.last.at), d.last.message}});
    if (!d.lastSent) {
      warnings.push_back(
          {TrLater("%s: no send to it has ever succeeded, so what it shows is not known"), {d.device}});
      // The checks below all read `lastSent`, which is empty here.
      continue;
    }
    // The weeks are compared as text, so both must be written in the same form.
    if (d.lastSent->week != week)
      warnings.push_back(
          {TrLater("%s shows the week of %s, not the week of %s"), {d.device, d.lastSent->week, week}});
    WarnOfTheWeekSent(d.device, *d.lastSent, warnings);
    // An empty function, the default argument, leaves out the comparison with the rota.
    if (!rotaDiffers) continue;
    const std::vector<int> days = rotaDiffers(*d.lastSent);
    if (days.empty()) continue;
    std::string names;
    // The callback counts days from 1 and the captions from 0: days 1 and 3 become captions 0 and
    // 2, joined by a comma.
    for (const int day : days) names += (names.empty() ? "" : ", ") + std::string(kDayTabCaptions[day - 1]);
    warnings.push_back({TrLater("%s shows the week of %s as sent at %s; the rota now says otherwise for %s"),
                        {d.device, d.lastSent->week, LocalTime(d.lastSent->at), names}});
  }
  return status;
}
