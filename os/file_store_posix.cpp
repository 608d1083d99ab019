#include "os/file_store_posix.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/file_append.h"
#include "os/io_error_posix.h"
#include "os/link_target_posix.h"
#include "os/temp_name.h"

namespace {

constexpr int kMaxTempAttempts = 100;

[[noreturn]] void ThrowErrno(int err, TFileDirection direction) { throw InOutErrorFromErrno(err, direction); }
[[noreturn]] void ThrowRead(int err) { ThrowErrno(err, TFileDirection::Read); }
[[noreturn]] void ThrowWrite(int err) { ThrowErrno(err, TFileDirection::Write); }

// While it lives, a file-size limit makes a write fail with EFBIG instead of
// ending the process with SIGXFSZ (and leaving a temporary file behind).
class TFileSizeSignalIgnored {
 public:
  TFileSizeSignalIgnored() : previous_(std::signal(SIGXFSZ, SIG_IGN)) {}
  ~TFileSizeSignalIgnored() { std::signal(SIGXFSZ, previous_); }
  TFileSizeSignalIgnored(const TFileSizeSignalIgnored&) = delete;
  TFileSizeSignalIgnored& operator=(const TFileSizeSignalIgnored&) = delete;

 private:
  void (*previous_)(int);
};

// Removes the temporaries (TempFileName) of processes that no longer run:
// what a save killed halfway left behind.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string dir = DirectoryPart(target);
  const std::string targetName = target.substr(dir.size());
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<unsigned long> pid = TempFileOwner(entry->d_name, targetName);
    if (pid && *pid != static_cast<unsigned long>(::getpid()) && ::kill(static_cast<pid_t>(*pid), 0) != 0 &&
        errno == ESRCH)
      ::unlink((dir + entry->d_name).c_str());
  }
  ::closedir(listing);
}

}  // namespace

int TPosixFileStore::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t TPosixFileStore::Read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t TPosixFileStore::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int TPosixFileStore::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int TPosixFileStore::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int TPosixFileStore::Fsync(int fd) { return ::fsync(fd); }
int TPosixFileStore::Close(int fd) { return ::close(fd); }
int TPosixFileStore::Rename(const char* from, const char* to) { return ::rename(from, to); }

TUniqueFd TPosixFileStore::OpenFd(const std::string& path, int flags, mode_t mode) {
  int fd;
  do fd = Open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return TUniqueFd(fd, [this](int f) { return Close(f); });
}

std::string TPosixFileStore::ReadUpTo(int fd, std::size_t limit) {
  std::string bytes;
  char chunk[65536];
  while (bytes.size() < limit) {
    const ssize_t n = Read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (n > 0)
      bytes.append(chunk, n);
    else if (n == 0)
      break;
    else if (errno != EINTR)
      ThrowRead(errno);
  }
  return bytes;
}

void TPosixFileStore::WriteAll(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = Write(fd, bytes.data() + done, bytes.size() - done);
    if (n >= 0)
      done += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      ThrowWrite(errno);
  }
}

std::optional<std::string> TPosixFileStore::ReadFile(const std::string& path) {
  // A FIFO is not opened at all: a reader's open lets its writer write, and
  // closing it again would throw away what the writer wrote.
  if (struct stat named{}; ::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) return std::nullopt;
  // O_NONBLOCK: a terminal of that name must not hold the open up.
  TUniqueFd fd = OpenFd(path, O_RDONLY | O_NONBLOCK);
  if (!fd.IsOpen()) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ENXIO) return std::nullopt;
    ThrowRead(errno);
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) ThrowRead(errno);
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes)
    throw EInOutError(EInOutError::kFileTooLarge, Tr(kTooLargeText));
  // One byte beyond the limit tells a file that grew meanwhile.
  std::string bytes = ReadUpTo(fd.Get(), kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes) throw EInOutError(EInOutError::kFileTooLarge, Tr(kTooLargeText));
  if (fd.Close() != 0) ThrowRead(errno);
  return bytes;
}

TFileKind TPosixFileStore::KindOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TFileKind::None;
    ThrowRead(errno);
  }
  if (S_ISREG(st.st_mode)) return TFileKind::Regular;
  if (S_ISDIR(st.st_mode)) return TFileKind::Directory;
  if (S_ISFIFO(st.st_mode)) return TFileKind::Pipe;
  if (S_ISSOCK(st.st_mode)) return TFileKind::Socket;
  return TFileKind::Device;
}

std::string TPosixFileStore::ReadAtMost(const std::string& path, std::size_t limit) {
  TUniqueFd fd = OpenFd(path, O_RDONLY);
  if (!fd.IsOpen()) ThrowRead(errno);
  std::string bytes = ReadUpTo(fd.Get(), limit);
  if (fd.Close() != 0) ThrowRead(errno);
  return bytes;
}

