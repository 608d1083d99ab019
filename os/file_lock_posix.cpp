#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>

#include "os/file_lock.h"
#include "os/io_error_posix.h"
#include "os/link_target_posix.h"
#include "os/unique_fd.h"

namespace {

constexpr std::chrono::milliseconds kPoll{10};

class TPosixFileLock final : public TFileLock {
 public:
  explicit TPosixFileLock(TUniqueFd fd) : fd_(std::move(fd)) {}

 private:
  // Closing the descriptor releases the lock.
  TUniqueFd fd_;
};

TUniqueFd OpenNoTerminal(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return TUniqueFd(fd);
}

// The lock file, made when missing; where the directory takes no new file
// and there is none, the target itself (see file_lock.h). `lockPath` is
// set to what was opened.
TUniqueFd OpenLockObject(const std::string& target, std::string& lockPath) {
  lockPath = LockFileName(target);
  // A missing folder is the file's fault as much as its lock file's: the
  // file is named then.
  auto failed = [&](int err) {
    return ELockFileError(InOutErrorFromErrno(err, TFileDirection::Write),
                          err == ENOENT || err == ENOTDIR ? target : lockPath);
  };
  TUniqueFd fd = OpenNoTerminal(lockPath, O_RDWR | O_CREAT, 0666);
  if (fd.IsOpen()) return fd;
  const int err = errno;
  if (err != EACCES && err != EPERM && err != EROFS) throw failed(err);
  // A lock file another user made, which this one may only read: flock
  // needs no more.
  fd = OpenNoTerminal(lockPath, O_RDONLY);
  if (fd.IsOpen()) return fd;
  if (errno != ENOENT) throw failed(errno);
  // O_NONBLOCK: a FIFO of that name must not hold the open up.
  fd = OpenNoTerminal(target, O_RDONLY | O_NONBLOCK);
  if (!fd.IsOpen()) throw failed(err);
  lockPath = target;
  return fd;
}

void Pause(std::chrono::milliseconds length) {
  timespec pause{0, static_cast<long>(std::chrono::nanoseconds(length).count())};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::unique_ptr<TFileLock> LockFileForUpdate(const std::string& path, std::chrono::milliseconds wait) {
  // The file a save replaces is the one a link ends at; its writers may
  // name it by another path.
  std::string lockPath;
  TUniqueFd fd = OpenLockObject(FollowLinks(path), lockPath);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) return std::make_unique<TPosixFileLock>(std::move(fd));
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK)
      throw ELockFileError(InOutErrorFromErrno(errno, TFileDirection::Write), lockPath);
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= left.zero()) throw EFileLockTimeout(path, lockPath, wait);
    Pause(std::min<std::chrono::milliseconds>(kPoll, std::chrono::ceil<std::chrono::milliseconds>(left)));
  }
}
