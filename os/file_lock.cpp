/*
 * Forms the lock file's name and the message of a lock wait that ran out.
 */
#include "os/file_lock.h"

namespace {

std::string WaitText(std::chrono::milliseconds wait) {
  const long long ms = wait.count();
  // Whole seconds are shown as such: 5000 gives "5 s", 1500 gives "1500 ms".
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

EFileLockTimeout::EFileLockTimeout(const std::string& path, const std::string& lockPath,
                                   std::chrono::milliseconds wait)
    : std::runtime_error(path + " is being changed by another program: its lock " + lockPath +
                         " was not free within " + WaitText(wait)) {}

std::string LockFileName(const std::string& path) { return path + ".lock"; }