void TPosixFileStore::RewriteInPlace(const std::string& path, std::string_view bytes, bool regular) {
  // Not O_NONBLOCK for a regular file, which it does not concern; for the
  // rest it keeps a FIFO nobody reads from waiting for ever (ENXIO).
  TUniqueFd fd = OpenFd(path, regular ? O_WRONLY | O_TRUNC : O_WRONLY | O_NONBLOCK);
  if (!fd.IsOpen()) {
    const int err = errno;
    struct stat st {};
    // The system's "No such device or address" says nothing useful here.
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
      throw EInOutError(EInOutError::kUnmapped, Tr("nothing reads from this FIFO"));
    ThrowWrite(err);
  }
  if (!regular) {
    // Written as any program writes to it, waiting while a reader is slow.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) ThrowWrite(errno);
  }
  WriteAll(fd.Get(), bytes);
  // A device or pipe has no disk to flush to.
  if (regular && Fsync(fd.Get()) != 0) ThrowWrite(errno);
  if (fd.Close() != 0) ThrowWrite(errno);
}

void TPosixFileStore::ReplaceFile(const std::string& path, std::string_view bytes) {
  const TFileSizeSignalIgnored fileSizeSignal;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) ThrowWrite(EISDIR);
    RewriteInPlace(path, bytes, false);
    return;
  }
  const std::string target = FollowLinks(path);

  // rename() would replace a read-only file without a word, and root passes
  // every access check, so the mode bits decide as a read-only attribute would.
  bool exists = false;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) ThrowWrite(EISDIR);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) ThrowWrite(EACCES);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowWrite(errno);
    exists = true;
    // A new file would leave the other names with the old content.
    if (st.st_nlink > 1) return RewriteInPlace(target, bytes, true);
  } else if (errno != ENOENT) {
    ThrowWrite(errno);
  }
  RemoveStaleTemporaries(target);

  // Created with 0666 so a new file gets the umask's bits.
  std::string temp;
  TUniqueFd fd;
  for (int attempt = 0; !fd.IsOpen(); ++attempt) {
    temp = TempFileName(target, static_cast<unsigned long>(::getpid()), attempt);
    fd = OpenFd(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd.IsOpen()) break;
    // A directory the user may not write, holding a file they may: the
    // plain rewrite the file allows.
    if (exists && (errno == EACCES || errno == EPERM)) return RewriteInPlace(target, bytes, true);
    if (errno != EEXIST || attempt + 1 == kMaxTempAttempts) ThrowWrite(errno);
  }

  auto discard = [&] {
    fd.Close();
    ::unlink(temp.c_str());
  };
  auto fail = [&](int err) {
    discard();
    ThrowWrite(err);
  };
  try {
    WriteAll(fd.Get(), bytes);
  } catch (const EInOutError&) {
    discard();
    throw;
  }
  if (exists) {
    if (Fchmod(fd.Get(), st.st_mode & 07777) != 0) fail(errno);
    struct stat made {};
    if (::fstat(fd.Get(), &made) != 0) fail(errno);
    if ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) &&
        Fchown(fd.Get(), st.st_uid, st.st_gid) != 0) {
      // Only root may give a file away: keep the owner by writing in place.
      discard();
      return RewriteInPlace(target, bytes, true);
    }
    // chown clears the set-user-ID and set-group-ID bits.
    if ((st.st_mode & (S_ISUID | S_ISGID)) != 0 && Fchmod(fd.Get(), st.st_mode & 07777) != 0) fail(errno);
  }
  // On disk before the rename, so a crash leaves the old file or the whole new one.
  if (Fsync(fd.Get()) != 0) fail(errno);
  if (fd.Close() != 0) fail(errno);
  if (Rename(temp.c_str(), target.c_str()) != 0) fail(errno);
  SyncDirectoryOf(target);
}

void TPosixFileStore::AppendLine(const std::string& path, std::string_view line) {
  AppendLineToFile(path, line);
}

void TPosixFileStore::RenameFile(const std::string& from, const std::string& to) {
  if (Rename(from.c_str(), to.c_str()) != 0) ThrowWrite(errno);
  SyncDirectoryOf(to);
}

void TPosixFileStore::RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowWrite(errno);
}

void TPosixFileStore::SyncDirectoryOf(const std::string& file) {
  // A renamed file is on disk only once its directory is: until then a power
  // cut can bring the old name back. Opening a directory takes read access,
  // which a directory the user may only write to and search does not give;
  // the rename stands there all the same.
  const std::string dir = DirectoryPart(file);
  TUniqueFd fd = OpenFd(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY);
  if (!fd.IsOpen()) return;
  // EINVAL: a file system that cannot flush a directory has nothing more to give.
  if (Fsync(fd.Get()) != 0 && errno != EINVAL) ThrowWrite(errno);
}

std::unique_ptr<TFileLock> TPosixFileStore::LockForUpdate(const std::string& path,
                                                          std::chrono::milliseconds wait) {
  return LockFileForUpdate(path, wait);
}

TFileStore& SystemFileStore() {
  static TPosixFileStore store;
  return store;
}
