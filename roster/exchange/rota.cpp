/*
 * Reads a dated duty table, lays one week of it over the settings' roster, and writes such a table
 * for filling in. ParseRota sets a faulty row aside where it can; WeekOfRota throws the first such
 * fault dated within its week and passes the others on as skipped. KeepRotaDays takes the week
 * WeekOfRota made and records the days that came from the rota in the roster and in the base,
 * which WeekOfRota hands to DayFromRota.
 */
#include "roster/exchange/rota.h"

#include <cctype>

#include "roster/line_cap.h"
#include "text/gbk_text.h"
#include "text/utf8_text.h"
#include "text/message_text.h"
#include "roster/exchange/csv_table.h"

namespace {

constexpr std::size_t kDateColumn = 1;
constexpr std::size_t kCells = 1 + TDutyRoster::kLinesPerDay;

// The header is optional: the first row counts as one only when its first cell is "date" in any
// letter case, and is read as data otherwise.
bool IsHeader(const TCsvText& file) {
  if (file.records.empty()) return false;
  std::string first = file.records[0][0];
  for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return first == "date";
}

TDate DateOfRow(const TCsvText& file, std::size_t row) {
  const std::string gbk = ReadCsvCell(GbkOfCell, file, row, kDateColumn);
  // Going through GBK and back to UTF-8 lets the one date parser serve files of both encodings.
  if (const std::optional<TDate> date = ParseSpreadsheetDate(Utf16ToUtf8(GbkToUtf16(gbk)))) return *date;
  throw ECsvError(row, kDateColumn,
                  gbk.empty() ? Tr("no date: a row's first cell is its date")
                              : Tr("not a date: give 2027-01-04, 2027/1/4 or 2027年1月4日"));
}

// The four lines of a row whose date was read; ECsvError at its first fault.
TRotaRow RowLines(const TCsvText& file, std::size_t row) {
  const TCsvRecord& record = file.records[row - 1];
  // Unlike RosterFromCsv, a short row is refused, and the error points at the first cell left out:
  // column 4 for a row of 3.
  if (record.size() < kCells)
    throw ECsvError(row, record.size() + 1,
                    record.size() == 1 ? Tr("a row has a date and four lines, this one 1 cell")
                                       : Tr("a row has a date and four lines, this one %s cells",
                                            {std::to_string(record.size())}));
  for (std::size_t column = kCells + 1; column <= record.size(); ++column)
    if (!record[column - 1].empty()) throw ECsvError(row, column, Tr(kFourLinesOnly));
  TRotaRow read{row, {}};
  for (std::size_t line = 0; line < read.lines.size(); ++line) {
    read.lines[line] = ReadCsvCell(RosterLineOfCell, file, row, line + 2);
    try {
      CheckRosterLine(read.lines[line]);
    } catch (const ERosterLineTooLong& e) {
      throw ECsvError(row, line + 2, e.what());
    }
  }
  return read;
}

}  // namespace

TRota ParseRota(std::string_view bytes) {
  const TCsvText file = ParseCsvText(bytes, std::nullopt);
  TRota rota;
  std::map<TDate, std::size_t> dated;  // the row of each date read, good or bad
  for (std::size_t r = IsHeader(file) ? 1 : 0; r < file.records.size(); ++r) {
    const std::size_t row = r + 1;
    if (IsEmptyCsvRecord(file.records[r])) continue;
    std::optional<TDate> date;
    try {
      // Stays empty if DateOfRow throws, so the handler can tell a row without a readable date
      // from a dated one with a later fault.
      date = DateOfRow(file, row);
      // On a repeated date emplace keeps the earlier row, so the row stored differs from this one;
      // that is how the handler recognises the case and rethrows. For any other fault the two are
      // equal.
      if (const auto [at, added] = dated.emplace(*date, row); !added)
        throw ECsvError(
            row, kDateColumn,
            Tr("%s is given twice, in row %s too", {IsoDateText(*date), std::to_string(at->second)}));
      rota.days.emplace(*date, RowLines(file, row));
    } catch (const ECsvError& e) {
      // A date twice leaves no telling which row the week should have.
      if (date && dated.at(*date) != row) throw;
      rota.faults.push_back({e, date});
    }
  }
  return rota;
}

TRotaWeek WeekOfRota(const TRota& rota, const TDate& date, const TDutyRoster& settings,
                     const TRotaBase& base) {
  // Days the rota does not list keep the settings' lines from this copy.
  TRotaWeek week{settings, {}, {}};
  const TDate monday = MondayOf(date);
  const TDate sunday = AddDays(monday, TDutyRoster::kDays - 1);
  for (const TRotaFault& fault : rota.faults) {
    // A fault without a date cannot be placed in a week, so it is skipped like those of other
    // weeks.
    if (fault.date && monday <= *fault.date && *fault.date <= sunday) throw fault.error;
    week.skipped.push_back(fault);
  }
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    TRotaDay& shown = week.days[day - 1];
    shown.date = AddDays(monday, day - 1);
    const auto listed = rota.days.find(shown.date);
    if (listed == rota.days.end()) continue;
    shown.rotaRow = listed->second.row;
    shown.rotaLines = listed->second.lines;
    shown.from = DayFromRota(base, shown.date, LinesOfDay(settings, day), shown.rotaLines, shown.rotaChanged);
    if (shown.from == TDayFrom::Rota)
      for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
        week.roster.SetLine(day, line, shown.rotaLines[line - 1]);
  }
  return week;
}

// The result speaks of the roster only: the base may have changed even when this returns false.
bool KeepRotaDays(const TRotaWeek& week, const TDutyRoster& madeOver, TDutyRoster& roster, TRotaBase& base) {
  const TDutyRoster before = roster;
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    const TRotaDay& sent = week.days[day - 1];
    if (sent.from != TDayFrom::Rota) continue;
    base[sent.date] = sent.rotaLines;
    // A day that no longer has the lines of `madeOver` keeps its present text; the base has taken
    // the rota's lines for it all the same.
    if (LinesOfDay(roster, day) != LinesOfDay(madeOver, day)) continue;
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      roster.SetLine(day, line, sent.rotaLines[line - 1]);
  }
  DropOldDates(base, week.days[0].date);
  return roster != before;
}

std::string RotaTemplate(const TDutyRoster& roster, const TDate& from, int weeks, TCsvEncoding encoding,
                         std::vector<TCsvLoss>* losses) {
  std::string out(encoding == TCsvEncoding::Utf8 ? kUtf8ByteOrderMark : "");
  out += FormatCsvRecord({"date", "line1", "line2", "line3", "line4"});
  const TDate monday = MondayOf(from);
  // i runs on across the weeks: 7 gives day 1 again but the date of the second Monday, so every
  // week repeats the same roster.
  for (int i = 0; i < weeks * TDutyRoster::kDays; ++i) {
    const int day = i % TDutyRoster::kDays + 1;
    TCsvRecord record = {IsoDateText(AddDays(monday, i))};
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      record.push_back(CellOfRosterLine(roster.Line(day, line), encoding));
    out += FormatCsvRecord(record);
  }
  // Losses depend on the roster's lines and not on the date, so each is listed once however many
  // weeks are written.
  if (losses)
    for (int day = 1; day <= TDutyRoster::kDays; ++day)
      for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
        if (std::optional<std::string> why = CellLoss(roster.Line(day, line), encoding))
          losses->push_back({day, line, *why});
  return out;
}
