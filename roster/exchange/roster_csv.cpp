/*
 * Writes the week's roster as a CSV table and reads such a table back. Reading takes the records
 * from ParseCsvText and each cell through ReadCsvCell, which gives its errors a row and column.
 * The lines go into a copy that replaces the caller's roster only after every day has been found,
 * so an exception on the way leaves the original alone.
 */
#include "roster/exchange/roster_csv.h"

#include <optional>

#include "roster/exchange/csv_table.h"
#include "roster/exchange/roster_text.h"
#include "text/message_text.h"

namespace {

constexpr std::size_t kDayColumn = 1;

// The day (1..7) a row names, or nullopt when its day field is empty.
std::optional<int> DayOfRow(const std::string& gbkDay, std::size_t row) {
  if (gbkDay.empty()) return std::nullopt;
  // The cell is GBK and the captions are UTF-8, hence the conversion. The match is exact: "01" or
  // " 1" is no day.
  for (int day = 1; day <= TDutyRoster::kDays; ++day)
    if (gbkDay == std::to_string(day) || gbkDay == RosterLineFromUtf8(kDayTabCaptions[day - 1])) return day;
  throw ECsvError(row, kDayColumn, Tr("not a day: give 星期一 ... 星期日, 1 ... 7 or nothing"));
}

}  // namespace

std::string RosterToCsv(const TDutyRoster& roster, TCsvEncoding encoding, std::vector<TCsvLoss>* losses) {
  std::string out(encoding == TCsvEncoding::Utf8 ? kUtf8ByteOrderMark : "");
  out += FormatCsvRecord({"day", "line1", "line2", "line3", "line4"});
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    const std::string name = kDayTabCaptions[day - 1];
    TCsvRecord record = {encoding == TCsvEncoding::Utf8 ? name : RosterLineFromUtf8(name)};
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line) {
      const std::string& text = roster.Line(day, line);
      record.push_back(CellOfRosterLine(text, encoding));
      if (losses)
        if (std::optional<std::string> why = CellLoss(text, encoding)) losses->push_back({day, line, *why});
    }
    out += FormatCsvRecord(record);
  }
  return out;
}

void RosterFromCsv(std::string_view bytes, TDutyRoster& roster, std::optional<TCsvEncoding> told) {
  TCsvText file = ParseCsvText(bytes, told);
  std::vector<TCsvRecord>& records = file.records;
  while (records.size() > 1 && IsEmptyCsvRecord(records.back())) records.pop_back();

  TDutyRoster read = roster;
  bool given[TDutyRoster::kDays] = {};
  for (std::size_t r = 1; r < records.size(); ++r) {
    const TCsvRecord& record = records[r];
    const std::size_t row = r + 1;
    // Without a day name the row's place stands in: r is 1 for row 2, Monday. An eighth such row
    // gives 8.
    const int day =
        DayOfRow(ReadCsvCell(GbkOfCell, file, row, kDayColumn), row).value_or(static_cast<int>(r));
    // Must come before given[day - 1], which has room for days 1..7 only.
    if (day > TDutyRoster::kDays) throw ECsvError(row, kDayColumn, Tr("a week has seven days"));
    if (given[day - 1]) throw ECsvError(row, kDayColumn, Tr("%s is given twice", {kDayTabCaptions[day - 1]}));
    given[day - 1] = true;
    for (std::size_t column = 2; column <= record.size(); ++column) {
      const int line = static_cast<int>(column) - 1;
      if (line <= TDutyRoster::kLinesPerDay) {
        read.SetLine(day, line, ReadCsvCell(RosterLineOfCell, file, row, column));
      } else if (!record[column - 1].empty()) {
        throw ECsvError(row, column, Tr(kFourLinesOnly));
      }
    }
    for (int line = static_cast<int>(record.size()); line <= TDutyRoster::kLinesPerDay; ++line)
      read.SetLine(day, line, "");
  }
  // A missing day is reported at the row where it would stand in day order: Wednesday, day 3, at
  // row 4.
  for (int day = 1; day <= TDutyRoster::kDays; ++day)
    if (!given[day - 1])
      throw ECsvError(static_cast<std::size_t>(day) + 1, kDayColumn,
                      Tr("no row for %s", {kDayTabCaptions[day - 1]}));
  roster = read;
}
