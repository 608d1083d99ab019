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
#include "roster/exchange/csv_table.h"
#include "roster/exchange/roster_csv.h"
#include "roster/exchange/rota_base.h"

// The dated rota: a spreadsheet file planned weeks ahead, one row a date,
// "date,line1,line2,line3,line4", a day's four lines beside its date. A day
// it does not list takes its lines from the settings file.

// One row: where it stands in the file, and its four lines in GBK.
struct TRotaRow {
  std::size_t row = 0;
  std::array<std::string, TDutyRoster::kLinesPerDay> lines;
};

// A row the rota passes over: its first fault, naming the row and the
// column, and its date when that could be read.
struct TRotaFault {
  ECsvError error;
  std::optional<TDate> date;
};

// A rota as read: the days of its good rows, and its bad rows in the file's order.
struct TRota {
  std::map<TDate, TRotaRow> days;
  std::vector<TRotaFault> faults;
};

// Reads a rota file, its encoding, quoting and cells as for the spreadsheet
// file of the week (ParseCsvText, RosterLineOfCell: one apostrophe before a
// line dropped, a line break a space). A first row whose first cell is
// "date" (in any case) is the header; rows whose cells are all empty are
// passed over; an empty file is an empty rota. Every other row has a date
// (ParseSpreadsheetDate) and four lines; empty cells after the fifth are
// passed over. A row with a date that is none, fewer than five cells, text
// after the fifth or a line the roster cannot hold (RosterLineOfCell, or
// longer than TDutyRoster::kMaxLineBytes) is a fault, its first one, rather
// than a day: whether that spoils a week is WeekOfRota's to say. Throws
// ECsvError, naming the row and column, for what spoils every week:
// malformed quoting or encoding, a date given twice (a bad row's date
// counted too).
TRota ParseRota(std::string_view bytes);

// Where a day of a week from the rota took its lines.
struct TRotaDay {
  TDate date;
  std::optional<std::size_t> rotaRow;  // the rota's row of the date; nullopt when it lists none
  TDayFrom from = TDayFrom::Settings;
  // Changed: the row's lines, which the settings' stand over, and whether
  // the row differs from the base too (DayFromRota).
  TDayLines rotaLines;
  bool rotaChanged = false;
};

// The week, Monday to Sunday, that holds a date.
struct TRotaWeek {
  TDutyRoster roster;
  std::array<TRotaDay, TDutyRoster::kDays> days;
  // The rota's bad rows the week was made without: those whose date could
  // not be read or lies in another week, in the file's order.
  std::vector<TRotaFault> skipped;
};

// The week that holds `date`: each day the rota's lines of its date, or
// `settings`' lines of that weekday when the rota does not list it or when
// a person changed them since a send took the rota's row (DayFromRota over
// `base`). Throws ECsvError for the first bad row whose date lies in that
// week: a week is made from the rota's rows for it whole, or not at all.
TRotaWeek WeekOfRota(const TRota& rota, const TDate& date, const TDutyRoster& settings,
                     const TRotaBase& base = {});

// After a send of `week`, made over the settings' week `madeOver`: each day
// it took from the rota gets the row's lines in `roster` (the settings' week
// as it is now), unless a person changed that day since `madeOver`, and
// becomes the date's base in `base` either way, so that a change made while
// the send ran stands at the next one. Days kept for a person move neither.
// True when `roster` changed.
bool KeepRotaDays(const TRotaWeek& week, const TDutyRoster& madeOver, TDutyRoster& roster, TRotaBase& base);

// A rota to fill in: the header, then `weeks` weeks of rows from the Monday
// of `from`, each date with the lines `roster` holds for its weekday
// (CellOfRosterLine), dates as "2027-01-04"; UTF-8 with its byte-order mark
// or GBK. `losses`, when given, receives each roster line the file does not
// give back as it is (CellLoss), once for its weekday.
std::string RotaTemplate(const TDutyRoster& roster, const TDate& from, int weeks, TCsvEncoding encoding,
                         std::vector<TCsvLoss>* losses = nullptr);
