#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "roster/send_record.h"

// What the send record says about each panel, as `orvessa-cli status` and a
// web page show it.

// One device of the record: its last attempt and its last success.
struct TDeviceSummary {
  std::string device;
  TSendRecord last;
  std::optional<TSendRecord> lastSent;
};

// Every device the records name, in the order of their names.
std::vector<TDeviceSummary> SummarizeByDevice(const std::vector<TSendRecord>& records);

// The days (1 = Monday ... 7) of a sent week whose lines the rota now gives
// otherwise; none when the rota lists none of its days or agrees.
using TRotaDiffers = std::function<std::vector<int>(const TSendRecord& sent)>;

struct TSendStatus {
  std::vector<TDeviceSummary> devices;
  // In words a duty officer understands, one fact each.
  std::vector<std::string> warnings;
};

// The status of the record `reading` read from the file named `recordName`,
// at a moment of the week whose Monday is `week` ("2027-01-04"). Warns of
// each damaged line passed over; that nothing was ever sent; of each device
// whose last attempt failed or was interrupted (with its reason), to which
// no send ever succeeded, whose panel shows another week than `week`, or,
// with `rotaDiffers`, whose last week sent differs from what the rota now
// says for it.
TSendStatus SendStatusAt(const TSendRecordReading& reading, const std::string& recordName,
                         const std::string& week, const TRotaDiffers& rotaDiffers = {});
