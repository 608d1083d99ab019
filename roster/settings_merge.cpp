/*
 * Merges field by field with one rule: the result starts as a copy of mine, and a field is
 * overwritten only when theirs alone changed it. Port, speed and roster lines pass through the
 * same lambda in file order, which leaves both lists of line numbers sorted.
 */
#include "roster/settings_merge.h"

TSettingsMerge MergeSettings(const TSettingsFields& base, const TSettingsFields& mine,
                             const TSettingsFields& theirs) {
  TSettingsMerge merge{mine, {}, {}};
  // Whether mine's value stands for the field of `line`: the two values of
  // each side are compared against base's.
  auto keepsMine = [&merge](int line, const auto& baseValue, const auto& mineValue, const auto& theirsValue) {
    const bool mineChanged = mineValue != baseValue;
    if (mineChanged && theirsValue != baseValue && theirsValue != mineValue)
      merge.bothChanged.push_back(line);
    // Equal values return before the line is listed as taken. With base 3, mine 3 and theirs 5,
    // theirs is taken; with mine 4, mine stays and the line is in bothChanged.
    if (mineChanged || theirsValue == mineValue) return true;
    merge.taken.push_back(line);
    return false;
  };
  if (!keepsMine(TSettingsMerge::kPortLine, base.link.PortNumber(), mine.link.PortNumber(),
                 theirs.link.PortNumber()))
    merge.fields.link.SetPortNumber(theirs.link.PortNumber());
  if (!keepsMine(TSettingsMerge::kSpeedLine, base.link.SpeedChoice(), mine.link.SpeedChoice(),
                 theirs.link.SpeedChoice()))
    merge.fields.link.SelectSpeed(theirs.link.SpeedChoice());
  for (int i = 0; i < TDutyRoster::kLines; ++i)
    if (!keepsMine(TSettingsMerge::kFirstRosterLine + i, base.roster.LineAt(i), mine.roster.LineAt(i),
                   theirs.roster.LineAt(i)))
      merge.fields.roster.SetLineAt(i, theirs.roster.LineAt(i));
  return merge;
}
