#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "roster/duty_roster.h"

// A line given to the roster that is longer than TDutyRoster::kMaxLineBytes.
class ERosterLineTooLong : public std::length_error {
 public:
  // what(): "40000 bytes in GBK, more than the 32768 a roster line may hold".
  explicit ERosterLineTooLong(std::size_t bytes);
  // what(): "星期二 line 3 is 40000 bytes in GBK, more than the 32768 a
  // roster line may hold", naming line `line` of day `day`.
  ERosterLineTooLong(int day, int line, std::size_t bytes);
};

// Throws ERosterLineTooLong (without its place) when `text` is longer than a
// roster line may be.
void CheckRosterLine(std::string_view text);

// Throws ERosterLineTooLong naming the first line of `roster`, in roster
// order, that is longer than a roster line may be.
void CheckRosterLines(const TDutyRoster& roster);

// The same for `text` as line `line` of day `day`.
void CheckRosterLine(int day, int line, std::string_view text);
