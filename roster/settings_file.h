#pragma once

#include <string>

#include "roster/duty_roster.h"
#include "roster/link_settings.h"
#include "os/file_store.h"

// The settings file's name; a bare name, so it lies in the working directory.
inline constexpr char kSettingsFileName[] = "zhiban.ini";

// Fills the roster and link settings from "zhiban.ini" with the reading rules
// of ParseSettings (roster/settings_format.h). When there is no such file
// (or it is a directory) nothing changes. Throws EInOutError: for a failed
// open or read nothing is applied; for a bad number the values read before
// it stay and the rest keep what they held.
void LoadSettings(TDutyRoster& roster, TLinkSettings& link);

// Writes the 30 lines of FormatSettings to "zhiban.ini", replacing the file
// whole or, on failure, leaving it exactly as it was (TFileStore::
// ReplaceFile). Throws EInOutError; "File access denied" for a read-only file,
// and "I/O error 223", writing nothing, when the lines come to more than a
// load accepts (TFileStore::kMaxFileBytes).
void SaveSettings(const TDutyRoster& roster, const TLinkSettings& link);

// Keeps "zhiban.ini" as it is now as "zhiban.ini.bak", replacing an older
// one: copied when it can be read, moved aside (renamed) when it cannot,
// nothing when there is no file (or it is a directory). For the save after
// a failed load, which would otherwise write the defaults over the roster.
// Throws EInOutError when the copy or the move fails.
void BackUpSettingsFile();

// The same on any file through any store.
void LoadSettings(TFileStore& store, const std::string& path, TDutyRoster& roster, TLinkSettings& link);
void SaveSettings(TFileStore& store, const std::string& path, const TDutyRoster& roster,
                  const TLinkSettings& link);
void BackUpSettingsFile(TFileStore& store, const std::string& path);
