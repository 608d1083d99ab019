#include "roster/duty_roster.h"

#include <stdexcept>

// GBK bytes, kept as escapes so the source's own encoding cannot change them.
const std::array<std::string, TDutyRoster::kLinesPerDay> kDefaultRosterLines = {
    "\xd6\xb5\xb0\xe0\xc1\xec\xb5\xbc\x20\x20\xd6\xdc\xc4\xb3\xbc\xd7",  // 值班领导  周某甲
    "\xb7\xd6\xbe\xd6\xd7\xdc\xd6\xb5\x20\x20\xce\xe2\xc4\xb3\xd2\xd2",  // 分局总值  吴某乙
    "\xd6\xb8\x20\xbb\xd3\x20\xca\xd2\x20\x20\xd6\xa3\xc4\xb3\xb1\xfb",  // 指 挥 室  郑某丙
    "\xd6\xb5\x20\xb0\xe0\x20\xd4\xb1\x20\x20\xb7\xeb\xc4\xb3\xb6\xa1",  // 值 班 员  冯某丁
};

const std::array<const char*, TDutyRoster::kDays> kDayTabCaptions = {
    "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日",
};

TDutyRoster::TDutyRoster() {
  for (int i = 0; i < kLines; ++i) lines_[i] = kDefaultRosterLines[i % kLinesPerDay];
}

int RosterIndex(int day, int line) {
  if (day < 1 || day > TDutyRoster::kDays || line < 1 || line > TDutyRoster::kLinesPerDay)
    throw std::out_of_range("roster day or line out of range");
  return TDutyRoster::kLinesPerDay * (day - 1) + (line - 1);
}

int EditBoxNumber(int day, int line) { return RosterIndex(day, line) + 2; }

const std::string& TDutyRoster::Line(int day, int line) const { return lines_[RosterIndex(day, line)]; }

void TDutyRoster::SetLine(int day, int line, std::string text) {
  lines_[RosterIndex(day, line)] = std::move(text);
}
