#pragma once

#include <string>
#include <string_view>

#include "roster/duty_roster.h"

// The week's roster as a spreadsheet file: the header "day,line1,line2,
// line3,line4", then one row per day, Monday first, the day's name (星期一 ...
// 星期日) and its four lines, in the quoting of csv_table.h.

enum class TCsvEncoding {
  Utf8,  // with a byte-order mark, which spreadsheets on Windows look for
  Gbk,   // the lines' bytes as they are, as Chinese Windows spreadsheets save
};

// The file's bytes. In UTF-8 a line's bytes that are not GBK show as U+FFFD.
std::string RosterToCsv(const TDutyRoster& roster, TCsvEncoding encoding);

// Reads such a file into `roster`, all or nothing. UTF-8 when it starts with
// a byte-order mark or is valid UTF-8 throughout, otherwise GBK. The first
// row is the header, whatever it says. Each day's row starts with its name,
// its number 1..7 or nothing (then the row's place counts: the first after
// the header is Monday), then up to four lines (the ones left out are empty);
// empty fields beyond the fourth line and empty rows after the last day are
// passed over. Throws ECsvError naming the row and column of the first fault:
// malformed quoting, a day that is not one, a day given twice or missing, a
// fifth line, a line break in a line, a character without a GBK form, bytes
// that are not GBK. `roster` is then unchanged.
void RosterFromCsv(std::string_view bytes, TDutyRoster& roster);
