/*
 * Saves one writer's settings over a file that another may have changed since, merging field by
 * field against their common base. SaveMergedSettings reads the file again, merges, backs up what
 * would be lost and then writes; the caller's lock must span all of it, or a write in between
 * would be overwritten unseen.
 */
#include "roster/settings_merge.h"

#include <optional>

#include "os/io_error.h"
#include "roster/settings_file.h"
#include "roster/settings_format.h"

std::optional<TSettingsFields> FieldsOnDisk(TFileStore& store, const std::string& path) {
  const std::optional<std::string> bytes = store.ReadFile(path);
  if (!bytes) return std::nullopt;
  // ParseSettings may throw halfway, and filling a local keeps half-read fields from the caller.
  TSettingsFields fields;
  ParseSettings(*bytes, fields.roster, fields.link);
  return fields;
}

TSettingsMerge MergeSettings(const TSettingsFields& base, const TSettingsFields& mine,
                             const TSettingsFields& theirs) {
  // The result starts as `mine`, so only fields taken from `theirs` are set below.
  TSettingsMerge merge{mine, {}, {}};
  // Whether mine's value stands for the field of `line`: the two values of
  // each side are compared against base's.
  auto keepsMine = [&merge](int line, const auto& baseValue, const auto& mineValue, const auto& theirsValue) {
    // With base 1, mine 2 and theirs 3, the line goes to bothChanged and 2 stays; with mine still
    // 1, it goes to `taken` and 3 is used.
    const bool mineChanged = mineValue != baseValue;
    if (mineChanged && theirsValue != baseValue && theirsValue != mineValue)
      merge.bothChanged.push_back(line);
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

TMergedSave SaveMergedSettings(TFileStore& store, const std::string& path, const TSettingsFields& base,
                               const TSettingsFields& mine) {
  std::optional<TSettingsFields> onDisk;
  bool unreadable = false;
  try {
    onDisk = FieldsOnDisk(store, path);
  } catch (const EInOutError&) {
    // A bad number lands here too, as ParseSettings throws the same type.
    unreadable = true;
  }
  // With `base` as theirs no field counts as changed on disk, so the result is `mine` and both
  // lists stay empty.
  TMergedSave saved{MergeSettings(base, mine, onDisk.value_or(base)), unreadable, false};
  saved.backedUp = unreadable || !saved.merge.bothChanged.empty();
  // What the other program wrote stays within reach.
  if (saved.backedUp) BackUpSettingsFile(store, path);
  SaveSettings(store, path, saved.merge.fields.roster, saved.merge.fields.link);
  return saved;
}
