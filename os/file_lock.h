#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "os/io_error.h"

// The lock that every read-modify-write of a file holds for its whole
// length, so that no two writers start from the same old content and one of
// them writes the other's change away.
//
// It is taken on "<file>.lock" beside the file, an empty file made when it
// is missing and never renamed or removed, rather than on the file itself:
// a save renames a new file over the old one, so a lock on the old one would
// not keep out a writer that opens the new one. (Locking the directory
// instead would keep out the writers of every other file in it, and Windows
// cannot lock a directory.) A directory that takes no new file cannot take
// that lock file either; a file in it can then only be rewritten in place,
// so the lock is on the file itself.
//
// The lock is released when the returned object goes, and by the system
// when the process ends in any way, killed included: nothing is left behind
// but the empty lock file.
class TFileLock {
 public:
  virtual ~TFileLock() = default;
};

// The lock was not had within the wait: another program holds it.
// what(): "<file> is being changed by another program: its lock <lock
// file> was not free within 5 s".
class EFileLockTimeout : public std::runtime_error {
 public:
  EFileLockTimeout(const std::string& path, const std::string& lockPath, std::chrono::milliseconds wait);
};

// The lock file (or, where none can be made, the file itself) could be
// neither opened nor made, or not locked; LockPath() names it (the file when
// its folder is missing), what() is the EInOutError's.
class ELockFileError : public EInOutError {
 public:
  ELockFileError(const EInOutError& error, std::string lockPath)
      : EInOutError(error), lockPath_(std::move(lockPath)) {}
  const std::string& LockPath() const { return lockPath_; }

 private:
  std::string lockPath_;
};

// How long a writer waits for another one by default: a save takes
// milliseconds, so a lock held longer is held by something stuck.
inline constexpr std::chrono::milliseconds kFileLockWait{5000};

// The name of the lock file of `path`: "<path>.lock".
std::string LockFileName(const std::string& path);

// Takes the exclusive lock of `path`'s writers (on POSIX, of the file a
// symbolic link ends at), waiting up to `wait` while another process or
// another lock of this one holds it. Throws EFileLockTimeout when the wait
// ends first, ELockFileError when the lock file can be neither opened nor
// made.
std::unique_ptr<TFileLock> LockFileForUpdate(const std::string& path,
                                             std::chrono::milliseconds wait = kFileLockWait);
