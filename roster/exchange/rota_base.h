#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "roster/duty_roster.h"
#include "roster/exchange/calendar_date.h"

// The rota's base: for each date, the rota's four lines that a send last
// took for it and put into the settings file. A day whose settings lines
// are no longer its base was changed by a person (the window, set, import),
// and a send from the rota keeps that change rather than taking the rota's
// row again.

using TDayLines = std::array<std::string, TDutyRoster::kLinesPerDay>;
using TRotaBase = std::map<TDate, TDayLines>;

// The base of the settings file at `settingsPath`: "<path>.rota-base".
std::string RotaBasePath(const std::string& settingsPath);

// The base file's bytes: a spreadsheet file in GBK, the settings file's own
// encoding, so that every line comes back byte for byte: the header
// "date,line1,line2,line3,line4", then one row a date, oldest first, the
// date as "2027-01-04", each line a cell as CellOfRosterLine makes it.
std::string RotaBaseText(const TRotaBase& base);

// The base a file holds (RotaBaseText's format). Throws ECsvError, naming
// the row and column, for anything else: a missing header, a date that is
// not "2027-01-04" or is given twice, a row of other than five cells, a line
// the roster cannot hold.
TRotaBase ParseRotaBase(std::string_view bytes);

// The day's four lines in `roster`.
TDayLines LinesOfDay(const TDutyRoster& roster, int day);

// Where a day of a week from the rota takes its lines.
enum class TDayFrom {
  Settings,  // the rota does not list the date
  Rota,      // the rota's row of the date
  Changed,   // the settings file's, changed by a person since a send took the rota's row
};

// The rule for a date the rota lists: the rota's row unless the settings'
// lines differ from the date's base and from the row, which is then
// Changed. A date without a base takes the row. `rotaChanged` is set to
// whether the row differs from the base too (both changed: a conflict the
// planner should see); false for Rota.
TDayFrom DayFromRota(const TRotaBase& base, const TDate& date, const TDayLines& settings,
                     const TDayLines& rota, bool& rotaChanged);

// The base as a send of the week of `monday` leaves it: dates more than
// kRotaBaseWeeks weeks before or after that week are dropped, so that the
// file stays a few KB.
inline constexpr int kRotaBaseWeeks = 4;
void DropOldDates(TRotaBase& base, const TDate& monday);
