#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "os/file_lock.h"
#include "os/io_error.h"
#include "os/file_store.h"
#include "roster/settings_merge.h"

// A failed UpdateSettingsFile: the store's error, and whether it came while
// reading the file or while locking or writing it. what() is the store's.
class ESettingsUpdateError : public EInOutError {
 public:
  enum class TStep { Read, Write };
  ESettingsUpdateError(TStep step, const EInOutError& cause) : EInOutError(cause), step_(step) {}
  TStep Step() const { return step_; }

 private:
  TStep step_;
};

// Changes the fields in place; true when the file is to be written.
using TSettingsChange = std::function<bool(TSettingsFields&)>;

// One read-modify-write of the settings file at `path`, as the writers other
// than the window's save make it: the file's lock (LockForUpdate, waiting up
// to `wait`) from before the read until after the write, so that nothing
// else writes the file in between; the file read with the program's rules
// (LoadSettings: the defaults when there is none); `change`; and the save
// (SaveSettings) when `change` returns true; then `saved`, when given, still
// under the lock, for a file that goes with the settings. Nothing is written
// unless the file loaded whole and `change` returned. Throws EFileLockTimeout when the
// lock is not had in time and ELockFileError when its lock file cannot be
// used, as the store throws them; ESettingsUpdateError for the store's other
// failures; and whatever `change` throws, as it is.
void UpdateSettingsFile(TFileStore& store, const std::string& path, std::chrono::milliseconds wait,
                        const TSettingsChange& change, const std::function<void()>& saved = {});
