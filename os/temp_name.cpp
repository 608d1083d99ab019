/*
 * Builds the names of temporary files and reads the process id back out of them, with one shared
 * mark keeping both directions in step.
 */
#include "os/temp_name.h"

namespace {

constexpr char kTempMark[] = ".tmp-";

}  // namespace

std::string TempFileName(const std::string& target, unsigned long processId, int attempt) {
  return target + kTempMark + std::to_string(processId) + "-" + std::to_string(attempt);
}

std::optional<unsigned long> TempFileOwner(const std::string& name, const std::string& targetName) {
  const std::string prefix = targetName + kTempMark;
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string rest = name.substr(prefix.size());
  const std::size_t dash = rest.find('-');
  // Both sides of the first dash must be non-empty and all digits: "12-3" gives 12, "12-" and
  // "12-3x" nothing. At most nine digits are taken, so stoul cannot overflow a 32-bit long.
  if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() || dash > 9 ||
      rest.find_first_not_of("0123456789", dash + 1) != std::string::npos ||
      rest.find_first_not_of("0123456789") != dash)
    return std::nullopt;
  const unsigned long pid = std::stoul(rest.substr(0, dash));
  if (pid == 0) return std::nullopt;
  return pid;
}
