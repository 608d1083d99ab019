/*
 * Holds roster lines to their byte limit by throwing an error whose text is built here, with or
 * without the line's place. The whole-roster check passes each line to the single-line one and so
 * ends at the first that is too long.
 */
#include "roster/line_cap.h"

#include <string>

#include "text/message_text.h"
namespace {

std::string TooLongText(std::size_t bytes) {
  return Tr("%s bytes in GBK, more than the %s a roster line may hold",
            {std::to_string(bytes), std::to_string(TDutyRoster::kMaxLineBytes)});
}

}  // namespace

ERosterLineTooLong::ERosterLineTooLong(std::size_t bytes) : std::length_error(TooLongText(bytes)) {}

// Days count from 1 and captions from 0, so day 2 takes the caption at index 1.
ERosterLineTooLong::ERosterLineTooLong(int day, int line, std::size_t bytes)
    : std::length_error(
          Tr("%s line %s is %s", {kDayTabCaptions.at(day - 1), std::to_string(line), TooLongText(bytes)})) {}

void CheckRosterLine(std::string_view text) {
  // Bytes are counted, not characters; a line of exactly the limit passes.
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
