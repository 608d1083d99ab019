/*
 * Reads, replaces, moves and removes whole files through raw Windows handles, after WidePath has
 * turned each path into a wide one. A replacement is checked against the existing target, written
 * and flushed to a temporary beside it, then moved over it; RewriteInPlace takes over for a file
 * with several links or a folder that takes no new file. ReadUpTo and WriteAndClose close the
 * handle they are given, even when the transfer fails, so their callers must not close it again.
 * Errors leave as exceptions made from the Windows error code, which has to be fetched before
 * another system call overwrites it.
 */
#include "os/file_store_win32.h"

#include <algorithm>
#include <functional>
#include <string>

#include "text/wide_path_win32.h"
#include "os/file_append.h"
#include "os/io_error_win32.h"
#include "os/temp_name.h"

namespace {

constexpr int kMaxTempAttempts = 100;

[[noreturn]] void ThrowWindowsError(DWORD error) { throw InOutErrorFromWindowsError(error); }

bool IsNotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool ProcessRuns(unsigned long id) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  // A process we may not look at runs all the same.
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  // A process handle becomes signalled when its process ends, so a zero wait that times out means
  // it still runs.
  const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return runs;
}

// Removes the temporaries (TempFileName) of processes that no longer run:
// what a save killed halfway left behind.
void RemoveStaleTemporaries(const std::wstring& target) {
  // For a target `C:\cfg\a.ini`, dir is `C:\cfg\` and prefix is `a.ini.tmp-`. The search returns
  // bare names, so dir is put in front again for the delete.
  const std::size_t slash = target.find_last_of(L"\\/");
  const std::wstring dir = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  const std::wstring prefix = target.substr(dir.size()) + L".tmp-";
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((target + L".tmp-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    // The search ignores case and this comparison does not, so a name in other case is left alone.
    // In a do-while, `continue` still evaluates the condition, so the search moves on.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // Only the process id and the attempt follow: digits.
    std::string rest;
    // A plain narrowing could turn a wide character into a digit (U+0131 would become '1'); '?'
    // cannot pass for one.
    for (const wchar_t c : name.substr(prefix.size())) rest += c < 0x80 ? static_cast<char>(c) : '?';
    const std::optional<unsigned long> id = TempFileOwner(".tmp-" + rest, "");
    if (id && *id != ::GetCurrentProcessId() && !ProcessRuns(*id)) ::DeleteFileW((dir + name).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace

HANDLE TWin32FileStore::Open(const wchar_t* path, DWORD access, DWORD creation) {
  // A writer shares the file for reading only, so a second open for writing fails while the first
  // handle is open, even within this process.
  const DWORD share =
      access == GENERIC_READ ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
  return ::CreateFileW(path, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}
BOOL TWin32FileStore::Read(HANDLE h, void* buffer, DWORD size, DWORD* got) {
  return ::ReadFile(h, buffer, size, got, nullptr);
}
BOOL TWin32FileStore::Write(HANDLE h, const void* data, DWORD size, DWORD* written) {
  return ::WriteFile(h, data, size, written, nullptr);
}
BOOL TWin32FileStore::Flush(HANDLE h) { return ::FlushFileBuffers(h); }
BOOL TWin32FileStore::Close(HANDLE h) { return ::CloseHandle(h); }
// Write-through holds the return back until the move is on disk. Without MOVEFILE_COPY_ALLOWED, a
// file cannot be moved to another volume.
BOOL TWin32FileStore::Move(const wchar_t* from, const wchar_t* to) {
  return ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::string TWin32FileStore::ReadUpTo(HANDLE h, std::size_t limit) {
  std::string bytes;
  DWORD error = ERROR_SUCCESS;
  char chunk[65536];
  while (bytes.size() < limit) {
    DWORD got = 0;
    // The request shrinks near the limit: with a limit of 1048577 bytes, sixteen full chunks leave
    // a request for 1 byte.
    if (!Read(h, chunk, static_cast<DWORD>(std::min(sizeof chunk, limit - bytes.size())), &got)) {
      error = ::GetLastError();
      break;
    }
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  // The handle is closed after a failed read too, but the read's error is the one reported.
  if (!Close(h) && error == ERROR_SUCCESS) error = ::GetLastError();
  if (error != ERROR_SUCCESS) ThrowWindowsError(error);
  return bytes;
}

void TWin32FileStore::WriteAndClose(HANDLE h, std::string_view bytes, bool flush,
                                    const std::function<void()>& onFailure) {
  // The error arrives as an argument, fetched before Close or onFailure can change it. The close
  // comes first because a file opened for writing here does not share deletion, so onFailure could
  // not delete it while the handle is open.
  auto fail = [&](DWORD error, bool closed) {
    if (!closed) Close(h);
    if (onFailure) onFailure();
    ThrowWindowsError(error);
  };
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD written = 0;
    // At most 1 MiB goes out per call, which also keeps the size within a DWORD.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!Write(h, bytes.data() + done, chunk, &written)) fail(::GetLastError(), false);
    // A write that succeeds with no bytes would otherwise repeat for ever.
    if (written == 0) fail(ERROR_WRITE_FAULT, false);
    done += written;
  }
  // On disk before the move, so a crash leaves the old file or the whole new one.
  if (flush && !Flush(h)) fail(::GetLastError(), false);
  if (!Close(h)) fail(::GetLastError(), true);
}

// The open itself empties the file and never creates one, so a failure after it leaves the content
// incomplete.
void TWin32FileStore::RewriteInPlace(const std::wstring& target, std::string_view bytes) {
  const HANDLE h = Open(target.c_str(), GENERIC_WRITE, TRUNCATE_EXISTING);
  if (h == INVALID_HANDLE_VALUE) ThrowWindowsError(::GetLastError());
  WriteAndClose(h, bytes, true, {});
}

std::optional<std::string> TWin32FileStore::ReadFile(const std::string& path) {
  const std::wstring name = WidePath(path);
  // Opening a directory fails as access denied, so look first.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (IsNotFound(error)) return std::nullopt;
    ThrowWindowsError(error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;

  const HANDLE h = Open(name.c_str(), GENERIC_READ, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // The file may have gone since its attributes were read; that still counts as no file.
    if (IsNotFound(error)) return std::nullopt;
    ThrowWindowsError(error);
  }
  LARGE_INTEGER size{};
  // A device ("NUL", "COM1") is no file.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    Close(h);
    return std::nullopt;
  }
  // If the size cannot be had, the limit on the read below still applies.
  if (::GetFileSizeEx(h, &size) && static_cast<unsigned long long>(size.QuadPart) > kMaxFileBytes) {
    Close(h);
    throw EInOutError(EInOutError::kFileTooLarge, Tr(kTooLargeText));
  }
  // The one byte beyond the limit shows a file that grew after its size was taken.
  std::string bytes = ReadUpTo(h, kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes) throw EInOutError(EInOutError::kFileTooLarge, Tr(kTooLargeText));
  return bytes;
}

TFileKind TWin32FileStore::KindOf(const std::string& path) {
  const std::wstring name = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (IsNotFound(error)) return TFileKind::None;
    ThrowWindowsError(error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return TFileKind::Directory;
  const HANDLE h = Open(name.c_str(), GENERIC_READ, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) ThrowWindowsError(::GetLastError());
  const DWORD type = ::GetFileType(h);
  Close(h);
  if (type == FILE_TYPE_DISK) return TFileKind::Regular;
  return type == FILE_TYPE_PIPE ? TFileKind::Pipe : TFileKind::Device;
}

std::string TWin32FileStore::ReadAtMost(const std::string& path, std::size_t limit) {
  const HANDLE h = Open(WidePath(path).c_str(), GENERIC_READ, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) ThrowWindowsError(::GetLastError());
  return ReadUpTo(h, limit);
}

void TWin32FileStore::ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::wstring target = WidePath(path);

  // MoveFileExW refuses a read-only target only once the new file is
  // written; refuse it before anything is made.
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD error = ::GetLastError();
    // Only a missing file may be created; a missing folder gives ERROR_PATH_NOT_FOUND and is
    // reported.
    if (error != ERROR_FILE_NOT_FOUND) ThrowWindowsError(error);
  } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    ThrowWindowsError(ERROR_ACCESS_DENIED);
  }
  if (exists) {
    // Opened as the plain rewrite opened it: a file another program holds
    // gives "I/O error 32" here, as it does on load, not a refused move.
    const HANDLE h = Open(target.c_str(), GENERIC_WRITE, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) ThrowWindowsError(::GetLastError());
    // A device is written as any program writes to it.
    if (::GetFileType(h) != FILE_TYPE_DISK) return WriteAndClose(h, bytes, false, {});
    BY_HANDLE_FILE_INFORMATION info{};
    const bool linked = ::GetFileInformationByHandle(h, &info) && info.nNumberOfLinks > 1;
    // This handle must go before the rewrite or the move, since its sharing mode would block both.
    // If the link count could not be read, the file is treated as having one name.
    Close(h);
    // A new file would leave the other names with the old content.
    if (linked) return RewriteInPlace(target, bytes);
  }

  RemoveStaleTemporaries(target);
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  // CREATE_NEW refuses a name already taken, so each round tries the next number, from 0 to 99;
  // the last refusal is thrown.
  for (int attempt = 0; h == INVALID_HANDLE_VALUE; ++attempt) {
    temp = WidePath(TempFileName(path, ::GetCurrentProcessId(), attempt));
    h = Open(temp.c_str(), GENERIC_WRITE, CREATE_NEW);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      // A folder the user may not add to, holding a file they may write:
      // the plain rewrite.
      if (exists && error == ERROR_ACCESS_DENIED) return RewriteInPlace(target, bytes);
      if (error != ERROR_FILE_EXISTS || attempt + 1 == kMaxTempAttempts) ThrowWindowsError(error);
    }
  }
  const auto discard = [&] { ::DeleteFileW(temp.c_str()); };
  WriteAndClose(h, bytes, true, discard);
  if (!Move(temp.c_str(), target.c_str())) {
    const DWORD error = ::GetLastError();
    // The error was saved first because this delete may replace it.
    discard();
    ThrowWindowsError(error);
  }
}

void TWin32FileStore::AppendLine(const std::string& path, std::string_view line) {
  AppendLineToFile(path, line);
}

void TWin32FileStore::RenameFile(const std::string& from, const std::string& to) {
  if (!Move(WidePath(from).c_str(), WidePath(to).c_str())) ThrowWindowsError(::GetLastError());
}

void TWin32FileStore::RemoveFile(const std::string& path) {
  if (::DeleteFileW(WidePath(path).c_str())) return;
  const DWORD error = ::GetLastError();
  // A missing folder also means there is nothing to remove.
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) ThrowWindowsError(error);
}

std::unique_ptr<TFileLock> TWin32FileStore::LockForUpdate(const std::string& path,
                                                          std::chrono::milliseconds wait) {
  return LockFileForUpdate(path, wait);
}

TFileStore& SystemFileStore() {
  // Built on the first call and shared by all callers.
  static TWin32FileStore store;
  return store;
}
