#pragma once

#include <array>
#include <cstddef>
#include <string>

// The week's roster: seven days (1 = Monday ... 7 = Sunday) of four lines.
// A line is a byte string in the GBK code page, of any length, possibly
// empty; it is stored exactly as given, never trimmed or cut.
class TDutyRoster {
 public:
  static constexpr int kDays = 7;
  static constexpr int kLinesPerDay = 4;
  static constexpr int kLines = kDays * kLinesPerDay;
  // The longest line, in bytes, that the program lets anyone give it (the
  // window's edits, the tool's set and import): the 30 lines of a settings
  // file of such lines stay within what a load accepts. A longer line that
  // a file already holds is kept as it is.
  static constexpr std::size_t kMaxLineBytes = 32768;

  // Every day holds the four default lines.
  TDutyRoster();

  // day 1..7, line 1..4; anything else throws std::out_of_range.
  const std::string& Line(int day, int line) const;
  void SetLine(int day, int line, std::string text);

  // The 28 lines in roster order (day 1 line 1, day 1 line 2, ..., day 7
  // line 4), the order of the settings file and of the upload.
  const std::string& LineAt(int index) const { return lines_.at(index); }
  void SetLineAt(int index, std::string text) { lines_.at(index) = std::move(text); }

  friend bool operator==(const TDutyRoster&, const TDutyRoster&) = default;

 private:
  std::array<std::string, kLines> lines_;
};

// The four default lines of every day, in GBK: 16 bytes each.
extern const std::array<std::string, TDutyRoster::kLinesPerDay> kDefaultRosterLines;

// Index 0..27 of (day, line) in roster order.
int RosterIndex(int day, int line);

// The window's edit box holding line `line` of day `day`: Edit2 ... Edit29.
int EditBoxNumber(int day, int line);

// The tab captions of the seven days, in UTF-8: "星期一" ... "星期日".
extern const std::array<const char*, TDutyRoster::kDays> kDayTabCaptions;
