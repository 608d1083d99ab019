/*
 * Makes the lock file's name and the timeout message that names both the file and its lock.
 */
#include "os/file_lock.h"

#include "text/message_text.h"

namespace {

// Whole seconds are told in seconds, other waits in milliseconds: 5000 gives "5 s", 1500 gives
// "1500 ms".
std::string WaitText(std::chrono::milliseconds wait) {
  const long long ms = wait.count();
  return ms % 1000 == 0 ? Tr("%s s", {std::to_string(ms / 1000)}) : Tr("%s ms", {std::to_string(ms)});
}

}  // namespace

EFileLockTimeout::EFileLockTimeout(const std::string& path, const std::string& lockPath,
                                   std::chrono::milliseconds wait)
    : std::runtime_error(Tr("%s is being changed by another program: its lock %s was not free within %s",
                            {path, lockPath, WaitText(wait)})) {}

std::string LockFileName(const std::string& path) { return path + ".lock"; }
