#pragma once

#include <functional>

#include "os/file_store.h"
#include "os/win32_api.h"

// The file store on Windows. A replacement is written to a new file
// beside the target, flushed to disk and moved over the target in one step.
// Paths are UTF-8, widened for the wide calls (WidePath), so that a name
// the ANSI code page lacks is found. What differs from POSIX: a symbolic
// link is replaced itself, and a new file gets the permissions of its
// directory (there is no owner to keep). The calls whose failure matters go
// through the virtual members, so that a test can make any one of them fail;
// each does what the Win32 call does, GetLastError() included.
class TWin32FileStore : public TFileStore {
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
  // CreateFileW; others may go on reading (and, while this reads, writing).
  virtual HANDLE Open(const wchar_t* path, DWORD access, DWORD creation);
  virtual BOOL Read(HANDLE h, void* buffer, DWORD size, DWORD* got);
  virtual BOOL Write(HANDLE h, const void* data, DWORD size, DWORD* written);
  virtual BOOL Flush(HANDLE h);
  virtual BOOL Close(HANDLE h);
  // MoveFileExW, replacing the target, returning once the move is on disk.
  virtual BOOL Move(const wchar_t* from, const wchar_t* to);

 private:
  // Reads up to `limit` bytes and closes `h`; EInOutError when either fails.
  std::string ReadUpTo(HANDLE h, std::size_t limit);
  // Writes all of `bytes`, flushes when asked, closes `h`; on a failure
  // runs `onFailure` after closing and throws EInOutError.
  void WriteAndClose(HANDLE h, std::string_view bytes, bool flush, const std::function<void()>& onFailure);
  // Empties the existing file, writes and flushes it: the plain rewrite.
  void RewriteInPlace(const std::wstring& target, std::string_view bytes);
};
