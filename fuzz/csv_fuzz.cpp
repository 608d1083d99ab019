// Feeds any bytes to the spreadsheet reader: it must never crash or read out
// of bounds; what it parses must come back the same once written; a file it
// refuses leaves the roster as it was. A roster it accepts must come back
// equal through a GBK file, and through a UTF-8 file when the export loses
// nothing. A rota it reads gives each listed date its row's lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "roster/exchange/csv_table.h"
#include "roster/exchange/roster_csv.h"
#include "roster/exchange/rota.h"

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

void CheckRotaGivesItsRows(std::string_view bytes) {
  TRota rota;
  try {
    rota = ParseRota(bytes);
  } catch (const ECsvError& e) {
    if (e.Row() == 0 || e.Column() == 0) std::abort();
    return;
  }
  for (const TRotaFault& fault : rota.faults)
    if (fault.error.Row() == 0 || fault.error.Column() == 0) std::abort();
  for (const auto& [date, row] : rota.days) {
    TRotaWeek week;
    try {
      week = WeekOfRota(rota, date, TDutyRoster());
    } catch (const ECsvError&) {
      continue;  // a bad row of that week
    }
    const int day = RosterDayOf(date);
    if (week.days[day - 1].date != date || week.days[day - 1].rotaRow != row.row) std::abort();
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      if (week.roster.Line(day, line) != row.lines[line - 1]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRecordsComeBack(bytes);
  CheckRosterComesBack(bytes);
  CheckRotaGivesItsRows(bytes);
  return 0;
}
