#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// A warning in words a duty officer understands, one fact each, as data:
// its English with "%s" where its values go (marked for the catalogue), so
// that a person reads it in their language and a script as it is.
struct TStatusWarning {
  std::string_view format;
  std::vector<std::string> values;
};

struct TSendStatus {
  std::vector<TDeviceSummary> devices;
  std::vector<TStatusWarning> warnings;
};

// The status of the record `reading` read from the file named `recordName`,
// at a moment of the week whose Monday is `week` ("2027-01-04"). Warns of
// each damaged line passed over; that nothing was ever sent; of each device
// whose last attempt failed or was interrupted (with its reason), to which
// no send ever succeeded, whose panel shows another week than `week`, whose
// last week sent kept a person's lines over a rota row that changed too (a
// day each), or was made without rota rows that could not be read, or,
// with `rotaDiffers`, whose last week sent differs from what the rota now
// says for it.
TSendStatus SendStatusAt(const TSendRecordReading& reading, const std::string& recordName,
                         const std::string& week, const TRotaDiffers& rotaDiffers = {});

// The warning in English, as scripts read it (status --json).
std::string WarningText(const TStatusWarning& warning);
