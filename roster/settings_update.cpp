/*
 * Runs one read, change and write of the settings file under its lock, and marks the store's
 * errors with the step that failed. The lock is held by a local until the function ends, by return
 * or by exception.
 */
#include "roster/settings_update.h"

#include <memory>

#include "roster/settings_file.h"

void UpdateSettingsFile(TFileStore& store, const std::string& path, std::chrono::milliseconds wait,
                        const TSettingsChange& change, const std::function<void()>& saved) {
  using TStep = ESettingsUpdateError::TStep;
  std::unique_ptr<TFileLock> lock;
  try {
    lock = store.LockForUpdate(path, wait);
  } catch (const ELockFileError&) {
    // It names the lock file, which is not `path`.
    throw;
  } catch (const EInOutError& e) {
    throw ESettingsUpdateError(TStep::Write, e);
  }
  TSettingsFields fields;
  try {
    LoadSettings(store, path, fields.roster, fields.link);
  } catch (const EInOutError& e) {
    // Leaving here keeps partly loaded fields from reaching `change` or the save.
    throw ESettingsUpdateError(TStep::Read, e);
  }
  if (change(fields)) {
    try {
      SaveSettings(store, path, fields.roster, fields.link);
    } catch (const EInOutError& e) {
      throw ESettingsUpdateError(TStep::Write, e);
    }
  }
  // Runs even when `change` returned false and nothing was written.
  if (saved) saved();
}
