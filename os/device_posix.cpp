/*
 * Wraps the POSIX calls that open, lock and identify terminals and other files, reporting failure
 * through a TUniqueFd that is not open, false or nullopt rather than by throwing.
 */
#include "os/device_posix.h"
#include "os/device_identity.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

TUniqueFd OpenDeviceFd(const std::string& path, int flags) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return TUniqueFd(fd);
}

bool LockExclusiveNow(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool NameExists(const std::string& path) {
  struct stat st {};
  // False also when lstat fails for another reason, such as a directory that may not be searched.
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<dev_t> CharacterDeviceOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  // st_rdev is the device the node stands for; st_dev would be the file system the node lies on.
  return st.st_rdev;
}

TUniqueFd OpenPseudoTerminalMaster(std::string& slavePath) {
  TUniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.IsOpen()) return master;
  char path[128];
  int rc = 0;
  // grantpt and unlockpt leave their reason in errno, ptsname_r returns it; `rc` brings both
  // together.
  if (::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0)
    rc = errno;
  else
    rc = ::ptsname_r(master.Get(), path, sizeof path);
  if (rc != 0) {
    // Closing the master must not change the reason.
    master.Close();
    errno = rc;
    return TUniqueFd();
  }
  slavePath = path;
  return master;
}

std::string DeviceIdentity(const std::string& device) {
  struct stat st {};
  // stat follows links, so a link and its terminal agree. The prefixes keep a device number from
  // matching an inode or a path.
  if (::stat(device.c_str(), &st) == 0)
    return S_ISCHR(st.st_mode) ? "character device " + std::to_string(st.st_rdev)
                               : "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(device, error);
  return "name " + (error ? std::filesystem::path(device) : absolute).lexically_normal().string();
}
