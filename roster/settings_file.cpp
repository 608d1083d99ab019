#include "roster/settings_file.h"

#include "os/io_error.h"
#include "roster/settings_format.h"

void LoadSettings(TSettingsStore& store, const std::string& path, TDutyRoster& roster, TLinkSettings& link) {
  if (const std::optional<std::string> bytes = store.ReadFile(path)) ParseSettings(*bytes, roster, link);
}

void SaveSettings(TSettingsStore& store, const std::string& path, const TDutyRoster& roster,
                  const TLinkSettings& link) {
  store.ReplaceFile(path, FormatSettings(roster, link));
}

void BackUpSettingsFile(TSettingsStore& store, const std::string& path) {
  const std::string backup = path + ".bak";
  std::optional<std::string> bytes;
  try {
    bytes = store.ReadFile(path);
  } catch (const EInOutError&) {
    store.RenameFile(path, backup);
    return;
  }
  if (bytes) store.ReplaceFile(backup, *bytes);
}

void LoadSettings(TDutyRoster& roster, TLinkSettings& link) {
  LoadSettings(SystemSettingsStore(), kSettingsFileName, roster, link);
}

void SaveSettings(const TDutyRoster& roster, const TLinkSettings& link) {
  SaveSettings(SystemSettingsStore(), kSettingsFileName, roster, link);
}

void BackUpSettingsFile() { BackUpSettingsFile(SystemSettingsStore(), kSettingsFileName); }
