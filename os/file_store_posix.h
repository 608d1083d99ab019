#pragma once

#include <sys/types.h>

#include "os/file_store.h"
#include "os/unique_fd.h"

// The file store on POSIX systems. A replacement is written to a new
// file "<name>.tmp-<pid>-<n>" beside the target, flushed to disk and renamed
// over the target, and then the directory is flushed too (RenameFile
// flushes the new name's directory as well). The system calls whose failure matters go through the
// virtual members, so that a test can make any one of them fail; each
// returns what the system call returns and leaves errno set the same way.
class TPosixFileStore : public TFileStore {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override;
  TFileKind KindOf(const std::string& path) override;
  std::string ReadAtMost(const std::string& path, std::size_t limit) override;
  void ReplaceFile(const std::string& path, std::string_view bytes) override;
  void RenameFile(const std::string& from, const std::string& to) override;
  void RemoveFile(const std::string& path) override;
  void AppendLine(const std::string& path, std::string_view line) override;
  std::unique_ptr<TFileLock> LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override;

 protected:
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, size_t size);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);

 private:
  // The descriptor of Open, closed through Close; -1 with errno as Open left it.
  TUniqueFd OpenFd(const std::string& path, int flags, mode_t mode = 0);
  std::string ReadUpTo(int fd, std::size_t limit);
  void WriteAll(int fd, std::string_view bytes);
  void RewriteInPlace(const std::string& path, std::string_view bytes, bool regular);
  // Flushes the directory holding `file` to disk; EInOutError when that fails.
  void SyncDirectoryOf(const std::string& file);
};
