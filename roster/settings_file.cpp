/*
 * Loads, saves and backs up the settings as whole byte strings: the store moves the bytes, and
 * ParseSettings and FormatSettings turn them into fields and back. The overloads without a store
 * pass on the system's store and the fixed file name.
 */
#include "roster/settings_file.h"

#include "os/io_error.h"
#include "roster/settings_format.h"

void LoadSettings(TFileStore& store, const std::string& path, TDutyRoster& roster, TLinkSettings& link) {
  if (const std::optional<std::string> bytes = store.ReadFile(path)) ParseSettings(*bytes, roster, link);
}

// Two numbers of at most 11 bytes and 28 lines at the cap, each with its CR LF.
static_assert(2 * (11 + 2) + TDutyRoster::kLines * (TDutyRoster::kMaxLineBytes + 2) <=
              TFileStore::kMaxFileBytes);

void SaveSettings(TFileStore& store, const std::string& path, const TDutyRoster& roster,
                  const TLinkSettings& link) {
  // The text is built and measured before the store is touched, so a refused size leaves the old
  // file alone.
  const std::string bytes = FormatSettings(roster, link);
  // The next start would refuse it and show the defaults.
  if (bytes.size() > TFileStore::kMaxFileBytes)
    throw EInOutError(EInOutError::kFileTooLarge, Tr(TFileStore::kTooLargeText));
  store.ReplaceFile(path, bytes);
}

void BackUpSettingsFile(TFileStore& store, const std::string& path) {
  const std::string backup = path + ".bak";
  std::optional<std::string> bytes;
  try {
    bytes = store.ReadFile(path);
  } catch (const EInOutError&) {
    // Moving needs none of the bytes that could not be read. Afterwards nothing stands at `path`
    // until the next save.
    store.RenameFile(path, backup);
    return;
  }
  // A copy leaves the original in place should the save that follows fail. With no file, an older
  // backup stays.
  if (bytes) store.ReplaceFile(backup, *bytes);
}

void LoadSettings(TDutyRoster& roster, TLinkSettings& link) {
  LoadSettings(SystemFileStore(), kSettingsFileName, roster, link);
}

void SaveSettings(const TDutyRoster& roster, const TLinkSettings& link) {
  SaveSettings(SystemFileStore(), kSettingsFileName, roster, link);
}

void BackUpSettingsFile() { BackUpSettingsFile(SystemFileStore(), kSettingsFileName); }
