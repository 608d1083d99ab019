#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/duty_roster.h"
#include "roster/exchange/csv_cells.h"

// The week's roster as a spreadsheet file: the header "day,line1,line2,
// line3,line4", then one row per day, Monday first, the day's name (星期一 ...
// 星期日) and its four lines, in the quoting of csv_table.h and the cell
// rules of csv_cells.h.

// A roster line whose cell does not read back as the line, and why (CellLoss).
struct TCsvLoss {
  int day = 0;
  int line = 0;
  std::string why;
};

// The file's bytes (CellOfRosterLine for each line). `losses`, when given,
// receives each line the file does not give back as it is, day by day.
std::string RosterToCsv(const TDutyRoster& roster, TCsvEncoding encoding,
                        std::vector<TCsvLoss>* losses = nullptr);

// Reads such a file into `roster`, all or nothing, in the encoding `told` or
// the one ParseCsvText finds. The first row is the header, whatever it says.
// Each day's row starts with its name, its number 1..7 or nothing (then the
// row's place counts: the first after the header is Monday), then up to four
// lines (RosterLineOfCell; the ones left out are empty); empty fields beyond
// the fourth line and empty rows after the last day are passed over. Throws
// ECsvError naming the row and column of the first fault: malformed quoting,
// bytes that are not UTF-8 where UTF-8 is meant, a day that is not one, a day
// given twice or missing, a fifth line, a control character in a line, a
// character without a GBK form. `roster` is then unchanged.
void RosterFromCsv(std::string_view bytes, TDutyRoster& roster,
                   std::optional<TCsvEncoding> told = std::nullopt);
