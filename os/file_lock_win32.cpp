#include <algorithm>

#include "os/file_lock.h"
#include "os/io_error_win32.h"
#include "os/win32_api.h"
#include "text/wide_path_win32.h"

namespace {

constexpr DWORD kPollMs = 10;
// The byte locked lies far beyond any settings file: Windows locks are
// binding on reads and writes, and the lock may be on the file itself.
constexpr DWORD kLockedByteHigh = 0;
constexpr DWORD kLockedByteLow = 0x40000000;

class TWin32FileLock final : public TFileLock {
 public:
  TWin32FileLock(HANDLE h, OVERLAPPED at) : h_(h), at_(at) {}
  ~TWin32FileLock() override {
    // Closing releases it too, but only when the system gets round to it.
    ::UnlockFileEx(h_, 0, 1, 0, &at_);
    ::CloseHandle(h_);
  }
  TWin32FileLock(const TWin32FileLock&) = delete;
  TWin32FileLock& operator=(const TWin32FileLock&) = delete;

 private:
  HANDLE h_;
  OVERLAPPED at_;
};

HANDLE OpenShared(const std::wstring& path, DWORD access, DWORD creation) {
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The lock file, made when missing; where the directory takes no new file
// and there is none, the target itself (see file_lock.h). `lockPath` is
// set to what was opened.
HANDLE OpenLockObject(const std::string& target, std::string& lockPath) {
  lockPath = LockFileName(target);
  const std::wstring lockName = WidePath(lockPath);
  HANDLE h = OpenShared(lockName, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (h != INVALID_HANDLE_VALUE) return h;
  const DWORD error = ::GetLastError();
  if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT)
    throw ELockFileError(InOutErrorFromWindowsError(error), lockPath);
  // A lock file this user may only read: locking needs no more.
  h = OpenShared(lockName, GENERIC_READ, OPEN_EXISTING);
  if (h != INVALID_HANDLE_VALUE) return h;
  const DWORD second = ::GetLastError();
  if (second != ERROR_FILE_NOT_FOUND) throw ELockFileError(InOutErrorFromWindowsError(second), lockPath);
  h = OpenShared(WidePath(target), GENERIC_READ, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) throw ELockFileError(InOutErrorFromWindowsError(error), lockPath);
  lockPath = target;
  return h;
}

}  // namespace

std::unique_ptr<TFileLock> LockFileForUpdate(const std::string& path, std::chrono::milliseconds wait) {
  std::string lockPath;
  const HANDLE h = OpenLockObject(path, lockPath);
  OVERLAPPED at{};
  at.Offset = kLockedByteLow;
  at.OffsetHigh = kLockedByteHigh;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      return std::make_unique<TWin32FileLock>(h, at);
    const DWORD error = ::GetLastError();
    const auto left = deadline - std::chrono::steady_clock::now();
    if (error != ERROR_LOCK_VIOLATION || left <= left.zero()) {
      ::CloseHandle(h);
      if (error != ERROR_LOCK_VIOLATION) throw ELockFileError(InOutErrorFromWindowsError(error), lockPath);
      throw EFileLockTimeout(path, lockPath, wait);
    }
    ::Sleep(std::min<DWORD>(kPollMs,
                            static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count())));
  }
}
