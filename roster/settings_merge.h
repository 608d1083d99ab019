#pragma once

#include <vector>

#include "roster/duty_roster.h"
#include "roster/link_settings.h"

// The fields of the settings file, as one writer holds them.
struct TSettingsFields {
  TDutyRoster roster;
  TLinkSettings link;
};

// What a writer saves when the file changed under it, field by field. The
// fields are named by their line in the file: 1 the port number, 2 the
// speed choice, 3 to 30 the roster lines in roster order.
struct TSettingsMerge {
  static constexpr int kPortLine = 1;
  static constexpr int kSpeedLine = 2;
  static constexpr int kFirstRosterLine = 3;

  TSettingsFields fields;
  std::vector<int> taken;        // the lines whose value came from the file
  std::vector<int> bothChanged;  // the lines changed on both sides, to different values
};

// Merges `mine`, a writer's copy of `base`, with `theirs`, what the file
// holds now, also started from `base`: a field takes mine's value when mine
// changed it, otherwise theirs'. A field both changed to different values
// keeps mine's and is listed in bothChanged; one both changed alike is no
// conflict. The speed text is mine's unless the speed choice is taken from
// theirs, which then shows that entry's text. Lines in file order.
TSettingsMerge MergeSettings(const TSettingsFields& base, const TSettingsFields& mine,
                             const TSettingsFields& theirs);
