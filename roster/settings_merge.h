#pragma once

#include <optional>
#include <string>
#include <vector>

#include "roster/duty_roster.h"
#include "roster/link_settings.h"
#include "os/file_store.h"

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

// The fields the file holds now; nullopt when there is no file, which
// leaves nothing to take in. Throws EInOutError when it cannot be read.
std::optional<TSettingsFields> FieldsOnDisk(TFileStore& store, const std::string& path);

// What a merging save wrote.
struct TMergedSave {
  TSettingsMerge merge;
  // The file could not be read again: mine's values were written whole.
  bool unreadable = false;
  // The file as it was is kept as "<path>.bak": unreadable, or some field
  // in merge.bothChanged.
  bool backedUp = false;
};

// The save of a writer that loaded `base` from `path` and holds `mine`, for
// a caller that holds the file's lock (TFileStore::LockForUpdate): reads
// the file again, merges (MergeSettings; with `base` as theirs when the file
// is gone, and mine whole when it can no longer be read), keeps the file as
// it was as "<path>.bak" (BackUpSettingsFile) when mine's values overwrite
// another writer's or an unreadable file, then writes the merge
// (SaveSettings). Throws EInOutError from the backup, before anything is
// written, and from the write.
TMergedSave SaveMergedSettings(TFileStore& store, const std::string& path, const TSettingsFields& base,
                               const TSettingsFields& mine);
