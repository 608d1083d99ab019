#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/duty_roster.h"
#include "roster/exchange/calendar_date.h"
#include "roster/exchange/csv_cells.h"
#include "roster/exchange/roster_csv.h"

// The dated rota: a spreadsheet file planned weeks ahead, one row a date,
// "date,line1,line2,line3,line4", a day's four lines beside its date. A day
// it does not list takes its lines from the settings file.

// One row: where it stands in the file, and its four lines in GBK.
struct TRotaRow {
  std::size_t row = 0;
  std::array<std::string, TDutyRoster::kLinesPerDay> lines;
};

using TRota = std::map<TDate, TRotaRow>;

// Reads a rota file, its encoding, quoting and cells as for the spreadsheet
// file of the week (ParseCsvText, RosterLineOfCell: one apostrophe before a
// line dropped, a line break a space). A first row whose first cell is
// "date" (in any case) is the header; rows whose cells are all empty are
// passed over; an empty file is an empty rota. Every other row has a date
// (ParseSpreadsheetDate) and four lines; empty cells after the fifth are
// passed over. Throws ECsvError at the first fault, naming its row and
// column: malformed quoting or encoding, a date that is none, a date given
// twice, a row of fewer than five cells or with text after the fifth, a line
// the roster cannot hold (RosterLineOfCell, or longer than
// TDutyRoster::kMaxLineBytes). Rows of any week are checked alike.
TRota ParseRota(std::string_view bytes);

// Where a day of a week from the rota took its lines.
struct TRotaDay {
  TDate date;
  std::optional<std::size_t> rotaRow;  // nullopt: from the settings file
};

// The week, Monday to Sunday, that holds a date.
struct TRotaWeek {
  TDutyRoster roster;
  std::array<TRotaDay, TDutyRoster::kDays> days;
};

// The week that holds `date`: each day the rota's lines of its date, or
// `settings`' lines of that weekday when the rota does not list it.
TRotaWeek WeekOfRota(const TRota& rota, const TDate& date, const TDutyRoster& settings);

// After a send of `week`: the lines of the days it took from the rota put
// into `roster`, the settings' week, so that the window shows what the panel
// does; the other days stay. True when that changed `roster`.
bool CopyRotaDays(const TRotaWeek& week, TDutyRoster& roster);

// A rota to fill in: the header, then `weeks` weeks of rows from the Monday
// of `from`, each date with the lines `roster` holds for its weekday
// (CellOfRosterLine), dates as "2027-01-04"; UTF-8 with its byte-order mark
// or GBK. `losses`, when given, receives each roster line the file does not
// give back as it is (CellLoss), once for its weekday.
std::string RotaTemplate(const TDutyRoster& roster, const TDate& from, int weeks, TCsvEncoding encoding,
                         std::vector<TCsvLoss>* losses = nullptr);
