/*
 * Turns the rota's base into spreadsheet text and back, and compares it with a day's settings and
 * rota lines to decide which of the two a send takes. Reading is strict: the header, the row width
 * and the spelling of dates must be what writing produces. The decision only looks at the map;
 * pruning removes dates from it in place. The map belongs to the caller throughout.
 */
#include "roster/exchange/rota_base.h"

#include "roster/exchange/csv_cells.h"
#include "roster/exchange/csv_table.h"
#include "text/message_text.h"

namespace {

// Its size is also the number of cells every later row must have.
const TCsvRecord kHeader = {"date", "line1", "line2", "line3", "line4"};

}  // namespace

std::string RotaBasePath(const std::string& settingsPath) { return settingsPath + ".rota-base"; }

std::string RotaBaseText(const TRotaBase& base) {
  std::string out = FormatCsvRecord(kHeader);
  for (const auto& [date, lines] : base) {
    TCsvRecord record = {IsoDateText(date)};
    for (const std::string& line : lines) record.push_back(CellOfRosterLine(line, TCsvEncoding::Gbk));
    out += FormatCsvRecord(record);
  }
  return out;
}

TRotaBase ParseRotaBase(std::string_view bytes) {
  const TCsvText file = ParseCsvText(bytes, TCsvEncoding::Gbk);
  if (file.records.empty() || file.records[0] != kHeader)
    throw ECsvError(1, 1, Tr("not a rota base: its first row is date,line1,line2,line3,line4"));
  TRotaBase base;
  // Rows count from 1 and the header is row 1, so record `row` sits at index row - 1 and errors
  // name it by its place in the file.
  for (std::size_t row = 2; row <= file.records.size(); ++row) {
    const TCsvRecord& record = file.records[row - 1];
    if (record.size() != kHeader.size())
      throw ECsvError(row, 1,
                      record.size() == 1 ? Tr("a row has a date and four lines, this one 1 cell")
                                         : Tr("a row has a date and four lines, this one %s cells",
                                              {std::to_string(record.size())}));
    const std::optional<TDate> date = ParseSpreadsheetDate(record[0]);
    // Writing the date back and comparing refuses any other spelling the parser may accept.
    if (!date || IsoDateText(*date) != record[0]) throw ECsvError(row, 1, Tr("not a date as 2027-01-04"));
    TDayLines lines;
    // Column 1 is the date, so line index 0 is read from column 2 and index 3 from column 5.
    for (std::size_t line = 0; line < lines.size(); ++line)
      lines[line] = ReadCsvCell(RosterLineOfCell, file, row, line + 2);
    if (!base.emplace(*date, std::move(lines)).second)
      throw ECsvError(row, 1, Tr("%s is given twice", {IsoDateText(*date)}));
  }
  return base;
}

TDayLines LinesOfDay(const TDutyRoster& roster, int day) {
  TDayLines lines;
  for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line) lines[line - 1] = roster.Line(day, line);
  return lines;
}

TDayFrom DayFromRota(const TRotaBase& base, const TDate& date, const TDayLines& settings,
                     const TDayLines& rota, bool& rotaChanged) {
  rotaChanged = false;
  const auto sent = base.find(date);
  // Lines alike lose nothing whichever is taken: the rota's, so that its base moves on.
  if (sent == base.end() || settings == sent->second || settings == rota) return TDayFrom::Rota;
  // With base A and settings B, a row still A gives false, a row C gives true.
  rotaChanged = rota != sent->second;
  return TDayFrom::Changed;
}

void DropOldDates(TRotaBase& base, const TDate& monday) {
  // For a Monday M and 4 weeks either side, M - 28 to M + 34 stay, both ends included: nine whole
  // weeks.
  const TDate first = AddDays(monday, -7 * kRotaBaseWeeks);
  const TDate last = AddDays(monday, 7 * (kRotaBaseWeeks + 1) - 1);
  std::erase_if(base, [&](const auto& entry) { return entry.first < first || entry.first > last; });
}
