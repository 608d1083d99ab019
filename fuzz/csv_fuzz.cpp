// Feeds any bytes to the spreadsheet reader: it must never crash or read out
// of bounds; what it parses must come back the same once written; a file it
// refuses leaves the roster as it was. A roster it accepts must come back
// equal through a GBK file, and through a UTF-8 file when the export loses
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/orvessa-cli/csv_table.h"
#include "tools/orvessa-cli/roster_csv.h"

namespace {

void CheckRecordsComeBack(std::string_view bytes) {
  std::vector<TCsvRecord> records;
  try {
    records = ParseCsv(bytes);
  } catch (const ECsvError& e) {
    if (e.Row() == 0 || e.Column() == 0) std::abort();
    return;
  }
  std::string written;
  for (const TCsvRecord& r : records) written += FormatCsvRecord(r);
  if (ParseCsv(written) != records) std::abort();
}

void CheckRosterComesBack(std::string_view bytes) {
  TDutyRoster roster;
  const TDutyRoster before = roster;
  try {
    RosterFromCsv(bytes, roster);
  } catch (const ECsvError&) {
    if (!(roster == before)) std::abort();
    return;
  }
  // A throw ends the run too.
  TDutyRoster again;
  RosterFromCsv(RosterToCsv(roster, TCsvEncoding::Gbk), again, TCsvEncoding::Gbk);
  if (!(again == roster)) std::abort();
  std::vector<TCsvLoss> losses;
  const std::string utf8 = RosterToCsv(roster, TCsvEncoding::Utf8, &losses);
  if (!losses.empty()) return;
  TDutyRoster fromUtf8;
  RosterFromCsv(utf8, fromUtf8);
  if (!(fromUtf8 == roster)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRecordsComeBack(bytes);
  CheckRosterComesBack(bytes);
  return 0;
}
