#include "roster/send_status.h"

#include <map>

#include "roster/duty_roster.h"

namespace {

// "2027-01-04 00:05:02" of "2027-01-04 00:05:02 +08:00".
std::string LocalTime(const std::string& at) { return at.substr(0, at.rfind(' ')); }

}  // namespace

std::vector<TDeviceSummary> SummarizeByDevice(const std::vector<TSendRecord>& records) {
  std::map<std::string, TDeviceSummary> devices;
  for (const TSendRecord& r : records) {
    TDeviceSummary& summary = devices[r.device];
    summary.device = r.device;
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
  std::vector<std::string>& warnings = status.warnings;
  for (const std::size_t line : reading.damagedLines)
    warnings.push_back(recordName + ": line " + std::to_string(line) + " is damaged and was passed over");
  if (status.devices.empty())
    warnings.push_back("nothing has ever been sent to a panel (" + recordName + " holds no send)");
  for (const TDeviceSummary& d : status.devices) {
    if (d.last.result != TSendResult::Sent)
      warnings.push_back(d.device + ": the last send, at " + LocalTime(d.last.at) + ", " +
                         (d.last.result == TSendResult::Failed ? "failed" : "was interrupted") + ": " +
                         d.last.message);
    if (!d.lastSent) {
      warnings.push_back(d.device + ": no send to it has ever succeeded, so what it shows is not known");
      continue;
    }
    if (d.lastSent->week != week)
      warnings.push_back(d.device + " shows the week of " + d.lastSent->week + ", not the week of " + week);
    if (!rotaDiffers) continue;
    const std::vector<int> days = rotaDiffers(*d.lastSent);
    if (days.empty()) continue;
    std::string names;
    for (const int day : days) names += (names.empty() ? "" : ", ") + std::string(kDayTabCaptions[day - 1]);
    warnings.push_back(d.device + " shows the week of " + d.lastSent->week + " as sent at " +
                       LocalTime(d.lastSent->at) + "; the rota now says otherwise for " + names);
  }
  return status;
}
