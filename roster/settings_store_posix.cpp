#include "roster/settings_store_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "roster/io_error.h"

namespace {

// The kernel gives up on longer chains with ELOOP too.
constexpr int kMaxLinkHops = 40;
constexpr int kMaxTempAttempts = 100;

[[noreturn]] void ThrowErrno(int err) { throw EInOutError(InOutCodeFromErrno(err)); }

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path a symbolic link chain ends at; the path itself when it is no
// link. The end need not exist (a dangling link names the file to create).
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      ThrowErrno(errno);
    }
    if (!S_ISLNK(st.st_mode)) return path;
    // st_size is only a hint (procfs reports 0), so grow until it fits.
    std::string target(st.st_size > 0 ? st.st_size + 1 : 256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) ThrowErrno(errno);
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(n);
        break;
      }
      target.resize(target.size() * 2);
    }
    path = target.starts_with('/') ? target : DirectoryPart(path) + target;
  }
  ThrowErrno(ELOOP);
}

}  // namespace

int TPosixSettingsStore::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t TPosixSettingsStore::Read(int fd, void* buffer, size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t TPosixSettingsStore::Write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}
int TPosixSettingsStore::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int TPosixSettingsStore::Fsync(int fd) { return ::fsync(fd); }
int TPosixSettingsStore::Close(int fd) { return ::close(fd); }
int TPosixSettingsStore::Rename(const char* from, const char* to) { return ::rename(from, to); }

std::optional<std::string> TPosixSettingsStore::ReadFile(const std::string& path) {
  const int fd = Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowErrno(errno);
  }
  std::string bytes;
  int err = 0;
  bool isDirectory = false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    isDirectory = true;
  } else {
    char chunk[65536];
    for (;;) {
      const ssize_t n = Read(fd, chunk, sizeof chunk);
      if (n > 0) {
        bytes.append(chunk, n);
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        err = errno;
        break;
      }
    }
  }
  if (Close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ThrowErrno(err);
  if (isDirectory) return std::nullopt;
  return bytes;
}

void TPosixSettingsStore::ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = FollowLinks(path);

  // rename() would replace a read-only file without a word, and root passes
  // every access check, so the mode bits decide as a read-only attribute would.
  struct stat st {};
  bool keepMode = false;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) ThrowErrno(EACCES);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowErrno(errno);
    keepMode = true;
  } else if (errno != ENOENT) {
    ThrowErrno(errno);
  }

  // Created with 0666 so a new file gets the umask's bits.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && (errno != EEXIST || attempt + 1 == kMaxTempAttempts)) ThrowErrno(errno);
  }

  auto fail = [&](int err, bool closed) {
    if (!closed) Close(fd);
    ::unlink(temp.c_str());
    ThrowErrno(err);
  };
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = Write(fd, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      fail(errno, false);
    }
  }
  if (keepMode && Fchmod(fd, st.st_mode & 07777) != 0) fail(errno, false);
  // On disk before the rename, so a crash leaves the old file or the whole new one.
  if (Fsync(fd) != 0) fail(errno, false);
  if (Close(fd) != 0) fail(errno, true);
  if (Rename(temp.c_str(), target.c_str()) != 0) fail(errno, true);
}

void TPosixSettingsStore::RenameFile(const std::string& from, const std::string& to) {
  if (Rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno);
}

TSettingsStore& SystemSettingsStore() {
  static TPosixSettingsStore store;
  return store;
}
