#pragma once

#include <string>
#include <string_view>

#include "roster/settings_merge.h"

// The file beside the settings file `path` that keeps a window's values when
// its save at a signal could not be made: "<path>.unsaved".
std::string UnsavedValuesPath(const std::string& path);

// What a window keeps there: its values, then the values of the file it
// loaded or last saved, which the next start merges against, each as the
// settings file's 30 lines. The first 30 lines alone read as a settings file
// (orvessa-cli show --ini zhiban.ini.unsaved).
struct TUnsavedValues {
  TSettingsFields mine;
  TSettingsFields base;
};
std::string FormatUnsavedValues(const TUnsavedValues& values);
// Throws EInOutError "Invalid numeric input" for a damaged file.
TUnsavedValues ParseUnsavedValues(std::string_view bytes);
