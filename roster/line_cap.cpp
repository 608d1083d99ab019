#include "roster/line_cap.h"

#include <string>

namespace {

std::string TooLongText(std::size_t bytes) {
  return std::to_string(bytes) + " bytes in GBK, more than the " +
         std::to_string(TDutyRoster::kMaxLineBytes) + " a roster line may hold";
}

}  // namespace

ERosterLineTooLong::ERosterLineTooLong(std::size_t bytes) : std::length_error(TooLongText(bytes)) {}

ERosterLineTooLong::ERosterLineTooLong(int day, int line, std::size_t bytes)
    : std::length_error(std::string(kDayTabCaptions.at(day - 1)) + " line " + std::to_string(line) + " is " +
                        TooLongText(bytes)) {}

void CheckRosterLine(std::string_view text) {
  if (text.size() > TDutyRoster::kMaxLineBytes) throw ERosterLineTooLong(text.size());
}

void CheckRosterLine(int day, int line, std::string_view text) {
  if (text.size() > TDutyRoster::kMaxLineBytes) throw ERosterLineTooLong(day, line, text.size());
}

void CheckRosterLines(const TDutyRoster& roster) {
  for (int day = 1; day <= TDutyRoster::kDays; ++day)
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      CheckRosterLine(day, line, roster.Line(day, line));
}
